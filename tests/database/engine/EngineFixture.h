#pragma once
#include <memory>

#include "common/TempRoot.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"
#include "database/engine/TableDef.h"

// A database in its own temporary folder, and a few layouts the tests share.
class TEngineTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Db = std::make_unique<TDatabase>(QString(), TempPath("db"));
    }
    void TearDown() override {
        Db.reset();
        TTempRootTest::TearDown();
    }

    static TFieldDef Field(const QString& name, TFieldType type, int size = 0, bool required = false) {
        TFieldDef f;
        f.Name = name;
        f.Type = type;
        f.Size = size;
        f.Required = required;
        return f;
    }

    // Owners: Id (Integer), Name (Alpha 10), City (Alpha 15), Born (Date), Active (Logical),
    // Fee (Money), Notes (Memo).
    static TTableDef OwnerDef(const QString& name = "QzOwner") {
        TTableDef d;
        d.Name = name;
        d.Fields = {Field("Id", TFieldType::Integer), Field("Name", TFieldType::Alpha, 10),
                    Field("City", TFieldType::Alpha, 15), Field("Born", TFieldType::Date),
                    Field("Active", TFieldType::Logical), Field("Fee", TFieldType::Money),
                    Field("Notes", TFieldType::Memo, 240)};
        return d;
    }

    // Appends one owner row through a table cursor.
    static void AddOwner(TTable& t, int id, const QString& name, const QString& city = QString(),
                         const QDate& born = QDate()) {
        t.Append();
        t.FieldByName("Id").SetAsInteger(id);
        t.FieldByName("Name").SetAsString(name);
        if (!city.isEmpty())
            t.FieldByName("City").SetAsString(city);
        if (born.isValid())
            t.FieldByName("Born").SetAsDate(born);
        t.Post();
    }

    // The ids of the rows in cursor order.
    static QList<int> Ids(TDataSet& t) {
        QList<int> ids;
        TField& id = t.FieldByName("Id");
        for (t.First(); !t.Eof(); t.Next())
            ids.append(int(id.AsInteger()));
        return ids;
    }

    std::unique_ptr<TDatabase> Db;
};
