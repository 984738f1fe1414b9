/*
 * Maps each report kind to its printing details and to a factory that makes its form. The lookups
 * go through one table, which is built on first use and lives until the program ends. Create runs
 * the stored factory and hands the new form to the caller, while Register can swap the factory of
 * a kind already in the table. Callers that need to know beforehand whether a kind has a form can
 * ask HasForm, which applies the same test as Create.
 */
#include "reports/forms/ReportForms.h"

#include <QHash>

#include "reports/forms/ReportForm.h"
#include "reports/forms/rptComplete.h"
#include "reports/forms/rptCoverSheet.h"
#include "reports/forms/rptErrorRpt.h"
#include "reports/forms/rptFullReport.h"
#include "reports/forms/rptInquiry.h"
#include "reports/forms/rptMissing.h"
#include "reports/forms/rptNonRebuildable.h"
#include "reports/forms/rptPullTick.h"
#include "reports/forms/rptQADebit.h"
#include "reports/forms/rptRegDecal.h"
#include "reports/forms/rptRegListPrt.h"
#include "reports/forms/rptRenLog.h"
#include "reports/forms/rptReserved.h"
#include "reports/forms/rptSuspense.h"
#include "reports/forms/rptTempComplete.h"
#include "reports/forms/rptTempTagPTM.h"
#include "reports/forms/qrPurchaseOrder.h"

namespace {

// File and Prompt are bare pointers that are copied with the row, so they must point at string
// literals or other text that lives as long as the table.
struct TKindRow {
    TTicket Kind;
    int Group;           // printer group; 0: a saved file, no printer
    const char* File;    // bundle file name
    const char* Prompt;  // shown before printing when prompts are on
    TReportForms::TFactory Factory;
};

// Wraps the constructor of T in a factory, so each call makes a fresh form. The form receives only
// the context and not the kind, so kinds that share a class, such as ptRegDecal and ptRegNoDecal,
// differ here only in their row.
template <class T> TReportForms::TFactory Make() {
    return [](TReportContext& context) { return std::unique_ptr<TReportForm>(new T(context)); };
}

// Returned by non-const reference because Register changes rows in place. Being a local static, it
// is ready even for a call made during program start-up.
QHash<int, TKindRow>& Table() {
    static QHash<int, TKindRow> table = [] {
        const TKindRow rows[] = {
            {ptPullTicket, 1, "", "Hit OK when printer is ready for Pull Tickets", Make<TrptPullTick>()},
            {ptFullReport, 1, "", "Hit OK when printer is ready for Full Report", Make<TrptFullReport>()},
            {ptErrorRpt, 1, "", "", Make<TrptErrorRpt>()},
            {ptRegDecal, 4, "", "", Make<TrptRegDecal>()},
            {ptRegNoDecal, 2, "", "", Make<TrptRegDecal>()},
            {ptTempTag, 3, "", "", Make<TrptTempTagPTM>()},
            {ptCoverSheet, 1, "", "Hit OK when printer is ready for Cover Sheets", Make<TrptCoverSheet>()},
            {ptNonRebuildable, 1, "", "", Make<TrptNonRebuildable>()},
            {ptForm400, 0, "", "", nullptr},
            {ptRenLog, 1, "", "Hit OK to Print Renewal Log", Make<TrptRenLog>()},
            {ptRegListPrt, 1, "", "", Make<TrptRegListPrt>()},
            {ptOndemandC, 1, "", "", Make<TrptComplete>()},
            {ptOndemandT, 1, "", "", Make<TrptTempComplete>()},
            {ptComplete, 0, "Complete.rpt", "", Make<TrptComplete>()},
            {ptTempTagComplete, 0, "TempComplete.rpt", "", Make<TrptTempComplete>()},
            {ptVoid, 0, "Void.rpt", "", Make<TrptMissing>()},
            {ptMissing, 0, "MissingDamaged.rpt", "", Make<TrptMissing>()},
            {ptReserved, 0, "Reserved.rpt", "", Make<TrptReserved>()},
            {ptDeposit, 0, "", "", nullptr},
            {ptInqReport, 1, "", "", Make<TrptInquiry>()},
            {ptMonthlyFees, 0, "", "", nullptr},
            {ptPurchaseOrder, 1, "", "", Make<TqrPurchaseOrder>()},
            {ptSuspenseRpt, 1, "", "", Make<TrptSuspense>()},
            {ptQADebitFee, 0, "QAFees.rpt", "", Make<TrptQADebit>()},
            {ptOnDemandQDF, 1, "", "", Make<TrptQADebit>()},
        };
        QHash<int, TKindRow> t;
        // The kind is the key, so a second row for the same kind would silently replace the first.
        for (const TKindRow& row : rows)
            t.insert(row.Kind, row);
        return t;
    }();
    return table;
}

} // namespace

std::unique_ptr<TReportForm> TReportForms::Create(TTicket kind, TReportContext& context) {
    const auto it = Table().constFind(kind);
    // Calling an empty std::function throws, so kinds listed with nullptr are caught here along
    // with unknown ones.
    if (it == Table().constEnd() || !it->Factory)
        return nullptr;
    return it->Factory(context);
}

void TReportForms::Register(TTicket kind, TFactory factory) {
    auto it = Table().find(kind);
    // Only the factory changes; group, file and prompt stay. A kind without a row is ignored, so a
    // new kind needs a row in the table first.
    if (it != Table().end())
        it->Factory = std::move(factory);
}

bool TReportForms::HasForm(TTicket kind) {
    const auto it = Table().constFind(kind);
    return it != Table().constEnd() && it->Factory;
}

// For a kind without a row, value() returns a zeroed row, so the group is 0 and the two texts
// below are empty.
int TReportForms::PrinterGroup(TTicket kind) { return Table().value(kind).Group; }
QString TReportForms::BundleFile(TTicket kind) { return QLatin1String(Table().value(kind).File); }
QString TReportForms::Prompt(TTicket kind) { return QLatin1String(Table().value(kind).Prompt); }
