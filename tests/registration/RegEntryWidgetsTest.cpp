// The entry form's controls as the binding reads and fills them: widgets of each kind the
// control table makes, by name, without the form.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <memory>

#include "registration/entry/RegEntryWidgets.h"
#include "registration/entry/RegFields.h"
#include "registration/entry/RegRow.h"
#include "shell/forms/CurrencyEdit.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/MapComboBox.h"

namespace {

// One widget per control of the table that the tests name, of the kind the table gives it.
class RegEntryWidgetsTest : public ::testing::Test {
protected:
    // An unknown name records a failure and still gets a plain line edit, so a misspelt name shows
    // up in the report and not as a null pointer. The widget is a child of Page, which deletes it,
    // and is filed in Controls, where Widgets finds it. Calling Make again for a name replaces the
    // filed entry, while the earlier widget lives on under Page.
    QWidget* Make(const char* name) {
        const TRegControlDef* def = TRegEntryControls::Find(QString::fromLatin1(name));
        EXPECT_NE(def, nullptr) << name;
        QWidget* control = nullptr;
        switch (def ? def->Kind : TRegKind::Edit) {
        case TRegKind::Combo:
        case TRegKind::Dealer: {
            // Editable, so that a text outside the list, such as ELMTOWN, can be shown and read
            // back.
            auto* combo = new QComboBox(&Page);
            combo->setEditable(true);
            control = combo;
            break;
        }
        case TRegKind::Map: {
            // An item is its shown text, a bar and its code, and the part that goes in and comes
            // back is the code: TRK for the Truck item. The index is set to -1 because Qt selects
            // the first item added to an empty combo, and an untouched control would then read as
            // PAS.
            auto* map = new TMapComboBox(&Page);
            map->addItems({"Passenger|PAS", "Truck|TRK"});
            map->setCurrentIndex(-1);
            control = map;
            break;
        }
        case TRegKind::State: {
            // Not editable, so a state is shown by selecting its item: index 1 is QZ, which later
            // tests use, and -1 is no choice.
            auto* states = new QComboBox(&Page);
            states->addItems({"AB", "QZ"});
            states->setCurrentIndex(-1);
            control = states;
            break;
        }
        case TRegKind::Date:
            control = new TDateMaskEdit(&Page);
            break;
        case TRegKind::Money:
            control = new TCurrencyEdit(&Page);
            break;
        case TRegKind::Check:
            control = new QCheckBox(&Page);
            break;
        default:
            control = new QLineEdit(&Page);
            break;
        }
        control->setObjectName(QString::fromLatin1(name));
        Controls[QString::fromLatin1(name)] = control;
        return control;
    }
    // Makes the control on first use and returns the same widget afterwards. T has to match the
    // kind Make builds for the name, since the cast gives null for another type.
    template <class T>
    T* Get(const char* name) {
        QWidget* control = Controls.value(QString::fromLatin1(name));
        return qobject_cast<T*>(control ? control : Make(name));
    }

    // Page comes first so that it is destroyed last, and Controls precedes Widgets because members
    // are built in the order declared. The tests depend on Widgets seeing entries added to
    // Controls later.
    QWidget Page;
    QHash<QString, QWidget*> Controls;
    TRegEntryWidgets Widgets{Controls};
};

TEST_F(RegEntryWidgetsTest, APartGoesIntoEachKindOfControlAndComesBackTheSame) {
    struct TCase {
        const char* Control;
        const char* Part;
        const char* Back;
    } cases[] = {
        {"cbCreateOwn3", "Y", "Y"},          {"cbCreateOwn3", "N", "N"},
        {"mcbOwn3Type", "TRK", "TRK"},       {"mcbOwn3Type", "", ""},
        {"deOwn3DOBDate", "20240131", "20240131"}, {"deOwn3DOBDate", "", ""},
        {"mcbOwn3State", "QZ", "QZ"},        {"mcbOwn3State", " AB ", "AB"},  // a fixed list: the item
        {"mcbOwn3State", "ZZ", ""},          {"mcbOwn3City", "ELMTOWN", "ELMTOWN"},
        {"edOwn3FirstName", "ANN", "ANN"},   {"edOwn3FirstName", "", ""},
    };
    // Cases for one control share a widget, so their order matters: the empty part after TRK has
    // to clear the choice, and ZZ after AB has to leave no state selected.
    for (const TCase& c : cases) {
        QWidget* control = Controls.value(QString::fromLatin1(c.Control));
        if (!control)
            control = Make(c.Control);
        TRegEntryWidgets::PutPart(control, QString::fromLatin1(c.Part));
        EXPECT_EQ(TRegEntryWidgets::PartOf(control), c.Back) << c.Control << " " << c.Part;
    }
    // A missing control reads like an empty one.
    EXPECT_EQ(TRegEntryWidgets::PartOf(nullptr), "");
}

TEST_F(RegEntryWidgetsTest, APartAlreadyShownLeavesTheEditAloneWhileATextIsSetAgain) {
    auto* edit = Get<QLineEdit>("edPlateNew");
    edit->setText("ABC123");
    // The cursor tells whether the text was set, because setText moves it to the end: 2 means the
    // edit was left alone, and 6, the length of ABC123, that it was set again.
    edit->setCursorPosition(2);
    Widgets.Put("edPlateNew", TRegPut::Part, "ABC123");
    EXPECT_EQ(edit->cursorPosition(), 2);
    Widgets.Put("edPlateNew", TRegPut::Text, "ABC123");
    EXPECT_EQ(edit->cursorPosition(), 6);
    Widgets.Put("edPlateNew", TRegPut::Part, "XYZ");
    EXPECT_EQ(edit->text(), "XYZ");
}

TEST_F(RegEntryWidgetsTest, PutsOfADealerAValueAndTheEnabling) {
    auto* dealer = Get<QComboBox>("cbCons");
    dealer->addItems({"ACME MOTORS", "BEST CARS"});
    // BEST CARS selects index 1. The next two names are put on the same combo, so they must also
    // drop that selection to -1 while the text shows what was put.
    for (const auto& [name, index] : {std::pair{"BEST CARS", 1}, {"NEW DEALER", -1}, {"", -1}}) {
        Widgets.Put("cbCons", TRegPut::Dealer, QString::fromLatin1(name));
        EXPECT_EQ(dealer->currentIndex(), index) << name;
        EXPECT_EQ(dealer->currentText(), name);
    }

    auto* date = Get<TDateMaskEdit>("deLien1Date");
    Widgets.Put("deLien1Date", TRegPut::Value, "20240131");
    QDate shown;
    ASSERT_TRUE(date->TryAsDateTime(shown));
    EXPECT_EQ(shown, QDate(2024, 1, 31));

    auto* check = Get<QCheckBox>("CheckBoxVINoverride");
    // The value here switches the control itself on or off, not its tick.
    Widgets.Put("CheckBoxVINoverride", TRegPut::Enabled, "N");
    EXPECT_FALSE(check->isEnabled());
    Widgets.Put("CheckBoxVINoverride", TRegPut::Enabled, "Y");
    EXPECT_TRUE(check->isEnabled());

    // A name the form has no control of is ignored.
    Widgets.Put("edNoSuchControl", TRegPut::Text, "X");
    EXPECT_FALSE(Widgets.BoxShown("edNoSuchControl"));
}

TEST_F(RegEntryWidgetsTest, ABoxIsShownWhenTheControlsParentIs) {
    auto* box = new QWidget(&Page);
    auto* edit = new QLineEdit(box);
    // Filed by hand because Make would parent the edit to Page, and this test needs a box between
    // the two.
    Controls["edPlateNew"] = edit;
    Page.show();
    EXPECT_TRUE(Widgets.BoxShown("edPlateNew"));
    box->hide();
    EXPECT_FALSE(Widgets.BoxShown("edPlateNew"));
    // The control itself hidden in a shown box still counts as shown.
    box->show();
    edit->hide();
    EXPECT_TRUE(Widgets.BoxShown("edPlateNew"));
}

TEST_F(RegEntryWidgetsTest, ASaveReadsEachItemsControlTheWayTheBindingAsks) {
    auto def = [](const char* name) {
        for (const TRegControlDef* d : TRegEntryControls::LoaderItems())
            if (d->Name == QLatin1String(name))
                return d;
        // The cast gives both returns one type, which a lambda without a declared return type
        // needs.
        return static_cast<const TRegControlDef*>(nullptr);
    };
    // The controls are made before the cases run, since those read the hash directly and a name
    // not made yet would give null. cbLienVer is made and left unticked to read as N, and
    // edOwn1SSN is filled so that its empty result cannot come from an empty box.
    Get<QCheckBox>("cbCreateOwn1")->setChecked(true);
    Get<QLineEdit>("edOwn1MiddleName")->setText("QUINCY");
    Get<QComboBox>("mcbLien1State")->setCurrentIndex(1);
    Get<QComboBox>("mcbOwnResCity")->setEditText("OAKDALE");
    Get<TDateMaskEdit>("deLien1Date")->SetAsMarlowString("20240131");
    Get<QLineEdit>("edVehYear")->setText("2003");
    Get<QCheckBox>("cbLienVer");
    Get<QLineEdit>("edOwn1SSN")->setText("123456789");
    struct TCase {
        const char* Control;
        const char* Shown;
    } cases[] = {
        {"cbCreateOwn1", "Y"},  {"cbLienVer", "N"},        {"edOwn1MiddleName", "QUINCY"},
        {"mcbLien1State", "QZ"}, {"mcbOwnResCity", "OAKDALE"}, {"deLien1Date", "20240131"},
        {"edVehYear", "2003"},
        {"edOwn1SSN", ""},  // its pair is read by the binding
    };
    for (const TCase& c : cases) {
        const TRegControlDef* d = def(c.Control);
        ASSERT_NE(d, nullptr) << c.Control;
        EXPECT_EQ(TRegEntryWidgets::SavedShown(*d, Controls.value(QString::fromLatin1(c.Control))), c.Shown)
            << c.Control;
    }
    // A date edit holding no date gives no value.
    Get<TDateMaskEdit>("deLien1Date")->Clear();
    EXPECT_EQ(TRegEntryWidgets::SavedShown(*def("deLien1Date"), Controls.value("deLien1Date")), "");
}

TEST_F(RegEntryWidgetsTest, PackedPartsAreReadFromTheControlsFoundOnce) {
    // PackedParts keeps the controls it finds on its first call, so the widgets must be in the
    // hash before then.
    for (const TRegPack& pack : TRegEntryBinding::Packs())
        for (const char* name : pack.Controls)
            Make(name);
    Get<QLineEdit>("edOwn2Address1")->setText("1 MAIN ST");
    Get<QLineEdit>("edOwn2Zip")->setText("00101");
    Get<QComboBox>("mcbOwn2State")->setCurrentIndex(1);
    Get<QCheckBox>("cbCreateOwn4")->setChecked(true);
    std::vector<QStringList> packed = Widgets.PackedParts();
    ASSERT_EQ(packed.size(), TRegEntryBinding::Packs().size());
    for (size_t p = 0; p < packed.size(); ++p) {
        const TRegPack& pack = TRegEntryBinding::Packs()[p];
        ASSERT_EQ(packed[p].size(), qsizetype(pack.Controls.size())) << pack.Column;
        if (QLatin1String(pack.Column) == u"Lsr_misc3")
            EXPECT_EQ(packed[p], QStringList({"1 MAIN ST", "00101", "QZ"}));
        if (QLatin1String(pack.Column) == u"Own_misc7")
            EXPECT_EQ(packed[p].first(), "Y");
    }

    // Each save reads the values they hold then, from the same controls.
    Get<QLineEdit>("edOwn2Zip")->setText("00102");
    auto* other = new QLineEdit(&Page);
    other->setText("99999");
    // Replacing the entry shows that the lookup is not repeated: 1 MAIN ST still comes from the
    // first edit and 99999 stays out, while the new zip 00102 shows that the values are read
    // again.
    Controls["edOwn2Address1"] = other;
    packed = Widgets.PackedParts();
    for (size_t p = 0; p < packed.size(); ++p)
        if (QLatin1String(TRegEntryBinding::Packs()[p].Column) == u"Lsr_misc3")
            EXPECT_EQ(packed[p], QStringList({"1 MAIN ST", "00102", "QZ"}));
}

TEST_F(RegEntryWidgetsTest, TheShownNamesAndAddressesGoToTheRecordAsTheControlsShowThem) {
    Get<QComboBox>("cbOwn1LastName")->setEditText("SMITH");
    Get<QLineEdit>("edOwn1FirstName")->setText("ANN");
    Get<QComboBox>("mcbLien1State")->setCurrentIndex(1);
    Get<QLineEdit>("edLien1Address")->setText("2 OAK RD");
    TRegFields fields;
    // State index 1 arrives as its text, QZ.
    Widgets.TakeShown(fields);
    EXPECT_EQ(fields.Own1.LastName, "SMITH");
    EXPECT_EQ(fields.Own1.FirstName, "ANN");
    EXPECT_EQ(fields.Lien1Address.State, "QZ");
    EXPECT_EQ(fields.Lien1Address.Address1, "2 OAK RD");
    // Controls the form does not have leave their members alone.
    EXPECT_TRUE(fields.Lease1.LastName.isEmpty());
}

} // namespace
