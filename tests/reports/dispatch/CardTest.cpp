/*
 * Tests the registration card at two levels: one test sends a deal through the dispatcher and
 * decodes the barcode from the print job, the others prepare TrptRegDecal in memory and inspect
 * the items of its first page. The memory path opens the query for one control, builds the form on
 * the fixture's Rpt, prepares it and searches the resulting items by text or by position. Printer
 * group 2 shifts the plain card and group 4 the decal card, so the offset tests set the group that
 * belongs to the card they prepare.
 */
#include "ReportsFixture.h"

#include "common/QtPrinters.h"
#include "reports/engine/PreparedReport.h"
#include "reports/forms/rptRegDecal.h"

namespace {

class TCardTest : public TReportsTest {
protected:
    void SetUp() override {
        TReportsTest::SetUp();
        // Zero counts as unset, so each test starts from the default offsets and changes just the
        // group it is about.
        for (int group = 1; group <= 4; ++group)
            SetGroup(group, 0, 0);
    }
    // The card of one deal prepared in memory: its page's items.
    QList<TReportPageItem> Card(const QString& control, bool decal = false) {
        OpenQuery("SELECT * FROM QzRegt WHERE Control = :c", {{"c", control}});
        TrptRegDecal form(*Rpt);
        form.bPrintDecal = decal;
        EXPECT_TRUE(form.Report().Prepare());
        // The form dies with this call, so its offsets are copied out here for the tests that
        // check them.
        LastOffsetTop = form.Report().PageOffsetTop;
        LastOffsetLeft = form.Report().PageOffsetLeft;
        // value(0) gives a default page when there is none, so a failed preparation ends in an
        // empty list and not in an index error.
        return form.Report().Prepared()->PageList().value(0).Items;
    }
    // Offsets in inches from the latest Card call; a test that compares two cards must copy them
    // before the second call overwrites them.
    double LastOffsetTop = 0, LastOffsetLeft = 0;
    // Puts each text item on its own line, in item order, so that "\nDEC\n" finds an item that is
    // exactly DEC and not a longer text containing it.
    static QString Text(const QList<TReportPageItem>& items) {
        QStringList texts;
        for (const TReportPageItem& item : items)
            if (item.Kind == TReportPageItem::TextItem)
                texts << item.Text;
        return texts.join("\n");
    }
    // Needs the item's whole text and returns the first hit; a null rectangle means the text is
    // not on the page.
    static QRectF Where(const QList<TReportPageItem>& items, const QString& text) {
        for (const TReportPageItem& item : items)
            if (item.Kind == TReportPageItem::TextItem && item.Text == text)
                return item.Rect;
        return QRectF();
    }
};

TEST_F(TCardTest, PrintedCardCarriesADecodableAamvaSymbol) {
    AddDeal("C1", {{"Own1LastName", "DOE"}, {"OwnAddress2", "APT 4"}, {"Fee2", "20271130"}});
    OpenDeals();
    // Taken from the open query before the dispatch runs, so it describes the deal the query
    // stands on now.
    const QByteArray expected = Rpt->GetBarCodeText();
    ASSERT_EQ(Rpt->ProcessReports(ptRegNoDecal, toPrinter), rsSuccess);
    ASSERT_EQ(Jobs().size(), 1);
    const QList<QByteArray> symbols = DecodePdf417(RenderPdf(Jobs().front(), 0, 300));
    ASSERT_EQ(symbols.size(), 1);
    const QByteArray text = symbols.front();
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(text.startsWith(QByteArray("@\n\x1c\rAAMVA636099" "0101")));
    // The header takes 19 bytes: 4 control bytes, AAMVA, the 6-digit number and 0101. The 10-byte
    // designator follows, so the subfile starts at 19 + 10 = 29, which is the 0029 checked below.
    const QByteArray designator = text.mid(19, 10);
    EXPECT_TRUE(designator.startsWith("RG0029"));
    // Leaves out the 29 bytes in front and the closing carriage return, hence size - 30; the
    // designator's last four digits must equal this length.
    const QByteArray subfile = text.mid(29, text.size() - 30);
    EXPECT_EQ(designator.mid(6).toInt(), subfile.size());
    EXPECT_TRUE(text.endsWith('\r'));
    // Skips the RG mark of the subfile. The last element ends with a line feed too, so the split
    // leaves an empty string at the end of the wanted list.
    const QList<QByteArray> elements = subfile.mid(2).split('\n');
    const QList<QByteArray> wanted = {"RBB20261201", "RAG20271231", "RAMABC123   ", "RBDDOE", "RBEJANE",
                                      "RBI12 ELM ST APT 4", "RBKLAKETON", "RBLQZ", "RBM10001",
                                      "VAD1HGCM82633A004352", "VAKHOND", "VAL2024", "VAO4D", "RBT20271130", "RBU", ""};
    EXPECT_EQ(elements, wanted);
}

struct TLabelCase {
    const char* Name;
    TReportsTest::TRow Deal;
    QStringList Present;
    QStringList Absent;
};

// TCardTest already derives from the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class TCardLabels : public TCardTest, public ::testing::WithParamInterface<TLabelCase> {};

TEST_P(TCardLabels, Print) {
    const TLabelCase& c = GetParam();
    AddDeal("C1", c.Deal);
    const QString text = Text(Card("C1", true));
    for (const QString& wanted : c.Present)
        EXPECT_TRUE(text.contains(wanted)) << wanted.toStdString() << "\n" << text.toStdString();
    for (const QString& unwanted : c.Absent)
        EXPECT_FALSE(text.contains(unwanted)) << unwanted.toStdString() << "\n" << text.toStdString();
}

// The absent texts matter as much as the present ones. An empty date must not print as day zero,
// 12/30/1899, which would show up as 12/1899 on the expiry, or as 99 and DEC on the decal. Labels
// between line breaks must match a whole item that has another item before and after it.
const TLabelCase LabelCases[] = {
    {"TransferWithoutExpiryIsPermanent", {{"PlateTagCode", "TR"}, {"PlateExpDate", ""}}, {"PERMANENT"}, {"1899"}},
    {"NewWithoutExpiryPrintsEmptyNotDayZero", {{"PlateTagCode", "N"}, {"PlateExpDate", ""}}, {}, {"PERMANENT", "12/1899"}},
    {"TwoOwnersJoinedByAnd",
     {{"Own2LastName", "ROE"}, {"Own2FirstName", "RICK"}, {"OwnConnect", "AND"}},
     {"DOE, JANE Q AND", "ROE, RICK"}, {" OR"}},
    {"TwoOwnersOtherwiseOr", {{"Own2LastName", "ROE"}, {"OwnConnect", "O"}}, {"DOE, JANE Q OR", "ROE"}, {" AND"}},
    {"RelationWinsOverTheConnector",
     {{"Own2LastName", "ROE"}, {"OwnConnect", "AND"}, {"OwnA1MiddleName", "SP"}},
     {"DOE, JANE Q (SPOUSE)"}, {" AND"}},
    {"LeasePrintsTheLessee",
     {{"Own1Type", "L"}, {"LeaseName", "LESSCO"}, {"LeaseFirstName", "LEE"}, {"LeaseMiddleName", "M"},
      {"InsAgentPhone", "_JR"}, {"LeaseAddress", "9 LEASE RD"}, {"LeaseCity", "LEASEVILLE"}},
     {"LESSCO, LEE M JR", "9 LEASE RD", "LEASEVILLE"}, {"12 ELM ST"}},
    {"TemporaryRegistrationIsToBeMailed",
     {{"Plate", ""}, {"PlateTagCode", "N"}},
     {"TO BE MAILED", "Q.Z. TEMPORARY REGISTRATION"}, {"\nDEC\n", "\nABC123\n"}},
    {"DecalYearAndMonth", {{"Fee2", "20271130"}}, {"Q.Z. DOCUMENT OF REGISTRATION", "27", "NOV"}, {}},
    {"NoDecalDateNoYear", {{"Fee2", ""}}, {}, {"\n99\n", "\nDEC\n", "1899"}},
    {"VehicleTypeCodes", {{"VehType", "X"}}, {"\nX\n"}, {}},
    {"ExecutiveDirectorWhenGiven", {{"Own1TimeAddress2", "M. ASHCOMBE"}}, {"M. ASHCOMBE", "EXECUTIVE DIRECTOR"}, {}},
    {"NoExecutiveDirectorWhenNull", {}, {}, {"EXECUTIVE DIRECTOR"}},
    {"TheWholeModel", {{"TradeToName", "MODEL 3"}}, {"\nMODEL 3\n"}, {}},
    {"ALongModelWhole", {{"TradeToName", "GRAND CHEROKEE L"}}, {"\nGRAND CHEROKEE L\n"}, {}},
};

// gtest builds the test name from Name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TCardLabels, ::testing::ValuesIn(LabelCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TCardTest, CardOffsetsComeFromItsPrinterGroup) {
    AddDeal("C1", {{"VehVIN", "VINMARK0000000001"}});
    const QRectF unset = Where(Card("C1"), "VINMARK0000000001");
    ASSERT_FALSE(unset.isNull());
    SetGroup(2, 50, 0);
    // The next Card call overwrites both fields; setting the group in between does not touch them.
    const double unsetTop = LastOffsetTop, unsetLeft = LastOffsetLeft;
    EXPECT_DOUBLE_EQ(unsetTop, -0.45);
    EXPECT_DOUBLE_EQ(unsetLeft, 0.45);
    // A set offset comes out as value / 100 - 1 inch: 50 gives -0.5 here, and below 150 gives 0.5
    // and 200 gives 1.0. Zero would give -1 by that rule but is replaced by the default.
    const QRectF moved = Where(Card("C1"), "VINMARK0000000001");
    EXPECT_DOUBLE_EQ(LastOffsetTop, -0.5);
    EXPECT_DOUBLE_EQ(LastOffsetLeft, 0.45) << "an unset left offset still becomes +0.45";
    // Unset offsets print at top -0.45 and left +0.45 inch; TopMargin 50 at top -0.5 inch.
    EXPECT_NEAR(unset.top() - moved.top(), 0.05 * 96, 0.01) << unset.top() << " " << moved.top();
    EXPECT_DOUBLE_EQ(unset.left(), moved.left());
    SetGroup(4, 150, 200);
    const QRectF decal = Where(Card("C1", true), "VINMARK0000000001");
    // Item rectangles are in 1/96 inch, so one inch between the two top offsets is 96 units, and
    // 0.55 inch to the left is 52.8.
    EXPECT_NEAR(decal.top() - moved.top(), (0.5 - (-0.5)) * 96, 0.01);
    EXPECT_NEAR(decal.left() - moved.left(), (1.0 - 0.45) * 96, 0.01);
}

// Every field of either card lies on the paper, whether its printer group's offsets are set or not.
TEST_F(TCardTest, EveryFieldOfEitherCardLiesOnThePaper) {
    AddDeal("C1", {{"VehVIN", "1HGCM82633A004352"}, {"Fee2", "20271130"}});
    const struct {
        const char* Behaviour;
        bool Decal;
        int Top, Left;
    } cases[] = {{"card_unset", false, 0, 0}, {"decal_unset", true, 0, 0},
                 {"card_set", false, 100, 100}, {"decal_set", true, 100, 100},
                 {"decal_top_set_left_unset", true, 100, 0}};
    // The ASSERT lines end the whole test, so a case that fails to prepare also stops the cases
    // after it.
    for (const auto& c : cases) {
        // The group must be set before the form is prepared, because the positions of the items
        // depend on it.
        SetGroup(c.Decal ? 4 : 2, c.Top, c.Left);
        OpenQuery("SELECT * FROM QzRegt WHERE Control = 'C1'");
        TrptRegDecal form(*Rpt);
        form.bPrintDecal = c.Decal;
        ASSERT_TRUE(form.Report().Prepare()) << c.Behaviour;
        // Paper size and item rectangles share one unit. QRectF::contains also returns false for a
        // rectangle without width or height, so such an item would fail the check below.
        const QRectF paper(QPointF(0, 0), form.Report().PaperSize());
        const QList<TReportPageItem> items = form.Report().Prepared()->PageList().value(0).Items;
        ASSERT_FALSE(items.isEmpty()) << c.Behaviour;
        for (const TReportPageItem& item : items)
            EXPECT_TRUE(paper.contains(item.Rect))
                << c.Behaviour << ": " << item.Text.toStdString() << " at " << item.Rect.left() << ","
                << item.Rect.top();
        EXPECT_FALSE(Where(items, "1HGCM82633A004352").isNull()) << c.Behaviour;
    }
}

} // namespace
