/*
 * Runs the document side of the entry form: a background thread loads a deal's pages, the imaging
 * frame saves them, and the host receives them and answers with a status. That status drives the
 * buttons: 1 allows submitting, 2 is under review, 3 approved and 4 rejected, and
 * UpdateDocumentStatus turns it into what the clerk can press. IsFilesUploaded holds submission
 * back until a save succeeds, and FUnsavedPages tells SavePages whether work is left. The loader
 * and progress threads refer to this object, so they are stopped and waited for before it goes.
 */
#include "registration/entry/RegDocuments.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QThread>

#include "database/engine/DataSet.h"
#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"
#include "registration/entry/CloseProgress.h"
#include "registration/documents/DocBundleStore.h"
#include "registration/entry/DocImageThread.h"
#include "registration/documents/DocPages.h"
#include "registration/documents/DocServices.h"
#include "registration/entry/OpenProcess.h"
#include "registration/entry/frmRegEntry.h"
#include "registration/documents/frameDocImaging.h"
#include "shell/Global.h"
#include "shell/forms/MapComboBox.h"

namespace {
void Show(const QString& text, TMsgKind kind = TMsgKind::Information) {
    TMessages::Instance().MessageDlg(text, kind, TMsgButtons::Ok);
}

const QString MaxMessage = QStringLiteral("Maximum ") + QString::number(TRegDocuments::MaxDocuments) +
                           QStringLiteral(" documents can be saved!");

// Returns what stands between the two markers, ignoring case, or an empty string when either is
// missing. The second marker is searched only behind the first.
QString TextBetween(const QString& text, const QString& from, const QString& to) {
    const qsizetype start = text.indexOf(from, 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    const qsizetype begin = start + from.size();
    const qsizetype end = text.indexOf(to, begin, Qt::CaseInsensitive);
    return end < 0 ? QString() : text.mid(begin, end - begin);
}
} // namespace

TRegDocuments::TRegDocuments(TfrmRegEntry& form, TframeDocImaging& frame)
    : Form(form), Frame(frame), Store(form.DataModule()) {
    Frame.Owner = this;
    Frame.Working = [this](bool on) { on ? ProcessInfo.Start() : ProcessInfo.End(); };
    QObject::connect(&Frame, &TframeDocImaging::FilesChanged, &Frame, [this] {
        // True only at status 1, where submitting is possible; ActionSubmitDocsExecute then
        // refuses until a successful save sets the flag back.
        IsFilesUploaded = Form.RegFields.DocStatus == 1;
        // Pages the loader brings are the saved ones; what the clerk adds or edits is not.
        if (!FDocsLoading)
            FUnsavedPages = true;
    });
}

TRegDocuments::~TRegDocuments() {
    // The threads are ended first, while the frame still has its link to this object; only then is
    // the link cut.
    FormClosing();
    Frame.Owner = nullptr;
    Frame.Working = {};
}

void TRegDocuments::UpdateDocumentStatus(int status) {
    QAction* submit = Form.Actions.value(QStringLiteral("actSubmitDocs"));
    QAction* docsStatus = Form.Actions.value(QStringLiteral("actDocsStatus"));
    // Everything is switched off before the switch below, so each status only has to name what it
    // allows. When the update comes from the entry form the two actions are hidden instead of
    // disabled, which is why the cases set both visible and enabled.
    if (submit && docsStatus) {
        if (IsUpdateFromRegEntry) {
            submit->setVisible(false);
            docsStatus->setVisible(false);
        } else {
            submit->setEnabled(false);
            docsStatus->setEnabled(false);
        }
    }
    Frame.bbSaveImages->setEnabled(false);
    Frame.bbDelete->setEnabled(false);
    // The status line has one rule, whoever shows it: the documents' word only where it belongs.
    auto showStatus = [&](int value) {
        Form.RegFields.DocStatus = value;
        Form.StatusLabel->setText(Form.StatusLineText());
    };
    auto statusButton = [docsStatus] {
        if (docsStatus) {
            docsStatus->setVisible(true);
            docsStatus->setEnabled(true);
        }
    };
    switch (status) {
    case 0:
        showStatus(0);
        Frame.bbSaveImages->setEnabled(true);
        Frame.bbDelete->setEnabled(true);
        break;
    case 1:
        showStatus(1);
        if (submit) {
            submit->setVisible(true);
            submit->setText(QStringLiteral("Submit Docs"));
            submit->setEnabled(true);
        }
        Frame.bbSaveImages->setEnabled(true);
        Frame.bbDelete->setEnabled(true);
        // The messages shown until now may belong to an earlier answer; they go once the documents
        // are saved and wait to be submitted.
        ClearMessagesWhenDocsSaved();
        break;
    case 2:
        showStatus(2);
        statusButton();
        break;
    case 3:
        showStatus(3);
        if (QAction* transmit = Form.Actions.value(QStringLiteral("actTransmit")))
            transmit->setVisible(true);
        statusButton();
        break;
    case 4:
        showStatus(4);
        // Rejected pages can be replaced, so saving and deleting open again, but submitting is not
        // enabled here: that takes status 1.
        Frame.bbSaveImages->setEnabled(true);
        Frame.bbDelete->setEnabled(true);
        statusButton();
        Form.ShowMessages();
        break;
    // An unknown status leaves the buttons off and keeps the previous DocStatus and status line.
    default: break;
    }
    // A voided deal's documents are neither saved, deleted, added nor submitted any more.
    const bool voided = Form.RegFields.TransactionStatus.startsWith(u'Y');
    // Must follow the switch, since it overrides what the status has just enabled.
    if (voided) {
        Frame.bbSaveImages->setEnabled(false);
        Frame.bbDelete->setEnabled(false);
        if (submit)
            submit->setEnabled(false);
        if (docsStatus)
            docsStatus->setEnabled(false);
    }
    Frame.bbFile->setEnabled(!voided);
    Frame.bbScan->setEnabled(!voided);
    Form.ApplyEnableRules();
    Form.RevalidateControls(
        {"mcbVehStatus", "mcbTitleState", "edPrevTitleNumber", "mcbVehOdomStatus", "edVehOdom", "deVehOdomDate",
         "edAgencyRef", "edStockNo", "edDlrCustNum", "btnURLLookup", "deLien1Date", "deLien2Date", "MapComboBoxLien1Type",
         "MapComboBoxLien2Type", "cbLien1CustNo", "cbLien2CustNo", "EditLien1DL", "EditLien2DL", "EditLien1First",
         "EditLien1Middle", "EditLien1Suffix", "EditLien2First", "EditLien2Middle", "EditLien2Suffix",
         "SpeedButtonLien1Inquiry", "SpeedButtonLien2Inquiry", "btn1Lookup", "btn2Lookup", "cbLien1LastName",
         "cbLien2LastName", "edLien1Address", "edLien1Zip", "mcbLien1City", "mcbLien1State", "edLien2Address",
         "edLien2Zip", "mcbLien2City", "mcbLien2State", "MapComboBoxFuel"});
}

void TRegDocuments::ClearMessagesWhenDocsSaved() {
    const QString control = Form.RegFields.Control;
    // The stored row decides, not the form's status: unless its column holds "1", the messages
    // stay.
    if (!LocateDeal(control) || Form.DataModule().RegTbl.FieldByName(u"VehRecallInd").AsString() != u"1")
        return;
    if (!Store.ClearMessagesCommitted())
        return;
    // The form's copies are emptied only after the row's were committed, so a failed write leaves
    // the clerk the messages the row still holds.
    for (QString& message : Form.RegFields.Msgs)
        message.clear();
    Form.ShowMessages();
}

bool TRegDocuments::CheckDocumentsSaved() {
    const bool saved = !Frame.BundleID().isEmpty();
    // The tab's own widget sits two parents above the page's sheet. indexOf gives -1 when that
    // widget is not a tab, and then only the icon is skipped.
    const int page = Form.RegEntryPageControl->indexOf(Form.Sheet(TRegPage::Documents)->parentWidget()->parentWidget());
    if (page >= 0)
        Form.RegEntryPageControl->setTabIcon(
            page, Form.style()->standardIcon(saved ? QStyle::SP_DialogSaveButton : QStyle::SP_FileIcon));
    if (QAction* submit = Form.Actions.value(QStringLiteral("actSubmitDocs")))
        submit->setEnabled(saved && !Form.RegFields.TransactionStatus.startsWith(u'Y'));
    return saved;
}

void TRegDocuments::FrameButtonClicked(const QString& handler, const std::function<void()>& action) {
    // The frame's own action is not run for the save button: SaveClicked calls the frame's save
    // itself and adds the page limit, the wait display and the closing message.
    if (handler == u"bbSaveImagesClick") {
        SaveClicked();
        return;
    }
    // Scan and File show the wait themselves, only while they work (not while the clerk picks
    // files or scanner options).
    if (handler == u"bbScanClick" || handler == u"bbFileClick" || handler == u"bbApplyEditsClick" ||
        handler == u"bbDeleteClick" || handler == u"bbMoveDownClick" || handler == u"bbMoveUpClick")
        IsFilesUploaded = Form.RegFields.DocStatus == 1;
    action();
}

void TRegDocuments::SaveClicked() {
    if (Frame.Pages->Count() > MaxDocuments) {
        Show(MaxMessage);
        return;
    }
    // Pages added to a deal whose documents were never loaded (a new one) belong to the open
    // deal: they are saved under its control number.
    if (Frame.fControlNum.trimmed().isEmpty())
        Frame.fControlNum = Form.RegFields.Control;
    ProcessInfo.Start();
    // Ends the wait display even when the save throws. The inner block closes before the messages
    // below, so the display is not left running behind a message box.
    struct TEnd {
        TProgressIndicator& P;
        ~TEnd() { P.End(); }
    };
    {
        TEnd end{ProcessInfo};
        Frame.bbSaveImagesClick();
        CheckDocumentsSaved();
    }
    // Only a successful save lowers the two flags; after a failure submitting stays held back and
    // the pages still count as unsaved.
    if (Frame.FDocsSavedSucessfully) {
        Show(SavedMessage);
        IsFilesUploaded = false;
        FUnsavedPages = false;
    } else if (!Frame.FDocsErrorMessage.isEmpty()) {
        Show(Frame.FDocsErrorMessage, TMsgKind::Error);
    }
}

// Answers false for a closed table instead of opening it, and leaves the companion row to the data
// module, unlike the store's Locate.
bool TRegDocuments::LocateDeal(const QString& control) {
    TDataSet& table = Form.DataModule().RegTbl;
    return table.Active() && !control.isEmpty() && table.Locate(QStringLiteral("Control"), control);
}

int TRegDocuments::SubmittedCount(const QString& msg2) {
    bool ok = false;
    // The marker matches both "successfull" and "successfully": "count: 3 successfully" leaves " 3
    // ", which trims to 3. Missing markers or text that is no number give 0.
    const int count = TextBetween(msg2, QStringLiteral("count:"), QStringLiteral("successfull")).trimmed().toInt(&ok);
    return ok ? count : 0;
}

QString TRegDocuments::SubmittedMessage(int count) {
    const QString fee = QStringLiteral("\r\n An additional $5.00 fee will apply for each document audit associated with "
                                       "this deal.");
    if (count == 1)
        return QStringLiteral("1 Document has been submitted successfully.") + fee;
    const QString message = QStringLiteral("Documents have been submitted successfully.") + fee;
    // A count of 0, which is what SubmittedCount gives when it finds no number, leaves the number
    // out; 3 gives "3 Documents have been submitted successfully." and the fee note.
    return count > 1 ? QString::number(count) + u' ' + message : message;
}

void TRegDocuments::ActionSubmitDocsExecute() {
    QAction* submit = Form.Actions.value(QStringLiteral("actSubmitDocs"));
    // Off while the request runs, so a second click cannot start another one; the last lines set
    // it by the status reached.
    if (submit)
        submit->setEnabled(false);
    // The action's text is the switch: with any other caption nothing is sent. A form without the
    // action is treated as submitting.
    if (!submit || submit->text().toUpper() == u"SUBMIT DOCS") {
        if (IsFilesUploaded)
            Show(QStringLiteral("You have unsaved changes on this page.\rPlease ensure you save your changes before "
                                "submitting the documents to prevent any loss of data. "));
        else
            SubmitDocuments();
    }
    // Only saved documents not handed in yet can be submitted: once the host has them (review,
    // approved, rejected) the button stays off.
    if (submit)
        submit->setEnabled(Form.RegFields.DocStatus == 1);
}

void TRegDocuments::SubmitDocuments() {
    // Pages still being loaded would give a wrong count for the limit below, so the clerk has to
    // wait for the loader.
    if (!FDocsLoaded) {
        Show(QStringLiteral("Documents are getting loaded. Please re-try once done."));
        return;
    }
    const QString control = Form.ControlCombo->currentText();
    if (!LocateDeal(control))
        return;
    if (Frame.Pages->Count() > MaxDocuments) {
        Show(MaxMessage);
        return;
    }
    if (!Form.SaveCurrentDeal())
        return;
    // Positions the table anew, so that the key is read from this deal's row wherever the save
    // left the cursor. The same is done after the host's answer and after the reload, before the
    // status is written.
    LocateDeal(control);
    const QString key = Form.DataModule().RegTbl.FieldByName(u"LienA1MiddleName").AsString();
    QStringList reasons;
    const QString answer = AskHost(control, key, reasons);
    LocateDeal(control);
    Form.ReloadDeal();
    // These answers mean the host already has the documents, so its status is taken over as if the
    // clerk had asked for it.
    if (answer == u"Pass2" || answer == u"Pass3" || answer == u"Pass4") {
        Show(AlreadySubmittedText);
        try {
            ApplyDocumentsStatus(answer, reasons);
        } catch (const std::exception& e) {
            ShowFailure(e);
        }
        return;
    }
    if (answer != u"Pass") {
        // Duplicates also mean that an earlier submission arrived; instead of showing the error,
        // the host is asked how that one stands.
        if (answer.toUpper().contains(QLatin1String("9999F DUPLICATE DOCUMENT/S FOUND")))
            GetDocumentsStatus();
        else
            Show(answer);
        return;
    }
    LocateDeal(control);
    Store.SetDocStatus(QStringLiteral("2"));
    TDataSet& comm = Form.DataModule().RegCommTbl;
    // The documents are already submitted here, so trouble reading the count is swallowed: it only
    // costs the number in the message, and the status must still move to 2.
    QString msg2;
    const bool wasOpen = comm.Active();
    try {
        if (!wasOpen)
            comm.Open();
        if (comm.Locate(QStringLiteral("Control"), control) || !comm.IsEmpty())
            msg2 = comm.FieldByName(u"Msg2").AsString();
        if (!wasOpen)
            comm.Close();
    } catch (const std::exception&) {
    }
    Show(SubmittedMessage(SubmittedCount(msg2)));
    UpdateDocumentStatus(2);
}

void TRegDocuments::GetDocumentsStatus() {
    const QString control = Form.ControlCombo->currentText();
    try {
        QStringList reasons;
        // The fixed word "DocsStatus" takes the place of the key that SubmitDocuments reads from
        // the deal's row, and turns the same host call into a status request.
        const QString answer = AskHost(control, QStringLiteral("DocsStatus"), reasons);
        if (answer != u"Pass2" && answer != u"Pass3" && answer != u"Pass4") {
            Show(answer);
            return;
        }
        ApplyDocumentsStatus(answer, reasons);
    } catch (const std::exception& e) {
        ShowFailure(e);
    }
}

QString TRegDocuments::AskHost(const QString& control, const QString& key, QStringList& reasons) {
    const TDocServices& services = TDocServices::Current();
    // The service is optional. The text returned without it is not one of the Pass answers, so
    // callers show it to the clerk as they would a refusal.
    return services.SendDocumentToHost ? services.SendDocumentToHost(control, key, reasons)
                                       : QStringLiteral("Document transmission is not available");
}

void TRegDocuments::ShowFailure(const std::exception& e) {
    // A failed request says why instead of ending silently, and leaves no edit half made.
    Store.CancelEdit();
    Show(QString::fromUtf8(e.what()), TMsgKind::Error);
}

void TRegDocuments::ApplyDocumentsStatus(const QString& answer, const QStringList& reasons) {
    const QString control = Form.ControlCombo->currentText();
    // Handled before the deal is located because nothing is written to its row.
    if (answer == u"Pass2") {
        Show(QStringLiteral("Documents are still under review"));
        if (Form.RegFields.DocStatus != 2)
            UpdateDocumentStatus(2);
        return;
    }
    if (!LocateDeal(control))
        return;
    if (answer == u"Pass3") {
        Store.SetDocStatus(QStringLiteral("3"));
        Show(QStringLiteral("Documents are approved!"));
        UpdateDocumentStatus(3);
        return;
    }
    // Whatever is neither Pass2 nor Pass3 is treated as a rejection from here on, so callers must
    // filter out other answers first. The lines are cut before they go to the form, so form and
    // row hold the same text.
    const QStringList lines = TRegDealStore::RejectionLines(reasons);
    for (int i = 0; i < lines.size(); ++i)
        Form.RegFields.Msgs[i] = lines[i];
    Store.RejectDocuments(lines);
    Show(QStringLiteral("Documents are rejected"));
    UpdateDocumentStatus(4);
}

bool TRegDocuments::DeleteDealDocuments() { return DeleteDealDocuments(Form.RegFields.Control); }

bool TRegDocuments::DeleteDealDocuments(const QString& control) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TDocBundleStore::TContext context = Frame.StoreContext();
    // The frame's context is completed with this form's table and status callback, so that the
    // store works on the deal row and can update the buttons.
    context.RegTbl = &Form.DataModule().RegTbl;
    context.UpdateDocumentStatus = [this](int status) { UpdateDocumentStatus(status); };
    TDocBundleStore store(context);
    QString error;
    bool done = false;
    try {
        // The frame knows the bundle only when it loaded the deal's documents; otherwise the
        // deal's row names it, so a backout never leaves the bundle behind.
        QString bundleId = Frame.fControlNum == control ? Frame.BundleID() : QString();
        if (bundleId.isEmpty())
            bundleId = store.DealColumn(control, QStringLiteral("MarlowL2")).trimmed();
        done = store.DeleteDealDocuments(control, bundleId, error);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // The frame forgets its bundle only when it shows this deal; another deal's bundle id must
    // survive the deletion.
    if (done && Frame.fControlNum == control)
        Frame.sbundleID.clear();
    // Restored before the error box opens, so the clerk does not answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!done && !error.isEmpty())
        Show(error, TMsgKind::Error);
    return done;
}

bool TRegDocuments::SavePages() {
    // SaveClicked returns nothing, so the flag carries the result: too many pages or a failed save
    // leave it as it was.
    SaveClicked();
    return !FUnsavedPages;
}

void TRegDocuments::StartDocumentLoader(const QString& control) {
    // The previous loader has ended before the new one is created, so two never fill the frame at
    // once. The unsaved flag is lowered before the start because the pages the loader brings are
    // the stored ones.
    StopLoader();
    FUnsavedPages = false;
    Frame.FIsFormClosing = false;
    FDocImageThread = std::make_unique<TDocImageThread>(*this, control);
    FDocImageThread->start();
}

void TRegDocuments::StartDocumentProgress() {
    // Once the load has finished there is nothing to show progress for, and a progress display
    // already running is kept.
    if (!FDocsLoading && FDocsLoaded)
        return;
    if (FOpenProcess && FOpenProcess->isRunning())
        return;
    // The old closing thread was given a pointer to the old opening thread, so it must finish
    // before that one is replaced.
    if (FCloseProgress)
        FCloseProgress->wait();
    FOpenProcess = std::make_unique<TOpenProcess>(*this);
    FCloseProgress = std::make_unique<TCloseProgress>(*this, FOpenProcess.get());
    FOpenProcess->start();
    FCloseProgress->start();
}

void TRegDocuments::EnsureDocumentTypes() {
    // May be called repeatedly: a filled list is kept, and nothing is done while the loader runs.
    if (Frame.mcbDocType->count() > 0 || (FDocImageThread && FDocImageThread->isRunning()))
        return;
    const TDocServices& services = TDocServices::Current();
    TGlobal* settings = services.Settings ? services.Settings() : nullptr;
    if (!settings)
        return;
    try {
        Frame.LoadDocumentTypes(settings->DocTypeINI());
    } catch (const std::exception& e) {
        Show(QString::fromUtf8(e.what()), TMsgKind::Error);
    }
}

void TRegDocuments::StopLoader() {
    if (FDocImageThread) {
        // Raised only while the thread winds down and lowered again, because the form stays open
        // for the next deal. The thread is waited for before reset, as Qt does not allow a running
        // QThread to be destroyed.
        Frame.FIsFormClosing = true;
        FDocImageThread->Stop();
        FDocImageThread->wait();
        FDocImageThread.reset();
        Frame.FIsFormClosing = false;
    }
    // The progress threads end once the loader's flag is set.
    if (FOpenProcess)
        FOpenProcess->wait();
    if (FCloseProgress)
        FCloseProgress->wait();
}

void TRegDocuments::FormClosing() {
    // Stays raised, unlike in StopLoader. The destructor calls this again after a normal close,
    // which does no harm because each thread pointer is tested and then reset.
    Frame.FIsFormClosing = true;
    if (FDocImageThread) {
        FDocImageThread->Stop();
        FDocImageThread->wait();
        FDocImageThread.reset();
    }
    // Loading is declared finished even if it was cut short; the progress threads depend on it,
    // and the waits below might otherwise not return.
    FDocsLoading = false;
    FDocsLoaded = true;
    if (FOpenProcess) {
        FOpenProcess->wait();
        FOpenProcess.reset();
    }
    if (FCloseProgress) {
        FCloseProgress->wait();
        FCloseProgress.reset();
    }
    ProcessInfo.End();
}
