#pragma once
#include <QHash>

#include "reports/forms/ReportForm.h"

// Missing, damaged and returned inventory items (and, with the dispatcher's title and
// statement, the voided ones) of the bundle run: status word, series description and serial.
// The series descriptions are read from the inventory series table when the form is made.
class TrptMissing : public TReportForm {
public:
    explicit TrptMissing(TReportContext& context);

    QString ReportTitle;
    QString ReportStatement;

    static QString StatusWord(const QString& ivStat);

private:
    QHash<QString, QString> Series;  // MasterIdCode -> IvDescription
};
