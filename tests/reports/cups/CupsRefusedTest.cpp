#include "CupsFixture.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QThread>
#include <stdexcept>

#include "platform/Printers.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "reports/stateforms/PdfDirectPrint.h"

namespace {

// A card printed to a queue that does not print it: the dispatcher says so, nothing is passed
// over as printed, and once the queue is back the card prints again.
class TCupsRefusedTest : public TCupsReportsTest {
protected:
    TCupsRefusedTest() : TCupsReportsTest(QStringLiteral("PW_REFUSE")) {}
    void SetUp() override {
        TCupsReportsTest::SetUp();
        if (IsSkipped())
            return;
        PrintThroughTheQueue();
        TQuorPrinterSetting(2).SetPrinterName(Queue);
        AddDeal("C1", {{"Own1LastName", "CUPSOWNER"}, {"RetiredCode", "1"}, {"Sticker", "0"}});
    }
    static void Run(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        ASSERT_TRUE(p.waitForFinished(20000)) << program.toStdString();
        ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    }
    // The dispatcher's answer to printing the card: empty when it printed.
    QString PrintCard() {
        OpenDeals();
        try {
            Rpt->ProcessReports(ptRegNoDecal, toPrinter);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    // A queue that takes jobs and then does not print them, and how it is put back.
    struct TTakesAndDrops {
        const char* Behaviour;
        QStringList Spoil, Mend;
        QString Told, Why;
    };
    std::vector<TTakesAndDrops> TakesAndDrops() const {
        return {{"aborting",
                 {"-p", Queue, "-v", "serial:/dev/ttyNOSUCH", "-o", "printer-error-policy=abort-job"},
                 {"-p", Queue, "-v", "cups-pdf:/" + Queue},
                 "aborted job",
                 "serial port"},
                {"holding",
                 {"-p", Queue, "-o", "job-hold-until-default=indefinite"},
                 {"-p", Queue, "-o", "job-hold-until-default=no-hold"},
                 "holds job",
                 "job-hold-until-specified"}};
    }
    // A small form to print directly.
    QString Form() const {
        const QString path = TempPath("form.pdf");
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(100, 100, "FORM");
        return path;
    }
    // The direct print's answer: empty when it printed, else what the clerk was told.
    QString PrintForm() {
        TPrtInfo prn;
        prn.PrtName = Queue;
        prn.TrayIdx = TStateFormPrinters::DefaultTray;
        Messages.Clear();
        const bool printed = TPdfDirectPrint::PrintPdfDirect(Form(), prn);
        const QString told = Messages.Texts().join('\n');
        EXPECT_EQ(printed, told.isEmpty()) << told.toStdString();
        return printed ? QString() : told;
    }
};

TEST_F(TCupsRefusedTest, AStoppedOrRefusingQueueIsToldAndTheCardPrintsOnceItIsBack) {
    const struct {
        const char* Behaviour;
        QStringList Stop, Start;
        QString Told;
    } cases[] = {
        {"stopped", {"cupsdisable"}, {"cupsenable"}, "is stopped"},
        {"refusing", {"cupsreject"}, {"cupsaccept"}, "does not accept jobs"},
        {"stopped and refusing",
         {"cupsdisable", "cupsreject"},
         {"cupsaccept", "cupsenable"},
         "does not accept jobs"},
    };
    int printed = 0;
    for (const auto& c : cases) {
        for (const QString& program : c.Stop)
            Run(program, {Queue});
        const QString told = PrintCard();
        EXPECT_TRUE(told.startsWith("Printing failed: The printer " + Queue))
            << c.Behaviour << ": " << told.toStdString();
        EXPECT_TRUE(told.contains(c.Told)) << c.Behaviour << ": " << told.toStdString();
        EXPECT_TRUE(told.contains("nothing was printed")) << c.Behaviour;
        for (const QString& program : c.Start)
            Run(program, {Queue});
        EXPECT_EQ(PrintCard(), "") << c.Behaviour << ": the queue is back";
        ++printed;
        EXPECT_EQ(Cups.WaitForJobs(printed).size(), printed)
            << c.Behaviour << ": only the card printed again arrives";
    }
    QThread::msleep(500);
    EXPECT_EQ(Cups.WaitForJobs(printed + 1, 1000).size(), printed) << "no refused job arrives later";
}

TEST_F(TCupsRefusedTest, AQueueThatIsGoneIsToldAndNothingIsPassedOverAsPrinted) {
    Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), Queue});
    const QString told = PrintCard();
    EXPECT_TRUE(told.startsWith("Printing failed: ")) << told.toStdString();
    EXPECT_TRUE(told.contains("nothing was printed")) << told.toStdString();
    EXPECT_TRUE(Cups.WaitForJobs(1, 1000).isEmpty());
}

} // namespace

namespace {

// A queue that takes the card and then aborts or holds it: the job is followed until CUPS says
// what became of it, and the clerk is told with CUPS's reason; once the queue is mended the card
// prints again, and the dropped job never arrives.
TEST_F(TCupsRefusedTest, AJobTheQueueTakesAndDoesNotPrintIsToldWithTheReason) {
    int printed = 0;
    for (const TTakesAndDrops& c : TakesAndDrops()) {
        Run(QStringLiteral("lpadmin"), c.Spoil);
        const QString told = PrintCard();
        EXPECT_TRUE(told.startsWith("Printing failed: ")) << c.Behaviour << ": " << told.toStdString();
        EXPECT_TRUE(told.contains(c.Told)) << c.Behaviour << ": " << told.toStdString();
        EXPECT_TRUE(told.contains(c.Why)) << c.Behaviour << ": " << told.toStdString();
        EXPECT_TRUE(told.contains("nothing was printed")) << c.Behaviour;
        // Told as not printed, the job never prints later: a held one is cancelled, not left
        // for someone to release.
        const TPrinters::TJobState dropped = TPrinters::JobState(TPrinters::LastJobId(Queue));
        EXPECT_TRUE(dropped.Known) << c.Behaviour;
        EXPECT_TRUE(dropped.State == 7 || dropped.State == 8) << c.Behaviour << ": state " << dropped.State;
        if (QLatin1String(c.Behaviour) == "holding")
            EXPECT_TRUE(told.contains("the job was cancelled")) << told.toStdString();
        Run(QStringLiteral("lpadmin"), c.Mend);
        EXPECT_EQ(PrintCard(), "") << c.Behaviour << ": the queue is mended";
        EXPECT_EQ(Cups.WaitForJobs(++printed).size(), printed) << c.Behaviour;
    }
    QThread::msleep(500);
    EXPECT_EQ(Cups.WaitForJobs(printed + 1, 1000).size(), printed) << "no dropped job arrives later";
}

// A print after which the queue lists no new job never reached it.
TEST_F(TCupsRefusedTest, AQueueThatListsNoNewJobIsTold) {
    const int last = TPrinters::LastJobId(Queue);
    ASSERT_GE(last, 0);
    EXPECT_EQ(TPrinters::JobProblem(Queue, last),
              "The printer " + Queue + " did not take the job: nothing was printed.");
    ASSERT_EQ(PrintCard(), "");
    EXPECT_EQ(TPrinters::JobProblem(Queue, last), "") << "the card's job completed";
}

// A state form printed directly to a queue that does not print it: told with the reason, false,
// and nothing arrives; once the queue is back the form prints.
TEST_F(TCupsRefusedTest, AFormPrintedDirectlyToAQueueThatDoesNotPrintItIsTold) {
    struct TCase {
        QString Behaviour, Program;
        QStringList Spoil, Mend;
        QString Told;
    };
    QList<TCase> cases = {{"stopped", "cupsdisable", {Queue}, {Queue}, "is stopped"},
                          {"refusing", "cupsreject", {Queue}, {Queue}, "does not accept jobs"}};
    for (const TTakesAndDrops& c : TakesAndDrops())
        cases.append({c.Behaviour, "lpadmin", c.Spoil, c.Mend, c.Told});
    int printed = 0;
    for (const TCase& c : cases) {
        Run(c.Program, c.Spoil);
        const QString told = PrintForm();
        EXPECT_TRUE(told.contains(c.Told)) << c.Behaviour.toStdString() << ": " << told.toStdString();
        EXPECT_TRUE(told.contains("nothing was printed")) << c.Behaviour.toStdString() << ": " << told.toStdString();
        const QString mend = c.Program == "cupsdisable" ? "cupsenable" : c.Program == "cupsreject" ? "cupsaccept" : c.Program;
        Run(mend, c.Mend);
        EXPECT_EQ(PrintForm(), "") << c.Behaviour.toStdString() << ": the queue is back";
        EXPECT_EQ(Cups.WaitForJobs(++printed).size(), printed) << c.Behaviour.toStdString();
    }
    QThread::msleep(500);
    EXPECT_EQ(Cups.WaitForJobs(printed + 1, 1000).size(), printed) << "no refused job arrives later";
}

} // namespace
