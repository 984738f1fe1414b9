/*
 * Gives catalogue tests a station on disk: DATA, TBLS and BASE folders below the temporary root,
 * with the shipped population files copied into TBLS. TFakeCatalogueServices holds the paths,
 * companies and settings that the code under test asks for, and records some of its calls back.
 * Databases are reached by folder through TDatabase::ForFolder, so TearDown releases the ones
 * listed by Folders.
 */
#pragma once
#include <QDir>
#include <QFile>
#include <QStringList>

#include "common/TempRoot.h"
#include "database/catalogue/CatalogueServices.h"
#include "database/engine/Database.h"

// Settings and folders as the application object would hand them to the catalogue.
class TFakeCatalogueServices : public TCatalogueServices {
public:
    QString Data, Tbls, Base, Population;
    QString Version = QStringLiteral("Ver1234");
    QList<TCompanyFolder> CompanyList;
    bool Migrate = true;
    int Active = 0;
    QList<int> MadeCurrent;
    QStringList Primed;

    QString DataPath() const override { return Data; }
    QString TblsPath() const override { return Tbls; }
    QString BasePath() const override { return Base; }
    // Falls back to TBLS, where SetUp puts the shipped files, unless a test names another folder.
    QString PopulationPath() const override { return Population.isEmpty() ? Tbls : Population; }
    QString TableVersion() const override { return Version; }
    QList<TCompanyFolder> Companies() const override { return CompanyList; }
    // The program's company switch stores the company as the active one.
    void MakeCompanyCurrent(int id) override {
        // Kept in call order, so a test can check the sequence of switches as well as the final
        // company.
        MadeCurrent << id;
        Active = id;
    }
    int ActiveCompanyId() const override { return Active; }
    bool MigrateRegt2Data() const override { return Migrate; }
    void SetMigrateRegt2Data(bool value) override { Migrate = value; }
    void PrimeAIPostTmpltDef(const QString& folder) override { Primed << folder; }
};

// A station's folders in a temporary data root, the shipped population files in the
// reference-table folder, and every database released afterwards.
class TCatalogueTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        // The closing slashes matter: tests and this fixture build paths by plain joining, as in
        // Services.Tbls + "QzInsCo.txt".
        Services.Data = DataRoot() + "/DATA/";
        Services.Tbls = DataRoot() + "/TBLS/";
        Services.Base = DataRoot() + "/DATA/BASE/";
        for (const QString& folder : {Services.Data, Services.Tbls, Services.Base})
            QDir().mkpath(folder);
        const QDir shipped(QStringLiteral(PLATEWELL_CATALOGUE_TABLES));
        for (const QString& file : shipped.entryList({"*.txt"}, QDir::Files))
            QFile::copy(shipped.filePath(file), Services.Tbls + file);
    }
    void TearDown() override {
        // Released before the base class deletes the temporary root, so that the databases are let
        // go while their files still exist.
        for (const QString& folder : Folders())
            TDatabase::Release(folder);
        TTempRootTest::TearDown();
    }

    // Adds a company whose folder lies in the data folder.
    QString AddCompany(int id) {
        const QString folder = Services.Data + QStringLiteral("Company %1").arg(id);
        QDir().mkpath(folder);
        Services.CompanyList << TCatalogueServices::TCompanyFolder{id, folder};
        return folder;
    }

    // A failed open ends only this helper; the calling test itself goes on.
    void WriteFile(const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QStringList Folders() const {
        QStringList folders{Services.Data, Services.Tbls, Services.Base, Services.Data + "ARK",
                            Services.Tbls + "ARK", Services.Base + "ARK"};
        // Company folders carry no closing slash, unlike the three above, so /ARK needs its own.
        for (const auto& c : Services.CompanyList)
            folders << c.Folder << c.Folder + "/ARK";
        return folders;
    }

    TDatabase& Db(const QString& folder) { return TDatabase::ForFolder(folder); }

    static TFieldDef Field(const QString& name, TFieldType type, int size = 0) {
        TFieldDef f;
        f.Name = name;
        f.Type = type;
        f.Size = size;
        return f;
    }

    TFakeCatalogueServices Services;
};
