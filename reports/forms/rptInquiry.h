#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

#include "reports/forms/ReportForm.h"

class TReportBand;
class TReportLabel;

// A customer found by a customer inquiry (one "~" record of the inquiry's Section9) is the
// inquiries' own TOwnRec, so the program holds one definition of it.
#include "hostlink/inquiry/OwnRec.h"

// The state host's answer to an inquiry, one or more pages per inquiry row: header, vehicle
// (title inquiry), owners, lessees, liens, insurance, conditions, the customer records of a
// customer inquiry and the messages. Sections whose data is absent do not print.
class TrptInquiry : public TReportForm {
public:
    explicit TrptInquiry(TReportContext& context);

    QList<TOwnRec> FOwnList;
    int CurrentIndex = 0;
    bool isCustInq = false, isVehInq = false, LeaseDeal = false;

    // A zip of more than five characters as 5 + "-" + the rest (characters 6 to 10).
    static QString ZipText(const QString& zip);
    // Message line k (1-3) through the suspense rule.
    QString SuspenseLine(int k, const QString& message) const;

private:
    using TFill = std::function<void(bool& print)>;
    TReportBand* Section(TReportBand* detail, double height, const QString& name, TFill fill);
    QString Describe(const QList<QPair<QString, QString>>& table, const QString& code, QString* foundCode = nullptr) const;
    void StartRow();
    void OwnerAddress(TReportBand* detail);

    QList<QPair<QString, QString>> SuspenseCodes, TitleBrands, TitleStatuses;
};
