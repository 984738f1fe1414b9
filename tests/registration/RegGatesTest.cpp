// What the entry form lets a clerk do with a deal, by the deal's letter and kind.
#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "RegEntryFixture.h"
#include "registration/documents/frameDocImaging.h"
#include "shell/forms/HoverHelp.h"
#include "common/HoverProbe.h"
#include "common/ModalCloser.h"
#include "registration/entry/frmStatusNew.h"
#include "shell/QuorTypes.h"

namespace {

class TRegGates : public TRegEntryTest {
protected:
    // The base runs first so that its own preparation cannot undo the replacement made here.
    // Printing is replaced by a record of the control number, and Set then passes the services on.
    // Tests that change Services afterwards repeat that Set before they open a form.
    void SetUp() override {
        TRegEntryTest::SetUp();
        Services.PrintDmvForms = [this](const QString& control) { Printed << control; };
        TRegEntryServices::Set(Services);
    }

    // The order of the members matters, because both the case table and Gates fill them by
    // position.
    struct TGates {
        bool Type, Transmit, Ostrel, DmvForms, Documents;
    };
    // What the shown deal offers: the document buttons count only on a Documents page that is shown.
    TGates Gates(TfrmRegEntry& form) const {
        const TframeDocImaging* frame = form.frameDocImaging1;
        const bool page = form.RegEntryPageControl->isTabVisible(int(TRegPage::Documents));
        // One disabled document button or a hidden tab is enough to make Documents false.
        return {form.Actions["actType"]->isEnabled(), form.Actions["actTransmit"]->isEnabled(),
                form.Actions["actSendToOstrel"]->isEnabled(), form.Actions["actDMVForms"]->isEnabled(),
                page && frame->bbSaveImages->isEnabled() && frame->bbDelete->isEnabled() && frame->bbFile->isEnabled() &&
                    frame->bbScan->isEnabled()};
    }

    QStringList Printed;
};

TEST_F(TRegGates, EveryActionFollowsTheLetterOfTheShownDeal) {
    // The letter alone does not settle the gates. Letter O offers documents with tag code N but
    // not with X, and J with S loses Type while it keeps the documents.
    struct Case {
        const char* Behaviour;
        const char* Letter;
        const char* TagCode;
        TGates Want;
    } cases[] = {
        {"two-step first step", "I", "N", {true, true, true, true, false}},
        {"two-step first step ready", "N", "N", {true, true, true, true, false}},
        // The sender holds a ready one-step deal until its documents are approved: the deal
        // works them in either letter of its pair.
        {"one-step", "J", "N", {true, true, true, true, true}},
        {"one-step ready", "O", "N", {true, true, true, true, true}},
        {"one-step temporary tag ready", "O", "X", {true, true, true, true, false}},
        {"pending at the host", "P", "N", {false, true, true, true, true}},
        {"pending ready", "R", "N", {false, true, true, true, true}},
        {"correction", "C", "N", {false, true, true, true, false}},
        {"backout", "X", "N", {false, true, true, true, false}},
        {"voided", "Y", "N", {false, false, false, false, false}},
        {"complete", "T", "N", {false, true, true, true, true}},
        {"offline", "E", "N", {false, true, true, true, false}},
        {"offline ready", "F", "N", {false, true, true, true, false}},
        {"reserved", "V", "N", {false, true, true, true, false}},
        {"reserved complete", "W", "N", {false, true, true, true, false}},
        {"renewal not yet sent", "J", "S", {false, true, true, true, true}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The count is padded to seven digits, giving G0000001 onward, so each case has a deal of
        // its own.
        const QString control = QStringLiteral("G%1").arg(++n, 7, 10, QLatin1Char('0'));
        Deal(control, {{"TransactionStatus", c.Letter}, {"PlateTagCode", c.TagCode}});
        TfrmRegEntry& form = Open({control});
        const TGates got = Gates(form);
        EXPECT_EQ(got.Type, c.Want.Type) << c.Behaviour;
        EXPECT_EQ(got.Transmit, c.Want.Transmit) << c.Behaviour;
        EXPECT_EQ(got.Ostrel, c.Want.Ostrel) << c.Behaviour;
        EXPECT_EQ(got.DmvForms, c.Want.DmvForms) << c.Behaviour;
        EXPECT_EQ(got.Documents, c.Want.Documents) << c.Behaviour;
        // The form is deleted so that the next case opens a new one and inherits no button states.
        delete Form.data();
    }
}

TEST_F(TRegGates, TheFnIStationNeverTypesADeal) {
    Services.StationType = [] { return int(stFnI); };
    TRegEntryServices::Set(Services);
    Deal("A0000001", {{"TransactionStatus", "I"}});
    TfrmRegEntry& form = Open({"A0000001"});
    EXPECT_FALSE(form.Actions["actType"]->isEnabled());
    EXPECT_TRUE(form.Actions["actTransmit"]->isEnabled());
}

TEST_F(TRegGates, TheFnIStationWorksNoDocuments) {
    Services.StationType = [] { return int(stFnI); };
    TRegEntryServices::Set(Services);
    // With tag code N these four letters offer documents in the table above, so the hiding is due
    // to the station. The two document actions must go along with the tab.
    for (const char* letter : {"J", "O", "P", "R"}) {
        const QString control = QStringLiteral("F000000") + QLatin1String(letter);
        Deal(control, {{"TransactionStatus", letter}});
        TfrmRegEntry& form = Open({control});
        EXPECT_FALSE(form.RegEntryPageControl->isTabVisible(int(TRegPage::Documents))) << letter;
        EXPECT_FALSE(form.Actions["actSubmitDocs"]->isVisible()) << letter;
        EXPECT_FALSE(form.Actions["actDocsStatus"]->isVisible()) << letter;
        delete Form.data();
    }
}

TEST_F(TRegGates, AVoidedDealLocksItsSavedDocumentsAndTheLockGoesWithIt) {
    Deal("Y0000001", {{"TransactionStatus", "Y"}, {"VehRecallInd", "1"}});
    Deal("P0000001", {{"TransactionStatus", "P"}, {"VehRecallInd", "1"}});
    // The voided deal is at index 0 and shown first. Both deals carry the same document status, so
    // the letter is what sets them apart.
    TfrmRegEntry& form = Open({"Y0000001", "P0000001"});
    QAction* submit = form.Actions["actSubmitDocs"];
    // Either hidden or disabled counts as locked.
    EXPECT_FALSE(submit->isVisible() && submit->isEnabled());
    EXPECT_FALSE(form.frameDocImaging1->bbSaveImages->isEnabled());
    form.actRegEntryDMVFormsExecute();  // reached without the button: still nothing printed
    EXPECT_TRUE(Printed.isEmpty());
    // The form is not reopened here: moving to the second deal must by itself release what the
    // first one locked.
    ASSERT_TRUE(form.SelectDeal(1));
    EXPECT_TRUE(submit->isVisible() && submit->isEnabled());
    EXPECT_TRUE(form.frameDocImaging1->bbSaveImages->isEnabled());
    EXPECT_TRUE(form.frameDocImaging1->bbFile->isEnabled());
    EXPECT_TRUE(form.frameDocImaging1->bbScan->isEnabled());
    EXPECT_TRUE(form.Actions["actTransmit"]->isEnabled());
    form.actRegEntryDMVFormsExecute();
    // The single entry shows that the direct call on the voided deal was stopped inside the method
    // and left nothing queued for later.
    EXPECT_EQ(Printed, QStringList{"P0000001"});
}

TEST_F(TRegGates, ATypedConnectorWordBecomesAndOrOr) {
    OpenShown(TRegPage::Owner);
    TMapComboBox* connector = Map("mcbOwnConnect");
    ASSERT_TRUE(connector->isEditable());
    // A disabled box takes no typed keys, so the connector is enabled whatever the shown deal did
    // to it.
    connector->setEnabled(true);
    // Typing completes to the word of the matching item and selects its code, in either case of
    // letter. Typed in full, "and" must end as AND, with no letters left over after the
    // completion. X matches neither word, so it stays as typed and has an empty code.
    struct {
        const char* Typed;
        const char* Shown;
        const char* Code;
    } cases[] = {{"A", "AND", "A"}, {"and", "AND", "A"}, {"O", "OR", "O"}, {"or", "OR", "O"}, {"X", "X", ""}};
    for (const auto& c : cases) {
        // Each case starts from an empty edit, since the keys would otherwise be added to the word
        // completed before.
        connector->lineEdit()->clear();
        QTest::keyClicks(connector->lineEdit(), QString::fromLatin1(c.Typed));
        EXPECT_EQ(connector->currentText(), c.Shown) << c.Typed;
        EXPECT_EQ(connector->CurrentCode(), c.Code) << c.Typed;
    }
    // Chosen from the list or loaded, a connector shows as it is.
    connector->setCurrentIndex(TMapComboBox::FindItem(connector, QString(), "W"));
    EXPECT_EQ(connector->currentText(), "AND/OR");
    EXPECT_EQ(connector->CurrentCode(), "W");
    connector->SetComboValue("O");
    EXPECT_EQ(connector->currentText(), "OR");
    // Loading the code that is already shown must leave the word as it is.
    connector->SetComboValue("O");
    EXPECT_EQ(connector->currentText(), "OR");
}

TEST_F(TRegGates, TheFocusedLesseeConnectorCompletesATypedWord) {
    Deal("L0000001", {{"Own1Type", "L"}, {"LeaseNames", "2"}});
    TfrmRegEntry& form = Open({"L0000001"});
    // Focus depends on this order: the window shown and active, the Lessee page in front, the
    // connector enabled, and then setFocus. A widget on a page that is not current cannot take
    // focus, and the assertion below stops the test if focus was not gained.
    form.show();
    QApplication::setActiveWindow(&form);
    form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Lessee));
    TMapComboBox* connector = Map("mcbLesseeConnect");
    ASSERT_TRUE(connector->isEditable());
    connector->setEnabled(true);
    connector->setFocus();
    ASSERT_TRUE(connector->hasFocus());
    // One lower-case letter is enough to complete the word while the box has focus.
    QTest::keyClicks(connector->lineEdit(), "o");
    EXPECT_EQ(connector->currentText(), "OR");
    EXPECT_EQ(connector->CurrentCode(), "O");
}

TEST_F(TRegGates, EntryFormToolButtonsShowHoverHelp) {
    TfrmRegEntry& form = OpenShown(TRegPage::Owner);
    ExpectHoverOnToolButtons(form, [&form] { form.actExitExecute(); });
}

TEST_F(TRegGates, TheDocumentsPageFollowsTheProcessingChosenWithType) {
    Deal("T0000001", {{"TransactionStatus", "I"}, {"PlateTagCode", "N"}});
    TfrmRegEntry& form = Open({"T0000001"});
    auto choose = [&form](int procIndex) {
        // The answer is set up before the trigger because the dialog is modal and the trigger does
        // not return until it closes. The lambda returns the number of dialogs closed, so an
        // expected 1 also shows that the dialog appeared.
        auto answer = TModalCloser::Answer<TfrmStatusNew>(
            [procIndex](TfrmStatusNew& dialog) {
                dialog.SetProcIndex(procIndex);
                dialog.accept();
            },
            TModalCloser::Once);
        form.Actions["actType"]->trigger();
        return answer->Closed;
    };
    // Documents must be off at the start, or the change below could not be put down to the choice.
    ASSERT_FALSE(Gates(form).Documents);
    ASSERT_EQ(choose(0), 1);  // one-step: documents come before the send
    EXPECT_EQ(form.Fields().TransactionStatus, "J");
    EXPECT_TRUE(Gates(form).Documents);
    ASSERT_EQ(choose(1), 1);  // back to two-step: no documents at the first step
    EXPECT_EQ(form.Fields().TransactionStatus, "I");
    EXPECT_FALSE(Gates(form).Documents);
}

} // namespace
