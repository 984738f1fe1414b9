/*
 * Runs the document load as a worker whose steps go through the hand-over: strip updates off,
 * document types, the deal's pages, the saved check, strip updates on. FDocsLoading and
 * FDocsLoaded bracket the run, and other threads can poll them.
 */
#include "registration/entry/DocImageThread.h"

#include <QAbstractItemView>
#include <QListView>

#include "platform/Messages.h"
#include "registration/documents/DocServices.h"
#include "registration/entry/RegDocuments.h"
#include "registration/entry/UiHandOver.h"
#include "registration/documents/frameDocImaging.h"
#include "shell/Global.h"
#include "shell/ProfileIniFile.h"

TDocImageThread::TDocImageThread(TRegDocuments& regEntry, const QString& controlNum, QObject* parent)
    : QThread(parent), FRegEntry(regEntry), FControlNum(controlNum),
      HandOver(std::make_unique<TUiHandOver>(&regEntry.Frame)) {}

// Cancels before waiting, so the load can stop early. The wait keeps HandOver and this object
// alive until run() has returned.
TDocImageThread::~TDocImageThread() {
    Stop();
    wait();
}

void TDocImageThread::Stop() { HandOver->Cancel(); }

void TDocImageThread::run() {
    TRegDocuments& form = FRegEntry;
    TframeDocImaging& frame = form.Frame;
    form.FDocsLoaded = false;
    form.FDocsLoading = true;
    const auto onUi = [this](const std::function<void()>& step) { return HandOver->Run(step); };
    try {
        HandOver->Run([&frame] { frame.IEMVImageView->setUpdatesEnabled(false); });
        HandOver->Run([&frame] {
            const TDocServices& services = TDocServices::Current();
            TGlobal* settings = services.Settings ? services.Settings() : nullptr;
            if (settings)
                frame.LoadDocumentTypes(settings->DocTypeINI());
        });
        if (!frame.FIsFormClosing && !HandOver->Cancelled()) {
            if (frame.LoadDocImage(FControlNum, onUi))
                HandOver->Run([&form] { form.CheckDocumentsSaved(); });
        }
    } catch (const std::exception& e) {
        // The text is copied into the step. A second exception is swallowed here, because one
        // leaving run() would end the program.
        const QString message = QString::fromUtf8(e.what());
        try {
            HandOver->Run([message] { TMessages::Instance().MessageDlg(message, TMsgKind::Error, TMsgButtons::Ok); });
        } catch (...) {
        }
    }
    try {
        HandOver->Run([&frame] { frame.IEMVImageView->setUpdatesEnabled(true); });
    } catch (...) {
    }
    // Reached after success, failure or cancelling alike, so FDocsLoaded means finished, not
    // successful. TCloseProgress would loop forever if a path skipped it.
    form.FDocsLoading = false;
    form.FDocsLoaded = true;
}
