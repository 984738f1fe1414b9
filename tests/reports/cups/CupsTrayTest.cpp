#include "dispatch/ReportsFixture.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>

#include "common/PrivateCups.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "reports/stateforms/PdfDirectPrint.h"

namespace {

// Printing through a real CUPS queue whose printer has trays: a private scheduler with a
// cups-pdf queue offering the trays Upper, Manual and Tray3 (its own executable: the CUPS
// library keeps the first server a process talks to).
class TCupsTrayTest : public TReportsTest {
protected:
    void SetUp() override {
        TReportsTest::SetUp();
        if (!Cups.Start(Queue, {"Upper", "Manual", "Tray3"})) {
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
    const QString Queue = QStringLiteral("PW_TRAY_%1").arg(QCoreApplication::applicationPid());
    TPrivateCups Cups;
};

// The tray chosen for a printer group or a state form goes with the job: the scheduler keeps
// it as the job's InputSlot (the bins are numbered as the printer settings store them: Upper 1,
// Manual 4, other trays 257 and up).
TEST_F(TCupsTrayTest, TheChosenTrayGoesWithTheJob) {
    TQuorPrinterSetting card(2);
    card.SetPrinterName(Queue);
    card.SetPaperIndex(4);
    AddDeal("C1", {{"RetiredCode", "1"}, {"Sticker", "0"}});
    OpenDeals();
    ASSERT_EQ(Rpt->ProcessReports(ptRegNoDecal, toPrinter), rsSuccess);
    ASSERT_EQ(Cups.WaitForJobs(1).size(), 1);
    EXPECT_EQ(Cups.JobAttribute(1, "InputSlot"), "Manual") << Cups.JobAttributes(1).join('\n').toStdString();

    const QString form = TempPath("form.pdf");
    {
        QPdfWriter writer(form);
        QPainter painter(&writer);
        painter.drawText(100, 100, "STATE FORM");
    }
    struct TCase {
        const char* Name;
        quint16 Tray;
        const char* Slot;
    } cases[] = {{"a tray of its own", 257, "Tray3"}, {"a standard tray", 1, "Upper"},
                 {"a tray the printer lacks", 258, ""}, {"the printer's own", 65535, ""}};
    int job = 1;
    for (const TCase& c : cases) {
        TPrtInfo prn;
        prn.PrtName = Queue;
        prn.TrayIdx = c.Tray;
        ASSERT_TRUE(TPdfDirectPrint::PrintPdfDirect(form, prn)) << c.Name;
        ++job;
        ASSERT_EQ(Cups.WaitForJobs(job).size(), job) << c.Name;
        EXPECT_EQ(Cups.JobAttribute(job, "InputSlot"), c.Slot) << c.Name;
    }
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

} // namespace
