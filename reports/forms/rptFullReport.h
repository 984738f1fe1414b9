#pragma once
#include <QList>
#include <QPair>

#include "reports/forms/ReportForm.h"

class TReportMemo;

// The one-page registration report of a deal: owners or lessee, liens, vehicle, registration,
// insurance, fees and host messages. Licence numbers print masked. Every page shows its own
// deal's fees and messages.
class TrptFullReport : public TReportForm {
public:
    explicit TrptFullReport(TReportContext& context);

    TReportMemo* qrmFees = nullptr;
    TReportMemo* qrmMsgs = nullptr;

    // Msg1-Msg3 when set; Msg4-Msg10 all (blank ones too) when Msg4 is set.
    static QStringList MessageLines(const class TReportDataSet& row);

private:
    QList<QPair<QString, QString>> ServiceCodes;
    QList<QPair<QString, QString>> Insurers;  // code, name
};
