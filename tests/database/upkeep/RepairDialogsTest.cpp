/*
 * Checks the two progress windows that can accompany a table repair. The repair object owns the
 * switches: turning one on creates a dialog object, and the window itself exists only while the
 * work runs. The tests look at the window from inside the repair's own callbacks, because it is
 * gone again once ForceFixTable returns. The last test drives the dialogs directly, without a
 * repair.
 */
#include "UpkeepFixture.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include "database/upkeep/FormRebuildStatus.h"
#include "database/upkeep/FormVerifyStatus.h"
#include "database/upkeep/RebuildDlg.h"
#include "database/upkeep/TableRepair.h"
#include "database/upkeep/VerifyDlg.h"

namespace {
// Counts hidden windows too, since topLevelWidgets lists them. A count of 0 therefore means the
// window was destroyed and not merely hidden.
template <class T>
int WindowsOf() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<T*>(w))
            ++n;
    return n;
}
} // namespace

class TRepairDialogsTest : public TUpkeepTest {
protected:
    TTableRepair Repair;
    // The company table has 20 rows and the base folder holds an empty table of the same layout,
    // from which the repair can rebuild it.
    void Prepare() {
        Fill(CompanyFolder(), OwnerDef(), 20);
        Fill(BaseFolder(), OwnerDef(), 0);
        Repair.SetAltSourceDirectory(BaseFolder());
        Repair.SetSourceDirectory(CompanyFolder());
        Repair.SetRepairTempPath(CompanyFolder() + "/Repair");
        Repair.SetTableName("QzOwner.DB");
    }
};

TEST_F(TRepairDialogsTest, TheWindowsAreOffUnlessSwitchedOn) {
    EXPECT_FALSE(Repair.Verify());
    EXPECT_FALSE(Repair.Rebuild());
    Prepare();
    ASSERT_TRUE(Repair.ForceFixTable()) << Repair.LastError().toStdString();
    EXPECT_EQ(WindowsOf<TFormVerifyStatus>(), 0);
    EXPECT_EQ(WindowsOf<TFormRebuildStatus>(), 0);

    // Switching on creates the dialog object at once, and switching off removes it. Callers must
    // not keep the pointer across a switch.
    Repair.SetVerify(true);
    Repair.SetRebuild(true);
    EXPECT_NE(Repair.VerifyDialog(), nullptr);
    EXPECT_NE(Repair.RebuildDialog(), nullptr);
    Repair.SetVerify(false);
    Repair.SetRebuild(false);
    EXPECT_EQ(Repair.VerifyDialog(), nullptr);
    EXPECT_EQ(Repair.RebuildDialog(), nullptr);
}

TEST_F(TRepairDialogsTest, VerifyWindowShowsTheTablesProgressWhileItIsCheckedAndClosesAfterwards) {
    Prepare();
    Repair.SetVerify(true);
    bool shown = true;
    QString status;
    // Values of -1 cannot come from a finished gauge, so the checks for 100 also fail if the
    // callback never runs.
    int header = -1, integrity = -1;
    QString current, total;
    Repair.OnInfoVerify = [&](const TVerifyCBData&) {
        const TFormVerifyStatus* f = Repair.VerifyDialog()->Form();
        // Joined with the earlier result, so a single call without a visible window turns the
        // whole test false.
        shown = shown && f && f->isVisible() && f->windowTitle() == QStringLiteral("TUtility Verify");
        if (!f)
            return;
        // Each call overwrites the values, so what is checked afterwards is the state at the last
        // call. That reads 100 only if the window is updated before this callback runs.
        status = f->lblStatus->text();
        header = f->ggHeader->value();
        integrity = f->ggSXIntegrity->value();
        current = f->lblCurrentIndex->text();
        total = f->lblTotalIndex->text();
    };
    ASSERT_TRUE(Repair.ForceFixTable()) << Repair.LastError().toStdString();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(status.endsWith("QzOwner")) << status.toStdString();
    EXPECT_EQ(header, 100);
    EXPECT_EQ(integrity, 100);
    EXPECT_EQ(current, total);
    EXPECT_FALSE(current.isEmpty());
    // The dialog object outlives the repair because the switch is still on; only its window is
    // gone.
    EXPECT_EQ(Repair.VerifyDialog()->Form(), nullptr);
    EXPECT_EQ(WindowsOf<TFormVerifyStatus>(), 0);
}

TEST_F(TRepairDialogsTest, RebuildWindowShowsTheRebuildGoingToTheEndAndClosesAfterwards) {
    Prepare();
    Repair.SetRebuild(true);
    QList<int> percents;
    bool shown = true;
    Repair.OnInfoRebuild = [&](const TRebuildCBData& data) {
        const TFormRebuildStatus* f = Repair.RebuildDialog()->Form();
        shown = shown && f && f->isVisible() && f->windowTitle() == QStringLiteral("TUtility Rebuild");
        // Calls with a negative percentage carry no progress and are left out. The value is read
        // from the gauge, not from the data, to show that the window followed.
        if (f && data.iPercentDone >= 0)
            percents << f->ggData->value();
    };
    ASSERT_TRUE(Repair.ForceFixTable()) << Repair.LastError().toStdString();
    // Without an actual rebuild the window checks below would prove nothing.
    ASSERT_TRUE(Repair.RebuiltTables().contains("QzOwner"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(percents, (QList<int>{0, 100}));
    EXPECT_EQ(Repair.RebuildDialog()->Form(), nullptr);
    EXPECT_EQ(WindowsOf<TFormRebuildStatus>(), 0);
}

TEST_F(TRepairDialogsTest, DialogsStartEmptyIgnoreUpdatesWithoutAWindowAndShowPackMessages) {
    TVerifyDlg verify;
    TVerifyCBData v;
    v.Process = TUVerifyProcess::TUVerifyData;
    v.PercentDone = 40;
    // An update with no window is dropped and not remembered: after CreateShow the gauge stands at
    // 0, and only the second Update brings it to 40.
    verify.Update(v);
    EXPECT_EQ(verify.Form(), nullptr);
    verify.CreateShow();
    ASSERT_NE(verify.Form(), nullptr);
    EXPECT_EQ(verify.Form()->ggData->value(), 0);
    EXPECT_TRUE(verify.Form()->lblStatus->text().isEmpty());
    verify.Update(v);
    EXPECT_EQ(verify.Form()->ggData->value(), 40);
    verify.HideDestroy();
    EXPECT_EQ(verify.Form(), nullptr);

    TRebuildDlg rebuild;
    rebuild.Update({50, QString()});
    EXPECT_EQ(rebuild.Form(), nullptr);
    rebuild.CreateShow();
    ASSERT_NE(rebuild.Form(), nullptr);
    EXPECT_EQ(rebuild.Form()->ggData->value(), 0);
    // A percentage of -1 marks a pure message: the text changes and the gauge keeps its value,
    // here 0.
    rebuild.Update({-1, QStringLiteral("Packing")});
    EXPECT_EQ(rebuild.Form()->lblPack->text(), QStringLiteral("Packing"));
    EXPECT_EQ(rebuild.Form()->ggData->value(), 0);
    rebuild.Update({70, QString()});
    EXPECT_EQ(rebuild.Form()->ggData->value(), 70);
    rebuild.HideDestroy();
    // The test runs no event loop before counting, so a window still waiting for its deletion
    // would be found here.
    EXPECT_EQ(WindowsOf<TFormRebuildStatus>(), 0);
}
