// The offline transmission: refused deals marked, accepted ones printed, and the whole road
// from deals taken offline at the state-host simulator to Sync Offline sending them again.
#include <QAction>
#include <QTimer>
#include <gtest/gtest.h>

#include "../../hostlink/sender/SenderFixture.h"
#include "app/window/OfflineSync.h"
#include "app/window/OfflineTransmit.h"
#include "app/window/TimerWiring.h"
#include "app/window/frmGenProgressGif.h"
#include "database/engine/Query.h"
#include "registration/recovery/Recovery.h"

namespace {
using OfflineTransmit::TReportStep;

// Checks the offline transmission piece by piece, then as one run. The first tests write rows
// straight into the company database and look separately at the marking, the choice of report
// steps, the report queries and the printing loop. The last one sends deals through the host
// simulator and lets TOfflineSync drive the same functions through its Services. Control ties the
// data together: marking matches a host answer in QzRegtCm to its deal in QzRegt and returns the
// control numbers to print, which the printing turns into one query per report step.
class OfflineTransmitTest : public TSenderTest {
protected:
    // A row of a table of the company database.
    void Row(const QString& table, const QList<std::pair<QString, QString>>& values) { Insert(CompanyDb(), table, values); }
};

TEST_F(OfflineTransmitTest, RefusedDealsAreMarkedAndAcceptedOnesListedForPrinting) {
    struct TCase {
        const char* Behaviour;
        // TransStat is the host's answer and goes into the QzRegtCm row only; the other three are
        // also set in QzRegt.
        QString TransStat, Status, PlateTagCode, RegCertFee;
        // Values expected in QzRegt after the marking; an empty string means the column holds
        // nothing.
        QString UnUsed, NewRegCertFee;
        bool Printed;
    };
    // A refusal is marked only when a letter P or R, in either case, follows the 1; a bare 1 or 2
    // changes nothing. For a temporary tag (PlateTagCode X) the fee 4321 becomes Y@21: the prefix,
    // then its last two digits.
    const TCase cases[] = {
        {"1P refusal", "1P", "N", "N", "", "ERROR", "", false},
        {"1r refusal in small letters", "1r", "O", "N", "", "ERROR", "", false},
        {"1R for a temporary tag keeps the last digits behind Y@", "1R", "O", "X", "4321", "ERROR", "Y@21", false},
        {"plain refusal: not marked", "1", "F", "N", "", "", "", false},
        {"completed deal printed", "0R", "T", "N", "", "", "", true},
        {"pending deal printed", "0P", "P", "S", "", "", "", true},
        {"completed temporary tag not printed", "0R", "T", "X", "4321", "", "4321", false},
        {"host not available: nothing", "2", "F", "N", "", "", "", false}};
    int n = 0;
    QStringList expected;
    for (const TCase& c : cases) {
        // Pads the counter to seven digits, so the cases become D0000001 to D0000008 in table
        // order.
        const QString control = QString("D%1").arg(++n, 7, 10, QChar('0'));
        Row("QzRegtCm", {{"Control", control}, {"TransStat", c.TransStat}, {"TransactionStatus", c.Status},
                         {"PlateTagCode", c.PlateTagCode}, {"TransType", "RCVR"}});
        // This row carries no TransStat, so the marking has to take the answer from the recovery
        // row with the same Control.
        Row("QzRegt", {{"Control", control}, {"TransactionStatus", c.Status}, {"PlateTagCode", c.PlateTagCode},
                       {"RegCertFee", c.RegCertFee}});
        // Expected controls are gathered in case order, here D0000005 and D0000006, so the
        // comparison also fixes the order of the returned list.
        if (c.Printed)
            expected << control;
    }
    TEncTable recovery;
    recovery.SetDatabase(&CompanyDb());
    recovery.SetTableName("QzRegtCm");
    recovery.Open();
    TEncTable& reg = Module().RegTbl;
    // The rows were inserted past this table object, so it is read again before a row is located
    // in it.
    reg.Refresh();
    // Parks the table in the middle of the rows, so that a marking which moves the cursor without
    // restoring it would show below.
    ASSERT_TRUE(reg.Locate("Control", "D0000005"));
    EXPECT_EQ(OfflineTransmit::MarkOfflineResults(recovery, reg), expected);
    EXPECT_EQ(reg.FieldByName("Control").AsString(), "D0000005") << "the table keeps its position";
    // Counting starts again so that the second loop rebuilds the same control numbers for the same
    // cases.
    n = 0;
    for (const TCase& c : cases) {
        const QString control = QString("D%1").arg(++n, 7, 10, QChar('0'));
        EXPECT_EQ(Col(control, "UnUsed"), c.UnUsed) << c.Behaviour;
        EXPECT_EQ(Col(control, "RegCertFee"), c.NewRegCertFee) << c.Behaviour;
    }
}

TEST(OfflineTransmit, ReportStepsFollowTheSettings) {
    auto tickets = [](const QList<TReportStep>& steps) {
        QList<int> list;
        for (const TReportStep& s : steps)
            list << int(s.Ticket);
        return list;
    };
    // These four steps come even with default settings, in this order; the optional ones are
    // placed around them.
    const QList<int> always{ptRegDecal, ptRegNoDecal, ptTempTag, ptCoverSheet};
    EXPECT_EQ(tickets(OfflineTransmit::ReportSteps({})), always);
    const QList<TReportStep> all = OfflineTransmit::ReportSteps({true, true, true, 1});
    EXPECT_EQ(tickets(all), (QList<int>{ptPullTicket, ptRegDecal, ptRegNoDecal, ptTempTag, ptCoverSheet, ptRenLog, ptFullReport}));
    EXPECT_EQ(all.back().Destination, toWindow) << "FullPrint 1 shows the full report";
    // Stops one short of the end, because the last step is the full report, which goes to the
    // window here.
    for (int i = 0; i + 1 < all.size(); ++i)
        EXPECT_EQ(all[i].Destination, toPrinter);
    // With the last setting at 0 instead of 1, the final step goes to the printer.
    EXPECT_EQ(OfflineTransmit::ReportSteps({false, false, true, 0}).back().Destination, toPrinter);
}

TEST_F(OfflineTransmitTest, ReportQueriesFindOnlyTheirDealWithBoundValues) {
    // Two deals of every report, plus one whose control number would break a pasted literal.
    const QList<std::pair<QString, QList<std::pair<QString, QString>>>> deals{
        {"P0000001", {{"TransStat", "0R"}, {"TransType", "REGT"}, {"PlateTagCode", "N"}, {"Sticker", "D1"}}},
        {"P0000002", {{"TransStat", "0R"}, {"TransType", "REGT"}, {"PlateTagCode", "N"}, {"Sticker", "D2"}}},
        {"X'000003", {{"TransStat", "0"}, {"TransType", "REGT"}, {"PlateTagCode", "X"}}},
        {"R0000004", {{"TransStat", "1R"}, {"TransType", "RENC"}, {"PlateTagCode", "S"}}}};
    for (const auto& [control, values] : deals) {
        // The bound values are const, so a copy takes the Control column.
        auto row = values;
        row.append({"Control", control});
        Row("QzRegt", row);
    }
    struct TCase {
        const char* Behaviour;
        TTicket Kind;
        QString Control;
        bool Found;
    };
    // P0000001 and P0000002 differ only in control and sticker, so a query that forgot its control
    // condition would return both. The X deal is found as a temporary tag but not as a card.
    const TCase cases[] = {{"pull ticket of a completed deal", ptPullTicket, "P0000001", true},
                           {"card with decal", ptRegDecal, "P0000002", true},
                           {"card without decal", ptRegNoDecal, "P0000001", true},
                           {"temporary tag with a quote in its number", ptTempTag, "X'000003", true},
                           {"temporary tag has no card", ptRegNoDecal, "X'000003", false},
                           {"cover sheet", ptCoverSheet, "P0000001", true},
                           {"renewal log", ptRenLog, "R0000004", true},
                           {"full report of a renewal", ptFullReport, "R0000004", true},
                           {"no such deal", ptRegDecal, "P0000009", false}};
    for (const TCase& c : cases) {
        const THostReportSelection rows = OfflineTransmit::OfflineReportQuery(c.Kind, c.Control);
        EXPECT_FALSE(rows.Sql.contains(c.Control)) << c.Behaviour << ": bound, never pasted";
        EXPECT_EQ(Selected(rows), c.Found ? QStringList{c.Control} : QStringList{}) << c.Behaviour;
    }
}

TEST_F(OfflineTransmitTest, PrintingRunsEveryStepWithRowsAndStopsAtTheFirstError) {
    QStringList calls;
    TOfflineReportServices s;
    s.SetUseCommRegt = [&calls](bool on) { calls << QString("commregt %1").arg(on); };
    s.SetPrintAfterUpdate2 = [&calls](bool on) { calls << QString("after2 %1").arg(on); };
    // False means no row for this step: its report is then skipped, though the query is still
    // closed.
    s.OpenQuery = [this](const THostReportSelection& rows) { return !Selected(rows).isEmpty(); };
    s.CloseQuery = [&calls] { calls << "close"; };
    bool fail = false;
    s.ProcessReports = [&calls, &fail](TTicket kind, TDestination) {
        // Throws before recording, so a failed report leaves no print entry in calls.
        if (fail)
            throw std::runtime_error("out of paper");
        calls << QString("print %1").arg(int(kind));
    };
    Row("QzRegt", {{"Control", "P0000001"}, {"TransStat", "0R"}, {"TransType", "REGT"}, {"PlateTagCode", "N"}, {"Sticker", "D1"}});
    QStringList errors;
    OfflineTransmit::PrintOfflineReports({"P0000001"}, {}, s, [&errors](const QString& e) { errors << e; });
    // The default steps on one plate deal: 3 and 4 are the two cards, each followed by its close.
    // The lone close is the temporary tag step, which found no row. PrintAfterUpdate2 is switched
    // off just before the cover sheet, 6.
    EXPECT_EQ(calls, (QStringList{"commregt 0", "print 3", "close", "print 4", "close", "close", "after2 0", "print 6",
                                  "close"}));
    EXPECT_TRUE(errors.isEmpty());
    calls.clear();
    fail = true;
    // The deal is listed twice so that carrying on after the error, with the next step or the next
    // deal, would add further closes and a second message.
    OfflineTransmit::PrintOfflineReports({"P0000001", "P0000001"}, {}, s, [&errors](const QString& e) { errors << e; });
    EXPECT_EQ(calls, (QStringList{"commregt 0", "close"})) << "the first failure ends the printing, query closed";
    EXPECT_EQ(errors, QStringList{"out of paper"});
}

// Deals meet the host "not available" and go offline; Sync Offline sends them again as
// recoveries: the one the host now takes is completed and printed, the refused one marked.
TEST_F(OfflineTransmitTest, SyncOfflineSendsOfflineDealsToTheHost) {
    // Status 2 is the "host not available" answer, which sends all three deals offline.
    StartHost("REGT:C0009#1 TransStat=2\nREGT:C0010#1 TransStat=2\nREGT:C0011#1 TransStat=2\n");
    Deal("C0009", {{"PlateTagCode", "X"}, {"OwnState", "NY"}});
    Deal("C0010", {{"PlateTagCode", "X"}, {"OwnState", "NY"}, {"VehVIN", BadVin}});
    // A plate deal that carries a temporary tag: it has cards to print.
    Deal("C0011", {{"VehTransmissionType", "Y"}});
    EXPECT_TRUE(Send({"C0009", "C0010", "C0011"}));
    // Status E is the starting point of the synchronisation, so the test stops here if a deal did
    // not reach it.
    for (const char* control : {"C0009", "C0010", "C0011"})
        ASSERT_EQ(Col(control, "TransactionStatus"), "E") << control;
    // Drops what the first sending reported; the check near the end then covers the
    // synchronisation alone.
    Messages.Clear();

    // One flag shared by both sides: the sync sets it through SetDoingOfflineSync and the recovery
    // reads it through DoingOfflineSync. It must be false again afterwards.
    bool doing = false;
    TRecoveryServices recovery;
    recovery.DoingOfflineSync = [&doing] { return doing; };
    // The link's status window is up while the recovery talks to the host.
    bool statusShownDuringLink = false;
    // Wraps the real HostOpen to sample the status window right after the link opens, since it is
    // closed again by the time the sync returns. An opening result of 0 counts as success.
    recovery.HostOpen = [&statusShownDuringLink](const QString& company, bool unattended) {
        const int opened = HostOpen(company, unattended);
        statusShownDuringLink = opened == 0 && TTimerWiring::CommStatusShown();
        return opened;
    };
    TRecoveryServices::Set(recovery);
    QTimer hourly;
    TOfflineSync sync(hourly);
    QStringList printed;
    sync.Services.CommStatusShown = &TTimerWiring::CommStatusShown;
    sync.Services.DataModuleExists = [] { return true; };
    sync.Services.OfflineRecordsExists = [this] { return Module().OfflineRecordsExists(); };
    sync.Services.AskUser = [] { return int(mrOk); };
    // The transmission runs inside the modal form, so its work has to be assigned before exec,
    // which blocks until the form closes.
    sync.Services.ShowProgress = [](const std::function<void()>& transmit) {
        TfrmGenProgressGif form;
        form.ShowModalExecute = [&transmit](TfrmGenProgressGif&) { transmit(); };
        form.exec();
    };
    sync.Services.SetDoingOfflineSync = [&doing](bool on) { doing = on; };
    sync.Services.TransmitOfflineDeals = [&] {
        // The returned control numbers are those to print; refused deals are marked during this
        // call and left out.
        const QStringList print = OfflineTransmit::TransmitOfflineDeals(Module());
        TOfflineReportServices s;
        s.OpenQuery = [this](const THostReportSelection& rows) { return !Selected(rows).isEmpty(); };
        s.ProcessReports = [&printed](TTicket kind, TDestination) { printed << QString::number(int(kind)); };
        // The remaining report services and the error callback are left unset, and the printing
        // has to manage without them.
        OfflineTransmit::PrintOfflineReports(print, {}, s);
    };
    // Calls the timer's handler directly, so the test does not wait for a tick.
    sync.TmrOfflineSyncIdleTimeCounterTimer();

    EXPECT_FALSE(TTimerWiring::CommStatusShown()) << "the link is closed again";
    EXPECT_FALSE(doing);
    EXPECT_EQ(Col("C0009", "TransactionStatus"), "T");
    EXPECT_EQ(Col("C0009", "UnUsed"), "");
    EXPECT_EQ(Col("C0011", "TransactionStatus"), "T");
    EXPECT_EQ(Col("C0010", "UnUsed"), "ERROR") << "refused by the host once it worked the deal";
    EXPECT_EQ(Col("C0010", "TransactionStatus"), "O");
    EXPECT_TRUE(Col("C0010", "RegCertFee").startsWith("Y@")) << Col("C0010", "RegCertFee").toStdString();
    EXPECT_TRUE(Module().ErrorOfflineRecordsExists()) << "the logon's reminder counts it";
    // The refused deal no longer counts as waiting to be sent; it is found by the error check
    // above instead.
    EXPECT_FALSE(Module().OfflineRecordsExists());
    // Only C0011 prints: C0009 was completed too, but as a temporary tag it is not listed for
    // printing.
    EXPECT_EQ(printed, (QStringList{"3", "4", "6"})) << "the plate deal's card, card without decal and cover sheet";
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
    EXPECT_TRUE(statusShownDuringLink);
}
} // namespace
