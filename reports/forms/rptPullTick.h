#pragma once
#include <QList>
#include <QPair>
#include <QStringList>

#include "reports/forms/ReportForm.h"

// The pull ticket: which tag the clerk pulls or transfers and which decals to issue, with the
// deal's fee lines and host messages, one deal after another. New and transfer tag follow the
// plate/tag code and whether the ticket prints right after a host send (UseCommRegt). The tag
// type comes from the inventory (serial looked up whole, bound).
class TrptPullTick : public TReportForm {
public:
    explicit TrptPullTick(TReportContext& context);

    QStringList Fees;  // "description|amount" of the current deal
    int FeeIdx = 0;
    QString NewTag, TransTag;

    // New and transfer tag of a deal (first: new, second: transfer).
    static QPair<QString, QString> Tags(const QString& plateTagCode, bool afterSend, const QString& plate,
                                        const QString& tradeMake, const QString& repPlate);
    // The owner line of the documents by Own1Type.
    static QString OwnerName(const class TReportDataSet& row, bool withMiddle);
    QString TagType(const QString& serial);

private:
    QList<QPair<QString, QString>> ServiceCodes;
};
