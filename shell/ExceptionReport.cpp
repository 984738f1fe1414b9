/*
 * Composes the text of an exception report from separate blocks, each a list of lines closed by a
 * separator. Build puts the message first and, when details are asked for, adds exception, stack,
 * system, modules and control chain in that order. A block with nothing to say returns an empty
 * list and so leaves no separator behind. The system and module blocks describe the process at the
 * time of the call, whereas the stack comes ready from TExceptionInfo.
 */
#include "shell/ExceptionReport.h"
#include "shell/ExceptionInfo.h"
#include "shell/LocaleFormats.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QWidget>

#include <dlfcn.h>
#include <link.h>
#include <algorithm>
#include <vector>

const QString TExceptionReport::Separator(100, QLatin1Char('-'));

namespace {
// Eight digits is a minimum: 0x1234 gives "00001234", and a longer 64-bit address is printed in
// full.
QString Hex8(quintptr value) { return QStringLiteral("%1").arg(qulonglong(value), 8, 16, QLatin1Char('0')); }


// Value of the first line that starts with key, which is the first processor's when there are
// several. "cpu MHz : 2400.000" gives "2400.000"; an unreadable file or an absent key gives an
// empty text.
QString CpuInfo(const QString& key) {
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key.toLatin1()))
            return QString::fromLatin1(line.mid(line.indexOf(':') + 1)).trimmed();
    return QString();
}

struct TModule {
    quintptr Address;
    QString Path;
};

// Callback of dl_iterate_phdr, called once per loaded object; data is the vector that ModulesBlock
// passes in.
int CollectModule(dl_phdr_info* info, size_t, void* data) {
    auto* modules = static_cast<std::vector<TModule>*>(data);
    QString path = QString::fromLocal8Bit(info->dlpi_name);
    // The loader reports the main program with an empty name, so its path is taken from the
    // process's own link.
    if (path.isEmpty())
        path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    modules->push_back({static_cast<quintptr>(info->dlpi_addr), path});
    // Zero continues the iteration; another value would end it after this module.
    return 0;
}
} // namespace

QString TExceptionReport::MessageText(const QString& message) {
    QString text = message;
    // The pair is tried first, otherwise "\r\n" would match as two breaks and become two line
    // ends.
    text.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral("\r\n"));
    // "File not found" gets its full stop, one that already has it stays, and an empty message
    // becomes a lone ".".
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

QStringList TExceptionReport::ExceptionBlock(const TExceptionInfo& info) {
    QStringList lines{QStringLiteral("Exception class: %1").arg(info.ClassName)};
    // For an exception handed over by a named worker thread, the thread's name takes the place of
    // the address.
    if (!info.ThreadName.isEmpty())
        lines << QStringLiteral("Thread: %1").arg(info.ThreadName);
    else
        lines << QStringLiteral("Exception address: %1").arg(Hex8(info.Address).toUpper());
    return lines << Separator;
}

QStringList TExceptionReport::StackBlock(const TExceptionInfo& info) {
    if (info.Stack.isEmpty())
        return {};
    QStringList lines{QStringLiteral("Stack list, generated %1").arg(TLocaleFormats::DateTimeToStr(info.StackTime))};
    for (const quintptr address : info.Stack) {
        Dl_info where{};
        QString line = QStringLiteral("[%1]").arg(Hex8(address));
        // dladdr can find the module yet no symbol, in which case dli_sname is null and the line
        // holds the address alone. With a symbol at 0x1000, the address 0x1234 reads "[00001234]
        // name + $234".
        if (dladdr(reinterpret_cast<void*>(address), &where) && where.dli_sname)
            line += QStringLiteral(" %1 + $%2")
                        .arg(TExceptionInfo::Demangle(where.dli_sname))
                        .arg(QString::number(address - reinterpret_cast<quintptr>(where.dli_saddr), 16).toUpper());
        lines << line;
    }
    return lines << Separator;
}

QStringList TExceptionReport::SystemBlock() {
    QStringList lines;
    lines << QStringLiteral("System   : %1 %2, Version: %3, Build: %4, \"%5\"")
                 .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::productVersion(),
                      QSysInfo::kernelVersion(), QSysInfo::buildAbi());
    // A missing entry converts to 0 and prints as "0 MHz".
    const QString mhz = CpuInfo(QStringLiteral("cpu MHz"));
    const QString flags = CpuInfo(QStringLiteral("flags"));
    lines << QStringLiteral("Processor: %1, %2, %3 MHz%4")
                 .arg(CpuInfo(QStringLiteral("vendor_id")), CpuInfo(QStringLiteral("model name")),
                      QString::number(qRound(mhz.toDouble())),
                      flags.split(QLatin1Char(' ')).contains(QStringLiteral("mmx")) ? QStringLiteral(" MMX") : QString());
    // Without a primary screen the display line is left out.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        lines << QStringLiteral("Display  : %1x%2 pixels, %3 bpp")
                     .arg(screen->size().width())
                     .arg(screen->size().height())
                     .arg(screen->depth());
    return lines << Separator;
}

QStringList TExceptionReport::ModulesBlock() {
    std::vector<TModule> modules;
    dl_iterate_phdr(CollectModule, &modules);
    if (modules.empty())
        return {};
    // In address order, a stack address without a symbol can be looked up by hand: search for the
    // last module starting at or below it.
    std::sort(modules.begin(), modules.end(), [](const TModule& a, const TModule& b) { return a.Address < b.Address; });
    QStringList lines{QStringLiteral("List of loaded modules:")};
    for (const TModule& module : modules) {
        if (module.Path.isEmpty())
            continue;
        lines << QStringLiteral("[%1] %2").arg(Hex8(module.Address), module.Path);
        // Eleven blanks put the text under the path, past the width of "[00001234] ".
        lines << QString(11, QLatin1Char(' ')) + QStringLiteral("(no version info)");
    }
    return lines << Separator;
}

QStringList TExceptionReport::ActiveControlsBlock(const QWidget* focused) {
    if (!focused)
        return {};
    QStringList lines{QStringLiteral("Active Controls hierarchy:")};
    for (const QWidget* w = focused; w; w = w->parentWidget()) {
        lines << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        // Stops at the first window, which is still listed, so the chain does not run on into the
        // window that owns a dialog.
        if (w->isWindow())
            break;
    }
    return lines << Separator;
}

QString TExceptionReport::Build(const TExceptionInfo& info, const QWidget* focused, bool details) {
    // The empty second line separates the message from the blocks; TExceptionDialog counts on it
    // when it cuts the message off for its memo.
    QStringList lines{MessageText(info.Message), QString()};
    // Without details none of the system queries run, which keeps the call cheap enough for the
    // dialog's constructor.
    if (details)
        lines << ExceptionBlock(info) << StackBlock(info) << SystemBlock() << ModulesBlock()
              << ActiveControlsBlock(focused);
    return lines.join(QStringLiteral("\r\n"));
}
