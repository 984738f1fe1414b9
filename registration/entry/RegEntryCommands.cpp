// The entry form's commands off the normal road of a deal (the Delete has a class of its own).
#include "registration/entry/RegEntryCommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "database/engine/Database.h"
#include "database/engine/Field.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegCalcFields.h"
#include "database/modules/RegDataModule.h"
#include "hostlink/inquiry/forms/frmInqNew.h"
#include "inventory/InvDM.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "registration/entry/RegEntryBoxes.h"
#include "platform/ShellOpen.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/RegPlateRules.h"
#include "registration/entry/RegText.h"
#include "registration/entry/frmRegEntry.h"
#include "registration/entry/frmRegNew.h"
#include "registration/entry/frmRegTempTag.h"
#include "registration/entry/frmStatusNew.h"
#include "reports/dispatch/dmReport.h"
#include "shell/forms/LinkURLs.h"
#include "shell/forms/MarlowToolBar.h"
#include "shell/forms/ValMasterGroup.h"

namespace {

using RegText::In;
using Rules = TRegPlateRules;

// Looked up at each use rather than kept, so a command works with whichever set is current. Hooks
// such as SendToHost may be unset, which is why the commands test them before calling.
const TRegEntryServices& Services() {
    return TRegEntryServices::Current();
}

using RegEntryBoxes::Error;
using RegEntryBoxes::Info;

} // namespace

// Loads the open deal into the controls again after its rows may have moved or changed. The flag
// goes up before the handler is called, because the handler is what acts on it; New and Remove set
// it in the same order.
void TRegEntryCommands::ReloadShown(TfrmRegEntry& form) {
    form.SuppressLoaderSave = true;
    form.ControlComboChange();
}

void TRegEntryCommands::OpenStateLink() {
    OpenLink(TLinkURLs::Instance().GetStateLinkURL());
}
void TRegEntryCommands::OpenInsuranceLink() {
    OpenLink(TLinkURLs::Instance().GetQZInsLinkURL());
}
void TRegEntryCommands::OpenAddressLink() {
    OpenLink(TLinkURLs::Instance().GetQZDMVAddrLinkURL());
}
void TRegEntryCommands::OpenFormsLink() {
    OpenLink(TLinkURLs::Instance().GetDMVFormLinkURL());
}
void TRegEntryCommands::PrintMessages() {
    PrintDeal(ptErrorRpt);
}
void TRegEntryCommands::PrintFull() {
    PrintDeal(ptFullReport);
}

// Wires the actions and builds the three menus. Meant to run once per form: a second run would
// connect every action again and carry out each command twice. The menus are children of the form,
// which deletes them, and the lambdas hold this object, so it must last as long as the form can
// send signals.
void TRegEntryCommands::Build() {
    QObject::connect(Form.Actions["actDelete"], &QAction::triggered, &Form,
                     [this] { Form.actDeleteExecute(); });
    QObject::connect(Form.Actions["actTempTag"], &QAction::triggered, &Form, [this] { Form.actTempTagExecute(); });
    Form.Actions["actDelete"]->setEnabled(true);

    Form.pmPrint = new QMenu(&Form);
    Form.pmPrint->setObjectName(QStringLiteral("pmPrint"));
    QObject::connect(Form.pmPrint->addAction(QStringLiteral("Print Messages")), &QAction::triggered, &Form,
                     [this] { Form.miPrintMessagesClick(); });
    QObject::connect(Form.pmPrint->addAction(QStringLiteral("Full Report")), &QAction::triggered, &Form,
                     [this] { Form.miFullPrintClick(); });
    Form.Actions["actPrint"]->setMenu(Form.pmPrint);
    Form.Actions["actPrint"]->setEnabled(true);

    Form.pmLinks = new QMenu(&Form);
    Form.pmLinks->setObjectName(QStringLiteral("pmLinks"));
    QObject::connect(Form.pmLinks->addAction(QStringLiteral("Out of State Processing")), &QAction::triggered,
                     &Form, [this] { Form.mniStateClick(); });
    QObject::connect(Form.pmLinks->addAction(QStringLiteral("NMVTIS Inquiries")), &QAction::triggered, &Form,
                     [this] { Form.mniNMVTISClick(); });
    QObject::connect(Form.pmLinks->addAction(QStringLiteral("QZ Department of Insurance")),
                     &QAction::triggered, &Form, [this] { Form.mniInsClick(); });
    QObject::connect(Form.pmLinks->addAction(QStringLiteral("QZ DMV Address Change")), &QAction::triggered,
                     &Form, [this] { Form.mniAddrClick(); });
    QObject::connect(Form.pmLinks->addAction(QStringLiteral("DMV Forms")), &QAction::triggered, &Form,
                     [this] { Form.mniFormsClick(); });
    Form.Actions["actLinks"]->setMenu(Form.pmLinks);
    Form.Actions["actLinks"]->setEnabled(true);
    // With InstantPopup a click on the button opens its menu at once, since the print and link
    // commands hang on the menu entries. An action without a tool button is passed over.
    for (const char* name : {"actPrint", "actLinks"})
        if (QToolButton* button = Form.ToolButtonOf(QString::fromLatin1(name)))
            button->setPopupMode(QToolButton::InstantPopup);

    // The order of the two entries counts: ToggleValidationJump takes the jump entry by position
    // 1, and PreparePopup falls back on positions 0 and 1. A new entry belongs after them.
    Form.pmREGT = new QMenu(&Form);
    Form.pmREGT->setObjectName(QStringLiteral("pmREGT"));
    QAction* change = Form.pmREGT->addAction(QStringLiteral("Change Control Number"));
    change->setObjectName(QStringLiteral("miChangeControlNumber"));
    QObject::connect(change, &QAction::triggered, &Form, [this] { Form.miChangeControlNumberClick(); });
    QAction* jump = Form.pmREGT->addAction(QStringLiteral("Validation Jump"));
    jump->setObjectName(QStringLiteral("miValidationJump"));
    // Qt flips a checkable action before it sends triggered, and ToggleValidationJump relies on
    // that when it reads the mark.
    jump->setCheckable(true);
    QObject::connect(jump, &QAction::triggered, &Form, [this] { Form.miValidationJumpClick(); });
    for (QWidget* owner : std::initializer_list<QWidget*>{Form.ControlCombo, Form.RegEntryPageControl}) {
        // The same menu serves the combo and the page control. The form's popup handler runs
        // before the menu shows, so the entries can be set for the deal of that moment; the point
        // arrives in the owner's own coordinates and has to be mapped to the screen.
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(owner, &QWidget::customContextMenuRequested, &Form, [this, owner](const QPoint& at) {
            Form.pmREGTPopup();
            Form.pmREGT->popup(owner->mapToGlobal(at));
        });
    }
}

// Saves the open deal, asks for a control number and then shows that deal. A failed save or a
// refused control exit ends the command before the dialog appears, so nothing keyed so far is left
// behind.
void TRegEntryCommands::New() {
    if (Form.ControlCombo->count() > 0 && Form.OpenIndex >= 0) {
        if (!Form.SaveCurrentDeal())
            return;
    }
    if (!Form.RunActiveControlExit())
        return;
    // Both results are declared outside the block so that they outlive the dialog, which is gone
    // before the deal is located and loaded. The number is cut to 8 characters: "ABCDEFGHIJ"
    // becomes "ABCDEFGH".
    QString control;
    int result = QDialog::Rejected;
    {
        TfrmRegNew dialog(Form.Dm, &Form);
        result = dialog.exec();
        control = dialog.ControlNumber().left(8);
    }
    if (result == QDialog::Accepted || result == TfrmRegNew::ResultIgnore) {
        if (!Form.LocateDeal(control))
            return;
        int at = Form.ControlCombo->findText(control);
        // Accepted reposts the deal and lists it if it is not listed yet. ResultIgnore never
        // reposts: an unlisted deal is only added, and a listed one goes straight on to being
        // shown.
        if (!(result == TfrmRegNew::ResultIgnore && at >= 0)) {
            const QString letter = Form.Dm.RegTbl.FieldByName(u"TransactionStatus").AsString();
            if (result == QDialog::Accepted)
                Form.Store.Repost();
            if (at < 0) {
                // The item's data is the character code of the status letter, so "J" is kept as 74
                // and a deal without a letter as 0. ChangeType and TempTag store it the same way.
                Form.ControlCombo->addItem(control, int((letter.isEmpty() ? QChar() : letter[0]).unicode()));
                at = Form.ControlCombo->count() - 1;
            }
        }
        Form.SuppressLoaderSave = true;
        Form.ControlCombo->setCurrentIndex(at);
        Form.RefreshStatus();
        Form.ControlComboChange();
        Form.TellDealsChanged(); // the new deal is listed while it is keyed
    } else if (Form.ControlCombo->count() == 0) {
        Form.close();
        return;
    }
    // The focus goes to the first of the two controls that is enabled and visible, the renewal
    // plate counting only for a renewal, and to the combo when neither will do. QByteArray makes
    // the name test compare the text and not the pointers.
    if (Form.isActiveWindow() && Form.ControlCombo->count() > 0) {
        for (const char* name : {"edRenewalPlate", "dePurchaseDate"}) {
            QWidget* w = Form.Control(QString::fromLatin1(name));
            if (w && w->isEnabled() && w->isVisible() &&
                (Form.RegFields.Renewal || QByteArray(name) != "edRenewalPlate")) {
                w->setFocus();
                return;
            }
        }
        Form.ControlCombo->setFocus();
    }
}

void TRegEntryCommands::ChangeType() {
    if (!Form.Actions["actType"]->isEnabled() || !Form.RunActiveControlExit())
        return;
    TfrmStatusNew dialog(&Form);
    if (dialog.exec() == QDialog::Accepted) {
        // Index 1 gives the two-step deal, "PEND" with letter "I"; any other choice gives "REGT"
        // with letter "J". Type and letter are set together so that they keep matching.
        const bool twoStep = dialog.ProcIndex() == 1;
        Form.RegFields.TransType = twoStep ? QStringLiteral("PEND") : QStringLiteral("REGT");
        Form.RegFields.TransactionStatus = twoStep ? QStringLiteral("I") : QStringLiteral("J");
        // The list item carries its own copy of the letter and has to follow the change. With no
        // deal open there is no item to update.
        if (Form.OpenIndex >= 0)
            Form.ControlCombo->setItemData(Form.OpenIndex,
                                           int(Form.RegFields.TransactionStatus[0].unicode()));
        Form.StatusValGroup->InitValidation();
        // A one-step deal works its documents before it may be sent: its page comes (or goes)
        // with the new processing, not only when the deal is opened again.
        Form.ShowDocumentsPage();
        Form.StartDocumentLoader();
        Form.RefreshStatus();
    } else if (Form.ControlCombo->count() == 0) {
        Form.close();
    }
}

// Takes the current deal off the list. The save comes first, while OpenIndex still points at the
// deal's item, and a failed save leaves the list as it was.
void TRegEntryCommands::Remove() {
    if (Form.OpenIndex >= 0 && !Form.SaveCurrentDeal())
        return;
    if (!Form.RunActiveControlExit() || Form.ControlCombo->currentIndex() < 0)
        return;
    // The number is read before the item goes, because the deal is located by it further down.
    const QString removed = Form.ControlCombo->currentText();
    Form.ControlCombo->removeItem(Form.ControlCombo->currentIndex());
    // The old index no longer stands for the open deal. At -1 the guards on OpenIndex here and in
    // the other commands see no deal to save.
    Form.OpenIndex = -1;
    Form.RefreshStatus();
    // Every removed deal goes back to its not-ready letter, the last one too.
    try {
        if (Form.LocateDeal(removed))
            Form.ReturnDealToNotReady();
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
    if (Form.ControlCombo->count() == 0) {
        // The record is emptied before the close, so whatever runs while closing finds no control
        // number of the removed deal.
        Form.RegFields = TRegFields();
        Form.close();
        return;
    }
    Form.SuppressLoaderSave = true;
    // Item 0 may already be current after the removal, and then Qt sends no index change; the
    // handler is therefore called outright.
    Form.ControlCombo->setCurrentIndex(0);
    Form.ControlComboChange();
}

void TRegEntryCommands::PrintDmvForms() {
    if (!Form.Actions["actDMVForms"]->isEnabled())
        return;
    // The print hook receives only the control number, so what is on the screen has to be stored
    // before it is called.
    if (Form.ControlCombo->count() > 0 && !Form.SaveCurrentDeal())
        return;
    if (Services().PrintDmvForms && !Form.RegFields.Control.isEmpty())
        Services().PrintDmvForms(Form.RegFields.Control);
}

void TRegEntryCommands::Exit() {
    // Puts the rows back on the deal shown before the form closes, since other work may have left
    // them on another one.
    if (!Form.RegFields.Control.isEmpty())
        Form.LocateDeal(Form.RegFields.Control);
    Form.close();
}

void TRegEntryCommands::UpdateTempTag() {
    // The action stays off unless the rule allows it: a closed or empty table, or an error while
    // reading or computing the date, leaves it disabled without a message.
    bool enabled = false;
    try {
        if (Form.Dm.RegTbl.Active() && !Form.Dm.RegTbl.IsEmpty())
            enabled = Rules::TempTagEnabled(Form.Dm.RegTbl.FieldByName(u"TransactionStatus").AsString(),
                                            TRegCalcFields::Compute(Form.Dm.RegTbl).cPurchaseDate,
                                            TClock::Instance().Today());
    } catch (const std::exception&) {
        enabled = false;
    }
    Form.Actions["actTempTag"]->setEnabled(enabled);
}

// Saves the open deal, asks for certificate and reason, lets MakeTempTag build the tag, sends it
// to the host and then brings the list and the shown deal up to date. A step that fails before the
// send ends the command.
void TRegEntryCommands::TempTag() {
    if (Form.ControlCombo->count() > 0 && Form.OpenIndex >= 0 && !Form.SaveCurrentDeal())
        return;
    // The focused control's exit handler has not run yet. Permission is set first and the handler
    // may withdraw it, which stops the command; a focus outside this form is left alone.
    if (QWidget* focused = QApplication::focusWidget(); focused && Form.isAncestorOf(focused)) {
        Form.bExitAllowed = true;
        Form.RunControlExit(focused);
        if (!Form.bExitAllowed)
            return;
    }
    QString certificate, reason;
    bool ok = false;
    if (Services().AskTempTag) {
        ok = Services().AskTempTag(&Form, certificate, reason);
    } else {
        TfrmRegTempTag dialog([this](const QString& c) { return Form.CertificateOnFile(c); }, &Form);
        ok = dialog.exec() == QDialog::Accepted;
        certificate = dialog.Certificate();
        reason = dialog.ReasonCode();
    }
    if (!ok || certificate.isEmpty()) {
        if (Form.ControlCombo->count() == 0)
            Form.close();
        return;
    }
    // MakeTempTag takes the number by reference, so the send and the list use whatever it holds
    // after the call, not necessarily the certificate as keyed.
    QString newControl = certificate;
    QString letter;
    if (!MakeTempTag(reason, newControl, letter))
        return;

    QStringList list{newControl};
    bool sent = false;
    // Both marks stand only around the send. A standard exception is caught below, so they are
    // lowered after a failure too; an early return added in between would leave them up.
    Form.InTransmit = true;
    Form.Dm.IsReplacementTempTag = true;
    try {
        // Without a send hook the tag counts as not sent and is listed like one the host refused.
        sent = Services().SendToHost && Services().SendToHost(list);
    } catch (const std::exception& e) {
        sent = false;
        Error(QString::fromUtf8(e.what()));
    }
    // A tag the host did not take stays listed for a later send.
    if (!sent && Form.ControlCombo->findText(newControl) < 0)
        Form.ControlCombo->addItem(newControl, letter.isEmpty() ? 0 : int(letter[0].unicode()));
    Form.Dm.IsReplacementTempTag = false;
    Form.InTransmit = false;

    // MakeTempTag left the rows on the new tag, so the open deal is loaded again before the list
    // is rebuilt.
    if (Form.OpenIndex >= 0)
        ReloadShown(Form);
    Form.ReloadControlList();
    // A local event loop waits TempTagPauseMs while the form goes on handling events. Other slots
    // can run meanwhile, so the list is looked at afresh afterwards.
    QEventLoop pause;
    QTimer::singleShot(Form.TempTagPauseMs, &pause, &QEventLoop::quit);
    pause.exec();
    if (Form.ControlCombo->count() == 0) {
        Form.close();
        return;
    }
    // Choosing the item may itself set off the handler, so the flag is up before the index
    // changes; ReloadShown raises it again for its own call.
    Form.SuppressLoaderSave = true;
    if (const int at = Form.ControlCombo->findText(newControl); at >= 0)
        Form.ControlCombo->setCurrentIndex(at);
    Form.RefreshStatus();
    ReloadShown(Form);
}

// Builds the tag from the rows of the deal shown, or of its parent when TempTagSource says so. On
// success the rows stand on the new tag and letter holds its status; on an error the user is told
// and false keeps TempTag from sending.
bool TRegEntryCommands::MakeTempTag(const QString& reason, QString& newControl, QString& letter) {
    try {
        // The registration list leaves RegTbl on the deal; the form positions it on the one shown.
        if (!Form.RegFields.Control.isEmpty())
            Form.LocateDeal(Form.RegFields.Control);
        const QString control = Form.Dm.RegTbl.FieldByName(u"Control").AsString();
        const Rules::TTempTagSource source =
            Rules::TempTagSource(control, Form.Dm.RegTbl.FieldByName(u"PlateTagCode").AsString(),
                                 Form.Dm.RegTbl.FieldByName(u"RegCertFee").AsString());
        if (source.FromParent && !Form.LocateDeal(source.ParentControl))
            Form.LocateDeal(control); // a parent no longer on file: the tag is built from the one shown
        if (!Form.Dm.RegTempTagTbl.Active())
            Form.Dm.RegTempTagTbl.Open();
        // AddTempTAG is handed both rows, so all their fields are loaded beforehand.
        Form.Dm.RegTbl.LoadAllFields();
        Form.Dm.RegtTbl2.LoadAllFields();
        Form.Dm.AddTempTAG(Form.Dm.RegTbl, Form.Dm.RegtTbl2, source.Link, newControl, reason);
        Form.Dm.RegTempTagTbl.Close();
        Form.Dm.RegTbl.Refresh();
        Form.Dm.RegtTbl2.Refresh();
        // The throw lands in the catch below, so a tag that cannot be found is reported like any
        // other failure.
        if (!Form.LocateDeal(newControl))
            throw std::runtime_error("The new temporary tag is not on file.");
        letter = Form.Field(QStringLiteral("TransactionStatus"));
    } catch (const std::exception& e) {
        Error(QStringLiteral("The temporary tag could not be created.\n") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TRegEntryCommands::OpenLink(const QString& address) {
    // Only web addresses are handed on; an empty link opens nothing.
    if (address.trimmed().isEmpty())
        return;
    TShellOpen::OpenWebAddress(address.trimmed());
}

void TRegEntryCommands::OpenNmvtisLink() {
    // An empty link ends the command before a token is asked for. Without a token hook the link is
    // built with an empty token.
    const QString link = TLinkURLs::Instance().GetNMVTISLinkURL();
    if (link.trimmed().isEmpty())
        return;
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    const QString token =
        Services().GetToken
            ? Services().GetToken(env.CurrentMarlowCode(),
                                  Services().ProdVer ? Services().ProdVer() : QString(), env.CurrentUserId())
            : QString();
    OpenLink(TLinkURLs::WithToken(link, token));
}

void TRegEntryCommands::PrintDeal(int kind) {
    TdmReport* report = TdmReport::Instance();
    if (!report) {
        Error(QStringLiteral("Reports cannot be printed at this station."));
        return;
    }
    QAction* print = Form.Actions["actPrint"];
    // The action is off while the reports run, so a second print cannot be started from it. Errors
    // are caught inside, and the closing steps below then run after success and failure alike.
    print->setEnabled(false);
    try {
        report->FUseCommRegt = false;
        report->Query.Close();
        // A table name cannot be bound as a parameter, so it is put into the text in quotes; the
        // control number is bound.
        report->Query.SetSQL(
            QStringLiteral("SELECT * FROM \"%1\" WHERE Control = :control").arg(Form.Dm.RegTbl.TableName()));
        report->Query.SetParam(QStringLiteral("control"), Form.RegFields.Control);
        report->Query.Open();
        if (report->ProcessReports(TTicket(kind), toPrinter) == rsNoneToPrint)
            Info(QStringLiteral("No records were found to print."));
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
    report->Query.Close();
    print->setEnabled(true);
}

void TRegEntryCommands::PreparePopup() {
    const QString letter = Form.RegFields.TransactionStatus;
    auto* change = Form.pmREGT->findChild<QAction*>(QStringLiteral("miChangeControlNumber"));
    auto* jump = Form.pmREGT->findChild<QAction*>(QStringLiteral("miValidationJump"));
    if (!change)
        change = Form.pmREGT->actions().value(0);
    if (!jump)
        jump = Form.pmREGT->actions().value(1);
    // The number can be changed only for an open deal with letter I, J, N or O whose Marlow2 is
    // empty.
    change->setEnabled(Form.OpenIndex >= 0 && In(letter, {"I", "J", "N", "O"}) &&
                       Form.RegFields.Marlow2.isEmpty());
    const bool jumpCompany = In(Services().CompanyTypeLetter(), {"L", "R"});
    jump->setEnabled(jumpCompany);
    // For company types "L" and "R" a missing ValJump hook counts as on, so the entry shows its
    // mark; for other types it is disabled and unmarked.
    jump->setChecked(jumpCompany && (!Services().ValJump || Services().ValJump()));
}

void TRegEntryCommands::ToggleValidationJump() {
    QAction* jump = Form.pmREGT->actions().value(1);
    // The action has toggled itself: its state is the opposite of the mark it showed.
    const bool on = jump->isChecked();
    // The setting is stored as the user marked it, while the form below gets it only for company
    // types "L" and "R".
    if (Services().SetValJump)
        Services().SetValJump(on);
    Form.SetValidationJump(In(Services().CompanyTypeLetter(), {"L", "R"}) && on);
}

// Renames the stored deal and then brings the record, inventory, list and plate edit into line
// with the new number. The checks come first, so a refusal leaves the deal under its old number.
void TRegEntryCommands::ChangeControlNumber() {
    const QString old = Form.RegFields.Control;
    if (old.isEmpty() || !Form.LocateDeal(old))
        return;
    if (Rules::ControlChangeRefused(Form.Field(QStringLiteral("TransactionStatus")))) {
        Error(QStringLiteral(
            "You cannot change the control for a transaction that has already been processed"));
        return;
    }
    QString number = old;
    bool ok = false;
    if (Services().AskControlNumber) {
        ok = Services().AskControlNumber(&Form, number);
    } else {
        TfrmInqNew dialog(&Form, false);
        dialog.setWindowTitle(QStringLiteral("Change Control Number"));
        dialog.SetControlNumber(old);
        ok = dialog.exec() == QDialog::Accepted;
        number = dialog.ControlNumber();
    }
    if (!ok)
        return;
    // Trimmed and put in capitals before the comparison, so with old "AB123" an entry of " ab123 "
    // counts as unchanged and ends here.
    number = number.trimmed().toUpper();
    if (number.isEmpty() || number == old)
        return;
    auto inUse = [&number] {
        Error(QStringLiteral("Control number ") + number + QStringLiteral(" is already in use."));
    };
    try {
        TDatabase& db = Form.Dm.Databases().Company();
        // This early count spares a save when the number is taken. RenameDeal's own answer is
        // still tested, as another station could take the number in between.
        if (db.RowCount(Form.Dm.RegTbl.TableName(), QStringLiteral("Control = :c"), {{"c", number}}) > 0) {
            inUse();
            return;
        }
        // The document service finds a deal's bundle by its control number.
        if (!Form.Field(QStringLiteral("MarlowL2")).trimmed().isEmpty()) {
            Error(QStringLiteral("The control number of a deal with submitted documents cannot be changed."));
            return;
        }
        // The save has to come before the rename, while the record and the stored rows still share
        // the old number.
        if (!Form.SaveCurrentDeal())
            return;
        if (Form.Dm.RenameDeal(old, number) != TRegDataModule::TRenameResult::Renamed) {
            inUse();
            return;
        }
        // Both copies of the number change right after the rename, before the deal is located
        // again, so later steps look for it under the new one.
        Form.RegFields.Control = number;
        Form.StorageControl = number;
        if (Form.LocateDeal(number)) {
            const bool stock = !Form.Field(QStringLiteral("Plate")).isEmpty() ||
                               !Form.Field(QStringLiteral("Sticker")).isEmpty();
            // Inventory is told only for an open deal that holds a plate or a sticker, and only
            // where an inventory module exists. The row passed is the one just located under the
            // new number.
            if (In(Form.Field(QStringLiteral("TransactionStatus")), {"I", "J", "N", "O"}) && stock)
                if (TInvDM* inventory = TInvDM::Instance())
                    inventory->ModifyInv(QStringLiteral("V"), QString(), Form.Dm.RegTbl);
        }
        if (Form.OpenIndex >= 0) {
            // The combo's signals are held until the end of this block, so relabelling the open
            // item is not taken for a switch to another deal.
            const QSignalBlocker block(Form.ControlCombo);
            Form.ControlCombo->setItemText(Form.OpenIndex, number);
            Form.ControlCombo->setCurrentIndex(Form.OpenIndex);
        }
        // A plate edit that holds the old control number follows the change; any other plate stays
        // as it is.
        if (Form.Edit("edPlate") && Form.Text("edPlate") == old)
            Form.Edit("edPlate")->setText(number);
        Form.RefreshStatus();
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
}
