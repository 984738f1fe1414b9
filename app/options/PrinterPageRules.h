#pragma once
#include <QList>
#include <QString>
#include <optional>

class TMarlowIniFile;
class TRegistryStore;

// The printer page's values and where they come from: the per-group printer settings of the
// reports subsystem, and before them the settings older installations kept under the registry
// key "Software\Marlow\Platewell\Printers\<name>" or in a CONFIG.INI section of that name.
// OK stores the page into the printer settings and removes both older forms, so the older
// printer cannot override the user's choice again.
class TPrinterPageRules {
public:
    struct TGroup {
        int Number;             // printer setting group
        const char* OldName;    // older stored setting
        const char* Tab;
        const char* Caption;
        bool Margins;
    };
    // In page order: 1 reports, 3 temporary tag, 2 registration card, 4 stickers.
    static const QList<TGroup>& Groups();

    struct TValues {
        int Group = 1;
        QString Printer;
        int PaperIndex = 0;
        QString Top;   // as the fields show them
        QString Left;
    };

    // registry and config: the older settings' stores; printerIni: the printer-settings file.
    TPrinterPageRules(TRegistryStore& registry, TMarlowIniFile& config, const QString& printerIni);

    static inline const QString RegistryRoot = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Marlow\\Platewell\\Printers\\");

    // item: "Name", "PaperBin", "L_Margin" or "T_Margin".
    std::optional<QString> ReadOldPrinterSetting(const QString& setting, const QString& item) const;

    // The page's fields at opening, in Groups() order.
    QList<TValues> Load() const;
    // OK: each group's values, then its older settings removed.
    void Save(const QList<TValues>& values);
    // "Test Printer": the temporary tag margins are written at once.
    void StoreTestMargins(const QString& left, const QString& top);

    // A margin field's number; 0 when it is not one.
    static int MarginNumber(const QString& text);

private:
    TRegistryStore& Registry;
    TMarlowIniFile& Config;
    QString PrinterIni;
};
