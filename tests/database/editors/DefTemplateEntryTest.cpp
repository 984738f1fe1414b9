/*
 * Checks the editing of default field values that belong to a template, first through the rules
 * object and then through the form. Defaults are rows of QzDefault keyed by template, table and
 * field; the rules load them for one template and write back what changed. The form tests open the
 * editor from the maintenance list, change its controls and then count rows in the table, so they
 * see what was really stored. A template has to be set before its values are loaded or stored.
 * Service callbacks and collected messages stand in for the surrounding program.
 */
#include "EditorsFixture.h"

#include "database/editors/DefTemplateEntry.h"
#include "database/editors/DefTemplateEntryRules.h"
#include "database/editors/MaintView.h"
#include "database/editors/TemDataModule.h"
#include "shell/forms/Combo2Box.h"
#include "shell/forms/CurrencyEdit.h"
#include "shell/forms/DateMaskEdit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSet>

namespace {

class DefTemplateEntryTest : public TEditorsTest {
protected:
    // Points the service callbacks at the two flags below, so a test can see whether an editor is
    // registered and whether the company may be changed. Two templates are inserted so that a test
    // can tell one template's values from the other's.
    void SetUp() override {
        TEditorsTest::SetUp();
        Create(Env.DataPath, {ttInvSel});
        // The single equals sign is meant: the first call sets the flag and returns true, and a
        // further call returns false until the editor has been removed.
        Services.AddTemplateEditor = [this] { return !EditorRegistered && (EditorRegistered = true); };
        Services.RemoveTemplateEditor = [this] { EditorRegistered = false; };
        Services.EnableCompanyChoice = [this](bool on) { CompanyChoice = on; };
        TEditorServices::Set(Services);
        Insert(CompanyDb(), "QzDfTmpl", {{"Id", "1"}, {"Description", "STANDARD"}});
        Insert(CompanyDb(), "QzDfTmpl", {{"Id", "2"}, {"Description", "USED CARS"}});
    }
    // Writes the row straight into the table, past the rules, as if it had been saved in an
    // earlier session. The table name is fixed to QZREGT.DB.
    void Default(int id, const QString& field, const QString& value) {
        Insert(CompanyDb(), "QzDefault",
               {{"TemplateId", QString::number(id)}, {"TableName", "QZREGT.DB"}, {"FieldName", field},
                {"DefaultValue", value}});
    }
    int Rows(const QString& where) { return CompanyDb().RowCount("QzDefault", where); }

    bool EditorRegistered = false;
    // Starts as true so that switching it off while an editor is open can be seen.
    bool CompanyChoice = true;
};

// The names go into the set in lower case, so two controls whose names differ in case alone would
// leave it short of 117. The page counts add up to the same total: 31 + 34 + 20 + 26 + 6 = 117.
TEST_F(DefTemplateEntryTest, TheFivePagesHoldEveryColumnOnce) {
    int perPage[TDefTemplateEntryRules::PageCount] = {};
    QSet<QString> names;
    for (const TDefControl& c : TDefTemplateEntryRules::Controls()) {
        // The page number is used as an index, so it must lie between 0 and PageCount - 1.
        ++perPage[c.Page];
        names.insert(c.Name.toLower());
    }
    EXPECT_EQ(names.size(), 117);
    EXPECT_EQ(TDefTemplateEntryRules::Controls().size(), 117);
    const int expected[] = {31, 34, 20, 26, 6};
    for (int page = 0; page < TDefTemplateEntryRules::PageCount; ++page)
        EXPECT_EQ(perPage[page], expected[page]) << "page " << page;
}

TEST_F(DefTemplateEntryTest, LoadingGivesEachControlItsStoredValueOfThatTemplateOnly) {
    Default(2, "vehmake", "FORD");
    Default(2, "Fee1", "1234");
    // A value of template 1, which must not show up when template 2 is loaded.
    Default(1, "VehYear", "2020");
    TTemDataModule tem;
    TDefTemplateEntryRules rules(tem, Module());
    rules.SetTemplate(2, "USED CARS");
    const QMap<QString, QString> values = rules.Load();
    EXPECT_EQ(values.value("VehMake"), "FORD") << "found without regard to case";
    EXPECT_EQ(values.value("Fee1"), "1234");
    EXPECT_EQ(values.value("VehYear"), "") << "another template's value";
    // Controls without a stored row are in the map too, with an empty text.
    EXPECT_EQ(values.size(), 117);
    EXPECT_EQ(rules.Caption(), "Edit Field Defaults - [USED CARS]");
}

// Store returns true when it changed the table and false when there was nothing to do. The test
// walks one row through its life: "BLU  " equals the stored BLU, RED replaces it, and blanks
// delete it, so an empty default is kept as no row at all.
TEST_F(DefTemplateEntryTest, StoringWritesOnlyWhatChanged) {
    Default(2, "VehColor", "BLU");
    TTemDataModule tem;
    TDefTemplateEntryRules rules(tem, Module());
    rules.SetTemplate(2, "USED CARS");
    // Loading comes first, so that Store has the saved values to compare with.
    rules.Load();
    EXPECT_FALSE(rules.Store("VehColor", "BLU  ")) << "trailing blanks are no change";
    EXPECT_FALSE(rules.Store("VehYear", "")) << "an empty control without a row";
    EXPECT_EQ(CompanyDb().RowCount("QzDefault"), 1);
    EXPECT_TRUE(rules.Store("VehColor", "RED"));
    EXPECT_EQ(Rows("TemplateId = 2 AND FieldName = 'VehColor' AND DefaultValue = 'RED'"), 1);
    EXPECT_TRUE(rules.Store("VehColor", "   "));
    EXPECT_EQ(CompanyDb().RowCount("QzDefault"), 0) << "blanks only remove the row";
}

struct TTextCase {
    const char* Behaviour;
    const char* In;
    const char* Out;
};

// The code is what stands between the first pair of brackets, so "A (B) (C)" gives B. A text
// without brackets is taken whole.
class MakeCode : public ::testing::TestWithParam<TTextCase> {};
TEST_P(MakeCode, IsTheTextBetweenTheBrackets) {
    EXPECT_EQ(TDefTemplateEntryRules::MakeCode(GetParam().In), GetParam().Out);
}
INSTANTIATE_TEST_SUITE_P(Makes, MakeCode,
                         ::testing::Values(TTextCase{"Bracketed", "FORD MOTOR (FORD)", "FORD"},
                                           TTextCase{"NoBracket", "CHEV", "CHEV"},
                                           TTextCase{"FirstBracketsOnly", "A (B) (C)", "B"}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// Above one hundred the text becomes "100". An empty text stays empty and does not turn into a
// zero.
class Percent : public ::testing::TestWithParam<TTextCase> {};
TEST_P(Percent, IsCappedAtOneHundred) {
    EXPECT_EQ(TDefTemplateEntryRules::CapPercent(GetParam().In), GetParam().Out);
}
INSTANTIATE_TEST_SUITE_P(Percents, Percent,
                         ::testing::Values(TTextCase{"Below", "75", "75"}, TTextCase{"Hundred", "100", "100"},
                                           TTextCase{"Above", "250", "100"}, TTextCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// The rows go in as AB1, GT1, RP3, ZZ9. The regular plate is moved to the front and the IN GOD WE
// TRUST plate comes second, ahead of the remaining ones. Each entry joins code and description
// with a bar.
TEST_F(DefTemplateEntryTest, RegularAndInGodWeTrustPlatesLeadThePlateList) {
    for (const auto& [code, text] : QList<std::pair<QString, QString>>{
             {"AB1", "ANTIQUE"}, {"GT1", "IN GOD WE TRUST"}, {"RP3", "REGULAR PLATE RP3"}, {"ZZ9", "ZOO"}})
        Insert(DataDb(), "QzIvSelect", {{"IvTagCode", code}, {"IvDescription", text}});
    TTemDataModule tem;
    TDefTemplateEntryRules rules(tem, Module());
    EXPECT_EQ(rules.ListOf(*TDefTemplateEntryRules::Find("PlateType")),
              (QStringList{"RP3|REGULAR PLATE RP3", "GT1|IN GOD WE TRUST", "AB1|ANTIQUE", "ZZ9|ZOO"}));
}

// --- the form ----------------------------------------------------------------------------------

TEST_F(DefTemplateEntryTest, TheListOpensOneEditorThatStoresOnLeavingAndShowsItAgain) {
    TTemDataModule tem;
    TfrmMaintView list(Module());
    list.MaintId = 5;
    TfrmDefTemplateEntry* editor = list.OpenTemplateEditor(2, "USED CARS");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(EditorRegistered);
    EXPECT_FALSE(CompanyChoice) << "the company stays put while a template is edited";
    EXPECT_EQ(editor->windowTitle(), "Edit Field Defaults - [USED CARS]");
    // The second call returns the same editor, now pointed at template 1. That is why the next
    // step opens template 2 again before anything is typed.
    EXPECT_EQ(list.OpenTemplateEditor(1, "STANDARD"), editor) << "one editor, pointed at the new template";

    editor = list.OpenTemplateEditor(2, "USED CARS");
    static_cast<TCurrencyEdit*>(editor->Control("Fee1"))->setText("12.34");
    // Calling StoreControl directly plays the part of leaving the field. The table gets plain
    // digits: 12.34 is kept as 1234 cents, and 5 March 2024 as 20240305.
    editor->StoreControl(editor->Control("Fee1"));
    static_cast<TDateMaskEdit*>(editor->Control("NotaryDate"))->SetAsDateTime(QDate(2024, 3, 5));
    editor->StoreControl(editor->Control("NotaryDate"));
    // The box has no stored row, so leaving it unchecked is no change and must not create one.
    static_cast<QCheckBox*>(editor->Control("Marlow1"))->setChecked(false);
    editor->StoreControl(editor->Control("Marlow1"));
    EXPECT_EQ(Rows("TemplateId = 2 AND FieldName = 'Fee1' AND DefaultValue = '1234'"), 1);
    EXPECT_EQ(Rows("TemplateId = 2 AND FieldName = 'NotaryDate' AND DefaultValue = '20240305'"), 1);
    EXPECT_EQ(Rows("FieldName = 'Marlow1'"), 0) << "an untouched box writes nothing";

    // Closing with a changed field still in hand stores it.
    auto* vin = static_cast<QLineEdit*>(editor->Control("VehVIN"));
    // StoreControl is not called for this field. The box has to have the focus when the window
    // closes, because closing stores the field being edited.
    editor->show();
    vin->setFocus();
    vin->setText("1FT");
    editor->close();
    // Deferred deletions normally wait for the event loop, which does not run here, so they are
    // carried out at once. The old editor pointer must not be used after this; the test opens a
    // new editor below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list.TemplateEditor(), nullptr);
    EXPECT_FALSE(EditorRegistered);
    EXPECT_TRUE(CompanyChoice);
    EXPECT_EQ(Rows("TemplateId = 2 AND FieldName = 'VehVIN' AND DefaultValue = '1FT'"), 1);

    // The new editor reads its values back from the table, which proves the round trip from
    // control to row and back.
    editor = list.OpenTemplateEditor(2, "USED CARS");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(static_cast<TCurrencyEdit*>(editor->Control("Fee1"))->AsCents(), 1234);
    EXPECT_EQ(static_cast<TDateMaskEdit*>(editor->Control("NotaryDate"))->AsMarlowString(), "20240305");
    EXPECT_EQ(static_cast<QLineEdit*>(editor->Control("VehVIN"))->text(), "1FT");
}

// A date that is no date never reaches the table: the edit takes back the date it held, and the
// saved row stays the same, whether the clerk leaves the field or closes the window.
TEST_F(DefTemplateEntryTest, AnInvalidDateKeepsTheSavedDateOnLeavingAndOnClosing) {
    const struct {
        const char* Road;
        bool Close;
    } roads[] = {{"leaving the field", false}, {"closing with the cursor in the field", true}};
    for (const auto& road : roads) {
        // Clears the row left by the first round. Without this the second round would insert
        // another NotaryDate row, and the count of one below would fail.
        CompanyDb().ExecSQL("DELETE FROM QzDefault");
        Default(2, "NotaryDate", "20260214");
        TTemDataModule tem;
        TfrmMaintView list(Module());
        TfrmDefTemplateEntry* editor = list.OpenTemplateEditor(2, "USED CARS");
        ASSERT_NE(editor, nullptr) << road.Road;
        auto* date = static_cast<TDateMaskEdit*>(editor->Control("NotaryDate"));
        ASSERT_EQ(date->AsMarlowString(), "20260214") << road.Road;
        date->setFocus();
        // 30 February fills the mask completely but is no date in the calendar.
        date->setText("02/30/2026");
        // Drops earlier messages, so that the count below covers the refusal alone.
        Messages.Clear();
        if (road.Close) {
            editor->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            // The event is sent straight to the edit, so this road does not depend on another
            // widget taking the focus.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(date, &out);
            EXPECT_EQ(date->text(), "02/14/2026") << road.Road << ": the date before is back";
            EXPECT_FALSE(date->IsInvalid()) << road.Road;
        }
        EXPECT_EQ(Rows("TemplateId = 2 AND FieldName = 'NotaryDate' AND DefaultValue = '20260214'"), 1) << road.Road;
        // Together with the check above this shows that the old row is still there and that no
        // second row was written beside it.
        EXPECT_EQ(Rows("FieldName = 'NotaryDate'"), 1) << road.Road;
        EXPECT_EQ(Messages.Texts().size(), 1) << road.Road << ": the clerk is told once";
        // EXPECT does not stop the test, so the list is checked before its first entry is read.
        if (!Messages.Texts().isEmpty())
            EXPECT_TRUE(Messages.Texts().first().contains("Date of Sale: 02/30/2026")) << qPrintable(Messages.Texts().first());
    }
}

// A default is copied into the deal's column: an amount that column cannot hold is never kept in
// the template, where a deal made from it would get it cut.
TEST_F(DefTemplateEntryTest, AnAmountTheDealCannotHoldIsRefusedAndTheSavedOneKept) {
    // Amounts are stored in cents, so 1250000 is the $12,500.00 that the edit shows again after
    // the refusal.
    Default(2, "Cost", "1250000");
    TTemDataModule tem;
    TfrmMaintView list(Module());
    TfrmDefTemplateEntry* editor = list.OpenTemplateEditor(2, "USED CARS");
    ASSERT_NE(editor, nullptr);
    auto* price = static_cast<TCurrencyEdit*>(editor->Control("Cost"));
    Messages.Clear();
    price->setText("245000000");  // $2,450,000.00: digits typed are cents (Options)
    editor->StoreControl(price);
    EXPECT_EQ(Rows("FieldName = 'Cost' AND DefaultValue = '1250000'"), 1);
    EXPECT_EQ(Rows("FieldName = 'Cost'"), 1);
    EXPECT_EQ(price->text(), "$12,500.00");
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].contains("$999,999.99")) << Messages.Texts()[0].toStdString();
    // The highest amount the column takes, 99999999 cents. Typed with a decimal point it is read
    // as dollars and cents, and it has to pass.
    price->setText("999999.99");
    editor->StoreControl(price);
    EXPECT_EQ(Rows("FieldName = 'Cost' AND DefaultValue = '99999999'"), 1);
}

TEST_F(DefTemplateEntryTest, ChoosingAConsolidatedDealerStoresItsNumbers) {
    Insert(CompanyDb(), "QzCnsdlr", {{"DealerId", "7"}, {"DealerName", "NORTH LOT"}, {"DealerNo", "D77"}, {"CMFNo", "C77"}});
    TTemDataModule tem;
    TfrmMaintView list(Module());
    TfrmDefTemplateEntry* editor = list.OpenTemplateEditor(2, "USED CARS");
    ASSERT_NE(editor, nullptr);
    auto* dealer = static_cast<TCombo2Box*>(editor->Control("MarlowL1"));
    ASSERT_EQ(dealer->count(), 1);
    dealer->setCurrentIndex(0);
    // Setting the index in code does not emit activated, which Qt keeps for a choice made by the
    // user, so the test sends it itself.
    emit dealer->activated(0);
    editor->StoreControl(dealer);
    // One choice writes three rows: the dealer's name under its own field, and the dealer and CMF
    // numbers under two others.
    EXPECT_EQ(Rows("FieldName = 'MarlowL1' AND DefaultValue = 'NORTH LOT'"), 1);
    EXPECT_EQ(Rows("FieldName = 'Dealer2' AND DefaultValue = 'D77'"), 1);
    EXPECT_EQ(Rows("FieldName = 'ConsCMF' AND DefaultValue = 'C77'"), 1);
}

TEST_F(DefTemplateEntryTest, TheFirstLienTypeSwitchesTheLienholderToFavouritesAndEmptiesItsNameParts) {
    // Supplies the lien types as text and code joined by a bar, and an empty list for any other
    // table.
    Services.CodeTable = [](const QString& table, int, bool) {
        return table == "QZLIENTYPETBL" ? QStringList{"TABLE|T", "PERSON|P"} : QStringList();
    };
    // The services are set again because CodeTable was replaced after SetUp had set them.
    TEditorServices::Set(Services);
    Insert(DataDb(), "QzLienhd", {{"LienholderId", "1"}, {"LastName", "FIRST BANK"}, {"CustNo", "0042"},
                                  {"Address", "1 MAIN"}, {"City", "AUSTIN"}, {"Zip", "73301"}, {"Favorite", "Y"}});
    // Gives the first name a stored value, so that emptying it can be seen in the table.
    Default(2, "Lien1FirstName", "ANN");
    TTemDataModule tem;
    TfrmMaintView list(Module());
    TfrmDefTemplateEntry* editor = list.OpenTemplateEditor(2, "USED CARS");
    ASSERT_NE(editor, nullptr);
    auto* type = static_cast<QComboBox*>(editor->Control("Lien1Chg"));
    // Choosing TABLE is enough: the test makes no call to StoreControl, so the change of type
    // itself disables the first name and removes its row.
    type->setCurrentIndex(0);
    EXPECT_FALSE(editor->Control("Lien1FirstName")->isEnabled());
    EXPECT_EQ(Rows("FieldName = 'Lien1FirstName'"), 0) << "the emptied name part is stored";
    auto* id = static_cast<QComboBox*>(editor->Control("Lien1ID"));
    ASSERT_EQ(id->count(), 1);
    // The single entry is the favourite inserted above. Choosing it copies that lienholder's name
    // and address into the template's own rows.
    id->setCurrentIndex(0);
    EXPECT_EQ(Rows("FieldName = 'Lien1Address' AND DefaultValue = '1 MAIN'"), 1);
    EXPECT_EQ(Rows("FieldName = 'Lien1LastName' AND DefaultValue = 'FIRST BANK'"), 1);
    // Back to PERSON: the name part can be typed again, and the last name copied from the bank is
    // removed.
    type->setCurrentIndex(1);
    EXPECT_TRUE(editor->Control("Lien1FirstName")->isEnabled());
    EXPECT_EQ(Rows("FieldName = 'Lien1LastName'"), 0);
}

// StoreControl picks its way of reading a value by the kind of widget. A plain QWidget fits none,
// so the message names it by its object name and the table stays empty.
TEST_F(DefTemplateEntryTest, AWidgetOfAnotherKindIsRefusedWithAMessage) {
    TTemDataModule tem;
    TfrmMaintView list(Module());
    TfrmDefTemplateEntry* editor = list.OpenTemplateEditor(2, "USED CARS");
    ASSERT_NE(editor, nullptr);
    QWidget stray;
    stray.setObjectName("Stray");
    editor->StoreControl(&stray);
    EXPECT_EQ(Messages.Texts(), QStringList{TfrmDefTemplateEntry::UnknownTypeMessage.arg("Stray")});
    EXPECT_EQ(CompanyDb().RowCount("QzDefault"), 0);
}

} // namespace
