#include "OptionsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "app/options/frmConfig.h"
#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/fraList.h"
#include "reports/stateforms/formset/FormSetWriter.h"

namespace {
class ConfigScreenTest : public TOptionsTest {
protected:
    void SetUp() override {
        TOptionsTest::SetUp();
        ASSERT_TRUE(TFormSetWriter::Write(ProgramFolder()));
        TCfgSetupServices services;
        services.Printers = &Printers;
        services.ProgramFolder = ProgramFolder();
        services.ReaderCommand = [] { return QStringLiteral("sh"); };
        services.Terminate = [](int code) { FAIL() << "terminated " << code; };
        Setup = std::make_unique<TCfgSetup>("Platewell", DataRoot(), services);
        ASSERT_GE(Setup->DealTypes().Count(), 2);
        ASSERT_GE(Setup->Configs().Count(), 2);
    }
    void TearDown() override {
        Setup.reset();
        TOptionsTest::TearDown();
    }
    // Flips the print box of the first form row on the screen.
    static void FlipFirstForm(TfrmConfig& screen) {
        QCheckBox* box = screen.fraReports1->fraList1->GetFrame(0)->chkReport;
        box->click();
    }
    bool Selected(int config) const { return Setup->Configs().GetConfig(config).Choices.GetChoice(0).Selected; }
    // What the deal-configuration file holds, read by a fresh set-up object.
    bool StoredSelected(int config) {
        Setup->ReloadSpecs();
        return Selected(config);
    }

    std::unique_ptr<TCfgSetup> Setup;
};

TEST_F(ConfigScreenTest, ChangesOfTwoDealTypesAreSavedTogether) {
    const bool first = Selected(0), second = Selected(1);
    {
        TfrmConfig screen(*Setup, &Printers);
        EXPECT_EQ(screen.windowTitle(), "Report Configuration Screen");
        EXPECT_EQ(screen.cbxDealType->count(), Setup->DealTypes().Count());
        FlipFirstForm(screen);
        screen.cbxDealType->setCurrentIndex(1);
        EXPECT_EQ(screen.DealTypeIndex(), 1);
        FlipFirstForm(screen);
        screen.cmdSave->click();
        EXPECT_EQ(screen.result(), QDialog::Accepted);
    }
    EXPECT_EQ(StoredSelected(0), !first);
    EXPECT_EQ(StoredSelected(1), !second);
}

TEST_F(ConfigScreenTest, CancelAndTheCloseBoxReload) {
    const bool first = Selected(0), second = Selected(1);
    for (const char* how : {"Cancel", "CloseBox"}) {
        TfrmConfig screen(*Setup, &Printers);
        FlipFirstForm(screen);
        screen.cbxDealType->setCurrentIndex(1);
        FlipFirstForm(screen);
        EXPECT_NE(Selected(1), second) << how << ": the change is held in the set-up object";
        if (QByteArray(how) == "Cancel") {
            screen.cmdCancel->click();
        } else {
            screen.show();
            screen.close();
        }
        EXPECT_EQ(Selected(0), first) << how;
        EXPECT_EQ(Selected(1), second) << how;
    }
}

TEST(ConfigScreenLayoutTest, ButtonsAroundTheMiddle) {
    EXPECT_EQ(TfrmConfig::ButtonPositions(400, 75, 75), std::make_pair(200 - 79 - 75, 200 + 79));
    EXPECT_EQ(TfrmConfig::ButtonPositions(301, 80, 70), std::make_pair(150 - 79 - 80, 150 + 79));
}
} // namespace
