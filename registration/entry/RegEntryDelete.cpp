/*
 * Carries one deletion of the shown deal from the clerk's request to the refreshed form. Delete
 * saves the deal, then TakeRoad picks a road by the row's letter and plate tag code, BackOutAtHost
 * runs the host exchange where that road needs it, and Finish returns the deal to the desk or asks
 * about removing the record. A false from TakeRoad or Finish ends the run at once. The steps share
 * the registration table's current row, so they call LocateDeal again after work that can move it.
 * BackoutLetter and BackoutDisposition carry the result of SendBackout to the later steps.
 */
#include "registration/entry/RegEntryDelete.h"

#include <QApplication>
#include <QComboBox>

#include "database/engine/Field.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "hostlink/sender/Host.h"
#include "inventory/InvDM.h"
#include "platform/Messages.h"
#include "registration/entry/RegEntryBoxes.h"
#include "registration/entry/RegBackoutForm.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegEntryCommands.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/RegPlateRules.h"
#include "registration/entry/RegText.h"
#include "registration/entry/frmRegEntry.h"
#include "shell/forms/ValMasterGroup.h"

namespace {

using RegText::In;
using Rules = TRegPlateRules;

const TRegEntryServices& Services() {
    return TRegEntryServices::Current();
}

using RegEntryBoxes::Error;
using RegEntryBoxes::Info;

// Holds the wait cursor for one scope. Qt stacks override cursors, so each set needs its restore;
// the destructor gives it on early returns and exceptions too.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

void ReloadShown(TfrmRegEntry& form) {
    TRegEntryCommands::ReloadShown(form);
}

} // namespace

// A service hook, when set, answers in place of the form's own dialog. A standard exception from
// either counts as "no", so the deal is left alone.
bool TRegEntryDelete::AskBackout() {
    try {
        return Services().AskBackout ? Services().AskBackout(&Form) : TRegBackoutForm::Ask(&Form);
    } catch (const std::exception&) {
        return false;
    }
}

// Returns true when the host exchange succeeded. A false has two meanings that the caller must
// tell apart: with refused set, the letter allows no backout and the clerk has been told; without
// it, the save or the sending failed.
bool TRegEntryDelete::SendBackout(bool& refused) {
    refused = false;
    TWaitCursor wait;
    const QString control = Form.RegFields.Control;
    if (!Form.SaveCurrentDeal())
        return false;
    Form.LocateDeal(control);
    // Read before MarkBackoutSent changes the row: a failed backout puts this letter back, and
    // ApplyBackoutResult derives the desk letter from it.
    BackoutLetter = Form.Field(QStringLiteral("TransactionStatus"));
    const Rules::TBackoutPlan plan = Rules::BackoutPlan(BackoutLetter);
    if (!plan.Allowed) {
        // Nothing was sent, so no letter may remain that a later step would take for a backout
        // under way.
        BackoutLetter.clear();
        refused = true;
        Error(QStringLiteral("Registration Cannot Be Backed Out"));
        return false;
    }
    BackoutDisposition = plan.Disposition;
    Form.Store.MarkBackoutSent(plan.TransType);
    QStringList list{control};
    bool sent = false;
    // The flag covers just the host call. The catch below keeps a standard exception inside this
    // method, so the flag is lowered on failure as well.
    Form.InTransmit = true;
    try {
        // With no SendToHost service set, sent stays false and the backout counts as failed.
        sent = Services().SendToHost && Services().SendToHost(list);
    } catch (const std::exception& e) {
        sent = false;
        Error(QString::fromUtf8(e.what()));
    }
    Form.InTransmit = false;
    // Done for success and failure alike, because the row's letter was already changed before
    // sending and the form must show what the exchange left.
    ReloadShown(Form);
    Form.ReloadControlList();
    Form.StatusValGroup->InitValidation();
    Form.RefreshStatus();
    return sent;
}

// Undoes MarkBackoutSent on the row, then brings the form and the control list in line. The list
// keeps each deal's letter as the character's number in the item data, for example 78 for "N"; an
// empty letter has no first character to store, hence the test.
void TRegEntryDelete::RestoreAfterFailedBackout() {
    SetRowLetter(BackoutLetter, QStringLiteral("REGT"));
    ReloadShown(Form);
    if (Form.OpenIndex >= 0 && !BackoutLetter.isEmpty())
        Form.ControlCombo->setItemData(Form.OpenIndex, int(BackoutLetter[0].unicode()));
    Form.StatusValGroup->InitValidation();
}

// Puts the deal back on the desk with the letter and transaction type that DeskLetter gives.
// BackoutLetter can be empty here, when Finish arrives by a road that sent nothing. The resulting
// letter must not be empty, since its first character goes into the list.
void TRegEntryDelete::ApplyBackoutResult() {
    const bool oneStep =
        TModuleEnvironment::Current().RegProcType && TModuleEnvironment::Current().RegProcType() == 0;
    const auto [letter, transType] = Rules::DeskLetter(BackoutLetter, oneStep);
    if (!Form.LocateDeal(Form.RegFields.Control))
        return;
    Form.Store.ReturnToDesk(letter, transType);
    const int at = Form.ControlCombo->findText(Form.RegFields.Control);
    // The deal may be absent from the list (-1), and the form is reloaded only when it is the one
    // selected.
    if (at >= 0) {
        Form.ControlCombo->setItemData(at, int(letter[0].unicode()));
        if (at == Form.ControlCombo->currentIndex())
            ReloadShown(Form);
    }
    Form.StatusValGroup->InitValidation();
}

void TRegEntryDelete::Delete() {
    if (Form.OpenIndex < 0 || Form.RegFields.Control.isEmpty())
        return;
    // A copy, because Finish resets RegFields when the record goes, while the later steps still
    // need the number.
    const QString control = Form.RegFields.Control;
    // Taken before the save and the backout can change the letter; BackOutAtHost uses it to keep
    // the documents of a deal that was "T" at the start.
    const bool wasComplete = Form.RegFields.TransactionStatus == u"T";
    // Both values belong to one run; leftovers from an earlier Delete would steer this one.
    BackoutLetter.clear();
    BackoutDisposition = Rules::biNone;
    // A delete need not move the focus, so the exit handling of the control being edited is run by
    // hand. The flag is raised first because the handler can lower it to stop the deletion.
    if (QWidget* focused = QApplication::focusWidget(); focused && Form.isAncestorOf(focused)) {
        Form.bExitAllowed = true;
        Form.RunControlExit(focused);
        if (!Form.bExitAllowed)
            return;
    }
    if (Form.ControlCombo->count() > 0 && !Form.SaveCurrentDeal())
        return;
    try {
        bool issued = false;
        // A false from any step leaves quietly, without the refresh below. An exception is shown
        // and then falls through to it, since the row may have been changed before the failure.
        if (!Form.LocateDeal(control) || !TakeRoad(control, wasComplete, issued) || !Finish(control, issued))
            return;
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
    Form.TellDealsChanged();

    if (Form.ControlCombo->count() == 0) {
        Form.close();
        return;
    }
    Form.StatusValGroup->InitValidation();
    Form.RefreshStatus();
    // After a removal RegFields is blank and OpenIndex is -1, so the first remaining deal is
    // shown. The explicit reload matters when index 0 is already current: Qt then signals no
    // change.
    if (Form.ControlCombo->findText(Form.RegFields.Control) < 0 || Form.OpenIndex < 0) {
        Form.ControlCombo->setCurrentIndex(0);
        ReloadShown(Form);
    }
}

// Returns true when Delete may go on to Finish. The letter and tag code come from the row, so the
// caller must have located the deal after its save.
bool TRegEntryDelete::TakeRoad(const QString& control, bool wasComplete, bool& issued) {
    const Rules::TDeleteRoad road =
        Rules::DeleteRoad(Form.Field(QStringLiteral("TransactionStatus")), Form.Field(QStringLiteral("PlateTagCode")));
    // The host may hold the deal: deleting it here would free its plate and decal for another.
    // A reserved deal (V, W) has a road of its own below.
    if (road != Rules::TDeleteRoad::Reserved && THost::MayBeHeldByHost(Form.DataModule().RegTbl)) {
        Info(AwaitsRecoveryText);
        return false;
    }
    switch (road) {
    case Rules::TDeleteRoad::Reserved:
        Info(QStringLiteral("Cannot delete reserved registration"));
        return true;
    case Rules::TDeleteRoad::OfflineTempTag:
        Info(QStringLiteral("Cannot delete offline temp tag registration"));
        return false;
    case Rules::TDeleteRoad::CompletedTempTag:
        Info(QStringLiteral("Cannot delete a completed temp tag registration"));
        return false;
    // The outcome of BackoutDeal is not read here; Finish judges the deal by the letter its row
    // has afterwards.
    case Rules::TDeleteRoad::OfflineBackout: {
        QStringList list{control};
        Form.InTransmit = true;
        Form.LocateDeal(control);
        if (Services().BackoutDeal)
            Services().BackoutDeal(list);
        Form.InTransmit = false;
        return true;
    }
    case Rules::TDeleteRoad::ReleaseThenAsk:
        // The stock goes back before the question, whatever the answer.
        Form.ReleaseReservedInventory();
        if (Form.LocateDeal(control))
            Form.Store.ClearStock();
        return true;
    case Rules::TDeleteRoad::HostBackout:
        return BackOutAtHost(control, wasComplete, issued);
    case Rules::TDeleteRoad::Ask:
        return true;
    }
    return true;
}

// Returns false when the clerk declines, the letter allows no backout or the exchange fails. On
// success the stock follows BackoutDisposition, and issued is set when the deal is to return to
// the desk without the delete question.
bool TRegEntryDelete::BackOutAtHost(const QString& control, bool wasComplete, bool& issued) {
    if (!AskBackout())
        return false;
    bool refused = false;
    const bool sent = SendBackout(refused);
    if (refused)
        return false;
    // The row's non-empty messages are gathered before the letter is restored. Blank ones are
    // skipped, not taken as the end: Msg1 "A" and Msg3 "B" give both lines.
    if (!sent) {
        QString text = QStringLiteral("Backout transaction failed.\r");
        if (Form.LocateDeal(control))
            for (int i = 1; i <= 10; ++i)
                if (const QString msg = Form.Field(QStringLiteral("Msg%1").arg(i)); !msg.isEmpty())
                    text += msg + u'\r';
        Error(text);
        RestoreAfterFailedBackout();
        return false;
    }
    // The exchange succeeded but the row is gone. Finish fails to locate it as well and ends the
    // run there.
    if (!Form.LocateDeal(control))
        return true;
    TInvDM* inventory = TInvDM::Instance();
    // ModifyInv is handed the table itself, so it must run while the row still holds its stock;
    // ClearStock comes after it.
    if (BackoutDisposition == Rules::biReturn) {
        if (inventory)
            inventory->ModifyInv(QStringLiteral("X"), QString(), Form.Dm.RegTbl);
        Form.LocateDeal(control);
        Form.Store.ClearStock();
        // The backed-out registration's fees are owed no more, on whichever road the deal
        // goes on (kept as a desktop record too).
        Form.Store.ClearFees();
        // The form's copies are emptied together with the row, so that a later save does not bring
        // the old fees and plate type back.
        Form.Section9.clear();
        Form.LeaseMail.clear();
        Form.EFTAmount.clear();
        Form.RegFields.PlateType.clear();
        static_cast<QComboBox*>(Form.Control("mcbIssuePlateType"))->setCurrentIndex(-1);
    } else if (BackoutDisposition == Rules::biIssued) {
        if (inventory)
            inventory->ModifyInv(QStringLiteral("P"), QString(), Form.Dm.RegTbl);
        issued = true;
    }
    Form.LocateDeal(control);
    // The letter is read again because the exchange may have changed it. Documents go only for "X"
    // or "N", and not when the deal was complete before the delete.
    const QString now = Form.Field(QStringLiteral("TransactionStatus"));
    if (In(now, {"X", "N"}) && !wasComplete && Services().DeleteDealDocuments)
        Services().DeleteDealDocuments(control);
    return true;
}

// Returns true when the deal was dealt with, also when the clerk answers "no" and keeps the
// record, so that Delete still refreshes the form.
bool TRegEntryDelete::Finish(const QString& control, bool issued) {
    if (!Form.LocateDeal(control))
        return false;
    // ApplyBackoutResult finds the deal through this field, so it must name the deal being
    // deleted.
    Form.RegFields.Control = control;
    const QString now = Form.Field(QStringLiteral("TransactionStatus"));
    if (issued || Rules::ReturnsToDesk(now)) {
        ApplyBackoutResult();
        return true;
    }
    // While the clerk decides, the deal is shown (and counted in the header) as the backout
    // left it, not as it was sent.
    if (Form.OpenIndex < 0 && Form.ControlCombo->currentText() == control) {
        ReloadShown(Form);
        Form.LocateDeal(control);
    }
    Form.StatusValGroup->InitValidation();
    Form.RefreshStatus();
    if (TMessages::Instance().MessageDlg(QStringLiteral("Delete desktop record?"), TMsgKind::Confirmation,
                                         TMsgButtons::YesNo) == mrYes) {
        // Comes before DeleteDeal, because the inventory is given the table and needs the deal's
        // row still there.
        if (In(now, {"N", "O"}))
            if (TInvDM* inventory = TInvDM::Instance())
                inventory->ModifyInv(QStringLiteral("A"), QString(), Form.Dm.RegTbl);
        Form.SuppressLoaderSave = true;
        const int at = Form.ControlCombo->findText(control);
        if (at >= 0) {
            // Removing an item can change the combo's index. With its signals blocked no other
            // deal is loaded halfway through; Delete chooses the next one at the end.
            const QSignalBlocker block(Form.ControlCombo);
            Form.ControlCombo->removeItem(at);
        }
        Form.OpenIndex = -1;
        Form.RegFields = TRegFields();
        Form.Dm.DeleteDeal(control);
        // Whatever was reserved for the deal in this showing of the form goes back with it.
        if (In(now, {"I", "J", "N", "O"}))
            if (TInvDM* inventory = TInvDM::Instance())
                inventory->ReleaseReservedFor(control);
    }
    return true;
}

// Changes nothing and returns false when the deal cannot be located, so another deal's row is
// never given this letter.
bool TRegEntryDelete::SetRowLetter(const QString& letter, const QString& transType) {
    if (!Form.LocateDeal(Form.RegFields.Control))
        return false;
    Form.Store.SetLetter(letter, transType);
    return true;
}
