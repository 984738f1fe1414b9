/*
 * Builds a small station in temporary folders for the import tests and takes it down again. SetUp
 * creates the company, import and code-table folders, installs an encryption set-up, then creates
 * the tables and points the VIN decoder at its folders. A test puts files into ImportDir with
 * CopyFixture or WriteImportFile, runs an import, and reads the outcome back through Rows,
 * ControlsIn and ImportFolderFiles. Several settings are static and outlive one test, so TearDown
 * has to undo them.
 */
#pragma once
#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include <memory>

#include "common/TempRoot.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/Database.h"
#include "hostlink/vin/PolkVIN.h"
#include "shell/LocaleFormats.h"

// A station with one company (its folder and the import folder named with non-ASCII
// characters), the two registration tables and the encrypted-table set-up installed.
class TImportFixture : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        TLocaleFormats::SetShortDateFormat("MM/dd/yyyy");
        Company = TempPath(QStringLiteral("Company 1 Soci\u00e9t\u00e9"));
        ImportDir = TempPath(QStringLiteral("Import \u00fc"));
        Tables = TempPath("Tbls");
        for (const QString& folder : {Company, ImportDir, Tables})
            QDir().mkpath(folder);
        Enc = std::make_unique<TInitEnc>();
        // Install takes a raw pointer while Enc keeps ownership, and the instance it replaced is
        // kept so that TearDown can put it back.
        PreviousEnc = TInitEnc::Install(Enc.get());
        TDatabase& db = TDatabase::ForFolder(Company);
        db.CreateTable(TMarlowLayouts::Layout(ttReg, "Ver10A"));
        db.CreateTable(TMarlowLayouts::Layout(ttRegComm, "Ver10A"));
        // The decoder's code tables, mapping the local decoder's FORD and PK.
        TDatabase& tables = TDatabase::ForFolder(Tables);
        tables.CreateTable(TMarlowLayouts::Layout(ttMakeMap, "Ver10A"));
        tables.CreateTable(TMarlowLayouts::Layout(ttBodyMap, "Ver10A"));
        // The codes differ on the two sides, so a test can tell a translated make (FRD) from the
        // decoder's own (FORD).
        tables.ExecSQL("INSERT INTO QzMakMap (PolkMakeCode, UserMakeCode) VALUES ('FORD', 'FRD')");
        tables.ExecSQL("INSERT INTO QzBodMap (PolkBodyCode, UserBodyCode) VALUES ('PK', 'PU')");
        TPolkVIN::SetFolders(BinFolder(), DataRoot());
    }
    void TearDown() override {
        TDatabase::Release(Company);
        TDatabase::Release(Tables);
        TPolkVIN::SetFolders({}, {});
        // Enc dies with the fixture object after TearDown, so the installed pointer must be
        // replaced here or it would dangle.
        TInitEnc::Install(PreviousEnc);
        TLocaleFormats::SetShortDateFormat(QString());
        TTempRootTest::TearDown();
    }

    // The definition files as the build puts them beside the program.
    static QString DefinitionFolder() { return BinFolder() + QStringLiteral("/IMPORT"); }

    // Returns the full path of the copy, which takes the name given in "as" when there is one.
    QString CopyFixture(const QString& ext, const QString& name, const QString& as = QString()) {
        const QString target = ImportDir + QLatin1Char('/') + (as.isEmpty() ? name : as);
        // QFile::copy does not overwrite, so a file left under the same name would make the copy
        // fail.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(Fixture(QStringLiteral("deals/%1/%2").arg(ext, name)), target)) << name.toStdString();
        // The copy inherits the permissions of its source, and a read-only fixture could not be
        // appended to by a test.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    void WriteImportFile(const QString& name, const QByteArray& data) {
        QFile f(ImportDir + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        // A file that cannot be opened gives the same empty array as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList ImportFolderFiles() const { return QDir(ImportDir).entryList(QDir::Files, QDir::Name); }

    // The rows of a table of the company by control number, each as field name -> text.
    QMap<QString, QMap<QString, QString>> Rows(const QString& table, const QStringList& fields) {
        QMap<QString, QMap<QString, QString>> rows;
        TEncTable t;
        t.SetDatabaseName(Company);
        t.SetTableName(table);
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            QMap<QString, QString> row;
            for (const QString& f : fields)
                row[f] = t.FieldByName(f).AsString();
            // Rows that share a control number collapse into one entry, the last one read winning.
            rows[t.FieldByName("Control").AsString()] = row;
        }
        return rows;
    }
    // Without field names each row is an empty map but its key remains; the keys come out
    // ascending and without duplicates.
    QStringList ControlsIn(const QString& table) { return Rows(table, {}).keys(); }

    void AddRegistration(const QString& control, const QString& status, const QString& lastName) {
        TEncTable t;
        t.SetDatabaseName(Company);
        t.SetTableName("QzRegt");
        t.Open();
        t.Append();
        t.FieldByName("Control").SetAsString(control);
        t.FieldByName("TransactionStatus").SetAsString(status);
        t.FieldByName("Own1LastName").SetAsString(lastName);
        t.Post();
    }

    QString Company, ImportDir, Tables;
    std::unique_ptr<TInitEnc> Enc;
    TInitEnc* PreviousEnc = nullptr;
};
