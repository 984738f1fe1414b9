/*
 * Runs the same records through two kinds of row, one reached by column slot and one by column
 * name, and requires equal texts and equal stored values. The parameterized test does this for
 * each record type, using the name road as the reference for building and for parsing a set of
 * good and damaged replies. The cache tests then reuse one row across record types, change its
 * columns between calls or copy it, since resolved slots must follow such changes. The last test
 * uses a hand-written row that throws in the middle of a read.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "hostlink/MapHostRow.h"
#include "hostlink/Parse.h"

// The builder and parser resolve a field table to column slots once per column set. These
// tests hold the slot road to the name road and check that a changed column set is resolved
// again.

namespace {

// A class derived from TMapHostRow is read and written by name only.
class TByNameRow : public TMapHostRow {
public:
    using TMapHostRow::TMapHostRow;
};

// Matches by prefix and without regard to case, so Own_misc1 and Lsr_misc1 both belong to the
// companion row.
bool IsCompanionColumn(const QString& name) {
    return name.startsWith("Own_misc", Qt::CaseInsensitive) || name.startsWith("Lsr_misc", Qt::CaseInsensitive);
}

// The columns of a record type split over a main and a companion row as the registration
// tables hold them; `every` > 1 leaves columns out so that entries meet absent slots.
QStringList MainColumns(int type, int every = 1) {
    QStringList names;
    int i = 0;
    // The counter moves only for columns that pass the companion test, because && stops early.
    // With every = 3 the columns counted 0, 3 and 6 stay, so the first one is always there.
    for (const QString& f : THostFieldTables::FieldNames(type))
        if (!(type == rtTitle && IsCompanionColumn(f)) && i++ % every == 0)
            names << f;
    return names;
}

QStringList CompanionColumns(int type) {
    // Control and StateCode are columns of the title table as well, so both rows can hold the same
    // name. Fill gives the rows different prefixes, which makes a value taken from the wrong row
    // visible.
    QStringList names{"Control", "StateCode"};
    for (const QString& f : THostFieldTables::FieldNames(type))
        if (IsCompanionColumn(f))
            names << f;
    return names;
}

// Numbers the values in column order, so two rows made from the same list get identical contents.
// Memo columns are overwritten afterwards with a text holding "$" and an empty piece, which a
// single-value section must carry unchanged. The HasField test is needed because thinned column
// sets may lack a memo.
template <class TRow>
void Fill(TRow& row, const QString& prefix) {
    int n = 0;
    for (const QString& f : row.Fields())
        row.SetText(f, prefix + QString::number(++n));
    for (const QString& memo : TMapHostRow::DefaultMemoFields())
        if (row.HasField(memo))
            row.SetText(memo, "A$B$$C");
}

// Replies a host or a fault may give: well formed, cut, padded, with extra sections and
// positions, "$" inside single-value sections.
QStringList Replies(const QString& built) {
    // chopped(1) removes the closing "%", and the half-length cut can end inside a value. In the
    // last reply one caret and 70 dollars put P70 at position 71 of section 2, counted from one.
    return {built,
            built.chopped(1),
            built + "JUNK",
            built.left(built.size() / 2),
            built.chopped(1) + "^^^^^^^^^^X$Y$Z%",
            "%",
            "",
            "$$$^^^",
            "QZ01^^A$B$C^D$$E^^^^^^F$G%",
            "^" + QString(70, '$') + "P70$P71^^^^^^^^^^^^^Q$R"};
}

} // namespace

class HostRecordSlots : public ::testing::TestWithParam<int> {};

// Every record type, with all columns and with columns left out, main and companion each by
// slot or by name: the same text out and the same values in.
TEST_P(HostRecordSlots, SlotRoadGivesWhatTheNameRoadGives) {
    const int type = GetParam();
    for (int every : {1, 3}) {
        TMapHostRow slotMain(MainColumns(type, every)), slotCompanion(CompanionColumns(type));
        TByNameRow nameMain(MainColumns(type, every)), nameCompanion(CompanionColumns(type));
        Fill(slotMain, "V");
        Fill(nameMain, "V");
        Fill(slotCompanion, "C");
        Fill(nameCompanion, "C");

        // The text built from the two by-name rows is the reference, so the table below lists only
        // the other three pairings of main and companion.
        QString expected, error;
        ASSERT_TRUE(TParse::HublinkBuildOutgoing(&nameMain, &nameCompanion, expected, type, &error))
            << error.toStdString();
        const struct {
            const char* Behaviour;
            const THostRow* Main;
            const THostRow* Companion;
        } builds[] = {{"BothBySlot", &slotMain, &slotCompanion},
                      {"MainBySlot", &slotMain, &nameCompanion},
                      {"CompanionBySlot", &nameMain, &slotCompanion}};
        for (const auto& b : builds) {
            QString text;
            ASSERT_TRUE(TParse::HublinkBuildOutgoing(b.Main, b.Companion, text, type));
            EXPECT_EQ(text.toStdString(), expected.toStdString()) << b.Behaviour << " every " << every;
        }

        for (const QString& reply : Replies(expected)) {
            // New rows for each reply keep the values of one reply from hiding a missed store in
            // the next.
            TMapHostRow slotReply(MainColumns(type, every)), slotReply2(CompanionColumns(type));
            TByNameRow nameReply(MainColumns(type, every)), nameReply2(CompanionColumns(type));
            // The casts give the braced list a single element type, which it could not deduce from
            // two row classes. Filling every column with "keep" makes a column that only one road
            // writes show up as a difference, even when the value written is empty.
            for (TMapHostRow* row : {static_cast<TMapHostRow*>(&slotReply), static_cast<TMapHostRow*>(&slotReply2),
                                     static_cast<TMapHostRow*>(&nameReply), static_cast<TMapHostRow*>(&nameReply2)})
                for (const QString& f : row->Fields())
                    row->SetText(f, "keep");
            TParse::HublinkParseIncoming(&slotReply, &slotReply2, reply, type);
            TParse::HublinkParseIncoming(&nameReply, &nameReply2, reply, type);
            EXPECT_EQ(slotReply.Values(), nameReply.Values()) << "every " << every << ": " << reply.toStdString();
            EXPECT_EQ(slotReply2.Values(), nameReply2.Values()) << "every " << every << ": " << reply.toStdString();
        }
    }
}

std::string SlotTypeName(const ::testing::TestParamInfo<int>& info) {
    // Indexed by the record type's value, so the order must follow the constants from rtTitle to
    // rtInvPO, and a new type needs a name here before it joins the suite.
    static const char* const names[] = {"Title", "Inquiry", "NameInquiry", "Recovery", "INVU", "InvPO"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryRecordType, HostRecordSlots,
                         ::testing::Values(rtTitle, rtInquiry, rtNameInquiry, rtRecovery, rtINVU, rtInvPO),
                         SlotTypeName);

TEST(HostRecordSlotsCache, OneRowServesEveryRecordTypeInTurn) {
    // Collects the columns of all record types into one row, each name once regardless of case.
    QStringList all;
    for (int type = rtTitle; type <= rtInvPO; ++type)
        for (const QString& f : THostFieldTables::FieldNames(type))
            if (!all.contains(f, Qt::CaseInsensitive))
                all << f;
    TMapHostRow slotRow(all);
    TByNameRow nameRow(all);
    Fill(slotRow, "V");
    Fill(nameRow, "V");
    // The first round meets each record type for the first time, the second meets it again after
    // the others were used on the same row. Slots kept for the wrong type would make the text
    // differ from the one built by name.
    for (int round = 0; round < 2; ++round)
        for (int type : {rtTitle, rtInvPO, rtInquiry, rtRecovery, rtNameInquiry, rtINVU}) {
            QString bySlot, byName;
            ASSERT_TRUE(TParse::HublinkBuildOutgoing(&slotRow, nullptr, bySlot, type));
            ASSERT_TRUE(TParse::HublinkBuildOutgoing(&nameRow, nullptr, byName, type));
            EXPECT_EQ(bySlot.toStdString(), byName.toStdString()) << "type " << type << " round " << round;
        }
}

TEST(HostRecordSlotsCache, ColumnAddedAfterUseIsBuiltAndParsed) {
    TMapHostRow row({"StateCode"});
    row.SetText("StateCode", "QZ04");
    QString text;
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, rtRecovery));
    EXPECT_EQ(text.toStdString(), "QZ04%");
    // C1 and R stand at positions 2 and 3, for which the row has no columns yet, so only StateCode
    // is stored.
    TParse::HublinkParseIncoming(&row, nullptr, "QZ05$C1$R%", rtRecovery);
    EXPECT_EQ(row.GetText("StateCode").toStdString(), "QZ05");

    row.AddField("CompanyCode");
    row.AddField("RequestCode");
    // Both positions now have a column. If the earlier finding that they were absent were still
    // used, C2 and R would be lost here.
    TParse::HublinkParseIncoming(&row, nullptr, "QZ06$C2$R%", rtRecovery);
    EXPECT_EQ(row.GetText("CompanyCode").toStdString(), "C2");
    EXPECT_EQ(row.GetText("RequestCode").toStdString(), "R");
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, rtRecovery));
    EXPECT_EQ(text.toStdString(), "QZ06$C2$R%");
}

TEST(HostRecordSlotsCache, ColumnTurnedMemoAfterUseOpensASingleValueSection) {
    // The empty second argument makes no column a memo, so ControlBlob, which opens section 3,
    // takes only the part before the "$".
    TMapHostRow row(THostFieldTables::FieldNames(rtRecovery), {});
    TParse::HublinkParseIncoming(&row, nullptr, "QZ04^^A$B%", rtRecovery);
    EXPECT_EQ(row.GetText("ControlBlob").toStdString(), "A");

    // Adding an existing column again with the memo flag changes its kind, not its name or place.
    // The section must then be read as one value, "$" included.
    row.AddField("ControlBlob", true);
    TParse::HublinkParseIncoming(&row, nullptr, "QZ04^^A$B%", rtRecovery);
    EXPECT_EQ(row.GetText("ControlBlob").toStdString(), "A$B");
    QString text;
    EXPECT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, rtRecovery));
}

TEST(HostRecordSlotsCache, CopiedRowKeepsItsOwnValues) {
    TMapHostRow first(THostFieldTables::FieldNames(rtRecovery));
    TParse::HublinkParseIncoming(&first, nullptr, "QZ04$ONE%", rtRecovery);
    // The copy is made after the first parse, when the row has already been used, so a later write
    // to the copy must not reach the original.
    TMapHostRow second = first;
    TParse::HublinkParseIncoming(&second, nullptr, "QZ04$TWO%", rtRecovery);
    EXPECT_EQ(first.GetText("CompanyCode").toStdString(), "ONE");
    EXPECT_EQ(second.GetText("CompanyCode").toStdString(), "TWO");
}

namespace {

// A row addressed by slot whose one column fails half-way through reading.
class TFailingSlotRow : public THostRow {
public:
    // Names and Data run in parallel: the index in both is the slot, so they must keep the same
    // length and order.
    QStringList Names{"StateCode", "CompanyCode", "RequestCode"};
    QStringList Data{"QZ04", "SECRET", "R"};
    bool HasField(const QString& n) const override { return SlotOf(n) >= 0; }
    // An unknown name gives slot -1, for which value() returns an empty text. SetText has no such
    // fallback and needs an existing column.
    QString GetText(const QString& n) const override { return Data.value(SlotOf(n)); }
    void SetText(const QString& n, const QString& v) override { Data[SlotOf(n)] = v; }
    bool IsMemo(const QString&) const override { return false; }
    // The column set never changes, so one constant key is enough.
    quint64 LayoutKey() const override { return 1; }
    int SlotOf(const QString& n) const override {
        for (int i = 0; i < Names.size(); ++i)
            if (Names[i].compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Slot 1 throws after two characters are already in out, so the caller is left with "SE" from
    // "SECRET" at the end of its text.
    void AppendTextAt(int slot, QString& out) const override {
        out += Data.at(slot).left(2);
        if (slot == 1)
            throw std::runtime_error("unreadable");
        out += Data.at(slot).mid(2);
    }
    void SetTextAt(int slot, QStringView value) override { Data[slot] = value.toString(); }
};

} // namespace

TEST(HostRecordSlotsValues, ValueFailingHalfReadIsSentEmpty) {
    TFailingSlotRow row;
    QString text;
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, rtRecovery));
    // Nothing of "SE" may remain between the dollars, so the builder has to cut the text back to
    // where the value began. The empty place keeps R at position 3.
    EXPECT_EQ(text.toStdString(), "QZ04$$R%");
}
