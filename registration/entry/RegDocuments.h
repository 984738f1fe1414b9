#pragma once
#include <QString>
#include <QStringList>
#include <atomic>
#include <exception>
#include <memory>

#include "registration/documents/ProgressIndicator.h"
#include "registration/documents/frameDocImaging.h"
#include "registration/entry/RegDealStore.h"

class TfrmRegEntry;
class TDocImageThread;
class TOpenProcess;
class TCloseProgress;

// The entry form's side of the deal documents: the document status of the deal and how it is
// shown, the frame's wrapped buttons (Save, Scan, edits), Submit Docs and Docs Status through
// the host's DOCU records, deleting a deal's documents, and the loader and progress threads.
// User-interface thread, except the flags the threads read.
class TRegDocuments : public TDocFrameOwner {
public:
    static constexpr int MaxDocuments = 20;
    static inline const QString SavedMessage = QStringLiteral("Documents saved successfully");

    TRegDocuments(TfrmRegEntry& form, TframeDocImaging& frame);
    ~TRegDocuments() override;

    TfrmRegEntry& Form;
    TframeDocImaging& Frame;
    bool IsFilesUploaded = false;
    bool IsUpdateFromRegEntry = false;
    std::atomic<bool> FDocsLoading{false};
    std::atomic<bool> FDocsLoaded{true};
    TProgressIndicator ProcessInfo;

    // --- TDocFrameOwner ---
    void UpdateDocumentStatus(int status) override;
    void SetFilesUploaded(bool value) override { IsFilesUploaded = value; }
    void FrameButtonClicked(const QString& handler, const std::function<void()>& action) override;

    void ActionSubmitDocsExecute();
    void SubmitDocuments();
    void ActionGetDocsStatusExecute() { GetDocumentsStatus(); }
    void GetDocumentsStatus();
    // Shown when a submission finds its documents already at the host (an earlier one reached it
    // before the station stopped): the host's status is shown in its place.
    static inline const QString AlreadySubmittedText = QStringLiteral(
        "These documents reached the host before the station stopped; they were not submitted again.");
    // Removes the documents of the shown deal, or of the deal control (backout): the bundle the
    // frame loaded, else the one the deal's row names. False when refused or failed.
    bool DeleteDealDocuments();
    bool DeleteDealDocuments(const QString& control);
    bool CheckDocumentsSaved();
    // Pages added or edited since the deal's documents were loaded or saved.
    bool HasUnsavedPages() const { return FUnsavedPages; }
    void ForgetUnsavedPages() { FUnsavedPages = false; }
    // Saves the pages as the Save button does; true when they are saved.
    bool SavePages();
    // Empties the deal's host messages when its documents are saved (status column "1").
    void ClearMessagesWhenDocsSaved();
    // The submission count N of "...count: N successfull..." (0 when none).
    static int SubmittedCount(const QString& msg2);
    static QString SubmittedMessage(int count);

    // --- loader ---
    // Starts loading the shown deal's documents when its rules allow (the form decides).
    void StartDocumentLoader(const QString& control);
    void StartDocumentProgress();
    // The page's document types when no loader brings them (a new deal, a deal whose documents
    // are not loaded): read from DocT.ini at once.
    void EnsureDocumentTypes();
    // The form closes: stops the load at once and awaits the three threads.
    void FormClosing();
    // Stops and awaits a running loader (and its progress threads).
    void StopLoader();
    TDocImageThread* Loader() const { return FDocImageThread.get(); }

private:
    // The host's document status ("Pass2", "Pass3", "Pass4" with its reasons) shown and kept.
    void ApplyDocumentsStatus(const QString& answer, const QStringList& reasons);
    // A document request of the deal (key: its document key, or "DocsStatus") and the host's answer.
    static QString AskHost(const QString& control, const QString& key, QStringList& reasons);
    // A request that failed on the station: the deal's open edit is dropped and the clerk told why.
    void ShowFailure(const std::exception& e);
    void SaveClicked();
    bool LocateDeal(const QString& control);

    // The writes to the deal's row (documents' status, messages).
    TRegDealStore Store;

    bool FUnsavedPages = false;
    std::unique_ptr<TDocImageThread> FDocImageThread;
    std::unique_ptr<TOpenProcess> FOpenProcess;
    std::unique_ptr<TCloseProgress> FCloseProgress;
};
