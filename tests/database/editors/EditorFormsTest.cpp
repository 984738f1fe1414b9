/*
 * Drives the maintenance editors and the maintenance list as a clerk would, with key strokes,
 * pastes, clicks and triggered actions, and then checks the controls, the messages shown and the
 * rows in the tables. Answers to dialogs are queued before the step that asks for them, and
 * messages are collected instead of opening a box. Tests that depend on keyboard focus first wait
 * until their window is active. The later tests compare several editors or lists with one another
 * on column widths, typing limits and field captions.
 */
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
#include <QTableWidget>
#include <QTest>
#include <QFile>
#include <QFormLayout>
#include <QLabel>

#include "database/editors/ZipLookup.h"
#include "database/editors/OwnerMaint.h"
#include "database/editors/ConsDealerMaint.h"
#include "shell/forms/TypingLimit.h"

namespace {

class EditorFormsTest : public TEditorsTest {};

TEST_F(EditorFormsTest, ClosingWithChangesAndNoNameKeepsTheCompanyEditorOpen) {
    TfrmCompMaint form(Module());
    form.SetTag(0);
    form.show();
    ASSERT_TRUE(form.CompRules().IsNew());
    // A new company counts as changed before anything is typed, so closing it is not a silent way
    // out.
    EXPECT_TRUE(form.ChangeMade());
    EXPECT_FALSE(form.actSave->isEnabled());
    EXPECT_FALSE(form.actDelete->isEnabled());
    // One required field is filled but the name is still missing, so closing must be refused.
    // close() returns false when the window declines, and the required-field message is the one
    // message shown.
    form.edtMarlowCode->setText("MC1");
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Messages.Texts(), QStringList{TMaintRules::RequiredMessage});
    EXPECT_EQ(DataDb().RowCount("QzCompny"), 0);
}

TEST_F(EditorFormsTest, TheCompanyEditorSavesANewCompanyAndCancelNeedsOne) {
    TfrmCompMaint form(Module());
    form.show();
    // The answer must be waiting before CancelExecute runs, because that call asks at once. With
    // no company in the table yet, cancelling is answered with a message.
    Messages.QueueAnswer(mrOk);
    form.CancelExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{TCompMaintRules::NoCompanyMessage});
    // Key strokes pass through the box's typing rules, while setText, used for the next two
    // fields, is not validated by Qt.
    QTest::keyClicks(form.edtName, "acme$ motors");
    EXPECT_EQ(form.edtName->text(), "ACME MOTORS") << "typed letters turn to capitals, $ is refused";
    form.edtMarlowCode->setText("MC1");
    form.edtDMVLicense->setText("L1");
    // Type and state have not been touched, so these are the values a new company starts with.
    EXPECT_EQ(form.cboType->CurrentCode(), "D");
    EXPECT_EQ(form.cboState->currentText(), "QZ");
    // A disabled action ignores trigger(), so this check makes sure that the save below really
    // runs.
    EXPECT_TRUE(form.actSave->isEnabled());
    form.actSave->trigger();
    EXPECT_FALSE(form.ChangeMade());
    EXPECT_EQ(DataDb().RowCount("QzCompny", "CompanyId = 1 AND Name1 = 'ACME MOTORS' AND CompType = 'D' AND State = 'QZ'"), 1);
    EXPECT_TRUE(form.actDelete->isEnabled());
    // Saving a new company also creates its folder with the Logs folder inside.
    EXPECT_TRUE(QDir(Env.CompanyFolder(1)).exists("Logs"));
}

TEST_F(EditorFormsTest, TheZipIsLookedUpOnceWhenItsFifthDigitIsTyped) {
    // The ZIP table is opened from the tables folder, a different database from the one that holds
    // the companies.
    Insert(TDatabase::ForFolder(Env.TblsPath), "ZipCodes", {{"ZipCode", "73301"}, {"City", "AUSTIN"}, {"State", "TX"}});
    TfrmCompMaint form(Module());
    form.show();
    form.activateWindow();
    // Qt gives a widget the keyboard focus only in an active window, so the test waits here before
    // it types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.edtZip->setFocus();
    // Four digits must not start a look-up; the fifth one does.
    QTest::keyClicks(form.edtZip, "7330");
    EXPECT_TRUE(form.edtCity->text().isEmpty());
    QTest::keyClicks(form.edtZip, "1");
    EXPECT_EQ(form.edtCity->text(), "AUSTIN");
    EXPECT_EQ(form.cboState->currentText(), "TX");
    // The city is emptied so that a second look-up would show by filling it again. Typing on to
    // nine digits, 733012345, must leave it empty.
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
    // Here the tag is text, the customer number with its leading zeros, and it finds lienholder 4.
    form.SetTag(QStringLiteral("00042"));
    form.show();
    EXPECT_EQ(form.edtName->text(), "FIRST BANK");
    EXPECT_TRUE(form.chkFavorite->isChecked());
    EXPECT_FALSE(form.ChangeMade());
    // The separator @ is dropped while the brackets around it are kept, so the name ends in "()".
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
    // A paste with the separator is refused as a whole, so the box stays empty instead of taking
    // ACMEBANK.
    QApplication::clipboard()->setText("ACME@BANK");
    insurer.edtName->paste();
    EXPECT_EQ(insurer.edtName->text(), "");
    // The carriage return and line feed together become one blank, and the letters turn to
    // capitals as they do when typed.
    QApplication::clipboard()->setText("acme\r\nbank");
    insurer.edtName->paste();
    EXPECT_EQ(insurer.edtName->text(), "ACME BANK");
    // The digits are not taken either. Typing is milder: there the letters alone are dropped.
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
        // Emptied first, so that the second paste is judged without text left over from the first.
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
    // The Greek capital and the two Japanese characters cannot be stored, but the letters "mega"
    // can. The message therefore lists three characters and leaves the others out.
    QApplication::clipboard()->setText(QString::fromUtf8("\u03a9mega \u5c71\u7530"));
    form.edtName->paste();
    form.actSave->trigger();
    // Stops the test here when nothing was shown, because last() needs a list with at least one
    // entry.
    ASSERT_FALSE(Messages.Shown().isEmpty());
    EXPECT_TRUE(Messages.Shown().last().Text.contains(
        QString::fromUtf8("The Name field holds characters that cannot be stored: \u03a9\u5c71\u7530")))
        << Messages.Shown().last().Text.toStdString();
    EXPECT_EQ(DataDb().RowCount("QzInsCo"), 0);
    // The refused entry still counts as a change, so the clerk's text is not taken for saved.
    EXPECT_TRUE(form.ChangeMade());
}

// The signs & and # are part of valid codes, so they pass along with the digits while the letters
// a and b are dropped.
TEST_F(EditorFormsTest, TheInsurerCodeTakesNoLetters) {
    TfrmInsCoMaint form(Module());
    form.show();
    QTest::keyClicks(form.edtCode, "1a&#b");
    EXPECT_EQ(form.edtCode->text(), "1&#");
}

// The codes we ship can be keyed as they are: each shipped insurer's code and each shipped
// lienholder's FID goes through its editor's box unchanged.
TEST_F(EditorFormsTest, EveryShippedCodeCanBeKeyedInItsEditor) {
    // Reads one column of a comma-separated file: the header line gives the position, and the
    // other lines are split and read at it. Trimming removes a carriage return at the line end,
    // which would otherwise stick to the last column.
    auto column = [](const QString& file, const QString& name) {
        QFile f(BinFolder() + "/TBLS/" + file);
        // EXPECT is used because GoogleTest allows ASSERT only in functions that return nothing,
        // and this lambda returns a list.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QStringList lines = QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
        const int at = lines.value(0).trimmed().split(',').indexOf(name);
        QStringList values;
        for (int i = 1; i < lines.size(); ++i)
            values << lines[i].trimmed().split(',').value(at);
        return values;
    };
    const QStringList codes = column("QzInsCo.txt", "Code");
    // An empty list would let the loop below pass without having checked a single code.
    ASSERT_FALSE(codes.isEmpty());
    TfrmInsCoMaint insurer(Module());
    insurer.show();
    for (const QString& code : codes) {
        // Each code starts from an empty box, since key strokes are added to what is already
        // there.
        insurer.edtCode->clear();
        QTest::keyClicks(insurer.edtCode, code);
        EXPECT_EQ(insurer.edtCode->text(), code);
    }
    const QStringList fids = column("QzLienhd.txt", "LienCode");
    ASSERT_FALSE(fids.isEmpty());
    TfrmLienMaint lien(Module());
    lien.show();
    // The FID box is found through its caption in the form layout. The first line edit serves as
    // the start value until the loop meets the row labelled "FID:".
    auto* fid = lien.findChildren<QLineEdit*>().value(0);
    for (QLineEdit* e : lien.findChildren<QLineEdit*>())
        if (auto* label = qobject_cast<QLabel*>(lien.findChild<QFormLayout*>()->labelForField(e)); label && label->text() == "FID:")
            fid = e;
    for (const QString& code : fids) {
        fid->clear();
        QTest::keyClicks(fid, code);
        EXPECT_EQ(fid->text(), code);
    }
}

// A ZIP not in the table is told at the box without a dialog, so the keys typed on stay with the
// clerk; a ZIP of four digits is not taken, and the message names the field.
TEST_F(EditorFormsTest, AZipNotFoundTakesNoKeysAndAShortZipIsRefusedByName) {
    TfrmCompMaint form(Module());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.edtZip->setFocus();
    // This test puts no row for 99999 into the ZIP table, so the fifth digit starts a look-up that
    // finds nothing. The box tells it in its tool tip.
    QTest::keyClicks(form.edtZip, "99999");
    EXPECT_TRUE(Messages.Texts().isEmpty()) << "no box opens while the ZIP is typed";
    EXPECT_EQ(form.edtZip->toolTip(), TZipLookup::NotFoundMessage);
    form.edtContact->setFocus();
    // All nine characters must arrive here; a dialog opened by the ZIP would have taken some of
    // them.
    QTest::keyClicks(form.edtContact, "pat clerk");
    EXPECT_EQ(form.edtContact->text(), "PAT CLERK");

    form.edtName->setText("ACME MOTORS");
    form.edtMarlowCode->setText("MC1");
    form.edtDMVLicense->setText("L1");
    // Four digits are put in, and the refusal is expected at saving. The answer is queued first
    // because saving shows a message.
    form.edtZip->setText("5550");
    Messages.QueueAnswer(mrOk);
    form.actSave->trigger();
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].startsWith("ZIP: a ZIP code has 5 or 9 digits")) << Messages.Texts()[0].toStdString();
    EXPECT_EQ(DataDb().RowCount("QzCompny"), 0);
    // Five digits are enough for saving, even though 55501 is not in the ZIP table: an unknown ZIP
    // is told but does not block the record.
    form.edtZip->setText("55501");
    form.actSave->trigger();
    EXPECT_EQ(DataDb().RowCount("QzCompny", "ZIP = '55501'"), 1);
}

// An unknown ZIP stays told on the form after the fifth key is let go, in every editor with a ZIP,
// and the next ZIP that is found takes the words away.
TEST_F(EditorFormsTest, AnUnknownZipStaysToldUntilAKnownOneIsTyped) {
    Insert(TDatabase::ForFolder(Env.TblsPath), "ZipCodes", {{"ZipCode", "73301"}, {"City", "AUSTIN"}, {"State", "TX"}});
    TfrmCompMaint company(Module());
    TfrmOwnerMaint owner(Module());
    TfrmLienMaint lien(Module());
    const QList<QPair<QWidget*, QLineEdit*>> editors = {
        {&company, company.edtZip}, {&owner, owner.edtZip}, {&lien, lien.edtZip}};
    // Looks for a label that is visible and carries the message. The form must be shown for this,
    // since a label in a hidden window is not visible in Qt.
    auto told = [](QWidget* form) {
        for (QLabel* label : form->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == TZipLookup::NotFoundMessage)
                return true;
        return false;
    };
    for (const auto& [form, zip] : editors) {
        // Adds the editor's class name to a failure message, as the same checks run for three
        // forms.
        SCOPED_TRACE(form->metaObject()->className());
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        zip->setFocus();
        QTest::keyClicks(zip, "99999");
        // Lets waiting events run before looking, so that words which vanish right after the last
        // key would be noticed.
        QApplication::processEvents();
        EXPECT_TRUE(told(form));
        EXPECT_TRUE(Messages.Texts().isEmpty());
        zip->clear();
        QTest::keyClicks(zip, "73301");
        EXPECT_FALSE(told(form));
        // Makes room for the next editor, which has to become the active window.
        form->hide();
    }
}

// Every box an editor binds to a column takes at most that column's width, and an over-long
// paste is cut at the box to what the column keeps.
TEST_F(EditorFormsTest, EveryBoundBoxTakesAtMostItsColumnsWidth) {
    TfrmCompMaint company(Module());
    TfrmInsCoMaint insurer(Module());
    TfrmLienMaint lien(Module());
    TfrmOwnerMaint owner(Module());
    TfrmConsDealerMaint dealer(Module());
    struct TEditor {
        TMaintForm* Form;
        const char* Table;
    } editors[] = {{&company, "QzCompny"}, {&insurer, "QzInsCo"}, {&lien, "QzLienhd"}, {&owner, "QzOwner"},
                   {&dealer, "QzConsDealer"}};
    // Counts the boxes that were really compared, because the loop skips several kinds of control.
    int checked = 0;
    for (const TEditor& e : editors) {
        e.Form->show();
        for (const auto& [control, field] : e.Form->BoundFields()) {
            QLineEdit* edit = qobject_cast<QLineEdit*>(control);
            // An editable combo box is checked through the line edit inside it. One that offers
            // just its list has no free text, so it gives null and is skipped.
            if (auto* combo = qobject_cast<QComboBox*>(control))
                edit = combo->isEditable() ? combo->lineEdit() : nullptr;
            if (!edit)
                continue;
            const TTypingLimit* limit = qobject_cast<const TTypingLimit*>(edit->validator());
            ASSERT_NE(limit, nullptr) << e.Table << "." << field.toStdString();
            const int width = e.Form->ColumnWidthOf(field);
            // Without a positive width there is nothing to compare the limit with, so just the
            // presence of the validator is checked for such a field.
            if (width <= 0)
                continue;
            EXPECT_GT(limit->MaxLength(), 0) << e.Table << "." << field.toStdString();
            EXPECT_LE(limit->MaxLength(), width) << e.Table << "." << field.toStdString();
            ++checked;
        }
    }
    // Guards against a loop that skipped nearly everything and passed for that reason.
    EXPECT_GT(checked, 20);
    // The owner editor's name: an over-long paste is cut, not dropped.
    QLineEdit* name = nullptr;
    // The name box is found through its binding to LastName, so the check follows the column and
    // not a member of the form.
    for (const auto& [control, field] : owner.BoundFields())
        if (field == "LastName")
            name = qobject_cast<QLineEdit*>(control);
    ASSERT_NE(name, nullptr);
    // 240 letters are meant to be far more than the box takes. They are capitals already, so the
    // comparison below is about length alone.
    QApplication::clipboard()->setText(QString(240, u'W'));
    name->setFocus();
    name->paste();
    const auto* limit = qobject_cast<const TTypingLimit*>(name->validator());
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(name->text(), QString(limit->MaxLength(), u'W')) << "cut at the box's limit, not dropped";
    EXPECT_LE(name->text().size(), owner.ColumnWidthOf("LastName"));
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
    // ABLE was inserted second and has the higher id, so its place at the top comes from sorting.
    EXPECT_EQ(list.lvList->topLevelItem(0)->text(0), "ABLE") << "sorted by the first column";
    EXPECT_FALSE(list.actSelect->isEnabled());
    // Opening with nothing selected does not open an editor but asks for a selection.
    list.OpenExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{TMaintViewRules::SelectFirstMessage});
    list.lvList->setCurrentItem(list.lvList->topLevelItem(0));
    // Deleting asks for confirmation, so the OK is queued before the call.
    Messages.QueueAnswer(mrOk);
    list.DeleteExecute();
    EXPECT_EQ(DataDb().RowCount("QzOwner"), 1);
    // The count alone would not tell which row went. ZED still being there shows that the selected
    // ABLE was deleted.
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
    // The insurer list comes up twice, after two different lists, so columns or captions left over
    // from the one before would be found.
    const int order[] = {TMaintViewRules::miCompany, TMaintViewRules::miOwner,  TMaintViewRules::miLien,
                         TMaintViewRules::miInsCo,   TMaintViewRules::miTemplate, TMaintViewRules::miConsDealer,
                         TMaintViewRules::miInsCo};
    for (int id : order) {
        list.MaintId = id;
        list.Initialize();
        // Lienholders are shown in a grid of their own, which the next test covers, so the tree's
        // columns say nothing about them.
        if (id == TMaintViewRules::miLien)
            continue;
        const auto columns = TMaintViewRules::ColumnsOf(id);
        ASSERT_EQ(list.lvList->columnCount(), columns.size()) << "list " << id;
        // The widths are shares of the viewport, the part inside the frame and scroll bars, not of
        // the window.
        const int width = list.lvList->viewport()->width();
        for (int i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(list.lvList->headerItem()->text(i), columns[i].Caption) << "list " << id << " column " << i;
            EXPECT_EQ(list.lvList->isColumnHidden(i), !columns[i].Shown) << "list " << id << " column " << i;
            if (columns[i].Shown) {
                // Whole-number division, multiplying first: 30 per cent of 985 pixels is 29550 /
                // 100 = 295. Dividing first would lose far more than the fraction.
                EXPECT_EQ(list.lvList->columnWidth(i), columns[i].Width * width / 100) << "list " << id << " column " << i;
            }
        }
    }
    // A wider window widens the columns with it.
    list.resize(1400, 600);
    const int width = list.lvList->viewport()->width();
    // The insurer list is still shown, and its first column has 30 per cent. Initialize is not
    // called again, so the new width has to come from the resize itself.
    EXPECT_EQ(list.lvList->columnWidth(0), 30 * width / 100);
}

// The lienholder grid gives its narrow columns their fixed widths and the names and addresses
// what the window leaves, at a 1024-pixel window as at a wider one.
TEST_F(EditorFormsTest, TheLienholderGridGivesNamesTheRoomTheNarrowColumnsLeave) {
    TfrmMaintView list(Module());
    list.MaintId = TMaintViewRules::miLien;
    list.Initialize();
    list.show();
    const QString name = "FIRST NATIONAL BANK OF EASTMOO";  // as long as the column holds
    // The first two entries are placeholders, since the name and address columns share what is
    // left; the loop below starts at column 2. The fixed widths add up to 450 pixels, so at a
    // window of 1000 the two wide columns get less than 275 each.
    const int fixed[] = {0, 0, 150, 60, 70, 70, 50, 50};
    for (int windowWidth : {1000, 1400}) {
        list.resize(windowWidth, 600);
        // Lets the resize and the layout settle before the widths are read.
        QApplication::processEvents();
        QTableWidget* grid = list.grdLien;
        ASSERT_EQ(grid->columnCount(), 8);
        for (int c = 2; c < 8; ++c)
            EXPECT_EQ(grid->columnWidth(c), fixed[c]) << grid->horizontalHeaderItem(c)->text().toStdString();
        EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(name)) << "at " << windowWidth;
        EXPECT_EQ(grid->columnWidth(0), grid->columnWidth(1));
        // The header's length is the sum of the column widths. Kept within the viewport, it means
        // that the clerk need not scroll sideways.
        EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << "every column in view";
    }
}

TEST_F(EditorFormsTest, EditorsAreWideEnoughForTheirLongestFieldAndHideTheSalesTaxRow) {
    const QString address = "1234 NORTHWEST MOUNTAIN VIEW RD";
    ASSERT_EQ(address.size(), 31);
    TfrmOwnerMaint owner(Module());
    owner.SetTag(0);
    owner.show();
    QLineEdit* edit = owner.edtAddress;
    // left(30) drops the last letter of the 31-character sample. The box must leave 8 pixels
    // beyond the width of that text.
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
        // A row may have no label item, or one that is not a QLabel. Both give null here and are
        // passed over.
        if (auto* text = label ? qobject_cast<QLabel*>(label->widget()) : nullptr) {
            if (text->text() == "Sales Tax No:")
                EXPECT_FALSE(text->isVisible()) << "no label without its box";
            else
                shownLabels += text->isVisible();
        }
    }
    // Checks that the other labels were not hidden along with the sales tax row.
    EXPECT_EQ(shownLabels, 3);
}

// Every caption of an editor's field is a focus label: a click on it puts the caret into the
// field, and it is enabled and disabled with the field.
TEST_F(EditorFormsTest, EachEditorsCaptionsFocusTheirFieldsAndFollowThem) {
    const struct {
        const char* Editor;
        // Each factory returns a new form that the caller owns; the loop below puts it into a
        // unique_ptr, so a form is gone before the next one is made.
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
            // Rows that lack a caption, or whose field is a layout instead of a widget, cannot be
            // checked this way.
            if (!labelItem || !fieldItem || !fieldItem->widget())
                continue;
            QWidget* field = fieldItem->widget();
            auto* caption = qobject_cast<TFocusLabel*>(labelItem->widget());
            ASSERT_NE(caption, nullptr) << c.Editor << " row " << row;
            ++captions;
            EXPECT_EQ(caption->FocusControl(), field) << c.Editor << " row " << row;
            // A hidden field cannot take the focus, so for such a row the link between caption and
            // field is all that is checked.
            if (!field->isVisible())
                continue;
            // Takes the focus away first. Otherwise a field that already had it would pass without
            // the click having done anything.
            if (QWidget* had = QApplication::focusWidget())
                had->clearFocus();
            QTest::mouseClick(caption, Qt::LeftButton);
            QWidget* focused = QApplication::focusWidget();
            // The focus may land on a child, such as the line edit inside an editable combo box,
            // and that counts as the field too.
            EXPECT_TRUE(focused == field || field->isAncestorOf(focused))
                << c.Editor << " " << caption->text().toStdString();
            // The caption is not touched directly: it has to follow the field when that is
            // disabled and again when it is enabled.
            field->setEnabled(false);
            EXPECT_FALSE(caption->isEnabled()) << c.Editor << " " << caption->text().toStdString();
            field->setEnabled(true);
            EXPECT_TRUE(caption->isEnabled()) << c.Editor << " " << caption->text().toStdString();
        }
        // Fails when a layout had no row that could be checked, which would otherwise pass
        // unnoticed.
        EXPECT_GT(captions, 0) << c.Editor;
    }
}

} // namespace
