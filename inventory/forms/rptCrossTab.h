#pragma once
#include "inventory/forms/InvReport.h"
#include "reports/engine/ReportMemoryData.h"

// "Inventory Status Summary": one line per series description with the item count of each
// status column (Avail, Xmtd, Assigned, Unassign, Pending, Missing, Damaged, Returned,
// Reserved) and their total; other statuses (voided, pending updates) are in no column.
class TrptCrossTab : public TInvReport {
public:
    explicit TrptCrossTab(TDatabase& company);

    void Open(const TInvReportSelection& selection, const QString& companyName) override;
    void Close() override;

    QList<TInvCrossTabLine> Lines;

private:
    TReportMemoryData Rows;
};
