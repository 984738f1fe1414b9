/*
 * Runs the state-form code and the report dispatcher one after the other on the same query object
 * while the station changes company. The fixture creates a second company folder and points the
 * state-form services at the first folder and at Rpt->Query; the tests then switch folders, add a
 * deal to each company and look for the owner names in the output. A second test checks that a
 * form read that fails leaves the shared query closed and on the database it had.
 */
#include "ReportsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/DmvPrint.h"
#include "reports/stateforms/StateFormsServices.h"

namespace {

// Two companies at one station. The state-form run reads its deal through the dispatcher's
// shared query, by the first company's folder; after a switch to the second company every
// report of the dispatcher reads the second company's deals only.
class TCompanySwitchTest : public TReportsTest {
protected:
    void SetUp() override {
        TReportsTest::SetUp();
        for (int group = 1; group <= 4; ++group)
            SetGroup(group, 0, 0);
        // The same day as the 20261216 that the bundle run gets and that starts the name of its
        // output files.
        LastProcessed = QDate(2026, 12, 16);
        FirstPath = CompanyPath;
        SecondPath = Env.CompanyFolder(2);
        Create(SecondPath, {ttReg, ttRegComm, ttIvMaster, ttIvDetail, ttQADebitFee, ttLogo});

        // The services are one global object, so the old content is kept for TearDown to put back.
        OldServices = TStateFormsServices::Instance();
        TStateFormsServices& s = TStateFormsServices::Instance();
        // Bound to FirstPath and not to CompanyPath, so the state forms keep reading the first
        // company after a switch.
        s.CompanyPath = [this] { return FirstPath + "/"; };
        s.DataPath = [this] { return Env.DataPath + "/"; };
        s.ReportQuery = [this]() -> TEncQuery& { return Rpt->Query; };
        const QString program = TempPath("program");
        // QFile creates no folders, so the program folder must exist before the ini can be
        // written, and the ini before TCfgSetup is constructed with that folder.
        QDir().mkpath(program);
        QFile ini(program + "/DMVForms.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuration]\r\nUseAcrobat=0\r\n");
        ini.close();
        TCfgSetupServices services;
        services.ProgramFolder = program;
        services.Terminate = [](int code) { FAIL() << "terminated " << code; };
        Setup = std::make_unique<TCfgSetup>("Platewell", TempPath("formsroot"), services);
    }
    void TearDown() override {
        // Setup goes first, while the services it was built under are still in place. The service
        // functions capture this fixture, so they must be replaced before it is destroyed.
        Setup.reset();
        TStateFormsServices::Instance() = OldServices;
        TReportsTest::TearDown();
    }
    // The company switch of the main window: the company database moves to the other folder.
    void SwitchTo(const QString& folder) {
        // AddDeal and the reports work on the current company, so the order of switches and added
        // deals decides which folder a deal lands in.
        CompanyPath = folder;
        Module().ResetCompanyDBPath();
    }
    QString BundleText(const QString& name) const {
        return Texts(CompanyPath + "/Printer/20261216" + name).join("\n");
    }

    QString FirstPath, SecondPath;
    TStateFormsServices OldServices;
    std::unique_ptr<TCfgSetup> Setup;
};

TEST_F(TCompanySwitchTest, ReportsAfterDmvFormsReadTheCurrentCompany) {
    AddDeal("F1", {{"Own1LastName", "FIRSTCOMPANY"}});
    SwitchTo(SecondPath);
    AddDeal("S1", {{"Own1LastName", "SECONDCOMPANY"}});
    SwitchTo(FirstPath);

    // Stays alive to the end of the test, so the reports below run while the form object still
    // exists.
    TDmvPrint print(Setup.get());
    print.PrintDmvForms("QzCompny.db", "QzRegt.db", "F1", 1);
    EXPECT_EQ(print.GetDealKey("QzRegt.db", "F1"), "N") << "the form run reads the first company's deal";
    EXPECT_EQ(TDmvPrint::ReadDealField(FirstPath + "/", "QzRegt.db", "Own1LastName", "F1"), "FIRSTCOMPANY");

    // The shared query was last used on the first company's folder; from here on it has to follow
    // the switch.
    SwitchTo(SecondPath);
    StationType = 0;
    Rpt->RunBundleReports(toFile, "20261216");
    const QString complete = BundleText("Complete.rpt");
    EXPECT_TRUE(complete.contains("SECONDCOMPANY")) << complete.toStdString();
    EXPECT_FALSE(complete.contains("FIRSTCOMPANY"));
    EXPECT_FALSE(QFileInfo::exists(FirstPath + "/Printer/20261216Complete.rpt"));

    // The bundle run works with the dispatcher too, so the deals are opened afresh for the ticket.
    OpenDeals();
    ASSERT_EQ(Rpt->ProcessReports(ptPullTicket, toWindow), rsSuccess);
    QStringList pages;
    for (const QStringList& preview : Previews)
        pages << preview;
    const QString ticket = pages.join("\n");
    EXPECT_TRUE(ticket.contains("SECONDCOMPANY")) << ticket.toStdString();
    EXPECT_FALSE(ticket.contains("FIRSTCOMPANY"));
}

TEST_F(TCompanySwitchTest, AFailedFormReadLeavesTheSharedQueryOnItsDatabase) {
    AddDeal("F1");
    const QString before = Rpt->Query.DatabaseName();
    // The folder is missing for both names, one a table the company has and one it lacks. The
    // returned text is ignored; only the state of the shared query counts.
    for (const char* table : {"QzRegt.db", "NoSuchTable.db"})
        TDmvPrint::ReadDealField(TempPath("no such folder") + "/", table, "Own1LastName", "F1");
    EXPECT_EQ(Rpt->Query.DatabaseName(), before);
    EXPECT_FALSE(Rpt->Query.Active());
}

} // namespace
