#include <QHelpEvent>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QGroupBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "RegEntryFixture.h"
#include "registration/entry/RegEntryControls.h"
#include "registration/entry/RegEntryRules.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"
#include "shell/forms/CurrencyEdit.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/HoverHelp.h"
#include "database/crypto/EncBase.h"
#include "shell/forms/ValControlItem.h"

namespace {

using TRegEntryForm = TRegEntryTest;

TEST_F(TRegEntryForm, EveryLoaderColumnIsInTheDealsLayout) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    ASSERT_EQ(form.RegLoader.LoaderControls().Count(), 187);
    TRegDataModule& dm = Module();
    for (const TRegControlDef* def : TRegEntryControls::LoaderItems()) {
        EXPECT_TRUE(dm.RegTbl.FindField(def->Column) || dm.RegtTbl2.FindField(def->Column)) << def->Column.toStdString();
        const QString second = TRegEntryControls::MiddleNameSecond(def->Column);
        if (!second.isEmpty())
            EXPECT_TRUE(dm.RegTbl.FindField(second)) << second.toStdString();
    }
    EXPECT_TRUE(dm.RegTbl.FindField(QStringLiteral("ExtraTax")));
}

TEST_F(TRegEntryForm, KeyedDealsAreSavedIntoTheirOwnRowsWhenAnotherIsChosenAndShownAgain) {
    Deal("A0000001");
    Deal("A0000002");
    Deal("A0000003");
    TfrmRegEntry& form = Open({"A0000001", "A0000002", "A0000003"});
    EXPECT_EQ(form.RecordStatusLabel->text(), "1 of 3");
    Map("mcbOwnNames")->SetComboValue("3");
    Map("mcbOwn1Type")->SetComboValue("I");
    qobject_cast<QCheckBox*>(Form->Control("cbCreateOwn1"))->setChecked(true);
    Edit("edOwn1FirstName")->setText("JOHN");
    Edit("edOwn1MiddleName")->setText("MARY ANN ELIZABETH");
    Edit("edOwn1SSN")->setText("123456789");
    Edit("edOwn3FirstName")->setText("ANN");
    Edit("edOwn3CustNo")->setText("1234");
    Map("mcbOwn3Type")->SetComboValue("I");
    Edit("edAgencyRef")->setText("ABCDEFGHIJKLMNOPQRSTUV12345678");
    ASSERT_TRUE(form.SelectDeal(1));
    EXPECT_EQ(form.ControlCombo->currentText(), "A0000002");
    EXPECT_EQ(form.RecordStatusLabel->text(), "2 of 3");
    EXPECT_EQ(Edit("edOwn1FirstName")->text(), "");

    EXPECT_EQ(Column("A0000001", "Own1FirstName"), "JOHN");
    EXPECT_EQ(Column("A0000001", "Own1MiddleName"), "MARY_ANN_E");
    EXPECT_EQ(Column("A0000001", "OwnLocAddress1"), "LIZABETH");
    EXPECT_EQ(Column("A0000001", "OwnLocCity"), "123456789|");
    EXPECT_EQ(Column("A0000001", "Certificate"), "ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_EQ(Column("A0000001", "ExtraTax"), "12345678");
    EXPECT_EQ(Column("A0000001", "Own_misc1", true), "N|1234|I||");
    EXPECT_EQ(Column("A0000001", "Own_misc2", true), "ANN||");
    EXPECT_EQ(Column("A0000002", "Own1FirstName"), "");
    EXPECT_EQ(Column("A0000003", "Own1FirstName"), "");

    Edit("edOwn1FirstName")->setText("MARY");
    ASSERT_TRUE(form.SelectDeal(0));
    EXPECT_EQ(Column("A0000002", "Own1FirstName"), "MARY");
    EXPECT_EQ(Edit("edOwn1FirstName")->text(), "JOHN");
    EXPECT_EQ(Edit("edOwn1MiddleName")->text(), "MARY ANN ELIZABETH");
    EXPECT_EQ(Edit("edOwn3FirstName")->text(), "ANN");
    EXPECT_EQ(Map("mcbOwn3Type")->CurrentCode(), "I");
    EXPECT_EQ(Edit("edAgencyRef")->text(), "ABCDEFGHIJKLMNOPQRSTUV12345678");
    EXPECT_EQ(Edit("edOwn1SSN")->text(), "123456789");
}

TEST_F(TRegEntryForm, SavingALoadedDealUnchangedLeavesBothRowsAsTheyWere) {
    Deal("A0000001", {{"Own1LastName", "SMITH"}, {"OwnCity", "ELMTOWN"}, {"OwnState", "QZ"}, {"VehFuel", "G"},
                      {"Lien1State", "QZ"}, {"TradeTitle", "20240105143005"}, {"OwnCheck", "Y"}, {"Marlow1", "Y"}});
    Deal("A0000002");
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    auto snapshot = [this] {
        QStringList values;
        TRegDataModule& dm = Module();
        dm.RegTbl.Locate("Control", "A0000001");
        for (int i = 0; i < dm.RegTbl.FieldCount(); ++i)
            values << dm.RegTbl.Fields(i).AsString();
        return values;
    };
    EXPECT_EQ(Edit("edOstrelTimeStamp")->text(), "01/05/2024 14:30:05");
    ASSERT_TRUE(form.SaveCurrentDeal());
    const QStringList before = snapshot();
    ASSERT_TRUE(form.SelectDeal(1));
    ASSERT_TRUE(form.SelectDeal(0));
    ASSERT_TRUE(form.SelectDeal(1));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(Column("A0000001", "TradeTitle"), "20240105143005");
}

// The values rebuilt from the controls after the items (owners 2 to 4, consolidated dealer,
// first title brand) go out in the same single post of each row.
TEST_F(TRegEntryForm, ASaveWritesEachRowOnceWithEveryPackedValue) {
    Deal("A0000001");
    Deal("A0000002");
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    TRegDataModule& dm = Module();
    int mainPosts = 0, companionPosts = 0;
    auto count = [](TDataSetEvent& event, int& posts) {
        event = [inner = event, &posts](TDataSet& ds) {
            ++posts;
            if (inner)
                inner(ds);
        };
    };
    count(dm.RegTbl.Events.AfterPost, mainPosts);
    count(dm.RegtTbl2.Events.AfterPost, companionPosts);

    Map("mcbOwnNames")->SetComboValue("4");
    Edit("edOwn1FirstName")->setText("JOHN");
    Edit("edOwn2Address1")->setText("12 ELM ST");
    Edit("edOwn2Address2")->setText("APT 4");
    Edit("edOwn3CustNo")->setText("1234");
    Map("mcbOwn4Type")->SetComboValue("I");
    Edit("edOwn4FirstName")->setText("ZOE");
    Combo("cbCons")->setEditText("WEST LOT");
    Edit("edCnsDealerNo")->setText("CMF77");
    Map("cbBrand1")->setCurrentIndex(1);
    const QString brand = Map("cbBrand1")->CurrentCode();
    ASSERT_FALSE(brand.isEmpty());
    const QString ownerTwoPlace = QStringList{"12 ELM ST", Edit("edOwn2Zip")->text(), Combo("mcbOwn2State")->currentText()}.join('|');
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(mainPosts, 1);
    EXPECT_EQ(companionPosts, 1);

    EXPECT_EQ(Column("A0000001", "Own1FirstName"), "JOHN");
    EXPECT_EQ(Column("A0000001", "Lsr_misc3", true), ownerTwoPlace);
    EXPECT_TRUE(Column("A0000001", "Lsr_misc4", true).startsWith("APT 4|"));
    EXPECT_EQ(Column("A0000001", "Own_misc1", true).section('|', 1, 1), "1234");
    EXPECT_TRUE(Column("A0000001", "Own_misc8", true).startsWith("ZOE|"));
    EXPECT_EQ(Column("A0000001", "MarlowL1"), "WEST LOT|CMF77");
    EXPECT_EQ(Column("A0000001", "EmisStationNum"), brand);

    // Shown again as saved.
    ASSERT_TRUE(form.SelectDeal(1));
    ASSERT_TRUE(form.SelectDeal(0));
    EXPECT_EQ(Edit("edOwn2Address1")->text(), "12 ELM ST");
    EXPECT_EQ(Edit("edOwn3CustNo")->text(), "1234");
    EXPECT_EQ(Edit("edOwn4FirstName")->text(), "ZOE");
    EXPECT_EQ(Combo("cbCons")->currentText(), "WEST LOT");
    EXPECT_EQ(Edit("edCnsDealerNo")->text(), "CMF77");
    EXPECT_EQ(Map("cbBrand1")->CurrentCode(), brand);
}

// The renewal page's VIN edit is bound to VehVIN too and limits typing to 4 characters: a save
// of another deal kind keeps the whole VIN, at the first save and every one after.
TEST_F(TRegEntryForm, SavesKeepTheWholeVinAlthoughTheRenewalPageShowsIt) {
    Deal("A0000001", {{"VehVIN", "1FTRX18W1XKA12345"}});
    Deal("A0000002");
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    for (const char* name : {"JOHN", "JACK"}) {
        Edit("edOwn1FirstName")->setText(name);
        ASSERT_TRUE(form.SaveCurrentDeal());
        EXPECT_EQ(Column("A0000001", "VehVIN"), "1FTRX18W1XKA12345") << name;
        EXPECT_EQ(Column("A0000001", "Own1FirstName"), name);
    }
    ASSERT_TRUE(form.SelectDeal(1));
    ASSERT_TRUE(form.SelectDeal(0));
    EXPECT_EQ(Edit("edVehVIN")->text(), "1FTRX18W1XKA12345");
    EXPECT_EQ(Column("A0000001", "VehVIN"), "1FTRX18W1XKA12345");
}

// Sales Price is stored in eight characters of cents: an amount of more is refused as the box is
// left, and what the deal shows, stores and sends stays one amount.
// The shown form's Sales Price box, on its page and enabled.
TCurrencyEdit* ShownSalesPrice(TfrmRegEntry& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Vehicle));
    auto* price = qobject_cast<TCurrencyEdit*>(form.Control("ceSalesPrice"));
    if (price)
        price->setEnabled(true);
    return price;
}

TEST_F(TRegEntryForm, AMoneyAmountItsColumnCannotHoldIsRefusedNotStoredCut) {
    Deal("A0000001", {{"Cost", "1250000"}});
    TfrmRegEntry& form = Open({"A0000001"});
    TCurrencyEdit* price = ShownSalesPrice(form);
    ASSERT_NE(price, nullptr);
    price->setFocus();
    Messages.Clear();
    price->selectAll();
    QTest::keyClicks(price, "245000000");  // $2,450,000.00: digits typed are cents (Options)
    Edit("edVehYear")->setEnabled(true);
    Edit("edVehYear")->setFocus();
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].contains("Sales Price")) << Messages.Texts()[0].toStdString();
    EXPECT_TRUE(Messages.Texts()[0].contains("$999,999.99")) << Messages.Texts()[0].toStdString();
    EXPECT_EQ(price->text(), "$12,500.00");
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "Cost"), "1250000");
}

// Digits typed into a money box are cents while the Options' Implied Decimal is on (its
// default), dollars when it is off; the deal stores what the box shows.
TEST_F(TRegEntryForm, ASalesPriceTypedIsReadAsTheOptionsSay) {
    QDir().mkpath(DataRoot() + "/Platewell");
    SetIniStoreFolders(DataRoot() + "/Platewell/", ProgramFolder());
    struct TFree {
        ~TFree() { FreeIniStores(); }
    } free;
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    TCurrencyEdit* price = ShownSalesPrice(form);
    ASSERT_NE(price, nullptr);
    Edit("edVehYear")->setEnabled(true);
    const struct {
        bool Implied;
        const char* Shown;
        const char* Stored;
    } cases[] = {{true, "$123.45", "12345"}, {false, "$12,345.00", "1234500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Implied);
        TGlobal().SetImpliedDecimal(c.Implied);
        price->setFocus();
        price->selectAll();
        QTest::keyClicks(price, "12345");
        Edit("edVehYear")->setFocus();
        EXPECT_EQ(price->text(), c.Shown);
        ASSERT_TRUE(form.SaveCurrentDeal());
        EXPECT_EQ(Column("A0000001", "Cost"), c.Stored);
    }
}

TEST_F(TRegEntryForm, OldFuelCodeIsRewrittenOnTheFirstLoad) {
    Deal("A0000001", {{"VehFuel", "H"}});
    Open({"A0000001"});
    EXPECT_EQ(Column("A0000001", "VehFuel"), "B");
    EXPECT_EQ(Map("MapComboBoxFuel")->CurrentCode(), "B");
}

TEST_F(TRegEntryForm, ADealWhoseRowIsGoneIsDroppedAndNothingIsWrittenElsewhere) {
    Deal("A0000001");
    Deal("A0000002");
    Deal("A0000003");
    TfrmRegEntry& form = Open({"A0000001", "A0000002", "A0000003"});
    Edit("edOwn1FirstName")->setText("JOHN");
    DeleteDeal("A0000001");
    Messages.QueueAnswer(mrOk);
    ASSERT_TRUE(form.SelectDeal(1));
    EXPECT_TRUE(Messages.Texts().join("\n").contains("A0000001 is no longer in the registration table"));
    EXPECT_EQ(form.ControlCombo->count(), 2);
    EXPECT_EQ(form.ControlCombo->currentText(), "A0000002");
    EXPECT_EQ(Column("A0000002", "Own1FirstName"), "");
    EXPECT_EQ(Column("A0000003", "Own1FirstName"), "");

    // A listed deal removed elsewhere is skipped when chosen.
    DeleteDeal("A0000003");
    Messages.QueueAnswer(mrOk);
    form.SelectDeal(1);
    EXPECT_EQ(form.ControlCombo->count(), 1);
    EXPECT_EQ(form.ControlCombo->currentText(), "A0000002");
}

// The save writes the shown deal's rows wherever the tables were moved in the meantime: a
// command that read another deal leaves them there, and a companion row taken away is made again.
TEST_F(TRegEntryForm, TheSaveFindsTheShownDealsRowsWhereverTheTablesStand) {
    Deal("A0000001");
    Deal("A0000002");
    Deal("A0000003");
    TfrmRegEntry& form = Open({"A0000001", "A0000002", "A0000003"});
    Map("mcbOwnNames")->SetComboValue("3");
    Map("mcbOwn1Type")->SetComboValue("I");
    qobject_cast<QCheckBox*>(Form->Control("cbCreateOwn1"))->setChecked(true);
    Edit("edOwn1FirstName")->setText("JOHN");
    Edit("edOwn3FirstName")->setText("ANN");
    ASSERT_TRUE(Module().RegTbl.Locate(QStringLiteral("Control"), QStringLiteral("A0000002")));
    ASSERT_TRUE(form.SelectDeal(1));
    EXPECT_EQ(Column("A0000001", "Own1FirstName"), "JOHN");
    EXPECT_EQ(Column("A0000001", "Own_misc2", true), "ANN||");
    EXPECT_EQ(Column("A0000002", "Own1FirstName"), "");

    Edit("edOwn1FirstName")->setText("MARY");
    CompanyDb().ExecSQL("DELETE FROM QzRegt2 WHERE Control = 'A0000002'");
    ASSERT_TRUE(form.SelectDeal(2));
    EXPECT_EQ(Column("A0000002", "Own1FirstName"), "MARY");
    TQuery companions;
    companions.SetDatabase(&CompanyDb());
    companions.SetSQL("SELECT COUNT(*) FROM QzRegt2 WHERE Control = 'A0000002'");
    companions.Open();
    EXPECT_EQ(companions.Fields(0).AsInteger(), 1);
}

TEST_F(TRegEntryForm, AFailedSaveKeepsTheDealOnScreenWithTheReason) {
    Deal("A0000001");
    Deal("A0000002");
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    Map("mcbOwnNames")->SetComboValue("3");
    Edit("edOwn3FirstName")->setText("A|B");  // set by code: no key filter in the way
    const QString stored = Column("A0000001", "Own_misc2", true);
    Messages.QueueAnswer(mrOk);
    EXPECT_FALSE(form.SelectDeal(1));
    EXPECT_EQ(form.ControlCombo->currentText(), "A0000001");
    EXPECT_EQ(Edit("edOwn3FirstName")->text(), "A|B");
    ASSERT_FALSE(Messages.Texts().isEmpty());
    EXPECT_TRUE(Messages.Texts().last().contains("edOwn3FirstName"));
    EXPECT_EQ(Column("A0000001", "Own_misc2", true), stored);
}

TEST_F(TRegEntryForm, PastedTextPassesTheKeyFilter) {
    Deal("A0000001");
    Open({"A0000001"});
    QLineEdit* first = Edit("edOwn3FirstName");
    first->insert("JO|HN(");
    EXPECT_EQ(first->text(), "JOHN");
    QLineEdit* ssn = Edit("edOwn1SSN");
    ssn->insert("12-34");
    EXPECT_EQ(ssn->text(), "1234");
}

// A date is keyed digit after digit into its mask; the key filter that keeps pasted text to
// digits must not take the mask's own slashes for pasted ones.
TEST_F(TRegEntryForm, DatesAreKeyedIntoTheirMasksAndSaved) {
    TfrmRegEntry& form = OpenShown(TRegPage::Vehicle);
    QLineEdit* purchased = Edit("deNotaryDate");
    ASSERT_NE(purchased, nullptr);
    purchased->setEnabled(true);
    purchased->setFocus();
    purchased->setCursorPosition(0);
    QTest::keyClicks(purchased, "12012026");
    EXPECT_EQ(purchased->text(), "12/01/2026");
    QLineEdit* odometer = Edit("edVehOdom");
    ASSERT_NE(odometer, nullptr);
    odometer->setEnabled(true);
    odometer->setFocus();
    QTest::keyClicks(odometer, "12a5");
    EXPECT_EQ(odometer->text(), "125");
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "NotaryDate"), "20261201");
    EXPECT_EQ(Column("A0000001", "VehOdom"), "125");
}

// A date typed into the form's date box after the click that enters it is the date stored,
// wherever the click lands and whether the box was empty or held a date.
TEST_F(TRegEntryForm, ADateTypedAfterAClickIntoItsBoxIsTheDateStored) {
    TfrmRegEntry& form = OpenShown(TRegPage::Vehicle);
    QLineEdit* purchased = Edit("deNotaryDate");
    QLineEdit* odometer = Edit("edVehOdom");
    ASSERT_NE(purchased, nullptr);
    ASSERT_NE(odometer, nullptr);
    purchased->setEnabled(true);
    odometer->setEnabled(true);
    for (const char* before : {"", "12/25/2026"})
        for (const double at : {0.02, 0.5, 0.98}) {
            SCOPED_TRACE(testing::Message() << "'" << before << "' clicked at " << at);
            purchased->setText(before);
            odometer->setFocus();
            QTest::mouseClick(purchased, Qt::LeftButton, {}, QPoint(int(purchased->width() * at), purchased->height() / 2));
            QTest::keyClicks(purchased, "01/01/2026");
            EXPECT_EQ(purchased->text(), "01/01/2026");
        }
    odometer->setFocus();
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "NotaryDate"), "20260101");
}

// A second Get Deals while the form is shown: the form leaves its deal as it leaves any deal
// (saved) and shows the new run's deals; an activation without a Get Deals keeps its list.
TEST_F(TRegEntryForm, ASecondGetDealsShowsTheNewDealsOnceTheOpenOneIsSaved) {
    TfrmRegEntry& form = OpenShown(TRegPage::Vehicle);
    Deal("B0000001");
    Deal("B0000002");
    QLineEdit* odometer = Edit("edVehOdom");
    ASSERT_NE(odometer, nullptr);
    odometer->setEnabled(true);
    odometer->setFocus();
    QTest::keyClicks(odometer, "125");
    form.FormDeactivate();
    form.FormActivate();
    EXPECT_EQ(form.ControlCombo->currentText(), "A0000001") << "the list came back without new deals";

    form.FormDeactivate();
    // What Get Deals hands over (TDealImport::GetDeals).
    Module().RegSelList = {"B0000001", "B0000002"};
    Module().RegSelStatus = {int('I'), int('I')};
    Module().RegSelListFresh = true;
    form.FormActivate();
    QStringList listed;
    for (int i = 0; i < form.ControlCombo->count(); ++i)
        listed << form.ControlCombo->itemText(i);
    EXPECT_EQ(listed, QStringList({"B0000001", "B0000002"}));
    EXPECT_EQ(form.ControlCombo->currentText(), "B0000001");
    EXPECT_EQ(form.RecordStatusLabel->text(), "1 of 2");
    EXPECT_EQ(Column("A0000001", "VehOdom"), "125") << "the deal left was saved";
}

TEST_F(TRegEntryForm, ClosingReleasesTheStockOfUnsentDealsButNotOfReservedOnes) {
    Deal("A0000001");
    Deal("A0000002", {{"TransactionStatus", "O"}, {"Plate", "PL1"}, {"PlateType", "RP"}, {"Sticker", "ST1"},
                      {"TradeAmount", "Y27"}});
    Deal("A0000003", {{"TransactionStatus", "O"}, {"Plate", "PL2"}, {"PlateType", "RP"}, {"Sticker", "ST2"},
                      {"TradeAmount", "Y27"}});
    Deal("A0000004", {{"TransactionStatus", "O"}, {"Plate", "PL3"}, {"PlateType", "RP"}, {"TradeOdom", "V"}});
    TfrmRegEntry& form = Open({"A0000001", "A0000002", "A0000003", "A0000004"});
    form.close();
    QStringList released;
    for (const TInvCall& call : InvCalls) {
        EXPECT_EQ(call.Status, u'A');
        released << call.Serial + "/" + call.Type + "/" + call.Control;
    }
    EXPECT_EQ(released, QStringList({"PL1/RP/A0000002", "ST1/Y27/A0000002", "PL2/RP/A0000003", "ST2/Y27/A0000003"}));
    for (const char* c : {"A0000002", "A0000003"}) {
        EXPECT_EQ(Column(c, "TransactionStatus"), "J");
        EXPECT_EQ(Column(c, "Plate"), "");
        EXPECT_EQ(Column(c, "TradeAmount"), "");
    }
    EXPECT_EQ(Column("A0000004", "Plate"), "PL3");
    EXPECT_EQ(Column("A0000004", "TransactionStatus"), "O");
    EXPECT_EQ(Closed, 1);
    EXPECT_TRUE(Module().RegSelList.isEmpty());
}

struct TZipCase {
    const char* Behaviour;
    const char* Zip;
    int Cities;
    const char* City;
    const char* Message;
    const char* County; // as the template road stores it from the same ZIP
};
class ZipLookup : public TRegEntryTest, public ::testing::WithParamInterface<TZipCase> {};

TEST_P(ZipLookup, FillsCityStateAndCountyFromTheTypedZip) {
    const TZipCase& c = GetParam();
    OpenShown(TRegPage::Owner);
    Form->Fields().OwnCounty = "99"; // an earlier ZIP's
    QLineEdit* zip = Edit("edOwnResZip");
    zip->setEnabled(true);
    zip->setFocus();
    if (*c.Message)
        Messages.QueueAnswer(mrOk);
    QTest::keyClicks(zip, QString::fromLatin1(c.Zip));
    EXPECT_EQ(Combo("mcbOwnResCity")->currentText(), QString::fromLatin1(c.City));
    EXPECT_EQ(Combo("mcbOwnResCity")->count(), c.Cities);
    EXPECT_EQ(Messages.Texts().contains(QString::fromLatin1(c.Message)), *c.Message != 0);
    if (*c.City)
        EXPECT_EQ(Combo("mcbOwnResState")->currentText(), "QZ");
    EXPECT_EQ(Form->Fields().OwnCounty, QString::fromLatin1(c.County));
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipLookup,
                         ::testing::Values(TZipCase{"no_row", "00999", 0, "", "Zip code not found.", ""},
                                           TZipCase{"one_row_typed_city", "00101", 0, "ELMTOWN", "", "04"},
                                           TZipCase{"several_rows_listed", "00102", 2, "OAKDALE", "", "07"}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// A customer to be created needs an address; a ZIP the table does not know empties city and
// state, and the owner page must then want both until the clerk keys them.
struct TAddressCase {
    const char* Behaviour;
    const char* Owners;
    const char *Type, *Create, *Zip, *City, *State;
};
class ZipNotFound : public TRegEntryTest, public ::testing::WithParamInterface<TAddressCase> {};

TEST_P(ZipNotFound, LeavesCityAndStateWantedUntilKeyed) {
    const TAddressCase& c = GetParam();
    TfrmRegEntry& form = OpenShown(TRegPage::Owner);
    auto valid = [&form](const char* name) { return TValControlItem::ItemOf(form.Control(name))->Valid(); };
    Map("mcbOwnNames")->SetComboValue(c.Owners);
    Map(c.Type)->SetComboValue("C");
    form.ApplyEnableRules();
    auto* create = qobject_cast<QCheckBox*>(form.Control(c.Create));
    ASSERT_TRUE(create->isEnabled());
    create->setChecked(true);
    QLineEdit* zip = Edit(c.Zip);
    ASSERT_TRUE(zip->isEnabled());
    zip->setFocus();
    QTest::keyClicks(zip, "00101");
    ASSERT_TRUE(valid(c.City));
    ASSERT_TRUE(valid(c.State));

    zip->clear();
    Messages.QueueAnswer(mrOk);
    QTest::keyClicks(zip, "43004");
    EXPECT_TRUE(Messages.Texts().contains("Zip code not found."));
    EXPECT_EQ(zip->text(), "43004");
    ASSERT_TRUE(create->isChecked());
    EXPECT_EQ(Combo(c.City)->currentText(), "");
    EXPECT_EQ(Combo(c.State)->currentIndex(), -1);
    EXPECT_FALSE(valid(c.City));
    EXPECT_FALSE(valid(c.State));

    QComboBox* city = Combo(c.City);
    city->setFocus();
    QTest::keyClicks(city, "galena");
    EXPECT_EQ(city->currentText(), "GALENA");
    EXPECT_TRUE(valid(c.City));
    EXPECT_FALSE(valid(c.State));
    Combo(c.State)->setCurrentIndex(0);
    EXPECT_TRUE(valid(c.State));
}

INSTANTIATE_TEST_SUITE_P(
    Owners, ZipNotFound,
    ::testing::Values(
        TAddressCase{"residence", "1", "mcbOwn1Type", "cbCreateOwn1", "edOwnResZip", "mcbOwnResCity", "mcbOwnResState"},
        TAddressCase{"owner_two", "2", "mcbOwn2Type", "cbCreateOwn2", "edOwn2Zip", "mcbOwn2City", "mcbOwn2State"},
        TAddressCase{"owner_three", "3", "mcbOwn3Type", "cbCreateOwn3", "edOwn3Zip", "mcbOwn3City", "mcbOwn3State"},
        TAddressCase{"owner_four", "4", "mcbOwn4Type", "cbCreateOwn4", "edOwn4Zip", "mcbOwn4City", "mcbOwn4State"}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(TRegEntryForm, LookupFillsTheOwnerAndRestoresTheInquirySetting) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    InquiryAnswer = Individual("PARKER", "ALICE");
    InquiryAnswer->City = "ELMTOWN";
    InquiryAnswer->State = "QZ";
    Map("mcbOwnNames")->SetComboValue("2");
    Edit("edOwn2CustNo")->setText("5551");
    form.UpdateOwnerInformation(Edit("edOwn2CustNo"));
    ASSERT_EQ(Inquiries.size(), 1);
    EXPECT_EQ(Inquiries[0].InqType, "C");
    EXPECT_EQ(Inquiries[0].CustNo, "5551");
    EXPECT_EQ(Combo("cbOwn2LastName")->currentText(), "PARKER");
    EXPECT_EQ(Edit("edOwn2FirstName")->text(), "ALICE");
    EXPECT_EQ(Map("mcbOwn2Type")->CurrentCode(), "I");
    EXPECT_EQ(Combo("mcbOwn2City")->currentText(), "ELMTOWN");
    EXPECT_EQ(form.Fields().Own2.LastName, "PARKER");
    EXPECT_EQ(InqPrint, 2);

    // With the last name present, leaving the number starts no lookup.
    form.UpdateOwnerInformation(Edit("edOwn2CustNo"));
    EXPECT_EQ(Inquiries.size(), 1);
}

// The form shows no county, but the deal keeps the one the look-up gave: the state papers and
// the card print it.
TEST_F(TRegEntryForm, OwnerLookupKeepsTheCountyInTheDeal) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    InquiryAnswer = Individual("PARKER", "ALICE");
    InquiryAnswer->Suffix = "JR";
    InquiryAnswer->County = "01";
    Edit("edOwn1CustNo")->setText("5551");
    form.UpdateOwnerInformation(Edit("edOwn1CustNo"));
    ASSERT_EQ(Inquiries.size(), 1);
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "OwnCounty"), "01");
    EXPECT_EQ(Column("A0000001", "Own1Character"), "JR");
}

TEST_F(TRegEntryForm, LookupNotFoundOrHostDownChangesNothingAndRestoresTheSetting) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    Edit("edOwn1DL")->setText("123456789");
    form.UpdateOwnerInformation(Edit("edOwn1DL"));
    ASSERT_EQ(Inquiries.size(), 1);
    EXPECT_EQ(Inquiries[0].InqType, "D");
    EXPECT_EQ(Combo("cbOwn1LastName")->currentText(), "");
    EXPECT_EQ(InqPrint, 2);

    InquiryThrows = true;
    Messages.QueueAnswer(mrOk);
    form.OwnInqBtnClick(form.Control("Own1InqBtn"));
    EXPECT_EQ(Inquiries.size(), 2);
    EXPECT_EQ(Inquiries[1].InqType, "");  // a pressed button asks for the kind itself
    EXPECT_EQ(InqPrint, 2);
    EXPECT_TRUE(Messages.Texts().contains("host link failed"));
}

TEST_F(TRegEntryForm, FewerOwnersClearTheDroppedOnes) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    Map("mcbOwnNames")->SetComboValue("4");
    Edit("edOwn2CustNo")->setText("22");
    Edit("edOwn2Address1")->setText("2 MAIN ST");
    Combo("cbOwn3LastName")->setEditText("THIRD");
    Combo("cbOwn4LastName")->setEditText("FOURTH");
    Edit("edOwn4Address1")->setText("4 MAIN ST");
    form.Fields().Own2.LastName = "SECOND";

    Map("mcbOwnNames")->SetComboValue("3");
    EXPECT_EQ(Combo("cbOwn4LastName")->currentText(), "");
    EXPECT_EQ(Edit("edOwn4Address1")->text(), "");
    EXPECT_EQ(Combo("cbOwn3LastName")->currentText(), "THIRD");

    Map("mcbOwnNames")->SetComboValue("1");
    EXPECT_EQ(Edit("edOwn2CustNo")->text(), "");
    EXPECT_EQ(Edit("edOwn2Address1")->text(), "");
    EXPECT_EQ(form.Fields().Own2.LastName, "");
    EXPECT_EQ(Map("mcbOwnConnect")->CurrentCode(), "");
}

// A deal that arrived with its owners but without their number or a status letter (as a sheet
// brings it) shows them and keeps them when it is opened and left.
TEST_F(TRegEntryForm, ADealWithoutItsOwnerCountKeepsItsOwnersWhenOpenedAndLeft) {
    const struct {
        const char* Control;
        QList<std::pair<QString, QString>> Owners;
        const char* Count;
    } cases[] = {
        {"A0000001", {{"Own1Type", "I"}, {"Own1LastName", "NORTH"}, {"Own1FirstName", "NINA"}}, "1"},
        {"A0000002",
         {{"Own1Type", "I"}, {"Own1LastName", "NORTH"}, {"Own1FirstName", "NINA"}, {"Own2Type", "I"},
          {"Own2LastName", "SOUTH"}, {"Own2FirstName", "SAM"}},
         "2"},
    };
    QStringList controls;
    for (const auto& c : cases) {
        auto values = c.Owners;
        values << std::pair<QString, QString>{"OwnNames", ""} << std::pair<QString, QString>{"TransactionStatus", ""}
               << std::pair<QString, QString>{"TransType", ""};
        Deal(c.Control, values);
        controls << c.Control;
    }
    TfrmRegEntry& form = Open(controls);
    for (int i = 0; i < controls.size(); ++i) {
        ASSERT_TRUE(form.SelectDeal(i));
        EXPECT_EQ(Map("mcbOwnNames")->CurrentCode(), QString(cases[i].Count)) << cases[i].Control;
        EXPECT_TRUE(Map("mcbOwn1Type")->isEnabled()) << cases[i].Control;
        EXPECT_EQ(Combo("cbOwn1LastName")->currentText(), "NORTH") << cases[i].Control;
    }
    form.Actions["actExit"]->trigger();
    for (const auto& c : cases) {
        for (const auto& [column, value] : c.Owners)
            EXPECT_EQ(Column(c.Control, column), value) << c.Control << " " << column.toStdString();
        EXPECT_EQ(Column(c.Control, "OwnNames"), QString(c.Count)) << c.Control;
    }
}

// Choosing the open deal again in the control-number list shows it again as saved: nothing the
// clerk keyed is thrown away.
TEST_F(TRegEntryForm, ChoosingTheOpenDealAgainKeepsWhatWasKeyed) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    Map("mcbOwn1Type")->SetComboValue("I");
    form.ApplyEnableRules();
    Edit("edOwn1FirstName")->setText("ANN");
    ASSERT_TRUE(form.SelectDeal(0));
    EXPECT_EQ(Edit("edOwn1FirstName")->text(), "ANN");
    EXPECT_EQ(Column("A0000001", "Own1FirstName"), "ANN");
}

TEST_F(TRegEntryForm, SavedAsTemplateMasksTheVinReusesTheIdAndOverrides) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    Insert(CompanyDb(), "QzDfTmpl", {{"Id", "3"}, {"Description", "FLEET"}});
    Insert(CompanyDb(), "QzDefault", {{"TemplateId", "3"}, {"TableName", "QZREGT.DB"}, {"FieldName", "OwnCity"},
                                      {"DefaultValue", "OLD"}});
    Edit("edVehVIN")->setText("1HGCM82633A004352");
    Edit("edPlateNew")->setText("ABC123");
    Messages.QueueInput("fleet");
    Messages.QueueAnswer(mrYes);
    form.SaveAsTemplate();
    TQuery q;
    q.SetDatabase(&CompanyDb());
    q.SetSQL("SELECT FieldName, DefaultValue FROM QzDefault WHERE TemplateId = 3");
    q.Open();
    QMap<QString, QString> stored;
    for (q.First(); !q.Eof(); q.Next())
        stored[q.FieldByName(u"FieldName").AsString()] = q.FieldByName(u"DefaultValue").AsString();
    EXPECT_EQ(stored.value("VehVIN"), "1HGCM826?3A??????");
    EXPECT_FALSE(stored.contains("OwnCity"));  // the old rows went with the override
    EXPECT_FALSE(stored.contains("Plate"));
    EXPECT_EQ(stored.value("PlateTagCode"), "N");
    EXPECT_EQ(CompanyDb().RowCount("QzDfTmpl"), 1);

    // Declining the override saves nothing. (The new vehicle's VIN that decodes to nothing is
    // told in its own box first.)
    Edit("edVehVIN")->setText("2HGCM82633A004352");
    Messages.QueueInput("FLEET");
    Messages.QueueAnswer(mrNo);
    form.SaveAsTemplate();
    q.Close();
    q.Open();
    QString vin;
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(u"FieldName").AsString() == u"VehVIN")
            vin = q.FieldByName(u"DefaultValue").AsString();
    EXPECT_EQ(vin, "1HGCM826?3A??????");
}

// A temporary tag's certificate is one deal's: a template made from a deal that issues one
// keeps the choice but not the number.
TEST_F(TRegEntryForm, ATemplateKeepsNoTemporaryTagCertificate) {
    Deal("A0000001", {{"VehTransmissionType", "Y"}, {"Warranty", "12345678"}});
    TfrmRegEntry& form = Open({"A0000001"});
    ASSERT_EQ(Edit("edCetificate")->text(), "12345678");
    Messages.QueueInput("TAGS");
    form.SaveAsTemplate();
    TQuery q;
    q.SetDatabase(&CompanyDb());
    q.SetSQL("SELECT FieldName, DefaultValue FROM QzDefault");
    q.Open();
    QMap<QString, QString> stored;
    for (q.First(); !q.Eof(); q.Next())
        stored[q.FieldByName(u"FieldName").AsString()] = q.FieldByName(u"DefaultValue").AsString();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.value("VehTransmissionType"), "Y");
    EXPECT_FALSE(stored.contains("Warranty")) << stored.value("Warranty").toStdString();
    EXPECT_EQ(Column("A0000001", "Warranty"), "12345678") << "the deal keeps its own";
}

// Templates saved one after another in a session each take an id of their own, and the list
// of templates (the New dialog's) shows every one.
TEST_F(TRegEntryForm, TemplatesSavedOneAfterAnotherTakeTheirOwnIds) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    QList<std::pair<QString, int>> listed;
    Module().GetDefaultsList(listed);  // the template list is open before the saves
    EXPECT_TRUE(listed.isEmpty());
    Edit("edVehVIN")->setText("1HGCM82633A004352");
    Messages.QueueInput("first");
    form.SaveAsTemplate();
    Edit("edVehVIN")->setText("2T1BURHEXJC043821");
    Messages.QueueInput("second");
    form.SaveAsTemplate();

    listed.clear();
    Module().GetDefaultsList(listed);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].first, "FIRST");
    EXPECT_EQ(listed[1].first, "SECOND");
    EXPECT_NE(listed[0].second, listed[1].second);
    auto vinOf = [&](int id) {
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL("SELECT DefaultValue FROM QzDefault WHERE TemplateId = :id AND FieldName = 'VehVIN'");
        q.SetParam("id", id);
        q.Open();
        return q.FieldByName(u"DefaultValue").AsString();
    };
    EXPECT_EQ(vinOf(listed[0].second), "1HGCM826?3A??????");
    EXPECT_EQ(vinOf(listed[1].second), "2T1BURHE?JC??????");
}

TEST_F(TRegEntryForm, TabFromTheLastControlOfAPageShowsTheNextPage) {
    TfrmRegEntry& form = OpenShown(TRegPage::Vehicle);
    QWidget* last = nullptr;
    for (const QString& name : form.PageControls(TRegPage::Vehicle)) {
        QWidget* c = form.Control(name);
        if (c->isEnabled() && c->isVisibleTo(form.Sheet(TRegPage::Vehicle)) && (c->focusPolicy() & Qt::TabFocus))
            last = c;
    }
    ASSERT_NE(last, nullptr);
    last->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(form.RegEntryPageControl->currentIndex(), int(TRegPage::Lien));
    EXPECT_TRUE(form.Sheet(TRegPage::Lien)->isAncestorOf(QApplication::focusWidget()));
}

// The owner's and the lessee's two addresses stand each under its own heading, so the clerk
// sees which is the residence and which the mailing address.
TEST_F(TRegEntryForm, TheResidenceAndTheMailingAddressStandUnderTheirHeadings) {
    TfrmRegEntry& form = OpenShown(TRegPage::Owner);
    const struct {
        const char* Control;
        const char* Heading;
    } cases[] = {{"edOwnResAddr1", "Residence/Business Address"}, {"mcbOwnResState", "Residence/Business Address"},
                 {"edOwnMailAddr1", "Mailing Address"},           {"mcbOwnMailState", "Mailing Address"},
                 {"edLseResAddr1", "Residence/Business Address"}, {"mcbLseResState", "Residence/Business Address"},
                 {"edLseMailAddr1", "Mailing Address"},           {"mcbLseMailState", "Mailing Address"},
                 {"mcbTaxExempt", "Owner Address"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Control);
        QWidget* control = form.Control(c.Control);
        ASSERT_NE(control, nullptr);
        auto* box = qobject_cast<QGroupBox*>(control->parentWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), c.Heading);
    }
    // Both parts show while their box shows, and leave with it.
    EXPECT_TRUE(form.ParentVisible("edOwnMailAddr1"));
    qobject_cast<QWidget*>(form.Control("mcbTaxExempt")->parentWidget())->hide();
    EXPECT_FALSE(form.ParentVisible("edOwnMailAddr1"));
}

TEST_F(TRegEntryForm, PageIconsFollowTheGroups) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    QTabBar* tabs = form.RegEntryPageControl->tabBar();
    EXPECT_EQ(tabs->tabData(int(TRegPage::Owner)).toBool(), false);
    EXPECT_TRUE(tabs->tabToolTip(int(TRegPage::Owner)).startsWith("Still to be keyed: "))
        << "the warning names what it wants: " << tabs->tabToolTip(int(TRegPage::Owner)).toStdString();
    // Owner 1 entered in full makes the owner page valid; the last field missing is named.
    Map("mcbOwnNames")->SetComboValue("1");
    Map("mcbOwn1Type")->SetComboValue("B");
    Combo("cbOwn1LastName")->setEditText("ACME");
    form.ApplyEnableRules();
    form.StatusValGroup->InitValidation();
    QHelpEvent hover(QEvent::ToolTip, QPoint(1, 1), tabs->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(tabs, &hover);
    EXPECT_EQ(tabs->tabData(int(TRegPage::Owner)).toBool(), false);
    EXPECT_EQ(tabs->tabToolTip(int(TRegPage::Owner)).toStdString(), "Still to be keyed: Owners DMV Cust No");
    Edit("edOwn1CustNo")->setText("77");
    form.ApplyEnableRules();
    form.StatusValGroup->InitValidation();
    EXPECT_EQ(tabs->tabData(int(TRegPage::Owner)).toBool(), true);
    EXPECT_EQ(tabs->tabToolTip(int(TRegPage::Owner)).toStdString(), "");
}

// Every page that shows the warning mark names on hover what is still to be keyed there,
// whichever page is in front.
TEST_F(TRegEntryForm, EveryWarningMarkNamesWhatIsStillToBeKeyed) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    form.show();
    QApplication::setActiveWindow(&form);
    QTabBar* tabs = form.RegEntryPageControl->tabBar();
    for (int front = 0; front < tabs->count(); ++front) {
        form.RegEntryPageControl->setCurrentIndex(front);
        QCoreApplication::processEvents();
        int warned = 0;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            if (tabs->tabIcon(tab).isNull() || tabs->tabData(tab).toBool())
                continue;
            ++warned;
            QHelpEvent hover(QEvent::ToolTip, tabs->tabRect(tab).center(), tabs->mapToGlobal(tabs->tabRect(tab).center()));
            QApplication::sendEvent(tabs, &hover);
            EXPECT_TRUE(tabs->tabToolTip(tab).startsWith("Still to be keyed: "))
                << tabs->tabText(tab).toStdString() << " with " << tabs->tabText(front).toStdString()
                << " in front: " << tabs->tabToolTip(tab).toStdString();
        }
        EXPECT_GT(warned, 0);
    }
}

// A page warns only where something can be keyed: the locked pages of a processed deal do not,
// however its fields stand, and the open deal next to it warns again.
TEST_F(TRegEntryForm, ALockedPageDoesNotWarn) {
    // At the F&I station a deal sent to the title clerk (P) is shown with its pages locked.
    Services.StationType = [] { return int(stFnI); };
    TRegEntryServices::Set(Services);
    Deal("A0000001");
    Deal("A0000002", {{"TransactionStatus", "P"}});
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    QTabBar* tabs = form.RegEntryPageControl->tabBar();
    const int lien = int(TRegPage::Lien);
    ASSERT_FALSE(tabs->tabData(lien).toBool()) << "no number of lienholders yet";
    EXPECT_FALSE(tabs->tabIcon(lien).isNull()) << "the open deal's lien page wants input";
    EXPECT_FALSE(tabs->tabToolTip(lien).isEmpty());
    ASSERT_TRUE(form.SelectDeal(1));
    ASSERT_FALSE(form.Sheet(TRegPage::Lien)->isEnabled());
    ASSERT_FALSE(tabs->tabData(lien).toBool()) << "its fields are as empty as before";
    EXPECT_TRUE(tabs->tabIcon(lien).isNull()) << "nothing on the locked page can be keyed";
    EXPECT_EQ(tabs->tabToolTip(lien).toStdString(), "");
    ASSERT_TRUE(form.SelectDeal(0));
    EXPECT_FALSE(tabs->tabIcon(lien).isNull());
}

} // namespace

namespace {

TEST_F(TRegEntryTest, OwnerThreeIdentifiersAreNotReadableInTheDatabaseFile) {
    Deal("A0000001");
    Deal("A0000002");
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    Map("mcbOwnNames")->SetComboValue("3");
    Edit("edOwn3SSN")->setText("123456789");
    Edit("edOwn3CustNo")->setText("4455");
    Edit("edOwn3FirstName")->setText("ANN");
    ASSERT_TRUE(form.SelectDeal(1));
    TTable raw;  // no cipher: the column as the file holds it
    raw.SetDatabase(&CompanyDb());
    raw.SetTableName("QzRegt2");
    raw.Open();
    ASSERT_TRUE(raw.Locate("Control", "A0000001"));
    for (const char16_t* column : {u"Own_misc1", u"Own_misc2"}) {
        const QString stored = raw.FieldByName(column).AsString();
        EXPECT_FALSE(stored.contains("123456789") || stored.contains("4455") || stored.contains("ANN"));
        EXPECT_TRUE(TEncBase::IsStoredForm(stored));
    }
    EXPECT_EQ(Column("A0000001", "Own_misc1", true), "N|4455|||123456789");
}

} // namespace

namespace {

// The decoder double: knows one VIN (a 2019 HONDA pickup) and nothing else.
class VinDecoding : public TRegEntryTest {
protected:
    // The form shown and active on its Vehicle page, the focus in the VIN box.
    QLineEdit* FocusVin(TfrmRegEntry& form) {
        form.show();
        QApplication::setActiveWindow(&form);
        form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Vehicle));
        QLineEdit* vin = Edit("edVehVIN");
        vin->setEnabled(true);
        vin->setFocus();
        return vin;
    }
    void SetUp() override {
        TRegEntryTest::SetUp();
        Services.NewVinDecoder = [this] {
            ++Decoders;
            auto alive = std::make_shared<int>(0);
            Alive = alive;
            return TRegEntryServices::TVinDecoder([this, alive](const QString& vin, TVinAnswer& answer, bool quiet) {
                ++Decodes;
                Quiet << quiet;
                if (vin != Known) {
                    // As the web decoder: the reason, and a box of its own unless quiet.
                    answer.Reason = UnknownReason;
                    if (!UnknownReason.isEmpty() && !quiet)
                        TMessages::Instance().MessageDlg(UnknownReason, TMsgKind::Error, TMsgButtons::Ok);
                    return true;
                }
                answer.CompletelyValid = true;
                answer.Make = "HOND";
                answer.Body = "PK";
                answer.Year = "19";
                answer.Model = "RIDGELINE";
                answer.Weight = 4400;
                answer.VehType = "T";
                return true;
            });
        };
        TRegEntryServices::Set(Services);
        Insert(TDatabase::ForFolder(Env.TblsPath), "QzMake", {{"MarlowName", "HOND"}, {"FullName", "HONDA"}});
    }
    const QString Known = "5FPYK3F71KB000001";
    QString UnknownReason;  // set: an unknown VIN comes back with this reason
    QList<bool> Quiet;      // of each decode
    int Decodes = 0;
    int Decoders = 0;
    // The last decoder made; expired once its form has let it go.
    std::weak_ptr<int> Alive;
};

TEST_F(VinDecoding, UnknownVinOfANewVehicleAsksForTheOverrideEverySecondTimeUntilChecked) {
    Deal("A0000001", {{"VehicleStatus", "N"}, {"VehType", "P"}});
    TfrmRegEntry& form = Open({"A0000001"});
    QLineEdit* vin = Edit("edVehVIN");
    vin->setEnabled(true);
    Messages.QueueAnswer(mrOk);
    vin->setText("1HGCM82633A999999");  // the change validates once
    const QString message = "VIN not found. Please select VIN override to enter details manually.";
    EXPECT_EQ(Messages.Texts().count(message), 1);
    EXPECT_TRUE(form.Control("CheckBoxVINoverride")->isEnabled());
    EXPECT_FALSE(TValControlItem::ItemOf(vin)->Valid());
    form.ValidateMe(vin);
    EXPECT_EQ(Messages.Texts().count(message), 1) << "the next validation shows nothing";
    EXPECT_FALSE(TValControlItem::ItemOf(vin)->Valid());
    qobject_cast<QCheckBox*>(form.Control("CheckBoxVINoverride"))->setChecked(true);  // revalidates the VIN
    EXPECT_TRUE(TValControlItem::ItemOf(vin)->Valid());
    EXPECT_EQ(Messages.Texts().count(message), 1);
}

// The VIN is decoded when the clerk leaves its box, not at each key typed into it.
TEST_F(VinDecoding, AKnownVinTypedFillsTheVehicleWhenItsBoxIsLeftAndTruckBecomesCommercial) {
    Deal("A0000001", {{"VehicleStatus", "U"}, {"VehType", "P"}});
    TfrmRegEntry& form = Open({"A0000001"});
    QLineEdit* vin = FocusVin(form);
    vin->clear();
    const int before = Decodes;
    QTest::keyClicks(vin, Known);
    EXPECT_EQ(Decodes, before) << "nothing decoded while typing";
    EXPECT_EQ(Edit("edModel")->text(), "");
    Edit("edVehYear")->setEnabled(true);
    Edit("edVehYear")->setFocus();
    EXPECT_GT(Decodes, before) << "decoded as the box is left (the vehicle use it fills revalidates it)";
    EXPECT_EQ(Combo("cbVehMake")->currentText(), "HONDA (HOND)");
    EXPECT_EQ(Edit("edVehYear")->text(), "2019");
    EXPECT_EQ(Edit("edModel")->text(), "RIDGELINE");
    EXPECT_EQ(Map("mcbVehType")->CurrentCode(), "C");
    EXPECT_EQ(form.Fields().VehMake, "HOND");
}

// A truck's VIN (any VIN is given to the decoder) typed into a deal made from a template: the
// decoder's box does not come at each key and take the rest of the typing; the VIN is decoded
// once, as the box is left, and its reason told then.
TEST_F(VinDecoding, TypingAVinShowsNoBoxPerKeyAndTheWholeVinArrives) {
    UnknownReason = "VIN must be 17 letters and digits (no I, O or Q)";
    Deal("A0000001", {{"VehicleStatus", "U"}, {"VehType", "T"}, {"VehVIN", "1HGCM826?33??????"}});
    TfrmRegEntry& form = Open({"A0000001"});
    QLineEdit* vin = FocusVin(form);
    vin->selectAll();
    Messages.Clear();
    QTest::keyClicks(vin, "1HGCM82633A0043");
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join(" | ").toStdString();
    EXPECT_EQ(vin->text(), "1HGCM82633A0043");
    Edit("edVehYear")->setEnabled(true);
    Edit("edVehYear")->setFocus();
    EXPECT_EQ(Messages.Texts(), QStringList{UnknownReason}) << "told once, as the box is left";
}

// A deal made from a template holds the template's vehicle for its VIN pattern. A real VIN typed
// over it that the decoder refuses (here by its check digit) leaves make, body and year empty, so
// the Vehicle page is not passed with another vehicle's make and model beside the VIN, whether
// the vehicle is new or used; what the clerk typed since stays.
TEST_F(VinDecoding, ARefusedVinTypedOverATemplatePatternDoesNotKeepTheTemplatesVehicle) {
    UnknownReason = "VIN 1HGCM82633A004353 fails the check digit";
    struct TCase {
        const char* Control;
        const char* Status;
        bool ModelTyped;  // the clerk typed the model before the VIN
    };
    for (const TCase& c : {TCase{"A0000001", "U", false}, TCase{"A0000002", "N", false},
                           TCase{"A0000003", "U", true}}) {
        SCOPED_TRACE(std::string(c.Control) + " status " + c.Status + (c.ModelTyped ? " model typed" : ""));
        Deal(c.Control, {{"VehicleStatus", c.Status}, {"VehType", "P"}, {"VehVIN", "1HGCM826?3A??????"},
                         {"VehMake", "HOND"}, {"VehYear", "2003"}, {"TradeToName", "ACCORD"}, {"VehBody", "4D"}});
        TfrmRegEntry& form = Open({c.Control});
        ASSERT_EQ(Combo("cbVehMake")->currentText(), "HONDA (HOND)");
        ASSERT_EQ(Edit("edModel")->text(), "ACCORD");
        if (c.ModelTyped)
            Edit("edModel")->setText("CIVIC");
        QLineEdit* vin = FocusVin(form);
        vin->selectAll();
        Messages.QueueAnswer(mrOk);
        QTest::keyClicks(vin, "1HGCM82633A004353");
        Edit("edVehYear")->setEnabled(true);
        Edit("edVehYear")->setFocus();
        EXPECT_TRUE(Messages.Texts().join('\n').contains(UnknownReason)) << "the refusal is told";
        EXPECT_EQ(Combo("cbVehMake")->currentText(), "");
        EXPECT_EQ(Edit("edVehYear")->text(), "");
        EXPECT_EQ(Edit("edModel")->text(), c.ModelTyped ? "CIVIC" : "");
        EXPECT_FALSE(form.Group(TRegPage::Vehicle)->Valid()) << "the Vehicle page is not passed";
        delete Form.data();
        Messages.Clear();
    }
}

// The reason a deal's VIN cannot be decoded is told at the first opening of the deal, not at
// every one.
TEST_F(VinDecoding, TheReasonOfAnUndecodedVinIsToldAtTheFirstOpeningOnly) {
    UnknownReason = "VIN pattern not found";
    Deal("A0000009", {{"VehicleStatus", "U"}, {"VehType", "T"}, {"VehVIN", "1HGCM82633A004352"}});
    Open({"A0000009"});
    EXPECT_EQ(Messages.Texts().count(UnknownReason), 1);
    delete Form.data();
    Messages.Clear();
    Open({"A0000009"});
    EXPECT_EQ(Messages.Texts().count(UnknownReason), 0) << "the second opening is quiet";
    ASSERT_FALSE(Quiet.isEmpty());
    EXPECT_TRUE(Quiet.last());
}

TEST_F(VinDecoding, EachFormHasItsOwnDecoderWhichGoesWithIt) {
    Deal("A0000001", {{"VehicleStatus", "U"}, {"VehType", "P"}});
    Open({"A0000001"});
    EXPECT_EQ(Decoders, 1);
    EXPECT_FALSE(Alive.expired()) << "the open form keeps its decoder";
    delete Form.data();
    EXPECT_TRUE(Alive.expired()) << "the closed form's decoder is freed with it";
    Open({"A0000001"});
    EXPECT_EQ(Decoders, 2) << "the next form starts with a decoder of its own";
    EXPECT_FALSE(Alive.expired());
}

// A new vehicle's VIN that decodes to nothing is one mistake: one box, naming the decoder's
// reason and the way out, with the override already offered; neither validating again nor
// going to another deal and back tells it again.
TEST_F(VinDecoding, AnUnknownVinOfANewVehicleIsToldInOneBoxOnce) {
    UnknownReason = "VIN pattern not found\rWeb Service VIN Request was unsuccessful";
    Deal("A0000001", {{"VehicleStatus", "N"}, {"VehType", "P"}});
    Deal("A0000002", {{"VehicleStatus", "N"}, {"VehType", "P"}});
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    QLineEdit* vin = FocusVin(form);
    Messages.Clear();
    QTest::keyClicks(vin, "1HGCM82633A999999");
    Edit("edVehYear")->setEnabled(true);
    Edit("edVehYear")->setFocus();
    EXPECT_EQ(Messages.Texts(), QStringList{UnknownReason + "\n" + TfrmRegEntry::VinNotFoundText});
    EXPECT_TRUE(form.Control("CheckBoxVINoverride")->isEnabled());
    EXPECT_FALSE(TValControlItem::ItemOf(vin)->Valid());
    form.ValidateMe(vin);
    ASSERT_TRUE(form.SelectDeal(1));
    EXPECT_EQ(form.ControlCombo->currentText(), "A0000002") << "the other deal is shown";
    ASSERT_TRUE(form.SelectDeal(0));
    EXPECT_EQ(form.ControlCombo->currentText(), "A0000001");
    EXPECT_EQ(Messages.Texts().size(), 1) << Messages.Texts().join(" | ").toStdString();
    EXPECT_EQ(Column("A0000001", "VehVIN"), "1HGCM82633A999999");
}

// The override stands for a VIN the decoder does not know, never for one the state cannot hold.
TEST_F(VinDecoding, TheOverrideNeverTakesAVinWithIOrOOrQ) {
    Deal("A0000001", {{"VehicleStatus", "N"}, {"VehType", "P"}});
    TfrmRegEntry& form = Open({"A0000001"});
    QLineEdit* vin = Edit("edVehVIN");
    vin->setEnabled(true);
    vin->setText("1HGCM82633A999999");
    auto* override = qobject_cast<QCheckBox*>(form.Control("CheckBoxVINoverride"));
    override->setChecked(true);
    ASSERT_TRUE(TValControlItem::ItemOf(vin)->Valid()) << "an unknown VIN of a new vehicle, overridden";
    Messages.Clear();
    for (const char* wrong : {"1HGCM82633A9I9999", "1HGCM82633A9O9999", "1HGCM82633A9Q9999"}) {
        vin->setText(wrong);
        override->setEnabled(true);
        override->setChecked(true);
        form.ValidateMe(vin);
        EXPECT_FALSE(TValControlItem::ItemOf(vin)->Valid()) << wrong;
        EXPECT_FALSE(override->isChecked()) << wrong;
    }
    EXPECT_EQ(Messages.Texts().count(TfrmRegEntry::VinLettersText), 3) << "once per VIN";
    EXPECT_EQ(Messages.Texts().count(TfrmRegEntry::VinNotFoundText), 0);
}

// A VIN with a letter the state never gives out is told once and goes: the box and the deal's
// row keep the deal's last sound VIN (or none), whether the box is left or the deal saved while
// the clerk is still in it.
TEST_F(VinDecoding, AVinWithIOrOOrQIsNeverStored) {
    struct TCase {
        const char* Control;
        const char* Stored;  // the deal's VIN before the clerk types
        bool SaveInBox;      // saved with the focus still in the box
    };
    for (const TCase& c : {TCase{"A0000001", "5FPYK3F71KB000001", false}, TCase{"A0000002", "", false},
                           TCase{"A0000003", "5FPYK3F71KB000001", true},
                           TCase{"A0000004", "1HGCM8263QAO04Q52", false}}) {
        SCOPED_TRACE(std::string(c.Control) + " " + c.Stored + (c.SaveInBox ? " saved in the box" : " box left"));
        Deal(c.Control, {{"VehicleStatus", "U"}, {"VehType", "P"}, {"VehVIN", c.Stored}});
        TfrmRegEntry& form = Open({c.Control});
        QLineEdit* vin = FocusVin(form);
        vin->selectAll();
        Messages.Clear();
        QTest::keyClicks(vin, "1HGCM8263IAO04Q52");
        if (c.SaveInBox) {
            ASSERT_TRUE(form.SaveCurrentDeal());
        } else {
            Edit("edVehYear")->setEnabled(true);
            Edit("edVehYear")->setFocus();
        }
        const QString sound = RegEntryRules::VinLettersValid(c.Stored) ? c.Stored : "";
        EXPECT_EQ(Messages.Texts().count(TfrmRegEntry::VinLettersText), 1);
        EXPECT_EQ(vin->text(), sound);
        ASSERT_TRUE(form.SaveCurrentDeal());
        EXPECT_EQ(Column(c.Control, "VehVIN"), sound);
        delete Form.data();
    }
}

// A VIN that decodes to nothing takes away what the VIN before it decoded; what the clerk keyed
// in place of a decoded value stays.
TEST_F(VinDecoding, AFailedDecodeClearsWhatThePreviousVinDecoded) {
    Deal("A0000001", {{"VehicleStatus", "U"}, {"VehType", "P"}});
    TfrmRegEntry& form = Open({"A0000001"});
    QLineEdit* vin = FocusVin(form);
    vin->clear();
    QTest::keyClicks(vin, Known);
    Edit("edVehYear")->setEnabled(true);
    Edit("edVehYear")->setFocus();
    ASSERT_EQ(Edit("edModel")->text(), "RIDGELINE");
    ASSERT_EQ(Combo("cbVehMake")->currentText(), "HONDA (HOND)");
    Edit("edEmptyWeight")->setText("4600");  // the clerk's own weight
    vin->setFocus();
    vin->selectAll();
    QTest::keyClicks(vin, "1HGCM82633A999999");
    Edit("edVehYear")->setFocus();
    EXPECT_EQ(Edit("edModel")->text(), "");
    EXPECT_EQ(Edit("edVehYear")->text(), "");
    EXPECT_EQ(Combo("cbVehMake")->currentText(), "");
    EXPECT_EQ(Edit("edEmptyWeight")->text(), "4600") << "the clerk's value stays";
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "TradeToName"), "") << "the model column";
}

// A decoded commercial vehicle opens its weight and USDOT number as the clerk's own choice of
// the vehicle use does.
TEST_F(VinDecoding, ADecodedCommercialVehicleOpensItsWeight) {
    Deal("A0000001", {{"VehicleStatus", "U"}, {"VehType", "P"}});
    TfrmRegEntry& form = Open({"A0000001"});
    ASSERT_FALSE(Edit("edGVW")->isEnabled());
    QLineEdit* vin = FocusVin(form);
    vin->clear();
    QTest::keyClicks(vin, Known);
    Edit("edVehYear")->setEnabled(true);
    Edit("edVehYear")->setFocus();
    ASSERT_EQ(Map("mcbVehType")->CurrentCode(), "C");
    EXPECT_TRUE(Edit("edGVW")->isEnabled());
    EXPECT_TRUE(Edit("edUSDOT")->isEnabled());
    // A weight that is keyed but refused says what it must be.
    Edit("edGVW")->setText("6500");
    form.ValidateMe(Edit("edGVW"));
    {
        // The hints are read as the clerk reads them: on hovering over the tabs.
        QHelpEvent hover(QEvent::ToolTip, QPoint(1, 1), form.RegEntryPageControl->tabBar()->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(form.RegEntryPageControl->tabBar(), &hover);
    }
    EXPECT_TRUE(form.RegEntryPageControl->tabToolTip(int(TRegPage::Vehicle)).contains("GVW (a whole multiple of 1000)"))
        << form.RegEntryPageControl->tabToolTip(int(TRegPage::Vehicle)).toStdString();
}

TEST_F(VinDecoding, AVinOfTenForAUsedCarIsValidAndFillsNothing) {
    Deal("A0000001", {{"VehicleStatus", "U"}, {"VehType", "P"}});
    TfrmRegEntry& form = Open({"A0000001"});
    QLineEdit* vin = Edit("edVehVIN");
    vin->setEnabled(true);
    vin->setText("1HGCM82633");
    form.ValidateMe(vin);
    EXPECT_TRUE(TValControlItem::ItemOf(vin)->Valid());
    EXPECT_EQ(Edit("edModel")->text(), "");
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

} // namespace

namespace {

TEST_F(TRegEntryTest, ANewCompanyOwnerIsOfferedToTheOwnerTableOnceAndAKnownOneBringsItsNumber) {
    Insert(DataDb(), "QzOwner", {{"OwnerId", "1"}, {"LastName", "ACME LEASING"}, {"OwnerIDNo", "900"}});
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    Map("mcbOwn1Type")->SetComboValue("C");
    Combo("cbOwn1LastName")->setEditText("NEW CO");
    Messages.QueueAnswer(mrYes);
    form.UpdateOwnerInformation(Combo("cbOwn1LastName"));
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Text, "New owner: NEW CO\n\rSave information in Owner Table?");
    EXPECT_EQ(DataDb().RowCount("QzOwner"), 2);
    EXPECT_GE(Combo("cbOwn2LastName")->findText("NEW CO"), 0) << "the pick lists are rebuilt";
    form.UpdateOwnerInformation(Combo("cbOwn1LastName"));
    EXPECT_EQ(Messages.Shown().size(), 1) << "the same name is not offered again";

    Combo("cbOwn1LastName")->setEditText("ACME LEASING");
    form.UpdateOwnerInformation(Combo("cbOwn1LastName"));
    EXPECT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Edit("edOwn1CustNo")->text(), "900");
    EXPECT_EQ(form.Fields().Own1.CustID, "900");
    EXPECT_EQ(form.Fields().Own1.LastName, "ACME LEASING");
}

} // namespace

// Pointing at a tool button shows what that button does, not its caption again.
TEST_F(TRegEntryForm, EachToolButtonsHoverHelpSaysWhatItDoes) {
    TfrmRegEntry& form = OpenShown(TRegPage::Owner);
    const QList<QToolBar*> bars = form.findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 2) << "the tool buttons' two rows";
    QStringList helps;
    QList<std::pair<QToolBar*, QAction*>> buttons;
    for (QToolBar* bar : bars)
        for (QAction* action : bar->actions())
            buttons << std::pair{bar, action};
    for (const auto& [bar, action] : buttons) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!button || !action->isVisible())
            continue;
        action->setEnabled(true);  // the popup describes enabled buttons only
        THoverHelp::Instance().SwitchHover(&form, button, true);
        const QString help = THoverHelp::Instance().HelpText();
        const QString caption = action->text().remove('&');
        EXPECT_FALSE(help.isEmpty()) << caption.toStdString();
        EXPECT_NE(help, caption) << caption.toStdString();
        EXPECT_FALSE(helps.contains(help)) << help.toStdString();
        helps << help;
        if (action->objectName() == "actRemove")
            EXPECT_EQ(help, "Take the current deal off the editing list; the deal is kept");
    }
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    EXPECT_GE(helps.size(), 10);
}
