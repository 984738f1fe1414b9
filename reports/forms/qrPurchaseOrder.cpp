/*
 * Lays out a one-column purchase order on letter paper, with a page header, column titles, one
 * detail line per ordered item and a footer with ruled blanks. The constructor only places bands
 * and labels; the BeforePrint handlers fill in the text when a band is about to print. Order and
 * item values come from the current row of the shared query, and the company block comes from the
 * context's company record. Positions are fixed numbers, so related labels have to be moved
 * together.
 */
#include "reports/forms/qrPurchaseOrder.h"

#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportShape.h"
#include "reports/engine/ReportSysData.h"
#include "reports/forms/ReportFormat.h"

// Groups the digits by position without checking them: 5550123 gives 555-0123 and 5555550123 gives
// (555) 555-0123. It expects bare digits, as punctuation already in the text would be counted as
// digits.
QString TqrPurchaseOrder::PhoneText(const QString& phone) {
    // Reading past the end gives empty or shorter text, which is padded on the left, so a short
    // number keeps the layout and an empty one prints as blanks around the dash.
    auto part = [&](int from, int length, int width) { return phone.mid(from, length).rightJustified(width, QLatin1Char(' ')); };
    // Eight characters or more take the area code form, and whatever follows the tenth is dropped.
    if (phone.size() > 7)
        return QStringLiteral("(%1) %2-%3").arg(part(0, 3, 3), part(3, 3, 3), part(6, 4, 4));
    return QStringLiteral("%1-%2").arg(part(0, 3, 3), part(3, 4, 4));
}

TqrPurchaseOrder::TqrPurchaseOrder(TReportContext& context)
    : TReportForm(context, QStringLiteral("Purchase Order")) {
    TReport& r = Report();
    r.PageSize = QPageSize(QPageSize::Letter);
    r.Orientation = QPageLayout::Portrait;
    r.PrintIfEmpty = true;
    r.FirstPageHeader = true;
    r.LastPageFooter = true;

    TReportBand* header = r.AddBand(TBandKind::PageHeader, 250);
    Caption(header, 250, 0, 250, QStringLiteral("Eastmoor Quor"), true, 20)->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    Caption(header, 120, 22, 510, QStringLiteral("Marlow Order Form for Controlled Inventory Items"), true, 20)->Alignment =
        Qt::AlignHCenter | Qt::AlignTop;
    Caption(header, 200, 44, 350, QStringLiteral("Allow 15 Business Days for Delivery"))->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    Caption(header, 470, 76, 90, QStringLiteral("PO Number:"), true);
    // The pointer is kept because the handler below sets the text; fixed captions need none.
    TReportLabel* poNumber = Value(header, 565, 76, 150, QStringLiteral("IvPoNumber"));
    Caption(header, 470, 96, 90, QStringLiteral("Order Date:"), true);
    TReportLabel* orderDate = Value(header, 565, 96, 150, QStringLiteral("IvPoOrderDate"));
    Caption(header, 10, 76, 80, QStringLiteral("Company:"), true);
    TReportLabel* name = Value(header, 95, 76, 330, QStringLiteral("CompanyName"));
    TReportLabel* address = Value(header, 95, 94, 330, QStringLiteral("CompanyAddress"));
    TReportLabel* city = Value(header, 95, 112, 330, QStringLiteral("CompanyCity"));
    Caption(header, 10, 140, 80, QStringLiteral("Dealer ID:"), true);
    TReportLabel* dealer = Value(header, 95, 140, 200, QStringLiteral("DealerId"));
    Caption(header, 470, 140, 90, QStringLiteral("CMF:"), true);
    TReportLabel* cmf = Value(header, 565, 140, 150, QStringLiteral("Cmf"));
    Caption(header, 10, 170, 80, QStringLiteral("Attention:"), true);
    // A ruled blank in place of a value, as no field supplies the name.
    header->AddShape(TShapeKind::HorizontalLine, 95, 170, 330, 18);
    Caption(header, 470, 170, 90, QStringLiteral("Phone:"), true);
    TReportLabel* phone = Value(header, 565, 170, 150, QStringLiteral("Phone"));
    // The label pointers are captured by value because the handler runs after the constructor has
    // returned, when references to its locals would dangle. The captured this stays valid because
    // the form owns the report.
    header->BeforePrint = [=, this](bool&) {
        // The company is read at print time, so the header shows the record as it stands then and
        // not as it was when the form was made.
        const TCompanyRec& c = Context().Company();
        poNumber->Caption = Field(QStringLiteral("IvPoNumber"));
        orderDate->Caption = TReportFormat::FormatMarlowDateMMDDYYYY(Field(QStringLiteral("IvPoOrderDate")));
        name->Caption = c.Name;
        address->Caption = c.Address;
        // The separators are fixed text, so the comma remains even when city or state is empty.
        city->Caption = c.City + QStringLiteral(", ") + c.State + QStringLiteral("  ") + c.Zip;
        dealer->Caption = c.DMVLicense;
        cmf->Caption = c.MarlowCode;
        phone->Caption = PhoneText(c.Phone);
    };

    // The titles start at 10, 110 and 210, the same left edges as the detail labels below; change
    // both bands together or the columns drift apart.
    TReportBand* columns = r.AddBand(TBandKind::ColumnHeader, 60);
    Caption(columns, 10, 0, 300, QStringLiteral("Inventory Items Ordered"), true);
    Caption(columns, 10, 22, 80, QStringLiteral("Quantity"), true);
    Caption(columns, 10, 38, 80, QStringLiteral("Ordered"), true);
    Caption(columns, 110, 38, 90, QStringLiteral("Type     "), true);
    Caption(columns, 210, 38, 500, QStringLiteral("Description                                                "), true);
    columns->AddShape(TShapeKind::HorizontalLine, 10, 52, 700, 8);

    TReportBand* detail = r.AddBand(TBandKind::Detail, 18);
    TReportLabel* count = Value(detail, 10, 0, 80, QStringLiteral("IvCount"));
    // Right alignment lines up the units of the quantities, so 5 sits under the last digit of 100.
    count->Alignment = Qt::AlignRight | Qt::AlignTop;
    TReportLabel* tagCode = Value(detail, 110, 0, 90, QStringLiteral("IvTagCode"));
    TReportLabel* description = Value(detail, 210, 0, 500, QStringLiteral("IvDescription"));
    // Runs for the detail band and reads the fields afresh, so each line shows its own item;
    // filling the labels in the constructor would repeat one row's text.
    detail->BeforePrint = [=, this](bool&) {
        count->Caption = Field(QStringLiteral("IvCount"));
        tagCode->Caption = Field(QStringLiteral("IvTagCode"));
        description->Caption = Field(QStringLiteral("IvDescription"));
    };

    // Comment, title and signature are captions beside ruled blanks and read nothing from the
    // query, so this band needs no print handler.
    TReportBand* footer = r.AddBand(TBandKind::PageFooter, 110);
    Caption(footer, 10, 0, 80, QStringLiteral("Comment:"), true);
    footer->AddShape(TShapeKind::HorizontalLine, 95, 0, 615, 18);
    Caption(footer, 10, 30, 80, QStringLiteral("Title:"), true);
    footer->AddShape(TShapeKind::HorizontalLine, 95, 30, 250, 18);
    Caption(footer, 360, 30, 80, QStringLiteral("Signature:"), true);
    footer->AddShape(TShapeKind::HorizontalLine, 445, 30, 265, 18);
    footer->AddSysData(TSysDataKind::PageNumber, 10, 70, 120, 16, QStringLiteral("Page "));
    Caption(footer, 560, 70, 150, QStringLiteral("NIVA 001-MS.00o"))->Alignment = Qt::AlignRight | Qt::AlignTop;
}
