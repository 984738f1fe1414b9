// The entry form's commands off the normal road of a deal: Delete (backout at the host, local
// backout, return to the desk or deleting a desktop deal), Temp Tag, the links and print menus,
// and the pop-up of the control-number list (change of control number, validation jump).
#include "registration/entry/frmRegEntry.h"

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
#include "platform/ShellOpen.h"
#include "registration/entry/RegBackoutForm.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/RegPlateRules.h"
#include "registration/entry/RegText.h"
#include "registration/entry/frmRegTempTag.h"
#include "reports/dispatch/dmReport.h"
#include "shell/forms/LinkURLs.h"
#include "shell/forms/MapComboBox.h"
#include "shell/forms/MarlowToolBar.h"
#include "shell/forms/ValMasterGroup.h"

namespace {

using RegText::In;
using Rules = TRegPlateRules;

// Asks for the current service set on each call rather than keeping a reference, so a set that is
// swapped in later is used at once. Its members are callbacks that may be unset, which is why the
// code below tests most of them before calling.
const TRegEntryServices& Services() { return TRegEntryServices::Current(); }

void Info(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok); }
void Error(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok); }

// Qt keeps override cursors on a stack, so each set needs one restore. Tying the pair to a scope
// gives the cursor back on the early returns and on an exception.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// --- building ------------------------------------------------------------------------------------

void TfrmRegEntry::BuildCommands() {
    // Passing the form as context object ends these connections with the form, so the lambdas
    // cannot run on a destroyed one.
    connect(Actions["actDelete"], &QAction::triggered, this, [this] { actDeleteExecute(); });
    connect(Actions["actTempTag"], &QAction::triggered, this, [this] { actTempTagExecute(); });
    Actions["actDelete"]->setEnabled(true);

    pmPrint = new QMenu(this);
    pmPrint->setObjectName(QStringLiteral("pmPrint"));
    connect(pmPrint->addAction(QStringLiteral("Print Messages")), &QAction::triggered, this,
            [this] { miPrintMessagesClick(); });
    connect(pmPrint->addAction(QStringLiteral("Full Report")), &QAction::triggered, this, [this] { miFullPrintClick(); });
    Actions["actPrint"]->setMenu(pmPrint);
    Actions["actPrint"]->setEnabled(true);

    pmLinks = new QMenu(this);
    pmLinks->setObjectName(QStringLiteral("pmLinks"));
    connect(pmLinks->addAction(QStringLiteral("Out of State Processing")), &QAction::triggered, this,
            [this] { mniStateClick(); });
    connect(pmLinks->addAction(QStringLiteral("NMVTIS Inquiries")), &QAction::triggered, this,
            [this] { mniNMVTISClick(); });
    connect(pmLinks->addAction(QStringLiteral("QZ Department of Insurance")), &QAction::triggered, this,
            [this] { mniInsClick(); });
    connect(pmLinks->addAction(QStringLiteral("QZ DMV Address Change")), &QAction::triggered, this,
            [this] { mniAddrClick(); });
    connect(pmLinks->addAction(QStringLiteral("DMV Forms")), &QAction::triggered, this, [this] { mniFormsClick(); });
    Actions["actLinks"]->setMenu(pmLinks);
    Actions["actLinks"]->setEnabled(true);
    // InstantPopup makes a plain click open the menu. An action that has no button on the toolbar
    // gives null here and is skipped.
    for (const char* name : {"actPrint", "actLinks"})
        if (auto* button = qobject_cast<QToolButton*>(ToolBar->widgetForAction(Actions[name])))
            button->setPopupMode(QToolButton::InstantPopup);

    pmREGT = new QMenu(this);
    pmREGT->setObjectName(QStringLiteral("pmREGT"));
    QAction* change = pmREGT->addAction(QStringLiteral("Change Control Number"));
    change->setObjectName(QStringLiteral("miChangeControlNumber"));
    connect(change, &QAction::triggered, this, [this] { miChangeControlNumberClick(); });
    // The order of these two entries matters: miValidationJumpClick takes the jump by position 1,
    // and pmREGTPopup falls back on positions 0 and 1 when a name is not found.
    QAction* jump = pmREGT->addAction(QStringLiteral("Validation Jump"));
    jump->setObjectName(QStringLiteral("miValidationJump"));
    jump->setCheckable(true);
    connect(jump, &QAction::triggered, this, [this] { miValidationJumpClick(); });
    // One menu serves both the control list and the pages. pmREGTPopup runs just before it is
    // shown, so the entries reflect the deal open at that moment; the position arrives relative to
    // the widget and must be mapped to the screen.
    for (QWidget* owner : std::initializer_list<QWidget*>{ControlCombo, RegEntryPageControl}) {
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this, [this, owner](const QPoint& at) {
            pmREGTPopup();
            pmREGT->popup(owner->mapToGlobal(at));
        });
    }
}

// The store writes to the row the table stands on, so the deal is located first. False means the
// row was not found and nothing was written.
bool TfrmRegEntry::SetRowLetter(const QString& letter, const QString& transType) {
    if (!LocateDeal(RegFields.Control))
        return false;
    Store.SetLetter(letter, transType);
    return true;
}

// Loads the deal shown again without saving the screen over what was just written to its row.
static void ReloadShown(TfrmRegEntry& form) {
    // The suppress flag must be set before the loader runs, since ControlComboChange would
    // otherwise store the screen's older values first.
    form.SetSuppressLoaderSave(true);
    form.ControlComboChange();
}

// --- edit list -----------------------------------------------------------------------------------


// --- Delete --------------------------------------------------------------------------------------

bool TfrmRegEntry::ShowBackoutDialog() {
    // A callback, when set, answers in place of the dialog. An exception counts as a cancelled
    // question, so no backout is started.
    try {
        return Services().AskBackout ? Services().AskBackout(this) : TRegBackoutForm::Ask(this);
    } catch (const std::exception&) {
        return false;
    }
}

// False has two meanings, told apart by refused. With refused set, the user has already seen the
// reason and the row was not marked; otherwise the caller has to report the failure and restore
// the letter.
bool TfrmRegEntry::SendBackout(bool& refused) {
    refused = false;
    TWaitCursor wait;
    const QString control = RegFields.Control;
    if (!SaveCurrentDeal())
        return false;
    // Saving may leave the table on another row, so the deal is located again before its letter is
    // read.
    LocateDeal(control);
    // The letter has to be remembered before MarkBackoutSent changes the row:
    // RestoreAfterFailedBackout writes it back, and ApplyBackoutResult works out the desk letter
    // from it.
    BackoutLetter = Field(QStringLiteral("TransactionStatus"));
    const Rules::TBackoutPlan plan = Rules::BackoutPlan(BackoutLetter);
    if (!plan.Allowed) {
        BackoutLetter.clear();
        refused = true;
        Error(QStringLiteral("Registration Cannot Be Backed Out"));
        return false;
    }
    // actDeleteExecute reads this after the send to decide what becomes of the plate and sticker
    // stock.
    BackoutDisposition = plan.Disposition;
    Store.MarkBackoutSent(plan.TransType);
    QStringList list{control};
    bool sent = false;
    // The flag spans just the send. The catch sits inside that span, so a failing send still
    // reaches the line that clears it.
    InTransmit = true;
    try {
        sent = Services().SendToHost && Services().SendToHost(list);
    } catch (const std::exception& e) {
        sent = false;
        Error(QString::fromUtf8(e.what()));
    }
    InTransmit = false;
    // The row was marked and possibly changed by the send, so the screen is loaded from it again
    // before the list and status are refreshed.
    ReloadShown(*this);
    ReloadControlList();
    StatusValGroup->InitValidation();
    RefreshStatus();
    return sent;
}

void TfrmRegEntry::RestoreAfterFailedBackout() {
    // Undoes the mark made before the send: the remembered letter and the plain REGT type go back
    // into the row, then the screen is reloaded, then the list entry follows.
    SetRowLetter(BackoutLetter, QStringLiteral("REGT"));
    ReloadShown(*this);
    if (OpenIndex >= 0 && !BackoutLetter.isEmpty())
        ControlCombo->setItemData(OpenIndex, int(BackoutLetter[0].unicode()));
    StatusValGroup->InitValidation();
}

void TfrmRegEntry::ApplyBackoutResult() {
    // A missing RegProcType callback counts as not one-step; just the value 0 selects that case.
    const bool oneStep = TModuleEnvironment::Current().RegProcType && TModuleEnvironment::Current().RegProcType() == 0;
    const auto [letter, transType] = Rules::DeskLetter(BackoutLetter, oneStep);
    if (!LocateDeal(RegFields.Control))
        return;
    // The row is written first because the reload below reads it. Reloading earlier would show the
    // letter from before the return.
    Store.ReturnToDesk(letter, transType);
    const int at = ControlCombo->findText(RegFields.Control);
    if (at >= 0) {
        // The list keeps the status letter as its character code in the item data, so a letter N
        // is stored as 78. It has to be changed along with the row, or the list and the table
        // disagree.
        ControlCombo->setItemData(at, int(letter[0].unicode()));
        // The screen is reloaded just when this deal is the one selected; for another entry the
        // new item data is enough.
        if (at == ControlCombo->currentIndex())
            ReloadShown(*this);
    }
    StatusValGroup->InitValidation();
}

// Runs in three stages: save what is on the screen, take the road that the stored letter and plate
// code call for, then finish by returning the deal to the desk or deleting its row. The roads that
// return skip the finishing stage and the refresh after it.
void TfrmRegEntry::actDeleteExecute() {
    if (OpenIndex < 0 || RegFields.Control.isEmpty())
        return;
    // Copied because the reloads along the way refill RegFields, while each later step must still
    // find the deal that was open at the start.
    const QString control = RegFields.Control;
    // Taken before the host backout changes the letter. A deal that was complete at the start
    // keeps its documents later on.
    const bool wasComplete = RegFields.TransactionStatus == u"T";
    BackoutLetter.clear();
    BackoutDisposition = Rules::biNone;
    // A menu or toolbar click need not take the focus from the field being edited, so its exit
    // check is run by hand. The check can clear bExitAllowed, which stops the deletion.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        bExitAllowed = true;
        RunControlExit(focused);
        if (!bExitAllowed)
            return;
    }
    if (ControlCombo->count() > 0 && !SaveCurrentDeal())
        return;
    try {
        if (!LocateDeal(control))
            return;
        const QString letter = Field(QStringLiteral("TransactionStatus"));
        bool issued = false;
        // The road is chosen from the row as just saved, not from the screen fields.
        switch (Rules::DeleteRoad(letter, Field(QStringLiteral("PlateTagCode")))) {
        case Rules::TDeleteRoad::Reserved:
            Info(QStringLiteral("Cannot delete reserved registration"));
            break;
        case Rules::TDeleteRoad::OfflineTempTag:
            Info(QStringLiteral("Cannot delete offline temp tag registration"));
            return;
        case Rules::TDeleteRoad::CompletedTempTag:
            Info(QStringLiteral("Cannot delete a completed temp tag registration"));
            return;
        case Rules::TDeleteRoad::OfflineBackout: {
            QStringList list{control};
            InTransmit = true;
            LocateDeal(control);
            if (Services().BackoutDeal)
                Services().BackoutDeal(list);
            InTransmit = false;
            break;
        }
        case Rules::TDeleteRoad::ReleaseThenAsk:
            // The stock goes back before the question, whatever the answer.
            ReleaseReservedInventory();
            if (LocateDeal(control))
                Store.ClearStock();
            break;
        case Rules::TDeleteRoad::HostBackout: {
            if (!ShowBackoutDialog())
                return;
            bool refused = false;
            const bool sent = SendBackout(refused);
            if (refused)
                return;
            if (!sent) {
                // The host's reasons are read from the row's ten message fields, skipping blank
                // ones. With just Msg1 and Msg3 filled, the box shows the heading and those two
                // lines. They are collected before the restore reloads the deal.
                QString text = QStringLiteral("Backout transaction failed.\r");
                if (LocateDeal(control))
                    for (int i = 1; i <= 10; ++i)
                        if (const QString msg = Field(QStringLiteral("Msg%1").arg(i)); !msg.isEmpty())
                            text += msg + u'\r';
                Error(text);
                RestoreAfterFailedBackout();
                return;
            }
            if (!LocateDeal(control))
                break;
            TInvDM* inventory = TInvDM::Instance();
            // The inventory gets the row while it still carries its stock, so this call must come
            // before ClearStock. The deal is located again in between, as the inventory code may
            // have moved the table.
            if (BackoutDisposition == Rules::biReturn) {
                if (inventory)
                    inventory->ModifyInv(QStringLiteral("X"), QString(), Dm.RegTbl);
                LocateDeal(control);
                Store.ClearStock();
                // The backed-out registration's fees are owed no more, on whichever road the deal
                // goes on (kept as a desktop record too).
                Store.ClearFees();
                // The screen's copies are emptied together with the row, so that a later save does
                // not bring the old values back.
                Section9.clear();
                LeaseMail.clear();
                EFTAmount.clear();
                RegFields.PlateType.clear();
                static_cast<QComboBox*>(Control("mcbIssuePlateType"))->setCurrentIndex(-1);
            } else if (BackoutDisposition == Rules::biIssued) {
                if (inventory)
                    inventory->ModifyInv(QStringLiteral("P"), QString(), Dm.RegTbl);
                issued = true;
            }
            // Read again after the inventory step: the documents go just when the letter is now X
            // or N and the deal was not complete at the start. A deal now at N that began at T
            // keeps them.
            LocateDeal(control);
            const QString now = Field(QStringLiteral("TransactionStatus"));
            if (In(now, {"X", "N"}) && !wasComplete && Services().DeleteDealDocuments)
                Services().DeleteDealDocuments(control);
            break;
        }
        case Rules::TDeleteRoad::Ask:
            break;
        }

        // Finishing: back to the desk, or the desktop row goes.
        if (!LocateDeal(control))
            return;
        // ApplyBackoutResult finds its deal through RegFields, which the reloads may have changed,
        // so the number is put back first.
        RegFields.Control = control;
        const QString now = Field(QStringLiteral("TransactionStatus"));
        // A deal whose plate stays issued returns to the desk whatever its letter is now. For the
        // others the letter decides, and just those that do not return lead to the delete
        // question.
        if (issued || Rules::ReturnsToDesk(now)) {
            ApplyBackoutResult();
        } else if (TMessages::Instance().MessageDlg(QStringLiteral("Delete desktop record?"), TMsgKind::Confirmation,
                                                    TMsgButtons::YesNo) == mrYes) {
            // Stock is given to the inventory while the row still exists; DeleteDeal below takes
            // away the record this call works from.
            if (In(now, {"N", "O"}))
                if (TInvDM* inventory = TInvDM::Instance())
                    inventory->ModifyInv(QStringLiteral("A"), QString(), Dm.RegTbl);
            // The form lets go of the deal before the row is deleted. Signals are blocked because
            // removing the entry moves the selection, which could start the loader in the middle;
            // clearing OpenIndex and RegFields leaves no open deal to be saved back.
            SuppressLoaderSave = true;
            const int at = ControlCombo->findText(control);
            if (at >= 0) {
                const QSignalBlocker block(ControlCombo);
                ControlCombo->removeItem(at);
            }
            OpenIndex = -1;
            RegFields = TRegFields();
            Dm.DeleteDeal(control);
        }
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
    // Reached after a caught error as well, since the row may already have been changed by then.
    TellDealsChanged();

    if (ControlCombo->count() == 0) {
        close();
        return;
    }
    StatusValGroup->InitValidation();
    RefreshStatus();
    // The deal that was shown is gone, so the first one takes its place. The explicit reload is
    // needed because setting index 0 signals no change when the list already stands there.
    if (ControlCombo->findText(RegFields.Control) < 0 || OpenIndex < 0) {
        ControlCombo->setCurrentIndex(0);
        ReloadShown(*this);
    }
}

void TfrmRegEntry::ClearMessagesWhenDocsSaved() {
    // Works just for deals with VehRecallInd set to 1. The messages are cleared in three places
    // that must agree: the row, the fields in memory and the display.
    if (!LocateDeal(RegFields.Control) || Field(QStringLiteral("VehRecallInd")) != u"1")
        return;
    Store.ClearMessages();
    for (QString& message : RegFields.Msgs)
        message.clear();
    ShowMessages();
}

// --- temporary tags --------------------------------------------------------------------------------

void TfrmRegEntry::actTempTagUpdate() {
    // Starts disabled, so an inactive or empty table, or an error while reading the row, leaves
    // the action off.
    bool enabled = false;
    try {
        if (Dm.RegTbl.Active() && !Dm.RegTbl.IsEmpty())
            enabled = Rules::TempTagEnabled(Dm.RegTbl.FieldByName(u"TransactionStatus").AsString(),
                                            TRegCalcFields::Compute(Dm.RegTbl).cPurchaseDate,
                                            TClock::Instance().Today());
    } catch (const std::exception&) {
        enabled = false;
    }
    Actions["actTempTag"]->setEnabled(enabled);
}

void TfrmRegEntry::actTempTagExecute() {
    if (ControlCombo->count() > 0 && OpenIndex >= 0 && !SaveCurrentDeal())
        return;
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        bExitAllowed = true;
        RunControlExit(focused);
        if (!bExitAllowed)
            return;
    }
    QString certificate, reason;
    bool ok = false;
    // The callback and the dialog deliver the same two values. The dialog is given a lookup into
    // the stored certificates, so it can check a number without knowing the database.
    if (Services().AskTempTag) {
        ok = Services().AskTempTag(this, certificate, reason);
    } else {
        TfrmRegTempTag dialog([this](const QString& c) { return CertificateOnFile(c); }, this);
        ok = dialog.exec() == QDialog::Accepted;
        certificate = dialog.Certificate();
        reason = dialog.ReasonCode();
    }
    // With no deals listed there is nothing to fall back on after a cancel, so the form closes.
    if (!ok || certificate.isEmpty()) {
        if (ControlCombo->count() == 0)
            close();
        return;
    }
    QString newControl;
    QString letter;
    try {
        // The registration list leaves RegTbl on the deal; the form positions it on the one shown.
        if (!RegFields.Control.isEmpty())
            LocateDeal(RegFields.Control);
        const QString control = Dm.RegTbl.FieldByName(u"Control").AsString();
        // The tag may have to be built from a parent deal instead of the one shown. The control
        // number, plate code and fee field decide that, and also give the link handed to
        // AddTempTAG.
        const Rules::TTempTagSource source = Rules::TempTagSource(
            control, Dm.RegTbl.FieldByName(u"PlateTagCode").AsString(), Dm.RegTbl.FieldByName(u"RegCertFee").AsString());
        if (source.FromParent && !LocateDeal(source.ParentControl))
            LocateDeal(control);  // a parent no longer on file: the tag is built from the one shown
        if (!Dm.RegTempTagTbl.Active())
            Dm.RegTempTagTbl.Open();
        Dm.RegTbl.LoadAllFields();
        Dm.RegtTbl2.LoadAllFields();
        // The certificate number becomes the control number of the new deal, and the row is looked
        // up by it after the tables are refreshed.
        newControl = certificate;
        Dm.AddTempTAG(Dm.RegTbl, Dm.RegtTbl2, source.Link, newControl, reason);
        Dm.RegTempTagTbl.Close();
        Dm.RegTbl.Refresh();
        Dm.RegtTbl2.Refresh();
        // Throwing here joins the error path below, so a tag without a row is never sent to the
        // host.
        if (!LocateDeal(newControl))
            throw std::runtime_error("The new temporary tag is not on file.");
        letter = Field(QStringLiteral("TransactionStatus"));
    } catch (const std::exception& e) {
        Error(QStringLiteral("The temporary tag could not be created.\n") + QString::fromUtf8(e.what()));
        return;
    }

    QStringList list{newControl};
    bool sent = false;
    InTransmit = true;
    // Raised for this one send and lowered after it. The catch between them keeps an error in the
    // send from leaving the flag on for the next one.
    Dm.IsReplacementTempTag = true;
    try {
        sent = Services().SendToHost && Services().SendToHost(list);
    } catch (const std::exception& e) {
        sent = false;
        Error(QString::fromUtf8(e.what()));
    }
    // A tag the host did not take stays listed for a later send.
    if (!sent && ControlCombo->findText(newControl) < 0)
        ControlCombo->addItem(newControl, letter.isEmpty() ? 0 : int(letter[0].unicode()));
    Dm.IsReplacementTempTag = false;
    InTransmit = false;

    if (OpenIndex >= 0)
        ReloadShown(*this);
    ReloadControlList();
    // A local event loop waits for TempTagPauseMs while the window goes on repainting and handling
    // events, which a plain sleep would prevent.
    QEventLoop pause;
    QTimer::singleShot(TempTagPauseMs, &pause, &QEventLoop::quit);
    pause.exec();
    if (ControlCombo->count() == 0) {
        close();
        return;
    }
    // Set before the selection moves, because that move can already start the loader and store the
    // previous deal's screen. ReloadShown then sets it again for its own load.
    SuppressLoaderSave = true;
    if (const int at = ControlCombo->findText(newControl); at >= 0)
        ControlCombo->setCurrentIndex(at);
    RefreshStatus();
    ReloadShown(*this);
}

// --- links ---------------------------------------------------------------------------------------

void TfrmRegEntry::OpenLink(const QString& address) {
    // Only web addresses are handed on; an empty link opens nothing.
    if (address.trimmed().isEmpty())
        return;
    // Trimmed here once, so the callers can pass a configured address as it is.
    TShellOpen::OpenWebAddress(address.trimmed());
}

void TfrmRegEntry::mniStateClick() { OpenLink(TLinkURLs::Instance().GetStateLinkURL()); }
void TfrmRegEntry::mniInsClick() { OpenLink(TLinkURLs::Instance().GetQZInsLinkURL()); }
void TfrmRegEntry::mniAddrClick() { OpenLink(TLinkURLs::Instance().GetQZDMVAddrLinkURL()); }
void TfrmRegEntry::mniFormsClick() { OpenLink(TLinkURLs::Instance().GetDMVFormLinkURL()); }

void TfrmRegEntry::mniNMVTISClick() {
    const QString link = TLinkURLs::Instance().GetNMVTISLinkURL();
    // Tested before the token is fetched, so that no token is requested when there is no address
    // to open.
    if (link.trimmed().isEmpty())
        return;
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    // Without a GetToken callback the token is empty, and without ProdVer the version passed is
    // empty; the link is opened in both cases.
    const QString token = Services().GetToken ? Services().GetToken(env.CurrentMarlowCode(),
                                                                    Services().ProdVer ? Services().ProdVer() : QString(),
                                                                    env.CurrentUserId())
                                              : QString();
    OpenLink(TLinkURLs::WithToken(link, token));
}

// --- printing ------------------------------------------------------------------------------------

void TfrmRegEntry::PrintDeal(int kind) {
    TdmReport* report = TdmReport::Instance();
    if (!report) {
        Error(QStringLiteral("Reports cannot be printed at this station."));
        return;
    }
    QAction* print = Actions["actPrint"];
    // Disabled while the report runs, so a second print cannot reuse the shared query. The catch
    // below lets an error still reach the line that enables it again.
    print->setEnabled(false);
    try {
        report->FUseCommRegt = false;
        report->Query.Close();
        // A table name cannot be a bound parameter, so it is placed in the text in quotes; the
        // control number is bound. The query is closed first because its text is being replaced.
        report->Query.SetSQL(QStringLiteral("SELECT * FROM \"%1\" WHERE Control = :control").arg(Dm.RegTbl.TableName()));
        report->Query.SetParam(QStringLiteral("control"), RegFields.Control);
        report->Query.Open();
        if (report->ProcessReports(TTicket(kind), toPrinter) == rsNoneToPrint)
            Info(QStringLiteral("No records were found to print."));
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
    report->Query.Close();
    print->setEnabled(true);
}

void TfrmRegEntry::miPrintMessagesClick() { PrintDeal(ptErrorRpt); }
void TfrmRegEntry::miFullPrintClick() { PrintDeal(ptFullReport); }

// --- pop-up of the control-number list ----------------------------------------------------------------

void TfrmRegEntry::pmREGTPopup() {
    const QString letter = RegFields.TransactionStatus;
    auto* change = pmREGT->findChild<QAction*>(QStringLiteral("miChangeControlNumber"));
    auto* jump = pmREGT->findChild<QAction*>(QStringLiteral("miValidationJump"));
    if (!change)
        change = pmREGT->actions().value(0);
    if (!jump)
        jump = pmREGT->actions().value(1);
    // The change needs an open deal with letter I, J, N or O and an empty Marlow2. Letter T, for
    // example, leaves the entry grey.
    change->setEnabled(OpenIndex >= 0 && In(letter, {"I", "J", "N", "O"}) && RegFields.Marlow2.isEmpty());
    const bool jumpCompany = In(Services().CompanyTypeLetter(), {"L", "R"});
    jump->setEnabled(jumpCompany);
    // A missing ValJump callback counts as switched on. For company types other than L and R the
    // entry is both disabled and unchecked, whatever the setting says.
    jump->setChecked(jumpCompany && (!Services().ValJump || Services().ValJump()));
}

void TfrmRegEntry::miValidationJumpClick() {
    QAction* jump = pmREGT->actions().value(1);
    // The action has toggled itself: its state is the opposite of the mark it showed.
    const bool on = jump->isChecked();
    // The choice is stored as made, while the form applies it just for company types L and R.
    if (Services().SetValJump)
        Services().SetValJump(on);
    SetValidationJump(In(Services().CompanyTypeLetter(), {"L", "R"}) && on);
}

void TfrmRegEntry::miChangeControlNumberClick() {
    const QString old = RegFields.Control;
    if (old.isEmpty() || !LocateDeal(old))
        return;
    // Decided from the stored row, so the rule holds even if the menu was enabled from older
    // values on the screen.
    if (Rules::ControlChangeRefused(Field(QStringLiteral("TransactionStatus")))) {
        Error(QStringLiteral("You cannot change the control for a transaction that has already been processed"));
        return;
    }
    QString number = old;
    bool ok = false;
    if (Services().AskControlNumber) {
        ok = Services().AskControlNumber(this, number);
    } else {
        TfrmInqNew dialog(this, false);
        dialog.setWindowTitle(QStringLiteral("Change Control Number"));
        dialog.SetControlNumber(old);
        ok = dialog.exec() == QDialog::Accepted;
        number = dialog.ControlNumber();
    }
    if (!ok)
        return;
    // Normalised before the comparisons, so typing " ab12 " for deal AB12 counts as no change and
    // ends quietly.
    number = number.trimmed().toUpper();
    if (number.isEmpty() || number == old)
        return;
    auto inUse = [&number] {
        Error(QStringLiteral("Control number ") + number + QStringLiteral(" is already in use."));
    };
    try {
        TDatabase& db = Dm.Databases().Company();
        // A first look for a taken number, before anything is saved. RenameDeal's own result is
        // tested as well, because the number could be taken in the meantime.
        if (db.RowCount(Dm.RegTbl.TableName(), QStringLiteral("Control = :c"), {{"c", number}}) > 0) {
            inUse();
            return;
        }
        // The document service finds a deal's bundle by its control number.
        if (!Field(QStringLiteral("MarlowL2")).trimmed().isEmpty()) {
            Error(QStringLiteral("The control number of a deal with submitted documents cannot be changed."));
            return;
        }
        // The screen is saved under the old number, since the row still has it. After the rename a
        // save would have to find the new one.
        if (!SaveCurrentDeal())
            return;
        if (Dm.RenameDeal(old, number) != TRegDataModule::TRenameResult::Renamed) {
            inUse();
            return;
        }
        // Both copies of the number change before anything else runs, as later lookups and saves
        // find the row by them.
        RegFields.Control = number;
        StorageControl = number;
        if (LocateDeal(number)) {
            // The inventory is told just when the deal holds a plate or a sticker, and after the
            // rename, so the row it gets already carries the new number.
            const bool stock = !Field(QStringLiteral("Plate")).isEmpty() || !Field(QStringLiteral("Sticker")).isEmpty();
            if (In(Field(QStringLiteral("TransactionStatus")), {"I", "J", "N", "O"}) && stock)
                if (TInvDM* inventory = TInvDM::Instance())
                    inventory->ModifyInv(QStringLiteral("V"), QString(), Dm.RegTbl);
        }
        if (OpenIndex >= 0) {
            // The entry is renamed in place with signals blocked: it is still the same deal, so
            // the loader must not run.
            const QSignalBlocker block(ControlCombo);
            ControlCombo->setItemText(OpenIndex, number);
            ControlCombo->setCurrentIndex(OpenIndex);
        }
        // Where the plate box showed the old control number it follows the change; another plate
        // number is left alone.
        if (Edit("edPlate") && Text("edPlate") == old)
            Edit("edPlate")->setText(number);
        RefreshStatus();
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
}

// Kind and buttons arrive as plain integers and are cast unchecked, so callers must pass values of
// TMsgKind and TMsgButtons.
int TfrmRegEntry::AskUser(const QString& text, int kind, int helpContext, int buttons) {
    Q_UNUSED(helpContext);  // no help file stands behind the program's boxes
    return TMessages::Instance().MessageDlg(text, TMsgKind(kind), TMsgButtons(buttons));
}
