// What the entry form's open deal was, without the form: a deal's two rows in the company's
// tables, a few of the form's controls as plain edits bound by a loader, and a record as the
// form keeps it. A save goes through the loader as the form's does.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>

#include "database/engine/Field.h"
#include "database/modules/ModulesFixture.h"
#include "database/modules/RegRecord.h"
#include "database/modules/TableDataSet.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegFields.h"
#include "registration/entry/RegOpenedDeal.h"
#include "registration/entry/RegRow.h"
#include "shell/forms/Loader.h"

namespace {

class RegOpenedDealTest : public TModulesTest {
public:  // the cases' steps reach the fixture
    void SetUp() override {
        TModulesTest::SetUp();
        TRegDataModule& dm = NewDeal(QStringLiteral("A0000001"));
        ASSERT_TRUE(TRegDealStore(dm).Locate(QStringLiteral("A0000001")));
        // An owner type the form's list cannot show, a plate type whose trade column holds
        // another value, no owner count: what a dealer's import leaves.
        dm.RegTbl.Edit();
        for (const auto& [column, value] :
             {std::pair{"TransactionStatus", "P"}, {"Own1LastName", "MARLOWE"}, {"Own2Type", "C"},
              {"PlateType", "RP3"}, {"TradePlateType", "XX"}, {"OwnNames", ""}, {"MsgInd", "GENX"}})
            dm.RegTbl.FieldByName(QString::fromLatin1(column)).SetAsString(QString::fromLatin1(value));
        dm.RegTbl.Post();
        Opened = std::make_unique<TRegOpenedDeal>(dm, Fields, Controls, Loader);
        Main = std::make_unique<TTableDataSet>(dm.RegTbl);
        Companion = std::make_unique<TTableDataSet>(dm.RegtTbl2);
        Loader.SetDataSet(Main.get());
        Loader.SetDataSetExt(Companion.get());
        for (const auto& [name, column] : {std::pair{"cbOwn1LastName", "Own1LastName"}, {"mcbOwn2Type", "Own2Type"},
                                          {"mcbOwnNames", "OwnNames"}, {"edPlateNew", "Plate"},
                                          {"edStickerNew", "Sticker"}, {"deNewPlateExpDate", "PlateExpDate"}}) {
            auto* edit = new QLineEdit(&Parent);
            edit->setObjectName(QString::fromLatin1(name));
            Controls.insert(edit->objectName(), edit);
            Loader.LoaderControls().Add(edit, QString::fromLatin1(column));
        }
        // The record is read before the boxes, as the form's loader does; the opening's page
        // rules then clear a box whose value its list does not hold.
        Loader.OnBeforeLoad = [this](TLoader*) {
            Fields = TRegFields();
            Fields.Load(TDataSetRegRow(Module().RegTbl));
            Opened->Loaded();
        };
        Loader.OnAfterLoad = [this](TLoader*) {
            Box("mcbOwn2Type")->clear();
            if (CountOwners)
                Box("mcbOwnNames")->setText("1");
        };
        // As the form's save: the record takes the shown name and goes into the main row, the
        // boxes that changed follow, then the opened deal has its say before the post.
        Loader.OnBeforeSave = [this](TLoader*) {
            Fields.TakeShown(u"Own1LastName", Box("cbOwn1LastName")->text());
            Module().RegTbl.Edit();
            TDataSetRegRow row(Module().RegTbl);
            Fields.Write(row);
        };
        Loader.OnBeforePost = [this](TLoader*) { Opened->BeforePost(); };
        Loader.SetRecordBeforePost(true);
    }

    void TearDown() override {
        Loader.SetDataSet(nullptr);
        Loader.SetDataSetExt(nullptr);
        Main.reset();
        Companion.reset();
        Opened.reset();
        TModulesTest::TearDown();
    }

    QLineEdit* Box(const char* name) { return static_cast<QLineEdit*>(Controls.value(QString::fromLatin1(name))); }

    // Opens the deal as the form does: loaded, the stock of its plate type reserved, the letter
    // turned by the deal's validation, shown.
    void Open(bool reserve, const QString& turnTo = QString()) {
        ASSERT_TRUE(Loader.Load()) << Loader.LastError().toStdString();
        Opened->Reserve([&] {
            if (!reserve)
                return;
            Box("edPlateNew")->setText("P100");
            Box("edStickerNew")->setText("D200");
            Box("deNewPlateExpDate")->setText("20271231");
            Fields.Plate = QStringLiteral("P100");
            Fields.Sticker = QStringLiteral("D200");
        });
        if (!turnTo.isEmpty())
            Fields.TransactionStatus = turnTo;
        Opened->Shown();
    }

    // A save as the form makes it: the opened deal is told, the loader writes and posts.
    void Save() {
        {
            const auto saving = Opened->BeginSave(false);
            ASSERT_TRUE(Loader.Save()) << Loader.LastError().toStdString();
        }
        Opened->Saved();
    }

    QString Column(const char* column, bool companion = false) {
        TDataSet& rows = companion ? static_cast<TDataSet&>(Module().RegtTbl2) : static_cast<TDataSet&>(Module().RegTbl);
        const TField& field = rows.FieldByName(QString::fromLatin1(column));
        return field.IsNull() ? QStringLiteral("<null>") : field.AsString();
    }

    QMap<QString, QString> WholeRow(bool companion) {
        TDataSet& rows = companion ? static_cast<TDataSet&>(Module().RegtTbl2) : static_cast<TDataSet&>(Module().RegTbl);
        QMap<QString, QString> row;
        for (int i = 0; i < rows.FieldCount(); ++i)
            row[rows.Fields(i).FieldName()] = rows.Fields(i).IsNull() ? "<null>" : rows.Fields(i).AsString();
        return row;
    }

    QWidget Parent;
    QHash<QString, QWidget*> Controls;
    TRegFields Fields;
    TLoader Loader;
    std::unique_ptr<TTableDataSet> Main, Companion;
    bool CountOwners = false;  // the opening works the owner count out from the names
    std::unique_ptr<TRegOpenedDeal> Opened;
};

// A deal counts as left as shown only while neither the clerk nor the opening changed anything
// a save would store.
TEST_F(RegOpenedDealTest, ADealIsLeftAsShownUntilABoxOrTheOpeningChangesIt) {
    const struct {
        const char* Name;
        bool Reserve;                                // the opening reserves a plate and a decal
        bool Count;                                  // the opening works out the owner count
        const char* TurnTo;                          // the letter the opening turns the deal to
        std::function<void(RegOpenedDealTest&)> Do;  // after the deal is shown
        bool Unsaved;                                // the Documents page holds unsaved pages
        bool Left;
    } cases[] = {
        {"nothing done", false, false, "", nullptr, false, true},
        {"a name keyed", false, false, "", [](RegOpenedDealTest& t) { t.Box("cbOwn1LastName")->setText("JONES"); },
         false, false},
        {"a box keyed and keyed back", false, false, "",
         [](RegOpenedDealTest& t) {
             t.Box("cbOwn1LastName")->setText("JONES");
             t.Box("cbOwn1LastName")->setText("MARLOWE");
         },
         false, true},
        {"the record changed", false, false, "", [](RegOpenedDealTest& t) { t.Fields.Msgs[0] = "NOTE"; }, false, false},
        {"the letter turned by the opening", false, false, "R", nullptr, false, false},
        {"stock reserved by the opening", true, false, "", nullptr, false, false},
        {"the owner count worked out", false, true, "", nullptr, false, false},
        {"unsaved document pages", false, false, "", nullptr, true, false},
        {"saved with the opening's news", true, false, "R", [](RegOpenedDealTest& t) { t.Save(); }, false, true},
        // The rows hold what was keyed: a later save writes the same again.
        {"keyed and saved", false, false, "",
         [](RegOpenedDealTest& t) {
             t.Box("cbOwn1LastName")->setText("JONES");
             t.Save();
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        CountOwners = c.Count;
        Open(c.Reserve, QString::fromLatin1(c.TurnTo));
        if (c.Do)
            c.Do(*this);
        EXPECT_EQ(Opened->UnchangedSinceShown(c.Unsaved), c.Left);
    }
    // Loaded but not yet shown: no save counts as one of a deal left as shown.
    ASSERT_TRUE(Loader.Load());
    EXPECT_FALSE(Opened->UnchangedSinceShown(false));
}

// The save of a deal whose only news is what the opening did stores that news (the stock with
// its date, the letter it turned) and leaves every other column as the rows held it; a deal the
// clerk keyed into is saved as its boxes show it.
TEST_F(RegOpenedDealTest, ASaveOfADealLeftAsShownStoresOnlyWhatTheOpeningChanged) {
    QMap<QString, QString> main = WholeRow(false);
    const QMap<QString, QString> companion = WholeRow(true);
    Open(true, QStringLiteral("R"));  // the deal was valid: pending made ready
    Save();
    QMap<QString, QString> after = WholeRow(false);
    for (const auto& [column, value] : {std::pair{"Plate", "P100"}, {"Sticker", "D200"},
                                       {"PlateExpDate", "20271231"}, {"TransactionStatus", "R"}}) {
        EXPECT_EQ(after.take(column).toStdString(), value) << column;
        main.remove(column);
    }
    for (auto it = main.cbegin(); it != main.cend(); ++it)
        EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString()) << "QzRegt." << it.key().toStdString();
    EXPECT_EQ(WholeRow(true), companion);

    // Keyed into since: the boxes are stored as shown, the record's columns as it holds them.
    Box("cbOwn1LastName")->setText("JONES");
    Save();
    EXPECT_EQ(Column("Own1LastName"), "JONES");
    EXPECT_EQ(Column("Own2Type"), "<null>") << "the box the page rules cleared";
    EXPECT_EQ(Column("TradePlateType"), "RP3");
}

// An owner count the opening worked out from the names is stored by the save of a deal left as
// shown; a save that ended by a throw leaves no put-back behind for the next post.
TEST_F(RegOpenedDealTest, AnOwnerCountWorkedOutIsStoredAndAnEndedSaveLeavesNothingToPutBack) {
    CountOwners = true;
    Open(false);
    EXPECT_TRUE(Opened->OwnerCountWorkedOut());
    Save();
    EXPECT_EQ(Column("OwnNames"), "1");
    EXPECT_EQ(Column("Own2Type"), "C");
    EXPECT_FALSE(Opened->OwnerCountWorkedOut()) << "the count is the row's own now";

    { const auto saving = Opened->BeginSave(false); }
    Box("edPlateNew")->setText("P777");
    ASSERT_TRUE(Loader.Save());
    EXPECT_EQ(Column("Plate"), "P777");
}

// The letter the deal was loaded or last saved with, never one the form turned since.
TEST_F(RegOpenedDealTest, TheLoadedLetterIsTheRowsNotTheForms) {
    Open(false);
    EXPECT_EQ(Opened->LoadedLetter(), "P");
    Fields.TransactionStatus = QStringLiteral("R");
    EXPECT_EQ(Opened->LoadedLetter(), "P");
    Save();
    EXPECT_EQ(Opened->LoadedLetter(), "R");
    Module().RegTbl.Edit();
    Module().RegTbl.FieldByName(u"TransactionStatus").SetAsString(QStringLiteral("T"));
    Module().RegTbl.Post();
    Open(false);
    EXPECT_EQ(Opened->LoadedLetter(), "T");
}

} // namespace
