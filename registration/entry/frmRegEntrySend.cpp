// The entry form's sending: the count of deals ready to go, the ready status that follows the
// validation, sending the current deal or all ready ones, and the list as the host left it.
#include "registration/entry/frmRegEntry.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/RegSendRules.h"
#include "shell/forms/ValMasterGroup.h"

namespace {

const TRegEntryServices& Services() { return TRegEntryServices::Current(); }

} // namespace

// --- ready to send ---------------------------------------------------------------------------------

void TfrmRegEntry::CountReadyToSend() {
    // Each deal's status letter is kept in the combo as item data, as a character code: "Y" is
    // held as 89 and an empty status as 0. The count therefore works from the list and reads no
    // table.
    QList<RegEntryRules::TListed> listed;
    for (int i = 0; i < ControlCombo->count(); ++i)
        listed << RegEntryRules::TListed{ControlCombo->itemText(i), QChar(ControlCombo->itemData(i).toInt())};
    bool missing = false;
    const bool fni = Services().FniStation();
    ReadyToSend = RegEntryRules::CountReadyToSend(listed, fni, missing);
    // The message comes after the whole list has been gone through, so it appears once however
    // many deals lack a control number.
    if (missing)
        TMessages::Instance().MessageDlg(RegEntryRules::MissingControlMessage, TMsgKind::Information, TMsgButtons::Ok);
    ReadyToGoLabel->setText(RegEntryRules::ReadyText(ReadyToSend));
    if (btnTransmit) {
        // The menu is built on the first count and kept; later counts only attach or detach it.
        // With one deal ready or none the button has no menu, with two or more its arrow offers
        // Send Current and Send All.
        if (!TransmitBtnPopup) {
            TransmitBtnPopup = new QMenu(btnTransmit);
            TransmitBtnPopup->setObjectName(QStringLiteral("TransmitBtnPopup"));
            QAction* single = TransmitBtnPopup->addAction(QStringLiteral("Send Current"));
            single->setObjectName(QStringLiteral("SendSingle"));
            QAction* all = TransmitBtnPopup->addAction(QStringLiteral("Send All"));
            all->setObjectName(QStringLiteral("SendAll"));
            connect(single, &QAction::triggered, this, [this] { SendSingleClick(); });
            connect(all, &QAction::triggered, this, [this] { SendAllClick(); });
        }
        btnTransmit->setMenu(ReadyToSend > 1 ? TransmitBtnPopup : nullptr);
        btnTransmit->setPopupMode(ReadyToSend > 1 ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    }
}

void TfrmRegEntry::StatusValGroupValChange(bool valid) {
    // While a deal is being loaded the validation changes with each field, and that must not alter
    // the deal's status.
    if (Loading)
        return;
    ToggleReadyStatus(valid);
}

void TfrmRegEntry::ToggleReadyStatus(bool valid) {
    if (OpenIndex < 0)
        return;
    // Status "T" is final here: validation neither raises nor lowers it.
    const QString before = RegFields.TransactionStatus;
    if (before == u"T")
        return;
    RegFields.TransactionStatus =
        TRegSendRules::ToggleReadyStatus(before, !RegFields.Control.isEmpty(), valid, Services().FniStation());
    // The list holds only the first letter of the status, and an empty status becomes code 0. It
    // has to be updated together with RegFields, because the counting and Send All read the list.
    const QChar letter = RegFields.TransactionStatus.isEmpty() ? QChar() : RegFields.TransactionStatus[0];
    ControlCombo->setItemData(OpenIndex, int(letter.unicode()));
    RefreshStatus();
    MarkListItems();
    ControlCombo->update();
}

// --- sending ---------------------------------------------------------------------------------------

bool TfrmRegEntry::SendDeals(QStringList& controls) {
    const TRegEntryServices& s = Services();
    // Without a send service nothing is attempted, and InTransmit is never raised.
    if (!s.SendToHost) {
        TMessages::Instance().MessageDlg(LinkClosedText, TMsgKind::Warning, TMsgButtons::Ok);
        return false;
    }
    InTransmit = true;
    bool sent = false;
    try {
        sent = s.SendToHost(controls);
    } catch (const std::exception& e) {
        // An exception leaves sent false and goes on below, so InTransmit is lowered and the link
        // is checked just as after an ordinary failure.
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
    InTransmit = false;
    if (!sent && s.HostLinkFailed && s.HostLinkFailed()) {
        // The host's last answer was for the deal as it was sent then; the pane says why this
        // send did not go instead.
        for (const QString& control : controls)
            if (LocateDeal(control))
                Store.ReplaceMessages({NotSentText});
        TMessages::Instance().MessageDlg(LinkClosedText, TMsgKind::Warning, TMsgButtons::Ok);
    }
    return sent;
}

// Brings the form in line with what the send wrote: the list is rebuilt first, then the deal now
// current is loaded as if newly chosen. OpenIndex is set to -1 in between so that no deal counts
// as open when ControlComboChange runs. An empty list ends it early, as ReloadControlList has then
// closed the form.
void TfrmRegEntry::AfterSend() {
    SuppressLoaderSave = true;
    ReloadControlList();
    if (ControlCombo->count() == 0)
        return;
    SuppressLoaderSave = true;
    OpenIndex = -1;
    ControlComboChange();
    StatusValGroup->InitValidation();
    RefreshStatus();
}

// The control being left runs its exit first, since that may still change the deal and a refused
// exit stops the send. With one deal ready it is sent directly; with several nothing is sent from
// here, and the clerk chooses from the button's menu.
void TfrmRegEntry::actTransmitExecute() {
    if (!RunActiveControlExit())
        return;
    CountReadyToSend();
    if (ReadyToSend == 0)
        TMessages::Instance().MessageDlg(NoneReadyText, TMsgKind::Information, TMsgButtons::Ok);
    else if (ReadyToSend == 1)
        SendAllClick();
}

// InTransmission blocks a second send while this one runs, for instance from a click during a
// message box. Every return after it is raised must lower it again, or no further send would start
// from this form.
void TfrmRegEntry::SendSingleClick() {
    if (InTransmission)
        return;
    CountReadyToSend();
    if (ReadyToSend == 0) {
        TMessages::Instance().MessageDlg(NoneReadyText, TMsgKind::Information, TMsgButtons::Ok);
        return;
    }
    if (!RunActiveControlExit())
        return;
    InTransmission = true;
    if (!SaveCurrentDeal()) {
        InTransmission = false;
        return;
    }
    // Tested after the save, because saving can still change the status the rule looks at.
    if (Services().FniStation() && TRegSendRules::FnIRefusesResend(RegFields.TransactionStatus)) {
        TMessages::Instance().MessageDlg(NoResendText, TMsgKind::Error, TMsgButtons::Ok);
        InTransmission = false;
        return;
    }
    QStringList list{RegFields.Control};
    SendDeals(list);
    AfterSend();
    InTransmission = false;
}

// Both lists are replaced by what the rule leaves, and they stay parallel: entry i of letters
// belongs to entry i of controls. A letter missing at the end counts as 0. The result is false
// when no deal is left to send.
bool TfrmRegEntry::FilterSendableDeals(QStringList& controls, QList<int>& letters) {
    QList<TRegSendRules::TListed> listed;
    for (int i = 0; i < controls.size(); ++i)
        listed << TRegSendRules::TListed{controls[i], QChar(letters.value(i))};
    const bool left = TRegSendRules::FilterSendableDeals(listed, Services().FniStation(), RegFields.PlateTagCode == u"X");
    controls.clear();
    letters.clear();
    for (const auto& l : listed) {
        controls << l.Control;
        letters << int(l.Letter.unicode());
    }
    return left;
}

void TfrmRegEntry::SendAllClick() {
    if (InTransmission)
        return;
    InTransmission = true;
    if (!SaveCurrentDeal()) {
        InTransmission = false;
        return;
    }
    // The list is read only after the save, so the open deal goes in with its latest letter.
    QStringList controls;
    QList<int> letters;
    for (int i = 0; i < ControlCombo->count(); ++i) {
        controls << ControlCombo->itemText(i);
        letters << ControlCombo->itemData(i).toInt();
    }
    if (!FilterSendableDeals(controls, letters)) {
        TMessages::Instance().MessageDlg(NoneReadyText, TMsgKind::Information, TMsgButtons::Ok);
    } else {
        MessagesListBox->clear();
        SendDeals(controls);
        AfterSend();
    }
    InTransmission = false;
}

// Several calls before the event loop runs again lead to one notice: the first sets the flag and
// starts the timer, the others return. As the form is the timer's context, nothing runs once the
// form is gone. The service is tested again because it may have been taken away meanwhile.
void TfrmRegEntry::TellDealsChanged() {
    if (DealsChangedPending || !Services().DealsChanged)
        return;
    DealsChangedPending = true;
    QTimer::singleShot(0, this, [this] {
        DealsChangedPending = false;
        if (Services().DealsChanged)
            Services().DealsChanged();
    });
}

void TfrmRegEntry::ReloadControlList() {
    TellDealsChanged();  // a send, backout or temporary tag has just written its deals
    if (ControlCombo->count() == 0) {
        close();
        return;
    }
    const QString current = ControlCombo->currentText();
    QStringList controls;
    QList<int> letters;
    TEncTable& find = Dm.RegFindTbl;
    if (!find.Active())
        find.Open();
    // The table may have been open since before the send, so it is read afresh; otherwise the old
    // statuses would go back into the list.
    find.Refresh();
    for (int i = 0; i < ControlCombo->count(); ++i) {
        const QString control = ControlCombo->itemText(i);
        // A deal that is no longer in the table drops out of the list, as does one whose TransStat
        // no longer lets it stay.
        if (!find.Locate(QStringLiteral("Control"), control))
            continue;
        if (!TRegSendRules::StaysListed(find.FieldByName(u"TransStat").AsString()))
            continue;
        const QString letter = find.FieldByName(u"TransactionStatus").AsString();
        controls << control;
        letters << int((letter.isEmpty() ? QChar() : letter[0]).unicode());
    }
    ControlCombo->clear();
    for (int i = 0; i < controls.size(); ++i)
        ControlCombo->addItem(controls[i], letters[i]);
    // The positions have changed, so the old index would point at another deal or past the end.
    OpenIndex = -1;
    if (controls.isEmpty()) {
        RegFields = TRegFields();
        close();
        return;
    }
    // The clerk stays on the same deal if it is still listed, otherwise the first one is taken.
    // With the second of five deals current the label reads "2 of 5".
    const int at = ControlCombo->findText(current);
    ControlCombo->setCurrentIndex(at >= 0 ? at : 0);
    RecordStatusLabel->setText(QStringLiteral("%1 of %2").arg(ControlCombo->currentIndex() + 1).arg(ControlCombo->count()));
    RefreshStatus();
    LocateDeal(ControlCombo->currentText());
}
