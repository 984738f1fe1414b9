/*
 * Prints the host's reply to a title or customer inquiry, with sections that appear or drop out
 * according to the row. The constructor adds the bands and their handlers. For a row, the detail
 * handler first calls StartRow, which sets the inquiry kind, the lease flag, the list of customer
 * records and its index; the bands below read this shared state to decide whether and what to
 * print. Many reply fields pack several values separated by "|", which F takes apart, and code
 * tables loaded with the form turn codes into text.
 */
#include "reports/forms/rptInquiry.h"

#include "platform/Clock.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportDataSet.h"
#include "reports/engine/ReportLabel.h"
#include "reports/forms/ReportFormat.h"
#include "shell/Helpers.h"

namespace {

// Parts are numbered from 1 by the callers here: with "CITY|QZ|10001" the zip is part 3.
QString F(const QString& text, int n) { return GetField(text, n, QLatin1Char('|')); }

// simplified() drops the extra blanks that empty parts leave.
QString JoinNonEmpty(const QStringList& parts) { return parts.join(QLatin1Char(' ')).simplified(); }

QString DateOf(const QString& text) { return TReportFormat::DateText(text); }

// "QZ, 10001"; without a state or a zip no lone comma is left.
QString StateZip(const QString& state, const QString& zip) {
    // Trimming first makes a part that holds nothing but blanks count as missing.
    const QString s = state.trimmed(), z = zip.trimmed();
    return s.isEmpty() || z.isEmpty() ? s + z : s + ", " + z;
}

// The host's yyyymmdd as the program's mm/dd/yyyy; any other text as stored.
QString ShownDate(const QString& text) {
    // Eight characters are tried as a date. If DateOf gives nothing for them, or the length
    // differs, the stored text comes back untrimmed, so a value is never lost for being in another
    // form.
    const QString t = text.trimmed();
    const QString shown = t.size() == 8 ? DateOf(t) : QString();
    return shown.isEmpty() ? text : shown;
}

} // namespace

// Nine digits get a dash, so 100011234 becomes 10001-1234. Five characters or fewer stay as they
// are.
QString TrptInquiry::ZipText(const QString& zip) {
    return zip.size() > 5 ? zip.left(5) + "-" + zip.mid(5, 5) : zip;
}

// Takes the first exact match, without trimming either side. foundCode may be null; otherwise it
// receives the matched code, or is cleared on a miss, which lets the caller tell a miss from an
// entry whose text is empty.
QString TrptInquiry::Describe(const QList<QPair<QString, QString>>& table, const QString& code, QString* foundCode) const {
    for (const auto& [c, text] : table)
        if (c == code) {
            if (foundCode)
                *foundCode = c;
            return text;
        }
    if (foundCode)
        foundCode->clear();
    return QString();
}

// Expects the code as the second word of part 1 and the date as part 2. "INFO 12|20240315" with k
// = 2 gives code 12 and a line starting "Suspense Info2 :". If either piece is missing, as in
// ordinary text without a "|", the message is returned unchanged.
QString TrptInquiry::SuspenseLine(int k, const QString& message) const {
    const QString date = F(message, 2);
    const QString code = F(message, 1).split(QLatin1Char(' ')).value(1);
    if (date.isEmpty() || code.isEmpty())
        return message;
    // A code that is not in the table is printed itself in place of its description.
    QString description = Describe(SuspenseCodes, code);
    if (description.isEmpty())
        description = code;
    return QStringLiteral("Suspense Info%1 : %2 - %3").arg(k).arg(DateOf(date), description);
}

// Adds a child band with a handler that fills it and decides whether it prints. A null handler is
// accepted for a caller that sets BeforePrint itself later, as the vehicle section does.
TReportBand* TrptInquiry::Section(TReportBand* detail, double height, const QString& name, TFill fill) {
    TReportBand* band = detail->AddChild(height);
    band->Name = name;
    band->BeforePrint = std::move(fill);
    return band;
}

// Must run before the handlers of the sections, since they test these members without reading
// TranType themselves. The detail handler calls it as its first step.
void TrptInquiry::StartRow() {
    // Without this reset a second customer inquiry would start at the index where the one before
    // ended and skip records.
    CurrentIndex = 0;
    LeaseDeal = !Field("OwnLine9").isEmpty();
    isCustInq = Field("TranType") == "NINQ";
    isVehInq = Field("TranType") == "TINQ";
    // Section9 is taken apart for customer inquiries alone; for other rows the list is emptied, so
    // no records of an earlier row remain.
    FOwnList = isCustInq ? TOwnRec::FromSection9(Field("Section9")) : QList<TOwnRec>();
}

// Uses a band for each address line, so that an empty first line can drop out without affecting
// the second.
void TrptInquiry::OwnerAddress(TReportBand* detail) {
    TReportBand* address1 = detail->AddChild(16);
    TReportLabel* a1 = Value(address1, 140, 0, 400, "OwnerAddress1");
    address1->BeforePrint = [this, a1](bool& print) {
        a1->Caption = Field("OwnLine4");
        print = !a1->Caption.isEmpty();
    };
    TReportBand* address2 = detail->AddChild(16);
    TReportLabel* a2 = Value(address2, 140, 0, 400, "OwnerAddress2");
    address2->BeforePrint = [this, a2](bool& print) {
        // City, state and zip share one field: "CITY|QZ|100011234" prints as "CITY, QZ
        // 10001-1234".
        const QString l = Field("OwnLine5");
        a2->Caption = F(l, 1) + ", " + F(l, 2) + " " + ZipText(F(l, 3));
        print = !Field("OwnLine1").isEmpty() || !l.isEmpty();
    };
}

TrptInquiry::TrptInquiry(TReportContext& context) : TReportForm(context, QStringLiteral("Inquiry Report")) {
    // The three code tables are fetched once with the form and serve every row printed from it.
    SuspenseCodes = context.Services().Codes(QStringLiteral("QZSUSPENSECODES"));
    TitleBrands = context.Services().Codes(QStringLiteral("QZTITLEBRANDS"));
    TitleStatuses = context.Services().Codes(QStringLiteral("QZTITLESTATUSTBL"));
    TReport& r = Report();
    r.PrintIfEmpty = false;
    r.BeforePrint = [this](bool&) { Report().Title = "Title Inquiry Report for " + Context().Company().Name; };

    // Header: every inquiry row starts a page.
    TReportBand* detail = r.AddBand(TBandKind::Detail, 100);
    detail->ForceNewPage = true;
    TReportLabel* title = Value(detail, 10, 0, 560, "Title", 20);
    title->Font.setBold(true);
    TReportLabel* page = Value(detail, 600, 0, 110, "Page");
    Caption(detail, 10, 26, 120, "Control Number:");
    TReportLabel* reference = Value(detail, 135, 26, 200, "Reference");
    Caption(detail, 360, 26, 60, "Date:");
    TReportLabel* date = Value(detail, 420, 26, 120, "Date");
    Caption(detail, 550, 26, 50, "Time:");
    TReportLabel* time = Value(detail, 600, 26, 110, "Time");
    TReportLabel* requestCaption = Value(detail, 10, 44, 120, "RequestCaption");
    TReportLabel* request = Value(detail, 135, 44, 200, "Request");
    Caption(detail, 360, 44, 100, "Requested By:");
    TReportLabel* user = Value(detail, 460, 44, 200, "RequestedBy");
    // Captures the label pointers by value. The local variables are gone when the handler runs, so
    // capturing them by reference would leave it with dangling references.
    detail->BeforePrint = [=, this](bool&) {
        // Comes first because the title, request and other captions below already depend on
        // isCustInq.
        StartRow();
        title->Caption = isCustInq ? "Eastmoor Customer Inquiry Report for " + Field("Request")
                                   : "Eastmoor Title Inquiry Report for " + Context().Company().Name;
        page->Caption = QStringLiteral("Page: %1").arg(Report().PageNumber());
        reference->Caption = Field("Reference");
        date->Caption = DateOf(Field("DMVDate"));
        time->Caption = TClock::Instance().Now().toString(QStringLiteral("hh:mm:ss"));
        // A customer inquiry has its request in the title, so both the caption and the value are
        // blanked here. They must be set in either case, as the labels keep their text from row to
        // row.
        requestCaption->Caption = isCustInq ? QString() : QStringLiteral("Request Number:");
        request->Caption = isCustInq ? QString() : Field("Request");
        user->Caption = Context().Services().CurrentUserId();
    };

    // Vehicle (title inquiry).
    {
        struct TCell {
            const char* Caption;
            std::function<QString()> Value;
        };
        auto fld = [this](const char* n) { return [this, n] { return Field(QLatin1String(n)); }; };
        auto dt = [this](const char* n) { return [this, n] { return DateOf(Field(QLatin1String(n))); }; };
        // The field names do not tell what the reply holds in them: the decal number comes from
        // Price and the weight shown as GVW from Jurisdiction. Go by the caption beside a field
        // when changing this table.
        const QList<TCell> cells = {
            {"Title Number:", [this] {
                 // The second part of the title number is optional: "123|4" prints as 123-4, and
                 // "123" stays 123.
                 const QString t = Field("Title");
                 return F(t, 2).isEmpty() ? F(t, 1) : F(t, 1) + "-" + F(t, 2);
             }},
            {"Is ELT:", [this] {
                 // Values other than Y and N print as blank, so an unknown answer does not appear
                 // as NO.
                 const QString v = Field("LienAdditional");
                 return v == "N" ? QStringLiteral("NO") : v == "Y" ? QStringLiteral("YES") : QString();
             }},
            {"Duplicate Title:", fld("Power")},
            {"Plate Number:", fld("License")},
            {"Plate Issue Date:", dt("VehInsCode")},
            {"Plate Expiration Date:", dt("ExpDate")},
            {"Decal Number:", fld("Price")},
            {"Decal Issue Date:", dt("EmisDate")},
            {"Decal Exp Date:", dt("DecalYearNum")},
            {"Purchase Date:", dt("TitleDate")},
            {"New Vehicle:", [this] { return Field("RegClassCode") == "N" ? QStringLiteral("NO") : QStringLiteral("YES"); }},
            {"Salvage %:", fld("CurrentFee")},
            {"VIN:", [this] { return Field("VIN").toUpper(); }},
            {"Make:", [this] { return F(Field("MakeBody"), 1); }},
            {"Model Year:", fld("ModelYear")},
            {"Model Desc:", [this] { return Field("EmisStatus").toUpper(); }},
            {"Body Style:", [this] { return F(Field("MakeBody"), 2); }},
            {"GVW:", fld("Jurisdiction")},
            {"Empty Weight:", fld("Weight")},
            {"Odometer Status:", fld("CurOdometer")},
            {"Odometer:", fld("Odometer")},
        };
        // Two cells share a line, and adding 1 before halving rounds up for an odd count. The 21
        // cells take 11 lines, so the height is 40 + 176 + 36 = 252.
        const double height = 40 + ((cells.size() + 1) / 2) * 16 + 36;
        QList<QPair<TReportLabel*, std::function<QString()>>> values;
        TReportLabel *status = nullptr, *brand1 = nullptr, *brand2 = nullptr;
        // Passes no handler yet, because the real one captures labels that are created further
        // down.
        TReportBand* vehicle = Section(detail, height, "Vehicle", nullptr);
        Caption(vehicle, 10, 2, 300, "VEHICLE INFORMATION", true);
        Caption(vehicle, 10, 20, 150, "Title Status:");
        status = Value(vehicle, 165, 20, 200, "TitleStatus");
        int i = 0;
        for (const TCell& cell : cells) {
            // Even indexes go left and odd ones right, with a new line after every second cell.
            // Index 5 lands at left 370, top 68.
            const double left = 10 + (i % 2) * 360, top = 36 + (i / 2) * 16;
            Caption(vehicle, left, top, 150, QLatin1String(cell.Caption));
            values << qMakePair(Value(vehicle, left + 155, top, 200, QLatin1String(cell.Caption)), cell.Value);
            ++i;
        }
        // Uses the same rounding as the height, which puts the brands at 212, right below the last
        // line of cells.
        const double brandTop = 36 + ((cells.size() + 1) / 2) * 16;
        Caption(vehicle, 10, brandTop, 150, "Title Brands:");
        brand1 = Value(vehicle, 165, brandTop, 300, "Brand1");
        brand2 = Value(vehicle, 165, brandTop + 16, 300, "Brand2");
        vehicle->BeforePrint = [=, this](bool& print) {
            // Leaves early for other inquiries, so their fields are not looked up for a section
            // that does not print.
            print = isVehInq;
            if (!print)
                return;
            QString code;
            // A status other than "OK" is set in bold to stand out. An unknown status is bold too,
            // since Describe clears the code on a miss.
            status->Caption = Describe(TitleStatuses, Field("TitleChgDate"), &code);
            status->Font.setBold(code != "OK");
            for (const auto& [label, value] : values)
                label->Caption = value();
            // Found brands are collected before they are placed, so a lone second brand moves up
            // to the first line. value() gives an empty string for a missing entry, which also
            // clears the text of the row before.
            QStringList brands;
            for (int n = 1; n <= 2; ++n) {
                const QString d = Describe(TitleBrands, F(Field("PreOdometer"), n));
                if (!d.isEmpty())
                    brands << d;
            }
            brand1->Caption = brands.value(0);
            brand2->Caption = brands.value(1);
        };
    }

    // Owners.
    {
        TReportBand* header = Section(detail, 36, "OwnersHeader", [this](bool& print) { print = !Field("OwnLine1").isEmpty(); });
        Caption(header, 10, 2, 300, "OWNER INFORMATION", true);
        Caption(header, 10, 18, 120, "Customer No:", true);
        Caption(header, 140, 18, 300, "Name", true);
        Caption(header, 500, 18, 120, "Relation Cd:", true);
        for (int n = 1; n <= 2; ++n) {
            TReportBand* band = detail->AddChild(16);
            band->Name = QStringLiteral("Owner%1").arg(n);
            TReportLabel* cust = Value(band, 10, 0, 120, "CustNo");
            TReportLabel* name = Value(band, 140, 0, 350, "Name");
            TReportLabel* rel = Value(band, 500, 0, 120, "Relation");
            // n is captured by value, so each owner's handler keeps its own number after the loop
            // has moved on.
            band->BeforePrint = [=, this](bool& print) {
                // The customer number decides whether the owner prints; an owner with a name but
                // no number is left out.
                cust->Caption = F(Field(n == 1 ? "OwnLine6" : "OwnLine7"), 1);
                print = !cust->Caption.isEmpty();
                QString line = Field(n == 1 ? "OwnLine1" : "OwnLine2");
                // The first owner's line can run on into LsrAddress. The text is appended before
                // splitting, so separators in the continuation count on from those in OwnLine1.
                if (n == 1 && !Field("LsrAddress").isEmpty())
                    line += Field("LsrAddress");
                name->Caption = JoinNonEmpty({F(line, 1), F(line, 2), F(line, 3), F(line, 4)});
                // Both relation codes share one field, the owner's number selecting the part.
                rel->Caption = F(Field("LicenseDate"), n);
            };
            // The reply carries one address, the first owner's: it goes under that owner.
            if (n == 1)
                OwnerAddress(detail);
        }
    }

    // Lessees.
    {
        // The heading depends on the lease flag alone, while the bands below also need a customer
        // number of their own.
        TReportBand* header = Section(detail, 36, "LesseesHeader", [this](bool& print) { print = LeaseDeal; });
        Caption(header, 10, 2, 300, "LESSEE INFORMATION", true);
        Caption(header, 10, 18, 60, "Order:", true);
        Caption(header, 80, 18, 120, "Customer No:", true);
        Caption(header, 210, 18, 300, "Name", true);
        for (int n = 1; n <= 2; ++n) {
            TReportBand* band = detail->AddChild(48);
            band->Name = QStringLiteral("Lessee%1").arg(n);
            Caption(band, 10, 0, 60, QString::number(n));
            TReportLabel* cust = Value(band, 80, 0, 120, "CustNo");
            TReportLabel* name = Value(band, 210, 0, 450, "Name");
            TReportLabel* line1 = Value(band, 210, 16, 450, "Address1");
            TReportLabel* line2 = Value(band, 210, 32, 450, "Address2");
            band->BeforePrint = [=, this](bool& print) {
                cust->Caption = F(Field("Lien2Status"), n);
                print = LeaseDeal && !cust->Caption.isEmpty();
                // A company's name is run together without blanks from the first parts of its
                // fields. A person's name is built from separate parts, with blanks between those
                // that are filled.
                const bool company = F(Field("OwnType2"), n) == "C";
                // The two lessees are stored in unrelated fields, so there is a branch for each
                // and n cannot simply pick a part. The city comes from a different field than the
                // street, state and zip: for the first lessee from InsPolicy, for the second from
                // Lien3Status.
                if (n == 1) {
                    name->Caption = company ? F(Field("OwnLine9"), 1) + F(Field("OwnLine3"), 1)
                                            : JoinNonEmpty({F(Field("OwnLine9"), 1), F(Field("OwnLine9"), 2),
                                                            F(Field("OwnLine3"), 1), F(Field("OwnLine3"), 2)});
                    line1->Caption = F(Field("LsrCity"), 1);
                    line2->Caption = F(Field("InsPolicy"), 1) + ", " +
                                     JoinNonEmpty({F(Field("LsrCity"), 2), F(Field("LsrCity"), 3), F(Field("LsrCity"), 4)});
                } else {
                    name->Caption = company ? F(Field("LsrLastName"), 1)
                                            : JoinNonEmpty({F(Field("LsrLastName"), 1), F(Field("LsrLastName"), 2),
                                                            F(Field("InsStatus"), 1), F(Field("InsStatus"), 2)});
                    line1->Caption = F(Field("OwnLine8"), 1);
                    line2->Caption = F(Field("Lien3Status"), 1) + ", " +
                                     JoinNonEmpty({F(Field("OwnLine8"), 2), F(Field("OwnLine8"), 3), F(Field("OwnLine8"), 4)});
                }
            };
        }
    }

    // Liens.
    for (int n = 1; n <= 4; ++n) {
        // Serves as the band's name and as the prefix of the fields read below, so Lien3 reads
        // Lien3Line1, Lien3Date and so on.
        const QString p = QStringLiteral("Lien%1").arg(n);
        // The first band is 16 higher because it also carries the section heading, which pushes
        // its rows down by top.
        TReportBand* band = detail->AddChild(n == 1 ? 84 : 68);
        band->Name = p;
        double top = 0;
        if (n == 1) {
            Caption(band, 10, 2, 300, "LIENHOLDER INFORMATION", true);
            top = 18;
        }
        Caption(band, 10, top, 100, QStringLiteral("Lien #%1").arg(n), true);
        Caption(band, 10, top + 16, 80, "Lien Date:");
        TReportLabel* date = Value(band, 95, top + 16, 120, "LienDate");
        TReportLabel* line1 = Value(band, 230, top + 16, 450, "Line1");
        Caption(band, 10, top + 32, 80, "Satisfied:");
        TReportLabel* amount = Value(band, 95, top + 32, 120, "Satisfied");
        TReportLabel* line2 = Value(band, 230, top + 32, 450, "Line2");
        TReportLabel* city = Value(band, 230, top + 48, 450, "City");
        // Stays null except for the first lien, and the handler tests it before use.
        TReportLabel* cust = nullptr;
        if (n == 1) {
            Caption(band, 10, top + 48, 80, "Cust #:");
            cust = Value(band, 95, top + 48, 120, "CustNo");
        }
        band->BeforePrint = [=, this](bool& print) {
            // The first name line decides whether a lien prints. An empty one in between does not
            // stop the later liens, as each band tests its own.
            print = !Field(p + "Line1").isEmpty();
            date->Caption = DateOf(Field(p + "Date"));
            line1->Caption = Field(p + "Line1");
            amount->Caption = Field(p + "Amt");
            // A second line is read for the first three liens only; the fourth leaves that label
            // blank.
            line2->Caption = n == 4 ? QString() : Field(p + "Line2");
            const QString l3 = Field(p + "Line3");
            city->Caption = F(l3, 1) + ", " + F(l3, 2) + "  " + ZipText(F(l3, 3));
            if (cust)
                cust->Caption = Field("LsrCode");
        };
    }

    // Insurance.
    {
        // The two database texts are bound to their columns by name, so the handler has nothing to
        // fill and decides only about printing.
        TReportBand* band = Section(detail, 52, "Insurance", [this](bool& print) { print = isVehInq; });
        Caption(band, 10, 2, 300, "INSURANCE INFORMATION", true);
        Caption(band, 10, 18, 150, "Insurance Co. Code:");
        band->AddDBText(165, 18, 200, 16, QStringLiteral("InsCode"));
        Caption(band, 10, 34, 150, "Insurance Co. Name:");
        band->AddDBText(165, 34, 400, 16, QStringLiteral("InsName"));
    }

    // Conditions.
    for (int pair = 0; pair < 5; ++pair) {
        TReportBand* band = detail->AddChild(pair == 0 ? 34 : 16);
        band->Name = QStringLiteral("Conditions%1").arg(pair + 1);
        const double top = pair == 0 ? 18 : 0;
        if (pair == 0)
            Caption(band, 10, 2, 300, "CONDITIONS", true);
        // Ten conditions are spread over five bands, two side by side: pair 2 shows Cond5 and
        // Cond6.
        const QString a = QStringLiteral("Cond%1").arg(pair * 2 + 1), b = QStringLiteral("Cond%1").arg(pair * 2 + 2);
        band->AddDBText(10, top, 340, 16, a);
        band->AddDBText(360, top, 340, 16, b);
        band->BeforePrint = [this, pair, a, b](bool& print) {
            // The first band carries the heading, so it prints when one of the ten conditions is
            // set, even if its own two are empty. The later bands look at their own pair alone.
            if (pair == 0) {
                print = false;
                for (int i = 1; i <= 10; ++i)
                    print = print || !Field(QStringLiteral("Cond%1").arg(i)).isEmpty();
            } else
                print = !Field(a).isEmpty() || !Field(b).isEmpty();
        };
    }

    // Customer records.
    {
        TReportBand* header = Section(detail, 24, "CustomersHeader", [this](bool& print) { print = isCustInq; });
        Caption(header, 10, 4, 400, "CUSTOMER RECORD INFORMATION", true);
        // Repeats for the records of a customer inquiry. OnNeedData asks whether CurrentIndex is
        // still inside the list, BeforePrint fills the band from that record, and AfterPrint moves
        // the index on.
        TReportBand* record = r.AddSubDetail(detail, 116);
        record->Name = QStringLiteral("CustomerRecord");
        record->OnNeedData = [this](bool& more) { more = isCustInq && CurrentIndex < FOwnList.size(); };
        struct TCell {
            double Left, Top;
            const char* Caption;
            std::function<QString(const TOwnRec&)> Value;
        };
        // The functions take the record as an argument, so one set of labels serves the whole
        // list. Entries with an empty caption continue the address above them.
        const QList<TCell> cells = {
            {10, 0, "Name:", [](const TOwnRec& o) { return o.OwnType == "I" ? JoinNonEmpty({o.FName, o.MName, o.LName, o.Suffix}) : o.LName; }},
            {10, 16, "Address:", [](const TOwnRec& o) { return o.PStreet1; }},
            {10, 32, "", [](const TOwnRec& o) { return o.PStreet2; }},
            {10, 48, "", [](const TOwnRec& o) { return o.PCity; }},
            {10, 64, "", [](const TOwnRec& o) { return StateZip(o.PState, o.PZip); }},
            {10, 80, "County:", [](const TOwnRec& o) { return o.PCountyCd; }},
            {380, 0, "DOB:", [](const TOwnRec& o) { return ShownDate(o.DOB); }},
            {380, 16, "SSN/FID:", [](const TOwnRec& o) { return o.FID; }},
            {380, 32, "Type:", [](const TOwnRec& o) { return o.OwnType; }},
            {380, 48, "Customer#:", [](const TOwnRec& o) { return o.CustNo; }},
            {380, 64, "DL#:", [](const TOwnRec& o) { return o.DLNum; }},
            {380, 80, "Mailing:", [](const TOwnRec& o) {
                 return JoinNonEmpty({o.MStreet1, o.MStreet2, o.MCity, StateZip(o.MState, o.MZip)});
             }},
            {380, 96, "County:", [](const TOwnRec& o) { return o.MCountyCd; }},
            {10, 96, "Govt Fee Ind:", [](const TOwnRec& o) { return o.GovtFeeInd; }},
        };
        QList<QPair<TReportLabel*, std::function<QString(const TOwnRec&)>>> values;
        for (const TCell& c : cells) {
            if (*c.Caption)
                Caption(record, c.Left, c.Top, 90, QLatin1String(c.Caption));
            values << qMakePair(Value(record, c.Left + 95, c.Top, 260, QLatin1String(c.Caption)), c.Value);
        }
        record->BeforePrint = [this, values](bool& print) {
            // at() needs a valid index, which the test in OnNeedData has ensured. The reference is
            // used only within this call, while the list stays unchanged.
            const TOwnRec& o = FOwnList.at(CurrentIndex);
            // A record without a last name is left out, for individuals as well as for other
            // types.
            print = !o.LName.isEmpty();
            for (const auto& [label, value] : values)
                label->Caption = value(o);
        };
        // The index moves on after every record, printed or not.
        record->AfterPrint = [this](bool) { ++CurrentIndex; };
    }

    // Messages.
    {
        TReportBand* band = r.AddSubDetail(detail, 180);
        band->Name = QStringLiteral("Messages");
        // Makes the band appear once for an inquiry row, whatever its kind, as it has no list of
        // its own to run through.
        band->Count = [] { return 1; };
        Caption(band, 10, 4, 300, "MESSAGES", true);
        QList<TReportLabel*> lines;
        for (int i = 0; i < 10; ++i)
            lines << Value(band, 30, 22 + i * 15, 680, QStringLiteral("Msg%1").arg(i + 1), 15);
        band->BeforePrint = [this, lines](bool&) {
            for (int i = 0; i < 10; ++i) {
                const QString msg = Field(QStringLiteral("Msg%1").arg(i + 1));
                // The first three messages may hold packed suspense data and go through
                // SuspenseLine, which hands ordinary text back unchanged. The other seven are
                // printed as stored.
                lines[i]->Caption = i < 3 ? SuspenseLine(i + 1, msg) : msg;
            }
        };
    }
}
