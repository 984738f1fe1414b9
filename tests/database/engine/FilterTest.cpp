/*
 * Checks which rows a filter expression leaves visible on an engine table and which expressions
 * are refused. Two parameterized suites carry a case table each: one compares the ids that stay
 * from five fixed rows, the other sets a bad expression over a working filter and expects an error
 * with the old filter still in force. The single tests cover very deep nesting, values that
 * contain SQL, and switching the filter on and off. The tests create the table through Db before a
 * TTable opens on it, and the filter text hides nothing until SetFiltered(true).
 */
#include "EngineFixture.h"

#include "database/engine/Filter.h"

namespace {
struct TFilterCase {
    // Becomes the suffix of the test's name, so it must be unique in its suite and made of
    // letters, digits and underscores.
    const char* Behaviour;
    const char* Filter;
    int Options;
    // Compared as a list, so the order counts as well as the ids. An empty list means the filter
    // is accepted and selects nothing.
    QList<int> Ids;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TFilterCase& c, std::ostream* os) { *os << c.Behaviour; }
} // namespace

// Rows: 1 SMITH/AUSTIN born 1970-01-01 active fee 10.00; 2 Smithers/DALLAS inactive fee 2.50;
// 3 JONES/(no city) born 1980-05-06; 4 O'BRIEN/AUSTIN born 1990-12-31 fee 100.00; 5 (no name)/WACO.
class TFilterFormTest : public TEngineTest, public ::testing::WithParamInterface<TFilterCase> {
protected:
    void Fill(TTable& t) {
        Db->CreateTable(OwnerDef());
        t.SetDatabase(Db.get());
        t.SetTableName("QzOwner");
        t.Open();
        struct Row {
            int Id;
            const char* Name;
            const char* City;
            // A null QDate gives a row without a birth date: rows 2 and 5, the two that "Born IS
            // NULL" selects.
            QDate Born;
            // Holds true, false or an invalid QVariant for no value. The third state matters
            // because "Active = 'F'" must select row 2 only, not the rows where nothing was set.
            QVariant Active;
            // Counted in hundredths, so 1000 is 10.00 and passes "Fee > 9.99". A negative number
            // means the fee is not set at all.
            qint64 Fee;
        };
        const Row rows[] = {{1, "SMITH", "AUSTIN", QDate(1970, 1, 1), true, 1000},
                            {2, "Smithers", "DALLAS", QDate(), false, 250},
                            {3, "JONES", "", QDate(1980, 5, 6), QVariant(), 0},
                            {4, "O'BRIEN", "AUSTIN", QDate(1990, 12, 31), QVariant(), 10000},
                            {5, "", "WACO", QDate(), QVariant(), -1}};
        for (const Row& r : rows) {
            t.Append();
            t.FieldByName("Id").SetAsInteger(r.Id);
            // Empty text counts as an empty field: row 5 gets "" here and is the one found by
            // "Name = NULL".
            t.FieldByName("Name").SetAsString(r.Name);
            t.FieldByName("City").SetAsString(r.City);
            t.FieldByName("Born").SetAsDate(r.Born);
            t.FieldByName("Active").SetValue(r.Active);
            // Row 3 stores a fee of 0 and belongs to "Fee < 20"; row 5 skips the assignment, has
            // no fee and must stay out of it.
            if (r.Fee >= 0)
                t.FieldByName("Fee").SetAsMoney(r.Fee);
            t.Post();
        }
    }
};

TEST_P(TFilterFormTest, SelectsTheRowsTheOldEngineSelected) {
    TTable t;
    Fill(t);
    const TFilterCase& c = GetParam();
    t.SetFilterOptions(c.Options);
    t.SetFilter(c.Filter);
    t.SetFiltered(true);
    EXPECT_EQ(Ids(t), c.Ids) << c.Filter;
    // The count has to follow the filter too: "City = 'AUSTIN'" gives 2, not the 5 rows of the
    // table.
    EXPECT_EQ(t.RecordCount(), c.Ids.size());
}

// AND before OR shows in "Id = 1 OR Id = 2 AND City = 'WACO'": row 1 stays, while reading from
// left to right would select nothing. Empty fields differ from SQL NULL: "City <> 'AUSTIN'" keeps
// row 3, which has no city, and "Name < 'M'" keeps row 5, which has no name. Missing dates are
// different again, as rows 2 and 5 are not below '01/01/1985'. "Fee < 20" leaves out 100.00, which
// would come before 20 if compared as text.
INSTANTIATE_TEST_SUITE_P(
    Grammar, TFilterFormTest,
    ::testing::Values(
        TFilterCase{"equality", "City = 'AUSTIN'", 0, {1, 4}},
        TFilterCase{"double_quoted_constant", "City = \"AUSTIN\"", 0, {1, 4}},
        TFilterCase{"bracketed_field", "[City] = 'WACO'", 0, {5}},
        TFilterCase{"field_names_ignore_case", "city = 'WACO'", 0, {5}},
        TFilterCase{"inequality_keeps_empty_fields", "City <> 'AUSTIN'", 0, {2, 3, 5}},
        TFilterCase{"bang_equals", "City != 'AUSTIN'", 0, {2, 3, 5}},
        TFilterCase{"less_than_text", "Name < 'M'", 0, {3, 5}},
        TFilterCase{"greater_or_equal_text", "Name >= 'S'", 0, {1, 2}},
        TFilterCase{"integer_comparison", "Id > 3", 0, {4, 5}},
        TFilterCase{"integer_less_or_equal", "Id <= 2", 0, {1, 2}},
        TFilterCase{"constant_first", "3 < Id", 0, {4, 5}},
        TFilterCase{"and", "City = 'AUSTIN' AND Id > 1", 0, {4}},
        TFilterCase{"or", "Id = 1 or Id = 5", 0, {1, 5}},
        TFilterCase{"not", "NOT City = 'AUSTIN'", 0, {2, 3, 5}},
        TFilterCase{"and_binds_tighter_than_or", "Id = 1 OR Id = 2 AND City = 'WACO'", 0, {1}},
        TFilterCase{"parentheses", "(Id = 1 OR Id = 2) AND City = 'DALLAS'", 0, {2}},
        TFilterCase{"nested_parentheses", "((Id = 1) or (Id = 4)) and (not (City = 'WACO'))", 0, {1, 4}},
        TFilterCase{"empty_text_is_empty_field", "City = ''", 0, {3}},
        TFilterCase{"not_empty_text", "City <> ''", 0, {1, 2, 4, 5}},
        TFilterCase{"is_null", "Born IS NULL", 0, {2, 5}},
        TFilterCase{"is_not_null", "Born is not null", 0, {1, 3, 4}},
        TFilterCase{"equals_null", "Name = NULL", 0, {5}},
        TFilterCase{"wildcard_prefix", "Name = 'SMI*'", 0, {1}},
        TFilterCase{"wildcard_case_insensitive", "Name = 'smi*'", TFilter::CaseInsensitive, {1, 2}},
        TFilterCase{"wildcard_inside", "Name = 'S*s'", 0, {2}},
        TFilterCase{"wildcard_not_equal", "Name <> 'SMI*'", 0, {2, 3, 4, 5}},
        TFilterCase{"no_partial_compare_takes_star_literally", "Name = 'SMI*'", TFilter::NoPartialCompare, {}},
        TFilterCase{"case_insensitive_equality", "Name = 'smithers'", TFilter::CaseInsensitive, {2}},
        TFilterCase{"case_sensitive_by_default", "Name = 'smithers'", 0, {}},
        TFilterCase{"doubled_quote_in_constant", "Name = 'O''BRIEN'", 0, {4}},
        TFilterCase{"date_in_short_format", "Born < '01/01/1985'", 0, {1, 3}},
        TFilterCase{"date_as_stored_text", "Born >= '19800506'", 0, {3, 4}},
        TFilterCase{"date_as_number", "Born = 19901231", 0, {4}},
        TFilterCase{"logical_true", "Active = TRUE", 0, {1}},
        TFilterCase{"logical_letter", "Active = 'F'", 0, {2}},
        TFilterCase{"money_by_amount", "Fee > 9.99", 0, {1, 4}},
        TFilterCase{"money_not_text_order", "Fee < 20", 0, {1, 2, 3}},
        TFilterCase{"number_against_text_field", "Name > 0", 0, {1, 2, 3, 4}},
        TFilterCase{"field_against_field", "Name = City", 0, {}},
        TFilterCase{"empty_filter_selects_all", "  ", 0, {1, 2, 3, 4, 5}}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

namespace {
struct TBadFilter {
    const char* Behaviour;
    const char* Filter;
};
void PrintTo(const TBadFilter& c, std::ostream* os) { *os << c.Behaviour; }
} // namespace

class TBadFilterTest : public TEngineTest, public ::testing::WithParamInterface<TBadFilter> {};

// A refused SetFilter must change nothing, so a good filter is set and switched on first and then
// checked both by its text and by the rows it selects.
TEST_P(TBadFilterTest, IsRefusedAndTheOldFilterStays) {
    Db->CreateTable(OwnerDef());
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    AddOwner(t, 1, "A");
    AddOwner(t, 2, "B");
    t.SetFilter("Id = 2");
    t.SetFiltered(true);
    try {
        t.SetFilter(GetParam().Filter);
        // FAIL returns from the test body, so the two checks at the end run only when the filter
        // was refused.
        FAIL() << "accepted " << GetParam().Filter;
    } catch (const EDatabaseError& e) {
        // The kind is checked because another database error, such as one from running the SQL,
        // would also land in this handler.
        EXPECT_EQ(e.Kind(), EDatabaseError::TKind::BadFilter);
    }
    EXPECT_EQ(t.Filter(), "Id = 2");
    // Reading the rows proves that the old filter is still applied and not merely still stored as
    // text.
    EXPECT_EQ(Ids(t), QList<int>({2}));
}

// The cases cover broken grammar, constants that do not fit the field's type and a named parameter
// without a value. In the last case the text after the closing quote goes through the same filter
// grammar, so it is refused instead of reaching the database as a condition and an SQL comment.
INSTANTIATE_TEST_SUITE_P(
    Errors, TBadFilterTest,
    ::testing::Values(TBadFilter{"unknown_field", "Nope = 1"}, TBadFilter{"unclosed_quote", "Name = 'A"},
                      TBadFilter{"unbalanced_parenthesis", "(Id = 1"}, TBadFilter{"missing_operator", "Id 1"},
                      TBadFilter{"trailing_garbage", "Id = 1 )"}, TBadFilter{"not_a_number", "Id = 'x'"},
                      TBadFilter{"not_a_date", "Born = 'yesterday'"}, TBadFilter{"missing_param", "Id = :Id"},
                      TBadFilter{"sql_injection_stays_text", "Name = 'A' OR 1=1 --'"}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(TEngineTest, DeepNestingIsRefusedAsABadFilterNotACrash) {
    Db->CreateTable(OwnerDef());
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    AddOwner(t, 1, "A");
    AddOwner(t, 2, "B");
    // Row 1 passes the nested OR chains because only the innermost "Id = 1" can match. An odd
    // number of NOTs, 15 or 100001, selects row 2 instead. The limit depends on what is nested: 40
    // plain parentheses are accepted, while 40 nested OR chains or NOT groups are refused.
    const struct {
        const char* Behaviour;
        QString Filter;
        QList<int> Selected; // empty: refused
    } cases[] = {
        {"parentheses_a_real_filter_uses", QString("(").repeated(40) + "Id = 1" + QString(")").repeated(40), {1}},
        {"chains_nested_as_a_real_filter_does", QString("(Id = 9 OR ").repeated(15) + "Id = 1" + QString(")").repeated(15), {1}},
        {"negations_nested_as_a_real_filter_does", QString("NOT (").repeated(15) + "Id = 1" + QString(")").repeated(15), {2}},
        {"a_long_run_of_not_keeps_its_parity", QString("NOT ").repeated(100001) + "Id = 1", {2}},
        {"parentheses_past_the_stack", QString("(").repeated(100000) + "Id = 1" + QString(")").repeated(100000), {}},
        {"unclosed_parentheses_past_the_stack", QString("(").repeated(100000), {}},
        {"negated_parentheses_past_the_stack", QString("NOT (").repeated(20000) + "Id = 1" + QString(")").repeated(20000), {}},
        {"chains_past_what_sqlite_parses", QString("(Id = 9 OR ").repeated(40) + "Id = 1" + QString(")").repeated(40), {}},
        {"negations_past_what_sqlite_parses", QString("NOT (").repeated(40) + "Id = 1" + QString(")").repeated(40), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        // An empty list doubles as the mark for refusal, so a filter that is accepted but selects
        // no row cannot be written as a case here.
        if (!c.Selected.isEmpty()) {
            t.SetFilter(c.Filter);
            t.SetFiltered(true);
            EXPECT_EQ(Ids(t), c.Selected);
            continue;
        }
        try {
            t.SetFilter(c.Filter);
            // ADD_FAILURE records the failure without leaving the function, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Kind(), EDatabaseError::TKind::BadFilter);
            // The unclosed parentheses must also be reported as too deep, not as unbalanced, which
            // means the depth is checked before the end of the text is reached.
            EXPECT_TRUE(e.Message().contains("nested deeper than")) << e.Message().toStdString();
            // The longest filter here has over 200,000 characters, so the message cannot quote it
            // whole.
            EXPECT_LT(e.Message().size(), 400);
        }
    }
}

TEST_F(TEngineTest, FilterValuesGoInAsParametersNeverAsSql) {
    Db->CreateTable(OwnerDef());
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    AddOwner(t, 1, "A';DROP--");
    AddOwner(t, 2, "B");
    t.SetFilter("Name = :Name", {{"Name", "A';DROP--"}});
    t.SetFiltered(true);
    EXPECT_EQ(Ids(t), QList<int>({1}));
    // Quote has to supply the surrounding quotes and escape the one inside the value; otherwise
    // the constant would end after the A.
    t.SetFilter("Name = " + TFilter::Quote("A';DROP--"));
    EXPECT_EQ(Ids(t), QList<int>({1}));
    // A parameter value is a value, never a pattern.
    t.SetFilter("Name = :Name", {{"Name", "A*"}});
    // Taken as a wildcard, A* would select row 1, whose name starts with A.
    EXPECT_TRUE(Ids(t).isEmpty());
    EXPECT_TRUE(Db->TableExists("QzOwner"));

    // Compile needs only the table definition, not an open table. Both constants, the text and the
    // number, must end up in Params. The two checks on Sql work because the field names used
    // contain neither an X nor a 3.
    const TCompiledFilter f = TFilter::Compile("Name = 'X' AND Id > 3", OwnerDef());
    EXPECT_FALSE(f.Sql.contains("X"));
    EXPECT_FALSE(f.Sql.contains("3"));
    EXPECT_EQ(f.Params.size(), 2);
}

TEST_F(TEngineTest, SwitchingTheFilterOffShowsEveryRowAgain) {
    Db->CreateTable(OwnerDef());
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    for (int i = 1; i <= 4; ++i)
        AddOwner(t, i, "N");
    t.SetFilter("Id > 2");
    EXPECT_EQ(Ids(t).size(), 4);  // not applied until Filtered
    t.SetFiltered(true);
    EXPECT_EQ(Ids(t), QList<int>({3, 4}));
    // A row edited out of the filter leaves it at the next move.
    t.First();
    t.Edit();
    // This makes a second row with Id 1, which the table accepts because this definition puts no
    // unique key on Id.
    t.FieldByName("Id").SetAsInteger(1);
    t.Post();
    t.First();
    EXPECT_EQ(Ids(t), QList<int>({4}));
    t.SetFiltered(false);
    // The edited row keeps its place in insertion order, so its new Id 1 appears third.
    EXPECT_EQ(Ids(t), QList<int>({1, 2, 1, 4}));
}
