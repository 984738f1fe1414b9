/*
 * Pins down the record format itself: the field tables, the text the builder makes from rows, and
 * the values the parser stores from a reply. Tables of small cases give columns and the exact text
 * for building, and a reply and the expected columns for parsing. Rows come from RowsFor, which
 * splits title columns over a main and a companion row, or from TCipherRow, which imitates
 * enciphered and unreadable columns. The round trip at the end joins both directions for each
 * record type.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "hostlink/MapHostRow.h"
#include "hostlink/Parse.h"

// Readable failures.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Rows with every column of a record type; the companion columns of rtTitle live in row2.
struct TRows {
    TMapHostRow Main;
    TMapHostRow Companion;
};

bool IsCompanionColumn(const QString& name) {
    return name.startsWith("Own_misc", Qt::CaseInsensitive) || name.startsWith("Lsr_misc", Qt::CaseInsensitive);
}

// Makes empty rows with all columns of a type. Only rtTitle moves columns to the companion; for
// the other types everything stays in the main row, with the default memo columns flagged as
// memos.
TRows RowsFor(int type) {
    TRows rows;
    for (const QString& f : THostFieldTables::FieldNames(type)) {
        if (type == rtTitle && IsCompanionColumn(f))
            rows.Companion.AddField(f);
        else
            rows.Main.AddField(f, TMapHostRow::DefaultMemoFields().contains(f, Qt::CaseInsensitive));
    }
    // The companion has a Control column for every type, which lets a case put a value there and
    // check that an inquiry does not send it.
    rows.Companion.AddField("Control");
    return rows;
}

// A row whose listed columns are enciphered (and some of date kind), one column unreadable.
class TCipherRow : public TMapHostRow {
public:
    using TMapHostRow::TMapHostRow;
    // Each list names columns, compared without regard to case. A column of date kind is put in
    // both Encrypted and EncryptedDates by the test that uses one.
    QStringList Encrypted, EncryptedDates, Broken;
    QDate Date;
    bool IsEncrypted(const QString& n) const override { return Encrypted.contains(n, Qt::CaseInsensitive); }
    bool IsEncryptedDate(const QString& n) const override { return EncryptedDates.contains(n, Qt::CaseInsensitive); }
    // One date serves whatever column is asked for, so a test can check only one distinct date per
    // row.
    QDate DateValue(const QString&) const override { return Date; }
    // Throws before the value is read, so no part of it gets out.
    QString GetText(const QString& n) const override {
        if (Broken.contains(n, Qt::CaseInsensitive))
            throw std::runtime_error("unreadable");
        return TMapHostRow::GetText(n);
    }
};

} // namespace

TEST(HostFieldTables, EveryTableHasItsEntryCountAndOrder) {
    const struct {
        int Type;
        int Count;
    } cases[] = {{rtTitle, 261}, {rtInquiry, 131}, {rtNameInquiry, 162}, {rtRecovery, 34}, {rtINVU, 24}, {rtInvPO, 64}};
    for (const auto& c : cases) {
        const auto& t = THostFieldTables::Table(c.Type);
        EXPECT_EQ(t.size(), c.Count) << "type " << c.Type;
        ASSERT_FALSE(t.isEmpty());
        EXPECT_EQ(t.first().Section, 1);
        EXPECT_EQ(t.first().Position, 1);
        for (qsizetype i = 1; i < t.size(); ++i) {
            // The comparison is strict, so two entries for the same section and position fail as
            // well as entries out of order.
            const bool ordered = t[i - 1].Section < t[i].Section ||
                                 (t[i - 1].Section == t[i].Section && t[i - 1].Position < t[i].Position);
            EXPECT_TRUE(ordered) << "type " << c.Type << " entry " << i;
            EXPECT_LE(t[i].FieldName.size(), 25);
        }
    }
    // The six types have the values 0 to 5, so 6 is the first number without a table; it gives an
    // empty one.
    EXPECT_TRUE(THostFieldTables::Table(6).isEmpty());
}

TEST(HostFieldTables, LandmarkPositions) {
    const struct {
        int Type, Section, Position;
        const char* Name;
    } cases[] = {
        {rtTitle, 2, 51, "Own_misc1"},    {rtTitle, 2, 60, "Own_misc10"}, {rtTitle, 4, 42, "Lsr_misc1"},
        {rtTitle, 5, 3, "Control"},       {rtTitle, 9, 1, "Section9"},    {rtInquiry, 1, 16, "ReqCode"},
        {rtNameInquiry, 4, 4, "NumOwners1"}, {rtNameInquiry, 4, 123, "PlateStatus10"},
        {rtRecovery, 7, 3, "PlateTagCode"}, {rtInvPO, 2, 40, "PO10Open"},  {rtInvPO, 3, 1, "INVUList"},
        {rtINVU, 2, 1, "INVUList"},
    };
    for (const auto& c : cases) {
        // Stays false when no entry has the position and also when the entry there has another
        // name, so one check covers both.
        bool found = false;
        for (const auto& e : THostFieldTables::Table(c.Type))
            if (e.Section == c.Section && e.Position == c.Position)
                found = e.FieldName == QLatin1String(c.Name);
        EXPECT_TRUE(found) << c.Name;
    }
}

// Values go to the main row and Companion to the second row, by column name. Behaviour becomes
// part of the test name, so it must be unique in its suite and hold only letters, digits or
// underscores.
struct TBuildCase {
    const char* Behaviour;
    int Type;
    QMap<QString, QString> Values;
    QMap<QString, QString> Companion;
    QString Expected;
};

class HostRecordBuild : public ::testing::TestWithParam<TBuildCase> {};

TEST_P(HostRecordBuild, BuildsTheRecordText) {
    const TBuildCase& c = GetParam();
    TRows rows = RowsFor(c.Type);
    for (auto it = c.Values.begin(); it != c.Values.end(); ++it)
        rows.Main.SetText(it.key(), it.value());
    for (auto it = c.Companion.begin(); it != c.Companion.end(); ++it)
        rows.Companion.SetText(it.key(), it.value());
    // The old content shows that the builder replaces the text and does not append to it.
    QString text = "old";
    QString error;
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&rows.Main, &rows.Companion, text, c.Type, &error)) << error.toStdString();
    EXPECT_EQ(text, c.Expected);
}

// "$" parts values, "^" parts sections and "%" ends the record; empty values and sections after
// the last filled one are left out. PlateTagCode is section 7, position 3, so alone after
// StateCode it needs six carets and two dollars. Own_misc1 is section 2, position 51, hence one
// caret and 50 dollars.
INSTANTIATE_TEST_SUITE_P(
    Grammar, HostRecordBuild,
    ::testing::Values(
        TBuildCase{"SectionWithoutValuesKeepsItsCaret", rtRecovery,
                   {{"StateCode", "A"}, {"CompanyCode", "B"}, {"ControlBlob", "C"}}, {}, "A$B^^C%"},
        TBuildCase{"EmptyValueInsideSectionStays", rtRecovery, {{"StateCode", "A"}, {"RequestCode", "B"}}, {}, "A$$B%"},
        TBuildCase{"OnlyStateCode", rtTitle, {{"StateCode", "QZ01"}}, {}, "QZ01%"},
        TBuildCase{"SkippedPositionsAreEmptyValues", rtRecovery, {{"StateCode", "QZ04"}, {"PlateTagCode", "X"}}, {},
                   "QZ04^^^^^^$$X%"},
        TBuildCase{"RecoveryEndsAfterLastValue", rtRecovery,
                   {{"StateCode", "QZ04"}, {"TransType", "RLST"}, {"FromDate", "20261201"}}, {},
                   "QZ04$$$$$RLST^$20261201%"},
        TBuildCase{"NameInquiryEmptySectionsBetween4And8", rtNameInquiry,
                   {{"StateCode", "QZ02"}, {"CustomerName", "ACME"}, {"Msg1", "HI"}}, {}, "QZ02^^^$$ACME^^^^HI%"},
        TBuildCase{"CompanionColumnsFromSecondRow", rtTitle, {{"StateCode", "QZ01"}}, {{"Own_misc1", "M1"}},
                   "QZ01^" + QString(50, '$') + "M1%"},
        TBuildCase{"UntrimmedPlainValue", rtInquiry, {{"StateCode", "QZ02"}, {"CompCode", " C "}}, {}, "QZ02$ C %"},
        // The section's trailing "$" run is dropped even when it belongs to the memo.
        TBuildCase{"DollarIsDataInSingleValueSection", rtInvPO, {{"StateCode", "QZ07"}, {"INVUList", "$$$$TC$2$"},
                   {"Msg1", "M"}}, {}, "QZ07^^$$$$TC$2^^^^^M%"},
        TBuildCase{"SecondRowIgnoredByInquiry", rtInquiry, {{"StateCode", "QZ02"}}, {{"Control", "X"}}, "QZ02%"}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST(HostRecordBuildValues, EncryptedColumnsTravelInClearTrimmedAndDatesAsYyyymmdd) {
    TCipherRow row(THostFieldTables::FieldNames(rtTitle));
    // InsEffDate gets no text below: its value can only come from DateValue, which shows that date
    // columns are not read as text.
    row.Encrypted = {"Own1ID", "InsEffDate"};
    row.EncryptedDates = {"InsEffDate"};
    row.Date = QDate(2026, 12, 17);
    row.SetText("StateCode", "QZ01");
    // Own1ID is enciphered and loses its outer blanks, while the plain OwnNames keeps them.
    row.SetText("Own1ID", "  123456789 ");
    row.SetText("OwnNames", " 1 ");
    QString text;
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, rtTitle));
    // The closing "%" is taken off first so that it does not stick to the last value. The indexes
    // below count from zero: sections[3] with value 12 is section 4, position 13.
    const QStringList sections = text.chopped(1).split('^');
    ASSERT_GE(sections.size(), 4);
    EXPECT_EQ(sections[1].split('$')[0], " 1 ");
    EXPECT_EQ(sections[1].split('$')[5], "123456789");
    EXPECT_EQ(sections[3].split('$')[12], "20261217");
}

TEST(HostRecordBuildValues, UnreadableValueIsSentEmptyAndBuildGoesOn) {
    TCipherRow row(THostFieldTables::FieldNames(rtRecovery));
    // The column throws when read by name. Its place stays as an empty value, so RequestCode is
    // still at position 3 and the other columns are sent as usual.
    row.Broken = {"CompanyCode"};
    row.SetText("StateCode", "QZ04");
    row.SetText("CompanyCode", "SECRET");
    row.SetText("RequestCode", "R");
    QString text;
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, rtRecovery));
    EXPECT_EQ(text, "QZ04$$R%");
}

TEST(HostRecordBuildValues, Latin1BeyondAsciiTravelsAsItIs) {
    TMapHostRow row(THostFieldTables::FieldNames(rtRecovery));
    row.SetText("StateCode", "QZ04");
    // The sharp s is beyond ASCII but within Latin-1, so it has a single-byte form and is
    // accepted, unlike the Greek and CJK letters refused further down.
    row.SetText("CompanyCode", QString::fromUtf8("WEI\u00df"));
    QString text;
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, rtRecovery));
    EXPECT_EQ(text, QString::fromUtf8("QZ04$WEI\u00df%"));
}

// A type without a table is not an error: the builder returns true without touching the text, and
// the parser stores nothing, for a number that is too high as for a negative one.
TEST(HostRecordBuildValues, UnknownRecordTypeLeavesTextAlone) {
    TMapHostRow row({"StateCode"});
    QString text = "keep";
    EXPECT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, 17));
    EXPECT_EQ(text, "keep");
    TParse::HublinkParseIncoming(&row, nullptr, "X%", -1);
    EXPECT_EQ(row.GetText("StateCode"), "");
}

// A value holding a separator would shift or end the record for its reader, so the whole build
// fails. "$" is allowed in a section that is one single value, which is why Section9 and INVUList
// are refused here only for their "^" and "%".
TEST(HostRecordBuildValues, StructuralCharactersInValuesAreRefusedNamingTheColumn) {
    const struct {
        const char* Behaviour;
        int Type;
        const char* Field;
        const char* Value;
    } cases[] = {
        {"DollarInAddress", rtTitle, "OwnAddress1", "12 MAIN $T"},
        {"CaretInName", rtInquiry, "Request", "A^B"},
        {"PercentInMessage", rtTitle, "Msg1", "50%"},
        {"CaretInsideSingleValueMemo", rtTitle, "Section9", "A$B^C"},
        {"PercentInsideItemList", rtInvPO, "INVUList", "$$$$T%$"},
        {"GreekAndCjkThatWouldArriveAsQuestionMarks", rtTitle, "OwnAddress1", "\u03a9mega \u5c71\u7530 123-45-6789"},
    };
    for (const auto& c : cases) {
        TRows rows = RowsFor(c.Type);
        rows.Main.SetText("StateCode", "QZ01");
        rows.Main.SetText(c.Field, QString::fromUtf8(c.Value));
        // The old content shows that a refused build clears the text, so a caller cannot send what
        // was there before.
        QString text = "old", error;
        EXPECT_FALSE(TParse::HublinkBuildOutgoing(&rows.Main, &rows.Companion, text, c.Type, &error)) << c.Behaviour;
        EXPECT_TRUE(text.isEmpty()) << c.Behaviour;
        EXPECT_TRUE(error.contains(c.Field)) << c.Behaviour << ": " << error.toStdString();
    }
}

struct TParseCase {
    const char* Behaviour;
    int Type;
    QString Reply;
    QMap<QString, QString> Expected;  // column -> value after parsing ("keep" marks an untouched column)
};

class HostRecordParse : public ::testing::TestWithParam<TParseCase> {};

TEST_P(HostRecordParse, StoresTheReply) {
    const TParseCase& c = GetParam();
    TRows rows = RowsFor(c.Type);
    // Every column starts as "keep", which tells a column the parser left alone from one it set to
    // empty.
    for (const QString& f : rows.Main.Fields())
        rows.Main.SetText(f, "keep");
    for (const QString& f : rows.Companion.Fields())
        rows.Companion.SetText(f, "keep");
    TParse::HublinkParseIncoming(&rows.Main, &rows.Companion, c.Reply, c.Type);
    for (auto it = c.Expected.begin(); it != c.Expected.end(); ++it) {
        // The main row is asked first, so for a name that both rows have, such as Control in a
        // title, the main row's value is the one compared.
        const QString actual = rows.Main.HasField(it.key()) ? rows.Main.GetText(it.key()) : rows.Companion.GetText(it.key());
        EXPECT_EQ(actual, it.value()) << it.key().toStdString();
    }
}

// An empty value leaves its column as it was. ReqCode belongs to several positions, and each
// non-empty one overwrites the last: R3, R13 and R14 give way to R16 at position 16. In section 7
// of a recovery reply P1 and P2 have no column and are dropped, while X at position 3 reaches
// PlateTagCode. In a section of several values each "$" moves on one position, whatever the sender
// meant by it.
INSTANTIATE_TEST_SUITE_P(
    Grammar, HostRecordParse,
    ::testing::Values(
        TParseCase{"ValueThenSingleDollarStoresFirstOnly", rtTitle, "AB$", {{"StateCode", "AB"}, {"CompanyCode", "keep"}}},
        TParseCase{"EmptyReplyStoresNothing", rtTitle, "", {{"StateCode", "keep"}}},
        TParseCase{"LonePercentStoresNothing", rtTitle, "%", {{"StateCode", "keep"}}},
        TParseCase{"ReplyWithoutPercentReadToItsEnd", rtRecovery, "QZ04$COMP1",
                   {{"StateCode", "QZ04"}, {"CompanyCode", "COMP1"}}},
        TParseCase{"TextAfterPercentIgnored", rtRecovery, "QZ04%JUNK", {{"StateCode", "QZ04"}, {"CompanyCode", "keep"}}},
        TParseCase{"EmptyValuesKeepColumns", rtRecovery, "QZ04$$R%",
                   {{"StateCode", "QZ04"}, {"CompanyCode", "keep"}, {"RequestCode", "R"}}},
        TParseCase{"SingleValueSectionKeepsDollars", rtTitle, "QZ01^^^^^^^^A$B$C%",
                   {{"Section9", "A$B$C"}, {"Msg1", "keep"}}},
        TParseCase{"ControlBlobIsOneValue", rtRecovery, "QZ04^^12345678$87654321^^^^$$X%",
                   {{"ControlBlob", "12345678$87654321"}, {"PlateTagCode", "X"}}},
        TParseCase{"LastNonEmptyReqCodeWins", rtInquiry, "QZ02$$R3" + QString(10, '$') + "R13$R14$$R16%",
                   {{"ReqCode", "R16"}}},
        TParseCase{"UnlistedPositionDropped", rtRecovery, "QZ04^^^^^^P1$P2$X%",
                   {{"PlateTagCode", "X"}, {"Msg1", "keep"}, {"ToDate", "keep"}}},
        TParseCase{"CompanionColumnsIntoSecondRow", rtTitle, "QZ01^" + QString(50, '$') + "M1$M2%",
                   {{"Own_misc1", "M1"}, {"Own_misc2", "M2"}, {"Own_misc3", "keep"}}},
        TParseCase{"DollarOutsideSingleValueSectionShifts", rtRecovery, "QZ04^A$B$C%",
                   {{"ReqTransType", "A"}, {"FromDate", "B"}, {"ToDate", "C"}}}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST(HostRecordParseModes, EncryptedMemoOpeningASectionIsNotSingleValue) {
    // Both columns are memos by the second argument. Three carets lead to section 4, which
    // CustomerID opens, and five more lead to Section9.
    TCipherRow row(THostFieldTables::FieldNames(rtNameInquiry), {"CustomerID", "Section9"});
    row.Encrypted = {"CustomerID", "Section9"};
    TParse::HublinkParseIncoming(&row, nullptr, "QZ02^^^ID1$I$NAME^^^^^X$Y%", rtNameInquiry);
    EXPECT_EQ(row.GetText("CustomerID"), "ID1");
    EXPECT_EQ(row.GetText("CustomerType"), "I");
    EXPECT_EQ(row.GetText("CustomerName"), "NAME");
    EXPECT_EQ(row.GetText("Section9"), "X$Y");  // enciphered, but Section9 stays one value

    // The same reply with CustomerID as a plain memo: now the memo makes section 4 a single value,
    // and the type and name end up inside CustomerID.
    TMapHostRow plain(THostFieldTables::FieldNames(rtNameInquiry), {"CustomerID"});
    TParse::HublinkParseIncoming(&plain, nullptr, "QZ02^^^ID1$I$NAME%", rtNameInquiry);
    EXPECT_EQ(plain.GetText("CustomerID"), "ID1$I$NAME");
}

TEST(HostRecordParseModes, ClosedSecondRowDropsItsValues) {
    TRows rows = RowsFor(rtTitle);
    rows.Companion.SetOpen(false);
    TParse::HublinkParseIncoming(&rows.Main, &rows.Companion, "QZ01^" + QString(50, '$') + "M1%", rtTitle);
    // The row is opened again before it is read, so the empty text shows that M1 was never stored
    // and not merely that a closed row gives nothing.
    rows.Companion.SetOpen(true);
    EXPECT_EQ(rows.Companion.GetText("Own_misc1"), "");
}

// A section that holds more values than its field table was shifted by a "$" inside a value:
// the parser names it; a single-value section and a record's own empty positions do not count.
TEST(HostRecordParseModes, ASectionWithMorePositionsThanItsTableIsReported) {
    // The number is the section reported, 0 for none. Section 4 reaches to position 123: NAME is
    // at 3, its "$" leads to 4, and 119 more lead X to 123, which still fits. With 120 it lands on
    // 124 and section 4 is named. X$Y in section 9 is one value and does not count.
    const QList<std::pair<QString, int>> cases = {
        {"QZ02^^^ID1$I$NAME%", 0},
        {"QZ02^^^ID1$I$NAME^^^^^X$Y%", 0},
        {"QZ02^^^ID1$I$NAME$" + QString(119, '$') + "X%", 0},
        {"QZ02^^^ID1$I$NAME$" + QString(120, '$') + "X%", 4},
        {"QZ02$" + QString(40, '$') + "%", 1},
        {"QZ02^^^^^A$B%", 6},
    };
    for (const auto& [reply, section] : cases) {
        // Only Section9 is a memo here, so section 4 is split into positions and can be measured.
        TMapHostRow row(THostFieldTables::FieldNames(rtNameInquiry), {"Section9"});
        EXPECT_EQ(TParse::HublinkParseIncoming(&row, nullptr, reply, rtNameInquiry), section) << reply.toStdString();
    }
}

class HostRecordRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(HostRecordRoundTrip, BuilderThenParserGivesBackEveryValue) {
    const int type = GetParam();
    TRows source = RowsFor(type);
    // The counter runs on from the main row to the companion, so no two columns hold the same text
    // and a value stored in the wrong column shows up.
    int n = 0;
    for (const QString& f : source.Main.Fields())
        source.Main.SetText(f, QString("V%1").arg(++n));
    for (const QString& f : source.Companion.Fields())
        source.Companion.SetText(f, QString("C%1").arg(++n));
    // The memo text ends in a letter because the builder drops a run of "$" at the end of a
    // section, and such a value would not come back whole. These columns are looked for in the
    // main row, where RowsFor puts them.
    for (const QString& memo : TMapHostRow::DefaultMemoFields())
        if (source.Main.HasField(memo))
            source.Main.SetText(memo, "A$B$$C");
    QString text;
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&source.Main, &source.Companion, text, type));
    ASSERT_TRUE(text.endsWith('%'));

    // The target rows start empty, so each value found in them must have come through the text.
    TRows target = RowsFor(type);
    TParse::HublinkParseIncoming(&target.Main, &target.Companion, text, type);
    for (const QString& f : THostFieldTables::FieldNames(type)) {
        if (type == rtTitle && IsCompanionColumn(f))
            EXPECT_EQ(target.Companion.GetText(f), source.Companion.GetText(f)) << f.toStdString();
        else
            EXPECT_EQ(target.Main.GetText(f), source.Main.GetText(f)) << f.toStdString();
    }
}

std::string RecordTypeName(const ::testing::TestParamInfo<int>& info) {
    // The array is indexed by the type's value, so its order must match the constants from rtTitle
    // to rtInvPO.
    static const char* const names[] = {"Title", "Inquiry", "NameInquiry", "Recovery", "INVU", "InvPO"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryRecordType, HostRecordRoundTrip,
                         ::testing::Values(rtTitle, rtInquiry, rtNameInquiry, rtRecovery, rtINVU, rtInvPO),
                         RecordTypeName);
