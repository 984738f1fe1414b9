/*
 * Prints a summary page for a deal from a table of positions, captions and small functions that
 * fetch the values. The constructor loads the service codes and the insurers, turns the table into
 * labels and keeps the label and function pairs for the detail handler. That handler calls the
 * functions again for each row, so nothing read from a deal is stored between pages. Fees and host
 * messages go into two memos, the messages in a child band that drops out when there are none.
 */
#include "reports/forms/rptFullReport.h"

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportDataSet.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/ReportSysData.h"
#include "reports/forms/FeeLines.h"
#include "reports/forms/ReportFormat.h"

// Msg4 works as a switch for the whole second block. With Msg1 and Msg4 set the result has 1 + 7 =
// 8 lines, blank ones included; with Msg4 empty, text in Msg5 to Msg10 is not shown.
QStringList TrptFullReport::MessageLines(const TReportDataSet& row) {
    QStringList lines;
    for (int i = 1; i <= 3; ++i) {
        const QString msg = row.FieldText(QStringLiteral("Msg%1").arg(i));
        if (!msg.isEmpty())
            lines << msg;
    }
    if (!row.FieldText(QStringLiteral("Msg4")).isEmpty())
        for (int i = 4; i <= 10; ++i)
            lines << row.FieldText(QStringLiteral("Msg%1").arg(i));
    return lines;
}

TrptFullReport::TrptFullReport(TReportContext& context) : TReportForm(context, QStringLiteral("Registration Report")) {
    ServiceCodes = context.Services().Codes(QStringLiteral("QZSERVICECODETBL"));
    // The table object lives only inside this block; the pairs copied into Insurers are what the
    // pages use later. If reading fails part of the way, the pairs copied so far remain.
    try {
        TTable insurers;
        insurers.SetDatabase(&context.DataDatabase());
        insurers.SetTableName(MarlowTableName(ttInsco));
        insurers.Open();
        TField* code = insurers.FindField(QStringLiteral("InsCode"));
        TField* name = insurers.FindField(QStringLiteral("InsName"));
        // The columns may go by either of two names. If no code column or no name column is found
        // under either, the list stays empty.
        if (code == nullptr)
            code = insurers.FindField(QStringLiteral("Code"));
        if (name == nullptr)
            name = insurers.FindField(QStringLiteral("Name"));
        // Codes are stored trimmed because the lookup in the "Company:" cell trims its side as
        // well.
        if (code && name)
            for (insurers.First(); !insurers.Eof(); insurers.Next())
                Insurers << qMakePair(code->AsString().trimmed(), name->AsString());
    } catch (const std::exception&) {
        // No insurance table: the company prints empty.
    }
    TReport& r = Report();
    r.PrintIfEmpty = false;
    TReportBand* detail = r.AddBand(TBandKind::Detail, 800);
    detail->ForceNewPage = true;
    Caption(detail, 200, 0, 300, "REGISTRATION SUMMARY", true, 20);
    QList<QPair<QString, std::function<QString()>>> cells;
    // Returns a function and not the value, so the field is read when a page is filled and the
    // constructor needs no current row. It keeps the bare pointer to the name, which is fine for
    // string literals; a temporary buffer would be gone by then.
    auto f = [this](const char* name) { return [this, name] { return Field(QLatin1String(name)); }; };
    auto lease = [this] { return Field("Own1Type") == "L"; };
    // Without a city the whole line stays empty, so no lone comma is printed. The three values go
    // into one arg() call, so a % sign inside a value is not taken for a placeholder.
    auto cityLine = [this](const char* city, const char* state, const char* zip) {
        return [this, city, state, zip] {
            const QString c = Field(QLatin1String(city));
            return c.isEmpty() ? QString() : QStringLiteral("%1, %2 %3").arg(c, Field(QLatin1String(state)), Field(QLatin1String(zip)));
        };
    };
    auto date = [this](const char* name) { return [this, name] { return TReportFormat::DateText(Field(QLatin1String(name))); }; };
    // Without a first name only the last name field is printed. With one, the middle name and a
    // further field chosen by n are added, a blank between the parts.
    auto lienName = [this](int n) {
        return [this, n] {
            const QString p = QStringLiteral("Lien%1").arg(n);
            QString text = Field(p + "LastName");
            if (!Field(p + "FirstName").isEmpty())
                text += " " + Field(p + "FirstName") + " " + Field(p + "MiddleName") + " " +
                        Field(n == 1 ? "LienA1MiddleName" : "LienA2MiddleName");
            return text;
        };
    };
    // A row without a Value function is a section heading. The test below relies on an empty
    // std::function counting as false.
    struct TRowDef {
        double Left, Top;
        const char* Caption;
        std::function<QString()> Value;
    };
    // Positions are absolute, so the order of the entries does not affect the page. The owner
    // block uses its right half for the lessee when Own1Type is "L" and for the co-owner
    // otherwise, each cell deciding this for itself through lease().
    const QList<TRowDef> rows = {
        {10, 30, "Company:", [this] { return Context().Company().Name; }},
        {10, 46, "Control #:", f("Control")},
        {250, 46, "Dealer Cust #:", f("TradeModel")},
        {500, 46, "Status:", [this] { return TReportFormat::GetTransStatus(Field("TransactionStatus")); }},
        {10, 70, "OWNER INFORMATION", {}},
        {130, 86, "Owner", {}},
        {420, 86, "", [lease] { return lease() ? QStringLiteral("Lessee") : QStringLiteral("Co-Owner"); }},
        {10, 102, "DL Number:", [this] { return TReportFormat::MaskPersonalInfo(Field("OwnSupp1")); }},
        {10, 118, "First Name:", f("Own1FirstName")},
        {10, 134, "Middle:", [this] { return Field("Own1MiddleName") + " " + Field("OwnLocAddress1"); }},
        {10, 150, "Last Name:", f("Own1LastName")},
        {10, 166, "DMV Cust #:", f("Own1ID")},
        {10, 182, "Connector:", f("OwnConnect")},
        {10, 198, "Address:", f("OwnAddress1")},
        {10, 214, "City, St, Zip:", cityLine("OwnCity", "OwnState", "OwnZip")},
        {10, 230, "County:", [this, lease] { return lease() ? QString() : Field("OwnCounty"); }},
        {10, 250, "Residence/Business Address", {}},
        {10, 266, "Mailing Addr:", f("OwnDwellAddr1")},
        {10, 282, "City, St, Zip:", cityLine("OwnDwellCity", "OwnDwellState", "OwnDwellZip")},
        {330, 102, "DL Number:", [this] { return Field("Own1Type") == "I" ? TReportFormat::MaskPersonalInfo(Field("OwnSupp2")) : QString(); }},
        {330, 118, "First Name:", [this, lease] { return lease() ? Field("LeaseFirstName") : Field("Own2FirstName"); }},
        {330, 134, "Middle:", [this, lease] {
             // The lessee's middle name is continued in InsAgentPhone, and underscores stand for
             // blanks. The sum is wrapped in QString because replace() needs a string object to
             // work on.
             return lease() ? QString(Field("LeaseMiddleName") + Field("InsAgentPhone")).replace('_', ' ') : Field("Own2MiddleName");
         }},
        {330, 150, "Last Name:", [this, lease] { return lease() ? Field("LeaseName") : Field("Own2LastName"); }},
        {330, 166, "DMV Cust #:", [this, lease] { return lease() ? Field("Lease1ID") : Field("Own2ID"); }},
        {330, 198, "Lessee Address", [this, lease] { return lease() ? Field("LeaseAddress") : QString(); }},
        {330, 214, "City, St, Zip:", [this, lease] {
             return lease() ? QStringLiteral("%1, %2 %3").arg(Field("LeaseCity"), Field("LeaseState"), Field("LeaseZIP")) : QString();
         }},
        {330, 230, "County:", [this, lease] { return lease() ? Field("OwnCounty") : QString(); }},
        {10, 306, "LIENHOLDER INFORMATION", {}},
        {130, 322, "First Lien", {}},
        {420, 322, "Second Lien", {}},
        {10, 338, "Lien Name:", lienName(1)},
        {10, 354, "Address:", f("Lien1Address")},
        {10, 370, "City, St, Zip:", cityLine("Lien1City", "Lien1State", "Lien1Zip")},
        {10, 386, "Lien Date:", date("Lien1Date")},
        {330, 338, "Lien Name:", lienName(2)},
        {330, 354, "Address:", f("Lien2Address")},
        {330, 370, "City, St, Zip:", cityLine("Lien2City", "Lien2State", "Lien2Zip")},
        {330, 386, "Lien Date:", date("Lien1Date")},
        {10, 410, "VEHICLE INFORMATION", {}},
        {10, 426, "Vehicle Type:", f("VehicleStatus")},
        {10, 442, "VIN:", f("VehVIN")},
        {10, 458, "Make:", f("VehMake")},
        {10, 474, "Body:", f("VehBody")},
        {10, 490, "Year:", f("VehYear")},
        {10, 506, "Model:", f("TradeToName")},
        {10, 522, "Gross Weight:", f("VehGVW")},
        {10, 538, "Empty Weight:", f("VehEmptyWeight")},
        {330, 426, "Mileage:", f("VehOdom")},
        {330, 442, "Vehicle Use:", f("VehType")},
        {330, 458, "Stock #:", f("MotorHomeChassis")},
        {330, 474, "Prev Title State:", f("OutOfStateTitle")},
        {330, 490, "Prev Title #:", f("VehPrevTitleNum")},
        {330, 506, "Prev Title Date:", f("VehPrevTitleDate")},
        {10, 562, "REGISTRATION INFORMATION", {}},
        {10, 578, "Reg Type:", f("PlateTagCode")},
        {10, 594, "Plate Series:", f("PlateType")},
        {10, 610, "Plate Number:", [this] {
             // A temporary registration has no plate to show yet. The decal cell below makes the
             // same test, so both change together.
             return TReportFormat::IsTempRegistration(Context().QueryData(), QLatin1Char('S')) ? QStringLiteral("TO BE MAILED") : Field("Plate");
         }},
        {10, 626, "Replaced Plate:", f("RepPlate")},
        {10, 642, "Issue Date:", date("PlateIssueDate")},
        {10, 658, "Exp Date:", date("PlateExpDate")},
        {330, 578, "Decal Number:", [this] {
             return TReportFormat::IsTempRegistration(Context().QueryData(), QLatin1Char('S')) ? QStringLiteral("TO BE MAILED") : Field("Sticker");
         }},
        {330, 594, "Purchase Date:", date("NotaryDate")},
        {330, 618, "Insurance", {}},
        {330, 634, "Policy:", f("InsPolicy")},
        {330, 650, "Company:", [this] {
             // Trimmed to match the codes in Insurers. The first match wins and its name is cut to
             // 25 characters.
             const QString code = Field("InsCode").trimmed();
             for (const auto& [c, name] : Insurers)
                 if (c == code)
                     return name.left(25);
             // An unknown code, or a list that could not be loaded, leaves the company blank; the
             // code itself still prints in its own cell.
             return QString();
         }},
        {330, 666, "Code:", f("InsCode")},
        {10, 686, "FEES", {}},
    };
    // Holds what the detail handler needs once the local table of rows is gone: a label and the
    // function that gives its text.
    QList<QPair<TReportLabel*, std::function<QString()>>> values;
    for (const TRowDef& row : rows) {
        const bool heading = !row.Value;
        const QString caption = QLatin1String(row.Caption);
        if (!caption.isEmpty())
            Caption(detail, row.Left, row.Top, heading ? 300 : 110, caption, heading);
        // A value normally starts 115 to the right of its caption. The heading "Lessee" or
        // "Co-Owner" has no caption of its own, so it sits at the row's left edge and gets a
        // separate name for its label.
        if (row.Value)
            values << qMakePair(Value(detail, row.Left + (caption.isEmpty() ? 0 : 115), row.Top, 200,
                                      caption.isEmpty() ? QStringLiteral("SecondOwnerHeading") : caption),
                                row.Value);
    }
    qrmFees = detail->AddMemo(30, 702, 400, 16);
    // A fixed-width font keeps text aligned by blanks in columns, and with wrapping off an entry
    // is not broken across lines.
    qrmFees->Font.setFamily(QStringLiteral("Liberation Mono"));
    qrmFees->WordWrap = false;
    // The list of pairs is captured by copy, since the original ends with the constructor. The fee
    // lines are worked out anew from the current row, with the codes loaded once.
    detail->BeforePrint = [this, values](bool&) {
        for (const auto& [label, value] : values)
            label->Caption = value();
        qrmFees->Lines = TFeeLines(Context().QueryData(), ServiceCodes).MemoLines();
    };
    TReportBand* messages = detail->AddChild(40);
    messages->Name = QStringLiteral("Messages");
    Caption(messages, 10, 0, 300, "Marlow MESSAGES", true);
    qrmMsgs = messages->AddMemo(30, 18, 650, 16);
    // The memo is filled before the test because the band prints only if the resulting list has
    // entries.
    messages->BeforePrint = [this](bool& print) {
        qrmMsgs->Lines = MessageLines(Context().QueryData());
        print = !qrmMsgs->Lines.isEmpty();
    };
    TReportBand* footer = r.AddBand(TBandKind::PageFooter, 18);
    footer->AddSysData(TSysDataKind::PageNumber, 600, 0, 100, 16, QStringLiteral("Page: "));
}
