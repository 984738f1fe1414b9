#include "CupsFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRect>

#include "common/QtPrinters.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "shell/forms/PrinterCombo.h"

namespace {

// The registration card through a real CUPS queue: a private scheduler with a cups-pdf queue
// whose jobs arrive as PDF files in the test's folder.
class TCupsCardTest : public TCupsReportsTest {
protected:
    TCupsCardTest() : TCupsReportsTest(QStringLiteral("PW_CUPS")) {}
    void SetUp() override {
        TCupsReportsTest::SetUp();
        if (!IsSkipped())
            PrintThroughTheQueue();
    }
};

TEST_F(TCupsCardTest, CardPrintedThroughTheQueueArrivesWithADecodableSymbol) {
    TPrinterCombo combo;
    bool listed = false;
    for (int i = 0; i < combo.count(); ++i)
        listed = listed || combo.itemText(i) == Queue;
    EXPECT_TRUE(listed) << "the printer combos list the queue";

    TQuorPrinterSetting(2).SetPrinterName(Queue);
    AddDeal("C1", {{"Own1LastName", "CUPSOWNER"}, {"RetiredCode", "1"}, {"Sticker", "0"}});
    OpenDeals();
    const QByteArray expected = Rpt->GetBarCodeText();
    ASSERT_EQ(Rpt->ProcessReports(ptRegNoDecal, toPrinter), rsSuccess);
    const QStringList jobs = Cups.WaitForJobs(1);
    ASSERT_EQ(jobs.size(), 1) << "no PDF arrived from the queue";
    const QStringList pages = Texts(jobs.front());
    ASSERT_EQ(pages.size(), 1);
    // The queue turns the job into PostScript and back (its text becomes drawn glyphs): the
    // card is checked by its symbol.
    const QList<QByteArray> symbols = DecodePdf417(RenderPdf(jobs.front(), 0, 300));
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols.front(), expected);
}

// The darkest pixels' box of a page rendered in grey: empty when the page is blank.
QRect InkBox(const QImage& page) {
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            if (line[x] < 128)
                box = box.united(QRect(x, y, 1, 1));
    }
    return box;
}

// Both cards, with their printer group's offsets unset and set, arrive whole: the ink starts
// where the card's first column and header row are laid out, inside the paper, and every field
// of the deal is on the page.
TEST_F(TCupsCardTest, BothCardsArriveWholeOnThePageWithOffsetsUnsetAndSet) {
    AddDeal("C1", {{"VehVIN", "1HGCM82633A004352"}, {"Own1LastName", "HARBOR"}, {"Fee2", "20271130"},
                   {"RetiredCode", "1"}, {"Sticker", "0"}});
    OpenDeals();
    const struct {
        const char* Behaviour;
        TTicket Type;
        int Group, Top, Left;
        double OriginX, OriginY;  // inches from the paper's corner to the card's corner
    } cases[] = {{"card_unset", ptRegNoDecal, 2, 0, 0, 0.5 + 0.45, 0.5 - 0.45},
                 {"decal_unset", ptRegDecal, 4, 0, 0, 0.5 + 0.45, 0.5 - 0.45},
                 {"card_set", ptRegNoDecal, 2, 100, 100, 0.5, 0.5},
                 {"decal_set", ptRegDecal, 4, 100, 100, 0.5, 0.5}};
    const double dpi = 300;  // the symbol decodes reliably at this resolution
    int printed = 0;
    for (const auto& c : cases) {
        TQuorPrinterSetting group(c.Group);
        group.SetPrinterName(Queue);
        group.SetTopMargin(c.Top);
        group.SetLeftMargin(c.Left);
        OpenDeals();
        ASSERT_EQ(Rpt->ProcessReports(c.Type, toPrinter), rsSuccess) << c.Behaviour;
        const QStringList jobs = Cups.WaitForJobs(++printed);
        ASSERT_EQ(jobs.size(), printed) << c.Behaviour << ": no PDF arrived from the queue";
        const QImage page = RenderPdf(jobs.back(), 0, dpi);
        ASSERT_FALSE(page.isNull()) << c.Behaviour;
        const QRect ink = InkBox(page);
        ASSERT_FALSE(ink.isEmpty()) << c.Behaviour;
        // The card's left column starts 10 units (of 96 an inch) in, its header at the top.
        const double left = (c.OriginX + 10.0 / 96) * dpi, top = c.OriginY * dpi;
        EXPECT_NEAR(ink.left(), left, 0.15 * dpi) << c.Behaviour << ": the left column is cut";
        EXPECT_NEAR(ink.top(), top, 0.15 * dpi) << c.Behaviour << ": the header row is cut";
        EXPECT_GT(ink.left(), 2) << c.Behaviour;
        EXPECT_GT(ink.top(), 2) << c.Behaviour;
        EXPECT_LT(ink.right(), page.width() - 3) << c.Behaviour;
        EXPECT_LT(ink.bottom(), page.height() - 3) << c.Behaviour;
        const QList<QByteArray> symbols = DecodePdf417(page);
        EXPECT_EQ(symbols.size(), 1) << c.Behaviour << ": the symbol is whole";
    }
}

} // namespace
