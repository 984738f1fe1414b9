/*
 * Runs the purchase order rules against a real company database: suggesting and checking order
 * quantities, minimum and maximum levels, receiving serial ranges, splitting a line by missing or
 * damaged items, buffered window edits and the print selection. A test seeds rows by SQL,
 * refreshes the open dataset so that it sees them, calls a rule object, and reads the result back
 * by a separate query or from the dataset. The rule objects and the store work on the current row
 * of shared datasets, so the order of refresh, choosing an order and positioning decides which
 * line is judged.
 */
#include <functional>

#include "InventoryFixture.h"

#include "database/engine/Query.h"
#include "inventory/PoCreateRules.h"
#include "inventory/PoMissingDamage.h"
#include "inventory/PoPrint.h"
#include "inventory/PoReceiveRules.h"
#include "inventory/PoStore.h"

namespace {

// The helpers insert by SQL, past the open datasets, so a refresh has to follow an insert before
// the rules can see the row. The two line readers use a query of their own, which neither moves
// the cursor of the dataset under test nor shows an edit still pending there.
class PoRulesTest : public TInventoryTest {
protected:
    void SetUp() override {
        TInventoryTest::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function. Without this test
        // the inserts below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // TL2 takes two letters and four digits, such as AB1000. CNT below has empty templates,
        // which makes it the type that is counted without serials.
        AddType(7, "P", "TL2", "TWO LETTER PLATE", "aa9999", "zz9999");
        AddType(8, "T", "CNT", "COUNTED ITEMS", "", "");
        Dm->IvSelectTbl.Refresh();
    }
    void Level(const QString& tag, int minLevel, int maxLevel, int pack, const QString& desc = "LEVEL") {
        Insert(CompanyDb(), "NivaInvPos",
               {{"IvTagCode", tag}, {"IvDescription", desc}, {"IvMinLevel", minLevel}, {"IvMaxLevel", maxLevel}, {"IvStandardPack", pack}});
        // The row was written past this dataset. The refresh also matters for callers that go on
        // to position the table with First().
        Dm->NivaInvPosTbl.Refresh();
    }
    // "tag:count" of every work line, in order.
    QStringList WipLines() {
        QStringList lines;
        TQuery q;
        q.SetDatabase(&CompanyDb());
        // Ordering by rowid gives the order of insertion, so the expected lists also check in
        // which order the lines were added.
        q.SetSQL("SELECT IvTagCode, IvCount, IvMinLevel, IvMaxLevel FROM NivaPosWip ORDER BY rowid");
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            lines << q.FieldByName("IvTagCode").AsString() + ":" + QString::number(q.FieldByName("IvCount").AsInteger());
        return lines;
    }
    // A line of an order; returns after positioning NivaPosTbl on it (order chosen).
    void PosLine(TPoReceiveRules& rules, int po, const QString& desc, const QString& tag, int count, const QString& low = {},
                 const QString& high = {}, int receipt = 0, bool forceClose = false) {
        // The receipt count and the forced close can be preset, so a test can start from a line
        // that is already received. The order date is fixed and stored as yyyymmdd.
        Insert(CompanyDb(), "NivaPos",
               {{"IvPoNumber", po}, {"IvPoOrderDate", "20261201"}, {"IvTagCode", tag}, {"IvDescription", desc},
                {"IvCount", count}, {"IvSerialLow", low}, {"IvSerialHigh", high}, {"IvReceiptCount", receipt},
                {"IvForceClose", forceClose}, {"IvPrevReceiptCount", 0}});
        Dm->NivaPosTbl.Refresh();
        // The order has to be chosen after the refresh and before Last(), so that Last() lands on
        // the line just inserted, also when the order already has lines.
        rules.ChooseOrder(QString::number(po));
        Dm->NivaPosTbl.Last();
    }
    QStringList PosLines() {
        QStringList lines;
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL("SELECT * FROM NivaPos ORDER BY rowid");
        q.Open();
        // Empty fields leave their separators standing: a line without serials and status reads
        // "40 - r0 c10  fc0 mod0", with two blanks where the status would be. Expected strings
        // must keep both.
        for (q.First(); !q.Eof(); q.Next())
            lines << QString("%1 %2-%3 r%4 c%5 %6 fc%7 mod%8")
                         .arg(q.FieldByName("IvPoNumber").AsInteger())
                         .arg(q.FieldByName("IvSerialLow").AsString(), q.FieldByName("IvSerialHigh").AsString())
                         .arg(q.FieldByName("IvReceiptCount").AsInteger())
                         .arg(q.FieldByName("IvCount").AsInteger())
                         .arg(q.FieldByName("IvStatus").AsString())
                         .arg(int(q.FieldByName("IvForceClose").AsBoolean()))
                         .arg(int(q.FieldByName("IvLineModFlag").AsBoolean()));
        return lines;
    }
};

// --- Create page --------------------------------------------------------------------------------

TEST_F(PoRulesTest, NewOrdersOnlyWhatIsBelowItsMinimumViewAllEveryTagCodeInStock) {
    AddSeries(1, "P", "RP3", "AAA0001", 30);  // 30 on hand, min 10: nothing due
    AddSeries(6, "C", "CM1", "11AAAA", 3);    // in stock, no levels
    AddSeries(6, "C", "CM1", "22AAAA", 2);    // a second series of the same tag code
    Level("RP3", 10, 50, 1);
    Level("Y27", 5, 100, 25);                 // none on hand: 100 in packs of 25
    TPoCreateRules rules(*Dm);
    // Y27 has 0 on hand against a minimum of 5, so it is due. Filling up to 100 takes four packs
    // of 25. RP3 has 30 against a minimum of 10 and gets no line.
    EXPECT_EQ(rules.FillNew(), 1);
    EXPECT_EQ(WipLines(), QStringList{"Y27:100"});
    EXPECT_EQ(rules.FillNew(), 0) << "never a second line for a tag code";
    // The two lines added are RP3 and CM1. Y27 already has its line and keeps its 100.
    EXPECT_EQ(rules.FillViewAll(), 2);
    EXPECT_EQ(WipLines(), (QStringList{"Y27:100", "RP3:0", "CM1:0"}));
    // The two CM1 series of 3 and 2 items share one line, with 5 on hand. Having no level row, the
    // tag code gets a maximum of 0.
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvQtyOnHand FROM NivaPosWip WHERE IvTagCode = 'CM1'").toInt(), 5);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvMaxLevel FROM NivaPosWip WHERE IvTagCode = 'CM1'").toInt(), 0);
    // One line above 0 is enough to send, although RP3 and CM1 stand at 0.
    EXPECT_TRUE(rules.SendEnabled());

    // Lines left at 0 are dropped (Create PO, Send, Exit).
    rules.DeleteZeroLines();
    EXPECT_EQ(WipLines(), QStringList{"Y27:100"});
}

TEST_F(PoRulesTest, ATypedQuantityIsNeverOverwrittenByTheRefresh) {
    // With nothing on hand the suggestion is 100, so the 7 typed below can't be mistaken for a
    // recalculated quantity.
    Level("Y27", 5, 100, 1);
    TPoCreateRules rules(*Dm);
    rules.FillNew();
    TTable& wip = Dm->NivaPosWipTbl;
    wip.First();
    wip.Edit();
    wip.FieldByName("IvCount").SetAsInteger(7);
    // The typed quantity must be in the table before the refresh, since this test is about stored
    // lines and not about a pending edit.
    wip.Post();
    rules.RefreshAllLines();
    EXPECT_EQ(WipLines(), QStringList{"Y27:7"});
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvMinLevel FROM NivaPosWip").toInt(), 5);
}

TEST_F(PoRulesTest, AddItemOffersOnlyTypesWithoutALine) {
    TPoCreateRules rules(*Dm);
    // The count is taken before the line is added and compared afterwards, so the test doesn't
    // depend on how many types the fixture sets up.
    const int types = int(rules.TypesNotOnOrder().size());
    ASSERT_TRUE(rules.AppendLine("YEAR DECAL 2027"));
    EXPECT_EQ(rules.TypesNotOnOrder().size(), types - 1);
    EXPECT_FALSE(rules.TypesNotOnOrder().contains("YEAR DECAL 2027"));
    EXPECT_FALSE(rules.AppendLine("NO SUCH TYPE"));
    // A new line starts at 0. That is enough to allow deleting the order but not to allow sending
    // it.
    EXPECT_TRUE(rules.DeleteEnabled());
    EXPECT_FALSE(rules.SendEnabled()) << "a line at 0 is nothing to send";
    rules.DeleteOrder();
    EXPECT_FALSE(rules.DeleteEnabled());
}

TEST_F(PoRulesTest, ALineWithoutDescriptionIsCancelledNotStored) {
    TPoCreateRules rules(*Dm);
    ASSERT_TRUE(rules.AppendLine("YEAR DECAL 2027"));
    TTable& wip = Dm->NivaPosWipTbl;
    wip.First();
    wip.Edit();
    wip.FieldByName("IvDescription").SetAsString("");
    wip.FieldByName("IvCount").SetAsInteger(9);
    // Posting without a description drops the whole edit instead of throwing. The count of 9 set
    // in the same edit is lost too, which is why the row still holds 0 afterwards.
    EXPECT_NO_THROW(wip.Post());
    EXPECT_EQ(wip.State(), TDataSetState::Browse);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvDescription FROM NivaPosWip").toString(), "YEAR DECAL 2027");
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvCount FROM NivaPosWip").toInt(), 0);
    // For an appended row the cancel means that no row comes into being, so the table keeps its
    // one line.
    wip.Append();
    wip.FieldByName("IvTagCode").SetAsString("TL2");
    wip.FieldByName("IvCount").SetAsInteger(5);
    EXPECT_NO_THROW(wip.Post());
    EXPECT_EQ(wip.State(), TDataSetState::Browse);
    EXPECT_EQ(CompanyDb().RowCount("NivaPosWip"), 1);
    // The cancelled posts must leave the dataset usable: the remaining line stands at 0 and is
    // deleted here.
    EXPECT_NO_THROW(rules.DeleteZeroLines());
}

TEST_F(PoRulesTest, OrderQuantityChecks) {
    Level("P12", 10, 100, 12);
    Level("P0", 0, 100, 0);
    Level("MX1", 0, 1, 1);
    Level("M100", 10, 100, 1);  // nothing on hand: 100 suggested
    // ToDelete and ToOk say where the focus is going, and that decides which checks apply. The
    // pack check is skipped on the way to Delete Item, and the maximum is only a warning on the
    // way to OK. For example, 30 in packs of 12 leaves 6 over and is refused, while 36 is three
    // full packs.
    struct TCase {
        const char* Name;
        const char* Tag;
        int Count;
        bool ToDelete, ToOk;
        TPoCreateRules::TQtyCheck Result;
        const char* Message;
    } cases[] = {
        {"pack 0 counts as 1", "P0", 7, false, true, TPoCreateRules::qcOk, ""},
        {"no level row: pack 1, nothing to check", "NONE", 7, false, true, TPoCreateRules::qcOk, ""},
        {"pack 12 refuses 30", "P12", 30, false, false, TPoCreateRules::qcPackError,
         "Order quantity must be a multiple of the standard package quantity of 12"},
        {"pack 12 takes 36", "P12", 36, false, false, TPoCreateRules::qcOk, ""},
        {"going to Delete Item skips the pack", "P12", 30, true, false, TPoCreateRules::qcOk, ""},
        {"maximum 1 never warns", "MX1", 500, false, true, TPoCreateRules::qcOk, ""},
        {"over the maximum warns leaving for OK", "M100", 120, false, true, TPoCreateRules::qcMaxWarning,
         "Order quantity exceeds the maximum level of 100"},
        {"over the maximum elsewhere does not warn", "M100", 120, false, false, TPoCreateRules::qcOk, ""},
    };
    TPoCreateRules rules(*Dm);
    for (const TCase& c : cases) {
        QString message;
        EXPECT_EQ(rules.CheckOrderQty(c.Tag, c.Count, c.ToDelete, c.ToOk, message), c.Result) << c.Name;
        // The accepted cases expect an empty message, so a text set without an error fails as
        // well.
        EXPECT_EQ(message, QLatin1String(c.Message)) << c.Name;
    }
    // The suggested quantity itself never warns.
    Level("S150", 10, 150, 1);
    CompanyDb().ExecSQL("UPDATE NivaInvPos SET IvMaxLevel = 100 WHERE IvTagCode = 'S150'");
    QString message;
    EXPECT_EQ(rules.CheckOrderQty("S150", 100, false, true, message), TPoCreateRules::qcOk);
}

// --- levels ------------------------------------------------------------------------------------

TEST_F(PoRulesTest, LevelChecksAndThePurge) {
    using R = TPoCreateRules;
    // A row gives the two fields as typed, with the result of leaving the minimum and that of
    // leaving the maximum. With 5/0 the maximum may simply not be typed yet, so leaving the
    // minimum passes the focus on, while leaving the maximum at 0 is refused.
    struct TCase {
        const char* Name;
        const char* Min;
        const char* Max;
        R::TLevelCheck LeaveMin, LeaveMax;
    } cases[] = {
        {"5/0 survives the minimum, the maximum is next", "5", "0", R::lcFocusMax, R::lcMaxBelowMin},
        {"10/4 is refused", "10", "4", R::lcMinAboveMax, R::lcMaxBelowMin},
        {"2/8 is fine", "2", "8", R::lcOk, R::lcOk},
        {"empty minimum is 0", "", "8", R::lcOk, R::lcOk},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(R::LeaveMin(c.Min, c.Max, false), c.LeaveMin) << c.Name;
        EXPECT_EQ(R::LeaveMax(c.Min, c.Max, false), c.LeaveMax) << c.Name;
        // Delete Item must stay reachable from a row with impossible levels, or the user could not
        // get rid of it.
        EXPECT_EQ(R::LeaveMax(c.Min, c.Max, true), R::lcOk) << c.Name << " (to Delete Item)";
    }
    EXPECT_EQ(R::LevelMessage(R::lcMinAboveMax), "Minimum Level must be less then the Maximum Level.");
    EXPECT_EQ(R::LevelMessage(R::lcMaxBelowMin), "Maximum Level must be greater then the Minimum Level.");

    Level("A", 5, 0, 1);
    Level("B", 10, 4, 1);
    Level("C", 0, 0, 1);
    Level("D", 2, 8, 1);
    TPoCreateRules rules(*Dm);
    // The purge takes A (5 above 0), B (10 above 4) and C (both 0). Only D, with 2 below 8, is a
    // usable pair.
    EXPECT_EQ(rules.PurgeLevels(), 3);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT group_concat(IvTagCode) FROM NivaInvPos").toString(), "D");
}

TEST_F(PoRulesTest, LevelRowsAreOfferedOnlyForTypesWithSerials) {
    TPoCreateRules rules(*Dm);
    // COUNTED ITEMS has no serial templates, so no level row is offered for it.
    QStringList offered = rules.TypesForLevels();
    EXPECT_FALSE(offered.contains("COUNTED ITEMS"));
    EXPECT_TRUE(offered.contains("TWO LETTER PLATE"));
    // The new row starts with both levels at 0 and a pack of 1. The type then leaves the offered
    // list, which keeps it from getting a second row.
    ASSERT_TRUE(rules.AppendLevel("TWO LETTER PLATE"));
    EXPECT_FALSE(rules.TypesForLevels().contains("TWO LETTER PLATE"));
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvTagCode || '/' || IvMinLevel || '/' || IvMaxLevel || '/' || IvStandardPack FROM NivaInvPos").toString(),
              "TL2/0/0/1");
}

// --- receiving ---------------------------------------------------------------------------------

TEST_F(PoRulesTest, ReceiveLineChecks) {
    AddSeries(7, "P", "TL2", "AB1020", 5);  // AB1020-AB1024 in stock
    // Quantity is the text as typed, because an empty or non-numeric entry is part of what is
    // checked. The count includes both ends: AB1000 with 9 items ends at AB1008, eight steps on.
    // AB1015 to AB1020 is a correct range of 6, so that case can fail only on the stock, which it
    // touches at AB1020. A line with neither serial passes with a count of 0 or none, but one
    // serial is enough to make the checks apply.
    struct TCase {
        const char* Name;
        const char* Desc;
        const char* Tag;
        const char* Low;
        const char* High;
        const char* Quantity;
        bool Valid;
        const char* Message;
        TPoReceiveRules::TFocus Focus;
    } cases[] = {
        {"a range of 10 with its count", "TWO LETTER PLATE", "TL2", "AB1000", "AB1009", "10", true, "", TPoReceiveRules::fcNone},
        {"the count must reach the end", "TWO LETTER PLATE", "TL2", "AB1000", "AB1009", "9", false,
         "The ending serial number should be AB1008 using a batch count of 9.", TPoReceiveRules::fcEndSerial},
        {"a bad beginning serial", "TWO LETTER PLATE", "TL2", "A1000", "AB1009", "10", false,
         "The beginning serial does not match the required format.", TPoReceiveRules::fcBegSerial},
        {"a bad ending serial", "TWO LETTER PLATE", "TL2", "AB1000", "AB10X9", "10", false,
         "The ending serial does not match the required format.", TPoReceiveRules::fcEndSerial},
        {"a count that is no number", "TWO LETTER PLATE", "TL2", "AB1000", "AB1009", "1O", false,
         "The batch count must only contain numeric characters.", TPoReceiveRules::fcQuantity},
        {"serials with a count of 0", "TWO LETTER PLATE", "TL2", "AB1000", "AB1000", "0", false,
         "The batch count must be at least 1.", TPoReceiveRules::fcQuantity},
        {"serials with no count", "TWO LETTER PLATE", "TL2", "AB1000", "AB1009", "", false,
         "The batch count must only contain numeric characters.", TPoReceiveRules::fcQuantity},
        {"touching a series of the same tag code", "TWO LETTER PLATE", "TL2", "AB1015", "AB1020", "6", false,
         "Using the beginning serial and ending serial specified, duplicate inventory would be generated.  Inventory not added.\n"
         "Series TL2 AB1020 to AB1024 already holds AB1020 to AB1020.",
         TPoReceiveRules::fcBegSerial},
        {"the same range under another tag code", "REGULAR PLATE (OLD SERIES)", "RP2", "AB10150", "AB10160", "11", true, "",
         TPoReceiveRules::fcNone},
        {"a counted-only type asks no serials", "COUNTED ITEMS", "CNT", "", "", "25", true, "", TPoReceiveRules::fcNone},
        {"no serials and no count", "TWO LETTER PLATE", "TL2", "", "", "", true, "", TPoReceiveRules::fcNone},
        {"no serials and a count of 0", "TWO LETTER PLATE", "TL2", "", "", "0", true, "", TPoReceiveRules::fcNone},
        {"a count of 0 with only a beginning serial", "TWO LETTER PLATE", "TL2", "AB1000", "", "0", false,
         "The ending serial does not match the required format.", TPoReceiveRules::fcEndSerial},
    };
    TPoReceiveRules rules(*Dm);
    int po = 100;
    for (const TCase& c : cases) {
        // Each case gets an order of its own, from 101 up. Lines of one order are checked against
        // each other, and several cases use the same range.
        PosLine(rules, ++po, c.Desc, c.Tag, 50, c.Low, c.High);
        QString message;
        TPoReceiveRules::TFocus focus = TPoReceiveRules::fcNone;
        EXPECT_EQ(rules.ValidateLine(c.Quantity, TPoReceiveRules::toOther, message, focus), c.Valid) << c.Name;
        EXPECT_EQ(message, QLatin1String(c.Message)) << c.Name;
        EXPECT_EQ(focus, c.Focus) << c.Name;
    }
}

TEST_F(PoRulesTest, ABadCountCountsAsValidWhileTheFocusGoesToTheSerialsCloseOrDelete) {
    TPoReceiveRules rules(*Dm);
    PosLine(rules, 5, "TWO LETTER PLATE", "TL2", 10, "AB1000", "AB1009");
    // These are the places where the user can still correct the line or get rid of it, so a wrong
    // count must not hold the focus back.
    for (auto target : {TPoReceiveRules::toBegSerial, TPoReceiveRules::toEndSerial, TPoReceiveRules::toCloseLine,
                        TPoReceiveRules::toDeleteItem}) {
        QString message;
        TPoReceiveRules::TFocus focus;
        EXPECT_TRUE(rules.ValidateLine("x", target, message, focus)) << target;
    }
}

// The two ranges share AB1005 to AB1009. The line must be refused whichever of the two is current,
// so the comparison can't depend on which was entered first.
TEST_F(PoRulesTest, ARangeOverlappingAnotherLineOfTheOrderIsRefused) {
    TPoReceiveRules rules(*Dm);
    PosLine(rules, 9, "TWO LETTER PLATE", "TL2", 10, "AB1000", "AB1009", 10);
    PosLine(rules, 9, "TWO LETTER PLATE", "TL2", 10, "AB1005", "AB1014");
    QString message;
    TPoReceiveRules::TFocus focus;
    EXPECT_FALSE(rules.ValidateLine("10", TPoReceiveRules::toOther, message, focus));
    Dm->NivaPosTbl.First();
    EXPECT_FALSE(rules.ValidateLine("10", TPoReceiveRules::toOther, message, focus)) << "the other line overlaps this one";
    // AB1010 follows directly on AB1009: neighbouring ranges don't overlap. The order starts out
    // with just these two rows, so rowid 2 is the second line.
    CompanyDb().ExecSQL("UPDATE NivaPos SET IvSerialLow = 'AB1010', IvSerialHigh = 'AB1019' WHERE rowid = 2");
    Dm->NivaPosTbl.Refresh();
    // ValidateLine() judges the current row, so the cursor is put back on the first line after the
    // refresh.
    Dm->NivaPosTbl.First();
    EXPECT_TRUE(rules.ValidateLine("10", TPoReceiveRules::toOther, message, focus)) << message.toStdString();
}

TEST_F(PoRulesTest, OrderListSyncAndEnabling) {
    TPoReceiveRules rules(*Dm);
    // 99999999 is the placeholder for receipts without a real order. It is offered even when the
    // table holds no lines at all.
    EXPECT_EQ(rules.OrderList(), QStringList{"99999999"});
    EXPECT_TRUE(rules.SyncNeeded()) << "no real order";
    PosLine(rules, 300, "TWO LETTER PLATE", "TL2", 10, "AB1000", "AB1009");
    EXPECT_FALSE(rules.SyncNeeded());
    PosLine(rules, 200, "COUNTED ITEMS", "CNT", 5);
    // Order 200 was added after 300 but is listed first, and the placeholder stays at the end.
    EXPECT_EQ(rules.OrderList(), (QStringList{"200", "300", "99999999"}));
    EXPECT_TRUE(rules.SyncNeeded()) << "an open line lacks its range";
    // With a count of 0 the line expects nothing and needs no range. No refresh is made here, so
    // SyncNeeded() has to notice the change by itself.
    CompanyDb().ExecSQL("UPDATE NivaPos SET IvCount = 0 WHERE IvPoNumber = 200");
    EXPECT_FALSE(rules.SyncNeeded());

    // A real order: the expected line cannot be deleted; it can be closed.
    rules.ChooseOrder("300");
    auto e = rules.Enabling(true);
    EXPECT_TRUE(e.Serials);
    EXPECT_TRUE(e.CloseLine);
    EXPECT_FALSE(e.DeleteItem);
    EXPECT_FALSE(e.MarkMissing) << "nothing received yet";
    // The template comes from the type of the current line, TL2.
    EXPECT_EQ(e.BeginTemplate, "aa9999");

    // The placeholder: no close, lines deletable; today's date while it has none.
    PosLine(rules, 99999999, "COUNTED ITEMS", "CNT", 0);
    // PosLine() stores a date, so it has to be cleared before the fallback to today's date can be
    // seen.
    CompanyDb().ExecSQL("UPDATE NivaPos SET IvPoOrderDate = NULL WHERE IvPoNumber = 99999999");
    Dm->NivaPosTbl.Refresh();
    rules.ChooseOrder("99999999");
    e = rules.Enabling(true);
    EXPECT_FALSE(e.CloseLine);
    EXPECT_TRUE(e.DeleteItem);
    EXPECT_FALSE(e.Serials) << "counted only";
    EXPECT_EQ(rules.OrderDateShown(QDate(2026, 12, 17)), "12/17/2026");
    // The placeholder now has a line of its own in the table and must still be listed only once.
    EXPECT_EQ(rules.OrderList().count("99999999"), 1);
}

TEST_F(PoRulesTest, AddedLinesCarryTheOrderAndTheShownDate) {
    TPoReceiveRules rules(*Dm);
    rules.ChooseOrder("99999999");
    EXPECT_FALSE(rules.OrderHasLines());
    // The date is passed as shown, 12/17/2026, and stored as 20261217. An empty date stays empty.
    ASSERT_TRUE(rules.AddLine("TWO LETTER PLATE", "12/17/2026"));
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvPoNumber || ' ' || IvPoOrderDate || ' ' || IvTagCode FROM NivaPos").toString(),
              "99999999 20261217 TL2");
    EXPECT_EQ(TPoReceiveRules::ShownDateToStored(""), "");
    // The line without anything on it goes when the group is left.
    rules.LeaveGroup();
    EXPECT_EQ(CompanyDb().RowCount("NivaPos"), 0);
}

TEST_F(PoRulesTest, SendNeedsAReceiptOrAForcedClose) {
    TPoReceiveRules rules(*Dm);
    PosLine(rules, 40, "TWO LETTER PLATE", "TL2", 10);
    EXPECT_FALSE(rules.SendEnabled());
    TTable& pos = Dm->NivaPosTbl;
    pos.Edit();
    pos.FieldByName("IvForceClose").SetAsBoolean(true);
    // The modified flag is set inside the open edit, so it is posted together with the forced
    // close.
    rules.ApplyLineModified();
    EXPECT_TRUE(pos.FieldByName("IvLineModFlag").AsBoolean());
    EXPECT_TRUE(rules.SendEnabled()) << "the pending edit is posted first";
    // SendEnabled() has posted the edit, so a new one must be opened before the fields can be set
    // again.
    pos.Edit();
    pos.FieldByName("IvForceClose").SetAsBoolean(false);
    pos.FieldByName("IvStatus").SetAsString("D");
    // With nothing received and no forced close, the status D set above has nothing to apply to.
    // The call clears it together with the modified flag, before the post.
    rules.AfterQuantityForOk();
    pos.Post();
    EXPECT_EQ(PosLines(), QStringList{"40 - r0 c10  fc0 mod0"}) << "no receipt: no status, not modified";
}

// --- missing / damaged --------------------------------------------------------------------------

TEST_F(PoRulesTest, MarkingRowsSplitsTheLineIntoRuns) {
    TPoReceiveRules rules(*Dm);
    PosLine(rules, 600, "TWO LETTER PLATE", "TL2", 10, "AB1000", "AB1009", 10, true);
    TPoMissingDamage md(*Dm, false);
    // One row is made per serial of the line, AB1000 to AB1009.
    EXPECT_EQ(md.Fill(), 10);
    EXPECT_EQ(md.StatusChoices(), (QStringList{"Damaged", "Missing", "Available"}));
    TTable& tmp = Dm->NivaPosTmpTbl;
    EXPECT_EQ(tmp.RecordCount(), 10);
    tmp.Append();
    EXPECT_EQ(tmp.State(), TDataSetState::Browse) << "the grid cannot add rows";
    tmp.First();
    // Two rows on from AB1000 is AB1002. KeyStatus() marks the current row and does not advance,
    // so Next() is needed to reach AB1003.
    tmp.MoveBy(2);
    EXPECT_TRUE(md.KeyStatus(u'd'));
    tmp.Next();
    EXPECT_TRUE(md.KeyStatus(u'D'));
    EXPECT_FALSE(md.KeyStatus(u'U')) << "unassigned only at a title-clerk station";
    EXPECT_FALSE(md.KeyStatus(u'q'));
    // Neighbouring rows of equal status form one run: AB1000-AB1001 plain, AB1002-AB1003 damaged,
    // AB1004-AB1009 plain. Their counts 2, 2 and 6 add up to the 10 expected before. The forced
    // close goes to the last piece alone, and the temporary rows are gone afterwards.
    md.Split();
    EXPECT_EQ(PosLines(), (QStringList{"600 AB1000-AB1001 r2 c2  fc0 mod1", "600 AB1002-AB1003 r2 c2 D fc0 mod1",
                                       "600 AB1004-AB1009 r6 c6  fc1 mod1"}));
    EXPECT_EQ(CompanyDb().RowCount("NivaPosTmp"), 0);
}

TEST_F(PoRulesTest, OneStatusRewritesTheLineOnly) {
    TPoReceiveRules rules(*Dm);
    // Only 5 of the 20 expected items have arrived. Because all 5 get the same status, the line
    // isn't split and its expected count stays at 20.
    PosLine(rules, 601, "TWO LETTER PLATE", "TL2", 20, "AB1000", "AB1004", 5);
    TPoMissingDamage md(*Dm, true);
    md.Fill();
    EXPECT_EQ(Dm->NivaPosTmpTbl.FieldByName("IvStatus").AsString(), "Unassigned");
    // There is no First() here: the loop relies on Fill() leaving the cursor on the first row. A
    // skipped row would keep its status and split the line.
    for (TTable& tmp = Dm->NivaPosTmpTbl; !tmp.Eof(); tmp.Next())
        md.KeyStatus(u'm');
    md.Split();
    EXPECT_EQ(PosLines(), QStringList{"601 AB1000-AB1004 r5 c20 M fc0 mod1"});
}

TEST_F(PoRulesTest, OnThePlaceholderTheExpectedQuantityIsNotSplit) {
    TPoReceiveRules rules(*Dm);
    // The placeholder expects nothing, so its count is 0. After the split the receipt count is
    // divided into 3 and 1, while both pieces keep an expected count of 0.
    PosLine(rules, 99999999, "TWO LETTER PLATE", "TL2", 0, "AB1000", "AB1003", 4);
    TPoMissingDamage md(*Dm, false);
    md.Fill();
    Dm->NivaPosTmpTbl.Last();
    md.KeyStatus(u'M');
    md.Split();
    EXPECT_EQ(PosLines(), (QStringList{"99999999 AB1000-AB1002 r3 c0  fc0 mod1", "99999999 AB1003-AB1003 r1 c0 M fc0 mod1"}));
}

// --- the window's store -------------------------------------------------------------------------

// What the window's boxes type reaches the row when it is posted, several boxes into one edit;
// a cancel drops it all.
TEST_F(PoRulesTest, StoreEditsReachTheRowOnlyWhenPosted) {
    TPoCreateRules create(*Dm);
    ASSERT_TRUE(create.AppendLine("TWO LETTER PLATE"));
    Dm->NivaPosWipTbl.First();
    TPoReceiveRules receive(*Dm);
    PosLine(receive, 11, "TWO LETTER PLATE", "TL2", 10);
    Level("TL2", 0, 0, 1);
    Dm->NivaInvPosTbl.First();
    TPoStore store(*Dm);
    // Type fills the fields, Post and Cancel end the edit, and Sql reads what is really stored.
    // The order line and the level set several fields, which shows that later setters join the
    // open edit instead of posting the earlier one.
    struct TCase {
        const char* Name;
        std::function<void()> Type, Post, Cancel;
        const char* Sql;
        const char* Before;
        const char* Posted;
    } cases[] = {
        {"work line", [&] { store.SetOrderQty(40); }, [&] { store.PostOrderLine(); }, [&] { store.CancelOrderLine(); },
         "SELECT IvCount FROM NivaPosWip", "0", "40"},
        {"order line",
         [&] {
             store.SetSerialLow("AB1000");
             store.SetSerialHigh("AB1009");
             store.SetReceiptCount(10);
             store.SetForceClose(true);
         },
         [&] { store.PostReceiptLine(); }, [&] { store.CancelReceiptLine(); },
         "SELECT ifnull(IvSerialLow, '') || '-' || ifnull(IvSerialHigh, '') || ' r' || IvReceiptCount || ' fc' || "
         "IvForceClose FROM NivaPos",
         "- r0 fc0", "AB1000-AB1009 r10 fc1"},
        {"level",
         [&] {
             store.SetLevel("IvMinLevel", 5);
             store.SetLevel("IvMaxLevel", 50);
             store.SetLevel("IvStandardPack", 25);
         },
         [&] { store.PostLevel(); }, [&] { store.CancelLevel(); },
         "SELECT IvMinLevel || '/' || IvMaxLevel || '/' || IvStandardPack FROM NivaInvPos", "0/0/1", "5/50/25"},
    };
    // The order of steps matters: the cancel comes first so that the following post finds no edit.
    // Had the cancel left something pending, that post would write it and fail the second check.
    for (const TCase& c : cases) {
        c.Type();
        c.Cancel();
        EXPECT_EQ(CompanyDb().SelectValue(c.Sql).toString(), c.Before) << c.Name << ": cancelled";
        c.Post();  // nothing pending: nothing written
        EXPECT_EQ(CompanyDb().SelectValue(c.Sql).toString(), c.Before) << c.Name << ": nothing pending";
        c.Type();
        EXPECT_EQ(CompanyDb().SelectValue(c.Sql).toString(), c.Before) << c.Name << ": typed, not posted";
        c.Post();
        EXPECT_EQ(CompanyDb().SelectValue(c.Sql).toString(), c.Posted) << c.Name;
    }
}

TEST_F(PoRulesTest, StoreDeletesDropAPendingEditAndTakeTheCurrentRowOnly) {
    TPoStore store(*Dm);
    EXPECT_NO_THROW(store.DeleteOrderLine()) << "no work line: nothing to delete";
    EXPECT_NO_THROW(store.DeleteLevel()) << "no level row: nothing to delete";
    Level("TL2", 0, 0, 1, "TWO LETTER PLATE");
    Level("CNT", 1, 5, 1, "COUNTED ITEMS");
    Dm->NivaInvPosTbl.First();
    // The setter leaves the TL2 row in edit. DeleteLevel() has to end that edit with the row, or
    // the 99 could end up in CNT, which must keep its 5.
    store.SetLevel("IvMaxLevel", 99);
    store.DeleteLevel();
    EXPECT_EQ(Dm->NivaInvPosTbl.State(), TDataSetState::Browse);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT group_concat(IvTagCode || ':' || IvMaxLevel) FROM NivaInvPos").toString(),
              "CNT:5");
    TPoCreateRules create(*Dm);
    ASSERT_TRUE(create.AppendLine("TWO LETTER PLATE"));
    ASSERT_TRUE(create.AppendLine("COUNTED ITEMS"));
    Dm->NivaPosWipTbl.First();
    // The same for the work lines: the pending quantity goes with the first line, and the second
    // one stays.
    store.SetOrderQty(3);
    store.DeleteOrderLine();
    EXPECT_EQ(Dm->NivaPosWipTbl.State(), TDataSetState::Browse);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT group_concat(IvTagCode) FROM NivaPosWip").toString(), "CNT");
}

// --- printing selection -------------------------------------------------------------------------

TEST_F(PoRulesTest, PrintSelectionTakesOneOrderAndLeavesTheLinesUnfiltered) {
    TPoReceiveRules rules(*Dm);
    PosLine(rules, 11, "TWO LETTER PLATE", "TL2", 10);
    PosLine(rules, 12, "COUNTED ITEMS", "CNT", 5);
    PosLine(rules, 12, "YEAR DECAL 2027", "Y27", 7);
    TQuery query;
    query.SetDatabase(&CompanyDb());
    ASSERT_TRUE(sqlSelectPoForPrint(*Dm, query, "12"));
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.FieldNames(), (QStringList{"IvPoNumber", "IvPoOrderDate", "IvTagCode", "IvDescription", "IvCount"}));
    // PosLine() has chosen an order on this dataset. The selection must end with the filter off
    // and the cursor on the first line of order 12, which is CNT.
    EXPECT_FALSE(Dm->NivaPosTbl.Filtered());
    EXPECT_EQ(Dm->NivaPosTbl.FieldByName("IvTagCode").AsString(), "CNT");
    // The whole text has to be the number of an existing order. "12 OR 1=1" must not be taken for
    // order 12, and a refused text leaves the earlier result in the query.
    for (const char* unknown : {"13", "", "12 OR 1=1"}) {
        EXPECT_FALSE(sqlSelectPoForPrint(*Dm, query, unknown)) << unknown;
        EXPECT_EQ(query.RecordCount(), 2) << "the query stays as it was";
    }
}

} // namespace
