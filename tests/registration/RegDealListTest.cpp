// The entry form's edit list without the form: a list box over deals in the company's tables,
// a host that records what the list asks of the form and writes a column when told to save.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

#include "MapRuleView.h"
#include "PackedParts.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Field.h"
#include "database/engine/Query.h"
#include "database/modules/ModulesFixture.h"
#include "database/modules/RegRecord.h"
#include "registration/entry/RegDealList.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegEntryBinding.h"
#include "registration/entry/RegFields.h"

namespace {

// Packed parts from a table of values by control name; the rest of the controls is not asked.
class TPartsControls : public TRegBoundControls {
public:
    QMap<QString, QString> Parts;
    mutable int Reads = 0;
    void Put(const QString&, TRegPut, const QString&) override {}
    bool BoxShown(const QString&) const override { return true; }
    std::vector<QStringList> PackedParts() const override {
        ++Reads;
        return PackedPartsOf(Parts);
    }
    void TakeShown(TRegFields&) const override {}
};

// Opens a deal as the form does (its number and letter into the record); a save writes the
// owner's last name into the deal's row and then fails when told to.
class THost : public TRegDealListHost {
public:
    THost(TRegDataModule& dm, TRegFields& fields, QComboBox& list) : Dm(dm), Fields(fields), List(list) {}

    bool WriteDeal(QString& error) override {
        Written << Fields.Control;
        Dm.RegTbl.Edit();
        Dm.RegTbl.FieldByName(u"Own1LastName").SetAsString(LastName);
        Dm.RegTbl.FieldByName(u"TransactionStatus").SetAsString(Fields.TransactionStatus);
        Dm.RegTbl.Post();
        if (Fail)
            error = QStringLiteral("disk full");
        return !Fail;
    }
    void SaveFailed() override { ++Failed; }
    void DealSaved() override {
        ++Saved;
        Loaded = Fields.TransactionStatus;
    }
    void ShowDeal() override {
        Shown << List.currentText();
        Fields.Control = List.currentText();
        const int letter = List.currentData().toInt();
        Fields.TransactionStatus = letter ? QString(QChar(letter)) : QString();
        Loaded = Fields.TransactionStatus;
    }
    QString LoadedLetter() const override { return Loaded; }
    void ShowNoDeal() override { ++Empty; }

    TRegDataModule& Dm;
    TRegFields& Fields;
    QComboBox& List;
    QString LastName = QStringLiteral("SAVED");
    bool Fail = false;
    QString Loaded;
    QStringList Written, Shown;
    int Failed = 0, Saved = 0, Empty = 0;
};

class RegDealListTest : public TModulesTest {
protected:
    void SetUp() override {
        TModulesTest::SetUp();
        TRegDataModule& dm = Module();
        for (const char* control : {"A0000001", "A0000002", "A0000003"})
            NewDeal(QString::fromLatin1(control));
        Store = std::make_unique<TRegDealStore>(dm);
        Binding = std::make_unique<TRegEntryBinding>(dm, Fields, View, Controls);
        Host = std::make_unique<THost>(dm, Fields, List);
        Deals = std::make_unique<TRegDealList>(dm, *Store, Fields, *Binding, Controls, List,
                                               TRegDealListFlags{OpenIndex, FormShown, SuppressSave}, *Host);
    }

    void TearDown() override {
        Deals.reset();
        Host.reset();
        Binding.reset();
        Store.reset();
        TModulesTest::TearDown();
    }

    // The registration list's choice, each deal with its letter, filled into the list.
    void Fill(const QList<std::pair<const char*, char>>& deals) {
        TRegDataModule& dm = Module();
        dm.RegSelList.clear();
        dm.RegSelStatus.clear();
        for (const auto& [control, letter] : deals) {
            dm.RegSelList << QString::fromLatin1(control);
            dm.RegSelStatus << int(letter);
        }
        dm.RegSelListWritten = true;
        Deals->Fill();
    }

    void SetStoredLetter(const char* control, const char* letter) {
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL("UPDATE QzRegt SET TransactionStatus = :l WHERE Control = :c");
        q.SetParam("l", QString::fromLatin1(letter));
        q.SetParam("c", QString::fromLatin1(control));
        q.ExecSQL();
    }

    void DeleteDeal(const char* control) {
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL("DELETE FROM QzRegt WHERE Control = :c");
        q.SetParam("c", QString::fromLatin1(control));
        q.ExecSQL();
    }

    // A column as the database holds it, read past the module's tables.
    QString Column(const char* control, const char* column) {
        TEncTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName("QzRegt");
        t.Open();
        if (!t.Locate("Control", QString::fromLatin1(control)))
            return "<missing>";
        return t.FieldByName(QString::fromLatin1(column)).AsString();
    }

    QStringList Listed() const {
        QStringList items;
        for (int i = 0; i < List.count(); ++i)
            items << List.itemText(i);
        return items;
    }

    TRegFields Fields;
    TMapRuleView View;
    TPartsControls Controls;
    QComboBox List;
    int OpenIndex = -1;
    bool FormShown = false, SuppressSave = false;
    std::unique_ptr<TRegDealStore> Store;
    std::unique_ptr<TRegEntryBinding> Binding;
    std::unique_ptr<THost> Host;
    std::unique_ptr<TRegDealList> Deals;
};

TEST_F(RegDealListTest, TheListComesFromTheRegistrationListOpensItsFirstDealAndGoesBackAsItStands) {
    Fill({{"A0000001", 'J'}, {"A0000002", 'N'}});
    EXPECT_EQ(Listed(), QStringList({"A0000001", "A0000002"}));
    EXPECT_EQ(List.itemData(1).toInt(), int('N'));
    EXPECT_EQ(OpenIndex, 0);
    EXPECT_TRUE(FormShown);
    EXPECT_FALSE(Module().RegSelListWritten);
    EXPECT_EQ(Host->Shown, QStringList({"A0000001"}));
    // Opening the list saves nothing: no deal was open before.
    EXPECT_TRUE(Host->Written.isEmpty());

    List.setItemData(0, int('O'));
    List.addItem(QStringLiteral("A0000003"), int('I'));
    Deals->HandBack();
    EXPECT_EQ(Module().RegSelList, QStringList({"A0000001", "A0000002", "A0000003"}));
    EXPECT_EQ(Module().RegSelStatus, QList<int>({int('O'), int('N'), int('I')}));
    EXPECT_TRUE(Module().RegSelListWritten);
}

TEST_F(RegDealListTest, ChoosingADealSavesTheOpenOneFirstInOneTransaction) {
    Fill({{"A0000001", 'J'}, {"A0000002", 'J'}});
    ASSERT_TRUE(Deals->Select(1));
    EXPECT_EQ(Host->Written, QStringList({"A0000001"}));
    EXPECT_EQ(Host->Saved, 1);
    EXPECT_EQ(Column("A0000001", "Own1LastName"), "SAVED");
    EXPECT_EQ(Host->Shown.last(), "A0000002");
    EXPECT_EQ(OpenIndex, 1);
    EXPECT_EQ(Controls.Reads, 1);  // the packed parts are read once per save

    // Choosing the open deal again saves it before it is shown again: nothing keyed is lost.
    ASSERT_TRUE(Deals->Select(1));
    EXPECT_EQ(Host->Written, QStringList({"A0000001", "A0000002"}));
    EXPECT_EQ(Host->Shown.last(), "A0000002");
}

TEST_F(RegDealListTest, ASaveThatFailsKeepsTheOpenDealAndWritesNothing) {
    Fill({{"A0000001", 'J'}, {"A0000002", 'J'}});
    ASSERT_TRUE(Deals->Select(1));
    Host->Fail = true;
    Host->LastName = QStringLiteral("LOST");
    Messages.Clear();
    EXPECT_FALSE(Deals->Select(0));
    EXPECT_EQ(List.currentIndex(), 1);
    EXPECT_EQ(OpenIndex, 1);
    EXPECT_EQ(Host->Shown.last(), "A0000002");
    EXPECT_EQ(Host->Failed, 1);
    EXPECT_EQ(Column("A0000002", "Own1LastName"), "");  // the transaction was not committed
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Text, "The deal could not be saved.\ndisk full");
}

TEST_F(RegDealListTest, OnlyDealsOpenAtTheDeskAreSaved) {
    for (const auto& [letter, saved] : {std::pair{'J', true}, {'I', true}, {'N', true}, {'P', true}, {'E', false},
                                        {'F', false}, {'T', false}, {'V', false}, {'W', false}}) {
        Fill({{"A0000001", letter}, {"A0000002", 'J'}});
        Host->Written.clear();
        ASSERT_TRUE(Deals->SaveOpen()) << letter;
        EXPECT_EQ(Host->Written.size(), saved ? 1 : 0) << letter;
    }
    // Nothing open, nothing to save.
    List.clear();
    Host->Written.clear();
    EXPECT_TRUE(Deals->SaveOpen());
    EXPECT_TRUE(Host->Written.isEmpty());
}

// Only a letter the host gave the stored row after the form read it means the deal was answered
// elsewhere; a letter the form turned itself (a pending deal made ready) is the clerk's work.
TEST_F(RegDealListTest, AnswerStoredWhileOpenIsKeptAndALetterTheFormTurnedIsSaved) {
    const struct {
        const char* Name;
        char Loaded;           // the row's letter when the form read it
        const char* Form;      // the letter the form holds at the save
        const char* Meanwhile; // what a recovery stored meanwhile, or nothing
        const char* Stored;    // the row's letter after the save
        bool Told;
    } cases[] = {
        {"pending made ready", 'P', "R", nullptr, "R", false},
        {"pending left pending", 'P', "P", nullptr, "P", false},
        {"ready answered complete", 'R', "R", "T", "T", true},
        {"awaiting recovery answered pending", 'N', "N", "P", "P", true},
        {"pending answered complete", 'P', "R", "T", "T", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetStoredLetter("A0000001", QString(QChar(c.Loaded)).toLatin1().constData());
        Fill({{"A0000001", c.Loaded}, {"A0000002", 'J'}});
        Fields.TransactionStatus = QString::fromLatin1(c.Form);
        if (c.Meanwhile)
            SetStoredLetter("A0000001", c.Meanwhile);
        Host->Written.clear();
        Messages.Clear();
        ASSERT_TRUE(Deals->SaveOpen());
        EXPECT_EQ(Column("A0000001", "TransactionStatus").toStdString(), c.Stored);
        EXPECT_EQ(Host->Written.isEmpty(), c.Told);
        EXPECT_EQ(Messages.Texts(), c.Told ? QStringList{TRegDealList::SettledElsewhereText.arg("A0000001")}
                                           : QStringList());
    }
}

TEST_F(RegDealListTest, PackedPartsThatWouldNotComeBackRefuseTheSave) {
    Fill({{"A0000001", 'J'}, {"A0000002", 'J'}});
    Controls.Parts[QStringLiteral("edOwn3FirstName")] = QStringLiteral("ANN|MARIE");
    Messages.Clear();
    EXPECT_FALSE(Deals->Select(1));
    EXPECT_TRUE(Host->Written.isEmpty());
    EXPECT_EQ(OpenIndex, 0);
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Text, "The deal could not be saved.\nThe field edOwn3FirstName may not hold \"|\".");
}

TEST_F(RegDealListTest, DealsWhoseRowsHaveGoneAreToldAndTakenOffTheList) {
    DeleteDeal("A0000002");
    Messages.Clear();
    Fill({{"A0000002", 'J'}, {"A0000003", 'J'}});
    EXPECT_EQ(Listed(), QStringList({"A0000003"}));
    EXPECT_EQ(Host->Shown, QStringList({"A0000003"}));
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].contains("Deal A0000002 is no longer in the registration table"));

    // The open deal gone when it is saved: nothing is written, the next choice still opens.
    List.insertItem(0, QStringLiteral("A0000001"), int('J'));
    OpenIndex = 1;
    DeleteDeal("A0000003");
    ASSERT_TRUE(Deals->Select(0));
    EXPECT_TRUE(Host->Written.isEmpty());
    EXPECT_EQ(Listed(), QStringList({"A0000001"}));
    EXPECT_EQ(Host->Shown.last(), "A0000001");
    EXPECT_EQ(OpenIndex, 0);

    // No deal left: the form shows none and the record is empty.
    DeleteDeal("A0000001");
    Fields.Control = QStringLiteral("A0000001");
    OpenIndex = -1;
    Deals->OpenCurrent();
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(OpenIndex, -1);
    EXPECT_EQ(Host->Empty, 1);
    EXPECT_TRUE(Fields.Control.isEmpty());
}

TEST_F(RegDealListTest, ADealOpenedWithoutSavingLeavesTheNextChoiceToSaveAgain) {
    Fill({{"A0000001", 'J'}, {"A0000002", 'J'}});
    // The form saved the deal itself (or it went) and opens the next one without a save.
    SuppressSave = true;
    List.setCurrentIndex(1);
    Deals->OpenCurrent();
    EXPECT_TRUE(Host->Written.isEmpty());
    EXPECT_FALSE(SuppressSave);
    EXPECT_EQ(OpenIndex, 1);
    ASSERT_TRUE(Deals->Select(0));
    EXPECT_EQ(Host->Written, QStringList({"A0000002"}));
}

TEST_F(RegDealListTest, TheDealsThatCanBeSentCarryTheMark) {
    Fill({{"A0000001", 'J'}, {"A0000002", 'N'}, {"A0000003", 'C'}});
    List.addItem(QStringLiteral("A0000004"), int('I'));
    List.addItem(QStringLiteral("A0000005"), int('W'));
    List.setItemIcon(0, QIcon(QPixmap(4, 4)));  // a mark left from before goes
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::green);
    Deals->MarkItems(QIcon(pixmap));
    QList<bool> marked;
    for (int i = 0; i < List.count(); ++i)
        marked << !List.itemIcon(i).isNull();
    EXPECT_EQ(marked, QList<bool>({false, true, true, false, true}));
}

} // namespace
