#include "EngineFixture.h"

#include "database/engine/StoredForm.h"

// A table created from a definition takes rows and gives them back typed.
TEST_F(TEngineTest, CreatedTableTakesAndGivesBackTypedValues) {
    Db->CreateTable(OwnerDef());
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner.db");
    t.Open();
    EXPECT_TRUE(t.IsEmpty());
    t.Append();
    t.FieldByName("Id").SetAsInteger(7);
    t.FieldByName("name").SetAsString("SMITH");
    t.FieldByName("Born").SetAsDate(QDate(1970, 2, 3));
    t.FieldByName("Active").SetAsBoolean(true);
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
    EXPECT_TRUE(t.FieldByName("City").IsNull());
    EXPECT_EQ(t.FieldByName("City").AsString(), "");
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
    EXPECT_FALSE(t.Active());
}
