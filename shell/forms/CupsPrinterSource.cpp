#include "shell/forms/CupsPrinterSource.h"

#include <QHash>
#include <QRegularExpression>

#include "platform/Printers.h"
#include "platform/Process.h"

TPrinterSource& TPrinterSource::System() {
    static TCupsPrinterSource source;
    return source;
}

QStringList TCupsPrinterSource::PrinterNames() const {
    return TPrinters::PrinterNames();
}

QString TCupsPrinterSource::CurrentPrinterName() const {
    return TPrinters::DefaultPrinterName();
}

QList<TPaperBin> TCupsPrinterSource::ParseInputSlots(const QString& listing) {
    static const QHash<QString, int> standard = {
        {"UPPER", 1},    {"ONLYONE", 1},      {"LOWER", 2},       {"MIDDLE", 3},    {"MANUAL", 4},
        {"ENVELOPE", 5}, {"ENVMANUAL", 6},    {"AUTO", 7},        {"TRACTOR", 8},   {"SMALLFMT", 9},
        {"LARGEFMT", 10}, {"LARGECAPACITY", 11}, {"CASSETTE", 14}, {"FORMSOURCE", 15}};
    QList<TPaperBin> bins;
    for (const QString& line : listing.split('\n')) {
        const int colon = line.indexOf(':');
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
            if (choice.isEmpty() || bins.size() >= 255)
                continue;
            const int number = standard.value(choice.toUpper(), 0);
            bins << TPaperBin{choice.left(24), number > 0 ? number : custom++};
        }
        break;
    }
    return bins;
}

bool TCupsPrinterSource::PaperBins(const QString& printer, QList<TPaperBin>& bins) const {
    bins.clear();
    // The printer name goes to the program as one argument, never through a shell.
    const TProcess::TResult result = TProcess::Run("lpoptions", {"-p", printer, "-l"}, 10000);
    if (!result.Started || result.TimedOut || result.ExitCode != 0)
        return false;
    bins = ParseInputSlots(QString::fromLocal8Bit(result.Output));
    return true;
}
