#pragma once
#include <QHash>
#include <memory>

#include "database/engine/Query.h"
#include "inventory/forms/InvReport.h"

class TDataSetReportData;

// "Inventory Detail Status": item by item, by station, series and serial, filtered by the
// marked stations, the marked types' series and the checked statuses. The station's name
// prints on the first line of each station.
class TrptDlrDetail : public TInvReport {
public:
    explicit TrptDlrDetail(TDatabase& company);
    ~TrptDlrDetail() override;

    void Open(const TInvReportSelection& selection, const QString& companyName) override;
    void Close() override;

    TQuery ItemQuery;

private:
    std::unique_ptr<TDataSetReportData> Items;
    QHash<int, QString> StationNames;
    QHash<int, QString> SeriesNames;
    int LastStation = -1;
};
