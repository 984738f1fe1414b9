#include "CupsFixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <memory>
#include <poppler-qt6.h>

#include "reports/stateforms/PdfDirectPrint.h"

namespace {

// The paper of directly printed state forms, read back from a private CUPS queue whose own
// default paper is the system's (A4 on this machine): its own executable, as the CUPS library
// keeps the first server a process talks to.
class TCupsPaperTest : public TCupsReportsTest {
protected:
    TCupsPaperTest() : TCupsReportsTest(QStringLiteral("PW_PAPER")) {}
};

// A form of a given page, its whole page but a half-inch border in ink.
QString InkedForm(const QString& path, const QPageSize& size, QPageLayout::Orientation orientation) {
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
    writer.setResolution(72);
    QPainter painter(&writer);
    const QRect page = writer.pageLayout().fullRectPixels(72);
    painter.fillRect(page.adjusted(36, 36, -36, -36), Qt::black);
    return path;
}

QRect Ink(const QImage& page) {
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x)
            if (gray.constScanLine(y)[x] < 128)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The state's forms print on the station's paper (Letter), whatever the queue's own default
// (A4 here): a form of another page is fitted onto it whole and centred, a landscape form
// turned to fill the portrait sheet.
TEST_F(TCupsPaperTest, StateFormsPrintOnTheStationPaperFittedAndCentred) {
    const struct {
        const char* Name;
        QPageSize::PageSizeId Size;
        QPageLayout::Orientation Orientation;
    } cases[] = {{"letter form", QPageSize::Letter, QPageLayout::Portrait},
                 {"A4 form", QPageSize::A4, QPageLayout::Portrait},
                 {"landscape form", QPageSize::Letter, QPageLayout::Landscape}};
    int job = 0;
    for (const auto& c : cases) {
        TPrtInfo prn;
        prn.PrtName = Queue;
        prn.TrayIdx = TStateFormPrinters::DefaultTray;
        const QString form = InkedForm(TempPath(QString("form%1.pdf").arg(job)), QPageSize(c.Size), c.Orientation);
        ASSERT_TRUE(TPdfDirectPrint::PrintPdfDirect(form, prn)) << c.Name;
        const QStringList jobs = Cups.WaitForJobs(++job);
        ASSERT_EQ(jobs.size(), job) << c.Name;
        std::unique_ptr<Poppler::Document> printed(Poppler::Document::load(jobs.back()));
        ASSERT_TRUE(printed && printed->numPages() == 1) << c.Name;
        const QSizeF paper = printed->page(0)->pageSizeF();  // points
        EXPECT_NEAR(paper.width(), 612, 2) << c.Name << ": the station's Letter paper";
        EXPECT_NEAR(paper.height(), 792, 2) << c.Name << ": the station's Letter paper";
        const QImage page = RenderPdf(jobs.back(), 0, 72);
        const QRect ink = Ink(page);
        ASSERT_FALSE(ink.isEmpty()) << c.Name;
        const int left = ink.left(), right = page.width() - 1 - ink.right();
        const int top = ink.top(), bottom = page.height() - 1 - ink.bottom();
        EXPECT_NEAR(left, right, 4) << c.Name << ": centred across";
        EXPECT_NEAR(top, bottom, 4) << c.Name << ": centred down";
        EXPECT_GT(left, 20) << c.Name << ": the form's border is not cut";
        EXPECT_GT(top, 20) << c.Name << ": the form's border is not cut";
        EXPECT_GT(ink.height(), 650) << c.Name << ": fitted to the paper, not shrunk";
    }
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

} // namespace
