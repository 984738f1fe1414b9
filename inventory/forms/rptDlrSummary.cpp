/*
 * Prints a station band for each row of StationQuery, with the lines of that station's series
 * beneath it. Open loads the series and the counts per series and station into memory, so only the
 * stations are walked as a live query. For each station the band's BeforePrint puts the result of
 * LinesOf into Current, and the sub-detail band takes its number of lines and their text from
 * there.
 */
#include "inventory/forms/rptDlrSummary.h"

#include "reports/dispatch/DataSetReportData.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"

TrptDlrSummary::TrptDlrSummary(TDatabase& company)
    : TInvReport(company, QStringLiteral(" Master Inventory Summary")) {
    StationQuery.SetDatabase(&Company);
    Stations = std::make_unique<TDataSetReportData>(StationQuery);
    Report.DataSet = Stations.get();
    PageHeader(46);

    TReportBand* station = Report.AddBand(TBandKind::Detail, 22);
    TReportLabel* name = Label(station, 10, 4, 400, QString(), true);
    TReportBand* headings = station->AddChild(18);
    const double cols[] = {10, 230, 310, 490, 560, 630};
    const char* caps[] = {"Series", "Received", "Serial Numbers", "Used", "On-Hand", "Total"};
    // The first heading is 220 wide, the serial range 170 and the others 70, to suit the uneven
    // column positions.
    for (int i = 0; i < 6; ++i)
        Label(headings, cols[i], 0, i == 2 ? 170 : 70 + (i == 0 ? 150 : 0), QLatin1String(caps[i]), true);
    station->BeforePrint = [this, name](bool& print) {
        // Current must be replaced before the sub-detail band asks for its count, or the previous
        // station's lines would print under this name.
        Current = LinesOf(int(StationQuery.FieldByName("IvStationIdCode").AsInteger()));
        name->Caption = StationQuery.FieldByName("Name").AsString();
        // Headings print whenever the series table has rows (even with no line here).
        print = !Series.isEmpty();
    };

    TReportBand* line = Report.AddSubDetail(station, 16);
    line->Count = [this] { return int(Current.size()); };
    QList<TReportLabel*> v;
    for (int i = 0; i < 6; ++i) {
        v << Label(line, cols[i], 0, i == 0 ? 215 : i == 2 ? 175 : 65, QString());
        if (i >= 3)
            v.last()->Alignment = Qt::AlignRight | Qt::AlignTop;
    }
    // What the two counts hold, so a returned or damaged plate counted as used is no surprise.
    TReportBand* legend = Report.AddBand(TBandKind::Summary, 40);
    Label(legend, 10, 8, 700, OnHandLegend);
    Label(legend, 10, 22, 700, UsedLegend);
    line->BeforePrint = [this, line, v](bool&) {
        const TLine& l = Current.at(line->ItemIndex());
        v[0]->Caption = l.Description;
        v[1]->Caption = l.Received;
        v[2]->Caption = l.Serials;
        v[3]->Caption = QString::number(l.Used);
        v[4]->Caption = QString::number(l.OnHand);
        // Equals the total read from the counts query, since Used was derived as that total minus
        // OnHand.
        v[5]->Caption = QString::number(l.OnHand + l.Used);
    };
}

TrptDlrSummary::~TrptDlrSummary() = default;

QList<TrptDlrSummary::TLine> TrptDlrSummary::LinesOf(int stationId) const {
    QList<TLine> lines;
    for (const TSeries& s : Series) {
        // A pair without an entry yields 0 and 0, so the series is skipped. So is one whose items
        // are all used: 0 on hand of 10 gives no line.
        const auto counts = Counts.value({s.Id, stationId});
        if (counts.first <= 0)
            continue;
        // The pair holds on hand and total, so used is the difference: 4 on hand of 10 gives Used
        // 6 and OnHand 4.
        lines << TLine{s.Description, s.Received, s.Low + QStringLiteral("-") + s.High, counts.second - counts.first,
                       counts.first};
    }
    return lines;
}

void TrptDlrSummary::Open(const TInvReportSelection& selection, const QString& companyName) {
    Report.Title = companyName + TitleSuffix();
    QVariantMap params;
    StationQuery.Close();
    StationQuery.SetSQL(TInvReportQueries::MasterStationsSql(selection, params));
    StationQuery.ClearParams();
    StationQuery.SetParams(params);
    StationQuery.Open();

    Series.clear();
    // The same map served the station query; its values must not be passed on to the series query.
    params.clear();
    TQuery series;
    series.SetDatabase(&Company);
    series.SetSQL(TInvReportQueries::MasterSeriesSql(selection, params));
    series.SetParams(params);
    series.Open();
    for (series.First(); !series.Eof(); series.Next()) {
        // The date is turned into text here once, as each series can print under several stations;
        // an invalid date becomes blank.
        const QDate received = series.FieldByName("IvRcvdDate").AsDate();
        Series << TSeries{int(series.FieldByName("MasterIdCode").AsInteger()), series.FieldByName("IvDescription").AsString(),
                          received.isValid() ? received.toString(QStringLiteral("MM/dd/yyyy")) : QString(),
                          series.FieldByName("IvSerialLow").AsString(), series.FieldByName("IvSerialHigh").AsString()};
    }
    Counts.clear();
    TQuery counts;
    counts.SetDatabase(&Company);
    counts.SetSQL(TInvReportQueries::MasterCountsSql());
    counts.Open();
    // The key order, series then station, must match the lookup in LinesOf.
    for (counts.First(); !counts.Eof(); counts.Next())
        Counts.insert({int(counts.FieldByName("IvMasterID").AsInteger()), int(counts.FieldByName("StationId").AsInteger())},
                      {int(counts.FieldByName("OnHand").AsInteger()), int(counts.FieldByName("Total").AsInteger())});
}

void TrptDlrSummary::Close() {
    StationQuery.Close();
    Series.clear();
    Counts.clear();
    Current.clear();
}
