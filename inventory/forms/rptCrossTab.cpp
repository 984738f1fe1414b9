/*
 * Prints a fixed grid of inventory counts from memory instead of from a live query. Open reads the
 * grouped counts, lets CrossTab turn them into Lines, and fills Rows with one index per line. The
 * report walks Rows, and the detail band uses the index to find its line, so Lines and Rows have
 * to be filled and cleared together.
 */
#include "inventory/forms/rptCrossTab.h"

#include "database/engine/Query.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"

TrptCrossTab::TrptCrossTab(TDatabase& company) : TInvReport(company, QStringLiteral(" Inventory Status Summary")) {
    Rows.SetColumns({QStringLiteral("Index")});
    Report.DataSet = &Rows;
    Report.Orientation = QPageLayout::Landscape;
    TReportBand* header = PageHeader(66);
    const QStringList caps = {"Inventory Series", "Avail", "Xmtd", "Assigned", "Unassign", "Pending",
                              "Missing", "Damaged", "Returned", "Reserved", "Total"};
    // The description column starts at 10 and the number columns follow every 70 units from 260:
    // column 1 at 260, column 2 at 330, the total (column 10) at 890.
    auto left = [](int i) { return i == 0 ? 10.0 : 260.0 + (i - 1) * 70.0; };
    for (int i = 0; i < caps.size(); ++i) {
        TReportLabel* l = Label(header, left(i), 48, i == 0 ? 245 : 66, caps.at(i), true);
        if (i > 0)
            l->Alignment = Qt::AlignRight | Qt::AlignTop;
    }
    TReportBand* detail = Report.AddBand(TBandKind::Detail, 16);
    QList<TReportLabel*> v;
    for (int i = 0; i < caps.size(); ++i) {
        v << Label(detail, left(i), 0, i == 0 ? 245 : 66, QString());
        if (i > 0)
            v.last()->Alignment = Qt::AlignRight | Qt::AlignTop;
    }
    detail->BeforePrint = [this, v](bool& print) {
        const int index = Rows.FieldValue(QStringLiteral("Index")).toInt();
        // An index without a matching line suppresses the band, so Lines.at below stays in range.
        if (Lines.isEmpty() || index < 0 || index >= Lines.size()) {
            print = false;
            return;
        }
        const TInvCrossTabLine& line = Lines.at(index);
        v[0]->Caption = line.Description;
        // The letters must be in the order of the captions after the first, and number two fewer
        // than the captions, as the last label is kept for the total. A status with no count
        // prints 0.
        for (int c = 0; c < TInvReportQueries::CrossTabLetters.size(); ++c)
            v[c + 1]->Caption = QString::number(line.Counts.value(TInvReportQueries::CrossTabLetters.at(c)));
        v.last()->Caption = QString::number(line.Total);
    };
}

void TrptCrossTab::Open(const TInvReportSelection&, const QString& companyName) {
    Report.Title = companyName + TitleSuffix();
    QList<TInvStatusCount> counts;
    TQuery q;
    q.SetDatabase(&Company);
    q.SetSQL(TInvReportQueries::StatusCountSql());
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        counts << TInvStatusCount{q.FieldByName("IvDescription").AsString(), q.FieldByName("IvStat").AsString(),
                                  int(q.FieldByName("ItemCount").AsInteger())};
    Lines = TInvReportQueries::CrossTab(counts);
    Rows.Clear();
    for (int i = 0; i < Lines.size(); ++i)
        Rows.AppendRow({i});
}

void TrptCrossTab::Close() {
    Rows.Clear();
    Lines.clear();
}
