/*
 * Follows values into a table's stored form at two levels. The TRulesTest and TRequiredTest tests
 * drive a TTable through Append or Edit, field assignment and Post, then look at the field values,
 * the error and the dataset state. The TStoredForm tests need no database: they hand a field
 * definition and a value straight to the conversion functions. In the parameterised suites the
 * Behaviour text becomes part of the test name, so it must be unique within its suite and use only
 * letters, digits and underscores.
 */
#include "EngineFixture.h"

#include "database/engine/StoredForm.h"

// Alpha widths and required fields, as the old engine enforced them on post.
class TRulesTest : public TEngineTest {
protected:
    void SetUp() override {
        // The base SetUp goes first because the lines below already use Db. Each test then starts
        // with T open on a newly created table, which the record counts of 0 and 1 further down
        // rely on.
        TEngineTest::SetUp();
        TTableDef d;
        d.Name = "QzAITmplDef";
        // The fourth argument makes a field required. SeqNo and Label have it, Code and Text do
        // not, so a row may be posted without the latter two.
        d.Fields = {Field("SeqNo", TFieldType::Integer, 0, true), Field("Code", TFieldType::Alpha, 5),
                    Field("Label", TFieldType::Alpha, 3, true), Field("Text", TFieldType::Memo, 1)};
        Db->CreateTable(d);
        T.SetDatabase(Db.get());
        T.SetTableName("QzAITmplDef");
        T.Open();
    }
    TTable T;
};

TEST_F(TRulesTest, LongerTextIsCutToTheAlphaWidth) {
    T.Append();
    T.FieldByName("SeqNo").SetAsInteger(1);
    T.FieldByName("Code").SetAsString("ABCDEFGH");
    // SeqNo and Label have to be filled here, or the Post below would be refused before any width
    // could be checked.
    T.FieldByName("Label").SetAsString("XY");
    T.FieldByName("Text").SetAsString(QString(5000, u'm'));
    // Read before Post, so the cut to five characters must already show in the pending row. The
    // same check after Refresh covers the stored one.
    EXPECT_EQ(T.FieldByName("Code").AsString(), "ABCDE");
    T.Post();
    T.Refresh();
    EXPECT_EQ(T.FieldByName("Code").AsString(), "ABCDE");
    EXPECT_EQ(T.FieldByName("Text").AsString().size(), 5000);  // memo keeps everything
}

namespace {
struct TRequiredCase {
    const char* Behaviour;
    // An invalid QVariant means the field is never assigned. That differs from an empty string,
    // which is assigned and must still count as missing.
    QVariant SeqNo;
    QVariant Label;
    const char* MissingField;  // empty: the post goes through
};
// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the type it prints.
void PrintTo(const TRequiredCase& c, std::ostream* os) { *os << c.Behaviour; }
} // namespace

class TRequiredTest : public TRulesTest, public ::testing::WithParamInterface<TRequiredCase> {};

TEST_P(TRequiredTest, MissingRequiredFieldRefusesThePost) {
    const TRequiredCase& c = GetParam();
    T.Append();
    if (c.SeqNo.isValid())
        T.FieldByName("SeqNo").SetValue(c.SeqNo);
    if (c.Label.isValid())
        T.FieldByName("Label").SetValue(c.Label);
    // Looks at the first character, so MissingField may be empty but must not be null.
    if (!*c.MissingField) {
        T.Post();
        EXPECT_EQ(T.RecordCount(), 1);
        return;
    }
    try {
        T.Post();
        // FAIL returns from the test, so a post that wrongly succeeds does not go on to the state
        // checks below.
        FAIL() << "post went through";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), EDatabaseError::TKind::RequiredField);
        EXPECT_EQ(e.Message(), QStringLiteral("Field '%1' must have a value").arg(c.MissingField));
    }
    // Nothing is lost: the row stays in insert with what was typed.
    EXPECT_EQ(T.State(), TDataSetState::Insert);
    if (c.Label.isValid()) {
        // Empty text reads back as null: the case that assigns "" expects QVariant() here, while
        // integer_missing expects its "A" unchanged.
        EXPECT_EQ(T.FieldByName("Label").Value(), c.Label.toString().isEmpty() ? QVariant() : c.Label);
    }
    T.Cancel();
    EXPECT_EQ(T.RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Required, TRequiredTest,
    ::testing::Values(TRequiredCase{"all_given", 1, "A", ""}, TRequiredCase{"integer_missing", QVariant(), "A", "SeqNo"},
                      TRequiredCase{"text_missing", 1, QVariant(), "Label"},
                      TRequiredCase{"empty_text_counts_as_missing", 1, "", "Label"},
                      TRequiredCase{"zero_is_a_value", 0, "A", ""}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// Required fields are checked on the row as a whole, not just on what the edit touched. The first
// edit changes Code alone and passes because SeqNo and Label still hold values; the second clears
// Label and is refused, and Cancel brings the "A" back.
TEST_F(TRulesTest, RequiredFieldClearedInAnEditIsRefused) {
    T.Append();
    T.FieldByName("SeqNo").SetAsInteger(1);
    T.FieldByName("Label").SetAsString("A");
    T.Post();
    T.Edit();
    T.FieldByName("Code").SetAsString("C");  // required fields untouched: still fine
    T.Post();
    T.Edit();
    T.FieldByName("Label").Clear();
    EXPECT_THROW(T.Post(), EDatabaseError);
    T.Cancel();
    EXPECT_EQ(T.FieldByName("Label").AsString(), "A");
}

namespace {
struct TConvertCase {
    const char* Behaviour;
    TFieldType Type;
    QVariant Given;
    QVariant Stored;  // invalid: refused
};
void PrintTo(const TConvertCase& c, std::ostream* os) { *os << c.Behaviour; }
} // namespace

class TStoredFormTest : public ::testing::TestWithParam<TConvertCase> {};

TEST_P(TStoredFormTest, ConvertsGivenValuesToTheStoredForm) {
    const TConvertCase& c = GetParam();
    TFieldDef f;
    f.Name = "F";
    f.Type = c.Type;
    // All cases share this width, but it cuts text only: "ABCDEF" becomes "ABCD", while a Date
    // still gives the eight digits "20261217".
    f.Size = 4;
    // An invalid Stored stands for refusal only when there was something to convert. "4x" as
    // Integer enters this branch and must throw BadValue; "" skips it and must convert to null in
    // the comparison at the end.
    if (!c.Stored.isValid() && c.Given.isValid() && !(c.Given.metaType().id() == QMetaType::QString && c.Given.toString().isEmpty())) {
        try {
            TStoredForm::ToStored(f, c.Given);
            FAIL() << "accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Kind(), EDatabaseError::TKind::BadValue);
        }
        return;
    }
    EXPECT_EQ(TStoredForm::ToStored(f, c.Given), c.Stored);
}

// Money is stored as text counting hundredths: "$1,234.5" is 1234.50 and gives "123450", and
// parentheses mean a negative amount, so "(3.00)" gives "-300". A third decimal has no place in
// that form and is refused. Dates become year, month, day without separators, whichever accepted
// format they came in.
INSTANTIATE_TEST_SUITE_P(
    Forms, TStoredFormTest,
    ::testing::Values(
        TConvertCase{"alpha_cut_to_width", TFieldType::Alpha, "ABCDEF", "ABCD"},
        TConvertCase{"empty_text_is_null", TFieldType::Alpha, "", QVariant()},
        TConvertCase{"integer_from_text", TFieldType::Integer, " 42 ", QVariant::fromValue<qlonglong>(42)},
        TConvertCase{"integer_refuses_letters", TFieldType::Integer, "4x", QVariant()},
        TConvertCase{"short_refuses_out_of_range", TFieldType::Short, 40000, QVariant()},
        TConvertCase{"logical_from_letter", TFieldType::Logical, "Y", QVariant::fromValue<qlonglong>(1)},
        TConvertCase{"logical_from_word", TFieldType::Logical, "false", QVariant::fromValue<qlonglong>(0)},
        TConvertCase{"logical_refuses_other_text", TFieldType::Logical, "maybe", QVariant()},
        TConvertCase{"date_from_short_format", TFieldType::Date, "12/17/2026", "20261217"},
        TConvertCase{"date_from_iso", TFieldType::Date, "2026-12-17", "20261217"},
        TConvertCase{"date_from_qdate", TFieldType::Date, QDate(2026, 1, 2), "20260102"},
        TConvertCase{"date_refuses_bad_day", TFieldType::Date, "20261332", QVariant()},
        TConvertCase{"money_from_amount", TFieldType::Money, "$1,234.5", "123450"},
        TConvertCase{"money_negative_in_parentheses", TFieldType::Money, "(3.00)", "-300"},
        TConvertCase{"money_refuses_three_decimals", TFieldType::Money, "1.234", QVariant()},
        TConvertCase{"time_from_text", TFieldType::Time, "9:05", "090500"},
        TConvertCase{"datetime_from_qdatetime", TFieldType::DateTime, QDateTime(QDate(2026, 12, 17), QTime(9, 0)),
                     "20261217090000"},
        TConvertCase{"float_from_text", TFieldType::Float, "2.5", 2.5}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST(TStoredFormText, MoneyAndDatesReadBackAsText) {
    EXPECT_EQ(TStoredForm::MoneyToText(123450), "1234.50");
    // The whole part is zero here, so the minus sign cannot come from it and has to be kept
    // separately.
    EXPECT_EQ(TStoredForm::MoneyToText(-5), "-0.05");
    EXPECT_EQ(TStoredForm::TextOf(TFieldType::Date, "20261217"), "12/17/2026");
    EXPECT_EQ(TStoredForm::TextOf(TFieldType::Logical, QVariant::fromValue<qlonglong>(1)), "True");
    EXPECT_EQ(TStoredForm::TextOf(TFieldType::Alpha, QVariant()), "");
}
