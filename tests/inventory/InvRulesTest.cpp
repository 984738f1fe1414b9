/*
 * Checks the inventory rules on real tables: changing, returning and deleting items, collecting
 * pending items into ranges, receiving transfers, and adding series and templates. Each test adds
 * series with AddSeries, calls a rule class built on the shared data module, and compares item
 * fields, series counters or messages as plain text. A change that has to wait leaves the item in
 * status N, with the wanted status in IvPoliceID and the earlier one in IvOrigStat.
 * TInvStatusUpdate later groups such items into rows of NivaInvxlist, the same table from which
 * TInvTransferReceipt takes its incoming ranges.
 */
#include "InventoryFixture.h"

#include "inventory/InvListRules.h"
#include "inventory/InvNewSeries.h"
#include "inventory/InvStatusUpdate.h"
#include "inventory/InvTransferReceipt.h"

namespace {

class InvRulesTest : public TInventoryTest {
protected:
    int ItemId(const QString& serial) { return ItemField(serial, "DetailIdCode").toInt(); }
    // Status, wanted status, original status, station, reason of an item.
    QString Item(const QString& serial) {
        // Empty fields keep their slashes, so N/M/A// reads as pending, M wanted, formerly A, with
        // neither station nor reason.
        return QStringList{ItemField(serial, "IvStat"), ItemField(serial, "IvPoliceID"), ItemField(serial, "IvOrigStat"),
                           ItemField(serial, "StationID"), ItemField(serial, "IvReasonCode")}
            .join('/');
    }
};

// One change applied to one item, with the state expected afterwards.
struct TChangeCase {
    const char* Name;
    bool Root;
    const char* Old;
    const char* Letter;
    // -1 stands for no station given.
    int Station;
    const char* Reason;
    const char* Item;      // stat/police/orig/station/reason
    const char* Counters;  // of the series after (one item of each of A, U, S besides)
    // The number of items ChangeStatus reports as changed; 0 when the item already is as asked.
    int Changed;
};

class ChangeStatusTest : public InvRulesTest, public ::testing::WithParamInterface<TChangeCase> {};

TEST_P(ChangeStatusTest, FieldsAndCounts) {
    const TChangeCase& c = GetParam();
    // AAA0001 to AAA0003 are A, U and S and stay as they are. AAA0004 starts in the old status and
    // is the only item changed, so any move in the counters comes from it.
    const int m = AddSeries(1, "P", "RP3", "AAA0001", 4, QString("AUS") + c.Old);
    TInvListRules rules(*Dm);
    EXPECT_EQ(rules.ChangeStatus(m, {ItemId("AAA0004")}, c.Letter, c.Reason, c.Station, c.Root), c.Changed);
    EXPECT_EQ(Item("AAA0004").toStdString(), c.Item);
    EXPECT_EQ(Counters(m).toStdString(), c.Counters);
}

// With an old status of A the counters start at 2/1/1/4. StandardMissingWaits leaves the item in N
// with M wanted, so available falls to 1. StandardAssignPendsAsAssigned also leaves it in N, yet
// assigned rises to 2 because S is the wanted status. RootAssignToStation starts at 1/2/1/4 and
// moves one item from unassigned to assigned, giving 1/1/2/4. The lambda turns the case name into
// the test name, so names must be unique and hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Modes, ChangeStatusTest,
    ::testing::Values(
        TChangeCase{"StandardMissingWaits", false, "A", "M", -1, "", "N/M/A//", "1/1/1/4", 1},
        TChangeCase{"RootMissingDirect", true, "A", "M", -1, "", "M////", "1/1/1/4", 1},
        TChangeCase{"StandardReturnedKeepsReason", false, "A", "R", -1, "3", "N/R/A//3", "1/1/1/4", 1},
        TChangeCase{"RootAssignToStation", true, "U", "S", 2, "", "S///2/", "1/1/2/4", 1},
        TChangeCase{"StandardAssignPendsAsAssigned", false, "A", "S", 2, "", "N/S/A/2/", "1/1/2/4", 1},
        TChangeCase{"SameStatusNoStationNoChange", false, "A", "A", -1, "", "A///1/", "2/1/1/4", 0},
        TChangeCase{"AssignedToSameStationNoChange", true, "S", "S", 1, "", "S///1/", "1/1/2/4", 0},
        TChangeCase{"RootReserved", true, "A", "V", -1, "", "V////", "1/1/1/4", 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InvRulesTest, DeleteOnlyStockOnlyBatchesReturnTheOthers) {
    // Only A and U items, so the batch may be deleted. The T item in the other batch is enough to
    // forbid that, and such a batch is returned instead.
    const int stock = AddSeries(1, "P", "RP3", "AAA0001", 3, "AAU");
    const int used = AddSeries(1, "P", "RP3", "BBB0001", 3, "ATS");
    TInvListRules rules(*Dm);
    EXPECT_TRUE(rules.CanDeleteBatch(stock));
    EXPECT_FALSE(rules.CanDeleteBatch(used));
    rules.DeleteBatch(stock);
    EXPECT_EQ(Counters(stock), "none");
    // The three items left are those of the other batch; deleting a batch takes its detail rows
    // along with the master row.
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail"), 3);
    rules.ReturnBatch(used, false);
    // Returning makes the A item wait in N with R wanted and its old status kept. Its station is
    // cleared here and moves to OrigStationID, as the next check shows.
    EXPECT_EQ(Item("BBB0001").toStdString(), "N/R/A//5");
    EXPECT_EQ(ItemField("BBB0001", "OrigStationID"), "1");
    // The transmitted item is passed over by the return.
    EXPECT_EQ(Item("BBB0002").toStdString(), "T////");
    EXPECT_EQ(Item("BBB0003").toStdString(), "N/R/S//5");
    EXPECT_EQ(Counters(used), "0/0/1/3");
    EXPECT_TRUE(Dm->TransferItemsExist());
}

TEST_F(InvRulesTest, StatusSummaryLines) {
    Insert(CompanyDb(), "QzStations", {{"Name", "Back Lot"}});
    const int m = AddSeries(1, "P", "RP3", "AAA0001", 6, "AAUSTN");
    TInvListRules rules(*Dm);
    const QString dealer = rules.StatusSummary(m, false);
    // The six items are two A and one each of U, S, T and N. This form of the text leaves out the
    // U and S items and shows N as Update, so its counts add up to 4.
    EXPECT_EQ(dealer.toStdString(), "  2\tAvailable\r  0\tPending\r  1\tTransmitted\r  0\tReserved\r  0\tMissing\r  "
                                    "0\tDamaged\r  0\tReturned\r  1\tUpdate");
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET StationID = 2 WHERE IvStat = 'S'");
    // With true, the unassigned count and a line naming the station of the assigned items come
    // before the same list.
    EXPECT_TRUE(rules.StatusSummary(m, true).startsWith("  1\tUnassigned\r  1\tAssigned to Back Lot\r  2\tAvailable"));
    EXPECT_EQ(rules.ItemStationText(ItemId("AAA0004")).toStdString(), "This inventory is assigned to Back Lot.");
    // AAA0003 is the U item, which AddSeries leaves without a station.
    EXPECT_EQ(rules.ItemStationText(ItemId("AAA0003")).toStdString(), "This inventory is not assigned to any station.");
}

TEST_F(InvRulesTest, PendingItemsGroupIntoRanges) {
    // AAA1004 is available and splits the pending serials into AAA1001 to AAA1003 and AAA1005
    // alone.
    const int m = AddSeries(1, "P", "RP3", "AAA1001", 5, "NNNAN");
    // This also gives AAA1004 a wanted status, but being in A it must stay out of the list. The
    // update runs before the next series exists, so that one gets its own values below.
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvPoliceID = 'M', IvOrigStat = 'A'");
    AddSeries(1, "P", "RP3", "BBB0001", 2, "N");
    // The two serials follow each other but want different statuses, so they may not share a
    // range.
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvPoliceID = 'D' WHERE IvSerial = 'BBB0001'");
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvPoliceID = 'M' WHERE IvSerial = 'BBB0002'");
    // A pending item whose series does not exist must not add a fifth range.
    Insert(CompanyDb(), "QzIvDetail", {{"IvMasterID", 77}, {"IvSerial", "ORPHAN"}, {"IvStat", "N"}});
    TInvStatusUpdate update(*Dm);
    EXPECT_EQ(update.BuildList(), 4);
    QStringList ranges;
    Dm->NivaInvxlistTbl.Refresh();
    // Each row reads as low-high:count, wanted status, return mark, station. The pending items
    // carry no station of their own, yet they are listed under Main Station.
    for (Dm->NivaInvxlistTbl.First(); !Dm->NivaInvxlistTbl.Eof(); Dm->NivaInvxlistTbl.Next())
        ranges << Dm->NivaInvxlistTbl.FieldByName("IvSerialLow").AsString() + "-" +
                      Dm->NivaInvxlistTbl.FieldByName("IvSerialHigh").AsString() + ":" +
                      Dm->NivaInvxlistTbl.FieldByName("IvCount").AsString() +
                      Dm->NivaInvxlistTbl.FieldByName("IvStatus").AsString() +
                      Dm->NivaInvxlistTbl.FieldByName("IvReturn").AsString() + " " +
                      Dm->NivaInvxlistTbl.FieldByName("IvStationName").AsString();
    EXPECT_EQ(ranges.join(',').toStdString(), "AAA1001-AAA1003:3MX Main Station,AAA1005-AAA1005:1MX Main Station,"
                                              "BBB0001-BBB0001:1DX Main Station,BBB0002-BBB0002:1MX Main Station");
    // Withdrawing the first range puts its items back to available.
    Dm->NivaInvxlistTbl.First();
    update.Withdraw(Dm->NivaInvxlistTbl.GetBookmark());
    // The item is back in its earlier status A, the two helper fields are empty and the station is
    // 0.
    EXPECT_EQ(Item("AAA1002").toStdString(), "A///0/");
    EXPECT_EQ(CompanyDb().RowCount("NivaInvxlist"), 3);
    update.Finish();
    // The three withdrawn items and AAA1004 make 4 available. AAA1005 is still pending and shows
    // only in the total of 5.
    EXPECT_EQ(Counters(m), "4/0/0/5");
    // Three ranges are still listed when Finish runs, so the flag goes on; the next test withdraws
    // its only range and expects it off.
    EXPECT_TRUE(AutoINVU);
}

TEST_F(InvRulesTest, WithdrawWithoutEarlierStatusFollowsTheStationType) {
    // Works after SetUp because the service reads this member on each call. AddSeries leaves
    // IvOrigStat empty, so there is no earlier status to go back to and the station type decides
    // on U.
    StationType = 2;
    AddSeries(1, "P", "RP3", "AAA0001", 1, "N");
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvPoliceID = 'M'");
    TInvStatusUpdate update(*Dm);
    update.BuildList();
    Dm->NivaInvxlistTbl.First();
    update.Withdraw(Dm->NivaInvxlistTbl.GetBookmark());
    EXPECT_EQ(ItemField("AAA0001", "IvStat"), "U");
    update.Finish();
    EXPECT_FALSE(AutoINVU);
    EXPECT_EQ(TInvStatusUpdate::StatusIndex("N"), 10);
    // Q is not among the status letters used here and falls to index 0.
    EXPECT_EQ(TInvStatusUpdate::StatusIndex("Q"), 0);
}

TEST_F(InvRulesTest, TransferOutcomes) {
    AddSeries(1, "P", "RP3", "AAA0001", 5);
    // One range that can be added, one of an unknown type, and one that shares AAA0004 and AAA0005
    // with the stock above.
    const std::tuple<const char*, const char*, const char*, int> rows[] = {
        {"REGULAR PLATE", "BBB0001", "BBB0003", 3},
        {"NO SUCH PLATE", "CCC0001", "CCC0001", 1},
        {"REGULAR PLATE", "AAA0004", "AAA0008", 5}};
    for (const auto& [desc, low, high, count] : rows)
        Insert(CompanyDb(), "NivaInvxlist",
               {{"IvDescription", desc}, {"IvTagCode", "RP3"}, {"IvSerialLow", low}, {"IvSerialHigh", high}, {"IvCount", count}});
    TInvTransferReceipt receipt(*Dm);
    // Counts the ranges added, not their items.
    EXPECT_EQ(receipt.ReceiveAll(), 1);
    QStringList marks;
    for (Dm->NivaInvxlistTbl.First(); !Dm->NivaInvxlistTbl.Eof(); Dm->NivaInvxlistTbl.Next())
        marks << Dm->NivaInvxlistTbl.FieldByName("IvReturn").AsString() + " " + TInvDM::ConditionText(Dm->NivaInvxlistTbl.FieldByName("IvReturn").AsString()) + " " +
                     Dm->NivaInvxlistTbl.FieldByName("Msg1").AsString() + Dm->NivaInvxlistTbl.FieldByName("Msg2").AsString();
    EXPECT_EQ(marks.join('|').toStdString(),
              "0 Successful Update |1 Specification error Inventory type NO SUCH PLATE does not exist in the IvSelect "
              "table.  Inventory not added.|2 Item not found Duplicate inventory would be generated.  Inventory not added. "
              "Series RP3 AAA0001 to AAA0005 already holds AAA0004 to AAA0005.");
    // A second run must not add the BBB range again, and the two refused ranges are still refused.
    // The stock stays at 5 + 3 = 8 items.
    EXPECT_EQ(receipt.ReceiveAll(), 0);
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail"), 8);
}

TEST_F(InvRulesTest, NewSeriesChecksAndAdds) {
    AddType(20, "P", "AB4", "LETTER PLATE", "aaa9999", "zzz9999");
    AddType(21, "P", "CNT", "COUNTED ONLY", "", "");
    AddSeries(6, "C", "CM1", "10AAAA", 3);
    TInvNewSeries rules(*Dm);
    // Each row spoils one input. In EndingNotReached ten serials from ABC1000 end at ABC1009, so
    // ABC1010 is refused. In CountNotNumeric the count ends in the letter O.
    struct {
        const char* Name;
        const char* Desc;
        const char* Beg;
        const char* End;
        const char* Count;
        const char* Message;
    } cases[] = {
        {"WrongBeginning", "LETTER PLATE", "AB1000", "ABC1009", "10", "The beginning serial does not match the required format."},
        {"WrongEnding", "LETTER PLATE", "ABC1000", "ABC10X9", "10", "The ending serial does not match the required format."},
        {"CountNotNumeric", "LETTER PLATE", "ABC1000", "ABC1009", "1O", "The batch count must only contain numeric characters."},
        {"CountZero", "LETTER PLATE", "ABC1000", "ABC1009", "0", "The batch count must be at least 1."},
        {"EndingNotReached", "LETTER PLATE", "ABC1000", "ABC1010", "10", "The ending serial number should be ABC1009 using a batch count of 10."},
        {"CountedOnly", "COUNTED ONLY", "", "", "5", "Inventory without a serial format cannot be added as a batch."},
        {"OverlapsOtherTagCode", "LETTER PLATE", "AAA0010", "AAA0019", "10",
         "Using the beginning serial and ending serial specified, duplicate inventory would be generated.  Inventory not added.\n"
         "Series RP3 AAA0015 to AAA0015 already holds AAA0015 to AAA0015."},
    };
    // This RP3 plate lies inside AAA0010 to AAA0019 of the last case. Both types use the same
    // serial format, so the overlap must be found across tag codes.
    AddSeries(1, "P", "RP3", "AAA0015", 1);
    for (const auto& c : cases) {
        const TInvNewSeries::TOutcome out = rules.Add(c.Desc, c.Beg, c.End, c.Count);
        EXPECT_FALSE(out.Ok) << c.Name;
        EXPECT_EQ(out.Message.toStdString(), c.Message) << c.Name;
    }
    // The description is given in lower case and still finds its type.
    const TInvNewSeries::TOutcome ok = rules.Add("letter plate", "AOB1000", "AOB1009", "10");
    EXPECT_TRUE(ok.Ok) << ok.Message.toStdString();
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail", "IvSerial = 'AOB1009'"), 1);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvAvailable FROM QzIvMaster WHERE IvTagCode = 'AB4'").toInt(), 10);
    // Complete only tells whether enough is filled in. A type with a serial format needs the
    // ending serial, while a counted type needs none, though Add refuses that type above.
    EXPECT_FALSE(TInvNewSeries::Complete(rules.TypeOf("LETTER PLATE"), "ABC1000", "", "10"));
    EXPECT_TRUE(TInvNewSeries::Complete(rules.TypeOf("COUNTED ONLY"), "", "", "10"));
}

TEST_F(InvRulesTest, TemplateOutcomes) {
    TInvNewSeries rules(*Dm);
    EXPECT_EQ(rules.ProposeSelectCode(), 45);
    // Takes every code from 45 to 60, so the next proposal has to be 61.
    for (int code = 45; code <= 60; ++code)
        AddType(code, "Q", QString("Q%1").arg(code), QString("TYPE %1").arg(code), "", "");
    EXPECT_EQ(rules.ProposeSelectCode(), 61);
    // The rows run in order and build on each other: the first adds GOLD PLATE, which the other
    // three then collide with.
    struct {
        const char* Name;
        const char* Desc;
        const char* Type;
        const char* Code;
        int Select;
        const char* Message;
        bool Ok;
    } cases[] = {{"NewType", "GOLD PLATE", "P", "GLD", 61, "This template has been successfully added.", true},
                 {"SameMaskAgain", "GOLD PLATE", "P", "GLD", 61, "This template already exists.", false},
                 {"DescriptionTaken", "GOLD PLATE", "P", "GL2", 62, "The inventory description already exists.", false},
                 {"ProfileTaken", "SILVER PLATE", "P", "GLD", 61, "This inventory profile already exists as: GOLD PLATE", false}};
    for (const auto& c : cases) {
        const TInvNewSeries::TOutcome out = rules.AddTemplate(c.Desc, c.Type, c.Code, "", c.Select, "aa9999", "zz9999");
        EXPECT_EQ(out.Message.toStdString(), c.Message) << c.Name;
        EXPECT_EQ(out.Ok, c.Ok) << c.Name;
    }
    // Same profile but a different pair of masks, so a mask is added to the existing type instead
    // of a new type.
    EXPECT_EQ(rules.AddTemplate("GOLD PLATE", "P", "GLD", "", 61, "aaa999", "zzz999").Message.toStdString(),
              "This edit mask has been successfully added.");
    EXPECT_TRUE(rules.TypeOf("GOLD PLATE").Serialized());
    // One mask from the first case and one from the call above; the refused calls wrote none.
    EXPECT_EQ(DataDb().RowCount("QzIvMask"), 2);
}

} // namespace
