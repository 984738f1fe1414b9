// The entry form never changes or drops what the clerk keyed behind their back: dates go in
// wherever the box is clicked and an impossible one stays invalid, every bound box takes what its
// column holds and no more, a vehicle use keeps a body it still allows.
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QTabBar>
#include <QTest>

#include "RegEntryFixture.h"
#include "RegStockFixture.h"
#include "database/editors/DefTemplateEntryRules.h"
#include "registration/entry/RegEntryControls.h"
#include "shell/forms/ControlError.h"
#include "shell/forms/CurrencyEdit.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/TypingLimit.h"

namespace {

class TRegEntryKeeps : public TRegEntryTest {};

// --- dates ------------------------------------------------------------------------------------

TEST_F(TRegEntryKeeps, APurchaseDateGoesInWhereverTheBoxIsClickedAndIsStored) {
    TfrmRegEntry& form = OpenShown(TRegPage::Vehicle);
    auto* date = qobject_cast<TDateMaskEdit*>(form.Control("deNotaryDate"));
    ASSERT_NE(date, nullptr);
    date->Clear();
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 3, date->height() / 2));
    QTest::keyClicks(date, "12232026");
    form.Control("mcbVehType")->setFocus();  // leaving the box
    EXPECT_EQ(date->text(), "12/23/2026");
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "NotaryDate"), "20261223");
}

// An impossible date typed into a date box of the desk is refused as the box is left: the clerk
// is told what was refused, the box shows the date it held before, and that date is stored.
TEST_F(TRegEntryKeeps, AnImpossibleDateIsRefusedOnLeavingEveryDateBox) {
    const struct {
        const char* Box;
        TRegPage Page;
        const char* Column;
    } boxes[] = {
        {"deNotaryDate", TRegPage::Vehicle, "NotaryDate"},
        {"deVehOdomDate", TRegPage::Vehicle, "EmisInspDate"},
        {"deOwn1RelDate", TRegPage::Owner, "OwnA1Suffix"},
        {"dePlateExpDate", TRegPage::Plate, "Fee6"},
    };
    TfrmRegEntry& form = OpenShown(TRegPage::Vehicle);
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.Box);
        form.RegEntryPageControl->setCurrentIndex(int(b.Page));
        auto* date = qobject_cast<TDateMaskEdit*>(form.Control(b.Box));
        ASSERT_NE(date, nullptr);
        date->setEnabled(true);
        date->SetAsMarlowString("20261201");
        date->setFocus();
        date->selectAll();
        Messages.Clear();
        QTest::keyClicks(date, "02302026");
        form.ControlCombo->setFocus();  // leaving the box
        ASSERT_EQ(Messages.Texts().size(), 1) << "the clerk is told";
        EXPECT_TRUE(Messages.Texts()[0].startsWith("Invalid input value")) << Messages.Texts()[0].toStdString();
        EXPECT_TRUE(Messages.Texts()[0].endsWith(": 02/30/2026")) << Messages.Texts()[0].toStdString();
        EXPECT_EQ(date->text(), "12/01/2026") << "the date before is back";
        ASSERT_TRUE(form.SaveCurrentDeal());
        EXPECT_EQ(Column("A0000001", b.Column), "20261201");
    }
}

// The purchase date's message names its field.
TEST_F(TRegEntryKeeps, TheRefusedPurchaseDateIsNamed) {
    TfrmRegEntry& form = OpenShown(TRegPage::Vehicle);
    auto* date = qobject_cast<TDateMaskEdit*>(form.Control("deNotaryDate"));
    ASSERT_NE(date, nullptr);
    date->setFocus();
    date->setCursorPosition(0);
    QTest::keyClicks(date, "02302026");
    form.Control("mcbVehType")->setFocus();
    EXPECT_EQ(Messages.Texts(), QStringList{"Invalid input value in Vehicle Purchase Date: 02/30/2026"});
    EXPECT_TRUE(date->IsNull()) << "the empty box it was: " << date->text().toStdString();
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "NotaryDate"), "");
}

// A ZIP of four digits is not taken for a ZIP: the page stays invalid and its hint names the box.
TEST_F(TRegEntryKeeps, AFourDigitZipIsNamedAsStillToBeKeyed) {
    TfrmRegEntry& form = OpenShown(TRegPage::Owner);
    QTabBar* tabs = form.RegEntryPageControl->tabBar();
    auto hint = [&] {
        form.StatusValGroup->InitValidation();
        QHelpEvent hover(QEvent::ToolTip, QPoint(1, 1), tabs->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(tabs, &hover);
        return tabs->tabToolTip(int(TRegPage::Owner));
    };
    Edit("edOwnMailZip")->setText("5550");
    EXPECT_TRUE(hint().contains("Zip")) << hint().toStdString();
    Edit("edOwnMailZip")->setText("55501");
    EXPECT_FALSE(hint().contains("Zip")) << hint().toStdString();
}

// --- text widths -------------------------------------------------------------------------------

// Every text box bound to a column: an over-long paste is cut at the box to what the column
// holds, not refused, and what the box shows is what the deal stores.
TEST_F(TRegEntryKeeps, EveryBoundBoxTakesWhatItsColumnHoldsAndStoresWhatItShows) {
    TfrmRegEntry& form = OpenShown(TRegPage::Owner);
    struct TPasted {
        QString Name;
        QLineEdit* Edit;
        QString Shown;
    };
    QList<TPasted> pasted;
    int checked = 0;
    QMap<QString, int> bound;
    for (const TRegControlDef* def : TRegEntryControls::LoaderItems())
        ++bound[def->Column.toLower()];
    for (const TRegControlDef* def : TRegEntryControls::LoaderItems()) {
        const int width = TRegEntryControls::ColumnWidth(*def);
        if (width <= 0)
            continue;
        QWidget* control = form.Control(def->Name);
        // A column two boxes share is written by both.
        const bool ownColumn = bound.value(def->Column.toLower()) == 1;
        QLineEdit* edit = qobject_cast<QLineEdit*>(control);
        if (auto* combo = qobject_cast<QComboBox*>(control))
            edit = combo->isEditable() ? combo->lineEdit() : nullptr;
        if (!edit || edit->isReadOnly() || qobject_cast<TDateMaskEdit*>(control) || qobject_cast<TCurrencyEdit*>(control) ||
            !edit->inputMask().isEmpty())
            continue;
        if (qobject_cast<TMapComboBox*>(control))
            continue;  // a code list stores its code, not the text typed into it
        const TTypingLimit* limit = qobject_cast<const TTypingLimit*>(edit->validator());
        ASSERT_NE(limit, nullptr) << def->Name.toStdString();
        EXPECT_GT(limit->MaxLength(), 0) << def->Name.toStdString();
        EXPECT_LE(limit->MaxLength(), width) << def->Name.toStdString() << " (" << def->Column.toStdString() << ")";
        if (def->Limit <= 0)
            EXPECT_EQ(limit->MaxLength(), width) << def->Name.toStdString();
        ++checked;
        if (!ownColumn)
            continue;
        if (!pasted.isEmpty() && std::any_of(pasted.begin(), pasted.end(), [&](const TPasted& p) { return p.Edit == edit; }))
            continue;
        edit->clear();
        QApplication::clipboard()->setText(QString(240, def->Key == TRegKey::Numeric ? u'7' : u'W'));
        edit->setModified(true);
        edit->paste();
        EXPECT_FALSE(edit->text().isEmpty()) << def->Name.toStdString() << ": the paste is cut, never dropped";
        EXPECT_LE(edit->text().size(), width) << def->Name.toStdString();
        pasted.push_back({def->Name, edit, edit->text()});
    }
    EXPECT_GT(checked, 60);
    ASSERT_TRUE(form.SaveCurrentDeal());
    ASSERT_TRUE(form.ReloadDeal());
    for (const TPasted& p : pasted)
        EXPECT_EQ(p.Edit->text(), p.Shown) << p.Name.toStdString() << ": stored as shown";
}

// --- vehicle use and body -----------------------------------------------------------------------

// --- opened and left ---------------------------------------------------------------------------

// Every column of a deal's two rows, by name.
QMap<QString, QString> WholeRow(TDatabase& db, const QString& table, const QString& control) {
    TEncTable t;
    t.SetDatabase(&db);
    t.SetTableName(table);
    t.Open();
    QMap<QString, QString> row;
    if (!t.Locate("Control", control))
        return row;
    for (int i = 0; i < t.FieldCount(); ++i)
        row[t.Fields(i).FieldName()] = t.Fields(i).IsNull() ? "<null>" : t.Fields(i).AsString();
    return row;
}

// An imported deal shown and left by Exit without an edit keeps every value it came with: the
// dealer's plate type, an owner type and a brand the boxes cannot show.
TEST_F(TRegEntryKeeps, ADealOpenedAndLeftWithoutAnEditKeepsEveryValue) {
    Deal("A0000001", {{"PlateType", "RP3"}, {"Own2Type", "C"}, {"EmisStationNum", "|"}, {"MsgInd", "GENX"},
                      {"Own1LastName", "MARLOWE"}, {"VehVIN", "1FTFW1ET5RKD20031"}});
    const QMap<QString, QString> main = WholeRow(CompanyDb(), "QzRegt", "A0000001");
    const QMap<QString, QString> companion = WholeRow(CompanyDb(), "QzRegt2", "A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    form.show();
    QApplication::setActiveWindow(&form);
    form.actExitExecute();
    QCoreApplication::processEvents();
    const QMap<QString, QString> mainAfter = WholeRow(CompanyDb(), "QzRegt", "A0000001");
    const QMap<QString, QString> companionAfter = WholeRow(CompanyDb(), "QzRegt2", "A0000001");
    for (auto it = main.begin(); it != main.end(); ++it)
        EXPECT_EQ(mainAfter.value(it.key()).toStdString(), it.value().toStdString()) << "QzRegt." << it.key().toStdString();
    for (auto it = companion.begin(); it != companion.end(); ++it)
        EXPECT_EQ(companionAfter.value(it.key()).toStdString(), it.value().toStdString()) << "QzRegt2." << it.key().toStdString();
}

class TRegEntryKeepsStock : public TRegStockTest {};

// The same deal with a plate of its type in stock: the opening reserves a plate and a decal and
// works out their expiry dates, the close gives the stock back, and every other value is the
// one the deal came with.
TEST_F(TRegEntryKeepsStock, ADealWhoseOpeningReservesStockKeepsEveryOtherValue) {
    AddSeries(1, "P", "RP3", 1000001, 2);
    AddSeries(16, "Y", "Y27", 7000001, 2);
    Deal("A0000001", {{"PlateType", "RP3"}, {"PlateTagCode", "N"}, {"Own2Type", "C"}, {"EmisStationNum", "|"},
                      {"MsgInd", "GENX"}, {"Own1LastName", "MARLOWE"}, {"VehVIN", "1FTFW1ET5RKD20031"}});
    QMap<QString, QString> main = WholeRow(CompanyDb(), "QzRegt", "A0000001");
    const QMap<QString, QString> companion = WholeRow(CompanyDb(), "QzRegt2", "A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_FALSE(form.Fields().Plate.isEmpty()) << "the opening reserved a plate";
    EXPECT_FALSE(form.Fields().Sticker.isEmpty()) << "and a decal";
    form.actExitExecute();
    QCoreApplication::processEvents();
    QMap<QString, QString> mainAfter = WholeRow(CompanyDb(), "QzRegt", "A0000001");
    const QMap<QString, QString> companionAfter = WholeRow(CompanyDb(), "QzRegt2", "A0000001");
    EXPECT_EQ(CompanyDb().SelectValue("SELECT COUNT(*) FROM QzIvDetail WHERE IvStat <> 'A'").toInt(), 0)
        << "the plate and the decal are back in stock";
    // The new plate's and decal's expiry dates.
    EXPECT_FALSE(mainAfter.take("PlateExpDate").startsWith("<null>"));
    EXPECT_FALSE(mainAfter.take("Fee2").startsWith("<null>"));
    main.remove("PlateExpDate");
    main.remove("Fee2");
    for (auto it = main.begin(); it != main.end(); ++it)
        EXPECT_EQ(mainAfter.value(it.key()).toStdString(), it.value().toStdString()) << "QzRegt." << it.key().toStdString();
    for (auto it = companion.begin(); it != companion.end(); ++it)
        EXPECT_EQ(companionAfter.value(it.key()).toStdString(), it.value().toStdString()) << "QzRegt2." << it.key().toStdString();
}

TEST_F(TRegEntryKeeps, AVehicleUseKeepsABodyItStillAllowsAndTellsWhenItClearsOne) {
    TDatabase& tbls = TDatabase::ForFolder(Env.TblsPath);
    tbls.ExecSQL("DELETE FROM QzBody");
    Insert(tbls, "QzBody", {{"MarlowName", "PK"}, {"FullName", "PICKUP"}, {"VehType", "TC"}});
    Insert(tbls, "QzBody", {{"MarlowName", "4D"}, {"FullName", "4 DOOR SEDAN"}, {"VehType", "PC"}});
    if (Module().BodyTbl.Active())
        Module().BodyTbl.Close();  // read afresh
    TfrmRegEntry& form = OpenShown(TRegPage::Vehicle);
    Map("mcbVehType")->SetComboValue("T");
    Map("cbVehBody")->SetComboValue("PK");
    ASSERT_EQ(Map("cbVehBody")->CurrentCode(), "PK");
    Messages.Clear();
    Map("mcbVehType")->SetComboValue("C");
    EXPECT_EQ(Map("cbVehBody")->CurrentCode(), "PK") << "commercial still lists the pickup";
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();

    // Private lists no pickup: the body goes, and the clerk is told which and why.
    Map("mcbVehType")->SetComboValue("P");
    EXPECT_EQ(Map("cbVehBody")->CurrentCode(), "");
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_EQ(Messages.Texts()[0].toStdString(),
              "The body PICKUP is not a body of vehicle use Private and was cleared. Please choose the body again.");
    // A deal loaded with such a pair says nothing; only the clerk's change is told.
    Messages.Clear();
    ASSERT_TRUE(form.ReloadDeal());
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
    delete Form.data();
    Deal("A0000002", {{"VehType", "T"}, {"VehBody", "PK"}});
    Deal("A0000003", {{"VehType", "P"}, {"VehBody", "PK"}});
    TfrmRegEntry& two = Open({"A0000002", "A0000003"});
    ASSERT_TRUE(two.SelectDeal(1));
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
}

// --- the template editor names each column as the deal form does ---------------------------------

TEST_F(TRegEntryKeeps, TheTemplateEditorLabelsEachOwnerColumnAsTheDealFormDoes) {
    int compared = 0;
    for (const TRegControlDef* def : TRegEntryControls::LoaderItems()) {
        if (def->Page != TRegPage::Owner && def->Page != TRegPage::Lessee)
            continue;
        QString word = QString(def->Caption).remove(u':').trimmed();
        if (word != "DL" && word != "Suffix")
            continue;
        const TDefControl* box = TDefTemplateEntryRules::Find(def->Column);
        if (!box)
            continue;
        EXPECT_TRUE(box->Caption.contains(word)) << def->Column.toStdString() << " is the " << word.toStdString()
                                                 << " of the deal, the template editor says " << box->Caption.toStdString();
        ++compared;
    }
    EXPECT_GE(compared, 6);
}

} // namespace
