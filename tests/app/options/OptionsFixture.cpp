/*
 * Builds a complete small station under a temporary root for each test: INI folders, global
 * settings, a registry store and a company database with one station. The helpers write to and
 * read from those stores directly, and Services() hands the same stores to the code under test, so
 * both sides see the same data.
 */
#include "OptionsFixture.h"

#include <QDir>
#include <QFile>

#include "database/catalogue/MarlowLayouts.h"
#include "database/engine/Database.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "shell/LocaleFormats.h"
#include "shell/MarlowIniFile.h"
#include "shell/ProfileIniFile.h"

void TOptionsTest::SetUp() {
    // Must come first, as the folders below lie under the root it prepares.
    TTempRootTest::SetUp();
    QDir().mkpath(ConfigDir());
    QDir().mkpath(ImportDir());
    QDir().mkpath(TblsDir());
    // The INI stores need their folders before the settings or a test use them.
    SetIniStoreFolders(ConfigDir(), ProgramFolder());
    // These formats are shared by the whole process, so TearDown sets them again.
    TLocaleFormats::SetShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    TLocaleFormats::SetLongTimeFormat(QStringLiteral("h:mm:ss AP"));
    Settings = std::make_unique<TGlobal>();
    TGlobalEnvironment env;
    env.ImportPath = ImportDir();
    env.TblsPath = TblsDir();
    env.CurrentCompanyId = [] { return 1; };
    Settings->SetEnvironment(env);
    Registry = std::make_unique<TRegistryStore>(TempPath("registry.ini"));
    Company = std::make_unique<TDatabase>(QString(), TempPath("Company 1"));
    for (int kind : {int(ttStations), int(ttIvDetail), int(ttKpxAcctgIntrfc), int(ttRrAcctgIntrfc)})
        Company->CreateTable(TMarlowLayouts::Layout(kind, QStringLiteral("Ver54A")));
    // Being inserted first, this is the station the tests call station 1.
    AddStation(QStringLiteral("THIS STATION"), QStringLiteral("SEC1"), QStringLiteral("T1"));
    FreePrinterSetting();
}

void TOptionsTest::TearDown() {
    // The database and the settings go before the INI stores, and the temporary root that holds
    // their files goes last.
    Company.reset();
    Settings.reset();
    FreePrinterSetting();
    FreeIniStores();
    TLocaleFormats::SetShortDateFormat(QString());
    TLocaleFormats::SetLongTimeFormat(QString());
    TTempRootTest::TearDown();
}

// Reads the file itself, bypassing the INI store. A file that cannot be opened reads as empty.
QString TOptionsTest::Ini() const {
    QFile f(ConfigPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

void TOptionsTest::WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Inside a helper, a failed ASSERT leaves the helper but not the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Takes the key first, whereas WriteString wants the section first.
void TOptionsTest::Put(const QString& key, const QString& value, const QString& section) {
    ConfigIni().File().WriteString(section, key, value);
}

QString TOptionsTest::Get(const QString& key, const QString& section) const {
    return ConfigIni().File().ReadString(section, key);
}

TOptionsServices TOptionsTest::Services() {
    // Holds plain pointers into the fixture, so it must not outlive the test.
    TOptionsServices s;
    s.Settings = Settings.get();
    s.Registry = Registry.get();
    s.ConfigStore = &ConfigIni();
    s.PrinterIni = PrinterIni();
    s.Printers = &Printers;
    s.CompanyDatabase = [this] { return Company.get(); };
    s.Companies = [] {
        return QList<TImportCompany>{{QStringLiteral("FIRST MOTORS"), 1, QStringLiteral("DLR00001"), false},
                                     {QStringLiteral("SALVAGE YARD"), 2, QStringLiteral("SLV00002"), true}};
    };
    s.CurrentCompanyName = [] { return QStringLiteral("FIRST MOTORS"); };
    return s;
}

void TOptionsTest::AddStation(const QString& name, const QString& security, const QString& terminal) {
    Company->ExecSQL(QStringLiteral("INSERT INTO QzStations (Name, IvSecurityCode, IvTerminalId) VALUES (:n, :s, :t)"),
                     {{"n", name}, {"s", security}, {"t", terminal}});
}

void TOptionsTest::AddInventoryItem(qint64 station) {
    Company->ExecSQL(QStringLiteral("INSERT INTO QzIvDetail (StationID) VALUES (:s)"), {{"s", station}});
}
