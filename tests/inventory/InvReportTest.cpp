/*
 * Runs the inventory report form over a small stock in real tables and checks which items, counts
 * and texts its four reports give. A test picks a report with SetKind, sets station, series or
 * status choices on the form's own widgets and calls PrepareChosen. It then reads the result from
 * the report's query or line list, or from the texts of the prepared pages. The helpers
 * DetailSerials and Pages close the report after reading it, so PrepareChosen has to run again
 * before the next reading. One further test goes past the form and checks the SQL builder
 * directly.
 */
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableWidget>

#include "InventoryFixture.h"
#include "inventory/InvReportQueries.h"
#include "inventory/forms/frmInvReport.h"
#include "inventory/forms/rptCrossTab.h"
#include "inventory/forms/rptDlrDetail.h"
#include "inventory/forms/rptDlrSummary.h"
#include "inventory/forms/rptIvStatus.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include <QFontMetricsF>

namespace {

// Captions of a band's labels that are wider than the label, so paper shows them cut.
QStringList CutCaptions(const TReportBand* band) {
    // An empty result means that every caption fits. Each caption is measured in its label's own
    // font on the device the report controls measure with, and one exactly as wide as its label
    // still fits. Controls that are not labels are skipped.
    QStringList cut;
    for (const auto& control : band->Controls())
        if (auto* label = dynamic_cast<const TReportLabel*>(control.get()))
            if (QFontMetricsF(label->Font, TReportControl::MeasureDevice()).horizontalAdvance(label->Caption) >
                label->Width)
                cut << label->Caption;
    return cut;
}

// Two stations; plates at both, decals at the main station and some without a station.
class InvReportTest : public TInventoryTest {
protected:
    void SetUp() override {
        TInventoryTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // lines below would run on a half-built station.
        if (HasFatalFailure())
            return;
        // Main Station was inserted first by the base class, so this one becomes station 2; the
        // station numbers written out below rely on that order.
        Insert(CompanyDb(), "QzStations", {{"Name", "Back Lot"}, {"IvSecurityCode", "SEC00002"}, {"IvTerminalId", "TERM0002"}});
        // One letter per plate: AAA0001 and AAA0002 are A, AAA0003 is S, AAA0004 is X, AAA0005 is
        // U and AAA0006 is T. The decals 1000001 to 1000003 are A, D and M in the same way.
        Plates = AddSeries(1, "P", "RP3", "AAA0001", 6, "AASXUT");
        Decals = AddSeries(3, "Y", "Y27", "1000001", 3, "ADM");
        // Plates 1-2 at the back lot, 3 (assigned) and 4 (voided) at the main station, 5-6 without.
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET StationID = 2 WHERE IvSerial IN ('AAA0001', 'AAA0002')");
        // AddSeries gives a station only to items in A or S, so the voided plate AAA0004 gets its
        // station here.
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET StationID = 1 WHERE IvSerial IN ('AAA0003', 'AAA0004')");
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET StationID = NULL WHERE IvSerial IN ('AAA0005', 'AAA0006')");
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET StationID = 1 WHERE IvMasterID = :m", {{"m", Decals}});
        // The base SetUp called Set before the company name was filled in, so Set is called again,
        // ahead of building the form.
        Services.CompanyName = [] { return QStringLiteral("EASTSIDE MOTORS"); };
        TInvServices::Set(Services);
        Window = std::make_unique<TfrmInvReport>(*Dm);
        // The unique_ptr owns the form. With WA_DeleteOnClose set, Qt would delete it on close and
        // the pointer would then delete it a second time.
        Window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override {
        // The form was built on *Dm, which the base TearDown destroys, so the form has to go
        // first.
        Window.reset();
        TInventoryTest::TearDown();
    }
    // The serials the Detail report lists, in order.
    QStringList DetailSerials() {
        // Works with whatever is chosen on the form at this moment. The serials come from the
        // Detail report's query, so rkDetail must be the current kind.
        TInvReport& r = Window->PrepareChosen();
        QStringList serials;
        TQuery& q = Window->Detail().ItemQuery;
        for (q.First(); !q.Eof(); q.Next())
            serials << q.FieldByName("IvSerial").AsString();
        r.Close();
        return serials;
    }
    // Expects a report that PrepareChosen has just set up. Every text ends up on a line of its
    // own, which lets a caller count whole lines as well as search for parts.
    QString Pages(TInvReport& report) {
        report.Report.Prepare();
        QStringList texts;
        for (int i = 0; i < report.Report.Prepared()->PageCount(); ++i)
            texts << report.Report.Prepared()->PageTexts(i).join("\n");
        report.Close();
        return texts.join("\n");
    }
    static void Mark(QTableWidget* grid, const QStringList& texts) {
        // Clearing first makes each call replace the marks of the one before. Rows are matched by
        // the text in column 0, and a text that no row has is ignored.
        grid->clearSelection();
        for (int r = 0; r < grid->rowCount(); ++r)
            if (texts.contains(grid->item(r, 0)->text()))
                grid->item(r, 0)->setSelected(true);
    }
    int Plates = 0, Decals = 0;
    std::unique_ptr<TfrmInvReport> Window;
};

// The steps share one form, so the station and series choices go back to All before the next
// choice is tried; otherwise the filters would add up.
TEST_F(InvReportTest, DetailSelections) {
    TfrmInvReport& w = *Window;
    w.SetKind(TfrmInvReport::rkDetail);
    EXPECT_TRUE(w.gbStatus->isVisibleTo(&w));
    const QStringList all = DetailSerials();
    // Plates 5 and 6 have no station, yet they stand between the plates and decals of station 1.
    // The back lot's plates come last although their serials are the lowest.
    EXPECT_EQ(all, (QStringList{"AAA0003", "AAA0004", "AAA0005", "AAA0006", "1000001", "1000002", "1000003", "AAA0001",
                                "AAA0002"}))
        << "by station (none counts as 1), series, serial";

    w.rbStationsSelected->setChecked(true);
    // A plain filter on station ids 1 and 2 would lose plates 5 and 6, whose station is NULL, so
    // marking both stations has to give the full list.
    Mark(w.grdStations, {"Main Station", "Back Lot"});
    EXPECT_EQ(DetailSerials(), all) << "every station marked is All";
    Mark(w.grdStations, {"Main Station"});
    EXPECT_EQ(DetailSerials(), (QStringList{"AAA0003", "AAA0004", "AAA0005", "AAA0006", "1000001", "1000002", "1000003"}))
        << "station 1 takes the items without one";
    Mark(w.grdStations, {"Back Lot"});
    EXPECT_EQ(DetailSerials(), (QStringList{"AAA0001", "AAA0002"}));
    w.rbStationsAll->setChecked(true);

    w.rbSeriesSelected->setChecked(true);
    // The fixture has this type but no series of it. The empty set of series must not be taken for
    // no filter, which would list everything.
    Mark(w.grdSeries, {"MULTI-USE PLATE"});
    EXPECT_TRUE(DetailSerials().isEmpty()) << "marked types without series select nothing";
    Mark(w.grdSeries, {"YEAR DECAL 2027", "MULTI-USE PLATE"});
    EXPECT_EQ(DetailSerials(), (QStringList{"1000001", "1000002", "1000003"}));
    w.rbSeriesAll->setChecked(true);

    w.SelectAllStatuses(false);
    EXPECT_TRUE(DetailSerials().isEmpty()) << "no status checked: no item";
    // StatusBoxes runs parallel to StatusLetters, so a letter's position finds its box.
    w.StatusBoxes.at(TfrmInvReport::StatusLetters.indexOf('D'))->setChecked(true);
    w.StatusBoxes.at(TfrmInvReport::StatusLetters.indexOf('X'))->setChecked(true);
    // AAA0004 is the X item and 1000002 the D item. Both are at station 1, where the plate series
    // comes before the decals.
    EXPECT_EQ(DetailSerials(), (QStringList{"AAA0004", "1000002"}));

    w.SelectAllStatuses(true);
    const QString text = Pages(w.PrepareChosen());
    EXPECT_TRUE(text.contains("EASTSIDE MOTORS Inventory Detail Status"));
    for (const char* heading : {"Station", "Series", "Rcvd/Modified", "Serial #", "Status", "User", "Run Date:", "Run Time:", "Page 1"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
    // Seven items are listed under this station, plates 3 to 6 and three decals, so a name printed
    // on each line would be counted seven times.
    EXPECT_EQ(text.count("Main Station"), 1) << "the name prints on the station's first line";
    EXPECT_TRUE(text.contains("Voided"));
}

TEST_F(InvReportTest, ColumnHeadingsFitTheirColumns) {
    // The casts give the braced list a single element type; with four different pointer types the
    // loop would not compile.
    for (TInvReport* report : {static_cast<TInvReport*>(&Window->Master()), static_cast<TInvReport*>(&Window->Detail()),
                                 static_cast<TInvReport*>(&Window->Status()), static_cast<TInvReport*>(&Window->Summary())}) {
        const TReportBand* header = report->Report.Band(TBandKind::PageHeader);
        // CutCaptions dereferences the band, so a report without a page header has to end the test
        // here.
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(CutCaptions(header), QStringList()) << report->TitleSuffix().toStdString();
    }
}

// The apostrophe in O'Hare would end a quoted SQL literal early if the name were written into the
// statement. Ids and names must therefore arrive as parameters, numbered from 0 as st0 and sn0.
TEST_F(InvReportTest, SelectionValuesAreBoundNeverWritten) {
    TInvReportSelection sel;
    sel.SelectedStations = true;
    sel.StationIds = {2};
    sel.StationRows = 3;
    sel.StationNames = {"O'Hare Lot"};
    sel.Statuses = "A";
    QVariantMap params;
    const QString sql = TInvReportQueries::DetailSql(sel, params);
    EXPECT_FALSE(sql.contains("'A'"));
    EXPECT_EQ(params.value("st0").toInt(), 2);
    // Emptied so that sn0 can only come from the second statement.
    params.clear();
    EXPECT_FALSE(TInvReportQueries::MasterStationsSql(sel, params).contains("Hare"));
    EXPECT_EQ(params.value("sn0").toString(), "O'Hare Lot");
}

TEST_F(InvReportTest, MasterListsPerStationTheSeriesWithItemsOnHand) {
    TfrmInvReport& w = *Window;
    w.SetKind(TfrmInvReport::rkMaster);
    TrptDlrSummary& master = w.Master();
    w.PrepareChosen();
    struct TCase {
        const char* Name;
        int Station;
        const char* Lines;  // description used/on-hand per line
    } cases[] = {
        {"main station: plate 3 on hand, 4 used, 5 and 6 (no station) count here", 1, "RP3 SERIES 2/2, Y27 SERIES 2/1"},
        {"back lot: two plates on hand", 2, "RP3 SERIES 0/2"},
    };
    for (const TCase& c : cases) {
        QStringList lines;
        for (const auto& l : master.LinesOf(c.Station))
            lines << QString("%1 %2/%3").arg(l.Description).arg(l.Used).arg(l.OnHand);
        EXPECT_EQ(lines.join(", "), QLatin1String(c.Lines)) << c.Name;
    }
    master.Close();

    // A series whose items at a station are all used is absent there.
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = 'T' WHERE IvSerial IN ('AAA0001', 'AAA0002')");
    w.PrepareChosen();
    EXPECT_TRUE(master.LinesOf(2).isEmpty());
    const QString text = Pages(master);
    EXPECT_TRUE(text.contains("EASTSIDE MOTORS Master Inventory Summary"));
    // Counts whole lines, so a longer text that merely contains the words is not counted. Back Lot
    // has no series line left but still prints its headings.
    EXPECT_EQ(text.split('\n').count("On-Hand"), 2) << "headings under both stations: the series table has rows";
    // The range is that of the whole series, although its plates are spread over two stations.
    EXPECT_TRUE(text.contains("AAA0001-AAA0006"));
}

// Over a stock of every status: on hand are the available, assigned and unassigned items, used
// are all others (returned, damaged and missing among them), and the report says so.
TEST_F(InvReportTest, MasterCountsEveryStatusAndSaysWhatEachCountHolds) {
    const int all = AddSeries(5, "P", "RPX", "ZZZ0001", 11, "ADMNPRSTUVX");
    // AddSeries put the A and S items at station 1 and left the others without one; this brings
    // all eleven together at station 2.
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET StationID = 2 WHERE IvMasterID = :m", {{"m", all}});
    TfrmInvReport& w = *Window;
    w.SetKind(TfrmInvReport::rkMaster);
    TrptDlrSummary& master = w.Master();
    w.PrepareChosen();
    QStringList lines;
    // The RP3 plates of the back lot also have a line at station 2, so the lines are picked by
    // description.
    for (const auto& l : master.LinesOf(2))
        if (l.Description == "RPX SERIES")
            lines << QString("%1/%2/%3").arg(l.Used).arg(l.OnHand).arg(l.Used + l.OnHand);
    // A, S and U make 3 on hand; D, M, N, P, R, T, V and X make 8 used. Together they are the 11
    // items, so no status is lost or counted twice.
    EXPECT_EQ(lines, QStringList{"8/3/11"});
    const QString text = Pages(master);
    EXPECT_TRUE(text.contains(TrptDlrSummary::OnHandLegend)) << text.toStdString();
    EXPECT_TRUE(text.contains(TrptDlrSummary::UsedLegend)) << text.toStdString();
}

TEST_F(InvReportTest, SummaryLeavesVoidedOutOfColumnsAndTotal) {
    TfrmInvReport& w = *Window;
    w.SetKind(TfrmInvReport::rkSummary);
    w.PrepareChosen();
    const QList<TInvCrossTabLine> lines = w.Summary().Lines;
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].Description, "RP3 SERIES");
    EXPECT_EQ(lines[0].Total, 5) << "six plates, one voided";
    EXPECT_EQ(lines[0].Counts.value('A'), 2);
    // Asks for the key itself, because value() would give 0 for a missing X as well as for a
    // stored zero.
    EXPECT_FALSE(lines[0].Counts.contains('X'));
    const QString text = Pages(w.Summary());
    EXPECT_TRUE(text.contains("EASTSIDE MOTORS Inventory Status Summary"));
    for (const char* heading : {"Inventory Series", "Avail", "Xmtd", "Assigned", "Unassign", "Pending", "Missing", "Damaged",
                                "Returned", "Reserved", "Total"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;

    // Status lists the voided count as its own line.
    w.SetKind(TfrmInvReport::rkStatus);
    const QString status = Pages(w.PrepareChosen());
    EXPECT_TRUE(status.contains("EASTSIDE MOTORS Master Inventory Status"));
    EXPECT_TRUE(status.contains("Voided"));
    EXPECT_TRUE(status.contains("Count"));
}

TEST_F(InvReportTest, StatusAndSummaryForceAll) {
    TfrmInvReport& w = *Window;
    w.SetKind(TfrmInvReport::rkMaster);
    w.rbStationsSelected->setChecked(true);
    // No station was marked before the button was switched, so the one selected cell is the form's
    // own doing.
    EXPECT_EQ(w.grdStations->selectedItems().size(), 1) << "Selected marks the current row when none is";
    w.rbSeriesSelected->setChecked(true);
    for (auto kind : {TfrmInvReport::rkStatus, TfrmInvReport::rkSummary}) {
        w.SetKind(kind);
        EXPECT_TRUE(w.rbStationsAll->isChecked());
        EXPECT_TRUE(w.rbSeriesAll->isChecked());
        EXPECT_FALSE(w.gbStations->isEnabled());
        EXPECT_FALSE(w.gbStatus->isVisibleTo(&w));
        // setChecked works on a button even inside a disabled box. This puts the choice back on
        // Selected while the kind is already in force, and the next line sets the same kind again.
        w.rbStationsSelected->setChecked(true);
        w.SetKind(kind);
    }
    w.SetKind(TfrmInvReport::rkDetail);
    EXPECT_TRUE(w.gbStations->isEnabled());
}

// Choosing a report type shows or hides the status box without moving the four report types:
// the next click lands on the type the clerk sees there.
TEST_F(InvReportTest, ChoosingAReportTypeMovesNoReportType) {
    TfrmInvReport& w = *Window;
    w.SetKind(TfrmInvReport::rkMaster);
    // Positions and isVisible() mean something only once the window is shown and its layout has
    // run, which processEvents lets happen.
    w.show();
    QApplication::processEvents();
    QList<QPoint> before;
    for (QRadioButton* rb : w.rgReportType)
        before << rb->mapTo(&w, QPoint(0, 0));
    for (auto kind : {TfrmInvReport::rkDetail, TfrmInvReport::rkStatus, TfrmInvReport::rkSummary, TfrmInvReport::rkDetail}) {
        // The buttons are indexed by the kind, so their order must match the enumerators. A click
        // takes the same path as the clerk's.
        w.rgReportType.at(kind)->click();
        QApplication::processEvents();
        // Without this the position checks could pass merely because the status box never appeared
        // or vanished.
        ASSERT_EQ(w.gbStatus->isVisible(), kind == TfrmInvReport::rkDetail);
        for (int i = 0; i < w.rgReportType.size(); ++i)
            EXPECT_EQ(w.rgReportType.at(i)->mapTo(&w, QPoint(0, 0)), before.at(i))
                << w.rgReportType.at(i)->text().toStdString() << " moved after choosing " << kind;
    }
}

} // namespace
