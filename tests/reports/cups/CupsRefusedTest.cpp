#include "CupsFixture.h"

#include <QProcess>
#include <QThread>
#include <stdexcept>

#include "reports/printing/QuorPrinterSetting.h"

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
