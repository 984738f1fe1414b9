/*
 * Checks how Locate finds a row by field values and how StandsOn confirms the current one. The
 * parameterized suite puts the cursor in the middle of five rows, so that both a search from the
 * top and a cursor left alone after a miss can be seen. The other tests combine Locate with an
 * index and a filter, and change rows by direct SQL behind the open table to show that StandsOn
 * does not trust the row already read.
 */
#include "EngineFixture.h"

namespace {
struct TLocateCase {
    const char* Behaviour;
    const char* Fields;
    // Holds one value for each field named in Fields, which are separated by semicolons. An
    // invalid QVariant or empty text matches an empty field.
    QVariantList Values;
    int Options;
    int ExpectedId;  // 0: not found
};

void PrintTo(const TLocateCase& c, std::ostream* os) { *os << c.Behaviour; }
} // namespace

class TLocateTest : public TEngineTest, public ::testing::WithParamInterface<TLocateCase> {};

TEST_P(TLocateTest, FindsTheFirstMatchingRowInOrder) {
    Db->CreateTable(OwnerDef());
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    AddOwner(t, 1, "SMITH", "AUSTIN", QDate(1970, 1, 1));
    AddOwner(t, 2, "Smithers", "DALLAS");
    AddOwner(t, 3, "JONES", "AUSTIN", QDate(1980, 5, 6));
    AddOwner(t, 4, "SMITH", "DALLAS");
    AddOwner(t, 5, "", "WACO");
    t.First();
    // The cursor now stands on row 3. "SMITH" must still find row 1, which lies before it, so the
    // search starts at the first row and not at the current one; a miss must leave the cursor on
    // 3.
    t.MoveBy(2);

    const TLocateCase& c = GetParam();
    const bool found = t.Locate(c.Fields, c.Values, c.Options);
    EXPECT_EQ(found, c.ExpectedId != 0);
    if (found)
        EXPECT_EQ(t.FieldByName("Id").AsInteger(), c.ExpectedId);
    else
        EXPECT_EQ(t.FieldByName("Id").AsInteger(), 3);  // no move
}

// "smithe" as a partial key skips row 1, because SMITH is shorter than the key, and finds
// Smithers. For an empty Born with DALLAS both rows 2 and 4 match, and the first in order wins.
INSTANTIATE_TEST_SUITE_P(
    Variants, TLocateTest,
    ::testing::Values(
        TLocateCase{"exact_text_first_in_order", "Name", {"SMITH"}, 0, 1},
        TLocateCase{"exact_is_case_sensitive", "Name", {"smith"}, 0, 0},
        TLocateCase{"case_insensitive", "Name", {"smith"}, loCaseInsensitive, 1},
        TLocateCase{"partial_key", "Name", {"SMITH"}, loPartialKey, 1},
        TLocateCase{"partial_key_case_insensitive", "Name", {"smithe"}, loPartialKey | loCaseInsensitive, 2},
        TLocateCase{"partial_key_is_case_sensitive", "Name", {"Smithe"}, loPartialKey, 2},
        TLocateCase{"two_fields", "Name;City", {"SMITH", "DALLAS"}, 0, 4},
        TLocateCase{"integer_field", "Id", {4}, 0, 4},
        TLocateCase{"integer_field_from_text", "Id", {"3"}, 0, 3},
        TLocateCase{"date_field", "Born", {QDate(1980, 5, 6)}, 0, 3},
        TLocateCase{"empty_text_matches_empty_field", "Name", {""}, 0, 5},
        TLocateCase{"null_matches_empty_field", "Born;City", {QVariant(), "DALLAS"}, 0, 2},
        TLocateCase{"no_match", "Name", {"NOBODY"}, 0, 0}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(TEngineTest, LocateKeepsToTheFilterAndTheOrder) {
    TTableDef def = OwnerDef();
    TIndexDef byCity;
    byCity.Name = "ByCity";
    // Under this index the walk is 2 (AUSTIN), 3 (DALLAS), 1 (WACO). All three rows share the name
    // A, so the row Locate returns shows which order it followed.
    byCity.Fields = {"City", "Id"};
    def.Indexes.append(byCity);
    Db->CreateTable(def);
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    AddOwner(t, 1, "A", "WACO");
    AddOwner(t, 2, "A", "AUSTIN");
    AddOwner(t, 3, "A", "DALLAS");
    t.SetIndexName("ByCity");
    ASSERT_TRUE(t.Locate("Name", QVariant("A")));
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 2);
    t.SetFilter("City <> 'AUSTIN'");
    t.SetFiltered(true);
    ASSERT_TRUE(t.Locate("Name", QVariant("A")));
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 3);
    // Row 2 exists but the filter hides it. The miss must leave the cursor on row 3, or the Next
    // below would not arrive at row 1.
    EXPECT_FALSE(t.Locate("Id", QVariant(2)));
    // After a locate the cursor walks on from the row found.
    t.Next();
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 1);
}

// StandsOn answers from the database, not from the row read: a row deleted or changed since,
// or left by the filter, no longer holds; an edit in progress is no place to check.
TEST_F(TEngineTest, StandsOnAsksTheDatabaseAboutTheRowTheTableIsOn) {
    Db->CreateTable(OwnerDef());
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    EXPECT_FALSE(t.StandsOn("Name", "SMITH"));  // no row yet
    AddOwner(t, 1, "SMITH", "AUSTIN");
    AddOwner(t, 2, "JONES", "DALLAS");
    ASSERT_TRUE(t.Locate("Id", 1));
    EXPECT_TRUE(t.StandsOn("Name", "SMITH"));
    EXPECT_TRUE(t.StandsOn("Id", "1"));  // compared as Locate compares
    EXPECT_FALSE(t.StandsOn("Name", "JONES"));
    EXPECT_FALSE(t.StandsOn("Name", "smith"));

    t.Edit();
    // Nothing was changed in the edit, yet the answer is already false: the edit state alone
    // decides it.
    EXPECT_FALSE(t.StandsOn("Name", "SMITH"));
    t.Cancel();

    // Direct SQL goes past the table object, whose current row was read while the name was still
    // SMITH. Both following answers therefore have to come from the database.
    Db->ExecSQL("UPDATE QzOwner SET Name = 'SMYTHE' WHERE Id = 1");
    EXPECT_FALSE(t.StandsOn("Name", "SMITH"));
    EXPECT_TRUE(t.StandsOn("Name", "SMYTHE"));
    Db->ExecSQL("DELETE FROM QzOwner WHERE Id = 1");
    EXPECT_FALSE(t.StandsOn("Name", "SMYTHE"));

    ASSERT_TRUE(t.Locate("Id", 2));
    t.SetFilter("City = 'DALLAS'");
    t.SetFiltered(true);
    // Locates again once the filter is on, so that the check starts from a row the filter accepts;
    // the update below then takes the row out of it.
    ASSERT_TRUE(t.Locate("Id", 2));
    EXPECT_TRUE(t.StandsOn("Name", "JONES"));
    Db->ExecSQL("UPDATE QzOwner SET City = 'WACO' WHERE Id = 2");
    // The name is still JONES, so only the city and the filter can make this false.
    EXPECT_FALSE(t.StandsOn("Name", "JONES"));  // the filter leaves it out now
}
