/*
 * Checks what TRegDealStore and TRegPreloadStore write to the registration and inquiry tables.
 * Each test seeds a row through the module's shared table, calls a store, then reads the result
 * through a separately opened table or plain SQL. The stores act on the row the shared table
 * stands on, so cursor position and edit state are part of what is tested.
 */
#include <gtest/gtest.h>
#include <optional>

#include "database/engine/Query.h"
#include "database/modules/ModulesFixture.h"
#include "database/modules/RegRecord.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegPreloadStore.h"

namespace {

// A company with one deal the registration table stands on; what the stores write is read back
// through a table of its own, so only committed rows count.
class TRegStoresTest : public TModulesTest {
protected:
    void SetUp() override {
        TModulesTest::SetUp();
        TRegDataModule& dm = NewDeal(QStringLiteral("A0000001"));
        // The store's calls name no deal, so the table must stand on the right row before the
        // first write.
        ASSERT_TRUE(dm.RegTbl.Locate("Control", "A0000001"));
        Store.emplace(dm);
    }

    // Edits whichever row RegTbl stands on and posts it, so the store under test starts from
    // Browse state.
    void SetColumns(const QList<std::pair<QString, QString>>& values) {
        TEncTable& reg = Module().RegTbl;
        reg.Edit();
        for (const auto& [name, value] : values)
            reg.FieldByName(name).SetAsString(value);
        reg.Post();
    }

    // Opens a new table on each call, so no edit buffer or cursor is shared with the module. A row
    // that is gone gives "<missing>", which keeps it apart from a row whose column is empty.
    QString Column(const QString& table, const QString& key, const QString& value, const QString& column) {
        TEncTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName(table);
        t.Open();
        if (!t.Locate(key, value))
            return "<missing>";
        return t.FieldByName(column).AsString();
    }
    QString Deal(const QString& column) { return Column("QzRegt", "Control", "A0000001", column); }
    // Index 0 is Msg1 and index 9 is Msg10.
    QStringList Messages() {
        QStringList lines;
        for (int i = 1; i <= 10; ++i)
            lines << Deal(QStringLiteral("Msg%1").arg(i));
        return lines;
    }

    // Optional because the data module it is built on is only available once SetUp has run.
    std::optional<TRegDealStore> Store;
};

// --- the documents' writes -------------------------------------------------------------------

TEST_F(TRegStoresTest, TheDocumentStatusIsCommittedAndLeavesTheMessages) {
    SetColumns({{"Msg1", "KEEP"}});
    Store->SetDocStatus("2");
    EXPECT_EQ(Deal("VehRecallInd"), "2");
    EXPECT_EQ(Deal("Msg1"), "KEEP");
    EXPECT_EQ(Module().RegTbl.State(), TDataSetState::Browse);
}

// Two reasons replace Msg1 and Msg2 only; the 90 X's are stored as 80, and the third old message
// shows where writing stops.
TEST_F(TRegStoresTest, ARejectionWritesItsReasonsOverTheFirstMessagesAndKeepsTheRest) {
    SetColumns({{"Msg1", "OLD 1"}, {"Msg2", "OLD 2"}, {"Msg3", "OLD 3"}});
    Store->RejectDocuments({"TITLE COPY UNREADABLE", QString(90, u'X')});
    EXPECT_EQ(Deal("VehRecallInd"), "4");
    const QStringList messages = Messages();
    EXPECT_EQ(messages[0], "TITLE COPY UNREADABLE");
    EXPECT_EQ(messages[1], QString(80, u'X')) << "a reason is cut to its column";
    EXPECT_EQ(messages[2], "OLD 3") << "messages past the reasons stay";
}

// Twelve reasons of 85 letters, A to L, go in. Ten come out, so the last is J at index 9, while K
// and L are dropped.
TEST_F(TRegStoresTest, RejectionLinesAreTheFirstTenReasonsCutToEightyCharacters) {
    QStringList reasons;
    for (int i = 0; i < 12; ++i)
        reasons << QString(85, QChar(u'A' + i));
    const QStringList lines = TRegDealStore::RejectionLines(reasons);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QString(80, u'A'));
    EXPECT_EQ(lines[9], QString(80, u'J'));
    EXPECT_TRUE(TRegDealStore::RejectionLines({}).isEmpty());
    // The same limits have to hold on the way into the table, where an eleventh line would have no
    // column.
    Store->RejectDocuments(reasons);
    EXPECT_EQ(Messages()[9], QString(80, u'J'));
}

TEST_F(TRegStoresTest, ClearingTheMessagesEmptiesAllTen) {
    QList<std::pair<QString, QString>> values;
    for (int i = 1; i <= 10; ++i)
        values << std::pair{QStringLiteral("Msg%1").arg(i), QStringLiteral("LINE %1").arg(i)};
    SetColumns(values);
    EXPECT_TRUE(Store->ClearMessagesCommitted());
    EXPECT_EQ(Messages(), QStringList(10, QString()));
}

TEST_F(TRegStoresTest, ClearingTheMessagesOfADealGoneFailsAndLeavesNoEditOpen) {
    SetColumns({{"Msg1", "LINE 1"}});
    // Deletes the row by SQL while RegTbl still stands on it, so the store meets a deal that
    // vanished under its cursor.
    CompanyDb().ExecSQL("DELETE FROM QzRegt WHERE Control = :c", {{"c", "A0000001"}});
    EXPECT_FALSE(Store->ClearMessagesCommitted());
    // A table left in Edit after the failure would carry the unfinished change into the next
    // operation.
    EXPECT_EQ(Module().RegTbl.State(), TDataSetState::Browse);
}

TEST_F(TRegStoresTest, CancelEditDropsWhatWasNotPosted) {
    TEncTable& reg = Module().RegTbl;
    reg.Edit();
    reg.FieldByName("Msg1").SetAsString("TYPED");
    Store->CancelEdit();
    EXPECT_EQ(reg.State(), TDataSetState::Browse);
    EXPECT_EQ(Deal("Msg1"), "");
    Store->CancelEdit();  // nothing open: nothing happens
    EXPECT_EQ(reg.State(), TDataSetState::Browse);
}

// --- the new-deal dialog's writes ------------------------------------------------------------

struct TDealTypeCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* Behaviour;
    // Empty stands for a deal that has no preloaded code.
    const char* PlateTagCodeBefore;
    bool Keep;
    bool TempTag;
    const char* PlateTagCodeAfter;
};

class TTakeDealType : public TRegStoresTest, public ::testing::WithParamInterface<TDealTypeCase> {};

// Keep matters only when a code is already there: "T" with Keep stays "T", an empty code with Keep
// becomes the type's "N", and "T" without Keep also becomes "N".
TEST_P(TTakeDealType, WritesTheTypesValuesAndKeepsAPreloadedCodeOnlyWhenAsked) {
    const TDealTypeCase& c = GetParam();
    // LienNames and Fee4 start with values that differ from their reset ones, so both outcomes
    // show: a temp tag turns them into "N" and "00000000", any other type leaves them alone.
    SetColumns({{"PlateTagCode", c.PlateTagCodeBefore}, {"LienNames", "Y"}, {"Fee4", "00001500"}});
    TRegSendRules::TDealTypeValues values;
    values.TransType = "TEMP";
    values.Letter = "I";
    values.PlateTagCode = "N";
    values.TempTag = c.TempTag;
    Store->TakeDealType(values, c.Keep);
    EXPECT_EQ(Deal("TransType"), "TEMP");
    EXPECT_EQ(Deal("TransactionStatus"), "I");
    EXPECT_EQ(Deal("PlateTagCode"), c.PlateTagCodeAfter);
    EXPECT_EQ(Deal("LienNames"), c.TempTag ? "N" : "Y");
    EXPECT_EQ(Deal("Fee4"), c.TempTag ? "00000000" : "00001500");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TTakeDealType,
    ::testing::Values(TDealTypeCase{"KeptCodeStays", "T", true, false, "T"},
                      TDealTypeCase{"NoCodeToKeepTakesTheTypes", "", true, false, "N"},
                      TDealTypeCase{"NotKeptIsOverwritten", "T", false, false, "N"},
                      TDealTypeCase{"TempTagClearsLienNamesAndFee4", "T", false, true, "N"}),
    [](const ::testing::TestParamInfo<TDealTypeCase>& info) { return std::string(info.param.Behaviour); });

TEST_F(TRegStoresTest, SetVinWritesTheRowItStandsOn) {
    Store->SetVin("1HGCM82633A004352");
    EXPECT_EQ(Deal("VehVIN"), "1HGCM82633A004352");
}

// --- the preload requests --------------------------------------------------------------------

class TRegPreloadStoreTest : public TRegStoresTest {
protected:
    // The base SetUp comes first, since it creates the deal and readies the module the preload
    // store is built on.
    void SetUp() override {
        TRegStoresTest::SetUp();
        Preloads.emplace(Module());
    }
    std::optional<TRegPreloadStore> Preloads;
    QString Request(const QString& reference, const QString& column) {
        return Column("QzInqReg", "Reference", reference, column);
    }
    // Counts the whole table, so a leftover or doubled row of any reference shows up.
    int Rows() {
        return CompanyDb().SelectValue("SELECT COUNT(*) FROM QzInqReg").toInt();
    }
};

TEST_F(TRegPreloadStoreTest, ARequestRowCarriesTheDealTheTemplateAndTheQuestion) {
    // Clear comes before the first AddRequest because it opens the table if need be and removes
    // earlier rows.
    Preloads->Clear();
    Preloads->AddRequest("A0000001O", "A0000001", 7, "O", "P", "ABC123");
    EXPECT_EQ(Request("A0000001O", "MarlowRef"), "A0000001");
    EXPECT_EQ(Request("A0000001O", "InqExtra"), "7");
    EXPECT_EQ(Request("A0000001O", "TransferOption"), "O");
    EXPECT_EQ(Request("A0000001O", "Requestor"), "P");
    EXPECT_EQ(Request("A0000001O", "Request"), "ABC123");
    // The caller passes no transaction type; the store fills this one in itself.
    EXPECT_EQ(Request("A0000001O", "TranType"), "TINQ");
}

// Both calls share the reference A0000001V but differ in requestor and request, so one remaining
// row with the second request proves replacement, not a second insert.
TEST_F(TRegPreloadStoreTest, ASecondRequestOfAReferenceReplacesTheFirst) {
    Preloads->Clear();
    Preloads->AddRequest("A0000001V", "A0000001", 1, "V", "V", "1HGCM82633A004352");
    Preloads->AddRequest("A0000001V", "A0000001", 1, "V", "T", "T1234567");
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Request("A0000001V", "Request"), "T1234567");
}

TEST_F(TRegPreloadStoreTest, ClearOpensAClosedTableAndEmptiesIt) {
    Preloads->Clear();
    Preloads->AddRequest("A0000001O", "A0000001", 1, "O", "P", "ABC123");
    // Closed with a row still in it, so Clear must both reopen the table and delete what was
    // stored earlier.
    Module().InqPreTbl.Close();
    Preloads->Clear();
    EXPECT_TRUE(Module().InqPreTbl.Active());
    EXPECT_EQ(Rows(), 0);
}

TEST_F(TRegPreloadStoreTest, RemoveTakesOnlyTheRowTheTableStandsOn) {
    Preloads->Clear();
    Preloads->AddRequest("A0000001O", "A0000001", 1, "O", "P", "ABC123");
    Preloads->AddRequest("A0000001V", "A0000001", 1, "V", "V", "1HGCM82633A004352");
    // Remove takes no reference, so the cursor alone picks the row; it is moved back to the first
    // request because the second was added after it.
    ASSERT_TRUE(Module().InqPreTbl.Locate("Reference", "A0000001O"));
    Preloads->Remove();
    EXPECT_EQ(Request("A0000001O", "Request"), "<missing>");
    EXPECT_EQ(Request("A0000001V", "Request"), "1HGCM82633A004352");
}

} // namespace
