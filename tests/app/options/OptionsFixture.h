#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>

#include "app/options/OptionsServices.h"
#include "common/TempRoot.h"
#include "platform/RegistryStore.h"
#include "shell/Global.h"
#include "shell/forms/PrinterSource.h"
#include "database/engine/Database.h"


// Printers the tests make up.
class TOptionsPrinters : public TPrinterSource {
public:
    QStringList Names{QStringLiteral("Front Desk"), QStringLiteral("Tag Printer")};
    QString Current = QStringLiteral("Front Desk");
    QStringList PrinterNames() const override { return Names; }
    QString CurrentPrinterName() const override { return Current; }
    bool PaperBins(const QString& printer, QList<TPaperBin>& bins) const override {
        bins = printer == QLatin1String("Tag Printer") ? QList<TPaperBin>{{"Upper", 1}, {"Manual", 4}}
                                                       : QList<TPaperBin>{{"Tray 1", 257}};
        return true;
    }
};

// A station with CONFIG.INI under its data root, an import folder, a table folder, a registry
// store and one company database holding the station, inventory item and accounting tables.
class TOptionsTest : public TTempRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString ConfigDir() const { return DataRoot() + "/Platewell"; }
    QString ConfigPath() const { return ConfigDir() + "/PLCONFIG.INI"; }
    QString ImportDir() const { return TempPath("IMPORT/"); }
    QString TblsDir() const { return TempPath("TBLS/"); }
    QString PrinterIni() const { return TempPath("PLPrinter.INI"); }
    QString Ini() const;
    static void WriteFile(const QString& path, const QByteArray& bytes);
    void Put(const QString& key, const QString& value, const QString& section = QStringLiteral("APPLICATION"));
    QString Get(const QString& key, const QString& section = QStringLiteral("APPLICATION")) const;

    // Services over this station (no optional services plugged in).
    TOptionsServices Services();
    void AddStation(const QString& name, const QString& security, const QString& terminal);
    void AddInventoryItem(qint64 station);

    std::unique_ptr<TGlobal> Settings;
    std::unique_ptr<TRegistryStore> Registry;
    std::unique_ptr<TDatabase> Company;
    TOptionsPrinters Printers;
};
