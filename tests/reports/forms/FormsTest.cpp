/*
 * Seeds the tables, prints reports and checks the texts on their pages. Most tests add rows and
 * call Preview(), which opens the query, runs the dispatcher to a window and returns the page
 * texts. The temporary tag tests that print open the deals themselves, copy the company into the
 * dispatcher and prepare the form directly. Others call a form's static helpers and print nothing.
 * Rows, company settings and services have to be in place before the report runs, since the form
 * reads them while it prepares.
 */
#include "dispatch/ReportsFixture.h"

#include <QImage>

#include "common/QtPrinters.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportMemoryData.h"
#include "reports/forms/rptFullReport.h"
#include "reports/forms/rptInquiry.h"
#include "reports/forms/rptPullTick.h"
#include "reports/forms/rptTempTagPTM.h"

namespace {

// "%-25s%10s" as the full report's fee memo writes it.
QString TFeeLinesLine(const QString& description, const QString& amount) {
    // "TITLE FEE" gets 16 blanks and "$15.00" four in front, 35 characters in all. A longer text
    // is not cut but pushes the line wider.
    return description.leftJustified(25) + amount.rightJustified(10);
}

class TFormsTest : public TReportsTest {
protected:
    void SetUp() override {
        TReportsTest::SetUp();
        // Done after the base set-up, so each test begins with the same values for the four
        // groups.
        for (int group = 1; group <= 4; ++group)
            SetGroup(group, 0, 0);
    }
    // Previews is emptied first so that the entry returned belongs to this run, even when a test
    // previews several times. If the run produced nothing, value(0) gives an empty list, and the
    // caller's own checks fail instead of an index going out of range.
    QStringList Preview(TTicket kind, const QString& sql = "SELECT * FROM QzRegt ORDER BY Control",
                        const QVariantMap& params = {}) {
        OpenQuery(sql, params);
        Previews.clear();
        EXPECT_EQ(Rpt->ProcessReports(kind, toWindow), rsSuccess);
        return Previews.value(0);
    }
    // Lines of a page text.
    static QStringList Lines(const QString& page) { return page.split('\n'); }
};

TEST_F(TFormsTest, FeesSkipQaEntriesAndTotalWithTheQaFee) {
    // Amounts in LeaseMail and EFTAmount are in cents: 500 is the $5.00 QA fee, and 12345 plus 500
    // gives the total of $128.45. The total is therefore not the sum of the Section9 entries,
    // whose QAQ entry must not print at all.
    AddDeal("C1", {{"Section9", "TTL|15.00;QAQ|3.00;REG|40.00@@"}, {"LeaseMail", "500"}, {"EFTAmount", "12345"}});
    const QString full = Preview(ptFullReport).join("\n");
    // The QA fee leads the list although it comes from its own field, and the other fees keep
    // their Section9 order.
    const int qa = At(full, "QA PROCESS FEE"), ttl = At(full, "TITLE FEE"), reg = At(full, "REGISTRATION FEE");
    EXPECT_TRUE(qa >= 0 && qa < ttl && ttl < reg) << full.toStdString();
    EXPECT_TRUE(full.contains(TFeeLinesLine("QA PROCESS FEE", "$5.00")));
    EXPECT_TRUE(full.contains(TFeeLinesLine("TITLE FEE", "$15.00")));
    EXPECT_TRUE(full.contains(TFeeLinesLine("TOTAL FEES: ", "$128.45")));
    // This looks through the whole report, so no other amount seeded here may contain these
    // digits.
    EXPECT_FALSE(full.contains("3.00"));

    // The ticket prints description and amount as separate texts in turn, so descriptions stand at
    // first, first + 2 and first + 4, with the amounts between them.
    const QStringList ticket = Lines(Preview(ptPullTicket).join("\n"));
    const int first = int(ticket.indexOf("QA PROCESS FEE"));
    ASSERT_GE(first, 0) << ticket.join("|").toStdString();
    EXPECT_EQ(ticket.value(first + 1), "$5.00");
    EXPECT_EQ(ticket.value(first + 2), "TITLE FEE");
    EXPECT_EQ(ticket.value(first + 4), "REGISTRATION FEE");
    EXPECT_TRUE(ticket.contains("$128.45"));
    EXPECT_FALSE(Rpt->Query.Active()) << "the pull ticket closes the shared query";
}

TEST_F(TFormsTest, EachPageOfAFullReportShowsItsOwnDeal) {
    AddDeal("C1", {{"Section9", "TTL|11.00"}, {"Msg1", "FIRST DEAL MESSAGE"}});
    AddDeal("C2", {{"Section9", "REG|22.00"}, {"Msg1", "SECOND DEAL MESSAGE"}, {"Msg4", "FOUR"}});
    const QStringList pages = Preview(ptFullReport);
    // Both pages are indexed below, so the test has to stop here if one is missing. The checks for
    // absent texts catch values carried over from one deal to the other.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("$11.00") && pages[0].contains("FIRST DEAL MESSAGE"));
    EXPECT_FALSE(pages[0].contains("$22.00") || pages[0].contains("SECOND DEAL"));
    EXPECT_TRUE(pages[1].contains("$22.00") && pages[1].contains("SECOND DEAL MESSAGE"));
    EXPECT_FALSE(pages[1].contains("$11.00"));
}

TEST_F(TFormsTest, MessageLinesFollowTheFourthMessage) {
    // With Msg4 empty only the filled messages before it come back, and the "E" in Msg5 is
    // dropped. With Msg4 filled, "D" follows "A" directly because empty second and third messages
    // leave no gap, and six more lines come after it, blank ones included, which makes eight.
    TReportMemoryData row({"Msg1", "Msg2", "Msg3", "Msg4", "Msg5"});
    row.AppendRow({"A", "B", "", "", "E"});
    EXPECT_EQ(TrptFullReport::MessageLines(row), QStringList({"A", "B"}));
    TReportMemoryData withFourth({"Msg1", "Msg4"});
    withFourth.AppendRow({"A", "D"});
    EXPECT_EQ(TrptFullReport::MessageLines(withFourth), QStringList({"A", "D", "", "", "", "", "", ""}));
}

TEST_F(TFormsTest, FullReportMasksLicencesAndShowsTheLessee) {
    // Owner type L brings in the lessee block with the Lease fields. The suffix is taken from
    // InsAgentPhone without its underscore, so "M" and "_SR" print as "M SR". Of the ten-character
    // licence only the last four remain, behind six X's.
    AddDeal("C1", {{"OwnSupp1", "D123456789"}, {"Own1Type", "L"}, {"LeaseName", "LESSCO"}, {"LeaseFirstName", "LEE"},
                   {"InsAgentPhone", "_SR"}, {"LeaseMiddleName", "M"}, {"LeaseAddress", "9 LEASE RD"}, {"OwnCounty", "CNTY"}});
    const QString page = Preview(ptFullReport).join("\n");
    EXPECT_TRUE(page.contains("XXXXXX6789"));
    EXPECT_FALSE(page.contains("D123456789"));
    // The line breaks on both sides ask for a text that is just this heading, not a longer one
    // containing the word.
    EXPECT_TRUE(page.contains("\nLessee\n"));
    EXPECT_TRUE(page.contains("M SR"));
    EXPECT_TRUE(page.contains("9 LEASE RD"));
}

// One call of Tags() with its expected pair; an empty string means that no such tag is to print.
struct TTagCase {
    const char* Code;
    bool AfterSend;
    const char* NewTag;
    const char* TransTag;
};

TEST_F(TFormsTest, NewAndTransferTagsByCodeAndWhenPrinted) {
    // Of the codes tried both ways only SR depends on the time of printing: after sending, the new
    // tag is PLATE and the transferred one TRADE, while before it they are REPL and PLATE. T and W
    // yield a transferred tag only.
    const TTagCase cases[] = {
        {"N", true, "PLATE", ""},        {"N", false, "PLATE", ""},         {"WR", true, "PLATE", "TRADE"},
        {"WR", false, "PLATE", "TRADE"}, {"SR", true, "PLATE", "TRADE"},    {"SR", false, "REPL", "PLATE"},
        {"T", true, "", "PLATE"},        {"W", false, "", "PLATE"},
    };
    for (const TTagCase& c : cases) {
        const auto tags = TrptPullTick::Tags(c.Code, c.AfterSend, "PLATE", "TRADE", "REPL");
        EXPECT_EQ(tags.first, QString(c.NewTag)) << c.Code << c.AfterSend;
        EXPECT_EQ(tags.second, QString(c.TransTag)) << c.Code << c.AfterSend;
    }
}

TEST_F(TFormsTest, PullTicketLooksTheNewTagTypeUpWhole) {
    AddRow("QzIvMaster", {{"IvDescription", "PASSENGER PLATES"}});
    // The detail row ties the serial to master 1, whose description is what the ticket shows.
    AddRow("QzIvDetail", {{"IvSerial", "ABC123"}, {"IvMasterID", "1"}});
    AddDeal("C1", {{"PlateTagCode", "N"}, {"Plate", "ABC123"}});
    // Read as a pattern, ABC* would match the serial ABC123 above, so the second page stays
    // without a description only if the plate is compared literally.
    AddDeal("C2", {{"PlateTagCode", "N"}, {"Plate", "ABC*"}});
    const QStringList pages = Preview(ptPullTicket);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("PASSENGER PLATES"));
    EXPECT_FALSE(pages[1].contains("PASSENGER PLATES")) << "no wildcard in the serial look-up";
}

TEST_F(TFormsTest, NonRebuildableLetterForTheFirstDealWithTheEditionValues) {
    // The letter's statute, phone and address come from callbacks, which have to be handed over
    // through SetServices() before the report runs.
    Services.LetterStatute = [] { return QStringLiteral("STATUTE 12-34"); };
    Services.LetterPhone = [] { return QStringLiteral("555-0199"); };
    Services.LetterAddress = [] { return QStringList{"DEPT OF MOTOR VEHICLES", "PO BOX 1", "LAKETON QZ"}; };
    Rpt->SetServices(Services);
    // TradeVIN and MotorHomeChassis hold the title and stock values the letter prints. The second
    // deal differs in its title, so its text would show if the letter used the wrong row.
    AddDeal("C1", {{"TradeVIN", "TITLE-1"}, {"MotorHomeChassis", "STOCK-1"}});
    AddDeal("C2", {{"TradeVIN", "TITLE-2"}});
    const QStringList pages = Preview(ptNonRebuildable);
    ASSERT_EQ(pages.size(), 1) << "one letter, for the first deal";
    const QString letter = pages.front();
    for (const char* wanted : {"EASTSIDE MOTORS", "LAKETON, QZ,   10001", "Dear Customer:", "STATUTE 12-34", "555-0199",
                               "PO BOX 1", "TITLE-1", "STOCK-1", "decalred non-rebuildable."})
        EXPECT_TRUE(letter.contains(wanted)) << wanted;
    EXPECT_FALSE(letter.contains("TITLE-2"));
}

TEST_F(TFormsTest, ErrorReportNamesTheOwnerByType) {
    // Type L asks for the lessee's name; as LeaseName is empty, the report falls back to
    // Own1LastName.
    AddDeal("C1", {{"Own1Type", "L"}, {"LeaseName", ""}, {"Own1LastName", "FALLBACK"}, {"Msg2", "BAD VIN"}});
    const QString page = Preview(ptErrorRpt).join("\n");
    EXPECT_TRUE(page.contains("FALLBACK"));
    EXPECT_TRUE(page.contains("BAD VIN"));
    EXPECT_TRUE(page.contains("ERROR MESSAGES"));
}

// A deal and logo setting with the texts that must and must not appear anywhere in the printed
// tag.
struct TTempTagCase {
    const char* Name;
    TReportsTest::TRow Deal;
    int PrintLogo;
    QStringList Present, Absent;
};

class TTempTag : public TFormsTest, public ::testing::WithParamInterface<TTempTagCase> {};

TEST_P(TTempTag, Prints) {
    const TTempTagCase& c = GetParam();
    PrintLogo = c.PrintLogo;
    AddDeal("C1", c.Deal);
    OpenDeals();
    // The form is built straight on the dispatcher and reads the company from there, so the copy
    // must be made before the form prepares.
    Rpt->FCompany = Company;  // the dispatcher's snapshot
    TrptTempTagPTM form(*Rpt);
    ASSERT_TRUE(form.Report().Prepare());
    QStringList texts;
    // The texts of all pages are joined, so an unwanted text is caught on whichever page it lands.
    for (int i = 0; i < form.Report().PageCount(); ++i)
        texts << form.Report().Prepared()->PageTexts(i);
    const QString text = texts.join("\n");
    for (const QString& wanted : c.Present)
        EXPECT_TRUE(text.contains(wanted)) << wanted.toStdString() << "\n" << text.toStdString();
    for (const QString& unwanted : c.Absent)
        EXPECT_FALSE(text.contains(unwanted)) << unwanted.toStdString() << "\n" << text.toStdString();
}

// Lines(3, "REGLINE") gives "REGLINE01|REGLINE02|REGLINE03". Two digits keep one entry from being
// found inside another, as REGLINE2 would be in REGLINE20. Inside the fixture's tests the member
// of the same name hides this function.
QString Lines(int count, const char* prefix) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QString("%1%2").arg(prefix).arg(i, 2, 10, QLatin1Char('0'));
    return lines.join('|');
}

// Setting 0 prints tag and dealer name, 1 and 2 the tag without the name, and 7 no tag.
// Registration lines are what stands between the first and second @ of Section9: without the
// second @ none print, and of 25 only the first 19 do. A bar inside double quotes does not split a
// line, and the quotes themselves are dropped.
const TTempTagCase TempTagCases[] = {
    {"DealerNameAndYearWithStandardLogo", {{"PlateExpDate", "20270131"}}, 0, {"EASTSIDE MOTORS", "ABC123", "2027"}, {}},
    {"NoLogoPrintsTagAndYearOnly", {{"PlateExpDate", "20270131"}}, 2, {"ABC123", "2027"}, {"EASTSIDE MOTORS"}},
    {"OwnLogoHidesTheDealerName", {}, 1, {"ABC123"}, {"EASTSIDE MOTORS"}},
    {"OtherLogoSettingPrintsNoTag", {}, 7, {}, {"ABC123"}},
    {"NoSecondAtNoLines", {{"Section9", "TTL|1.00@REGLINE01|REGLINE02"}}, 0, {}, {"REGLINE"}},
    {"ThreeLines", {{"Section9", ("TTL|1.00@" + Lines(3, "REGLINE") + "@").toUtf8().constData()}}, 0,
     {"REGLINE01", "REGLINE03"}, {"REGLINE04"}},
    {"TwentyFiveLinesPrintNineteen", {{"Section9", ("@" + Lines(25, "REGLINE") + "@").toUtf8().constData()}}, 0,
     {"REGLINE01", "REGLINE19"}, {"REGLINE20", "REGLINE25"}},
    {"QuotedBarStaysInItsLine", {{"Section9", "@A|\"OWNER | CO-OWNER\"|C@"}}, 0, {"OWNER | CO-OWNER"}, {"\"", "\nOWNER \n"}},
};

// The case name becomes part of the test's name, so it must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TTempTag, ::testing::ValuesIn(TempTagCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TFormsTest, TemporaryTagLayoutByVehicleAndPlateType) {
    // The plate type can overrule the vehicle type: P alone takes the PT layout, but P with E45T
    // does not. An empty vehicle type does not take it either.
    const struct {
        const char *VehType, *PlateType;
        bool PT;
    } cases[] = {{"P", "", true}, {"C", "X", true}, {"L", "", true}, {"T", "", true}, {"M", "", false},
                 {"P", "E45T", false}, {"", "", false}};
    for (const auto& c : cases)
        EXPECT_EQ(TrptTempTagPTM::IsPTLayout(c.VehType, c.PlateType), c.PT) << c.VehType << c.PlateType;
}

TEST_F(TFormsTest, ConsolidatedDealerNamesTheDealFromItsRowOrFirstField) {
    // Set before the company is copied to the dispatcher below; a later change would not reach the
    // form's copy.
    Company.IsConsolidatedDealer = true;
    AddRow("QzCnsdlr", {{"DealerNo", "77"}, {"DealerName", "NORTH LOT"}});
    // Dealer 77 has a row in QzCnsdlr and prints its name. Dealer 99 has none, so the name is the
    // first bar-separated field of MarlowL1, "SOUTH LOT".
    AddDeal("C1", {{"Dealer2", "77"}});
    AddDeal("C2", {{"Dealer2", "99"}, {"MarlowL1", "SOUTH LOT|X|Y"}});
    OpenDeals();
    Rpt->FCompany = Company;
    TrptTempTagPTM form(*Rpt);
    ASSERT_TRUE(form.Report().Prepare());
    ASSERT_EQ(form.Report().PageCount(), 2);
    EXPECT_TRUE(form.Report().Prepared()->PageTexts(0).contains("NORTH LOT"));
    EXPECT_TRUE(form.Report().Prepared()->PageTexts(1).contains("SOUTH LOT"));
}

// A single arg() call fills every %1 with the same two-digit number, so CustomerRecord(7) holds
// CUST07, LAST07 and PO BOX 07. The two digits matter to the counting test, where LAST1 would also
// be found in LAST10.
QString CustomerRecord(int n) {
    // Fields: 1 CustNo, 2 type, 3-7 names and DOB, 8 FID, 10-15 address, 17-22 mailing.
    return QString("CUST%1|I|FIRST%1|M|LAST%1|JR|19800101|FID%1||%1 MAIN ST||LAKETON|QZ|100011234|07||"
                   "PO BOX %1||LAKETON|QZ|10001|07")
        .arg(n, 2, 10, QLatin1Char('0'));
}

TEST_F(TFormsTest, CustomerInquiryPrintsEveryRecordOnceAcrossPages) {
    QStringList records;
    for (int i = 1; i <= 30; ++i)
        records << CustomerRecord(i);
    records.insert(5, QString());  // an empty record prints nothing
    // Records are separated by ~ and their fields by bars, all within the one Section9 value.
    AddRow("QzInq", {{"Reference", "R1"}, {"Request", "DOE"}, {"TranType", "NINQ"}, {"Section9", records.join('~')}});
    const QStringList pages = Preview(ptInqReport, "SELECT * FROM QzInq");
    // Thirty records must spill over a page, or the break between pages would go untested.
    ASSERT_GT(pages.size(), 1);
    const QString all = pages.join("\n");
    // A count of exactly one catches both a record lost at a page break and one printed on both
    // sides of it.
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(all.count(QString("LAST%1").arg(i, 2, 10, QLatin1Char('0'))), 1) << i;
    EXPECT_TRUE(all.contains("Eastmoor Customer Inquiry Report for DOE"));
    EXPECT_TRUE(all.contains("FIRST01 M LAST01"));
    EXPECT_TRUE(all.contains("QZ, 100011234"));
    EXPECT_FALSE(all.contains("Request Number:"));
}

// A customer's birth date prints as the program writes dates; a customer without a mailing
// address (or a residence without state and zip) prints no lone comma.
TEST_F(TFormsTest, CustomerInquiryShowsTheBirthDateAsADateAndNoEmptyMailingComma) {
    // State and zip of the residence are empty, as is every field of the mailing address, so both
    // places where a comma joins city, state and zip are tried.
    const QString record = "CUST01|I|ANNA|M|LAKE||19751103|FID01||1 MAIN ST||LAKETON|||07||||||||";
    AddRow("QzInq", {{"Reference", "R1"}, {"Request", "LAKE"}, {"TranType", "NINQ"}, {"Section9", record}});
    const QString all = Preview(ptInqReport, "SELECT * FROM QzInq").join("\n");
    EXPECT_TRUE(all.contains("11/03/1975")) << all.toStdString();
    EXPECT_FALSE(all.contains("19751103")) << all.toStdString();
    // Trimming makes a comma with blanks around it count as a lone comma too.
    for (const QString& line : all.split('\n'))
        EXPECT_NE(line.trimmed(), ",") << all.toStdString();
}

TEST_F(TFormsTest, InquiryMessagesAndSections) {
    // Several fields pack values between bars, and each is unpacked in its own way. Only the first
    // part of LicenseDate prints, the two parts of Title are joined by a hyphen, and the city line
    // becomes city, state and zip.
    AddRow("QzInq", {{"Reference", "R2"}, {"Request", "REQ9"}, {"TranType", "TINQ"},
                     {"Msg2", "HOLD 123|20240115"}, {"Msg3", "HOLD 555|20240115"}, {"Msg4", "HOLD 123|20240115"},
                     {"OwnLine1", "DOE|JANE|Q|"}, {"OwnLine6", "C1"}, {"LicenseDate", "R1|R2"},
                     {"OwnLine5", "LAKETON|QZ|100011234"}, {"Lien1Line1", "FIRST BANK"}, {"Lien1Line3", "CITY|QZ|12345"},
                     {"Lien3Line1", ""}, {"Lien3Amt", "SHOULD-NOT-PRINT"}, {"Title", "T100|2"},
                     {"TitleChgDate", "S"}, {"PreOdometer", "RB|ZZ"}, {"LienAdditional", "Y"}});
    const QString page = Preview(ptInqReport, "SELECT * FROM QzInq").join("\n");
    // In messages 2 and 3 the hold code and date are turned round and the date is reformatted.
    // Code 123 prints as its description, while 555 prints as the bare number.
    EXPECT_TRUE(page.contains("Suspense Info2 : 01/15/2024 - MISSING ODOMETER")) << page.toStdString();
    EXPECT_TRUE(page.contains("Suspense Info3 : 01/15/2024 - 555"));
    EXPECT_TRUE(page.contains("\nHOLD 123|20240115")) << "line 4 prints as stored";
    EXPECT_TRUE(page.contains("DOE JANE Q"));
    EXPECT_TRUE(page.contains("\nR1\n"));
    EXPECT_FALSE(page.contains("R1|R2"));
    // The nine-digit zip is split after the fifth digit here, whereas the customer listing prints
    // it unsplit.
    EXPECT_TRUE(page.contains("LAKETON, QZ 10001-1234"));
    EXPECT_TRUE(page.contains("Lien #1"));
    // An empty first line drops the whole lien section, including the amount that is filled in.
    EXPECT_FALSE(page.contains("Lien #3"));
    EXPECT_FALSE(page.contains("SHOULD-NOT-PRINT"));
    EXPECT_TRUE(page.contains("T100-2"));
    // Single codes print as words: S in TitleChgDate as SUSPENDED, RB in PreOdometer as REBUILT
    // and Y in LienAdditional as YES.
    EXPECT_TRUE(page.contains("SUSPENDED"));
    EXPECT_TRUE(page.contains("REBUILT"));
    EXPECT_TRUE(page.contains("YES"));
    EXPECT_TRUE(page.contains("Request Number:"));
}

TEST_F(TFormsTest, InquiryPeopleLinesPrintInTheirOwnersOrder) {
    // Each case: the inquiry row and texts that must print in this order.
    const struct {
        const char* Name;
        // Reference must be the first pair, because the query below takes its value from there.
        TRow Row;
        QStringList InOrder;
    } cases[] = {
        {"TheAddressFollowsTheFirstOfTwoOwners",
         {{"Reference", "R3"}, {"TranType", "TINQ"}, {"OwnLine1", "DOE|JANE|Q|"}, {"OwnLine6", "C1"},
          {"OwnLine2", "ROE|RICHARD|P|JR"}, {"OwnLine7", "C2"}, {"OwnLine4", "12 ELM ST"},
          {"OwnLine5", "LAKETON|QZ|10001"}},
         {"DOE JANE Q", "12 ELM ST", "LAKETON, QZ 10001", "ROE RICHARD P JR"}},
        {"APersonsSuffixFollowsTheLastName",
         {{"Reference", "R4"}, {"Request", "DOE"}, {"TranType", "NINQ"}, {"Section9", CustomerRecord(7)}},
         {"FIRST07 M LAST07 JR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        AddRow("QzInq", c.Row);
        // Rows of earlier cases stay in the table, so the query picks this case's row by its
        // reference.
        const QString page =
            Preview(ptInqReport, "SELECT * FROM QzInq WHERE Reference = '" + c.Row.first().second + "'").join("\n");
        qsizetype at = 0;
        for (const QString& wanted : c.InOrder) {
            // Each search starts where the previous text ended, so a text that appears only
            // earlier on the page counts as missing.
            const qsizetype found = page.indexOf(wanted, at);
            if (found < 0) {
                ADD_FAILURE() << wanted.toStdString() << " after " << at << "\n" << page.toStdString();
                // Without a position to go on from, the remaining texts of this case could not be
                // judged.
                break;
            }
            at = found + wanted.size();
        }
    }
}

TEST_F(TFormsTest, CustomerRecordsOfACompany) {
    // For type C the name is the fifth field followed by the fourth with no blank between, "FIVE"
    // and "FOUR" giving "FIVEFOUR". The seventh field, a birth date for a person, is ignored, and
    // the ninth becomes the fee indicator.
    const TOwnRec company = TOwnRec::FromEntry("C9|C|X|FOUR|FIVE|6|7|FID|GOV");
    EXPECT_EQ(company.LName, "FIVEFOUR");
    EXPECT_EQ(company.GovtFeeInd, "GOV");
    EXPECT_TRUE(company.DOB.isEmpty());
    EXPECT_EQ(TrptInquiry::ZipText("12345"), "12345");
    EXPECT_EQ(TrptInquiry::ZipText("123456789"), "12345-6789");
}

TEST_F(TFormsTest, RegistrationListSumsFeesWithSeparators) {
    // The amounts are cents: 123400 plus 500 is 123900, printed as 1,239.00.
    AddDeal("C1", {{"EFTAmount", "123400"}, {"LeaseMail", "500"}, {"NotaryDate", "20261130"}});
    const QString page = Preview(ptRegListPrt).join("\n");
    EXPECT_TRUE(page.contains("\n1,239.00")) << page.toStdString();
    EXPECT_TRUE(page.contains("11/30/2026"));
    EXPECT_TRUE(page.contains(TRegDataModule::GetTransactionStatusString("T")));
}

TEST_F(TFormsTest, QaFeesReportNamesAndTotals) {
    // The empty first name must leave no blank before ONLYLAST. The fees of 300 and 450 cents add
    // up to the $7.50 of the grand total, beside the count of 2 rows.
    AddRow("QzQADebitFee", {{"Control", "Q1"}, {"DebitDate", "20261216"}, {"CompanyCode", "CMF1"}, {"QAFee", "300"},
                            {"FirstName", ""}, {"LastName", "ONLYLAST"}, {"AuditStatus", "R"}});
    AddRow("QzQADebitFee", {{"Control", "Q2"}, {"DebitDate", "20261216"}, {"CompanyCode", "CMF1"}, {"QAFee", "450"},
                            {"FirstName", "ANN"}, {"LastName", "LEE"}, {"AuditStatus", "P"}});
    // The heading takes its date range from these two members, so they are set before the run; the
    // query itself does not filter by them.
    Rpt->QAFeesFromDate = "12/16/2026";
    Rpt->QAFeesToDate = "12/17/2026";
    const QString page =
        Preview(ptOnDemandQDF, "SELECT * FROM QzQADebitFee ORDER BY DebitDate, CompanyCode, Control").join("\n");
    EXPECT_TRUE(page.contains("DATE RANGE: From 12/16/2026 to 12/17/2026"));
    EXPECT_TRUE(page.contains("\nONLYLAST\n"));
    EXPECT_TRUE(page.contains("ANN LEE"));
    EXPECT_TRUE(page.contains("REJECTED"));
    EXPECT_TRUE(page.contains("\nP\n")) << "another status prints its letter";
    EXPECT_TRUE(page.contains("GRAND TOTALS: 2   $7.50"));
}

} // namespace
