/*
 * Prints a sheet of captioned package fields for a deal and, below them, a PDF417 symbol carrying
 * most of the same values. The constructor creates the labels and sets the constant ones;
 * TitleBeforePrint fills the rest from the current row and then draws the symbol. BarCodeText
 * takes its parts from the label captions and not from the row, so the labels must be filled
 * before it is called.
 */
#include "reports/forms/rptCoverSheet.h"

#include "platform/Latin1.h"
#include "reports/barcode/BarCodeGenerator.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/forms/ReportFormat.h"
#include "reports/printing/QuorPrinterSetting.h"

TrptCoverSheet::TrptCoverSheet(TReportContext& context) : TReportForm(context, QStringLiteral("Cover Sheet")) {
    TReport& r = Report();
    r.PrintIfEmpty = false;
    // The margins are read at the start of a run, so a setting changed after the form was built
    // still counts. They are divided by 100: a margin of 25 becomes an offset of 0.25.
    r.BeforePrint = [this](bool&) {
        TQuorPrinterSetting& group = GetPrinterSetting(1);
        Report().PageOffsetTop = group.TopMargin() / 100.0;
        Report().PageOffsetLeft = group.LeftMargin() / 100.0;
    };
    // One sheet per deal.
    TReportBand* band = r.AddBand(TBandKind::Detail, 900);
    band->ForceNewPage = true;
    Caption(band, 150, 10, 450, QStringLiteral("QZ DMV PACKAGE COVER SHEET"), true, 24)->Font.setPointSize(14);
    struct TRow {
        const char* Caption;
        TReportLabel** Label;
    };
    // Pairs a caption with the address of the member that will hold its label. The label members
    // have no initial value, so they may be used only after the loop below. Twelve rows 24 apart
    // end at 344, above the image at 380.
    const TRow rows[] = {
        {"Package Name:", &lblPackage},   {"Document Type:", &lblDocType},
        {"Date of Record:", &lblDate},    {"Driver License # / Dealer #:", &lblDealer},
        {"Customer #:", &lblCustomer},    {"Last Name / Dealer Name:", &lblLastName},
        {"Tag #:", &lblTag},              {"Title #:", &lblTitle},
        {"Type Code / Dealer Type:", &lblTypeCode}, {"VIN:", &lblVIN},
        {"Numeric Document Type:", &lblNumericType}, {"Control Number:", &lblControl},
    };
    int i = 0;
    for (const TRow& row : rows) {
        Caption(band, 40, 60 + i * 24, 230, QLatin1String(row.Caption), true, 20);
        *row.Label = Value(band, 280, 60 + i * 24, 420, QLatin1String(row.Caption), 20);
        ++i;
    }
    // These three captions are the same for every deal. TitleBeforePrint leaves them alone, but
    // BarCodeText reads them.
    lblPackage->Caption = QStringLiteral("15 TTL APP - FRM 400");
    lblDocType->Caption = QStringLiteral("TL1");
    lblNumericType->Caption = QStringLiteral("15");
    imgBarCode = band->AddImage(40, 380, 680, 480);
    imgBarCode->Name = QStringLiteral("imgBarCode");
    imgBarCode->PictureDpi = 300;
    band->BeforePrint = [this](bool&) { TitleBeforePrint(); };
}

// Eleven parts give ten separators even when a part is empty, so a part keeps its position; the
// type code, for instance, is cleared for every deal. The control number is printed on the sheet
// but left out of the symbol.
QByteArray TrptCoverSheet::BarCodeText() const {
    const QString tag =
        TReportFormat::IsTempRegistration(Context().QueryData(), QLatin1Char('P')) ? QStringLiteral("ONORDR!") : lblTag->Caption;
    const QStringList parts{lblPackage->Caption, lblDocType->Caption, lblDate->Caption, lblDealer->Caption,
                            lblCustomer->Caption, lblLastName->Caption, tag, lblTitle->Caption,
                            lblTypeCode->Caption, lblVIN->Caption, lblNumericType->Caption};
    return TLatin1::FromText(parts.join(QLatin1Char('*')));
}

void TrptCoverSheet::TitleBeforePrint() {
    auto f = [this](const char* name) { return Field(QLatin1String(name)); };
    const QString notary = f("NotaryDate");
    // Turns yyyymmdd into mm-dd-yyyy: 20240315 becomes 03-15-2024. Missing parts are padded with
    // blanks, so an empty date still takes ten characters.
    lblDate->Caption = notary.mid(4, 2).rightJustified(2) + "-" + notary.mid(6, 2).rightJustified(2) + "-" +
                       notary.left(4).rightJustified(4);
    lblDealer->Caption = f("Dealer");
    lblCustomer->Caption = f("Own1ID").trimmed();
    const QString type = f("Own1Type");
    // For types L and C the name runs on into the middle name field, joined without a blank.
    lblLastName->Caption = type == "L" || type == "C" ? f("Own1LastName") + f("Own1MiddleName") : f("Own1LastName");
    lblTag->Caption =
        TReportFormat::IsTempRegistration(Context().QueryData(), QLatin1Char('P')) ? QStringLiteral("TO BE MAILED") : f("Plate");
    lblTitle->Caption = f("TradeYear") + f("TradeVIN") + f("TradeBody");
    lblTypeCode->Caption.clear();
    lblVIN->Caption = f("VehVIN");
    lblControl->Caption = f("Control");

    // Cleared first, so that a deal without a symbol shows an empty picture and not the symbol of
    // the deal before.
    imgBarCode->Picture = QImage();
    const QByteArray text = BarCodeText();
    if (text.isEmpty())
        return;
    TBarCodeGenerator symbol(BC_PDF417);
    symbol.Text = text;
    imgBarCode->Picture = symbol.Image();  // empty when it cannot be made
}
