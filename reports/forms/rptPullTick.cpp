/*
 * Prints a ticket per deal row: which tag to pull or transfer, the decal, the fees and the
 * messages. The detail band's callback does the main work: it fills the labels from the current
 * row, works out both tags and stores the fee lines in Fees with FeeIdx at 0. The fee band then
 * walks that list one entry at a time, so the detail callback must have run for the row first. The
 * messages band reads the row again and does not depend on the list.
 */
#include "reports/forms/rptPullTick.h"

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/crypto/EncQuery.h"
#include "database/engine/Query.h"
#include "platform/Clock.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportDataSet.h"
#include "reports/engine/ReportLabel.h"
#include "reports/forms/FeeLines.h"
#include "reports/forms/ReportFormat.h"

// Returns the new tag first and the transferred tag second. Only "SR" looks at afterSend: with
// plate "A1", tradeMake "B2" and repPlate "C3" it gives A1 and B2 when afterSend is true, but C3
// and A1 when it is false. Codes are case-sensitive.
QPair<QString, QString> TrptPullTick::Tags(const QString& plateTagCode, bool afterSend, const QString& plate,
                                           const QString& tradeMake, const QString& repPlate) {
    const QString code = plateTagCode.trimmed();
    if (code == "N")
        return {plate, QString()};
    if (code == "WR")
        return {plate, tradeMake};
    if (code == "SR")
        return afterSend ? QPair<QString, QString>{plate, tradeMake} : QPair<QString, QString>{repPlate, plate};
    // Reached by "T", an empty code and any other value: nothing new is issued and the plate
    // itself is the transferred tag.
    return {QString(), plate};
}

// Chooses the name by the first letter of Own1Type. "C" and "R" use the last name field alone, "I"
// builds "last, first", and "L" prefers the lease name. Any other type, or none, gives an empty
// string. withMiddle adds the middle name and the further name parts.
QString TrptPullTick::OwnerName(const TReportDataSet& row, bool withMiddle) {
    auto f = [&row](const char* name) { return row.FieldText(QLatin1String(name)); };
    const QString type = f("Own1Type").left(1);
    if (type == "C" || type == "R")
        return f("Own1LastName");
    if (type == "I") {
        if (f("Own1FirstName").isEmpty())
            return f("Own1LastName");
        if (!withMiddle)
            return f("Own1LastName") + ", " + f("Own1FirstName");
        return f("Own1LastName") + ", " + f("Own1FirstName") + " " + f("Own1MiddleName") + " " + f("OwnLocAddress1") +
               " " + f("Own1Character");
    }
    if (type == "L") {
        // Without a lease name the owner's last name stands in, so a lease row is not left
        // nameless while that field is filled.
        if (f("LeaseName").isEmpty())
            return f("Own1LastName");
        if (f("LeaseFirstName").isEmpty())
            return f("LeaseName");
        if (!withMiddle)
            return f("LeaseName") + ", " + f("LeaseFirstName");
        // The two fields are joined with no space between them, and underscores become spaces:
        // "LEE" and "_ANN" give "LEE ANN".
        const QString m = QString(f("LeaseMiddleName") + f("InsAgentPhone")).replace('_', ' ');
        return QStringLiteral("%1, %2 %3 %4").arg(f("LeaseName"), f("LeaseFirstName"), m, f("Lease1Character")).trimmed();
    }
    return QString();
}

// Finds the series description for a tag by joining the item's row to its series. A blank serial
// returns at once without a query, which is the usual path when Tags gives no new tag. The serial
// is bound as a parameter, so quotes in it need no escaping.
QString TrptPullTick::TagType(const QString& serial) {
    if (serial.trimmed().isEmpty())
        return QString();
    try {
        TQuery q;
        q.SetDatabase(&Context().CompanyDatabase());
        q.SetSQL("SELECT m.IvDescription FROM " + MarlowTableName(ttIvDetail) + " d JOIN " + MarlowTableName(ttIvMaster) +
                 " m ON m.MasterIdCode = d.IvMasterID WHERE d.IvSerial = :serial");
        q.SetParam(QStringLiteral("serial"), serial);
        q.Open();
        // Only the first matching row is used. A serial not found gives an empty string, as a
        // failed query does.
        return q.Eof() ? QString() : q.FieldByName("IvDescription").AsString();
    } catch (const std::exception&) {
        return QString();  // no inventory: the tag type prints empty
    }
}

TrptPullTick::TrptPullTick(TReportContext& context) : TReportForm(context, QStringLiteral("Pull Ticket")) {
    // Loaded once here and reused for the fee lines of each row.
    ServiceCodes = context.Services().Codes(QStringLiteral("QZSERVICECODETBL"));
    TReport& r = Report();
    r.PrintIfEmpty = false;
    r.AfterPrint = [this] { Context().SharedQuery().Close(); };

    TReportBand* detail = r.AddBand(TBandKind::Detail, 300);
    detail->ForceNewPage = true;
    TReportLabel* title = Value(detail, 10, 0, 600, "Title", 20);
    title->Font.setBold(true);
    title->Font.setPointSize(12);
    Caption(detail, 10, 28, 120, "Control Number:");
    TReportLabel* control = Value(detail, 140, 28, 200, "Control");
    Caption(detail, 10, 44, 120, "Owner:");
    TReportLabel* owner = Value(detail, 140, 44, 500, "Owner");
    Caption(detail, 10, 60, 120, "Date/Time:");
    TReportLabel* now = Value(detail, 140, 60, 200, "DateTime");
    Caption(detail, 10, 84, 300, "PURCHASED VEHICLE", true);
    Caption(detail, 10, 100, 120, "Stock Number:");
    TReportLabel* stock = Value(detail, 140, 100, 200, "MotorHomeChassis");
    Caption(detail, 10, 116, 120, "VIN/Make:");
    TReportLabel* vinMake = Value(detail, 140, 116, 300, "VinMake");
    Caption(detail, 10, 132, 120, "Body Type:");
    TReportLabel* body = Value(detail, 140, 132, 200, "VehBody");
    Caption(detail, 10, 156, 300, "TRANSFER TAG FROM VEHICLE", true);
    Caption(detail, 10, 172, 120, "Tag Number:");
    TReportLabel* transTag = Value(detail, 140, 172, 200, "TransTag");
    Caption(detail, 360, 84, 300, "ISSUE NEW TAG", true);
    Caption(detail, 360, 100, 100, "Tag Number:");
    TReportLabel* newTag = Value(detail, 470, 100, 200, "NewTag");
    Caption(detail, 360, 116, 100, "Tag Type:");
    TReportLabel* tagType = Value(detail, 470, 116, 240, "TagType");
    Caption(detail, 360, 156, 300, "ISSUE DECALS", true);
    Caption(detail, 360, 172, 100, "Year Decal:");
    TReportLabel* yearDecal = Value(detail, 470, 172, 60, "YearDecal");
    TReportLabel* decal = Value(detail, 540, 172, 160, "Decal");
    Caption(detail, 10, 200, 300, "FEES", true);
    // The labels are locals of the constructor, so their pointers are captured by copy for use at
    // print time.
    detail->BeforePrint = [=, this](bool&) {
        const TReportDataSet& row = Context().QueryData();
        auto f = [this](const char* name) { return Field(QLatin1String(name)); };
        title->Caption = "Tag Pull/Transfer Request for " + Context().Company().Name;
        control->Caption = f("Control");
        owner->Caption = OwnerName(row, true);
        now->Caption = TClock::Instance().Now().toString(QStringLiteral("MM/dd/yy hh:mm:ss"));
        stock->Caption = f("MotorHomeChassis");
        vinMake->Caption = f("VehVIN") + "/" + f("VehMake");
        body->Caption = f("VehBody");
        const auto tags = Tags(f("PlateTagCode"), Context().UseCommRegt(), f("Plate"), f("TradeMake"), f("RepPlate"));
        NewTag = tags.first;
        TransTag = tags.second;
        transTag->Caption = TransTag;
        // Only the caption changes to the mailing text. NewTag keeps the real tag, which the tag
        // type lookup below still needs.
        newTag->Caption = TReportFormat::IsTempRegistration(row, QLatin1Char('P')) ? QStringLiteral("TO BE MAILED") : NewTag;
        tagType->Caption = TagType(NewTag);
        const bool transferOnly = f("PlateTagCode").trimmed() == "T";
        const QDate decalDate = TReportFormat::MarlowDate(f("Fee2"));
        // An empty decal date prints no year (not the old date system's day zero).
        yearDecal->Caption = transferOnly || !decalDate.isValid() ? QString() : decalDate.toString(QStringLiteral("yy"));
        // Tested before transferOnly, so a transfer-only row with this registration still prints
        // the mailing text rather than a blank decal.
        if (TReportFormat::IsTempRegistration(row, QLatin1Char('S')))
            decal->Caption = QStringLiteral("TO BE MAILED");
        else
            decal->Caption = transferOnly ? QString() : f("Sticker");
        // Each fee is packed as description, "|" and amount with two decimals, so a fee "Title" of
        // 12.5 becomes "Title|12.50". The fee band splits it again at the first "|".
        const TFeeLines fees(row, ServiceCodes);
        // The list and the index outlive the row, so both are reset here; otherwise a later ticket
        // would carry over earlier fees.
        Fees.clear();
        for (const TFeeLines::TLine& line : fees.Lines)
            Fees << line.Description + "|" + QString::number(line.Dollars, 'f', 2);
        FeeIdx = 0;
    };

    TReportBand* feeBand = r.AddSubDetail(detail, 16);
    feeBand->Name = QStringLiteral("FeeLines");
    TReportLabel* feeDesc = Value(feeBand, 30, 0, 250, "FeeDescription");
    TReportLabel* feeAmount = Value(feeBand, 290, 0, 100, "FeeAmount");
    feeAmount->Alignment = Qt::AlignRight | Qt::AlignTop;
    // With no fees this is false at once and no fee line prints.
    feeBand->OnNeedData = [this](bool& more) { more = FeeIdx < Fees.size(); };
    feeBand->BeforePrint = [this, feeDesc, feeAmount](bool&) {
        const QString entry = Fees.value(FeeIdx);
        feeDesc->Caption = entry.section(QLatin1Char('|'), 0, 0);
        feeAmount->Caption = TReportFormat::Dollars(entry.section(QLatin1Char('|'), 1).toDouble());
    };
    // Advancing only after printing keeps the index on the entry that OnNeedData has just
    // approved. Without this step, more would stay true for the same entry.
    feeBand->AfterPrint = [this](bool) { ++FeeIdx; };

    TReportBand* messages = r.AddSubDetail(detail, 200);
    messages->Name = QStringLiteral("Messages");
    // A fixed count of one prints this block once per ticket, even when there are no fees.
    messages->Count = [] { return 1; };
    Caption(messages, 10, 4, 300, "Marlow MESSAGES", true);
    QList<TReportLabel*> lines;
    // Ten lines at a pitch of 15 start at 22 and end at 172, just above the total at 176. More
    // lines would need the total moved and the band made taller.
    for (int i = 0; i < 10; ++i)
        lines << Value(messages, 30, 22 + i * 15, 650, QStringLiteral("Msg%1").arg(i + 1), 15);
    Caption(messages, 10, 176, 120, "TOTAL FEES:", true);
    TReportLabel* total = Value(messages, 290, 176, 100, "TotalFees");
    total->Alignment = Qt::AlignRight | Qt::AlignTop;
    messages->BeforePrint = [this, lines, total](bool&) {
        for (int i = 0; i < 10; ++i)
            lines[i]->Caption = Field(QStringLiteral("Msg%1").arg(i + 1));
        // The total is worked out afresh from the row, not summed from Fees. No code table is
        // passed because the line descriptions are not used here.
        total->Caption = TReportFormat::Dollars(TFeeLines(Context().QueryData(), {}).TotalDollars);
    };
}
