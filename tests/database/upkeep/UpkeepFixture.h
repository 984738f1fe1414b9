/*
 * Gives database tests a temporary tree of folders and a quick way to fill a table with
 * predictable rows. The folder paths are computed from the base fixture's root on each call, so
 * the class holds no state of its own. A test takes a definition from OwnerDef, or builds one with
 * Field, and hands it to Fill with a folder; TearDown releases the databases of the known folders.
 */
#pragma once
#include <QDir>
#include <QStringList>

#include "common/TempRoot.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/engine/TableDef.h"
#include "database/engine/Transaction.h"

// A data folder with one company folder and a base folder, each its own database.
class TUpkeepTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        QDir().mkpath(CompanyFolder());
        QDir().mkpath(BaseFolder());
    }
    void TearDown() override {
        for (const QString& f : Released())
            TDatabase::Release(f);
        TTempRootTest::TearDown();
    }
    QString DataFolder() const { return DataRoot() + "/Platewell/DATA"; }
    QString CompanyFolder() const { return DataFolder() + "/Company 1"; }
    QString BaseFolder() const { return DataRoot() + "/Platewell/BASE"; }
    QString RepairFolder() const { return CompanyFolder() + "/Repair"; }
    // A test that opens a database in another folder has to release it itself.
    QStringList Released() const { return {CompanyFolder(), BaseFolder(), RepairFolder(), DataFolder()}; }

    static TFieldDef Field(const QString& name, TFieldType type, int size = 0) {
        TFieldDef f;
        f.Name = name;
        f.Type = type;
        f.Size = size;
        return f;
    }
    static TTableDef OwnerDef(const QString& name = "QzOwner") {
        TTableDef d;
        d.Name = name;
        d.Fields = {Field("Id", TFieldType::Integer), Field("Name", TFieldType::Alpha, 40), Field("City", TFieldType::Alpha, 30)};
        return d;
    }
    // Creates the table in the folder's database and adds rows Id 1..rows.
    static void Fill(const QString& folder, const TTableDef& def, int rows) {
        TDatabase& db = TDatabase::ForFolder(folder);
        db.CreateTable(def);
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(def.Name);
        t.Open();
        TTransaction tx(db);
        for (int i = 1; i <= rows; ++i) {
            t.Append();
            t.FieldByName("Id").SetAsInteger(i);
            // Padding with 60 x's and cutting at 40 fills the Name field of OwnerDef exactly: row
            // 7 gives "NAME 7 " and 33 x's.
            t.FieldByName("Name").SetAsString(QStringLiteral("NAME %1 %2").arg(i).arg(QString(60, 'x')).left(40));
            // Cities repeat after 50 rows, so rows 1 and 51 both hold "1" and row 50 holds "0".
            t.FieldByName("City").SetAsString(QStringLiteral("%1").arg(i % 50));
            t.Post();
        }
        tx.Commit();
        t.Close();
    }
};
