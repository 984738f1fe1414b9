#pragma once
#include <memory>

#include "database/engine/Query.h"
#include "inventory/forms/InvReport.h"

class TDataSetReportData;

// "Master Inventory Status": per series description the item count of each status.
class TrptIvStatus : public TInvReport {
public:
    explicit TrptIvStatus(TDatabase& company);
    ~TrptIvStatus() override;

    void Open(const TInvReportSelection& selection, const QString& companyName) override;
    void Close() override;

    TQuery CountQuery;

private:
    std::unique_ptr<TDataSetReportData> Counts;
};
