#include "EditorsFixture.h"

#include "database/editors/CompMaint.h"
#include "database/editors/InsCoMaint.h"
#include "database/editors/LienMaint.h"
#include "shell/forms/FocusLabel.h"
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

#include "database/editors/ConsDealerMaint.h"
#include "database/editors/OwnerMaint.h"
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>

namespace {

// Each list shows exactly its own columns, whatever list was shown before, each shown column
// its per cent of the list's width.
TEST_F(EditorFormsTest, EachListHasExactlyItsOwnColumnsAtTheirShareOfTheWidth) {
    TfrmMaintView list(Module());
    list.resize(1000, 600);
    list.show();
    const int order[] = {TMaintViewRules::miCompany, TMaintViewRules::miOwner,  TMaintViewRules::miLien,
                         TMaintViewRules::miInsCo,   TMaintViewRules::miTemplate, TMaintViewRules::miConsDealer,
                         TMaintViewRules::miInsCo};
    for (int id : order) {
        list.MaintId = id;
        list.Initialize();
        if (id == TMaintViewRules::miLien)
            continue;
        const auto columns = TMaintViewRules::ColumnsOf(id);
        ASSERT_EQ(list.lvList->columnCount(), columns.size()) << "list " << id;
        const int width = list.lvList->viewport()->width();
        for (int i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(list.lvList->headerItem()->text(i), columns[i].Caption) << "list " << id << " column " << i;
            EXPECT_EQ(list.lvList->isColumnHidden(i), !columns[i].Shown) << "list " << id << " column " << i;
            if (columns[i].Shown) {
                EXPECT_EQ(list.lvList->columnWidth(i), columns[i].Width * width / 100) << "list " << id << " column " << i;
            }
        }
    }
    // A wider window widens the columns with it.
    list.resize(1400, 600);
    const int width = list.lvList->viewport()->width();
    EXPECT_EQ(list.lvList->columnWidth(0), 30 * width / 100);
}

TEST_F(EditorFormsTest, EditorsAreWideEnoughForTheirLongestFieldAndHideTheSalesTaxRow) {
    const QString address = "1234 NORTHWEST MOUNTAIN VIEW RD";
    ASSERT_EQ(address.size(), 31);
    TfrmOwnerMaint owner(Module());
    owner.SetTag(0);
    owner.show();
    QLineEdit* edit = owner.edtAddress;
    EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(address.left(30)) + 8)
        << "a 30-character address can be read";
    EXPECT_GE(owner.width(), edit->width());

    TfrmConsDealerMaint dealer(Module());
    dealer.SetTag(0);
    dealer.show();
    auto* form = dealer.findChild<QFormLayout*>();
    ASSERT_NE(form, nullptr);
    int shownLabels = 0;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
        if (auto* text = label ? qobject_cast<QLabel*>(label->widget()) : nullptr) {
            if (text->text() == "Sales Tax No:")
                EXPECT_FALSE(text->isVisible()) << "no label without its box";
            else
                shownLabels += text->isVisible();
        }
    }
    EXPECT_EQ(shownLabels, 3);
}

// Every caption of an editor's field is a focus label: a click on it puts the caret into the
// field, and it is enabled and disabled with the field.
TEST_F(EditorFormsTest, EachEditorsCaptionsFocusTheirFieldsAndFollowThem) {
    const struct {
        const char* Editor;
        std::function<TMaintForm*(TRegDataModule&)> Make;
    } cases[] = {
        {"Company", [](TRegDataModule& dm) { return new TfrmCompMaint(dm); }},
        {"Owner", [](TRegDataModule& dm) { return new TfrmOwnerMaint(dm); }},
        {"Lienholder", [](TRegDataModule& dm) { return new TfrmLienMaint(dm); }},
        {"Insurer", [](TRegDataModule& dm) { return new TfrmInsCoMaint(dm); }},
        {"ConsolidatedDealer", [](TRegDataModule& dm) { return new TfrmConsDealerMaint(dm); }},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TMaintForm> form(c.Make(Module()));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get())) << c.Editor;
        auto* layout = form->findChild<QFormLayout*>();
        ASSERT_NE(layout, nullptr) << c.Editor;
        int captions = 0;
        for (int row = 0; row < layout->rowCount(); ++row) {
            QLayoutItem* labelItem = layout->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* fieldItem = layout->itemAt(row, QFormLayout::FieldRole);
            if (!labelItem || !fieldItem || !fieldItem->widget())
                continue;
            QWidget* field = fieldItem->widget();
            auto* caption = qobject_cast<TFocusLabel*>(labelItem->widget());
            ASSERT_NE(caption, nullptr) << c.Editor << " row " << row;
            ++captions;
            EXPECT_EQ(caption->FocusControl(), field) << c.Editor << " row " << row;
            if (!field->isVisible())
                continue;
            if (QWidget* had = QApplication::focusWidget())
                had->clearFocus();
            QTest::mouseClick(caption, Qt::LeftButton);
            QWidget* focused = QApplication::focusWidget();
            EXPECT_TRUE(focused == field || field->isAncestorOf(focused))
                << c.Editor << " " << caption->text().toStdString();
            field->setEnabled(false);
            EXPECT_FALSE(caption->isEnabled()) << c.Editor << " " << caption->text().toStdString();
            field->setEnabled(true);
            EXPECT_TRUE(caption->isEnabled()) << c.Editor << " " << caption->text().toStdString();
        }
        EXPECT_GT(captions, 0) << c.Editor;
    }
}

} // namespace
