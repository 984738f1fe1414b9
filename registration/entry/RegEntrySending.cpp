/*
 * Sends deals from the entry form's list to the host and then brings the list back in line with
 * the deal table. The combo box is the working list: an item's text is the control number and its
 * data the status letter as a character code. A send saves the open deal, settles which controls
 * go, hands them to the SendToHost service and lets AfterSend rebuild the combo.
 * Form.InTransmission bars a second send meanwhile, so every return after it is set must clear it
 * again.
 */
#include "registration/entry/RegEntrySending.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "database/modules/RegDataModule.h"
#include "hostlink/sender/Host.h"
#include "platform/Messages.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/RegSendRules.h"
#include "registration/entry/frmRegEntry.h"
#include "shell/forms/ValMasterGroup.h"

namespace {

const TRegEntryServices& Services() {
    return TRegEntryServices::Current();
}

} // namespace

// Counts from the letters held in the combo, not from the table, so a letter just changed by
// ToggleReadyStatus counts before its deal is saved.
void TRegEntrySending::CountReady() {
    QList<RegEntryRules::TListed> listed;
    const QSet<QString>& awaiting = Form.AwaitingRecovery();
    for (int i = 0; i < Form.ControlCombo->count(); ++i)
        listed << RegEntryRules::TListed{Form.ControlCombo->itemText(i), QChar(Form.ControlCombo->itemData(i).toInt()),
                                         awaiting.contains(Form.ControlCombo->itemText(i))};
    bool missing = false;
    const bool fni = Services().FniStation();
    Form.ReadyToSend = RegEntryRules::CountReadyToSend(listed, fni, missing);
    if (missing)
        TMessages::Instance().MessageDlg(RegEntryRules::MissingControlMessage, TMsgKind::Information,
                                         TMsgButtons::Ok);
    Form.ReadyToGoLabel->setText(RegEntryRules::ReadyText(Form.ReadyToSend));
    if (Form.btnTransmit) {
        // Built once, at the first count that finds the button; the button is its parent and
        // deletes it.
        if (!TransmitBtnPopup) {
            TransmitBtnPopup = new QMenu(Form.btnTransmit);
            TransmitBtnPopup->setObjectName(QStringLiteral("TransmitBtnPopup"));
            QAction* single = TransmitBtnPopup->addAction(QStringLiteral("Send Current"));
            single->setObjectName(QStringLiteral("SendSingle"));
            QAction* all = TransmitBtnPopup->addAction(QStringLiteral("Send All"));
            all->setObjectName(QStringLiteral("SendAll"));
            QObject::connect(single, &QAction::triggered, &Form, [this] { Form.SendSingleClick(); });
            QObject::connect(all, &QAction::triggered, &Form, [this] { Form.SendAllClick(); });
        }
        // Taking the menu off does not delete it, so it can return at a later count. With 2 ready
        // the button carries the menu; with 1 or 0 a click has no menu to offer.
        Form.btnTransmit->setMenu(Form.ReadyToSend > 1 ? TransmitBtnPopup : nullptr);
        Form.btnTransmit->setPopupMode(Form.ReadyToSend > 1 ? QToolButton::MenuButtonPopup
                                                            : QToolButton::DelayedPopup);
    }
}

void TRegEntrySending::ValidationChanged(bool valid) {
    if (Form.Loading)
        return;
    ToggleReadyStatus(valid);
}

void TRegEntrySending::ToggleReadyStatus(bool valid) {
    if (Form.OpenIndex < 0)
        return;
    const QString before = Form.RegFields.TransactionStatus;
    // A deal at T keeps its letter whatever validation says.
    if (before == u"T")
        return;
    Form.RegFields.TransactionStatus = TRegSendRules::ToggleReadyStatus(
        before, !Form.RegFields.Control.isEmpty(), valid, Services().FniStation());
    // An empty status becomes the null character, stored as 0; ReloadList writes the same code and
    // CountReady turns it back into a letter.
    const QChar letter =
        Form.RegFields.TransactionStatus.isEmpty() ? QChar() : Form.RegFields.TransactionStatus[0];
    // The item must follow the field, because CountReady and SendAll read the letters from the
    // combo.
    Form.ControlCombo->setItemData(Form.OpenIndex, int(letter.unicode()));
    Form.RefreshStatus();
    Form.MarkListItems();
    Form.ControlCombo->update();
}

// Returns false when there is no sender, when the sender reports failure or when it throws.
bool TRegEntrySending::SendDeals(QStringList& controls) {
    const TRegEntryServices& s = Services();
    if (!s.SendToHost) {
        TMessages::Instance().MessageDlg(Form.LinkClosedText, TMsgKind::Warning, TMsgButtons::Ok);
        return false;
    }
    Form.InTransmit = true;
    bool sent = false;
    {
        // The header counts down as the deals go (the temporary tags sent after their parents
        // are a run of their own, counted from nought again); the count after the send is read
        // afresh.
        struct TFollow {
            explicit TFollow(TfrmRegEntry& form) {
                // A fall in the handed count adds nothing and only restarts the comparison. With 5
                // ready and reports of 1, 2, 3, 0, 1, the label counts 4, 3, 2, 2, 1.
                THost::SetProgressHook([&form, ready = form.ReadyToSend, gone = 0, last = 0](int handed, int) mutable {
                    gone += qMax(0, handed - last);
                    last = handed;
                    form.ReadyToGoLabel->setText(RegEntryRules::ReadyText(qMax(0, ready - gone)));
                });
            }
            // The hook holds a reference to the form, so it is taken off as the block ends, also
            // when an exception leaves it.
            ~TFollow() { THost::SetProgressHook({}); }
        } follow(Form);
        // A standard exception ends as a message box with sent still false, so the flag and the
        // recovery marks below are reset all the same.
        try {
            sent = s.SendToHost(controls);
        } catch (const std::exception& e) {
            TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
        }
    }
    Form.InTransmit = false;
    // The send marks the deals whose answer it could not read, and a reply releases them.
    Form.ForgetAwaitingRecovery();
    if (!sent && s.HostLinkFailed && s.HostLinkFailed()) {
        // The host's last answer was for the deal as it was sent then; the pane says why this
        // send did not go instead.
        for (const QString& control : controls)
            if (Form.LocateDeal(control))
                Form.Store.ReplaceMessages({Form.NotSentText});
        TMessages::Instance().MessageDlg(Form.LinkClosedText, TMsgKind::Warning, TMsgButtons::Ok);
    }
    return sent;
}

void TRegEntrySending::AfterSend() {
    Form.SuppressLoaderSave = true;
    ReloadList();
    // ReloadList has already closed the form when nothing is left.
    if (Form.ControlCombo->count() == 0)
        return;
    Form.SuppressLoaderSave = true;
    // While the index is negative, ToggleReadyStatus leaves every letter alone.
    Form.OpenIndex = -1;
    Form.ControlComboChange();
    Form.StatusValGroup->InitValidation();
    Form.RefreshStatus();
}

// Nothing ready gives a message and one ready deal goes at once. With two or more nothing happens
// here, as CountReady has by then given the button its menu to choose from.
void TRegEntrySending::Transmit() {
    if (!Form.RunActiveControlExit())
        return;
    CountReady();
    if (Form.ReadyToSend == 0)
        TMessages::Instance().MessageDlg(Form.NoneReadyText, TMsgKind::Information, TMsgButtons::Ok);
    else if (Form.ReadyToSend == 1)
        SendAll();
}

void TRegEntrySending::SendCurrent() {
    if (Form.InTransmission)
        return;
    CountReady();
    if (Form.ReadyToSend == 0) {
        TMessages::Instance().MessageDlg(Form.NoneReadyText, TMsgKind::Information, TMsgButtons::Ok);
        return;
    }
    if (!Form.RunActiveControlExit())
        return;
    Form.InTransmission = true;
    // Saved before the letter and control number are read below, so the checks see the deal as it
    // stands after the save.
    if (!Form.SaveCurrentDeal()) {
        Form.InTransmission = false;
        return;
    }
    if (Services().FniStation() && TRegSendRules::FnIRefusesResend(Form.RegFields.TransactionStatus)) {
        TMessages::Instance().MessageDlg(Form.NoResendText, TMsgKind::Error, TMsgButtons::Ok);
        Form.InTransmission = false;
        return;
    }
    // The count is of the list; the deal sent is the open one, and it goes only when it is
    // itself ready.
    const QString letter = Form.RegFields.TransactionStatus;
    const QString control = Form.RegFields.Control;
    if (letter.isEmpty() || !RegEntryRules::IsSendable(letter[0], Services().FniStation()) ||
        Form.AwaitingRecovery().contains(control)) {
        QString text = Form.CurrentNotReadyText.arg(control);
        if (const QStringList wanted = Form.WantedFieldsOfDeal(); !wanted.isEmpty())
            text += QStringLiteral("\nStill to be keyed: ") + wanted.join(QStringLiteral(", "));
        TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok);
        Form.InTransmission = false;
        return;
    }
    QStringList list{control};
    SendDeals(list);
    // Runs whatever SendDeals returned, so the list is reread after a failed send too.
    AfterSend();
    Form.InTransmission = false;
}

// Joins the two parallel lists, lets the rule thin them out and splits them again, so index i
// still means the same deal in both. False means there is nothing to send.
bool TRegEntrySending::FilterSendableDeals(QStringList& controls, QList<int>& letters) {
    QList<TRegSendRules::TListed> listed;
    // value(i) gives 0 for a letter that is missing, where indexing would go out of range.
    for (int i = 0; i < controls.size(); ++i)
        listed << TRegSendRules::TListed{controls[i], QChar(letters.value(i))};
    const bool left = TRegSendRules::FilterSendableDeals(listed, Services().FniStation(),
                                                         Form.RegFields.PlateTagCode == u"X");
    controls.clear();
    letters.clear();
    for (const auto& l : listed) {
        controls << l.Control;
        letters << int(l.Letter.unicode());
    }
    return left;
}

void TRegEntrySending::SendAll() {
    if (Form.InTransmission)
        return;
    Form.InTransmission = true;
    if (!Form.SaveCurrentDeal()) {
        Form.InTransmission = false;
        return;
    }
    QStringList controls;
    QList<int> letters;
    // Gathered after the save, so the open deal's current letter is among them.
    for (int i = 0; i < Form.ControlCombo->count(); ++i) {
        controls << Form.ControlCombo->itemText(i);
        letters << Form.ControlCombo->itemData(i).toInt();
    }
    if (!FilterSendableDeals(controls, letters)) {
        TMessages::Instance().MessageDlg(Form.NoneReadyText, TMsgKind::Information, TMsgButtons::Ok);
    } else {
        Form.MessagesListBox->clear();
        SendDeals(controls);
        AfterSend();
    }
    Form.InTransmission = false;
}

void TRegEntrySending::TellDealsChanged() {
    if (DealsChangedPending || !Services().DealsChanged)
        return;
    DealsChangedPending = true;
    // A zero timer folds several calls in one turn of the event loop into one notice. With the
    // form as its context, the notice is dropped if the form is destroyed first.
    QTimer::singleShot(0, &Form, [this] {
        // Cleared before the call, so a change made by the listener can queue a new notice.
        DealsChangedPending = false;
        // Tested again because the services may have been replaced since the timer was set.
        if (Services().DealsChanged)
            Services().DealsChanged();
    });
}

void TRegEntrySending::ReloadList() {
    TellDealsChanged(); // a send, backout or temporary tag has just written its deals
    if (Form.ControlCombo->count() == 0) {
        Form.close();
        return;
    }
    const QString current = Form.ControlCombo->currentText();
    QStringList controls;
    QList<int> letters;
    TEncTable& find = Form.Dm.RegFindTbl;
    if (!find.Active())
        find.Open();
    find.Refresh();
    for (int i = 0; i < Form.ControlCombo->count(); ++i) {
        const QString control = Form.ControlCombo->itemText(i);
        if (!find.Locate(QStringLiteral("Control"), control))
            continue;
        // TransStat decides whether the deal stays; the letter shown comes from another column,
        // TransactionStatus.
        if (!TRegSendRules::StaysListed(find.FieldByName(u"TransStat").AsString()))
            continue;
        const QString letter = find.FieldByName(u"TransactionStatus").AsString();
        controls << control;
        letters << int((letter.isEmpty() ? QChar() : letter[0]).unicode());
    }
    // Cleared only now, since the loop above reads its control numbers from the combo.
    Form.ControlCombo->clear();
    for (int i = 0; i < controls.size(); ++i)
        Form.ControlCombo->addItem(controls[i], letters[i]);
    // Positions in the old list no longer fit the new one.
    Form.OpenIndex = -1;
    if (controls.isEmpty()) {
        Form.RegFields = TRegFields();
        Form.close();
        return;
    }
    const int at = Form.ControlCombo->findText(current);
    // If the shown deal has left, the first one takes its place. With A, B, C listed, B shown and
    // A done, B moves to index 0 and the label reads "1 of 2".
    Form.ControlCombo->setCurrentIndex(at >= 0 ? at : 0);
    Form.RecordStatusLabel->setText(QStringLiteral("%1 of %2")
                                        .arg(Form.ControlCombo->currentIndex() + 1)
                                        .arg(Form.ControlCombo->count()));
    Form.RefreshStatus();
    Form.LocateDeal(Form.ControlCombo->currentText());
}
