#include "dispatch/ReportsFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "common/PrivateCups.h"
#include "common/QtPrinters.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "shell/forms/PrinterCombo.h"

namespace {

// The registration card through a real CUPS queue: a private scheduler with a cups-pdf queue
// whose jobs arrive as PDF files in the test's folder.
class TCupsCardTest : public TReportsTest {
protected:
    void SetUp() override {
        TReportsTest::SetUp();
        if (!Cups.Start(Queue)) {
            Services = TReportServices();
            GTEST_SKIP() << "no private CUPS here: " << Cups.Reason().toStdString();
        }
        Services.PrintFileName = nullptr;  // the real queue
        Rpt->SetServices(Services);
    }
    void TearDown() override {
        Cups.Stop();
        TReportsTest::TearDown();
    }
    const QString Queue = QStringLiteral("PW_CUPS_%1").arg(QCoreApplication::applicationPid());
    TPrivateCups Cups;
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

} // namespace
