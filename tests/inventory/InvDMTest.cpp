/*
 * Exercises the inventory data module Dm against a company database: reserving serials, changing
 * item status, receiving ranges, suggesting orders, resyncing and purging. A typical test stocks a
 * series with AddSeries, calls Dm, then reads single items back with ItemField and the series
 * totals with Counters, whose text runs available/unassigned/assigned/total. The status letters
 * given to AddSeries go to consecutive serials, and a single letter serves the whole series.
 * InvGet, InvUpdate, InvResync and InvPurge return false on success, hence the ASSERT_FALSE around
 * calls that must work.
 */
#include "InventoryFixture.h"

#include "database/engine/Query.h"
#include "database/engine/Transaction.h"

namespace {

class InvDMTest : public TInventoryTest {
protected:
    // Opens the company's deal table on a new posted row of the given columns.
    void PostDeal(TTable& reg, std::initializer_list<std::pair<const char*, const char*>> columns) {
        reg.SetDatabaseName("dbCompany");
        reg.SetTableName("QzRegt");
        reg.Open();
        reg.Append();
        for (const auto& [name, value] : columns)
            reg.FieldByName(name).SetAsString(value);
        // Leaves reg standing on the new row, which is the row ModifyInv then reads and changes.
        reg.Post();
    }
};

TEST_F(InvDMTest, InvGetTakesOldestSeriesAndLowestSerial) {
    const int newer = AddSeries(1, "P", "RP3", "ABC0001", 3, "A", QDate(2026, 3, 1));
    // The letters make XYZ0005 unassigned, so the lowest available serial of this older series is
    // XYZ0006. Its counters start at 2/1/0/3 and drop to 1/1/0/3, since a reserved item leaves the
    // available count but stays in the total.
    const int older = AddSeries(1, "P", "RP3", "XYZ0005", 3, "UAA", QDate(2026, 2, 1));
    QString serial, tag, id;
    ASSERT_FALSE(Dm->InvGet(1, serial, tag, id, false));
    EXPECT_EQ(serial, "XYZ0006");
    EXPECT_EQ(tag, "RP3");
    EXPECT_EQ(ItemField("XYZ0006", "IvStat"), "V");
    EXPECT_EQ(id, ItemField("XYZ0006", "DetailIdCode"));
    EXPECT_EQ(Counters(older), "1/1/0/3");
    EXPECT_EQ(Counters(newer), "3/0/0/3");
}

TEST_F(InvDMTest, PresearchChangesNothing) {
    const int m = AddSeries(3, "Y", "Y27", "0000100", 2);
    QString serial, id;
    // The final true only looks: the serial is reported, but the item stays A and the counter
    // stays at 2.
    ASSERT_FALSE(Dm->InvGet("Y27", serial, id, true));
    EXPECT_EQ(serial, "0000100");
    EXPECT_EQ(ItemField("0000100", "IvStat"), "A");
    EXPECT_EQ(Counters(m), "2/0/0/2");
}

TEST_F(InvDMTest, DriftedCounterReportsNothingAvailable) {
    const int drifted = AddSeries(1, "P", "RP3", "ABC0001", 2, "V", QDate(2026, 1, 1));
    // The counter claims 2 available while both items are reserved. The older series is chosen on
    // its counter, so both forms of InvGet report failure instead of moving on to DEF0001.
    CompanyDb().ExecSQL("UPDATE QzIvMaster SET IvAvailable = 2 WHERE MasterIdCode = :m", {{"m", drifted}});
    AddSeries(1, "P", "RP3", "DEF0001", 2, "A", QDate(2026, 2, 1));
    QString serial, tag, id;
    EXPECT_TRUE(Dm->InvGet(1, serial, tag, id, false));
    EXPECT_TRUE(Dm->InvGet("P", "RP3", serial, id));
}

TEST_F(InvDMTest, SameDaySeriesGoInCreationOrder) {
    AddSeries(1, "P", "RP3", "KKK0001", 1, "A", QDate(2026, 1, 1));
    // Sorts before KKK0001 but is created later, so a choice by serial text instead of creation
    // order would show up here.
    AddSeries(1, "P", "RP3", "AAA0001", 1, "A", QDate(2026, 1, 1));
    QString serial, id;
    ASSERT_FALSE(Dm->InvGet("P", "RP3", serial, id));
    EXPECT_EQ(serial, "KKK0001");
}

// One status change: the item's letter before, the letter asked for, the letter actually stored,
// and whether the change raises AutoINVU.
struct TUpdateCase {
    const char* Name;
    const char* Old;
    const char* New;
    const char* Stored;
    const char* Counters;  // after, from 1 A + 1 U + 1 S + the item
    bool AutoInvu;
};

class InvUpdateTest : public InvDMTest, public ::testing::WithParamInterface<TUpdateCase> {};

TEST_P(InvUpdateTest, LetterAndCounters) {
    const TUpdateCase& c = GetParam();
    // The fourth letter belongs to AAA0004, the item under test. With Old = "A" the series is AUSA
    // and starts at 2/1/1/4.
    const int m = AddSeries(1, "P", "RP3", "AAA0001", 4, QString("AUS") + c.Old);
    // A return needs a reason code, or the call would ask for one and fail, so only "R" passes
    // "2".
    ASSERT_FALSE(Dm->InvUpdate(c.New, "AAA0004", "RP3", QDateTime(), "CTRL01", QString(c.New) == "R" ? "2" : ""));
    EXPECT_EQ(ItemField("AAA0004", "IvStat"), c.Stored);
    EXPECT_EQ(Counters(m), c.Counters);
    EXPECT_EQ(AutoINVU, c.AutoInvu);
}

// Only the counters of the letters left and entered move. From S to R the series goes from 1/1/2/4
// to 1/1/1/4, because R has no counter of its own; from U to S it goes from 1/2/1/4 to 1/1/2/4.
// Asking for M stores N and raises AutoINVU.
INSTANTIATE_TEST_SUITE_P(
    Letters, InvUpdateTest,
    ::testing::Values(TUpdateCase{"AvailableToReserved", "A", "V", "V", "1/1/1/4", false},
                      TUpdateCase{"ReservedToAvailable", "V", "A", "A", "2/1/1/4", false},
                      TUpdateCase{"UnassignedToAssigned", "U", "S", "S", "1/1/2/4", false},
                      TUpdateCase{"AvailableToMissingWaits", "A", "M", "N", "1/1/1/4", true},
                      TUpdateCase{"AssignedToReturned", "S", "R", "R", "1/1/1/4", true},
                      TUpdateCase{"SameLetterKeepsCounters", "A", "A", "A", "2/1/1/4", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InvDMTest, DamagedTwiceKeepsFirstOriginalStatus) {
    AddSeries(1, "P", "RP3", "AAA0001", 1, "A");
    ASSERT_FALSE(Dm->InvUpdate("D", "AAA0001", "RP3", QDateTime(), "", ""));
    EXPECT_EQ(ItemField("AAA0001", "IvPoliceID"), "D");
    EXPECT_EQ(ItemField("AAA0001", "IvOrigStat"), "A");
    EXPECT_EQ(ItemField("AAA0001", "OrigStationID"), "1");
    // Moves the item to another station between the two reports. If the second report saved the
    // original data again, OrigStationID would read 7 instead of 1.
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET StationID = 7");
    ASSERT_FALSE(Dm->InvUpdate("M", "AAA0001", "RP3", QDateTime(), "", ""));
    EXPECT_EQ(ItemField("AAA0001", "IvPoliceID"), "M");
    EXPECT_EQ(ItemField("AAA0001", "OrigStationID"), "1");
    // The calls passed a null date, yet an issue date is stamped; the presynced variant below
    // leaves it empty.
    EXPECT_EQ(ItemField("AAA0001", "IvIssueDate"), "20261217");
}

TEST_F(InvDMTest, ReturnWithoutReasonAsksAndCancelLeavesItem) {
    const int m = AddSeries(1, "P", "RP3", "AAA0001", 1, "A");
    // With no reason passed and none supplied by the prompt, the update reports failure and the
    // item must stay available.
    EXPECT_TRUE(Dm->InvUpdate("R", "AAA0001", "RP3", QDateTime(), "", ""));
    EXPECT_EQ(ItemField("AAA0001", "IvStat"), "A");
    // Supplies the answer to the prompt, so the same call now succeeds and stores this code as the
    // item's reason.
    ReturnReason = "3";
    EXPECT_FALSE(Dm->InvUpdate("R", "AAA0001", "RP3", QDateTime(), "", ""));
    EXPECT_EQ(ItemField("AAA0001", "IvStat"), "R");
    EXPECT_EQ(ItemField("AAA0001", "IvReasonCode"), "3");
    EXPECT_EQ(Counters(m), "0/0/0/1");
}

TEST_F(InvDMTest, BackToAvailableClearsDealData) {
    AddSeries(1, "P", "RP3", "AAA0001", 1, "A");
    ASSERT_FALSE(Dm->InvUpdate("T", "AAA0001", "RP3", QDateTime(QDate(2026, 5, 2), QTime(8, 0)), "C1", ""));
    EXPECT_EQ(ItemField("AAA0001", "IvControlID"), "C1");
    EXPECT_EQ(ItemField("AAA0001", "IvRcvdDate"), "20260502");
    // Going back to A wipes the control number and the reason even though both are passed in this
    // very call.
    ASSERT_FALSE(Dm->InvUpdate("A", "AAA0001", "RP3", QDateTime(), "C1", "2"));
    EXPECT_EQ(ItemField("AAA0001", "IvControlID"), "");
    EXPECT_EQ(ItemField("AAA0001", "IvReasonCode"), "");
}

TEST_F(InvDMTest, PreSyncedStampsNoIssueDateNorFlag) {
    AddSeries(1, "P", "RP3", "AAA0001", 1, "A");
    ASSERT_FALSE(Dm->InvUpdatePreSynced("M", "AAA0001", "RP3", QDateTime(), "", ""));
    EXPECT_FALSE(AutoINVU);
    EXPECT_EQ(ItemField("AAA0001", "IvIssueDate"), "");
    // The mode must end with the call, so it does not carry over to later updates.
    EXPECT_FALSE(Dm->PreSynced);
}

TEST_F(InvDMTest, FindDetailIdTellsMissingTagCodeFromMissingSerial) {
    AddSeries(1, "P", "RP3", "AAA0001", 2, "A");
    // Three outcomes to keep apart: -1 when the tag code has no stock at all, 0 when the type is
    // held but the serial is not, and a positive row id when the item is found.
    EXPECT_EQ(Dm->FindDetailId("AAA0001", "CM1"), -1);
    EXPECT_EQ(Dm->FindDetailId("ZZZ0001", "RP3"), 0);
    QChar status;
    EXPECT_GT(Dm->FindDetailId("AAA0002", "RP3", status), 0);
    EXPECT_EQ(status, QChar('A'));
    // InvSetStatus answers with a result code rather than a flag: an unknown serial gives
    // rcFailure.
    EXPECT_EQ(Dm->InvSetStatus("V", "ZZZ0001", "RP3", QDateTime(), "", ""), rcFailure);
    EXPECT_EQ(Dm->InvSetStatus("V", "AAA0001", "RP3", QDateTime(), "", ""), rcSuccess);
}

TEST_F(InvDMTest, IssueInventoryIsAllOrNothing) {
    const int plates = AddSeries(1, "P", "RP3", "AAA0001", 2, "A");
    TInvRec rec;
    // The number matches the first argument AddSeries was given for that kind of stock: 1 for the
    // plates here, 3 for the decal below.
    rec.PlateRec = {true, 1, "", ""};
    rec.StickerRec = {true, 3, "", ""};  // no decal in stock
    EXPECT_FALSE(Dm->IssueInventory(rec));
    EXPECT_EQ(StringErrors, QList<int>{40002});
    // The plate could have been reserved, but the missing decal undoes the whole issue: the
    // counters are back at 2 available, the item is A, and the caller's record holds no serial.
    EXPECT_EQ(Counters(plates), "2/0/0/2");
    EXPECT_EQ(ItemField("AAA0001", "IvStat"), "A");
    EXPECT_TRUE(rec.PlateRec.Serial.isEmpty());

    AddSeries(3, "Y", "Y27", "0000100", 1, "A");
    ASSERT_TRUE(Dm->IssueInventory(rec));
    EXPECT_EQ(rec.PlateRec.Serial, "AAA0001");
    EXPECT_EQ(rec.StickerRec.Serial, "0000100");
    EXPECT_EQ(Counters(plates), "1/0/0/2");
    // Gives both items back through the serials that IssueInventory wrote into rec, so the plate
    // counter returns from 1 to 2.
    EXPECT_TRUE(Dm->UpdateInventoryStatus("A", rec, ""));
    EXPECT_EQ(Counters(plates), "2/0/0/2");
}

TEST_F(InvDMTest, ModifyInvChangesDealItemsWithTheRowInOneTransaction) {
    AddSeries(1, "P", "RP3", "AAA0001", 1, "V");
    AddSeries(3, "Y", "Y27", "0000100", 1, "V");
    TTable reg;
    PostDeal(reg, {{"Control", "C0000001"},
                   {"PlateType", "RP3"},
                   {"Plate", "AAA0001"},
                   {"Sticker", "0000100"},
                   {"TradeAmount", "Y27"}});
    // The plate is found by Plate and PlateType, the decal by Sticker with its tag code in
    // TradeAmount. Going back to A frees both items and also empties those deal fields.
    Dm->ModifyInv("A", "", reg);
    EXPECT_EQ(ItemField("AAA0001", "IvStat"), "A");
    EXPECT_EQ(ItemField("0000100", "IvStat"), "A");
    EXPECT_EQ(reg.FieldByName("Plate").AsString(), "");
    EXPECT_EQ(reg.FieldByName("TradeAmount").AsString(), "");
}

TEST_F(InvDMTest, ModifyInvLeavesStickerOfTrailerPlates) {
    AddSeries(1, "P", "RP3", "AAA0001", 1, "V");
    AddSeries(3, "Y", "Y27", "0000100", 1, "V");
    TTable reg;
    PostDeal(reg, {{"Control", "C0000002"},
                   {"PlateType", "RP3"},
                   {"PlateTagCode", "T"},
                   {"Plate", "AAA0001"},
                   {"Sticker", "0000100"},
                   {"TradeAmount", "Y27"}});
    // Tag code T on the deal limits the change to the plate, so the decal keeps its V although the
    // row names it.
    Dm->ModifyInv("T", "", reg);
    EXPECT_EQ(ItemField("AAA0001", "IvStat"), "T");
    EXPECT_EQ(ItemField("0000100", "IvStat"), "V");
}

// The temporary tag made for deal C0000003 is a copy of the deal with its decal; when the tag
// is accepted (or backed out) the decal stays booked to the deal that carries it.
TEST_F(InvDMTest, ModifyInvOfATemporaryTagLeavesItsDealsDecal) {
    AddSeries(3, "Y", "Y27", "0000100", 1, "V");
    // Books the decal to the deal first. The tag's row below has its own Control, 12345678, and
    // refers to the deal only through RegCertFee.
    ASSERT_FALSE(Dm->InvUpdate("T", "0000100", "Y27", QDateTime(QDate(2026, 5, 1), QTime(9, 0)), "C0000003", ""));
    TTable reg;
    PostDeal(reg, {{"Control", "12345678"},
                   {"PlateType", "TTV"},
                   {"PlateTagCode", "X"},
                   {"RegCertFee", "N@C0000003"},
                   {"Sticker", "0000100"},
                   {"TradeAmount", "Y27"}});
    // Both directions are tried, because A would normally free the decal and clear its control
    // number.
    for (const char* status : {"T", "A"}) {
        Dm->ModifyInv(status, "", reg);
        EXPECT_EQ(ItemField("0000100", "IvStat"), "T") << status;
        EXPECT_EQ(ItemField("0000100", "IvControlID"), "C0000003") << status;
    }
}

// An order is suggested only when stock is at or below the minimum, and it fills up to the maximum
// in whole packs. With maximum 50, 10 on hand and packs of 25, the 40 missing become 25; with
// maximum 30 the 20 missing are less than a pack and become one pack of 25. A pack size of 0
// counts as 1, and 10 minus 20 on hand gives 0, not -10.
TEST_F(InvDMTest, SuggestedOrderQuantity) {
    struct {
        const char* Name;
        int Min, Max, Pack, OnHand, Expected;
    } cases[] = {{"PackRoundsDown", 10, 50, 25, 10, 25},  {"AboveMinimumOrdersNothing", 10, 50, 25, 11, 0},
                 {"ZeroBecomesOnePack", 10, 30, 25, 10, 25}, {"PackOneExact", 10, 50, 1, 10, 40},
                 {"PackZeroCountsOne", 10, 10, 0, 10, 0},     {"MinimumAboveMaximumNeverNegative", 50, 10, 1, 20, 0}};
    for (const auto& c : cases) {
        // Empties both tables so that stock and levels of one case do not leak into the next.
        CompanyDb().ExecSQL("DELETE FROM NivaInvPos");
        CompanyDb().ExecSQL("DELETE FROM QzIvMaster");
        Insert(CompanyDb(), "NivaInvPos",
               {{"IvTagCode", "RP3"}, {"IvMinLevel", c.Min}, {"IvMaxLevel", c.Max}, {"IvStandardPack", c.Pack}});
        Insert(CompanyDb(), "QzIvMaster", {{"IvTagCode", "RP3"}, {"IvAvailable", c.OnHand}});
        EXPECT_EQ(Dm->GetSuggestedOrderQty("RP3"), c.Expected) << c.Name;
    }
    // A tag code with neither levels nor stock gives 0 rather than an error.
    EXPECT_EQ(Dm->GetSuggestedOrderQty("CM1"), 0);
}

TEST_F(InvDMTest, ValidateDuplicateInvAgainstSeries) {
    AddSeries(1, "P", "RP3", "AAA1000", 10);
    AddSeries(6, "C", "CM1", "10AAAA", 2);
    // ValidateDuplicateInv is given no tag code, so the selection table is first placed on the
    // type to be checked.
    ASSERT_TRUE(Dm->IvSelectTbl.Locate("IvTagCode", "RP3"));
    struct {
        const char* Name;
        const char* Begin;
        const char* End;
        int Skip;
        bool Overlap;
    } cases[] = {{"Inside", "AAA1002", "AAA1003", 0, true},   {"Around", "AAA0001", "AAA2000", 0, true},
                 {"Touching", "AAA1009", "AAA1020", 0, true}, {"Apart", "AAA1010", "AAA1020", 0, false},
                 {"SkippedRow", "AAA1002", "AAA1003", 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Dm->ValidateDuplicateInv(Dm->InvMasterTbl, c.Begin, c.End, c.Skip), c.Overlap) << c.Name;
}

TEST_F(InvDMTest, UpdatePosTablesBooksReceipts) {
    Insert(CompanyDb(), "NivaPos", {{"IvPoNumber", 123}, {"IvTagCode", "RP3"}, {"IvCount", 100}});
    // The order was inserted through the database, so the open table has to reload before it sees
    // the row.
    Dm->NivaPosTbl.Refresh();
    // Each step is a receipt against an order of 100, with the expected open and received amounts:
    // 60 leaves 40/60, another 20 leaves 20/80, and the last 20 closes the order and removes its
    // row.
    const std::pair<int, const char*> steps[] = {{60, "40/60"}, {20, "20/80"}, {20, "gone"}};
    for (const auto& [receipt, expected] : steps) {
        Dm->NivaPosTbl.First();
        Dm->NivaPosTbl.Edit();
        Dm->NivaPosTbl.FieldByName("IvReceiptCount").SetAsInteger(receipt);
        Dm->NivaPosTbl.FieldByName("IvSerialLow").SetAsString("AAA0001");
        Dm->NivaPosTbl.Post();
        Dm->UpdatePosTables();
        Dm->NivaPosTbl.First();
        const QString state = Dm->NivaPosTbl.IsEmpty()
                                  ? QString("gone")
                                  : QString("%1/%2").arg(Dm->NivaPosTbl.FieldByName("IvCount").AsInteger()).arg(
                                        Dm->NivaPosTbl.FieldByName("IvPrevReceiptCount").AsInteger());
        EXPECT_EQ(state, expected) << receipt;
        if (!Dm->NivaPosTbl.IsEmpty()) {
            // The serial is cleared after each partial receipt, so the next one starts blank.
            EXPECT_EQ(Dm->NivaPosTbl.FieldByName("IvSerialLow").AsString(), "");
        }
    }
    // With the force-close mark, a receipt of 30 out of 100 also removes the row, although 70 are
    // still open.
    Insert(CompanyDb(), "NivaPos", {{"IvPoNumber", 124}, {"IvTagCode", "RP3"}, {"IvCount", 100}, {"IvReceiptCount", 30},
                                    {"IvForceClose", true}});
    Dm->NivaPosTbl.Refresh();
    Dm->NivaPosTbl.First();
    Dm->UpdatePosTables();
    EXPECT_TRUE(Dm->NivaPosTbl.IsEmpty());
}

TEST_F(InvDMTest, UpdateInvTablesOpensOrExtendsASeries) {
    Dm->UpdateInvTables("AAA0001", "AAA0005", "", "RP3", 5);
    ASSERT_EQ(CompanyDb().RowCount("QzIvMaster"), 1);
    const int m = CompanyDb().SelectValue("SELECT MasterIdCode FROM QzIvMaster").toInt();
    EXPECT_EQ(Counters(m), "5/0/0/5");
    EXPECT_EQ(ItemField("AAA0005", "IvStat"), "A");
    // An empty first serial extends the series the series table stands on.
    ASSERT_TRUE(Dm->LocateMasterRecord(m));
    // A count of 0 adds no items and opens no new series. That is why the total at the end is 7:
    // five AAA items and two BBB items.
    Dm->UpdateInvTables("", "AAA0007", "", "RP3", 0);
    EXPECT_EQ(CompanyDb().RowCount("QzIvMaster"), 1);
    // Damaged items keep the counters.
    Dm->UpdateInvTables("BBB0001", "BBB0002", "D", "RP3", 2);
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail", "IvStat = 'D'"), 2);
    const int d = CompanyDb().SelectValue("SELECT MAX(MasterIdCode) FROM QzIvMaster").toInt();
    // Damaged items count in the total only, so two of them give 0/0/0/2.
    EXPECT_EQ(Counters(d), "0/0/0/2");
    // A count of 65536 is refused with an exception before anything is stored, as the unchanged
    // item count shows.
    EXPECT_THROW(Dm->UpdateInvTables("CCC0001", "CCC0001", "", "RP3", 65536), ESerialRange);
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail"), 7);
}

// Lists the stored serials in the order their rows were created, so a test can compare content,
// order and duplicates in one go.
QStringList Serials(TDatabase& db) {
    QStringList serials;
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL("SELECT IvSerial FROM QzIvDetail ORDER BY DetailIdCode");
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        serials << q.FieldByName("IvSerial").AsString();
    return serials;
}

struct TReceiveCase {
    const char* Name;
    const char* TagCode;
    const char* Low;
    const char* High;
    int Count;
    QStringList Stored;
};

class ReceiveRangeTest : public InvDMTest, public ::testing::WithParamInterface<TReceiveCase> {};

// The shipped types' letter wheels turn while a range is received: every item is one serial of
// the range, none twice, none outside it.
TEST_P(ReceiveRangeTest, StoresExactlyTheRangeReceived) {
    const TReceiveCase& c = GetParam();
    Dm->UpdateInvTables(c.Low, c.High, "", c.TagCode, c.Count);
    EXPECT_EQ(Serials(CompanyDb()), c.Stored);
}

// Each range crosses the point where the digits run out and carry into the letters: AAA9999 is
// followed by AAB0000. In CM1 the digits stand in front, so 99AAAZ turns to 00 and carries into
// the letters behind, where Z rolls over as well, giving 00AABA.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ReceiveRangeTest,
    ::testing::Values(
        TReceiveCase{"PlateAcrossALetterChange", "RP3", "AAA9998", "AAB0001", 4, {"AAA9998", "AAA9999", "AAB0000", "AAB0001"}},
        TReceiveCase{"OldSeriesAcrossALetterChange", "RP2", "AZ99999", "BA00000", 2, {"AZ99999", "BA00000"}},
        TReceiveCase{"DigitsCarryIntoLettersOnTheRight", "CM1", "99AAAZ", "00AABA", 2, {"99AAAZ", "00AABA"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InvDMTest, AReceiptOfSerialsTheTypeHoldsIsRefusedByNameAndWritesNothing) {
    Dm->UpdateInvTables("AAA9998", "AAB0001", "", "RP3", 4);
    try {
        // Twenty serials, of which the first eight, AAA9990 to AAA9997, are free. The refusal must
        // leave none of those behind either.
        Dm->UpdateInvTables("AAA9990", "AAB0009", "", "RP3", 20);
        FAIL() << "a receipt over serials already held was taken";
    } catch (const ESerialRange& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), "Serial AAA9998 is already in the RP3 inventory.  Inventory not added.");
    }
    EXPECT_EQ(CompanyDb().RowCount("QzIvMaster"), 1);
    EXPECT_EQ(Serials(CompanyDb()), (QStringList{"AAA9998", "AAA9999", "AAB0000", "AAB0001"}));
    // Another type may hold the same text.
    EXPECT_NO_THROW(Dm->UpdateInvTables("0009998", "0009999", "", "Y27", 2));
}

TEST_F(InvDMTest, ARangeThatWouldHoldASerialTwiceIsRefused) {
    EXPECT_EQ(Dm->NewSerials("Y27", "5", "9", 5), (QStringList{"5", "6", "7", "8", "9"}));
    try {
        // A single digit offers ten serials: 5 to 9, then 0 to 4. The eleventh would be 5 again,
        // so the range is refused.
        Dm->NewSerials("Y27", "5", "9", 11);
        FAIL() << "the range wrapped onto itself";
    } catch (const ESerialRange& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), "The range from 5 would hold serial 5 twice.  Inventory not added.");
    }
}

// A station that took a range in twice: the serial already on a deal is never reserved again,
// and the list of serials held twice names it.
TEST_F(InvDMTest, ASerialHeldTwiceIsNotReservedWhileItsTwinIsTaken) {
    AddSeries(1, "P", "RP3", "AAA0001", 3, "VAA", QDate(2026, 3, 1));
    // This series is older, so it is tried first. Its AAA0001 is available, but the twin in the
    // newer series is already reserved, so the first call takes AAA0002 from here. The second call
    // then skips both twins and reaches AAA0003 in the newer series.
    AddSeries(1, "P", "RP3", "AAA0001", 2, "AA", QDate(2026, 2, 1));
    EXPECT_EQ(Dm->DuplicateSerials(), (QStringList{"RP3 AAA0001", "RP3 AAA0002"}));
    QString serial, tag, id;
    ASSERT_FALSE(Dm->InvGet(1, serial, tag, id, false));
    EXPECT_EQ(serial, "AAA0002");
    ASSERT_FALSE(Dm->InvGet(1, serial, tag, id, false));
    EXPECT_EQ(serial, "AAA0003") << "both AAA0001 and AAA0002 are on deals now";
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail", "IvSerial = 'AAA0001' AND IvStat = 'V'"), 1);
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail", "IvSerial = 'AAA0002' AND IvStat = 'V'"), 1);
}

// With a serial held twice, a status change goes to the twin the deal holds (or that is not in
// that state yet): giving a reserved plate back frees the reserved twin, never the available one.
TEST_F(InvDMTest, AChangeOfASerialHeldTwiceGoesToTheTwinItConcerns) {
    AddSeries(1, "P", "RP3", "AAA0001", 2, "AA", QDate(2026, 3, 1));
    AddSeries(1, "P", "RP3", "AAA0001", 2, "VA", QDate(2026, 2, 1));
    // The highest id is the AAA0002 of the second series, so each serial now has one available and
    // one reserved twin.
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = 'V' WHERE DetailIdCode = (SELECT MAX(DetailIdCode) FROM QzIvDetail)");
    const QDateTime now(QDate(2026, 5, 1), QTime(9, 0));
    // Shows status and control number of each twin in creation order, so the test can tell which
    // of the two rows was changed.
    auto states = [this](const QString& serial) {
        QStringList seen;
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL("SELECT IvStat, IvControlID FROM QzIvDetail WHERE IvSerial = :s ORDER BY DetailIdCode");
        q.SetParam("s", serial);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            seen << q.FieldByName("IvStat").AsString() + "/" + q.FieldByName("IvControlID").AsString();
        return seen;
    };
    ASSERT_EQ(states("AAA0002"), (QStringList{"A/", "V/"}));
    // The first twin is already A, so the change must go to the reserved one. Choosing the first
    // row found would change nothing and leave the plate reserved.
    ASSERT_FALSE(Dm->InvUpdate("A", "AAA0002", "RP3", now, "C0000001", ""));
    EXPECT_EQ(states("AAA0002"), (QStringList{"A/", "A/"}));
    // Ties the reserved twin to a deal, so that the next update can recognise it by control number
    // instead of taking the available twin.
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvControlID = 'C0000002' WHERE IvSerial = 'AAA0001' AND IvStat = 'V'");
    ASSERT_FALSE(Dm->InvUpdate("T", "AAA0001", "RP3", now, "C0000002", ""));
    EXPECT_EQ(states("AAA0001"), (QStringList{"A/", "T/C0000002"})) << "the deal's own twin is issued";
}

TEST_F(InvDMTest, TitleClerkReceivesUnassigned) {
    // For this station type received items start as U rather than A, so three serials count as
    // 0/3/0/3.
    StationType = 2;
    Dm->UpdateInvTables("AAA0001", "AAA0003", "", "RP3", 3);
    const int m = CompanyDb().SelectValue("SELECT MasterIdCode FROM QzIvMaster").toInt();
    EXPECT_EQ(Counters(m), "0/3/0/3");
    EXPECT_EQ(ItemField("AAA0002", "IvStat"), "U");
}

TEST_F(InvDMTest, InvResyncRestoresCountersAndDropsOrphans) {
    const int m = AddSeries(1, "P", "RP3", "AAA0001", 5, "AAUSN");
    // A missing item marked with S still counts as assigned after the resync. Together with the
    // one S item that makes 2, hence 2/1/2/5.
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvPoliceID = 'S' WHERE IvStat = 'N'");
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET StationID = 9 WHERE IvStat = 'U'");
    CompanyDb().ExecSQL("UPDATE QzIvMaster SET IvAvailable = 7, IvCount = 1");
    // No series has the id 999, so the resync must delete this item; ItemField then gives an empty
    // text.
    Insert(CompanyDb(), "QzIvDetail", {{"IvMasterID", 999}, {"IvSerial", "ORPHAN"}, {"IvStat", "A"}});
    EXPECT_FALSE(Dm->InvResync());
    EXPECT_EQ(Counters(m), "2/1/2/5");
    EXPECT_EQ(ItemField("ORPHAN", "IvStat"), "");
    // The unassigned item also loses its station number.
    EXPECT_EQ(ItemField("AAA0003", "StationID"), "");
}

TEST_F(InvDMTest, InvPurgeDropsOnlyEmptyOldSeries) {
    // Both series are older than the cut-off date. This one holds only issued items, so it goes
    // along with its two item rows, while the series with available stock stays complete.
    const int used = AddSeries(1, "P", "RP3", "AAA0001", 2, "T", QDate(2025, 1, 1));
    const int stocked = AddSeries(1, "P", "RP3", "BBB0001", 2, "A", QDate(2025, 1, 1));
    EXPECT_FALSE(Dm->InvPurge(QDate(2026, 1, 1)));
    EXPECT_EQ(Counters(used), "none");
    EXPECT_EQ(Counters(stocked), "2/0/0/2");
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail"), 2);
}

TEST_F(InvDMTest, DescriptionListsAndLookups) {
    QList<TInvListItem> list;
    Dm->InvGetDescList(list, "P", "", "", "N");
    ASSERT_EQ(list.size(), 1);
    // An entry's text is the description, a bar and the tag code.
    EXPECT_EQ(list[0].Text, "RP3-REGULAR PLATE|RP3");
    Dm->InvGetDescList(list, "P", "C", "", "");
    EXPECT_EQ(list.size(), 3);
    QString item, desc;
    EXPECT_FALSE(Dm->InvGetDesc("CM1", item, desc));
    EXPECT_EQ(item, "CM1-COMMERCIAL PLATE|CM1");
    EXPECT_EQ(desc, "CM1-COMMERCIAL PLATE");
    // A decal is found by its full year as well as by its tag code, and an unknown year gives -1.
    EXPECT_EQ(Dm->FindDecalSelectId("2027"), 3);
    EXPECT_EQ(Dm->FindDecalSelectId("Y27"), 3);
    EXPECT_EQ(Dm->FindDecalSelectId("2030"), -1);
    EXPECT_EQ(Dm->FindMonthDecalSelectId("01"), 5);
    EXPECT_EQ(Dm->FindMultiUseSelectId(), 4);
    EXPECT_EQ(Dm->GetTerminalID(), "TERM0001");
}

TEST_F(InvDMTest, GuardedScratchTableTakesNoNewRow) {
    Dm->SetNivaPosTmpInsertGuard(true);
    // While the guard is on, Append is cancelled and the table stays in browse state. The final
    // row count of 1 confirms that only the later, unguarded row was stored.
    Dm->NivaPosTmpTbl.Append();
    EXPECT_EQ(Dm->NivaPosTmpTbl.State(), TDataSetState::Browse);
    Dm->SetNivaPosTmpInsertGuard(false);
    Dm->NivaPosTmpTbl.Append();
    Dm->NivaPosTmpTbl.FieldByName("IvTagCode").SetAsString("RP3");
    Dm->NivaPosTmpTbl.Post();
    EXPECT_EQ(CompanyDb().RowCount("NivaPosTmp"), 1);
}

TEST_F(InvDMTest, StatusTexts) {
    // The two status texts differ on purpose for X: one names it, the other gives an empty text.
    EXPECT_EQ(TInvDM::GetInvStatStr("X"), "Voided");
    EXPECT_EQ(TInvDM::InventoryStatusText("X"), "");
    EXPECT_EQ(TInvDM::GetInvStatStr("Q"), "");
    // An empty condition and X both read as unsent, but a single blank has no text, so the value
    // must not be trimmed before the lookup.
    EXPECT_EQ(TInvDM::ConditionText(""), "Unsent");
    EXPECT_EQ(TInvDM::ConditionText("X"), "Unsent");
    EXPECT_EQ(TInvDM::ConditionText(" "), "");
    EXPECT_EQ(TInvDM::ConditionText("4"), "Invalid ownership");
}

} // namespace
