#include "platform/Printers.h"

#include <QHash>
#include <QPrinterInfo>

#include "platform/Process.h"

QStringList TPrinters::PrinterNames() { return QPrinterInfo::availablePrinterNames(); }

QString TPrinters::DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

bool TPrinters::Exists(const QString& name) {
    return !name.isEmpty() && PrinterNames().contains(name, Qt::CaseInsensitive);
}

QList<TPrinters::TInputSlot> TPrinters::ParseInputSlots(const QString& listing) {
    static const QHash<QString, int> standard = {
        {"UPPER", 1},    {"ONLYONE", 1},      {"LOWER", 2},       {"MIDDLE", 3},    {"MANUAL", 4},
        {"ENVELOPE", 5}, {"ENVMANUAL", 6},    {"AUTO", 7},        {"TRACTOR", 8},   {"SMALLFMT", 9},
        {"LARGEFMT", 10}, {"LARGECAPACITY", 11}, {"CASSETTE", 14}, {"FORMSOURCE", 15}};
    QList<TInputSlot> found;
    for (const QString& line : listing.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || !line.startsWith("InputSlot", Qt::CaseInsensitive))
            continue;
        const QString key = line.left(colon).section('/', 0, 0).trimmed();
        if (key.compare("InputSlot", Qt::CaseInsensitive) != 0)
            continue;
        int custom = 257;
        const QStringList choices = line.mid(colon + 1).split(' ', Qt::SkipEmptyParts);
        for (QString choice : choices) {
            if (choice.startsWith('*'))
                choice.remove(0, 1);
            if (choice.isEmpty())
                continue;
            const int number = standard.value(choice.toUpper(), 0);
            found << TInputSlot{choice, number > 0 ? number : custom++};
        }
        break;
    }
    return found;
}

QString TPrinters::InputSlotOfBin(const QString& printer, int bin) {
    if (bin <= 0 || printer.isEmpty())
        return QString();
    // The printer name goes to the program as one argument, never through a shell.
    const TProcess::TResult result = TProcess::Run("lpoptions", {"-p", printer, "-l"}, 10000);
    if (!result.Started || result.TimedOut || result.ExitCode != 0)
        return QString();
    for (const TInputSlot& slot : ParseInputSlots(QString::fromLocal8Bit(result.Output)))
        if (slot.Number == bin)
            return slot.Choice;
    return QString();
}
