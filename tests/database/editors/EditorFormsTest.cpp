#include "EditorsFixture.h"

#include "database/editors/CompMaint.h"
#include "database/editors/InsCoMaint.h"
#include "database/editors/LienMaint.h"
#include "shell/forms/MapComboBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

class EditorFormsTest : public TEditorsTest {};

TEST_F(EditorFormsTest, ClosingWithChangesAndNoNameKeepsTheCompanyEditorOpen) {
    TfrmCompMaint form(Module());
    form.SetTag(0);
    form.show();
    ASSERT_TRUE(form.CompRules().IsNew());
    EXPECT_TRUE(form.ChangeMade());
    EXPECT_FALSE(form.actSave->isEnabled());
    EXPECT_FALSE(form.actDelete->isEnabled());
    form.edtMarlowCode->setText("MC1");
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Messages.Texts(), QStringList{TMaintRules::RequiredMessage});
    EXPECT_EQ(DataDb().RowCount("QzCompny"), 0);
}

TEST_F(EditorFormsTest, TheCompanyEditorSavesANewCompanyAndCancelNeedsOne) {
    TfrmCompMaint form(Module());
    form.show();
    Messages.QueueAnswer(mrOk);
    form.CancelExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{TCompMaintRules::NoCompanyMessage});
    QTest::keyClicks(form.edtName, "acme$ motors");
    EXPECT_EQ(form.edtName->text(), "ACME MOTORS") << "typed letters turn to capitals, $ is refused";
    form.edtMarlowCode->setText("MC1");
    form.edtDMVLicense->setText("L1");
    EXPECT_EQ(form.cboType->CurrentCode(), "D");
    EXPECT_EQ(form.cboState->currentText(), "QZ");
    EXPECT_TRUE(form.actSave->isEnabled());
    form.actSave->trigger();
    EXPECT_FALSE(form.ChangeMade());
    EXPECT_EQ(DataDb().RowCount("QzCompny", "CompanyId = 1 AND Name1 = 'ACME MOTORS' AND CompType = 'D' AND State = 'QZ'"), 1);
    EXPECT_TRUE(form.actDelete->isEnabled());
    EXPECT_TRUE(QDir(Env.CompanyFolder(1)).exists("Logs"));
}

TEST_F(EditorFormsTest, TheZipIsLookedUpOnceWhenItsFifthDigitIsTyped) {
    Insert(TDatabase::ForFolder(Env.TblsPath), "ZipCodes", {{"ZipCode", "73301"}, {"City", "AUSTIN"}, {"State", "TX"}});
    TfrmCompMaint form(Module());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.edtZip->setFocus();
    QTest::keyClicks(form.edtZip, "7330");
    EXPECT_TRUE(form.edtCity->text().isEmpty());
    QTest::keyClicks(form.edtZip, "1");
    EXPECT_EQ(form.edtCity->text(), "AUSTIN");
    EXPECT_EQ(form.cboState->currentText(), "TX");
    form.edtCity->clear();
    form.edtZip->setFocus();
    QTest::keyClicks(form.edtZip, "2345");
    EXPECT_EQ(form.edtZip->text(), "733012345");
    EXPECT_TRUE(form.edtCity->text().isEmpty()) << "no second look-up";
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

TEST_F(EditorFormsTest, TheLienholderEditorOpensByCustomerNumberAndRefusesTheSeparator) {
    Insert(DataDb(), "QzLienhd", {{"LienholderId", "4"}, {"LastName", "FIRST BANK"}, {"CustNo", "00042"}, {"Favorite", "Y"}});
    TfrmLienMaint form(Module());
    form.SetTag(QStringLiteral("00042"));
    form.show();
    EXPECT_EQ(form.edtName->text(), "FIRST BANK");
    EXPECT_TRUE(form.chkFavorite->isChecked());
    EXPECT_FALSE(form.ChangeMade());
    QTest::keyClicks(form.edtName, "(@)");
    EXPECT_EQ(form.edtName->text(), "FIRST BANK()");
    form.chkFavorite->setChecked(false);
    form.actSave->trigger();
    EXPECT_EQ(DataDb().RowCount("QzLienhd", "LienholderId = 4 AND LastName = 'FIRST BANK()' AND Favorite = 'N'"), 1);
    EXPECT_EQ(FileLines("LienPriv.txt").size(), 1);
}

// Paste obeys the rules typing obeys: the favourites file keeps its fields and one line per row.
TEST_F(EditorFormsTest, PastedSeparatorsAndLineBreaksNeverReachTheFavouritesFiles) {
    TfrmInsCoMaint insurer(Module());
    insurer.show();
    QApplication::clipboard()->setText("ACME@BANK");
    insurer.edtName->paste();
    EXPECT_EQ(insurer.edtName->text(), "");
    QApplication::clipboard()->setText("acme\r\nbank");
    insurer.edtName->paste();
    EXPECT_EQ(insurer.edtName->text(), "ACME BANK");
    QApplication::clipboard()->setText("12a");
    insurer.edtCode->paste();
    EXPECT_EQ(insurer.edtCode->text(), "");

    TfrmLienMaint lien(Module());
    lien.show();
    for (QLineEdit* edit : {lien.edtName, lien.edtAddress, lien.edtCity}) {
        QApplication::clipboard()->setText("FIRST@BANK");
        edit->paste();
        EXPECT_FALSE(edit->text().contains('@')) << edit->objectName().toStdString();
        QApplication::clipboard()->setText("1 MAIN\nST");
        edit->clear();
        edit->paste();
        EXPECT_FALSE(edit->text().contains('\n')) << edit->objectName().toStdString();
    }
}

TEST_F(EditorFormsTest, TextTheFilesCannotHoldIsRefusedNamingTheFieldAndNothingIsSaved) {
    TfrmInsCoMaint form(Module());
    form.show();
    form.actNew->trigger();
    QTest::keyClicks(form.edtCode, "123");
    QApplication::clipboard()->setText(QString::fromUtf8("\u03a9mega \u5c71\u7530"));
    form.edtName->paste();
    form.actSave->trigger();
    ASSERT_FALSE(Messages.Shown().isEmpty());
    EXPECT_TRUE(Messages.Shown().last().Text.contains(
        QString::fromUtf8("The Name field holds characters that cannot be stored: \u03a9\u5c71\u7530")))
        << Messages.Shown().last().Text.toStdString();
    EXPECT_EQ(DataDb().RowCount("QzInsCo"), 0);
    EXPECT_TRUE(form.ChangeMade());
}

TEST_F(EditorFormsTest, TheInsurerCodeTakesNoLetters) {
    TfrmInsCoMaint form(Module());
    form.show();
    QTest::keyClicks(form.edtCode, "1a&#b");
    EXPECT_EQ(form.edtCode->text(), "1&#");
}

} // namespace

#include "database/editors/MaintView.h"
#include <QTreeWidget>

namespace {

TEST_F(EditorFormsTest, TheMaintenanceListShowsRowsAndAsksForASelection) {
    Insert(DataDb(), "QzOwner", {{"OwnerId", "1"}, {"LastName", "ZED"}});
    Insert(DataDb(), "QzOwner", {{"OwnerId", "2"}, {"LastName", "ABLE"}});
    TfrmMaintView list(Module());
    list.MaintId = TMaintViewRules::miOwner;
    list.Initialize();
    ASSERT_EQ(list.lvList->topLevelItemCount(), 2);
    EXPECT_EQ(list.lvList->topLevelItem(0)->text(0), "ABLE") << "sorted by the first column";
    EXPECT_FALSE(list.actSelect->isEnabled());
    list.OpenExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{TMaintViewRules::SelectFirstMessage});
    list.lvList->setCurrentItem(list.lvList->topLevelItem(0));
    Messages.QueueAnswer(mrOk);
    list.DeleteExecute();
    EXPECT_EQ(DataDb().RowCount("QzOwner"), 1);
    EXPECT_EQ(DataDb().RowCount("QzOwner", "LastName = 'ZED'"), 1);
}

} // namespace
