/*
 * Prints one registration card per row from a single detail band. The constructor places captions
 * and labels, and the label members are the link to the print hooks. Before the report prints, the
 * page offset is worked out from the printer margins; before the band prints, the barcode is drawn
 * and the labels are filled from the current row. The two owner lines are composed first and
 * copied to the mailing block last. What is printed depends on the temporary registration check,
 * bPrintDecal, the transfer codes and the owner type.
 */
#include "reports/forms/rptRegDecal.h"

#include <QLocale>

#include "reports/barcode/BarCodeGenerator.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/forms/ReportFormat.h"
#include "reports/printing/QuorPrinterSetting.h"

namespace {

// Drops the day: 30 June 2025 prints as 06/2025.
QString MonthYear(const QString& yyyymmdd) {
    // An empty date prints empty (not day zero of the old date system).
    return TReportFormat::DateText(yyyymmdd, QStringLiteral("MM/yyyy"));
}

} // namespace

TrptRegDecal::TrptRegDecal(TReportContext& context) : TReportForm(context, QStringLiteral("Registration Card")) {
    // Loaded once here and searched by RelationText for each card.
    Relations = context.Services().Codes(QStringLiteral("QZOWNSUFFIX"));
    TReport& r = Report();
    r.PrintIfEmpty = false;
    r.BeforePrint = [this](bool& print) { ReportBeforePrint(print); };
    TReportBand* band = r.AddBand(TBandKind::Detail, 400);
    band->Name = QStringLiteral("BandReg");
    band->BeforePrint = [this](bool& print) { BandBeforePrint(print); };

    qrlHeader1 = Value(band, 10, 0, 330, "qrlHeader1", 18);
    qrlHeader1->Font.setBold(true);
    Caption(band, 10, 18, 330, QStringLiteral("Q.Z. DEPARTMENT OF MOTOR VEHICLES"), true);
    Plate1 = Value(band, 560, 0, 120, "Plate1");
    QRLabelDecalYear = Value(band, 560, 18, 40, "QRLabelDecalYear");
    QRLabelDecalMonth = Value(band, 610, 18, 60, "QRLabelDecalMonth");

    // Holds the address of a label member, so that the loop below can create the label and store
    // it in the member in one step.
    struct TCell {
        const char* Caption;
        TReportLabel** Value;
        const char* Name;
    };
    // The order of this table is the order on the card, four cells to a row. A cell put in or
    // taken out moves those after it, and the weight cell too.
    const TCell cells[] = {
        {"VIN", &VIN, "VIN"},                 {"VEHICLE NO.", &VehicleNumber, "VehicleNumber"},
        {"PLATE CLASS", &PlateClass, "PlateClass"}, {"YEAR", &Year, "Year"},
        {"PLATE EXP.", &PlateExpiration, "PlateExpiration"}, {"MAKE", &Make, "Make"},
        {"PLATE NUMBER", &Plate, "Plate"},    {"ISSUE DATE", &IssueDate, "IssueDate"},
        {"VEHICLE TYPE", &VehicleType, "VehicleType"}, {"DECAL EXP.", &DecalExpiration, "DecalExpiration"},
        {"BODY", &BodyStyle, "BodyStyle"},    {"MODEL", &Model, "Model"},
        {"COUNTY", &County, "County"},        {"SCHOOL DIST.", &SchoolDist, "SchoolDist"},
        {"MUNICIPALITY", &Muni, "Muni"},      {"TITLE", &TitleNo, "TitleNo"},
        {"EQUIPMENT NO.", &EquipmentNo, "EquipmentNo"}, {"CUSTOMER NO.", &CustNo, "CustNo"},
        {"FLEET NUMBER", &FleetNumber, "FleetNumber"},
    };
    int i = 0;
    // Column and row follow from the index: MAKE has index 5, so it stands at left 10 + 1 * 170 =
    // 180 and top 44 + 1 * 34 = 78, with its value 13 below the caption.
    for (const TCell& cell : cells) {
        const double left = 10 + (i % 4) * 170;
        const double top = 44 + (i / 4) * 34;
        Caption(band, left, top, 165, QLatin1String(cell.Caption), false, 13)->Font.setPointSizeF(6.5);
        *cell.Value = Value(band, left, top + 13, 165, QLatin1String(cell.Name));
        ++i;
    }
    // The weights take the next free cell. After 19 cells i is 19, which gives left 520 and top
    // 180. They are placed by hand because the cell holds two values with a slash between them.
    const double wTop = 44 + (i / 4) * 34;
    Caption(band, 10 + (i % 4) * 170, wTop, 165, QStringLiteral("EMPTY / GVW"), false, 13)->Font.setPointSizeF(6.5);
    EmptyWeight = Value(band, 10 + (i % 4) * 170, wTop + 13, 70, "EmptyWeight");
    Caption(band, 80 + (i % 4) * 170, wTop + 13, 20, QStringLiteral(" / "));
    GVW = Value(band, 100 + (i % 4) * 170, wTop + 13, 70, "GVW");

    qrlOwn1Name = Value(band, 10, 230, 400, "qrlOwn1Name");
    qrlOwn2Name = Value(band, 10, 246, 400, "qrlOwn2Name");
    qrlOwnAddress1 = Value(band, 10, 262, 400, "qrlOwnAddress1");
    qrlOwnCity = Value(band, 10, 278, 400, "qrlOwnCity");
    qrlMailName1 = Value(band, 10, 300, 400, "qrlMailName1");
    qrlMailName2 = Value(band, 10, 316, 400, "qrlMailName2");
    qrlMailAddress = Value(band, 10, 332, 400, "qrlMailAddress");
    qrlMailCity = Value(band, 10, 348, 400, "qrlMailCity");
    qrlRFooterLine1 = Value(band, 10, 370, 300, "qrlRFooterLine1");
    QRLabel5 = Value(band, 10, 384, 300, "QRLabel5", 14);

    imgBarCode = band->AddImage(430, 226, 290, 170);
    imgBarCode->Name = QStringLiteral("imgBarCode");
    // The same figure as symbol.DPI in BandBeforePrint; change both together, or the symbol is
    // placed at another scale than it was drawn for.
    imgBarCode->PictureDpi = 100;
}

// The code is trimmed first, so a padded "T " counts as "T". BandBeforePrint uses the answer to
// decide how an empty expiry date prints.
bool TrptRegDecal::TransferRelated() const {
    const QString code = Field("PlateTagCode").trimmed();
    return code == "T" || code == "W" || code == "WR" || code == "TR";
}

// The first entry with the code wins. An empty or unknown code gives an empty text, which makes
// BandBeforePrint fall back to the AND/OR ending.
QString TrptRegDecal::RelationText(const QString& code) const {
    if (code.isEmpty())
        return QString();
    for (const auto& [c, text] : Relations)
        if (c == code)
            return text;
    return QString();
}

// bPrintDecal must be set before printing starts, as it picks the printer group here and the decal
// labels later.
void TrptRegDecal::ReportBeforePrint(bool&) {
    TQuorPrinterSetting& group = GetPrinterSetting(bPrintDecal ? 4 : 2);
    // Hundredths of an inch less one inch: a margin of 120 gives 0.2, and an unset margin of 0
    // gives exactly -1, which the tests below look for.
    double top = group.TopMargin() / 100.0 - 1;
    double left = group.LeftMargin() / 100.0 - 1;
    // An unset offset would move the card a whole inch up and left, off the paper: the card
    // with decal takes the same unset positions as the card without.
    if (top == -1)
        top = -0.45;
    // Comparing a double for equality works here because 0 / 100.0 - 1 has no rounding. A margin
    // deliberately set to 0 is therefore taken as unset as well.
    if (left == -1)
        left = 0.45;
    Report().PageOffsetTop = top;
    Report().PageOffsetLeft = left;
}

// Fills the card from the current row. The steps build on each other: the address lines must be
// set before the mailing lines that may repeat them, and the owner lines must be finished before
// they are copied.
void TrptRegDecal::BandBeforePrint(bool&) {
    TBarCodeGenerator symbol(BC_PDF417);
    symbol.DPI = 100;
    symbol.BarWidth = 1;
    symbol.pdfSecurity = 5;
    symbol.ForcedCols = 11;
    symbol.ForcedRows = 0;
    symbol.Text = Context().GetBarCodeText();
    const QImage picture = symbol.Image();
    if (!picture.isNull())
        imgBarCode->Picture = picture;

    auto f = [this](const char* name) { return Field(QLatin1String(name)); };
    // Emptied first because they are filled only on a card with decal that is not temporary;
    // otherwise the text of the deal before would stay on them.
    Plate1->Caption.clear();
    QRLabelDecalYear->Caption.clear();
    QRLabelDecalMonth->Caption.clear();
    if (TReportFormat::IsTempRegistration(Context().QueryData(), QLatin1Char('P'))) {
        qrlHeader1->Caption = QStringLiteral("Q.Z. TEMPORARY REGISTRATION");
        Plate->Caption = QStringLiteral("TO BE MAILED");
    } else {
        qrlHeader1->Caption = QStringLiteral("Q.Z. DOCUMENT OF REGISTRATION");
        Plate->Caption = f("Plate");
        if (bPrintDecal) {
            Plate1->Caption = f("Plate").trimmed();
            // Fee2 carries the decal expiry date, the same field that fills DecalExpiration below.
            // Year and month print only when it is filled and a valid date; June 2025 gives "25"
            // and "JUN".
            const QDate decal = TReportFormat::MarlowDate(f("Fee2"));
            if (!f("Fee2").trimmed().isEmpty() && decal.isValid()) {
                QRLabelDecalYear->Caption = decal.toString(QStringLiteral("yy"));
                // The C locale keeps the month names English whatever language the machine is set
                // to.
                QRLabelDecalMonth->Caption = QLocale::c().monthName(decal.month(), QLocale::ShortFormat).toUpper();
            }
        }
    }
    const QString relation = RelationText(f("OwnA1MiddleName").trimmed());

    VIN->Caption = f("VehVIN");
    IssueDate->Caption = TReportFormat::DateText(f("PlateIssueDate"));
    PlateClass->Caption = f("TradePlateType") + f("VehWeightOverride");
    // Go by the label and not by the field name: the vehicle number comes from Fee3, the model
    // from TradeToName, the equipment number from Certificate.
    VehicleNumber->Caption = f("Fee3");
    Year->Caption = f("VehYear");
    Make->Caption = f("VehMake");
    BodyStyle->Caption = f("VehBody");
    // The whole model: its cell holds the column's width, and a model cut short names another one.
    Model->Caption = f("TradeToName").trimmed();
    // An empty plate expiry means PERMANENT only for the transfer codes; with other codes the cell
    // stays empty.
    if (TransferRelated() && f("PlateExpDate").trimmed().isEmpty())
        PlateExpiration->Caption = QStringLiteral("PERMANENT");
    else
        PlateExpiration->Caption = MonthYear(f("PlateExpDate"));
    EmptyWeight->Caption = f("VehEmptyWeight");
    County->Caption = f("OwnCounty");
    SchoolDist->Caption.clear();
    FleetNumber->Caption.clear();
    if (TransferRelated() && f("Fee2").trimmed().isEmpty())
        DecalExpiration->Caption.clear();
    else
        DecalExpiration->Caption = MonthYear(f("Fee2"));
    GVW->Caption = f("VehGrossWeight");
    Muni->Caption.clear();  // prints empty on the card
    // The title number is stored in three pieces, joined in this order without a separator.
    TitleNo->Caption = f("TradeYear") + f("TradeVIN") + f("TradeBody");
    const QString type = f("VehType");
    // The letters C, P, T and M print as the digits 5, 1, 6 and 7; another value prints as it is.
    VehicleType->Caption = type == "C" ? "5" : type == "P" ? "1" : type == "T" ? "6" : type == "M" ? "7" : type;
    EquipmentNo->Caption = f("Certificate");
    CustNo->Caption = f("Own1ID");

    // The five values go into one arg call, so a percent sign inside a name is not taken for a
    // placeholder. Empty parts at the end leave blanks that trimmed removes: DOE and JANE alone
    // give "DOE, JANE". Without a first name the last and middle name fields are joined directly.
    if (!f("Own1FirstName").isEmpty())
        qrlOwn1Name->Caption = QStringLiteral("%1, %2 %3 %4 %5")
                                   .arg(f("Own1LastName"), f("Own1FirstName"), f("Own1MiddleName"),
                                        f("OwnLocAddress1"), f("Own1Character"))
                                   .trimmed();
    else
        qrlOwn1Name->Caption = (f("Own1LastName") + f("Own1MiddleName")).trimmed();

    // Pads the city to 25 characters so that the states line up; a longer city is not cut and
    // pushes the state to the right.
    auto cityLine = [](const QString& city, const QString& state, const QString& zip) {
        return city.leftJustified(25) + " " + state + "  " + zip;
    };
    // Type "L" takes the second name and the addresses from the lease fields, other types from the
    // owner fields. The first owner line is built the same way for both.
    if (f("Own1Type") != "L") {
        // A known relation takes the place of the AND/OR ending. Otherwise the ending appears only
        // when there is a second last name, and anything in OwnConnect that does not start with A,
        // even an empty value, reads as OR.
        if (!relation.isEmpty())
            qrlOwn1Name->Caption += " (" + relation.trimmed() + ")";
        else if (!f("Own2LastName").isEmpty())
            qrlOwn1Name->Caption += f("OwnConnect").startsWith('A') ? " AND" : " OR";
        if (!f("Own2FirstName").isEmpty())
            qrlOwn2Name->Caption = QStringLiteral("%1, %2 %3%4 %5")
                                       .arg(f("Own2LastName"), f("Own2FirstName"), f("Own2MiddleName"),
                                            f("OwnLocAddress2"), f("Own2Character"))
                                       .trimmed();
        else
            qrlOwn2Name->Caption = (f("Own2LastName") + f("Own2MiddleName")).trimmed();
        qrlOwnAddress1->Caption = f("OwnAddress1");
        qrlOwnCity->Caption = cityLine(f("OwnCity"), f("OwnState"), f("OwnZip"));
        // Without a separate mailing address the block repeats the address lines just set, padding
        // of the city included.
        if (!f("OwnDwellAddr1").isEmpty()) {
            qrlMailAddress->Caption = f("OwnDwellAddr1");
            qrlMailCity->Caption = f("OwnDwellCity") + ", " + f("OwnDwellState") + "  " + f("OwnDwellZip");
        } else {
            qrlMailAddress->Caption = qrlOwnAddress1->Caption;
            qrlMailCity->Caption = qrlOwnCity->Caption;
        }
    } else {
        if (!f("LeaseFirstName").isEmpty()) {
            // Underscores become blanks in the middle part only: "A_" and "JR" give "A JR".
            const QString m = QString(f("LeaseMiddleName") + f("InsAgentPhone")).replace('_', ' ');
            qrlOwn2Name->Caption = QStringLiteral("%1, %2 %3 %4")
                                       .arg(f("LeaseName"), f("LeaseFirstName"), m, f("Lease1Character"))
                                       .trimmed();
        } else
            qrlOwn2Name->Caption = (f("LeaseName") + f("LeaseMiddleName")).trimmed();
        qrlOwnAddress1->Caption = f("LeaseAddress");
        qrlOwnCity->Caption = cityLine(f("LeaseCity"), f("LeaseState"), f("LeaseZip"));
        if (!f("LeaseMailAddress").isEmpty()) {
            qrlMailAddress->Caption = f("LeaseMailAddress");
            qrlMailCity->Caption = f("LeaseMailCity") + ", " + f("LeaseMailState") + "  " + f("LeaseMailZip");
        } else {
            qrlMailAddress->Caption = qrlOwnAddress1->Caption;
            qrlMailCity->Caption = qrlOwnCity->Caption;
        }
    }
    // Copied last, so that the mailing names carry the relation or the AND/OR ending too.
    qrlMailName1->Caption = qrlOwn1Name->Caption;
    qrlMailName2->Caption = qrlOwn2Name->Caption;
    // Read as a variant because a null must be told from an empty text: null leaves both footer
    // lines empty, while an empty value still prints the title line.
    const QVariant director = Context().QueryData().FieldValue(QStringLiteral("Own1TimeAddress2"));
    qrlRFooterLine1->Caption = director.toString();
    QRLabel5->Caption = director.isNull() ? QString() : QStringLiteral("EXECUTIVE DIRECTOR");
}
