/*
 * Prints one line per item straight from ItemQuery, which the report walks through the Items
 * adapter. Open runs the filtered item query and loads station and series names into hashes, so
 * the detail band turns ids into names without a query per row. LastStation carries the station
 * from one printed line to the next and is reset by Open.
 */
#include "inventory/forms/rptDlrDetail.h"

#include "inventory/InvDM.h"
#include "reports/dispatch/DataSetReportData.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"

TrptDlrDetail::TrptDlrDetail(TDatabase& company) : TInvReport(company, QStringLiteral(" Inventory Detail Status")) {
    ItemQuery.SetDatabase(&Company);
    Items = std::make_unique<TDataSetReportData>(ItemQuery);
    Report.DataSet = Items.get();
    // A selection without items still produces a report; the detail band then drops its own line.
    Report.PrintIfEmpty = true;
    TReportBand* header = PageHeader(66);
    const double cols[] = {10, 190, 390, 495, 580, 655};
    const double widths[] = {175, 195, 100, 80, 70, 60};
    const char* caps[] = {"Station", "Series", "Rcvd/Modified", "Serial #", "Status", "User"};
    for (int i = 0; i < 6; ++i)
        Label(header, cols[i], 48, widths[i], QLatin1String(caps[i]), true);

    TReportBand* detail = Report.AddBand(TBandKind::Detail, 16);
    QList<TReportLabel*> v;
    for (int i = 0; i < 6; ++i)
        v << Label(detail, cols[i], 0, widths[i], QString());
    // Fields are fetched once; the walk reads them per row.
    detail->BeforePrint = [this, v](bool& print) {
        if (ItemQuery.IsEmpty()) {
            print = false;
            return;
        }
        const int station = int(ItemQuery.FieldByName("StationId").AsInteger());
        // The name shows only when the station changes: stations 3, 3, 5 print name, blank, name.
        // This needs the rows to arrive grouped by station. An id missing from the hash prints
        // blank.
        v[0]->Caption = station != LastStation ? StationNames.value(station) : QString();
        LastStation = station;
        v[1]->Caption = SeriesNames.value(int(ItemQuery.FieldByName("IvMasterID").AsInteger()));
        const QDate modified = ItemQuery.FieldByName("IvModDate").AsDate();
        v[2]->Caption = modified.isValid() ? modified.toString(QStringLiteral("MM/dd/yyyy")) : QString();
        v[3]->Caption = ItemQuery.FieldByName("IvSerial").AsString();
        v[4]->Caption = TInvDM::GetInvStatStr(ItemQuery.FieldByName("IvStat").AsString());
        v[5]->Caption = ItemQuery.FieldByName("IvClerk").AsString();
    };
}

// Defined here because the header only forward declares TDataSetReportData, and the unique_ptr
// needs the full type to delete it.
TrptDlrDetail::~TrptDlrDetail() = default;

void TrptDlrDetail::Open(const TInvReportSelection& selection, const QString& companyName) {
    Report.Title = companyName + TitleSuffix();
    QVariantMap params;
    ItemQuery.Close();
    // DetailSql also fills params with the values its text refers to, so the text and the values
    // must come from the same call.
    ItemQuery.SetSQL(TInvReportQueries::DetailSql(selection, params));
    ItemQuery.ClearParams();
    ItemQuery.SetParams(params);
    ItemQuery.Open();
    StationNames.clear();
    SeriesNames.clear();
    TQuery q;
    q.SetDatabase(&Company);
    q.SetSQL(QStringLiteral("SELECT IvStationIdCode, Name FROM QzStations"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        StationNames.insert(int(q.FieldByName("IvStationIdCode").AsInteger()), q.FieldByName("Name").AsString());
    q.Close();
    q.SetSQL(QStringLiteral("SELECT MasterIdCode, IvDescription FROM QzIvMaster"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        SeriesNames.insert(int(q.FieldByName("MasterIdCode").AsInteger()), q.FieldByName("IvDescription").AsString());
    // Forgets the station that ended the previous run, which could otherwise suppress the name on
    // the first line.
    LastStation = -1;
}

void TrptDlrDetail::Close() {
    ItemQuery.Close();
    StationNames.clear();
    SeriesNames.clear();
}
