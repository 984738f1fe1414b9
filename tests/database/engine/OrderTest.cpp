/*
 * Checks the order in which a table walks its rows: insertion order, a named index, a list of
 * fields or the primary index. The parameterized suite runs one set of four rows, chosen so that
 * the orders differ, through each way of asking. The other tests cover the primary index, which
 * also refuses duplicate keys, and a change of index while the cursor stands on a row.
 */
#include "EngineFixture.h"

namespace {
struct TOrderCase {
    const char* Behaviour;
    const char* IndexName;    // used when IndexFields is empty
    const char* IndexFields;
    QList<int> Ids;
};
void PrintTo(const TOrderCase& c, std::ostream* os) { *os << c.Behaviour; }
} // namespace

// Rows in insertion order: 1 b/AUSTIN, 2 A/WACO, 3 C/AUSTIN, 4 a/DALLAS.
class TOrderTest : public TEngineTest, public ::testing::WithParamInterface<TOrderCase> {
protected:
    static TTableDef Def() {
        TTableDef d = OwnerDef();
        TIndexDef byName;
        byName.Name = "ByName";
        byName.Fields = {"Name"};
        TIndexDef byNameCi;
        byNameCi.Name = "ByNameCI";
        byNameCi.Fields = {"Name"};
        byNameCi.CaseInsensitive = true;
        TIndexDef byCityName;
        byCityName.Name = "ByCityName";
        byCityName.Fields = {"City", "Name"};
        // Replaces whatever indexes OwnerDef brings, so the table has exactly these three.
        d.Indexes = {byName, byNameCi, byCityName};
        return d;
    }
};

TEST_P(TOrderTest, WalksInTheOrderAsked) {
    Db->CreateTable(Def());
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    AddOwner(t, 1, "b", "AUSTIN");
    AddOwner(t, 2, "A", "WACO");
    AddOwner(t, 3, "C", "AUSTIN");
    AddOwner(t, 4, "a", "DALLAS");
    const TOrderCase& c = GetParam();
    // The field list wins when it is given. With both strings empty the index name is set to "",
    // which means insertion order.
    if (*c.IndexFields)
        t.SetIndexFieldNames(c.IndexFields);
    else
        t.SetIndexName(c.IndexName);
    EXPECT_EQ(Ids(t), c.Ids);
}

// Plain text order puts capitals first, so ByName gives A, C, a, b, which is 2, 3, 4, 1. Without
// regard to case A and a tie and stay in insertion order, giving 2, 4, 1, 3. In ByCityName the two
// AUSTIN rows go by name, C before b, so 3 comes before 1; the list "City;Id" turns them round.
INSTANTIATE_TEST_SUITE_P(
    Orders, TOrderTest,
    ::testing::Values(TOrderCase{"insertion_order_without_index", "", "", {1, 2, 3, 4}},
                      TOrderCase{"named_index", "ByName", "", {2, 3, 4, 1}},
                      TOrderCase{"case_insensitive_index_keeps_ties_in_insertion_order", "ByNameCI", "", {2, 4, 1, 3}},
                      TOrderCase{"two_field_index", "ByCityName", "", {3, 1, 4, 2}},
                      TOrderCase{"index_names_ignore_case", "bycityname", "", {3, 1, 4, 2}},
                      TOrderCase{"field_list", "", "City;Id", {1, 3, 4, 2}},
                      TOrderCase{"field_list_of_one_field", "", "Id", {1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(TEngineTest, PrimaryIndexOrdersAndRefusesDuplicates) {
    TTableDef d = OwnerDef();
    TIndexDef pk;
    pk.Primary = true;
    pk.Fields = {"Name"};
    d.Indexes = {pk};
    Db->CreateTable(d);
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    AddOwner(t, 1, "M");
    AddOwner(t, 2, "C");
    AddOwner(t, 3, "X");
    // No index was chosen, yet the rows come by name as C, M, X: a primary index sets the default
    // order.
    EXPECT_EQ(Ids(t), QList<int>({2, 1, 3}));
    t.Append();
    t.FieldByName("Name").SetAsString("C");
    try {
        t.Post();
        FAIL() << "duplicate key posted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), EDatabaseError::TKind::KeyViolation);
        EXPECT_EQ(e.Message(), "Key violation.");
    }
    // The refused row stays open for correction, so it has to be cancelled before the count shows
    // the three stored rows.
    EXPECT_EQ(t.State(), TDataSetState::Insert);
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(TEngineTest, ChangingTheIndexKeepsTheCurrentRow) {
    TTableDef d = OwnerDef();
    TIndexDef byName;
    byName.Name = "ByName";
    byName.Fields = {"Name"};
    d.Indexes = {byName};
    Db->CreateTable(d);
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    AddOwner(t, 1, "Z");
    AddOwner(t, 2, "A");
    AddOwner(t, 3, "M");
    ASSERT_TRUE(t.Locate("Id", QVariant(3)));
    t.SetIndexName("ByName");
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 3);
    t.Next();
    // By name the order is A (2), M (3), Z (1), so Next goes from 3 to 1. In insertion order row 3
    // would have been the last.
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 1);
    EXPECT_THROW(t.SetIndexName("NoSuchIndex"), EDatabaseError);
}
