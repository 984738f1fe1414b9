/*
 * Takes a table through its basic cycle: create it from a definition, open it, append and post
 * rows, then close, reopen and read them back. Reading after the reopen makes the checks depend on
 * what was stored and not on what the cursor still held. The remaining tests cover opening a table
 * that does not exist and assigning fields in varying order.
 */
#include "EngineFixture.h"

#include "database/engine/StoredForm.h"

// A table created from a definition takes rows and gives them back typed.
TEST_F(TEngineTest, CreatedTableTakesAndGivesBackTypedValues) {
    Db->CreateTable(OwnerDef());
    TTable t;
    t.SetDatabase(Db.get());
    // Opened with a .db ending here and as plain QzOwner in other tests; both names must lead to
    // the table made from OwnerDef.
    t.SetTableName("QzOwner.db");
    t.Open();
    EXPECT_TRUE(t.IsEmpty());
    t.Append();
    t.FieldByName("Id").SetAsInteger(7);
    // Field names are matched without regard to case: "name" is set here and "NAME" is read back
    // after the reopen.
    t.FieldByName("name").SetAsString("SMITH");
    t.FieldByName("Born").SetAsDate(QDate(1970, 2, 3));
    t.FieldByName("Active").SetAsBoolean(true);
    // The amount is in hundredths, so 12345 is stored as "12345" and reads as "123.45" when asked
    // for as text.
    t.FieldByName("Fee").SetAsMoney(12345);
    t.FieldByName("Notes").SetAsString("a long note");
    t.Post();
    t.Close();

    t.Open();
    ASSERT_FALSE(t.IsEmpty());
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 7);
    EXPECT_EQ(t.FieldByName("NAME").AsString(), "SMITH");
    EXPECT_EQ(t.FieldByName("Born").AsDate(), QDate(1970, 2, 3));
    EXPECT_EQ(t.FieldByName("Born").StoredValue().toString(), "19700203");
    EXPECT_TRUE(t.FieldByName("Active").AsBoolean());
    EXPECT_EQ(t.FieldByName("Fee").AsMoney(), 12345);
    EXPECT_EQ(t.FieldByName("Fee").StoredValue().toString(), "12345");
    EXPECT_EQ(t.FieldByName("Fee").AsString(), "123.45");
    EXPECT_EQ(t.FieldByName("Notes").AsString(), "a long note");
    // City was never assigned. It must come back as null, yet still read as an empty string.
    EXPECT_TRUE(t.FieldByName("City").IsNull());
    EXPECT_EQ(t.FieldByName("City").AsString(), "");
    // The two lookups differ on an unknown name: FindField returns null, FieldByName throws.
    EXPECT_EQ(t.FindField("Missing"), nullptr);
    EXPECT_THROW(t.FieldByName("Missing"), EDatabaseError);
}

TEST_F(TEngineTest, OpeningAMissingTableFailsWithNotFound) {
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzNothing");
    try {
        t.Open();
        FAIL() << "opened a missing table";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), EDatabaseError::TKind::NotFound);
        EXPECT_TRUE(e.Message().contains("QzNothing"));
    }
    // A failed Open must leave the table inactive, not half open.
    EXPECT_FALSE(t.Active());
}

// Rows whose fields are set in different orders each keep their own values, on insert and on
// edit (the statements are reused per set of fields; the order of binding must follow).
TEST_F(TEngineTest, FieldsSetInAnyOrderLandInTheirOwnColumns) {
    Db->CreateTable(OwnerDef());
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    // The flag alternates between neighbouring rows, so a statement reused from the row before
    // would meet its fields in a different order.
    const struct {
        int Id;
        bool NameFirst;
    } rows[] = {{1, true}, {2, false}, {3, true}};
    for (const auto& r : rows) {
        t.Append();
        t.FieldByName("Id").SetAsInteger(r.Id);
        if (r.NameFirst) {
            t.FieldByName("Name").SetAsString(QString("NAME%1").arg(r.Id));
            t.FieldByName("City").SetAsString(QString("CITY%1").arg(r.Id));
        } else {
            t.FieldByName("City").SetAsString(QString("CITY%1").arg(r.Id));
            t.FieldByName("Name").SetAsString(QString("NAME%1").arg(r.Id));
        }
        t.Post();
    }
    for (const auto& r : rows) {
        ASSERT_TRUE(t.Locate("Id", r.Id));
        t.Edit();
        // The edit uses the opposite order to the row's own insert: row 1 was inserted Name then
        // City and is edited City then Name.
        if (r.NameFirst) {
            t.FieldByName("City").SetAsString(QString("TOWN%1").arg(r.Id));
            t.FieldByName("Name").SetAsString(QString("OWNER%1").arg(r.Id));
        } else {
            t.FieldByName("Name").SetAsString(QString("OWNER%1").arg(r.Id));
            t.FieldByName("City").SetAsString(QString("TOWN%1").arg(r.Id));
        }
        t.Post();
    }
    t.Close();
    t.Open();
    for (const auto& r : rows) {
        ASSERT_TRUE(t.Locate("Id", r.Id)) << r.Id;
        EXPECT_EQ(t.FieldByName("Name").AsString(), QString("OWNER%1").arg(r.Id)) << r.Id;
        EXPECT_EQ(t.FieldByName("City").AsString(), QString("TOWN%1").arg(r.Id)) << r.Id;
    }
    // NAME2 left in Name would mean the edit missed the row; NAME2 in City would mean that values
    // were bound to the wrong columns.
    EXPECT_EQ(Db->RowCount("QzOwner", "Name = 'NAME2' OR City = 'NAME2'"), 0) << "nothing of the inserts is left";
}
