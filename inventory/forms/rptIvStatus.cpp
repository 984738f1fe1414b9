/*
 * Prints the grouped status counts directly from CountQuery: a group header for each description
 * and a detail line for each status below it. Open runs the query, the Counts adapter lets the
 * report walk it, and both bands read the current row when they print. Close ends the query, so it
 * belongs after the report has run.
 */
#include "inventory/forms/rptIvStatus.h"

#include "inventory/InvDM.h"
#include "reports/dispatch/DataSetReportData.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportGroup.h"
#include "reports/engine/ReportLabel.h"

TrptIvStatus::TrptIvStatus(TDatabase& company) : TInvReport(company, QStringLiteral(" Master Inventory Status")) {
    CountQuery.SetDatabase(&Company);
    Counts = std::make_unique<TDataSetReportData>(CountQuery);
    Report.DataSet = Counts.get();
    PageHeader(46);
    // The rows of one description need to arrive together, since the group is keyed on this field.
    TReportGroup* group = Report.AddGroup(QStringLiteral("IvDescription"), 40);
    TReportLabel* description = Label(group->Header(), 10, 4, 500, QString(), true);
    Label(group->Header(), 30, 22, 150, QStringLiteral("Status"), true);
    Label(group->Header(), 200, 22, 80, QStringLiteral("Count"), true)->Alignment = Qt::AlignRight | Qt::AlignTop;
    group->Header()->BeforePrint = [this, description](bool& print) {
        // Without rows neither the header nor the detail line prints, so no empty heading or zero
        // count appears.
        print = !CountQuery.IsEmpty();
        description->Caption = CountQuery.FieldByName("IvDescription").AsString();
    };
    TReportBand* detail = Report.AddBand(TBandKind::Detail, 16);
    TReportLabel* status = Label(detail, 30, 0, 150, QString());
    TReportLabel* count = Label(detail, 200, 0, 80, QString());
    count->Alignment = Qt::AlignRight | Qt::AlignTop;
    detail->BeforePrint = [this, status, count](bool& print) {
        print = !CountQuery.IsEmpty();
        status->Caption = TInvDM::GetInvStatStr(CountQuery.FieldByName("IvStat").AsString());
        count->Caption = QString::number(CountQuery.FieldByName("ItemCount").AsInteger());
    };
}

TrptIvStatus::~TrptIvStatus() = default;

// The selection is ignored: this report counts the same items whatever was marked.
void TrptIvStatus::Open(const TInvReportSelection&, const QString& companyName) {
    Report.Title = companyName + TitleSuffix();
    CountQuery.Close();
    CountQuery.SetSQL(TInvReportQueries::StatusCountSql());
    CountQuery.Open();
}

void TrptIvStatus::Close() { CountQuery.Close(); }
