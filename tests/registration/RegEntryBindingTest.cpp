// The binding of the entry form's controls to a deal's two rows, without the form: controls
// are a table of values, the rows a deal in the company's registration tables.
#include <gtest/gtest.h>

#include "MapRuleView.h"
#include "PackedParts.h"
#include "database/engine/Field.h"
#include "database/modules/ModulesFixture.h"
#include "database/modules/RegRecord.h"
#include "registration/entry/RegConverters.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegEntryBinding.h"
#include "registration/entry/RegFields.h"

namespace {

// Controls by name: what was put into them, the parts they hold and the values they show.
class TTableControls : public TRegBoundControls {
public:
    // Keeps the way of the put beside the value, since one control can be given both a part and an
    // enabled state.
    struct TPut {
        TRegPut How;
        QString Value;
    };
    // What the binding did, in order, for each control. Puts are only recorded: they change
    // neither Parts, Shown nor the view, so a later call in the same test still reads the values
    // the test set.
    QMap<QString, QList<TPut>> Puts;
    // Input set by a test: Parts feeds PackedParts and Shown feeds TakeShown.
    QMap<QString, QString> Parts, Shown;
    QSet<QString> HiddenBoxes;
    // Mutable because PackedParts is const; it lets a test prove that the controls were not read,
    // or were read just once.
    mutable int PackedReads = 0;

    void Put(const QString& name, TRegPut how, const QString& value) override { Puts[name] << TPut{how, value}; }
    bool BoxShown(const QString& name) const override { return !HiddenBoxes.contains(name); }
    std::vector<QStringList> PackedParts() const override {
        ++PackedReads;
        return PackedPartsOf(Parts);
    }
    // Only controls present in Shown are taken over. The others leave their slot in the fields
    // untouched, which differs from taking an empty text.
    void TakeShown(TRegFields& fields) const override {
        for (const TRegEntryBinding::TShownItem& item : TRegEntryBinding::ShownItems())
            if (Shown.contains(item.Def->Name))
                fields.TakeShownAt(item.Slot, Shown.value(item.Def->Name));
    }
    // The last put into a control ("<none>" when nothing was put).
    QString Last(const QString& name, TRegPut how) const {
        const QList<TPut> puts = Puts.value(name);
        for (auto it = puts.crbegin(); it != puts.crend(); ++it)
            if (it->How == how)
                return it->Value;
        return QStringLiteral("<none>");
    }
};

// The loader item of a control (its second binding where it has two: the issue plate type).
const TRegControlDef& Def(const char* name) {
    const TRegControlDef* found = nullptr;
    // The loop runs on after a match, so the last item of that name wins.
    for (const TRegControlDef* def : TRegEntryControls::LoaderItems())
        if (def->Name == QLatin1String(name))
            found = def;
    // ADD_FAILURE marks the test as failed but does not stop it, so some valid item has to be
    // returned; the first one serves only to keep the reference good.
    if (!found) {
        ADD_FAILURE() << name << " is no loader item";
        found = TRegEntryControls::LoaderItems().front();
    }
    return *found;
}

// Gives each test a binding over a real deal in the tables, with fields, view and controls that
// the test can change at will. The binding works on these same objects, so a value set in a test
// body counts from the next call on.
class RegEntryBindingTest : public TModulesTest {
protected:
    void SetUp() override {
        TModulesTest::SetUp();
        TRegDataModule& dm = NewDeal(QStringLiteral("A0000001"));
        // The deal has to be the current one before the binding is built and the rows are edited,
        // because the tests read and write the columns of the current rows.
        ASSERT_TRUE(TRegDealStore(dm).Locate(QStringLiteral("A0000001")));
        Bound = std::make_unique<TRegEntryBinding>(dm, Fields, View, Controls);
        // Both rows are put into edit before a test starts, since Set and the save calls write
        // columns straight into them.
        dm.RegTbl.Edit();
        dm.RegtTbl2.Edit();
    }

    // Columns of the deal's main row, or of its companion row.
    void Set(const QList<std::pair<const char*, const char*>>& columns, bool companion = false) {
        // The two tables are of different types, so both branches are cast to their common base to
        // give the conditional one type.
        TDataSet& table = companion ? static_cast<TDataSet&>(Module().RegtTbl2) : static_cast<TDataSet&>(Module().RegTbl);
        for (const auto& [column, value] : columns)
            table.FieldByName(QString::fromLatin1(column)).SetAsString(QString::fromLatin1(value));
    }
    // Reads the column back from the row being edited, so a test sees what the binding wrote
    // without posting it.
    QString Main(const char* column) { return Module().RegTbl.FieldByName(QString::fromLatin1(column)).AsString(); }
    QString Companion(const char* column) {
        return Module().RegtTbl2.FieldByName(QString::fromLatin1(column)).AsString();
    }

    // The binding was built on the data module, so it goes before the base fixture takes its own
    // things down.
    void TearDown() override {
        Bound.reset();
        TModulesTest::TearDown();
    }

    TRegFields Fields;
    // What the form is taken to show. The binding reads texts, codes and checks here and sends its
    // output to Controls.
    TMapRuleView View;
    TTableControls Controls;
    // Held by pointer because it can be built only in SetUp, once the deal exists.
    std::unique_ptr<TRegEntryBinding> Bound;
    TRegEntryBinding& Binding() { return *Bound; }
};

// --- load ---------------------------------------------------------------------------------------

TEST_F(RegEntryBindingTest, LoadPutsEachKindOfColumnIntoItsControlTheWayTheControlTakesIt) {
    // The values are picked so that the kinds of column give different results: "T" checks a
    // YesEmpty box but not a YesNoStrict one. OwnLocCity is split at the bar into the numbers of
    // owners one and two, and of "SV|XX" only the first part reaches cbBrand1.
    Set({{"OwnCheck", "T"},          // YesEmpty: "T" checks
         {"Marlow1", "N"},           // YesNo
         {"VehTransmissionType", "T"},  // YesNoStrict: only "Y" checks
         {"OwnLocCity", "123456789|987654321"},
         {"TradeTitle", "20240102030405"},
         {"OwnCity", "ELMTOWN"},
         {"Lien1State", "QZ"},
         {"EmisStationNum", "SV|XX"},
         {"VehMake", "HOND"},
         {"PlateType", "PAS"}});
    // This column lies in the companion row. Its three parts go to the first name, the birth date
    // and the suffix of owner three, in that order.
    Set({{"Own_misc2", "ANN|20000101|JR"}}, true);
    struct TCase {
        const char* Control;
        TRegPut How;
        const char* Shown;
    } cases[] = {
        {"cbCreateOwn1", TRegPut::Part, "Y"},
        {"cbLienVer", TRegPut::Part, "N"},
        {"cbIssueTempTag", TRegPut::Part, "N"},
        {"edOwn1SSN", TRegPut::Text, "123456789"},
        {"edOwn2SSN", TRegPut::Text, "987654321"},
        {"edOstrelTimeStamp", TRegPut::Text, "01/02/2024 03:04:05"},
        {"mcbOwnResCity", TRegPut::Part, "ELMTOWN"},
        {"mcbLien1State", TRegPut::Part, "QZ"},
        {"cbBrand1", TRegPut::Part, "SV"},
        {"cbVehMake", TRegPut::Value, "HOND"},
        {"mcbIssuePlateType", TRegPut::Value, "PAS"},
        {"edOwn3FirstName", TRegPut::Part, "ANN"},
        {"deOwn3DOBDate", TRegPut::Part, "20000101"},
        {"edOwn3Suffix", TRegPut::Part, "JR"},
    };
    for (const TCase& c : cases) {
        Binding().LoadItem(Def(c.Control));
        EXPECT_EQ(Controls.Last(c.Control, c.How), c.Shown) << c.Control;
    }
    // The loader puts what is bound by default; the binding leaves those controls alone.
    Binding().LoadItem(Def("edVehYear"));
    // Checks that there was no put of any kind, which Last could only tell for one kind at a time.
    EXPECT_FALSE(Controls.Puts.contains("edVehYear"));
}

TEST_F(RegEntryBindingTest, LoadJoinsSplitColumnsAndTheVinOverrideIsEnabledOnlyWhenSet) {
    Set({{"Certificate", "CERT1"}, {"ExtraTax", "TAX9"}, {"RegMonths", "Y"}});
    QString first, second;
    // The test splits the name with the same converter the binding relies on, so it holds wherever
    // the split falls.
    RegConverters::SplitMiddleName(QStringLiteral("QUINCY ADAMS"), first, second);
    // The byte arrays made by toLatin1 live only until the end of this statement, so their
    // pointers must be used inside this one call and not be stored first.
    Set({{"Own1MiddleName", first.toLatin1().constData()},
         {TRegEntryControls::MiddleNameSecond("Own1MiddleName").toLatin1().constData(), second.toLatin1().constData()}});
    Binding().LoadItem(Def("edOwn1MiddleName"));
    Binding().LoadItem(Def("edAgencyRef"));
    Binding().LoadItem(Def("CheckBoxVINoverride"));
    EXPECT_EQ(Controls.Last("edOwn1MiddleName", TRegPut::Text), "QUINCY ADAMS");
    EXPECT_EQ(Controls.Last("edAgencyRef", TRegPut::Text), RegConverters::JoinAgencyRef(false, "CERT1", "TAX9"));
    // The box is enabled because RegMonths holds "Y". Once the column is emptied, the same item
    // has to put "N" both as its part and as its enabled state.
    EXPECT_EQ(Controls.Last("CheckBoxVINoverride", TRegPut::Enabled), "Y");

    Set({{"RegMonths", ""}});
    Binding().LoadItem(Def("CheckBoxVINoverride"));
    EXPECT_EQ(Controls.Last("CheckBoxVINoverride", TRegPut::Part), "N");
    EXPECT_EQ(Controls.Last("CheckBoxVINoverride", TRegPut::Enabled), "N");
    // Other check boxes keep their enabling.
    Binding().LoadItem(Def("cbCreateOwn1"));
    EXPECT_EQ(Controls.Last("cbCreateOwn1", TRegPut::Enabled), "<none>");
}

// With tag code "N" each plate column goes to its own box. With "T" or "W" the deal's Plate is
// shown as the transfer plate and OLD999 from RepPlate is not used.
TEST_F(RegEntryBindingTest, LoadShowsTheDealsPlateAsTheTransferPlateOfATransfer) {
    Set({{"Plate", "ABC123"}, {"RepPlate", "OLD999"}});
    Fields.PlateTagCode = QStringLiteral("N");
    Binding().LoadItem(Def("edPlateNew"));
    Binding().LoadItem(Def("edTransferPlate"));
    EXPECT_EQ(Controls.Last("edPlateNew", TRegPut::Text), "ABC123");
    EXPECT_EQ(Controls.Last("edTransferPlate", TRegPut::Text), "OLD999");

    for (const char* transfer : {"T", "W"}) {
        // Forgets the earlier puts, so the values found below can come only from this round. Only
        // edPlateNew is loaded here, which shows that this one item fills both plate boxes.
        Controls.Puts.clear();
        Fields.PlateTagCode = QString::fromLatin1(transfer);
        Binding().LoadItem(Def("edPlateNew"));
        // A transfer issues no plate: its box is emptied, not left with the plate of the deal before.
        EXPECT_EQ(Controls.Last("edPlateNew", TRegPut::Text), "") << transfer;
        EXPECT_EQ(Controls.Last("edTransferPlate", TRegPut::Text), "ABC123") << transfer;
    }
}

TEST_F(RegEntryBindingTest, LoadTakesTheConsolidatedDealerFromItsColumnElseFromTheDealerTable) {
    // The dealer table row gives the fallback name. The column holds the name and then the number,
    // so "BEST CARS|CMF00777" wins over the deal's own dealer while it is filled.
    Insert(CompanyDb(), "QzCnsdlr", {{"CMFNo", "CMF00001"}, {"DealerName", "ACME MOTORS"}});
    Fields.Dealer = QStringLiteral("CMF00001");
    Set({{"MarlowL1", "BEST CARS|CMF00777"}});
    Binding().LoadItem(Def("cbCons"));
    Binding().LoadItem(Def("edCnsDealerNo"));
    EXPECT_EQ(Controls.Last("cbCons", TRegPut::Dealer), "BEST CARS");
    EXPECT_EQ(Controls.Last("edCnsDealerNo", TRegPut::Text), "CMF00777");

    // With the column empty, the number comes from Fields.Dealer and the name is looked up in the
    // dealer table by that number.
    Set({{"MarlowL1", ""}});
    Binding().LoadItem(Def("cbCons"));
    Binding().LoadItem(Def("edCnsDealerNo"));
    EXPECT_EQ(Controls.Last("cbCons", TRegPut::Dealer), "ACME MOTORS");
    EXPECT_EQ(Controls.Last("edCnsDealerNo", TRegPut::Text), "CMF00001");

    // A dealer the table does not hold shows no name.
    Fields.Dealer = QStringLiteral("CMF00404");
    Binding().LoadItem(Def("cbCons"));
    // An empty name is put, rather than nothing, so the name of the dealer loaded before does not
    // stay in the box.
    EXPECT_EQ(Controls.Last("cbCons", TRegPut::Dealer), "");
}

// The count is the highest owner number with a name, not the number of names: owners one and three
// give "3", and owner four alone gives "4". A last or a first name is enough, but blanks do not
// count as a name.
TEST_F(RegEntryBindingTest, ADealWithoutItsNumberOfOwnersGetsTheCountOfTheLastOneNamed) {
    struct TCase {
        QMap<QString, QString> Names;
        const char* Count;  // "<none>": left as it is
    } cases[] = {
        {{{"cbOwn1LastName", "SMITH"}}, "1"},
        {{{"cbOwn1LastName", "SMITH"}, {"edOwn3FirstName", "ANN"}}, "3"},
        {{{"cbOwn4LastName", "JONES"}}, "4"},
        {{{"cbOwn2LastName", "   "}}, "<none>"},
        {{}, "<none>"},
    };
    for (const TCase& c : cases) {
        // Replaces all the texts, so no name from the case before is counted. The view has no code
        // for mcbOwnNames here, which is the condition for counting at all.
        View.Texts = c.Names;
        Controls.Puts.clear();
        Binding().CountNamedOwners();
        EXPECT_EQ(Controls.Last("mcbOwnNames", TRegPut::Part), c.Count) << c.Names.keys().join(u',').toStdString();
    }
    // A count the deal has stays.
    View.Texts = {{"cbOwn2LastName", "SMITH"}};
    // The count of "1" is kept although a second owner is named, because only a missing count is
    // filled in.
    View.Codes = {{"mcbOwnNames", "1"}};
    Controls.Puts.clear();
    Binding().CountNamedOwners();
    EXPECT_FALSE(Controls.Puts.contains("mcbOwnNames"));
}

// --- save ---------------------------------------------------------------------------------------

TEST_F(RegEntryBindingTest, SaveGivesTheLoaderEachItemsValueAndWhetherItStoresIt) {
    // The make is saved from Fields and not from the control, which is why the cbVehMake case
    // expects "HOND" for an empty shown text. Status "J" counts as open, so the plate type is
    // stored.
    Fields.VehMake = QStringLiteral("HOND");
    Fields.TransactionStatus = QStringLiteral("J");
    struct TCase {
        const char* Control;
        const char* Shown;
        const char* Value;
        bool Save;
    } cases[] = {
        {"cbLienVer", "Y", "Y", true},       {"cbLienVer", "N", "N", true},
        {"cbIssueTempTag", "N", "N", true},  {"cbCreateOwn1", "Y", "Y", true},
        {"cbCreateOwn1", "N", "", true},     {"mcbLien1State", "QZ", "QZ", true},
        {"cbVehMake", "", "HOND", true},     {"mcbIssuePlateType", "PAS", "PAS", true},
        {"edPlateNew", "ABC123", "ABC123", true}, {"edVehYear", "2003", "2003", true},
        {"edOstrelTimeStamp", "", "", false},
        // Rebuilt from the controls after the items.
        {"cbBrand1", "", "", false},         {"cbCons", "", "", false},
        {"edCnsDealerNo", "", "", false},    {"edOwn3FirstName", "", "", false},
    };
    // SaveItem returns two things: the value for the loader, and whether the loader is to store
    // it. An unchecked cbCreateOwn1 still stores its empty value, while an unchecked cbLienVer
    // stores "N".
    for (const TCase& c : cases) {
        QString value;
        // Starts as true, so a false afterwards was set by SaveItem itself.
        bool save = true;
        Binding().SaveItem(Def(c.Control), QString::fromLatin1(c.Shown), value, save);
        EXPECT_EQ(value, c.Value) << c.Control << " " << c.Shown;
        EXPECT_EQ(save, c.Save) << c.Control << " " << c.Shown;
    }
    QString value;
    bool save = true;
    // The reverse of the load: the shown date and time become the packed digits of the column. The
    // empty time stamp in the table above is not stored at all.
    Binding().SaveItem(Def("edOstrelTimeStamp"), QStringLiteral("01/02/2024 03:04:05"), value, save);
    EXPECT_EQ(value, "20240102030405");
    EXPECT_TRUE(save);
}

// An empty letter, "I", "J", "N" and "O" count as open; "P", "C" and "X" do not. IsOpenLetter is
// checked beside the save so that the two cannot drift apart.
TEST_F(RegEntryBindingTest, SaveOfThePlateTypeStoresItOnlyWhileTheDealIsOpen) {
    // The first entry spells out std::pair to fix the element type; the braced entries after it
    // could not give one by themselves.
    for (const auto& [letter, open] : {std::pair{"", true}, {"I", true}, {"J", true}, {"N", true}, {"O", true},
                                       {"P", false}, {"C", false}, {"X", false}}) {
        Fields.TransactionStatus = QString::fromLatin1(letter);
        QString value;
        bool save = true;
        Binding().SaveItem(Def("mcbIssuePlateType"), QStringLiteral("PAS"), value, save);
        EXPECT_EQ(save, open) << letter;
        EXPECT_EQ(Binding().IsOpenLetter(), open) << letter;
    }
}

// Some items write their columns themselves, because one control feeds two columns, two controls
// share one, or the target depends on the tag code.
TEST_F(RegEntryBindingTest, SaveWritesTheColumnsBesideAnItemIntoTheRightRow) {
    // Both numbers share the column OwnLocCity, so saving the item of the first owner has to write
    // the pair. They are taken from the view, which is why the shown text passed in is empty. Save
    // comes back false, so the loader does not write over the pair.
    View.Texts = {{"edOwn1SSN", "111111111"}, {"edOwn2SSN", "222222222"}};
    bool save = true;
    QString value;
    Binding().SaveItem(Def("edOwn1SSN"), QString(), value, save);
    EXPECT_EQ(Main("OwnLocCity"), RegConverters::JoinPair("111111111", "222222222"));
    EXPECT_FALSE(save);

    Binding().SaveItem(Def("edOwn1MiddleName"), QStringLiteral("QUINCY ADAMS"), value, save);
    QString first, second;
    RegConverters::SplitMiddleName(QStringLiteral("QUINCY ADAMS"), first, second);
    EXPECT_EQ(Main("Own1MiddleName"), first);
    EXPECT_EQ(Binding().Field(TRegEntryControls::MiddleNameSecond("Own1MiddleName")), second);

    // The certificate is the first 22 characters, the extra tax the next 8.
    Binding().SaveItem(Def("edAgencyRef"), QStringLiteral("CERT1").leftJustified(22) + "TAX9", value, save);
    // Trimmed because "CERT1" is padded with blanks to 22 characters to bring "TAX9" to where the
    // extra tax begins.
    EXPECT_EQ(Main("Certificate").trimmed(), "CERT1");
    EXPECT_EQ(Main("ExtraTax"), "TAX9");

    // Set back to true, since the SSN item left it false and the check below would otherwise prove
    // nothing.
    save = true;
    Binding().SaveItem(Def("mcbOwnResCity"), QStringLiteral("OAKDALE"), value, save);
    // The city is already in the row when SaveItem returns. The value is still handed back, but
    // with save false.
    EXPECT_EQ(Main("OwnCity"), "OAKDALE");
    EXPECT_EQ(value, "OAKDALE");
    EXPECT_FALSE(save);

    // The transfer plate is the deal's plate for a transfer, else the replaced plate.
    Fields.PlateTagCode = QStringLiteral("N");
    // Tag code "N" sends the plate to RepPlate. The save after it, with "T", writes Plate instead
    // and has to leave OLD999 in RepPlate as it was.
    Binding().SaveItem(Def("edTransferPlate"), QStringLiteral("OLD999"), value, save);
    EXPECT_EQ(Main("RepPlate"), "OLD999");
    Fields.PlateTagCode = QStringLiteral("T");
    Binding().SaveItem(Def("edTransferPlate"), QStringLiteral("TRN555"), value, save);
    EXPECT_EQ(Main("Plate"), "TRN555");
    EXPECT_EQ(Main("RepPlate"), "OLD999");
}

// SaveRead says how a control has to be read to get the shown text that SaveItem takes. It gives
// None where SaveItem does not need that text: the SSN comes from the view, the make from Fields,
// and the first name of owner three is a packed part.
TEST_F(RegEntryBindingTest, SaveReadsEachControlTheWayItsValueIsMade) {
    struct TCase {
        const char* Control;
        TRegRead Read;
    } cases[] = {
        {"cbCreateOwn1", TRegRead::Checked},  {"cbLienVer", TRegRead::Checked},
        {"edOwn1MiddleName", TRegRead::EditText}, {"edAgencyRef", TRegRead::EditText},
        {"edTransferPlate", TRegRead::EditText}, {"edPlateNew", TRegRead::Value},
        {"mcbLien1State", TRegRead::ListText}, {"mcbOwnResCity", TRegRead::ListText},
        {"mcbIssuePlateType", TRegRead::Code}, {"edVehYear", TRegRead::Value},
        {"edOwn1SSN", TRegRead::None},        {"edOwn3FirstName", TRegRead::None},
        {"cbVehMake", TRegRead::None},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TRegEntryBinding::SaveRead(Def(c.Control)), c.Read) << c.Control;
}

// --- before the save ----------------------------------------------------------------------------

TEST_F(RegEntryBindingTest, BeforeSaveKeepsThePlateAndRenewalPagesInStep) {
    // Each box has a text of its own, so an expected value shows without doubt which box it was
    // copied from.
    View.Texts = {{"edNewPlate", "REN111"}, {"edNewDecal", "D222"}, {"edVin", "VINREN"},
                  {"edPlateNew", "PLT333"}, {"edStickerNew", "S444"}, {"edTransferPlate", "TRN555"},
                  {"edVehVIN", "VINVEH"}, {"edPlate", "CUR666"}};
    // Renewal type "S" renews without a replacement plate, so the renewal page's plate REN111 goes
    // into both plate boxes.
    View.Codes = {{"mcbRenewalType", "S"}, {"mcbPlateTagCode", "N"}};
    Fields.Renewal = true;
    Binding().BeforeSave();
    EXPECT_EQ(Controls.Last("edPlateNew", TRegPut::Part), "REN111");
    EXPECT_EQ(Controls.Last("edTransferPlate", TRegPut::Part), "REN111");
    // A replacement plate: the current plate into Plate, the new one into RepPlate.
    Controls.Puts.clear();
    // With "SR" the two plates part ways: CUR666, the current plate, goes to edPlateNew and REN111
    // to edTransferPlate. The decal and the VIN are copied from the renewal page too.
    View.Codes = {{"mcbRenewalType", "SR"}, {"mcbPlateTagCode", "N"}};
    Binding().BeforeSave();
    EXPECT_EQ(Controls.Last("edPlateNew", TRegPut::Part), "CUR666");
    EXPECT_EQ(Controls.Last("edTransferPlate", TRegPut::Part), "REN111");
    EXPECT_EQ(Controls.Last("edStickerNew", TRegPut::Part), "D222");
    EXPECT_EQ(Controls.Last("edVehVIN", TRegPut::Part), "VINREN");
    // During a renewal the tag code in the fields is the renewal type, not the "N" that
    // mcbPlateTagCode shows.
    EXPECT_EQ(Fields.PlateTagCode, "SR");

    Controls.Puts.clear();
    // Without a renewal the copying runs the other way, from the plate page to the renewal page,
    // and the tag code comes from mcbPlateTagCode again. The view still holds its first texts,
    // since the puts above were only recorded.
    Fields.Renewal = false;
    Binding().BeforeSave();
    EXPECT_EQ(Controls.Last("edNewPlate", TRegPut::Part), "PLT333");
    EXPECT_EQ(Controls.Last("edNewDecal", TRegPut::Part), "S444");
    EXPECT_EQ(Controls.Last("edPlate", TRegPut::Part), "PLT333");
    EXPECT_EQ(Controls.Last("edVin", TRegPut::Part), "VINVEH");
    EXPECT_EQ(Fields.PlateTagCode, "N");

    // With the new plate's box hidden, the renewal page's plate is the transfer plate.
    Controls.Puts.clear();
    // Only the visibility changes, yet edNewPlate now gets TRN555 instead of PLT333, and the decal
    // is not put at all.
    Controls.HiddenBoxes << "edPlateNew";
    Binding().BeforeSave();
    EXPECT_EQ(Controls.Last("edNewPlate", TRegPut::Part), "TRN555");
    EXPECT_EQ(Controls.Last("edNewDecal", TRegPut::Part), "<none>");
}

// Follows values from the form through the fields into the main row, with no SaveItem call in
// between.
TEST_F(RegEntryBindingTest, BeforeSaveWritesTheRecordWithWhatTheControlsShow) {
    // The make is shown as a name with its code in brackets, and only the code HOND is kept. The
    // VIN has 21 characters and loses its last one, the "W", to fit the 20 of its column.
    View.Texts = {{"cbVehMake", "HONDA (HOND)"}, {"edVehVIN", "1HGCM82633A004352XYZW"}, {"edEmptyWeight", "3100"}};
    View.Codes = {{"cbVehBody", "4D"}};
    View.Checks << "cbAnnualPlates";
    // These names reach the fields through TakeShown and not through the view, so they have to be
    // set here.
    Controls.Shown = {{"cbOwn1LastName", "SMITH"}, {"edOwn1FirstName", "ANN"}};
    Binding().BeforeSave();
    EXPECT_EQ(Fields.VehMake, "HOND");
    EXPECT_EQ(Fields.VehVIN, "1HGCM82633A004352XYZ");  // cut to its column
    EXPECT_EQ(Fields.VehBody, "4D");
    EXPECT_EQ(Fields.EmptyWeight, "3100");
    EXPECT_TRUE(Fields.AnnualPlates);
    // The names shown go out with the record, in the main row.
    EXPECT_EQ(Main("Own1LastName"), "SMITH");
    EXPECT_EQ(Main("Own1FirstName"), "ANN");
    // Read right after BeforeSave, so the record has been written into the row by that call
    // itself.
    EXPECT_EQ(Main("VehMake"), "HOND");
}

// Fields take shown texts by slot number, so an item with the wrong slot would put its text into
// another column. The slot of each item therefore has to be the one its column gives.
TEST(RegEntryBindingItems, TheShownItemsAreTheNameAndAddressColumnsTheLoaderReadsAsShown) {
    QStringList names;
    for (const TRegEntryBinding::TShownItem& item : TRegEntryBinding::ShownItems()) {
        EXPECT_EQ(item.Slot, TRegFields::ShownSlot(item.Def->Column)) << item.Def->Name.toStdString();
        EXPECT_TRUE(item.Def->Bind == TRegBind::Default || item.Def->Bind == TRegBind::None ||
                    item.Def->Bind == TRegBind::StateText)
            << item.Def->Name.toStdString();
        names << item.Def->Name;
    }
    for (const char* name : {"cbOwn1LastName", "edOwn1FirstName", "cbLien1LastName", "mcbLien1State"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    // A split middle name is written by its item, not taken as shown.
    EXPECT_FALSE(names.contains("edOwn1MiddleName"));
}

// --- packed columns -----------------------------------------------------------------------------

TEST(RegEntryBindingPacks, EveryPackedControlIsThePartOfItsColumnsPack) {
    int packed = 0;
    for (const TRegControlDef& def : TRegEntryControls::All()) {
        if (def.Bind != TRegBind::Packed)
            continue;
        ++packed;
        bool found = false;
        for (const TRegPack& pack : TRegEntryBinding::Packs())
            if (def.Column == QLatin1String(pack.Column)) {
                // Has to hold before the next line indexes the list. Parts are counted from one,
                // so part 1 is the control at index 0.
                ASSERT_LE(def.Part, int(pack.Controls.size())) << def.Name.toStdString();
                EXPECT_EQ(QLatin1String(pack.Controls.begin()[def.Part - 1]), def.Name) << def.Name.toStdString();
                // Controls bound as packed belong to the companion row; packs of the main row are
                // filled from controls with other bindings.
                EXPECT_FALSE(pack.MainRow) << def.Name.toStdString();
                found = true;
            }
        EXPECT_TRUE(found) << def.Name.toStdString();
    }
    // Without this the test would pass on an empty list, having compared nothing.
    EXPECT_GT(packed, 0);
    // The other direction: a pack must not name a control that has no definition.
    for (const TRegPack& pack : TRegEntryBinding::Packs())
        for (const char* name : pack.Controls)
            EXPECT_NE(TRegEntryControls::Find(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(RegEntryBindingTest, PackPartsWritesThePartsTheSaveCheckedIntoBothRows) {
    // EmisStationNum takes its value from this code in the view, not from the parts handed over
    // below.
    View.Codes = {{"cbBrand1", "SV"}};
    std::vector<QStringList> packed;
    for (const TRegPack& pack : TRegEntryBinding::Packs()) {
        QStringList parts;
        // Each part is the end of its control's name in capitals, for example "ONS" for cbCons and
        // "RNO" for edCnsDealerNo, so the expected packs show which control landed at which place.
        for (const char* name : pack.Controls)
            parts << QString::fromLatin1(name).right(3).toUpper();
        packed.push_back(parts);
    }
    // Passes the address of a local vector, which stays alive until the pointer is taken back with
    // nullptr further down.
    Binding().SetSavePacked(&packed);
    Binding().PackParts();
    // The parts were handed over, so the controls must not be asked again: what was checked is
    // what gets written.
    EXPECT_EQ(Controls.PackedReads, 0);
    EXPECT_EQ(Companion("Own_misc1"), RegConverters::Pack({"WN3", "TNO", "YPE", "3DL", "SSN"}));
    EXPECT_EQ(Companion("Lsr_misc4"), RegConverters::Pack({"SS2", "ITY"}));
    EXPECT_EQ(Main("MarlowL1"), RegConverters::Pack({"ONS", "RNO"}));
    EXPECT_EQ(Main("EmisStationNum"), "SV");

    // Without the save's parts the controls are read, once.
    Binding().SetSavePacked(nullptr);
    // Set by control name in any order; the pack decides the order in the column, here address,
    // zip and state.
    Controls.Parts = {{"edOwn2Address1", "1 MAIN ST"}, {"edOwn2Zip", "00101"}, {"mcbOwn2State", "QZ"}};
    Binding().PackParts();
    // One read serves all the packs of a call, not one read for each pack.
    EXPECT_EQ(Controls.PackedReads, 1);
    EXPECT_EQ(Companion("Lsr_misc3"), RegConverters::Pack({"1 MAIN ST", "00101", "QZ"}));
    // Parts that are empty are packed as well, so the values written by the first call do not
    // survive in the row.
    EXPECT_EQ(Main("MarlowL1"), RegConverters::Pack({"", ""}));
}

// A bar inside a part would be read as a separator at the next load, and a pack too long for its
// column would lose its end, so both are reported before the save.
TEST(RegEntryBindingPacks, PackedProblemsNameTheFieldsThatWouldNotComeBack) {
    // Builds empty parts for all the packs, each with as many as it has controls, and replaces one
    // pack, so a problem found can come only from that one.
    auto packedWith = [](size_t pack, const QStringList& parts) {
        std::vector<QStringList> packed(TRegEntryBinding::Packs().size());
        for (size_t p = 0; p < packed.size(); ++p)
            for (size_t i = 0; i < TRegEntryBinding::Packs()[p].Controls.size(); ++i)
                packed[p] << QString();
        packed[pack] = parts;
        return packed;
    };
    struct TCase {
        // The position in Packs(), so changing the order of the packs means changing these numbers
        // too.
        size_t Pack;
        QStringList Parts;
        const char* Message;  // empty: no problem
    } cases[] = {
        {0, {"Y", "12345", "I", "D1", "123456789"}, ""},
        {1, {"ANN|", "20000101", ""}, "The field edOwn3FirstName may not hold \"|\"."},
        {10, {"ACME", "CMF|1"}, "The field edCnsDealerNo may not hold \"|\"."},
        {2, {QString(40, u'A'), "0010100101", "QZ"},
         "The fields edOwn3Address1, edOwn3Zip, mcbOwn3State together are longer than 45 characters."},
    };
    for (const TCase& c : cases) {
        QString message;
        // The call returns true when there is a problem, so an expected message that is empty
        // stands for an expected false.
        EXPECT_EQ(TRegEntryBinding::PackedProblems(packedWith(c.Pack, c.Parts), message), *c.Message != 0)
            << c.Parts.join(u',').toStdString();
        // Also checks that the message stays empty when the parts are fine.
        EXPECT_EQ(message, c.Message);
    }
}

} // namespace
