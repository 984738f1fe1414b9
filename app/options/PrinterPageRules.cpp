/*
 * Moves printer choices between the options page and the printer settings, group by group, while
 * honouring values left in two older places. Load prefers an older value and falls back to the
 * printer settings; Save writes the printer settings and then removes the older values, so that
 * the next Load finds the new choice. One settings object serves all groups, so its printer index
 * must be set before a group's values are read or written.
 */
#include "app/options/PrinterPageRules.h"

#include <cmath>

#include "platform/RegistryStore.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "shell/MarlowIniFile.h"

namespace {
const QStringList OldItems = {QStringLiteral("Name"), QStringLiteral("PaperBin"), QStringLiteral("L_Margin"),
                              QStringLiteral("T_Margin")};
}

const QList<TPrinterPageRules::TGroup>& TPrinterPageRules::Groups() {
    static const QList<TGroup> groups = {
        {1, "Marlow Report Printer", "Reports", " Reports Printer ", false},
        {3, "Marlow Temp Tag Printer", "Temp Tag", "Temporary Tag Printer ", true},
        {2, "Marlow Registration Printer", "Reg Card", "Registration Card Printer ", true},
        {4, "Marlow Registration Printer 2", "Stickers", "Sticker Printer ", true},
    };
    return groups;
}

TPrinterPageRules::TPrinterPageRules(TRegistryStore& registry, TMarlowIniFile& config, const QString& printerIni)
    : Registry(registry), Config(config), PrinterIni(printerIni) {}

std::optional<QString> TPrinterPageRules::ReadOldPrinterSetting(const QString& setting, const QString& item) const {
    const QString key = RegistryRoot + setting;
    // An existing registry key settles the matter: if it lacks the item, the result is no value
    // and the ini section is not consulted.
    if (Registry.KeyExists(key)) {
        const std::optional<QString> value = Registry.ReadString(key, item);
        if (!value)
            return std::nullopt;
        if (item == QLatin1String("Name"))
            return *value;
        bool ok = false;
        if (item == QLatin1String("PaperBin")) {
            // Read as 64 bits and narrowed to 32, so a bin written unsigned as 4294967295 comes
            // back as -1. Text that is no number gives "0".
            const qint64 bin = value->trimmed().toLongLong(&ok);
            return ok ? QString::number(qint32(bin)) : QStringLiteral("0");
        }
        const double margin = value->trimmed().toDouble(&ok);
        // Registry margins may have decimals and are rounded, "12.6" to "13"; text that is no
        // finite number gives "0".
        return ok && std::isfinite(margin) ? QString::number(qint64(std::llround(margin))) : QStringLiteral("0");
    }
    TProfileIniFile& ini = Config.File();
    if (!ini.SectionExists(setting))
        return std::nullopt;
    if (item == QLatin1String("Name"))
        return ini.ReadString(setting, item);
    bool ok = false;
    // The ini section takes whole numbers only, so "12.6" becomes "0" here.
    const int number = ini.ReadString(setting, item).trimmed().toInt(&ok);
    return QString::number(ok ? number : 0);
}

QList<TPrinterPageRules::TValues> TPrinterPageRules::Load() const {
    QList<TValues> result;
    TQuorPrinterSetting settings(1, PrinterIni);
    for (const TGroup& group : Groups()) {
        settings.SetPrinterIndex(group.Number);
        const QString old = QString::fromLatin1(group.OldName);
        TValues v;
        v.Group = group.Number;
        // The fallback applies only when no older value was found; an older name that is empty is
        // still used.
        v.Printer = ReadOldPrinterSetting(old, QStringLiteral("Name")).value_or(settings.PrinterName());
        v.PaperIndex = settings.PaperIndex();
        if (group.Margins) {
            v.Top = ReadOldPrinterSetting(old, QStringLiteral("T_Margin")).value_or(QString::number(settings.TopMargin()));
            v.Left = ReadOldPrinterSetting(old, QStringLiteral("L_Margin")).value_or(QString::number(settings.LeftMargin()));
            // For the registration card printer a margin of 0 is shown as 55 at the top and 145 at
            // the left, so a saved 0 does not come back as 0.
            if (group.Number == 2) {
                if (v.Top == QLatin1String("0"))
                    v.Top = QStringLiteral("55");
                if (v.Left == QLatin1String("0"))
                    v.Left = QStringLiteral("145");
            }
        }
        result << v;
    }
    return result;
}

void TPrinterPageRules::Save(const QList<TValues>& values) {
    TQuorPrinterSetting settings(1, PrinterIni);
    for (const TGroup& group : Groups()) {
        const TValues* v = nullptr;
        // The search runs to the end, so the last entry wins if a group is given twice.
        for (const TValues& candidate : values)
            if (candidate.Group == group.Number)
                v = &candidate;
        // A group missing from the values keeps both its settings and its older entries.
        if (!v)
            continue;
        settings.SetPrinterIndex(group.Number);
        settings.SetPrinterName(v->Printer);
        settings.SetPaperIndex(v->PaperIndex);
        if (group.Margins) {
            settings.SetTopMargin(MarginNumber(v->Top));
            settings.SetLeftMargin(MarginNumber(v->Left));
        }
        const QString old = QString::fromLatin1(group.OldName);
        // The section and the registry values share the group's old name, and both must go because
        // Load looks there first.
        Config.ClearIniSection(old);
        // The older registry values would win over this choice at every opening.
        for (const QString& item : OldItems)
            Registry.DeleteValue(RegistryRoot + old, item);
    }
}

void TPrinterPageRules::StoreTestMargins(const QString& left, const QString& top) {
    // Number 3 is the temporary tag group; only its margins are written, and its printer and paper
    // stay as stored.
    TQuorPrinterSetting settings(3, PrinterIni);
    settings.SetLeftMargin(MarginNumber(left));
    settings.SetTopMargin(MarginNumber(top));
}

int TPrinterPageRules::MarginNumber(const QString& text) {
    // Blank, fractional or other unreadable text counts as 0: "12.5" gives 0, " 12 " gives 12.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}
