#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TReportDataSet;

// The fee lines of one deal as the transaction documents print them: the QA processing fee
// (LeaseMail, cents) first when there is one, then the host's fee entries (service code
// described by the service-code table), and the total of EFTAmount and LeaseMail.
class TFeeLines {
public:
    struct TLine {
        QString Description;
        double Dollars = 0;
    };

    TFeeLines(const TReportDataSet& row, const QList<QPair<QString, QString>>& serviceCodes);

    QList<TLine> Lines;
    double TotalDollars = 0;

    // "%-25s%10s" of a description and its "$#,##0.00" amount.
    static QString Format(const QString& description, double dollars);
    // The fixed lines of the full report's fee memo, total last.
    QStringList MemoLines() const;
};
