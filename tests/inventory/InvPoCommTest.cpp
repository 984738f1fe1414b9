/*
 * Runs TInvPoComm against a simulated state host and checks both ends of each exchange: the
 * requests the host logged and the rows left in the company database. A test starts the host,
 * seeds orders or status changes, calls one exchange on Comm and then reads the requests with Sent
 * and the tables with Dump or direct queries. Rows written by raw SQL must be followed by a
 * Refresh or TablesChanged before an exchange can rely on them. The last tests take the same roads
 * through the inventory windows.
 */
#include <QFile>

#include "shell/forms/GridHeadings.h"
#include "InventoryHostFixture.h"
#include "database/engine/Query.h"
#include "inventory/InvPoComm.h"
#include "inventory/InvStatusUpdate.h"
#include "inventory/InvTransferReceipt.h"
#include "inventory/forms/InvListForm.h"
#include "common/ModalCloser.h"
#include "inventory/forms/NivaInvxForm.h"
#include "inventory/forms/NivaRecInvxForm.h"
#include "shell/forms/MarlowListView.h"
#include <QAction>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The inventory module against the state-host simulator over the stand-in communications
// library, company host code MC000001.
class InvPoCommTest : public TInventoryHostTest {
protected:
    // A failed ASSERT leaves only the function it stands in, so each helper is followed by a
    // HasFatalFailure check to stop the setup here too. The link is connected before Comm is
    // created.
    void SetUp() override {
        TInventoryTest::SetUp();
        if (HasFatalFailure())
            return;
        ConnectHostLink();
        if (HasFatalFailure())
            return;
        // The simulator writes its traffic to this file and Sent reads it back. HostArgs has to be
        // filled before a test calls StartHost, which is why it happens in the setup.
        LogFile = TempPath("host.log");
        HostArgs = {"--log", LogFile};
        // A second station, so that items assigned to station 2 have a terminal, TERM0002, to be
        // addressed to.
        Insert(CompanyDb(), "QzStations", {{"Name", "Back Lot"}, {"IvSecurityCode", "SEC00002"}, {"IvTerminalId", "TERM0002"}});
        Comm = std::make_unique<TInvPoComm>(*Dm);
        // Lines from the host pile up in HostLines over the whole test. The lambda captures the
        // fixture, which outlives Comm, so the connection ends before its target does.
        QObject::connect(Comm.get(), &TInvPoComm::HostMessages, [this](const QStringList& l) { HostLines << l; });
    }
    void TearDown() override {
        // Comm works on *Dm, so it is released before the base class takes the fixture down.
        Comm.reset();
        TInventoryHostTest::TearDown();
    }
    // The item lists of the requests the host received, in order.
    QStringList Sent(const QString& type = QString()) {
        // The log is read afresh on each call and covers the whole test so far, so requests of an
        // earlier exchange show up again unless the type narrows them down. A log that cannot be
        // opened gives an empty list.
        QFile f(LogFile);
        QStringList lists;
        if (!f.open(QIODevice::ReadOnly))
            return lists;
        for (const QString& line : QString::fromLatin1(f.readAll()).split('\n')) {
            if (!line.startsWith("SEND ") || !line.contains("QZ07$"))
                continue;
            // Everything after the second "|" is the record, cut into sections at "^": section 0
            // is the header and section 2 the item list. The value() calls give an empty string
            // when a record is shorter.
            const QStringList sections = line.section('|', 2).split('^');
            const QString header = sections.value(0);
            // Counting from 0, field 5 of the header is the request type, such as INVO or INVU; it
            // is also put in front of each returned list.
            if (!type.isEmpty() && header.section('$', 5, 5) != type)
                continue;
            // The record drops the list's trailing empty fields and ends the section with "%".
            QString list = sections.value(2);
            // A list ending in "TERM0001$$%" becomes "TERM0001", so expected texts stop at the
            // last filled field. The loop also ends when nothing is left.
            while (list.endsWith('%') || list.endsWith('$'))
                list.chop(1);
            lists << header.section('$', 5, 5) + " " + list;
        }
        return lists;
    }
    // Items, counters and the status list as one text.
    QString Dump() {
        // An item reads serial, colon, IvStat and then IvPoliceID: "AAA0001:NM" is status N with
        // change M pending, and "AAA0001:M" is status M with nothing pending. Counters follow
        // after "#", and status rows stand in brackets as range, status and return code. The ORDER
        // BY clauses keep the text the same from run to run.
        QStringList out;
        ForEach("SELECT IvSerial, IvStat, IvPoliceID FROM QzIvDetail ORDER BY IvSerial", [&](TQuery& q) {
            out << q.FieldByName("IvSerial").AsString() + ":" + q.FieldByName("IvStat").AsString() +
                       q.FieldByName("IvPoliceID").AsString();
        });
        ForEach("SELECT MasterIdCode FROM QzIvMaster ORDER BY MasterIdCode",
                [&](TQuery& q) { out << "#" + Counters(int(q.FieldByName("MasterIdCode").AsInteger())); });
        ForEach("SELECT IvSerialLow, IvSerialHigh, IvStatus, IvReturn FROM NivaInvxlist ORDER BY IvSerialLow", [&](TQuery& q) {
            out << "[" + q.FieldByName("IvSerialLow").AsString() + "-" + q.FieldByName("IvSerialHigh").AsString() + " " +
                       q.FieldByName("IvStatus").AsString() + " " + q.FieldByName("IvReturn").AsString() + "]";
        });
        return out.join(' ');
    }
    // Calls fn once per row with the query standing on that row, and not at all for an empty
    // result. The loop itself moves the cursor, so fn should only read.
    template <typename Fn>
    void ForEach(const QString& sql, Fn fn) {
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL(sql);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            fn(q);
    }
    // Five plates AAA0001-AAA0005: 1-2 missing, 3 available, 4 returned, 5 to station 2.
    void PendingChanges() {
        AddSeries(1, "P", "RP3", "AAA0001", 5, "NNANN");
        // A pending change is status N with the wanted letter in IvPoliceID and the former status
        // in IvOrigStat. The item assigned to another station carries that station's id as well.
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvPoliceID = 'M', IvOrigStat = 'A' WHERE IvSerial IN ('AAA0001', 'AAA0002')");
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvPoliceID = 'R', IvOrigStat = 'A' WHERE IvSerial = 'AAA0004'");
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvPoliceID = 'S', IvOrigStat = 'A', StationID = 2 WHERE IvSerial = 'AAA0005'");
        // Keeps the series in step with its items: AAA0003 is the one available and AAA0005 the
        // one assigned.
        CompanyDb().ExecSQL("UPDATE QzIvMaster SET IvAvailable = 1, IvAssigned = 1");
        Dm->TablesChanged();
        // Must come last, since it builds the status rows from the items set up above. It makes
        // three: AAA0001-AAA0002 for M, AAA0004 for R and AAA0005 for S. The last two are
        // neighbours but stay apart because their changes differ.
        TInvStatusUpdate(*Dm).BuildList();
    }

    QString LogFile;
    // Created at the end of SetUp and released first in TearDown, so it lives only while the
    // database and the link are up.
    std::unique_ptr<TInvPoComm> Comm;
    QStringList HostLines;
};

TEST_F(InvPoCommTest, OrderOf45LinesGoesOutInRowsOf20) {
    StartHost();
    // Tag codes are padded to two digits, T00 to T44, so 45 distinct lines are ordered.
    for (int i = 0; i < 45; ++i)
        Insert(CompanyDb(), "NivaPosWip", {{"IvTagCode", QString("T%1").arg(i, 2, 10, QChar('0'))}, {"IvDescription", "D"}, {"IvCount", 5}});
    QString po;
    Comm->SendOrderToHost(po);
    const QStringList sent = Sent("INVO");
    ASSERT_EQ(sent.size(), 3);
    // 45 lines at 20 a request make 20 + 20 + 5. Each line names the ordering terminal once, so
    // counting the terminal gives the lines in a request.
    const int sizes[] = {20, 20, 5};
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(sent[r].startsWith("INVO $$$$$T")) << sent[r].toStdString();
        EXPECT_EQ(sent[r].count("$TERM0001"), sizes[r]);
    }
    // Skips the five characters "INVO " and takes the 24 of the first line, up to and including
    // the "$" that leads into the next one: tag T00, count 5 and the terminal.
    EXPECT_EQ(sent[0].mid(5, 24).toStdString(), "$$$$$T00$5$$$$$TERM0001$");
    EXPECT_FALSE(po.isEmpty());
    // An accepted order moves from the work table NivaPosWip to NivaPos, so one is full and the
    // other empty.
    EXPECT_EQ(CompanyDb().RowCount("NivaPos"), 45);
    EXPECT_EQ(CompanyDb().RowCount("NivaPosWip"), 0);
}

TEST_F(InvPoCommTest, OrderOffPackUpdatesKnownPacksOnly) {
    // The script gives the host its own pack sizes. 30 plates are no multiple of 25, while 100
    // decals fit their pack of 100, yet the order is refused as a whole and both lines stay in
    // NivaPosWip.
    StartHost("PACK:RP3 Pack=25\nPACK:Y27 Pack=100\n");
    Insert(CompanyDb(), "NivaPosWip", {{"IvTagCode", "RP3"}, {"IvDescription", "PLATES"}, {"IvCount", 30}});
    Insert(CompanyDb(), "NivaPosWip", {{"IvTagCode", "Y27"}, {"IvDescription", "DECALS"}, {"IvCount", 100}});
    Insert(CompanyDb(), "NivaInvPos", {{"IvTagCode", "RP3"}, {"IvStandardPack", 10}});
    QString po;
    Comm->SendOrderToHost(po);
    // The pack size from the host replaces the stored 10. Y27 has no row in NivaInvPos and gets
    // none, so the row count stays 1.
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvStandardPack FROM NivaInvPos WHERE IvTagCode = 'RP3'").toInt(), 25);
    EXPECT_EQ(CompanyDb().RowCount("NivaInvPos"), 1);
    EXPECT_EQ(CompanyDb().RowCount("NivaPosWip"), 2);
    EXPECT_EQ(CompanyDb().RowCount("NivaPos"), 0);
    EXPECT_EQ(HostLines, QStringList{"ORDER QUANTITY MUST BE A MULTIPLE OF THE STANDARD PACK"});
}

TEST_F(InvPoCommTest, ReceiptsAndOpenOrders) {
    StartHost();
    Insert(CompanyDb(), "NivaPosWip", {{"IvTagCode", "RP3"}, {"IvDescription", "REGULAR PLATE"}, {"IvCount", 10}});
    Insert(CompanyDb(), "NivaPosWip", {{"IvTagCode", "Y27"}, {"IvDescription", "YEAR DECAL 2027"}, {"IvCount", 20}});
    QString po;
    Comm->SendOrderToHost(po);
    ASSERT_FALSE(po.isEmpty());
    // Receive 4 plates and close the decal line without stock.
    CompanyDb().ExecSQL("UPDATE NivaPos SET IvReceiptCount = 4, IvSerialLow = 'ABC0001', IvSerialHigh = 'ABC0004', "
                        "IvLineModFlag = 1 WHERE IvTagCode = 'RP3'");
    CompanyDb().ExecSQL("UPDATE NivaPos SET IvForceClose = 1 WHERE IvTagCode = 'Y27'");
    // The receipt was entered by raw SQL, so the open table is refreshed before HostReceiptUpdate
    // works from it.
    Dm->NivaPosTbl.Refresh();
    Comm->HostReceiptUpdate(po);
    const QStringList receipts = Sent("INVR");
    ASSERT_EQ(receipts.size(), 2);
    // The plate line reports 4 received with their first and last serial. The decal line carries F
    // for the forced close and leaves the count and serials empty.
    EXPECT_EQ(receipts[0].toStdString(), ("INVR $" + po + "$$$$RP3$$$4$ABC0001$ABC0004$TERM0001").toStdString());
    EXPECT_EQ(receipts[1].toStdString(), ("INVR $" + po + "$$$F$Y27$$$$$$TERM0001").toStdString());
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail", "IvStat = 'A'"), 4);
    // Of 10 ordered, 4 came in and 6 are still due, so the line stays open, while the force-closed
    // decal line is gone.
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvCount FROM NivaPos WHERE IvTagCode = 'RP3'").toInt(), 6);
    EXPECT_EQ(CompanyDb().RowCount("NivaPos", "IvTagCode = 'Y27'"), 0);
    Dm->NivaPosTbl.SetFiltered(false);

    // A synchronisation replaces the open line from the host: ordered 10, received 4 -> 6.
    CompanyDb().ExecSQL("UPDATE NivaPos SET IvCount = 99");
    // The count was set to 99 just before, a value the host does not hold, so reading 6 afterwards
    // proves that the line was rebuilt from the reply and not merely kept.
    Comm->GetOpenOrdersFromHost(QString());
    ASSERT_EQ(CompanyDb().RowCount("NivaPos"), 1);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvCount FROM NivaPos").toInt(), 6);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvPrevReceiptCount FROM NivaPos").toInt(), 4);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvDescription FROM NivaPos").toString(), "REGULAR PLATE");
}

TEST_F(InvPoCommTest, NoOpenOrderSaysSoAndAFailedLinkKeepsTheLines) {
    Insert(CompanyDb(), "NivaPos", {{"IvPoNumber", 555}, {"IvTagCode", "RP3"}, {"IvCount", 10}});
    // Nothing listens on a free port, so the request fails. A failed link must not be taken for an
    // answer of "no orders", or the open lines would be lost; only the host's real reply below
    // clears them.
    Settings.SetValue("Host/Port", TChildServer::FreePort());
    Comm->GetOpenOrdersFromHost(QString());  // no host
    EXPECT_EQ(CompanyDb().RowCount("NivaPos"), 1);
    StartHost();
    Comm->GetOpenOrdersFromHost(QString());
    EXPECT_TRUE(Messages.Texts().contains("NO OPEN PURCHASE ORDERS"));
    EXPECT_EQ(CompanyDb().RowCount("NivaPos"), 0);
}

TEST_F(InvPoCommTest, StatusUpdateRowsGoOutAsInvxOrInvu) {
    StartHost();
    PendingChanges();
    Comm->InventoryStationTransfer();
    const QStringList sent = Sent();
    ASSERT_EQ(sent.size(), 3);
    // Changes of status go as INVU with the status letter at the end. The assignment goes as INVX,
    // without a letter, and names the receiving terminal TERM0002 instead of the sender.
    EXPECT_EQ(sent[0].toStdString(), "INVU $$$$$RP3$2$$$AAA0001$AAA0002$TERM0001$M");
    EXPECT_EQ(sent[1].toStdString(), "INVU $$$$$RP3$1$$$AAA0004$AAA0004$TERM0001$R");
    EXPECT_EQ(sent[2].toStdString(), "INVX $$$$$RP3$1$$$AAA0005$AAA0005$TERM0002");
    // After acceptance the pending letter has become the item's status and the return code is 0.
    // The counters stay as they were, since PendingChanges had already adjusted them.
    EXPECT_EQ(Dump().toStdString(), "AAA0001:M AAA0002:M AAA0003:A AAA0004:R AAA0005:S #1/0/1/5 [AAA0001-AAA0002 M 0] "
                      "[AAA0004-AAA0004 R 0] [AAA0005-AAA0005 S 0]");
}

// One course the exchange can take. Name becomes the test's suffix, Script steers the simulator,
// Dump is the expected state afterwards and Boxes the number of message boxes shown.
struct TRoadCase {
    const char* Name;
    const char* Script;
    const char* Dump;
    int Boxes;
};

// The fixture already derives from a GoogleTest test class, so the parameter is added through
// WithParamInterface alone.
class InvPoCommRoadTest : public InvPoCommTest, public ::testing::WithParamInterface<TRoadCase> {};

TEST_P(InvPoCommRoadTest, StatusUpdateRoads) {
    const TRoadCase& c = GetParam();
    // "DOWN" is not a script for the simulator: no host is started and the port is pointed where
    // nobody listens.
    if (QString(c.Script) != "DOWN")
        StartHost(c.Script);
    else
        Settings.SetValue("Host/Port", TChildServer::FreePort());
    PendingChanges();
    Comm->InventoryStationTransfer();
    EXPECT_EQ(Dump().toStdString(), c.Dump);
    EXPECT_EQ(Messages.Shown().size(), c.Boxes) << Messages.Texts().join('|').toStdString();
}

// The state PendingChanges leaves, with each change still pending and X as the return code of rows
// without an answer.
const char* Untouched = "AAA0001:NM AAA0002:NM AAA0003:A AAA0004:NR AAA0005:NS #1/0/1/5 [AAA0001-AAA0002 M X] "
                        "[AAA0004-AAA0004 R X] [AAA0005-AAA0005 S X]";

// A refusal concerns one row: row 2 keeps its pending change with return code 2, and row 3 still
// goes through. A garbled reply or a dropped link ends the run instead: rows answered before it
// stay done, and the rest keep X for a later attempt.
INSTANTIATE_TEST_SUITE_P(
    Roads, InvPoCommRoadTest,
    ::testing::Values(
        TRoadCase{"HostDown", "DOWN", Untouched, 0},
        TRoadCase{"Garbage", "type:INVU !GARBAGE\n", Untouched, 0},
        TRoadCase{"RefusedRow2", "INVU:RP3/AAA0004 PO1Status=2|Msg1=ITEM NOT FOUND\n",
                  "AAA0001:M AAA0002:M AAA0003:A AAA0004:NR AAA0005:S #1/0/1/5 [AAA0001-AAA0002 M 0] "
                  "[AAA0004-AAA0004 R 2] [AAA0005-AAA0005 S 0]",
                  0},
        TRoadCase{"DroppedAtRow2", "INVU:RP3/AAA0004 !DROP\n",
                  "AAA0001:M AAA0002:M AAA0003:A AAA0004:NR AAA0005:NS #1/0/1/5 [AAA0001-AAA0002 M 0] "
                  "[AAA0004-AAA0004 R X] [AAA0005-AAA0005 S X]",
                  0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InvPoCommTest, AReplyBrokenHalfwayLeavesEverythingAsItWas) {
    StartHost();
    PendingChanges();
    // The hook fires when a reply has been worked in but not yet committed. Its exception reaches
    // the caller as EInvPoComm, and the unchanged dump shows that no half of the reply was kept.
    Comm->BeforeReplyCommit = [] { throw std::runtime_error("disk full"); };
    EXPECT_THROW(Comm->InventoryStationTransfer(), EInvPoComm);
    EXPECT_EQ(Dump().toStdString(), Untouched);
}

TEST_F(InvPoCommTest, RangeOfUnknownFirstSerialIsNotSent) {
    StartHost();
    PendingChanges();
    // No item bears QQQ0001, so this range has no first item to start from. It is passed over and
    // the other two of the three rows are still sent.
    CompanyDb().ExecSQL("UPDATE NivaInvxlist SET IvSerialLow = 'QQQ0001' WHERE IvSerialLow = 'AAA0004'");
    Dm->NivaInvxlistTbl.Refresh();
    Comm->InventoryStationTransfer();
    EXPECT_EQ(Sent().size(), 2);
}

TEST_F(InvPoCommTest, TransfersArriveInPagesAndAreReceived) {
    StartHost();
    // Twelve single-plate ranges handed to this station's terminal by another station.
    for (int i = 0; i < 12; ++i)
        Insert(CompanyDb(), "NivaInvxlist", {{"IvTagCode", "RP3"}, {"IvSerialLow", QString("XYZ%1").arg(1000 + i)},
                                             {"IvSerialHigh", QString("XYZ%1").arg(1000 + i)}, {"IvCount", 1},
                                             {"StationID", "1"}, {"IvStatus", "S"}});
    AddSeries(1, "P", "RP3", "XYZ1000", 12, "N");
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvPoliceID = 'S'");
    Dm->NivaInvxlistTbl.Refresh();
    // Sends the twelve ranges out so that the simulated host holds them. The items and series are
    // then deleted, so any plates found later must have come from the receipt.
    Comm->InventoryStationTransfer();
    CompanyDb().ExecSQL("DELETE FROM QzIvDetail");
    CompanyDb().ExecSQL("DELETE FROM QzIvMaster");
    Comm->GetRemoteTransfersFromHost();
    const QStringList requests = Sent("INVT");
    ASSERT_EQ(requests.size(), 3);
    // The host hands out ten ranges at a time, so twelve take two requests, starting at 0 and at
    // 10. The third, marked D, follows once the pages are in.
    EXPECT_EQ(requests[0].toStdString(), "INVT $$$$$$$$0$$$TERM0001");
    EXPECT_EQ(requests[1].toStdString(), "INVT $$$$$$$$10$$$TERM0001");
    EXPECT_EQ(requests[2].toStdString(), "INVT $$$$$$$$$$$TERM0001$D");
    EXPECT_EQ(CompanyDb().RowCount("NivaInvxlist"), 12);
    // The ranges were inserted without a description, so this text was filled in on the way back.
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvDescription FROM NivaInvxlist LIMIT 1").toString(), "REGULAR PLATE");
    TInvTransferReceipt receipt(*Dm);
    EXPECT_EQ(receipt.ReceiveAll(), 12);
    // A range is marked with return code 0 once received, so a second run finds nothing to do and
    // adds no plates twice.
    EXPECT_EQ(receipt.ReceiveAll(), 0);
    EXPECT_EQ(CompanyDb().RowCount("NivaInvxlist", "IvReturn = '0'"), 12);
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail", "IvStat = 'A'"), 12);
}

TEST_F(InvPoCommTest, SendUpdateFromTheListReadsSuccessfulUpdate) {
    StartHost();
    AddSeries(1, "P", "RP3", "AAA0001", 2);
    TInvListForm list(*Dm);
    // The test goes on only if InvUpdate returns false. The list was opened before this change, so
    // the next checks also show that it follows along.
    ASSERT_FALSE(Dm->InvUpdate("M", "AAA0002", "RP3", QDateTime(), "", ""));
    EXPECT_EQ(list.InvDetailGrid()->topLevelItem(1)->text(0), "Update");
    EXPECT_TRUE(list.actSendUpdate->isEnabled());
    QString condition;
    // The list is built as the window shows.
    auto answer = TModalCloser::AnswerNext<TNivaInvxForm>([&](TNivaInvxForm& form) {
        form.SendBtnClick();
        // The condition is copied out while the form is open, since the form is no longer there to
        // ask once SendUpdateExecute returns.
        condition = form.Grid()->item(0, 6)->text();
        form.reject();
    });
    list.SendUpdateExecute();
    EXPECT_EQ(condition, "Successful Update");
    EXPECT_EQ(ItemField("AAA0002", "IvStat"), "M");
    EXPECT_FALSE(list.actSendUpdate->isEnabled());
}

TEST_F(InvPoCommTest, TransferReceivingStationReceivesTransfers) {
    StationType = 1;
    StartHost();
    TInvListForm list(*Dm);
    // With nothing waiting at the host, a message appears in place of the receiving window, so no
    // modal answer is armed for this call.
    list.SendUpdateExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{"No inventory transfer records were found."});
    // Another station hands over two plates to this station's terminal.
    AddSeries(1, "P", "RP3", "XYZ1000", 2, "N");
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvPoliceID = 'S'");
    Insert(CompanyDb(), "NivaInvxlist", {{"IvTagCode", "RP3"}, {"IvSerialLow", "XYZ1000"}, {"IvSerialHigh", "XYZ1001"},
                                         {"IvCount", 2}, {"StationID", "1"}, {"IvStatus", "S"}});
    Dm->NivaInvxlistTbl.Refresh();
    // This call plays the other station and puts the range on the host. Clearing items and series
    // afterwards makes the two plates counted at the end the received ones.
    Comm->InventoryStationTransfer();
    CompanyDb().ExecSQL("DELETE FROM QzIvDetail");
    CompanyDb().ExecSQL("DELETE FROM QzIvMaster");
    QString condition;
    QStringList cut;
    // The transfers are received as the window shows.
    auto answer = TModalCloser::AnswerNext<TNivaRecInvxForm>([&](TNivaRecInvxForm& form) {
        condition = form.Grid()->item(0, 4)->text();
        EXPECT_TRUE(form.OkBtn()->isEnabled());
        // The list's headings read whole ("Beginning Serial", not "eginning Seria").
        cut = TGridHeadings::Cut(form.Grid()->horizontalHeader());
        form.accept();
    });
    // The same action as above, but now the host has a range, so the receiving window opens and
    // runs the armed handler. The list then shows both plates without being rebuilt by the test.
    list.SendUpdateExecute();
    EXPECT_EQ(condition, "Successful Update");
    EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
    EXPECT_EQ(list.InvDetailGrid()->topLevelItemCount(), 2);
}

} // namespace
