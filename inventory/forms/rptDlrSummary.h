#pragma once
#include <QList>
#include <QMap>
#include <memory>

#include "database/engine/Query.h"
#include "inventory/forms/InvReport.h"
#include "reports/engine/ReportMemoryData.h"

class TDataSetReportData;

// "Master Inventory Summary": per station (by name) the series with items on hand there: the
// series, received date, serial range, used, on hand (items A, S or U) and their total.
// Items without a station count for station 1.
class TrptDlrSummary : public TInvReport {
public:
    explicit TrptDlrSummary(TDatabase& company);
    ~TrptDlrSummary() override;

    void Open(const TInvReportSelection& selection, const QString& companyName) override;
    void Close() override;

    struct TLine {
        QString Description, Received, Serials;
        int Used = 0, OnHand = 0;
    };
    // The lines of a station (after Open).
    QList<TLine> LinesOf(int stationId) const;

    // The report's closing lines: which statuses each count holds.
    static inline const QString OnHandLegend =
        QStringLiteral("On-Hand: items Available, Assigned or Unassigned.");
    static inline const QString UsedLegend = QStringLiteral(
        "Used: items of every other status (Transmitted, Pending, Reserved, Returned, Damaged, Missing, Voided, Update).");

private:
    TQuery StationQuery;
    std::unique_ptr<TDataSetReportData> Stations;
    struct TSeries {
        int Id = 0;
        QString Description, Received, Low, High;
    };
    QList<TSeries> Series;
    QMap<QPair<int, int>, QPair<int, int>> Counts;  // (series, station) -> (on hand, total)
    QList<TLine> Current;
};
