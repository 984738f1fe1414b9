#include <QHelpEvent>
#include <QTabBar>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "RegStockFixture.h"
#include "common/ModalCloser.h"
#include "hostlink/sender/Host.h"
#include "inventory/InvListRules.h"
#include "registration/entry/InvCorrForm.h"
#include "registration/entry/RegPlateRules.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/ValControlItem.h"

namespace {

class TRegPlateForm : public TRegStockTest {
protected:
    void SetUp() override {
        TRegStockTest::SetUp();
        AddSeries(1, "P", "RP3", 1000001, 3);
        AddSeries(15, "Y", "Y27", 7000001, 3);
    }

    // A new-plate deal of a passenger car, opened on the Plate page.
    TfrmRegEntry& OpenNewPlateDeal(const QString& control, const QList<std::pair<QString, QString>>& values = {}) {
        QList<std::pair<QString, QString>> all{{"PlateTagCode", "N"}, {"VehType", "P"}};
        all << values;
        Deal(control, all);
        TfrmRegEntry& form = Open({control});
        form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Plate));
        return form;
    }

    int IssueIndex(const QString& code) {
        QComboBox* box = Combo("mcbIssuePlateType");
        for (int i = 0; i < box->count(); ++i)
            if (TRegPlateRules::ItemCode(box->itemText(i)) == code)
                return i;
        return -1;
    }

    void ChooseIssueType(const QString& code) {
        const int at = IssueIndex(code);
        ASSERT_GE(at, 0) << code.toStdString();
        Combo("mcbIssuePlateType")->setCurrentIndex(at);
        emit Combo("mcbIssuePlateType")->activated(at);
        Form->mcbIssuePlateTypeExit();
    }

    QDate DateOf(const char* name) { return qobject_cast<TDateMaskEdit*>(Form->Control(name))->Value(); }

    // A temporary-tag deal on screen with a plate chosen, the certificate box focused holding
    // number, which deal A0000002 already carries.
    TfrmRegEntry& OpenWithCertificateKeyed(const QString& number) {
        Services.IssueTempTag = [] { return true; };
        TRegEntryServices::Set(Services);
        Deal("A0000002", {{"Warranty", number}});
        TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
        ChooseIssueType("RP3");
        form.show();
        QApplication::setActiveWindow(&form);
        QLineEdit* certificate = Edit("edCetificate");
        certificate->setEnabled(true);
        certificate->setFocus();
        certificate->setText(number);
        return form;
    }

    // Every item of a type taken by other deals (its serials start with prefix).
    void TakeAllStock(const QString& prefix, const QString& tagCode) {
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = 'S' WHERE IvSerial LIKE '" + prefix + "%'");
        CompanyDb().ExecSQL("UPDATE QzIvMaster SET IvAvailable = 0 WHERE IvTagCode = '" + tagCode + "'");
        Inv->TablesChanged();
    }
};

TEST_F(TRegPlateForm, ANewPlateDealReservesAPlateAndADecalWithTheirDates) {
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
    EXPECT_EQ(Combo("mcbIssuePlateType")->itemText(0), "RP3-REGULAR PLATE RP3|RP3") << "preferred types lead";
    EXPECT_LT(IssueIndex("RP2"), 0) << "no old-series plates for a new plate";
    ChooseIssueType("RP3");
    EXPECT_EQ(Edit("edPlateNew")->text(), "1000001");
    EXPECT_EQ(Edit("edStickerNew")->text(), "7000001");
    EXPECT_EQ(DateOf("deNewPlateExpDate"), QDate(2028, 12, 31));
    EXPECT_EQ(DateOf("deNewDecalExpDate"), QDate(2027, 12, 31));
    EXPECT_EQ(ItemStatus("1000001"), "V");
    EXPECT_EQ(ItemStatus("7000001"), "V");
    EXPECT_EQ(form.Fields().TradeAmount, "Y27");
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "Plate"), "1000001");
    EXPECT_EQ(Column("A0000001", "PlateType"), "RP3");
    EXPECT_EQ(Column("A0000001", "Sticker"), "7000001");
    EXPECT_EQ(Column("A0000001", "TradeAmount"), "Y27");
}

TEST_F(TRegPlateForm, NoStockTellsTheClerkAndReservesNothing) {
    OpenNewPlateDeal("A0000001");
    // Every RP3 plate is taken by other deals.
    TakeAllStock("100000", "RP3");
    ChooseIssueType("RP3");
    EXPECT_EQ(Edit("edPlateNew")->text(), "");
    EXPECT_EQ(Edit("edStickerNew")->text(), "") << "nothing is reserved while the plate is missing";
    EXPECT_EQ(ItemStatus("7000001"), "A");
    ASSERT_FALSE(Messages.Texts().isEmpty()) << "the clerk is told";
    EXPECT_TRUE(Messages.Texts().front().startsWith("Inventory error getting license plate: no plate of type "))
        << Messages.Texts().front().toStdString();
    EXPECT_TRUE(Messages.Texts().front().contains("RP3")) << "the type out of stock is named";
}

// With plates but no decal of the year the deal needs, the clerk hears of the decal.
TEST_F(TRegPlateForm, NoDecalOfTheYearTellsTheClerkAndReservesNothing) {
    OpenNewPlateDeal("A0000001");
    TakeAllStock("700000", "Y27");
    ChooseIssueType("RP3");
    EXPECT_EQ(Edit("edPlateNew")->text(), "");
    EXPECT_EQ(ItemStatus("1000001"), "A");
    ASSERT_FALSE(Messages.Texts().isEmpty()) << "the clerk is told";
    EXPECT_EQ(Messages.Texts().front(), "Inventory error getting year sticker: no sticker of type Y27 is in stock");
}

// One pick runs the reservation from several handlers as the focus moves on: the clerk hears
// of a missing decal once, and again only for another pick.
TEST_F(TRegPlateForm, AShortageIsToldOncePerPick) {
    OpenNewPlateDeal("A0000001");
    TakeAllStock("700000", "Y27");
    ChooseIssueType("RP3");
    Form->mcbIssuePlateTypeExit();
    Form->deExpDateExit();
    EXPECT_EQ(Messages.Texts(), QStringList{TfrmRegEntry::DecalShortage("Y27")});
    // Stock arrives and the pick succeeds; a later shortage is news again.
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = 'A' WHERE IvSerial = '7000001'");
    CompanyDb().ExecSQL("UPDATE QzIvMaster SET IvAvailable = 1 WHERE IvTagCode = 'Y27'");
    Inv->TablesChanged();
    Form->mcbIssuePlateTypeExit();
    EXPECT_EQ(Edit("edStickerNew")->text(), "7000001");
    EXPECT_EQ(Messages.Texts().size(), 1);
}

// Choosing the plate type reserves at once: a deal sent from the tool bar with the focus still
// in the box carries its plate and decal.
TEST_F(TRegPlateForm, ChoosingThePlateTypeReservesWithoutLeavingTheBox) {
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001", {{"RetiredCode", "2"}});
    const int at = IssueIndex("RP3");
    ASSERT_GE(at, 0);
    Combo("mcbIssuePlateType")->setCurrentIndex(at);
    emit Combo("mcbIssuePlateType")->activated(at);
    EXPECT_EQ(Edit("edPlateNew")->text(), "1000001");
    EXPECT_EQ(Edit("edStickerNew")->text(), "7000001");
    EXPECT_EQ(ItemStatus("1000001"), "V");
    EXPECT_EQ(ItemStatus("7000001"), "V");
    form.mcbIssuePlateTypeExit();
    EXPECT_EQ(ItemStatus("1000002"), "A") << "leaving the box afterwards reserves nothing more";
    EXPECT_EQ(ItemStatus("7000002"), "A");
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

TEST_F(TRegPlateForm, ChoosingAnotherPlateTypeReturnsThePlateAndDecalToStock) {
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
    ChooseIssueType("RP3");
    ASSERT_EQ(ItemStatus("1000001"), "V");
    Combo("mcbIssuePlateType")->setCurrentIndex(IssueIndex("GT1"));
    emit Combo("mcbIssuePlateType")->activated(IssueIndex("GT1"));
    EXPECT_EQ(ItemStatus("1000001"), "A");
    EXPECT_EQ(ItemStatus("7000001"), "A");
    EXPECT_EQ(Edit("edPlateNew")->text(), "");
    EXPECT_EQ(form.Fields().PlateType, "GT1");
    EXPECT_EQ(form.Fields().Plate, "");
}

TEST_F(TRegPlateForm, AHeavierEmptyWeightDropsThePassengerPlateBackToStock) {
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001", {{"VehType", "C"}, {"VehGVW", "54000"}, {"VehEmptyWeight", "7000"}});
    ChooseIssueType("RP3");
    ASSERT_EQ(form.Fields().Plate, "1000001");
    Edit("edEmptyWeight")->setText("7001");
    form.edEmptyWeightExit();
    EXPECT_LT(IssueIndex("RP3"), 0);
    EXPECT_GE(IssueIndex("CM1"), 0);
    EXPECT_EQ(ItemStatus("1000001"), "A");
    EXPECT_EQ(form.Fields().Plate, "");
    EXPECT_EQ(form.Fields().PlateType, "");
    EXPECT_EQ(Edit("edPlateNew")->text(), "");
}

TEST_F(TRegPlateForm, AUserChangeOfTheCodeReleasesStockButLoadingDoesNot) {
    Deal("A0000002", {{"PlateTagCode", "T"}, {"VehType", "P"}});
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
    ChooseIssueType("RP3");
    ASSERT_TRUE(form.SaveCurrentDeal());
    // Loading another deal of another code and coming back leaves the reservation.
    form.ControlCombo->addItem("A0000002", int(u'J'));
    ASSERT_TRUE(form.SelectDeal(1));
    ASSERT_TRUE(form.SelectDeal(0));
    EXPECT_EQ(ItemStatus("1000001"), "V");
    EXPECT_EQ(Edit("edPlateNew")->text(), "1000001");

    form.show();
    QApplication::setActiveWindow(&form);
    form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Plate));
    QWidget* code = form.Control("mcbPlateTagCode");
    code->setEnabled(true);
    code->setFocus();
    form.mcbPlateTagCodeEnter();
    Map("mcbPlateTagCode")->SetComboValue("T");
    EXPECT_EQ(form.Fields().PlateTagCode, "T");
    EXPECT_EQ(ItemStatus("1000001"), "A");
    EXPECT_EQ(ItemStatus("7000001"), "A");
    EXPECT_EQ(Edit("edStickerNew")->text(), "");
    EXPECT_TRUE(DateOf("deNewDecalExpDate").isNull());
}

TEST_F(TRegPlateForm, DamagedDecalOfAReadyDealBecomesACorrectionWithANewDecal) {
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
    ChooseIssueType("RP3");
    ASSERT_TRUE(form.SaveCurrentDeal());
    SetRow("A0000001", {{"TransactionStatus", "R"}});
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = 'P' WHERE IvSerial = '7000001'");
    Inv->TablesChanged();
    // The row as the send left it is loaded again (choosing the open deal again would save the
    // screen over it).
    form.SetSuppressLoaderSave(true);
    form.ControlComboChange();
    // The fixture's deal does not pass every page's validation: on screen its ready letter R
    // turns to its not-ready P, as the ready status follows validation.
    ASSERT_EQ(form.Fields().TransactionStatus, "P");
    int correctionType = -1;
    Services.AskCorrection = [&](QWidget*, const QString& serial, int type, QString& status) {
        EXPECT_EQ(serial, "7000001");
        correctionType = type;
        status = "D";
        return true;
    };
    TRegEntryServices::Set(Services);
    form.btnChgInvNumberClick(form.Control("btnChgStickerNumber"));
    EXPECT_EQ(correctionType, int(citYear)) << "a decal is corrected under the caption Year";
    EXPECT_EQ(form.Fields().TransactionStatus, "C");
    EXPECT_EQ(form.Fields().TransType, "PNDR");
    EXPECT_EQ(form.Fields().UnSticker, "7000001");
    EXPECT_EQ(ItemStatus("7000001"), "N");
    EXPECT_EQ(ItemField("7000001", "IvPoliceID"), "D") << "damaged";
    EXPECT_EQ(ItemField("7000001", "IvReasonCode"), "1");
    EXPECT_EQ(form.Fields().Sticker, "7000002");
    EXPECT_EQ(Edit("edStickerNew")->text(), "7000002");
    EXPECT_EQ(QChar(form.ControlCombo->itemData(0).toInt()), u'C');

    // Cancel Reprint puts the old decal back, pending, and the deal back to P.
    form.btnCancelCorrectionClick();
    EXPECT_EQ(form.Fields().TransactionStatus, "P");
    EXPECT_EQ(form.Fields().TransType, "REGT");
    EXPECT_EQ(form.Fields().Sticker, "7000001");
    EXPECT_EQ(form.Fields().UnSticker, "");
    EXPECT_EQ(form.Fields().TradeAmount, "Y27");
    EXPECT_EQ(ItemStatus("7000001"), "P");
    EXPECT_EQ(ItemStatus("7000002"), "A");
    EXPECT_FALSE(form.Control("btnCancelCorrection")->isVisible());
}

// CHG corrects an item of the open deal only: a plate in the box that is issued to another deal,
// or one stock does not hold, is told by name and nothing changes, neither that deal's plate nor
// the one this deal reserved; the dialog is not offered.
TEST_F(TRegPlateForm, ACorrectionOfAPlateTheDealDoesNotHoldIsToldAndChangesNothing) {
    Deal("A0000009", {{"PlateTagCode", "N"}, {"VehType", "P"}, {"Plate", "1000002"}, {"PlateType", "RP3"}});
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = 'I', IvControlID = 'A0000009' WHERE IvSerial = '1000002'");
    struct TCase {
        const char* Typed;
        const char* Told;
    };
    for (const TCase& c : {TCase{"1000002", "Plate 1000002 is issued to deal A0000009"},
                           TCase{"9999999", "Plate 9999999 is not in stock"}}) {
        SCOPED_TRACE(c.Typed);
        TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
        ChooseIssueType("RP3");
        ASSERT_EQ(ItemStatus("1000001"), "V");
        bool asked = false;
        Services.AskCorrection = [&](QWidget*, const QString&, int, QString& status) {
            asked = true;
            status = "A";
            return true;
        };
        TRegEntryServices::Set(Services);
        Edit("edPlateNew")->setText(c.Typed);
        Messages.Clear();
        form.btnChgInvNumberClick(form.Control("btnChgPlateNumber"));
        EXPECT_FALSE(asked);
        EXPECT_TRUE(Messages.Texts().join('\n').contains(c.Told)) << Messages.Texts().join(" | ").toStdString();
        EXPECT_EQ(ItemStatus("1000002"), "I");
        EXPECT_EQ(ItemField("1000002", "IvControlID"), "A0000009");
        EXPECT_EQ(ItemStatus("1000001"), "V") << "the deal's own reservation stays";
        delete Form.data();
        CompanyDb().ExecSQL("DELETE FROM QzRegt WHERE Control = 'A0000001'");
    }
}

TEST_F(TRegPlateForm, ACancelledCorrectionChangesNothing) {
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
    ChooseIssueType("RP3");
    Services.AskCorrection = [](QWidget*, const QString&, int, QString&) { return false; };
    TRegEntryServices::Set(Services);
    form.btnChgInvNumberClick(form.Control("btnChgPlateNumber"));
    EXPECT_EQ(form.Fields().Plate, "1000001");
    EXPECT_EQ(ItemStatus("1000001"), "V");
}

TEST_F(TRegPlateForm, EveryRoadOfThePlatePageFindsAShippedType) {
    struct TRoad {
        const char* Use;
        const char* Gvw;
        const char* Empty;
        const char* Code;
        const char* PlateType;
    };
    const TRoad roads[] = {{"P", "", "", "N", ""},       {"C", "54000", "7000", "N", ""}, {"C", "60000", "9000", "N", ""},
                           {"M", "", "", "N", ""},       {"T", "", "", "TR", ""},         {"O", "", "", "WR", ""},
                           {"L", "", "", "N", ""},       {"P", "", "", "X", "RP3"},       {"C", "", "", "X", "E45T"},
                           {"M", "", "", "X", ""},       {"O", "", "", "X", ""}};
    for (const TRoad& road : roads) {
        const TRegPlateRules::TIssueTypes types =
            TRegPlateRules::IssueTypesFor(road.Code, road.Use, road.Gvw, road.Empty, road.PlateType);
        QList<TInvListItem> items;
        Inv->InvGetDescList(items, types.TagTypes.value(0), types.TagTypes.value(1), types.TagTypes.value(2), road.Code);
        EXPECT_FALSE(items.isEmpty()) << road.Use << "/" << road.Code << "/" << road.PlateType;
    }
    // Decals of the years a new plate can get.
    for (int year : {2026, 2027, 2028}) {
        QString code;
        TRegPlateRules::DecalTypeFromExpiry(QDate(year, 12, 31), code);
        QString item, desc;
        EXPECT_FALSE(Inv->InvGetDesc(code, item, desc)) << code.toStdString();
        EXPECT_FALSE(item.isEmpty()) << code.toStdString();
    }
}

TEST_F(TRegPlateForm, PlatePageCaptionsAndTemporaryTagDefault) {
    Services.IssueTempTag = [] { return true; };
    TRegEntryServices::Set(Services);
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
    EXPECT_TRUE(qobject_cast<QCheckBox*>(form.Control("cbIssueTempTag"))->isChecked());
    QLabel* label = nullptr;
    for (QLabel* l : form.findChildren<QLabel*>())
        if (l->buddy() == form.Control("mcbIssuePlateType"))
            label = l;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Issue Plate Type:");
}

// The box the setting ticks means what the clerk's own tick means: the certificate keyed is
// taken and the deal is stored as wanting its temporary tag.
TEST_F(TRegPlateForm, ThePreTickedTemporaryTagBoxTakesTheCertificateKeyed) {
    Services.IssueTempTag = [] { return true; };
    TRegEntryServices::Set(Services);
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
    ASSERT_TRUE(qobject_cast<QCheckBox*>(form.Control("cbIssueTempTag"))->isChecked());
    QLineEdit* certificate = Edit("edCetificate");
    certificate->setEnabled(true);
    certificate->setText("5551234");
    EXPECT_TRUE(TValControlItem::ItemOf(certificate)->Valid());
    {
        // The hints are read as the clerk reads them: on hovering over the tabs.
        QHelpEvent hover(QEvent::ToolTip, QPoint(1, 1), form.RegEntryPageControl->tabBar()->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(form.RegEntryPageControl->tabBar(), &hover);
    }
    EXPECT_FALSE(form.RegEntryPageControl->tabToolTip(int(TRegPage::Plate)).contains("Certificate"))
        << form.RegEntryPageControl->tabToolTip(int(TRegPage::Plate)).toStdString();
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "VehTransmissionType"), "Y");
    EXPECT_EQ(Column("A0000001", "Warranty"), "5551234");
}

// A deal made from a template that names the plate type reserves its plate and decal as the
// clerk's pick of that type does; one that finds none in stock is not ready without it.
TEST_F(TRegPlateForm, ADealFromATemplateReservesThePlateOfItsType) {
    for (const auto& [column, value] : {std::pair{"PlateTagCode", "N"}, std::pair{"PlateType", "RP3"},
                                        std::pair{"VehType", "P"}})
        Insert(CompanyDb(), "QzDefault",
               {{"TemplateId", "1"}, {"TableName", "QZREGT.DB"}, {"FieldName", column}, {"DefaultValue", value}});
    Deal("A0000001");
    ASSERT_EQ(Column("A0000001", "PlateType"), "RP3") << "the template's type";
    TfrmRegEntry& form = Open({"A0000001"});
    EXPECT_EQ(Edit("edPlateNew")->text(), "1000001");
    EXPECT_EQ(Edit("edStickerNew")->text(), "7000001");
    EXPECT_EQ(ItemStatus("1000001"), "V");
    EXPECT_EQ(ItemStatus("7000001"), "V");
    EXPECT_TRUE(TValControlItem::ItemOf(Edit("edPlateNew"))->Valid());
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "Plate"), "1000001");
    EXPECT_EQ(Column("A0000001", "Sticker"), "7000001");
    delete Form.data();

    // The next one finds the type sold out: it is told, and the deal waits for its plate.
    TakeAllStock("100000", "RP3");
    Messages.Clear();
    Deal("A0000002");
    Open({"A0000002"});
    EXPECT_EQ(Edit("edPlateNew")->text(), "");
    EXPECT_FALSE(TValControlItem::ItemOf(Edit("edPlateNew"))->Valid()) << "no deal that issues a plate is ready without";
    ASSERT_FALSE(Messages.Texts().isEmpty());
    EXPECT_TRUE(Messages.Texts().front().contains("RP3")) << Messages.Texts().front().toStdString();
}

// Choosing Plate Renewal as the type of registration brings the renewal's page at once, and
// the deal is sent as a renewal.
TEST_F(TRegPlateForm, ChoosingARenewalBringsTheRenewalPageAtOnce) {
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
    form.show();
    QApplication::setActiveWindow(&form);
    form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Plate));
    ChooseIssueType("RP3");
    ASSERT_EQ(ItemStatus("1000001"), "V");
    Map("mcbPlateTagCode")->setFocus();
    Map("mcbPlateTagCode")->SetComboValue("S");
    QTabWidget* tabs = form.RegEntryPageControl;
    EXPECT_TRUE(tabs->isTabVisible(int(TRegPage::Renewal)));
    EXPECT_FALSE(tabs->isTabVisible(int(TRegPage::Plate)));
    EXPECT_FALSE(tabs->isTabVisible(int(TRegPage::Owner)));
    EXPECT_EQ(tabs->currentIndex(), int(TRegPage::Renewal));
    EXPECT_EQ(form.windowTitle(), TfrmRegEntry::RenewalCaption);
    EXPECT_EQ(ItemStatus("1000001"), "A") << "the new plate went back to stock";
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "PlateTagCode"), "S");
    EXPECT_EQ(Column("A0000001", "TransType"), "RENC");
    // The open deal chosen again in the list keeps the choice.
    ASSERT_TRUE(form.SelectDeal(0));
    EXPECT_EQ(form.windowTitle(), TfrmRegEntry::RenewalCaption);
    EXPECT_EQ(Column("A0000001", "PlateTagCode"), "S");
}

TEST_F(TRegPlateForm, TheSettingOffLeavesTheTemporaryTagBoxAsItIs) {
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
    EXPECT_FALSE(qobject_cast<QCheckBox*>(form.Control("cbIssueTempTag"))->isChecked());
}

TEST_F(TRegPlateForm, CertificateIsFoundInEitherTable) {
    Deal("A0000002", {{"Warranty", "5551234"}});
    Insert(CompanyDb(), "QzRegtPg", {{"Control", "P0000001"}, {"Warranty", "5559999"}});
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
    EXPECT_TRUE(form.CertificateOnFile("5551234"));
    EXPECT_TRUE(form.CertificateOnFile("5559999"));
    EXPECT_FALSE(form.CertificateOnFile("5550000"));
    EXPECT_FALSE(form.CertificateOnFile("' OR '1'='1"));

    Edit("edCetificate")->setText("5551234");
    Messages.QueueAnswer(mrCancel);
    form.edCetificateExit();
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts().first().startsWith("The certificate exists in the database."));
    EXPECT_FALSE(form.bExitAllowed);
}

// Leaving the certificate box with a number already used, by Tab, as the clerk does: the
// question comes once the focus has moved (not inside the move), Cancel puts the focus back
// into the box once, and leaving it again with the same number asks nothing more; another
// number on file is asked about again. The deal keeps its plate choice throughout.
TEST_F(TRegPlateForm, ACertificateOnFileIsAskedAboutOnceForEachNumberKeyed) {
    Insert(CompanyDb(), "QzRegtPg", {{"Control", "P0000001"}, {"Warranty", "5559999"}});
    TfrmRegEntry& form = OpenWithCertificateKeyed("12345678");
    QLineEdit* certificate = Edit("edCetificate");
    ASSERT_EQ(QApplication::focusWidget(), certificate);

    struct TRound {
        const char* what;
        const char* number;  // typed before leaving; nullptr keeps the text
        int answer;          // mrNone: no question expected
        bool focusBack;
    };
    const TRound rounds[] = {
        {"first Tab: asked, Cancel", nullptr, mrCancel, true},
        {"Tab again, same number", nullptr, mrNone, false},
        {"back, Tab again, same number", nullptr, mrNone, false},
        {"another number on file: asked, Cancel", "5559999", mrCancel, true},
        {"Tab again, that number", nullptr, mrNone, false},
        {"the first number again: a change, asked, OK", "12345678", mrOk, false},
    };
    int asked = 0;
    for (const TRound& r : rounds) {
        SCOPED_TRACE(r.what);
        if (QApplication::focusWidget() != certificate)
            certificate->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), certificate);
        if (r.number)
            certificate->setText(r.number);
        if (r.answer != mrNone)
            Messages.QueueAnswer(r.answer);
        QTest::keyClick(certificate, Qt::Key_Tab);
        EXPECT_EQ(Messages.Texts().size(), asked) << "no box inside the focus change";
        QCoreApplication::processEvents();
        if (r.answer != mrNone)
            ++asked;
        ASSERT_EQ(Messages.Texts().size(), asked) << Messages.Texts().join("; ").toStdString();
        EXPECT_EQ(Messages.PendingAnswers(), 0);
        EXPECT_EQ(QApplication::focusWidget() == certificate, r.focusBack);
        EXPECT_EQ(form.Fields().PlateType, "RP3") << "the plate choice stays";
    }
    EXPECT_TRUE(Messages.Texts().first().startsWith("The certificate exists in the database."));
    EXPECT_EQ(Edit("edPlateNew")->text(), "1000001");
}

// The same with the real box, answered as the clerk did: Cancel, then Tab, Esc and clicks in
// turn. One box in all, the focus back in the box after its Cancel, the form whole.
TEST_F(TRegPlateForm, RoundsOfCancelEscAndTabAtTheRealCertificateBoxAskOnce) {
    TfrmRegEntry& form = OpenWithCertificateKeyed("12345678");
    QLineEdit* certificate = Edit("edCetificate");
    TWidgetMessages real;
    TMessages* scripted = TMessages::Install(&real);
    int boxes = 0;
    auto clerk = TModalCloser::Answer<QMessageBox>([&](QMessageBox& box) {
        ++boxes;
        if (boxes % 2)
            box.button(QMessageBox::Cancel)->click();
        else
            QTest::keyClick(&box, Qt::Key_Escape);
    });
    const auto pumpUntilAnswered = [&](int wanted) {
        for (int i = 0; i < 500 && (boxes < wanted || QApplication::activeModalWidget()); ++i)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    };
    QTest::keyClick(certificate, Qt::Key_Tab);
    pumpUntilAnswered(1);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(form.focusWidget(), certificate) << "Cancel puts the focus back into the box";
    for (int round = 0; round < 3; ++round) {
        QApplication::setActiveWindow(&form);  // the platform gives the form back its activation
        certificate->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(certificate, Qt::Key_Tab);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QTest::mouseClick(certificate, Qt::LeftButton);
        QTest::keyClick(certificate, Qt::Key_Tab);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    EXPECT_EQ(boxes, 1) << "asked once for the number";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(form.Fields().PlateType, "RP3");
    TMessages::Install(scripted);
}

TEST_F(TRegPlateForm, RenewalPageValuesBelongToTheOpenDealOnly) {
    Deal("A0000001", {{"PlateTagCode", "S"}, {"TransType", ""}});
    Deal("A0000002", {{"PlateTagCode", "S"}});
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    QComboBox* renewal = Combo("mcbRenewalType");
    QStringList codes;
    for (int i = 0; i < renewal->count(); ++i)
        codes << TRegPlateRules::ItemCode(renewal->itemText(i));
    EXPECT_EQ(codes, QStringList({"S", "SR"}));
    EXPECT_GT(Combo("mcbTypeInsurance")->count(), 0);
    EXPECT_GT(Combo("cbPlateSeries")->count(), 0);

    form.Fields().TransType.clear();
    form.mcbRenewalTypeExit();
    EXPECT_EQ(form.Fields().TransType, "RENC");
    EXPECT_EQ(form.Fields().Version, "V5000");
    EXPECT_EQ(form.Fields().Dealer, "MC000001");

    Edit("edPolicy")->setText("POL-1");
    Map("mcbTypeInsurance")->SetComboValue("B");
    form.SetSuppressLoaderSave(false);
    form.ControlComboChange();  // the same deal loaded again
    EXPECT_EQ(Edit("edPolicy")->text(), "POL-1");
    EXPECT_EQ(Map("mcbTypeInsurance")->CurrentCode(), "B");
    ASSERT_TRUE(form.SelectDeal(1));
    EXPECT_EQ(Edit("edPolicy")->text(), "") << "another deal starts empty";
    EXPECT_EQ(Map("mcbTypeInsurance")->CurrentCode(), "");
}

// The renewal page's plate, decal and type boxes, and the issued-plate box of a transfer, have
// no column that loads them: they show the open deal's own plate and decal, never the deal shown
// before, and a save after an edit gives no deal another deal's plate or decal.
TEST_F(TRegPlateForm, EachDealShowsAndKeepsOnlyItsOwnPlateAndDecal) {
    const QDateTime now(QDate(2026, 5, 1), QTime(9, 0));
    Deal("A0000001", {{"PlateTagCode", "S"}, {"TransType", "RENC"}, {"Plate", "QZA3003"}, {"RepPlate", "QZA3003"},
                      {"Sticker", "7000001"}, {"TradeAmount", "Y27"}});
    ASSERT_FALSE(Inv->InvUpdate("V", "7000001", "Y27", now, "A0000001", ""));
    Deal("A0000002", {{"PlateTagCode", "S"}, {"TransType", "RENC"}});
    Deal("A0000003", {{"PlateTagCode", "T"}, {"Plate", "QZT2002"}});
    TfrmRegEntry& form = Open({"A0000001", "A0000002", "A0000003"});
    EXPECT_EQ(Map("mcbRenewalType")->CurrentCode(), "S");
    EXPECT_EQ(Edit("edPlate")->text(), "QZA3003");
    EXPECT_EQ(Edit("edNewPlate")->text(), "QZA3003");
    EXPECT_EQ(Edit("edNewDecal")->text(), "7000001");
    // As the clerk keyed them for this renewal.
    Edit("edNewPlate")->setText("QZA3003");
    Edit("edNewDecal")->setText("7000001");

    ASSERT_TRUE(form.SelectDeal(2));
    EXPECT_EQ(Edit("edPlateNew")->text(), "") << "a transfer issues no plate of the renewal before it";
    EXPECT_EQ(Edit("edTransferPlate")->text(), "QZT2002");
    EXPECT_EQ(Map("mcbRenewalType")->CurrentCode(), "");
    EXPECT_EQ(Edit("edNewDecal")->text(), "");

    ASSERT_TRUE(form.SelectDeal(0));
    ASSERT_TRUE(form.SelectDeal(1));
    for (const char* box : {"edPlate", "edNewPlate", "edNewDecal"})
        EXPECT_EQ(Edit(box)->text(), "") << box;
    EXPECT_EQ(Map("mcbRenewalType")->CurrentCode(), "S");
    Edit("edVin")->setText("3821");  // the clerk keys the renewal's VIN and goes on
    ASSERT_TRUE(form.SelectDeal(2));
    EXPECT_EQ(Column("A0000002", "VehVIN"), "3821");
    EXPECT_EQ(Column("A0000002", "Plate"), "");
    EXPECT_EQ(Column("A0000002", "RepPlate"), "");
    EXPECT_EQ(Column("A0000002", "Sticker"), "");
    EXPECT_EQ(Column("A0000003", "Plate"), "QZT2002");
    EXPECT_EQ(ItemField("7000001", "IvControlID"), "A0000001");
    EXPECT_EQ(Column("A0000001", "Sticker"), "7000001");
}

// Closing the form gives back the stock of unsent deals only: a deal the host may hold (its
// answer lost, or cut off while it was being sent) keeps its plate and decal reserved to it.
TEST_F(TRegPlateForm, ClosingKeepsTheStockOfADealTheHostMayHold) {
    const QDateTime now(QDate(2026, 5, 1), QTime(9, 0));
    const QString marks[] = {THost::RecoverMark, THost::SendingMark, QString()};
    QStringList controls;
    for (int i = 0; i < 3; ++i) {
        const QString control = QString("A000000%1").arg(i + 1);
        const QString plate = QString::number(1000001 + i), decal = QString::number(7000001 + i);
        Deal(control, {{"PlateTagCode", "N"}, {"TransactionStatus", "N"}, {"Plate", plate}, {"PlateType", "RP3"},
                       {"Sticker", decal}, {"TradeAmount", "Y27"}, {THost::MarkColumn, marks[i]}});
        ASSERT_FALSE(Inv->InvUpdate("V", plate, "RP3", now, control, ""));
        ASSERT_FALSE(Inv->InvUpdate("V", decal, "Y27", now, control, ""));
        controls << control;
    }
    TfrmRegEntry& form = Open(controls);
    form.close();
    for (int i = 0; i < 2; ++i) {
        const QString control = controls[i];
        for (const QString serial : {QString::number(1000001 + i), QString::number(7000001 + i)}) {
            EXPECT_EQ(ItemStatus(serial), "V") << serial.toStdString();
            EXPECT_EQ(ItemField(serial, "IvControlID"), control) << serial.toStdString();
        }
        EXPECT_EQ(Column(control, "Plate"), QString::number(1000001 + i));
        EXPECT_EQ(Column(control, "PlateType"), "RP3");
        EXPECT_EQ(Column(control, "Sticker"), QString::number(7000001 + i));
        EXPECT_EQ(Column(control, "TradeAmount"), "Y27");
        EXPECT_EQ(Column(control, THost::MarkColumn), marks[i]);
    }
    // The unsent deal's stock goes back, as it always did.
    EXPECT_EQ(ItemStatus("1000003"), "A");
    EXPECT_EQ(ItemStatus("7000003"), "A");
    EXPECT_EQ(Column("A0000003", "Plate"), "");
    EXPECT_EQ(Column("A0000003", "TransactionStatus"), "I");
}

// A renewal's new decal typed on the Renewal page goes out with the renewal: it is taken from
// stock for the deal (and named by its type on the card's prompt), so no later deal is given
// it; a decal stock does not hold as available is refused.
TEST_F(TRegPlateForm, ARenewalsTypedDecalIsTakenFromStockAndOneNotInStockIsRefused) {
    Deal("A0000001", {{"PlateTagCode", "S"}, {"TransactionStatus", "O"}, {"TransType", "RENC"}});
    Deal("A0000002", {{"PlateTagCode", "N"}, {"Sticker", "7000001"}, {"TradeAmount", "Y27"}});
    ASSERT_FALSE(Inv->InvUpdate("V", "7000001", "Y27", QDateTime(QDate(2026, 5, 1), QTime(9, 0)), "A0000002", ""));
    TfrmRegEntry& form = Open({"A0000001"});
    auto type = [&](const QString& decal) {
        Edit("edNewDecal")->setText(decal);
        form.bExitAllowed = true;
        form.edNewDecalExit();
    };
    type("7000002");
    EXPECT_TRUE(form.bExitAllowed);
    EXPECT_EQ(ItemStatus("7000002"), "V");
    EXPECT_EQ(ItemField("7000002", "IvControlID"), "A0000001");
    EXPECT_EQ(form.Fields().TradeAmount, "Y27");

    for (const char* refused : {"7000001", "7999999"}) {
        Messages.Clear();
        type(refused);
        EXPECT_FALSE(form.bExitAllowed) << refused;
        EXPECT_EQ(Messages.Texts(), QStringList{TRegPlatePanel::NewDecalNotInStockText.arg(refused)});
        EXPECT_EQ(Edit("edNewDecal")->text(), "7000002") << "the box shows the decal the deal holds";
    }
    EXPECT_EQ(ItemField("7000001", "IvControlID"), "A0000002") << "another deal's decal stays with it";
    EXPECT_EQ(ItemStatus("7000002"), "V") << "a refused decal leaves the one taken";

    type("7000003");
    EXPECT_EQ(ItemStatus("7000002"), "A") << "the decal given up goes back to stock";
    EXPECT_EQ(ItemStatus("7000003"), "V");
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "Sticker"), "7000003");
    EXPECT_EQ(Column("A0000001", "TradeAmount"), "Y27");
}

struct TExpYearCase {
    const char* Behaviour;
    QDate Today;
    const char* Expected;
};

class ExpYearEnter : public TRegPlateForm, public ::testing::WithParamInterface<TExpYearCase> {};

TEST_P(ExpYearEnter, ProposesNextYearBeforeOctober) {
    const TExpYearCase& c = GetParam();
    Clock.Set(QDateTime(c.Today, QTime(9, 0)));
    Deal("A0000001", {{"PlateTagCode", "S"}});
    TfrmRegEntry& form = Open({"A0000001"});
    form.Storage.OldExpYear = 2029;
    form.edExpYearEnter();
    EXPECT_EQ(Edit("edExpYear")->text(), c.Expected);
    EXPECT_EQ(form.Storage.OldExpYear, QString(c.Expected).isEmpty() ? 2029 : 2000 + QString(c.Expected).toInt());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpYearEnter,
                         ::testing::Values(TExpYearCase{"march", QDate(2026, 3, 10), "27"},
                                           TExpYearCase{"november_keeps_the_year", QDate(2026, 11, 10), ""}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });


// While the host may hold a deal (being sent, marked for recovery, or left V/W by a failed
// link), no choice on its pages gives its plate and decal back or takes other stock: the
// choice is refused with the reason and the deal keeps what it holds.
TEST_F(TRegPlateForm, ADealTheHostMayHoldKeepsItsStockOnEveryPage) {
    AddSeries(3, "P", "RP4", 2000001, 2);
    struct TCase {
        const char* Name;
        QString Mark, Letter;
    };
    const TCase holds[] = {{"marked for recovery", THost::RecoverMark, "N"},
                           {"being sent", THost::SendingMark, "O"},
                           {"left V by a failed link", "", "V"},
                           {"left W by a failed link", "", "W"}};
    const std::pair<const char*, std::function<void()>> choices[] = {
        {"another plate type", [this] { ChooseIssueType("RP4"); }},
        {"Title Only",
         [this] {
             Map("mcbPlateTagCode")->SetComboValue("L");
             Form->mcbPlateTagCodeChange();
             Form->mcbPlateTagCodeExit();
         }},
        {"a renewal's typed decal",
         [this] {
             Edit("edNewDecal")->setText("7000003");
             Form->edNewDecalExit();
         }},
    };
    int n = 0;
    for (const TCase& hold : holds)
        for (const auto& [choice, make] : choices) {
            SCOPED_TRACE(std::string(hold.Name) + ", " + choice);
            const QString control = QString("B%1").arg(++n, 7, 10, QChar('0'));
            delete Form.data();
            CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = 'A', IvControlID = NULL");
            CompanyDb().ExecSQL("UPDATE QzIvMaster SET IvAvailable = IvCount");
            CompanyDb().ExecSQL("UPDATE QzRegt SET TransactionStatus = 'Y', Plate = NULL, Sticker = NULL");
            TfrmRegEntry& form = OpenNewPlateDeal(control, {{"TransactionStatus", "N"}});
            ChooseIssueType("RP3");
            ASSERT_TRUE(form.SaveCurrentDeal());
            const QString plate = Column(control, "Plate"), decal = Column(control, "Sticker");
            ASSERT_EQ(ItemField(plate, "IvControlID"), control) << "the reservation names its deal";
            CompanyDb().ExecSQL(QString("UPDATE QzRegt SET %1 = :m, TransactionStatus = :l WHERE Control = :c")
                                    .arg(THost::MarkColumn),
                                {{"m", hold.Mark.isEmpty() ? QVariant() : QVariant(hold.Mark)}, {"l", hold.Letter},
                                 {"c", control}});
            Messages.Clear();
            make();
            // A deal in V or W is no open deal: its typed decal is not looked at at all.
            if (std::string(choice) != "a renewal's typed decal" || hold.Letter == "N" || hold.Letter == "O")
                EXPECT_TRUE(Messages.Texts().contains(THost::StockHeldText.arg(control)))
                    << Messages.Texts().join(" / ").toStdString();
            EXPECT_EQ(form.Fields().Plate, plate);
            EXPECT_EQ(form.Fields().PlateType, "RP3");
            EXPECT_EQ(form.Fields().Sticker, decal);
            EXPECT_NE(form.Fields().PlateTagCode, "L");
            for (const QString& serial : {plate, decal}) {
                EXPECT_EQ(ItemStatus(serial), "V") << serial.toStdString();
                EXPECT_EQ(ItemField(serial, "IvControlID"), control) << serial.toStdString();
            }
            EXPECT_EQ(CompanyDb().SelectValue("SELECT COUNT(*) FROM QzIvDetail WHERE IvStat = 'V'").toInt(), 2)
                << "no other stock taken";
        }
}

// Whatever the clerk reserved for a deal in one showing of the form goes back when the deal is
// deleted, not only what its row carries at the end.
TEST_F(TRegPlateForm, DeletingADealGivesBackEveryItemReservedForIt) {
    AddSeries(3, "P", "RP4", 2000001, 2);
    for (const char* letter : {"N", "I", "O", "J"}) {
        SCOPED_TRACE(letter);
        delete Form.data();
        CompanyDb().ExecSQL("DELETE FROM QzRegt");
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = 'A', IvControlID = NULL");
        CompanyDb().ExecSQL("UPDATE QzIvMaster SET IvAvailable = IvCount");
        TfrmRegEntry& form = OpenNewPlateDeal("A0000001", {{"TransactionStatus", letter}});
        ChooseIssueType("RP3");
        ChooseIssueType("RP4");
        ChooseIssueType("RP3");
        // A reservation the row no longer carries (a road that left it behind).
        QString serial, itemId;
        ASSERT_FALSE(Inv->InvGet("Y27", serial, itemId, false, "A0000001"));
        Messages.QueueAnswer(mrYes);
        form.actDeleteExecute();
        EXPECT_EQ(Column("A0000001", "Control"), "<missing>");
        EXPECT_EQ(CompanyDb().SelectValue("SELECT COUNT(*) FROM QzIvDetail WHERE IvStat <> 'A'").toInt(), 0)
            << CompanyDb().SelectValue("SELECT GROUP_CONCAT(IvSerial || IvStat) FROM QzIvDetail WHERE IvStat <> 'A'")
                   .toString()
                   .toStdString();
        EXPECT_EQ(CompanyDb().SelectValue("SELECT COUNT(*) FROM QzIvDetail WHERE IvControlID IS NOT NULL").toInt(), 0);
    }
}


// Inventory List > Change Status of an item a deal holds is refused with the deal named (and,
// for a deal the host may hold, why); an item no deal holds changes as before.
TEST_F(TRegPlateForm, ChangeStatusOfAnItemADealHoldsIsRefusedNamingTheDeal) {
    TfrmRegEntry& form = OpenNewPlateDeal("A0000001");
    ChooseIssueType("RP3");
    ASSERT_TRUE(form.SaveCurrentDeal());
    Deal("A0000002", {{"Plate", "1000003"}, {"PlateType", "RP3"}});  // carries an item stock calls free
    CompanyDb().ExecSQL(QString("UPDATE QzRegt SET %1 = :m WHERE Control = 'A0000001'").arg(THost::MarkColumn),
                        {{"m", THost::RecoverMark}});
    auto id = [this](const char* serial) {
        return CompanyDb().SelectValue("SELECT DetailIdCode FROM QzIvDetail WHERE IvSerial = :s", {{"s", serial}}).toInt();
    };
    TInvListRules rules(*Inv);
    EXPECT_EQ(rules.HeldItemsText({id("1000001"), id("7000001")}),
              TInvListRules::HeldItemText.arg("RP3", "1000001", "A0000001") + "\n" +
                  THost::StockHeldText.arg("A0000001") + "\n" +
                  TInvListRules::HeldItemText.arg("Y27", "7000001", "A0000001") + "\n" + TInvListRules::HeldItemsRefusal);
    EXPECT_EQ(rules.HeldItemsText({id("1000003")}),
              TInvListRules::HeldItemText.arg("RP3", "1000003", "A0000002") + "\n" + TInvListRules::HeldItemsRefusal);
    EXPECT_EQ(rules.HeldItemsText({id("1000002"), id("7000002")}), "");
}


// A renewal's replacement plate typed on the Renewal page comes from stock: one stock holds as
// available is reserved for the deal, one another deal holds is refused naming that deal.
TEST_F(TRegPlateForm, ARenewalsTypedReplacementPlateIsTakenFromStockAndAnotherDealsIsRefused) {
    Deal("A0000001", {{"PlateTagCode", "SR"}, {"TransactionStatus", "O"}, {"TransType", "RENC"}});
    Deal("A0000002", {{"PlateTagCode", "N"}, {"Plate", "1000001"}, {"PlateType", "RP3"}});
    ASSERT_FALSE(Inv->InvUpdate("S", "1000001", "RP3", QDateTime(QDate(2026, 5, 1), QTime(9, 0)), "A0000002", ""));
    TfrmRegEntry& form = Open({"A0000001"});
    ASSERT_EQ(form.Code("mcbRenewalType"), "SR");
    TRegPlatePanel panel(form);  // the form's own leaves the box through the same Exit
    auto type = [&](const QString& plate) {
        Edit("edNewPlate")->setText(plate);
        form.bExitAllowed = true;
        panel.Exit(Edit("edNewPlate"));
    };
    type("1000002");
    EXPECT_TRUE(form.bExitAllowed);
    EXPECT_EQ(ItemStatus("1000002"), "V");
    EXPECT_EQ(ItemField("1000002", "IvControlID"), "A0000001");
    EXPECT_EQ(form.Fields().PlateType, "RP3");

    Messages.Clear();
    type("1000001");
    EXPECT_FALSE(form.bExitAllowed);
    EXPECT_EQ(Messages.Texts(), QStringList{TRegPlatePanel::NewPlateHeldText.arg("1000001", "A0000002")});
    EXPECT_EQ(Edit("edNewPlate")->text(), "1000002") << "the box shows the plate the deal holds";
    EXPECT_EQ(ItemStatus("1000001"), "S") << "the other deal's plate stays with it";

    type("1000003");
    EXPECT_EQ(ItemStatus("1000002"), "A") << "the plate given up goes back to stock";
    EXPECT_EQ(ItemStatus("1000003"), "V");
    type("QZB1234");  // a plate stock does not know
    EXPECT_EQ(ItemStatus("1000003"), "A");
    EXPECT_EQ(form.Fields().PlateType, "");
}

// A renewal with a replacement plate keeps the vehicle's current plate in Plate and the new one
// from stock in RepPlate, and shows each in its box again when the deal is opened again.
TEST_F(TRegPlateForm, ARenewalWithAReplacementPlateKeepsTheCurrentAndTheNewPlateEachInItsColumn) {
    Deal("A0000001", {{"PlateTagCode", "SR"}, {"TransactionStatus", "O"}, {"TransType", "RENC"}});
    Deal("A0000002");
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Renewal));
    TRegPlatePanel panel(form);
    Edit("edPlate")->setText("QZA1001");
    Edit("edNewPlate")->setText("1000002");
    form.bExitAllowed = true;
    panel.Exit(Edit("edNewPlate"));
    ASSERT_EQ(ItemStatus("1000002"), "V");
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "Plate"), "QZA1001");
    EXPECT_EQ(Column("A0000001", "RepPlate"), "1000002");
    EXPECT_EQ(Column("A0000001", "PlateType"), "RP3");

    ASSERT_TRUE(form.SelectDeal(1));
    ASSERT_TRUE(form.SelectDeal(0));
    EXPECT_EQ(Edit("edPlate")->text(), "QZA1001");
    EXPECT_EQ(Edit("edNewPlate")->text(), "1000002");
    EXPECT_EQ(form.Fields().Plate, "1000002") << "the plate the deal holds from stock";
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "Plate"), "QZA1001");
    EXPECT_EQ(Column("A0000001", "RepPlate"), "1000002");
    EXPECT_EQ(ItemField("1000002", "IvControlID"), "A0000001");
}

} // namespace
