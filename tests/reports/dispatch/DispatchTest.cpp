/*
 * Checks how ProcessReports walks the opened deals: how many pages each gives, which prompts
 * appear and what is left behind afterwards. A test adds deals, opens the query, dispatches one
 * kind of ticket and then reads the print jobs, the recorded messages and the stored fields.
 * Prompts turns on the optional questions and FailPrinting makes the printer refuse. The query is
 * opened again before each further dispatch, and its filter must be off when a dispatch ends.
 */
#include "ReportsFixture.h"

#include <QFileInfo>

#include "common/QtPrinters.h"

namespace {

class TDispatchTest : public TReportsTest {
protected:
    void SetUp() override {
        TReportsTest::SetUp();
        for (int group = 1; group <= 4; ++group)
            SetGroup(group, 0, 0);
    }
    int TotalPages() const {
        int pages = 0;
        // Texts gives one entry per page, so its size is the page count of the job; copies count
        // whether they share a job or not.
        for (const QString& job : Jobs())
            pages += Texts(job).size();
        return pages;
    }
};

TEST_F(TDispatchTest, AnEmptyQueryPrintsNothingAndAsksNothing) {
    // Turned on so that the absence of messages proves something.
    Prompts = true;
    OpenQuery("SELECT * FROM QzRegt WHERE Control = :c", {{"c", "NONE"}});
    for (TTicket kind : {ptRegDecal, ptRegNoDecal, ptTempTag, ptFullReport, ptCoverSheet})
        EXPECT_EQ(Rpt->ProcessReports(kind, toPrinter), rsNoneToPrint) << kind;
    EXPECT_TRUE(Jobs().isEmpty());
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

TEST_F(TDispatchTest, KindsWithoutAReportGiveNoneToPrint) {
    // With a deal in the query, rsNoneToPrint can only come from the kind and not from an empty
    // result.
    AddDeal("C1");
    OpenDeals();
    for (TTicket kind : {ptForm400, ptDeposit, ptMonthlyFees})
        EXPECT_EQ(Rpt->ProcessReports(kind, toPrinter), rsNoneToPrint) << kind;
    EXPECT_TRUE(Jobs().isEmpty());
}

// RetiredCode holds the number of copies as text, and a Sticker other than empty or "0" means that
// one of them is the decal card.
struct TCopiesCase {
    const char* Name;
    const char* RetiredCode;
    const char* Sticker;
    bool UseRecordCopies;
    int Pages;
};

// Copies less the decal card: "2" with sticker 55 prints 2 - 1 = 1, "1" prints 0, and "3" with
// sticker "0" prints all 3. Text that is no number counts as one copy. Without record copies the
// result is one page, whatever the deal says.
const TCopiesCase CopiesCases[] = {
    {"TwoCopiesOneIsTheDecalCard", "2", "55", true, 1},
    {"OneCopyWithDecalPrintsNone", "1", "55", true, 0},
    {"ThreeCopiesWithoutDecal", "3", "0", true, 3},
    {"NotANumberIsOneCopy", "X", "", true, 1},
    {"RegistrationListPrintsOne", "3", "55", false, 1},
};

class TCardCopies : public TDispatchTest, public ::testing::WithParamInterface<TCopiesCase> {};

TEST_P(TCardCopies, FollowTheDeal) {
    const TCopiesCase& c = GetParam();
    AddDeal("C1", {{"RetiredCode", c.RetiredCode}, {"Sticker", c.Sticker}});
    OpenDeals();
    Rpt->bUseRecordCopies = c.UseRecordCopies;
    // The result is rsSuccess even in the case that prints no page, since the query did hold a
    // deal.
    EXPECT_EQ(Rpt->ProcessReports(ptRegNoDecal, toPrinter), rsSuccess);
    EXPECT_EQ(TotalPages(), c.Pages);
    EXPECT_FALSE(Rpt->AlreadyPrinted);
    EXPECT_FALSE(Rpt->Query.Filtered()) << "the filter is switched off afterwards";
}

INSTANTIATE_TEST_SUITE_P(Cases, TCardCopies, ::testing::ValuesIn(CopiesCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TDispatchTest, CardsAskOnceBeforeTheFirstPrintedCardWhenPromptsAreOn) {
    Prompts = true;
    // One copy less the decal card leaves none, so the question has to wait for C2 and must not
    // come back for C3.
    AddDeal("C1", {{"RetiredCode", "1"}, {"Sticker", "9"}});  // prints nothing
    AddDeal("C2");
    AddDeal("C3");
    OpenDeals();
    Rpt->ProcessReports(ptRegNoDecal, toPrinter);
    EXPECT_EQ(Messages.Texts(), QStringList({"Hit OK when printer is loaded with Registration Card(s)"}));
    EXPECT_EQ(Jobs().size(), 2);
    EXPECT_TRUE(Texts(Jobs().at(0)).join("").contains("C123456"));

    Messages.Clear();
    Prompts = false;
    OpenDeals();
    Rpt->ProcessReports(ptRegNoDecal, toPrinter);
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

TEST_F(TDispatchTest, DecalCardsAlwaysAskForTheDecal) {
    // The prompt joins TradeAmount and Sticker with a hyphen, giving 2027-778899.
    AddDeal("C1", {{"TradeAmount", "2027"}, {"Sticker", "778899"}});
    OpenDeals();
    Rpt->ProcessReports(ptRegDecal, toPrinter);
    EXPECT_EQ(Messages.Texts(), QStringList({"Insert 2027-778899 into printer"}));
    ASSERT_EQ(Jobs().size(), 1);
}

TEST_F(TDispatchTest, TemporaryTagsAreMarkedPrintedOnlyAfterThePrinterTookThem) {
    AddDeal("C1", {{"RegCertFee", "N@ABC123"}, {"Warranty", "T-1"}});
    // Without a first name the prompt must read MID DOE, with no blank in its place.
    AddDeal("C2", {{"RegCertFee", "N@XYZ9"}, {"Warranty", "T-2"}, {"Own1FirstName", ""}, {"Own1MiddleName", "MID"}});
    OpenDeals();
    EXPECT_EQ(Rpt->ProcessReports(ptTempTag, toPrinter), rsSuccess);
    // Only the letter before the @ changes from N to Y; the plate text behind it stays.
    EXPECT_EQ(DealField("C1", "RegCertFee"), "Y@ABC123");
    EXPECT_EQ(DealField("C2", "RegCertFee"), "Y@XYZ9");
    EXPECT_EQ(Messages.Texts(), QStringList({"Insert Temp Tag Certificate # [ T-1 ]\rfor [ JANE Q DOE ]",
                                             "Insert Temp Tag Certificate # [ T-2 ]\rfor [ MID DOE ]"}));
    EXPECT_EQ(Jobs().size(), 2);

    AddDeal("C3", {{"RegCertFee", "N@QQ1"}});
    // Opens C3 alone, so the two tags printed above take no part in the failing run.
    OpenQuery("SELECT * FROM QzRegt WHERE Control = :c", {{"c", "C3"}});
    FailPrinting = true;
    // The error reaches the caller, yet the mark must stay N and the filter must be switched off
    // on this path too.
    EXPECT_THROW(Rpt->ProcessReports(ptTempTag, toPrinter), std::runtime_error);
    EXPECT_EQ(DealField("C3", "RegCertFee"), "N@QQ1") << "a refused print marks nothing";
    EXPECT_FALSE(Rpt->Query.Filtered());
}

TEST_F(TDispatchTest, AControlWithAQuoteOrWildcardPrintsOnlyItsOwnDeal) {
    // A quote could end a filter string early, and AB* read as a pattern would match all four
    // controls.
    AddDeal("AB'1", {{"Own1ID", "QUOTE1"}});
    AddDeal("AB*", {{"Own1ID", "STAR1"}});
    AddDeal("ABC", {{"Own1ID", "PLAIN1"}});
    AddDeal("ABD", {{"Own1ID", "PLAIN2"}});
    // The order is needed for the checks by index: the quote sorts before the asterisk, so AB'1 is
    // the first job. Exactly two jobs show that the filter for AB* did not pick up AB'1 as well.
    OpenQuery("SELECT * FROM QzRegt WHERE Control = :a OR Control = :b ORDER BY Control", {{"a", "AB'1"}, {"b", "AB*"}});
    Rpt->ProcessReports(ptRegNoDecal, toPrinter);
    ASSERT_EQ(Jobs().size(), 2);
    const QString first = Texts(Jobs().at(0)).join(""), second = Texts(Jobs().at(1)).join("");
    EXPECT_TRUE(first.contains("QUOTE1"));
    EXPECT_TRUE(second.contains("STAR1"));
    for (const QString& text : {first, second})
        EXPECT_FALSE(text.contains("PLAIN")) << text.toStdString();
}

TEST_F(TDispatchTest, PromptsOfPlainReportsOnlyForPrinterWithPromptsOn) {
    AddDeal("C1");
    OpenDeals();
    Prompts = true;
    Rpt->ProcessReports(ptFullReport, toWindow);
    EXPECT_TRUE(Messages.Texts().isEmpty());
    EXPECT_EQ(Previews.size(), 1);
    // Opened again because the preview run has already gone through the query.
    OpenDeals();
    Rpt->ProcessReports(ptFullReport, toPrinter);
    EXPECT_EQ(Messages.Texts(), QStringList({"Hit OK when printer is ready for Full Report"}));
    EXPECT_EQ(Jobs().size(), 1);
}

TEST_F(TDispatchTest, PostingSummaryBindsItsDates) {
    AddRow("AIPostStatus", {{"VoucherDate", "12/16/2026"}, {"TransactionDate", "1"}});
    AddRow("AIPostStatus", {{"VoucherDate", "12/17/2026"}, {"TransactionDate", "2"}});
    EXPECT_TRUE(Rpt->SetSQLForPostingSummary({"12/16/2026"}));
    EXPECT_EQ(Rpt->Query.RecordCount(), 1);
    EXPECT_TRUE(Rpt->SetSQLForPostingSummary({"12/16/2026", "12/17/2026"}));
    EXPECT_EQ(Rpt->Query.RecordCount(), 2);
    // Text that is more than a date is refused, and so is an empty list; neither may reach the
    // query.
    EXPECT_FALSE(Rpt->SetSQLForPostingSummary({"12/16/2026\" OR 1=1 --"}));
    EXPECT_FALSE(Rpt->SetSQLForPostingSummary({}));
}

} // namespace
