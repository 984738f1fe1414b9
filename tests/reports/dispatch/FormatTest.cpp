/*
 * Checks the text conversions behind the reports without the report fixture: money, dates, status
 * names, masking, fee lists, the temporary-registration rule and the AAMVA barcode text. Most
 * tests compare a table of inputs with exact outputs. Where a function needs a deal, a
 * TReportMemoryData with named columns and one row takes its place, so no database is involved.
 * Stored dates are compared with Qt's own parser over a large generated set.
 */
#include <gtest/gtest.h>

#include "common/QtPrinters.h"
#include "reports/dispatch/AamvaText.h"
#include "reports/dispatch/dmReport.h"
#include "reports/engine/ReportMemoryData.h"
#include "reports/forms/ReportFormat.h"

namespace {

struct TCurrencyCase {
    const char* Name;
    const char* Cents;
    bool Dollar, Commas, ZeroFill;
    const char* Expected;
};

// Input is a whole number of cents as text, so "5" is 0.05. Zero fill pads to six digits before
// the point, 123.45 becoming 000123.45, and never cuts a longer amount. Blanks around the number
// are ignored, text that is no number counts as zero, and the dollar sign stands before the minus.
const TCurrencyCase CurrencyCases[] = {
    {"AllSeparatorsOfAMillion", "123456789", true, true, false, "$1,234,567.89"},
    {"NoSeparatorsUnchanged", "123456789", true, false, false, "$1234567.89"},
    {"ZeroWithSign", "0", true, true, false, "$0.00"},
    {"FiveCents", "5", true, true, false, "$0.05"},
    {"OneThousand", "100000", true, true, false, "$1,000.00"},
    {"ZeroFillWithoutSeparators", "12345", false, false, true, "000123.45"},
    {"ZeroFillWithSeparators", "12345", true, true, true, "$000,123.45"},
    {"ZeroFillMillionsGrouped", "123456789", false, true, true, "1,234,567.89"},
    {"BlanksAroundTheNumber", " 250 ", false, false, false, "2.50"},
    {"NotANumberCountsZero", "12A", true, false, false, "$0.00"},
    {"EmptyCountsZero", "", false, true, false, "0.00"},
    {"Negative", "-150", true, true, false, "$-1.50"},
};

class TCurrency : public ::testing::TestWithParam<TCurrencyCase> {};

TEST_P(TCurrency, Formats) {
    const TCurrencyCase& c = GetParam();
    EXPECT_EQ(TdmReport::FormatMarlowCurrency(c.Cents, c.Dollar, c.Commas, c.ZeroFill), QString(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(Money, TCurrency, ::testing::ValuesIn(CurrencyCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ReportFormat, DatesStatusAndMasking) {
    // Positions that are missing are filled with blanks, so the result is always ten characters
    // wide: "2024" fills only the year.
    const std::pair<const char*, const char*> dates[] = {
        {"20240315", "03/15/2024"}, {"", "  /  /    "}, {"2024", "  /  /2024"}};
    for (const auto& [in, out] : dates)
        EXPECT_EQ(TdmReport::FormatMarlowDateMMDDYYYY(in), QString(out)) << in;

    // TX is a code of its own and means the same as T, while X alone is Backout. An unknown code
    // is shown in front of the word Unknown, so an empty one leaves just " - Unknown".
    const std::pair<const char*, const char*> statuses[] = {
        {"E", "R-Offline"}, {"F", "Offline"},  {"I", "Incomplete"}, {"J", "R-Incomplete"}, {"N", "I-Pending"},
        {"O", "R-Pending"}, {"P", "Pending"},  {"R", "Ready"},      {"T", "Complete"},     {"TX", "Complete"},
        {"V", "Reserved"},  {"W", "R-Reserved"}, {"X", "Backout"},  {"Q", "Q - Unknown"},  {"", " - Unknown"}};
    for (const auto& [in, out] : statuses)
        EXPECT_EQ(TdmReport::GetTransStatus(in), QString(out)) << in;

    // All but the last four characters become X: nine characters give five X. Four or fewer stay
    // readable.
    const std::pair<const char*, const char*> masks[] = {
        {"123456789", "XXXXX6789"}, {"1234", "1234"}, {"12345", "X2345"}, {"", ""}};
    for (const auto& [in, out] : masks)
        EXPECT_EQ(TdmReport::MaskPersonalInfo(QByteArray(in)), QByteArray(out)) << in;
}

// Kind selects the question: P asks whether the plate is missing, S whether the decal is. Another
// letter gives false.
struct TTempCase {
    const char* Name;
    const char* Code;
    const char* Plate;
    const char* Sticker;
    char Kind;
    bool Expected;
};

// For P the codes N, TR and WR count as temporary when the plate is empty or blank, but W does
// not. For S the code W without a sticker counts, while S without one does not.
const TTempCase TempCases[] = {
    {"NewWithoutPlate", "N", "", "", 'P', true},
    {"NewWithPlate", "N", "ABC", "", 'P', false},
    {"TransferRenewalWithoutPlate", "TR", " ", "", 'P', true},
    {"ReplacementWithoutPlate", "WR", "", "", 'P', true},
    {"TransferIsNeverTemporaryPlate", "W", "", "", 'P', false},
    {"TransferWithoutDecal", "W", "ABC", "", 'S', true},
    {"NewWithDecal", "N", "", "123", 'S', false},
    {"SalvageWithoutDecal", "S", "", "", 'S', false},
    {"OtherKindIsFalse", "N", "", "", 'X', false},
};

class TTempRegistration : public ::testing::TestWithParam<TTempCase> {};

TEST_P(TTempRegistration, Decides) {
    const TTempCase& c = GetParam();
    TReportMemoryData row({"PlateTagCode", "Plate", "Sticker"});
    // The appended row can be read at once; values go to the columns by position.
    row.AppendRow({c.Code, c.Plate, c.Sticker});
    EXPECT_EQ(TReportFormat::IsTempRegistration(row, QLatin1Char(c.Kind)), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TTempRegistration, ::testing::ValuesIn(TempCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Stored dates are read without Qt's format parser; what they read as must not change. Every
// month 00..13 and day 00..32 of a few years (year 0000 included), and texts that are not
// eight digits, against the parser itself.
TEST(ReportFormat, StoredDatesReadAsTheParserReadsThem) {
    // 7 years times 14 months times 33 days make 3234 texts, to which the list below adds 12
    // irregular ones such as signs, inner blanks, wide digits and February 29 in years with and
    // without a leap day.
    QStringList texts;
    for (const char* year : {"0000", "0001", "0999", "1899", "2024", "2026", "9999"})
        for (int month = 0; month <= 13; ++month)
            for (int day = 0; day <= 32; ++day)
                texts << QString::asprintf("%s%02d%02d", year, month, day);
    texts << "" << "2024" << "2024031" << " 20240315 " << "20240315XYZ" << "2024-3-15" << "+2024031"
          << "2024 315" << "２０２４０３１５" << "20240230" << "20000229" << "19000229";
    for (const QString& text : texts) {
        // Trimming and cutting to eight characters is part of the rule, so " 20240315 " and
        // "20240315XYZ" both read as 15 March 2024.
        const QDate parsed = QDate::fromString(text.trimmed().left(8), QStringLiteral("yyyyMMdd"));
        EXPECT_EQ(TReportFormat::MarlowDate(text), parsed) << qPrintable(text);
        // An invalid date must show as empty text, in the default format and in the one passed in
        // below.
        const QString shown = parsed.isValid() ? parsed.toString(QStringLiteral("MM/dd/yyyy")) : QString();
        EXPECT_EQ(TReportFormat::DateText(text), shown) << qPrintable(text);
        const QString other = parsed.isValid() ? parsed.toString(QStringLiteral("dd.MM.yy")) : QString();
        EXPECT_EQ(TReportFormat::DateText(text, QStringLiteral("dd.MM.yy")), other) << qPrintable(text);
    }
}

TEST(ReportFormat, HostFeeTextSplitsFeesAndTemporaryLines) {
    // Fees end at the first @, and the QAQ entry is left out of the result.
    EXPECT_EQ(TReportFormat::HostFees("TTL|15.00;QAQ|3.00;REG|40.00@X|Y@"), QStringList({"TTL|15.00", "REG|40.00"}));
    EXPECT_EQ(TReportFormat::HostFees("A|1;;B|2;C|3;D|4;E|5;F|6;G|7;H|8;I|9;J|10;K|11").size(), 9)
        << "entries past the tenth are ignored, empty ones skipped";
    EXPECT_TRUE(TReportFormat::TempRegLines("TTL|1.00").isEmpty());
    EXPECT_TRUE(TReportFormat::TempRegLines("TTL|1.00@LINE 1|LINE 2").isEmpty()) << "no second @";
    // The lines lie between the first and second @. A bar inside double quotes does not split, and
    // the quotes themselves are removed.
    EXPECT_EQ(TReportFormat::TempRegLines("@A|\"B|C\"|D@tail"), QStringList({"A", "B|C", "D"}));
}

// Bytes of an AAMVA text with the header and designator as the card readers expect.
QByteArray Expected(const QByteArray& subfile) {
    QByteArray t("@\n\x1c\rAAMVA63609901" "01RG0029");
    t += QByteArray::number(subfile.size()).rightJustified(4, '0');
    return t + subfile + "\r";
}

// Names and values are matched by position, so both lists must keep the same order and length.
TReportMemoryData Row(const QStringList& names, const QVariantList& values) {
    TReportMemoryData row(names);
    row.AppendRow(values);
    return row;
}

TEST(AamvaText, IndividualOwnerByteForByte) {
    const TReportMemoryData row =
        Row({"PlateIssueDate", "PlateExpDate", "Plate", "PlateTagCode", "Own1LastName", "Own1FirstName", "Own1Type",
             "OwnAddress1", "OwnAddress2", "OwnCity", "OwnState", "OwnZip", "VehVin", "VehMake", "VehYear", "VehBody",
             "Fee2"},
            {"20261201", "20271231", "ABC123", "N", "DOE", "JANE", "I", "12 ELM ST", "APT 4", "LAKETON", "QZ", "10001",
             "1HGCM82633A004352", "HONDA", "2024", "4D", "20271130"});
    // The plate is padded to nine characters and the two address lines are joined by one blank.
    // The make HONDA stays whole although shorter makes are padded to four.
    const QByteArray subfile = "RG"
                               "RBB20261201\nRAG20271231\nRAMABC123   \nRBDDOE\nRBEJANE\nRBI12 ELM ST APT 4\n"
                               "RBKLAKETON\nRBLQZ\nRBM10001\nVAD1HGCM82633A004352\nVAKHONDA\nVAL2024\nVAO4D\n"
                               "RBT20271130\nRBU\n";
    EXPECT_EQ(TAamvaText::Build(row, "636099"), Expected(subfile));
}

TEST(AamvaText, BusinessTemporaryAndLatin1) {
    struct TCase {
        const char* Name;
        QStringList Names;
        QVariantList Values;
        QByteArray Subfile;
    };
    // Most columns are left out on purpose: a missing date becomes 20991231, other missing values
    // become empty or blanks, and a missing address leaves the single blank that joins its two
    // lines.
    const QStringList names{"Plate", "PlateTagCode", "Own1LastName", "Own1FirstName", "Own1Type", "VehVin", "VehMake"};
    // Short values are padded, the VIN to 17, make and year to 4 and body to 2, but longer ones
    // are not cut: the 18-character VIN and CHEVROLET stay whole. Owner type C adds BBC at the end
    // without a line feed. An empty plate with code N becomes ONORDR! padded to nine.
    const TCase cases[] = {
        {"BusinessGetsBBCWithoutLineFeedAndDefaultDates",
         names,
         {"XY1", "T", "ACME ", "LEASING", "C", "V", "KIA"},
         "RGRBB\nRAG20991231\nRAMXY1      \nRBDACME \nRBELEASING\nRBI \nRBK\nRBL\nRBM\nVADV                \n"
         "VAKKIA \nVAL    \nVAO  \nRBT20991231\nRBU\nBBCACME LEASING"},
        {"TemporaryRegistrationIsOnOrder",
         names,
         {"", "N", "DOE", "JO", "I", "1HGCM82633A0043521", "CHEVROLET"},
         "RGRBB\nRAG20991231\nRAMONORDR!  \nRBDDOE\nRBEJO\nRBI \nRBK\nRBL\nRBM\nVAD1HGCM82633A0043521\n"
         "VAKCHEVROLET\nVAL    \nVAO  \nRBT20991231\nRBU\n"},
        {"Latin1NameStaysOneByte",
         names,
         {"P1", "T", QString::fromUtf8("MU\u00d1OZ"), QString::fromUtf8("JOS\u00c9"), "I", "", ""},
         QByteArray("RGRBB\nRAG20991231\nRAMP1       \nRBDMU\xd1OZ\nRBEJOS\xc9\nRBI \nRBK\nRBL\nRBM\n"
                    "VAD                 \nVAK    \nVAL    \nVAO  \nRBT20991231\nRBU\n")},
    };
    for (const TCase& c : cases) {
        const TReportMemoryData row = Row(c.Names, c.Values);
        // The length in the designator counts bytes. In Latin-1 each accented letter is one byte;
        // in UTF-8 it would take two and change both the length and the text.
        EXPECT_EQ(TAamvaText::Build(row, "636099"), Expected(c.Subfile)) << c.Name;
    }
}

} // namespace
