#include "ReportsFixture.h"

#include <QDir>
#include <QFileInfo>

#include "common/QtPrinters.h"
#include <poppler-qt6.h>

namespace {

class TBundleTest : public TReportsTest {
protected:
    void SetUp() override {
        TReportsTest::SetUp();
        for (int group = 1; group <= 4; ++group)
            SetGroup(group, 0, 0);
        LastProcessed = QDate(2026, 12, 16);
    }
    static QString Title(const QString& pdf) {
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
        return document ? document->info("Title") : QString();
    }
    QString BundleFile(const QString& name) const { return CompanyPath + "/Printer/20261216" + name; }
    void AddCompleted() {
        // Two completion dates, two dealers each; EFT amounts in cents.
        const struct {
            const char *Control, *Date, *Dealer, *Eft;
        } deals[] = {{"A1", "20261216", "D100", "1000"}, {"A2", "20261216", "D100", "2000"},
                     {"A3", "20261216", "D200", "4000"}, {"A4", "20261217", "D100", "8000"},
                     {"A5", "20261217", "D200", "16000"}, {"A6", "20261217", "D200", "bad"}};
        for (const auto& d : deals)
            AddDeal(d.Control, {{"MultiDate", d.Date}, {"Dealer", d.Dealer}, {"EFTAmount", d.Eft}});
    }
    QString CompletedPreview() {
        OpenQuery("SELECT * FROM QzRegt WHERE TransactionStatus = :t ORDER BY MultiDate, Dealer, Control", {{"t", "T"}});
        Previews.clear();
        EXPECT_EQ(Rpt->ProcessReports(ptOndemandC, toWindow), rsSuccess);
        return Previews.value(0).join("\n");
    }
};

TEST_F(TBundleTest, CompletedReportTotalsPerDealerDateAndGrand) {
    AddCompleted();
    const QString text = CompletedPreview();
    EXPECT_EQ(text.count("TOTALS: "), 4 + 2 + 1) << text.toStdString();
    EXPECT_TRUE(text.contains("TOTALS: 2   $30.00"));
    EXPECT_TRUE(text.contains("DAILY TOTALS: 3   $70.00"));
    EXPECT_TRUE(text.contains("DAILY TOTALS: 3   $240.00")) << "a non-numeric amount counts 0";
    EXPECT_TRUE(text.contains("GRAND TOTALS: 6   $310.00"));
    EXPECT_TRUE(text.contains("COMPLETED DATE: 12/17/2026"));

    Company.IsDealer = false;
    const QString other = CompletedPreview();
    EXPECT_EQ(other.count("DAILY TOTALS:"), 0);
    EXPECT_TRUE(other.contains("GRAND TOTALS: 6   $310.00"));
}

TEST_F(TBundleTest, AuditNumberZeroPrintsEmpty) {
    AddDeal("A1", {{"Sticker", " 0 "}, {"TradeModel", "CUSTOMER-NUMBER-LONG"}});
    const QString text = CompletedPreview();
    EXPECT_TRUE(text.contains("CUSTOMER-N")) << text.toStdString();
    EXPECT_FALSE(text.contains("CUSTOMER-NU"));
    EXPECT_FALSE(text.contains("\n 0 \n"));
}

TEST_F(TBundleTest, RenewalLogGroupsFailuresByMessageAndPrintsThemWithoutSuccesses) {
    auto comm = [this](const QString& control, const QString& stat, const QString& m1, const QString& m2) {
        AddRow("QzRegtCm", {{"Control", control}, {"TransType", "RENC"}, {"TransStat", stat}, {"Own1LastName", "OWNER"},
                            {"Msg1", m1}, {"Msg2", m2}});
    };
    comm("F1", "1R", "F1 FIRST", "F1 SECOND");
    comm("F2", "2R", "F2 FIRST", "F2 SECOND");
    OpenDeals();
    AddDeal("X");  // the caller's query has rows
    OpenDeals();
    ASSERT_EQ(Rpt->ProcessReports(ptRenLog, toWindow), rsSuccess);
    const QString text = Previews.value(0).join("\n");
    EXPECT_EQ(text.count("SUCCESSFUL TRANSACTIONS"), 1) << "only the unsuccessful heading\n" << text.toStdString();
    const int f1 = At(text, "F1 FIRST"), f2 = At(text, "F2 FIRST"), s1 = At(text, "F1 SECOND"), s2 = At(text, "F2 SECOND");
    EXPECT_GE(f1, 0);
    EXPECT_TRUE(f1 < f2 && f2 < s1 && s1 < s2) << text.toStdString();
    EXPECT_FALSE(Rpt->Query.Active()) << "the log closes the shared query";

    comm("S1", "0R", "", "");
    OpenDeals();
    Previews.clear();
    Rpt->ProcessReports(ptRenLog, toWindow);
    const QString both = Previews.value(0).join("\n");
    EXPECT_LT(At(both, "S1"), At(both, "UNSUCCESSFUL TRANSACTIONS"));
}

TEST_F(TBundleTest, RegistrationStationWritesItsBundlesAndASecondRunReplacesThem) {
    AddDeal("A1", {{"MultiDate", "20261216"}, {"Own1LastName", "FIRSTRUN"}});
    AddDeal("T1", {{"MultiDate", "20261216"}, {"PlateTagCode", "X"}, {"Warranty", "CERT77"}});
    AddDeal("V1", {{"TransactionStatus", "V"}});
    AddRow("QzIvMaster", {{"IvDescription", "PASSENGER PLATES"}});  // series 1
    AddRow("QzIvDetail", {{"IvSerial", "S100"}, {"IvStat", "X"}, {"IvMasterID", "1"}, {"IvModDate", "20261216"}});
    AddRow("QzIvDetail", {{"IvSerial", "S200"}, {"IvStat", "M"}, {"IvMasterID", "1"}, {"IvModDate", "20261216"}});
    AddRow("QzQADebitFee", {{"Control", "A1"}, {"DebitDate", "20261216"}, {"QAFee", "300"}, {"LastName", "DOE"},
                            {"AuditStatus", "A"}});
    StationType = 0;
    Rpt->RunBundleReports(toFile, "20261216");
    for (const char* name : {"Complete.rpt", "TempComplete.rpt", "Void.rpt", "MissingDamaged.rpt", "QAFees.rpt"})
        EXPECT_TRUE(QFileInfo::exists(BundleFile(name))) << name;
    EXPECT_FALSE(QFileInfo::exists(BundleFile("Reserved.rpt")));
    EXPECT_TRUE(Texts(BundleFile("Complete.rpt")).join("").contains("FIRSTRUN"));
    EXPECT_FALSE(Texts(BundleFile("Complete.rpt")).join("").contains("CERT77"));
    EXPECT_TRUE(Texts(BundleFile("TempComplete.rpt")).join("").contains("CERT77"));
    const QString voided = Texts(BundleFile("Void.rpt")).join("");
    EXPECT_TRUE(voided.contains("VOIDED INVENTORY REPORT"));
    EXPECT_TRUE(voided.contains("PASSENGER PLATES"));
    EXPECT_TRUE(voided.contains("Voided"));
    EXPECT_TRUE(Texts(BundleFile("MissingDamaged.rpt")).join("").contains("Missing"));
    EXPECT_TRUE(Texts(BundleFile("QAFees.rpt")).join("").contains("APPROVED"));

    TEncTable reg;
    reg.SetDatabase(&CompanyDb());
    reg.SetTableName("QzRegt");
    reg.Open();
    ASSERT_TRUE(reg.Locate("Control", "A1"));
    reg.Edit();
    reg.FieldByName("Own1LastName").SetAsString("SECONDRUN");
    reg.Post();
    reg.Close();
    Rpt->RunBundleReports(toFile, "20261216");
    const QString again = Texts(BundleFile("Complete.rpt")).join("");
    EXPECT_TRUE(again.contains("SECONDRUN"));
    EXPECT_FALSE(again.contains("FIRSTRUN"));
    EXPECT_TRUE(QDir(CompanyPath + "/Printer").entryList(QDir::Files).filter(".tmp").isEmpty());
}

// Each replayed job carries the name of its own report: the voided items' job is not a
// "Missing Report".
TEST_F(TBundleTest, TheVoidedBundleJobIsNamedAfterItsReport) {
    AddRow("QzIvMaster", {{"IvDescription", "PASSENGER PLATES"}});
    AddRow("QzIvDetail", {{"IvSerial", "S100"}, {"IvStat", "X"}, {"IvMasterID", "1"}, {"IvModDate", "20261216"}});
    AddRow("QzIvDetail", {{"IvSerial", "S200"}, {"IvStat", "M"}, {"IvMasterID", "1"}, {"IvModDate", "20261216"}});
    StationType = 0;
    Rpt->RunBundleReports(toFile, "20261216");
    ASSERT_TRUE(QFileInfo::exists(BundleFile("Void.rpt")));
    Rpt->RunBundleReports(toPrinter, "20261216");
    QStringList titles;
    for (const QString& job : Jobs())
        titles << Title(job);
    EXPECT_EQ(titles, QStringList({"Voided Inventory Report", "Missing Report"}));
}

TEST_F(TBundleTest, InventoryStationWritesReservedAndReplaysItsOwnFilesInOrder) {
    AddDeal("A1", {{"MultiDate", "20261216"}});
    AddDeal("V1", {{"TransactionStatus", "W"}, {"Own1LastName", "RESERVEDOWNER"}});
    AddRow("QzQADebitFee", {{"Control", "A1"}, {"DebitDate", "20261216"}, {"QAFee", "300"}});
    AddRow("QzIvDetail", {{"IvSerial", "S200"}, {"IvStat", "D"}, {"IvModDate", "20261216"}});
    StationType = 1;
    Rpt->RunBundleReports(toFile, "20261216");
    EXPECT_FALSE(QFileInfo::exists(BundleFile("Complete.rpt")));
    EXPECT_FALSE(QFileInfo::exists(BundleFile("TempComplete.rpt")));
    EXPECT_TRUE(Texts(BundleFile("Reserved.rpt")).join("").contains("RESERVEDOWNER"));
    EXPECT_TRUE(QFileInfo::exists(BundleFile("QAFees.rpt")));

    Rpt->RunBundleReports(toWindow, "20261216");
    EXPECT_EQ(ShownFiles, QStringList({BundleFile("Reserved.rpt"), BundleFile("MissingDamaged.rpt")}))
        << "no void file was written; QA fees are not replayed at an inventory station";

    StationType = 0;
    Rpt->RunBundleReports(toPrinter, "20261216");
    ASSERT_EQ(Jobs().size(), 2) << "registration replay: the files that exist, in order";
    // The replayed pages are pictures of the saved ones; the job keeps the file's title.
    EXPECT_EQ(Title(Jobs().at(0)), "Missing Report");
    EXPECT_EQ(Title(Jobs().at(1)), "QADebit");
}

} // namespace
