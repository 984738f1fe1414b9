#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>

#include "dealersys/accounting/AITagScanner.h"

class TdmdAI;
class THublinkLibrary;
class TTable;

enum TAcctInterfaceProcessType { aiSend, aiRestore, aiPost };

// What a job shows while it runs; the accounting dialog plugs in its label, panel and OK
// button. Empty functions show nothing.
struct TAIJobView {
    std::function<void(const QString&)> SetAction;   // the action label
    std::function<void(const QString&)> SetPanel;    // the message panel
    std::function<void(bool)> EnableOK;              // btnOK enabled (and focused when true)
    std::function<void()> ProcessMessages;           // let pending window messages run
};

// One accounting-interface job for the active company: send the interface record and the
// posting templates to the maker's host, restore them from it, or post the journal entry of
// one business day (CompleteDate, mm/dd/yyyy) to the dealer's KPX system (request files built
// by the communications library, exchanged over its socket with ETX as delimiter) or R&R
// system (the accounting-post web request). The outcome of a posting is one row of the
// posting-status table per voucher date; failures also go to "AI.Error.log" in the data root
// and, in an interactive run, to error boxes (TMessages). An unattended run (the daily run)
// shows nothing.
//
// The exchange folder is TdmdAI::WSXMLPath(); every file of it is outside input and read as
// such. User-interface thread only.
class TAIAcctgTrans {
public:
    TAIAcctgTrans(TdmdAI& module, THublinkLibrary& library, TAIJobView view = {});

    TAcctInterfaceProcessType AcctInterfaceProcessType = aiPost;
    bool bForceResync = false;
    bool bIsOvernight = false;
    QString CompleteDate;
    QString PostingOption;
    QString PostingOptionMsg;
    bool bValidationOnly = false;
    bool bValidationError = false;
    bool bTransactionRemoved = false;
    bool bInvalidGroup = false;
    bool bMarlowComm_Error = false;
    int HublinkErrorResult = 0;
    TAITagScanner TagList;
    QString TagPrefix;

    // Runs the job the fields describe.
    void DoAICommTransactions();

    // --- steps (public for the dialog and the tests) --------------------------------------
    void PostingRun();
    bool GeneratePosting();
    bool ValidateUserID();
    void KpxPosting();
    void RrPosting();
    void SendTables();
    void RestoreTables();
    void UpdateKpxPostingStatus(const QString& completeDate, const QString& transID, const QString& errorMessage,
                                bool bDeleteRec);
    void UpdateRrPostingStatus(const QString& completeDate, const QString& status, const QString& statusCode,
                               const QString& message, bool deleteRow);

    // --- plain rules ----------------------------------------------------------------------
    // mm/dd/yyyy rearranged to yyyymmdd by position.
    static QString ToSeqDate(const QString& mmddyyyy);
    // The "*"-separated piece n (from 1) of a transaction id.
    static QString TransIdPiece(const QString& transId, int n);
    // Cents as stored in the status row: two decimals, no separators, "-" in front when negative.
    static QString StatusAmount(const QString& cents);
    // Replaces old by new, ignoring case, in every line but the first of a file.
    static void ReplacePlaceholder(const QString& path, const QString& oldText, const QString& newText);
    // Rewrites a file without its lines that contain text.
    static void RemoveLinesContaining(const QString& path, const QString& text);

    // The status row of a day: posted when its status says the entry is on the DMS (either
    // interface wrote it).
    struct TPostedDay {
        bool Posted = false;
        QString Status, Reference, TransactionDate;
    };
    TPostedDay PostedDay(const QString& completeDate);

    // After a posting run: why the day is not on the DMS, empty when it was posted (or
    // validated, or had nothing to post). A connection that could not be made is told as that.
    QString PostingFailure();

    QString InterfaceType() const { return Type; }
    QString LastErrorText() const { return ErrorText; }

private:
    bool Interactive() const { return !bIsOvernight; }
    // A day already posted is posted again only when the clerk says so; an unattended run
    // leaves it (and says so in the daily-run log).
    bool PostAgainAllowed();
    void Action(const QString& text);
    void Panel(const QString& text);
    void EnableOK(bool on);
    void Pump();
    void ErrorBox(const QString& text);
    void LogError(const QString& text);
    QString Path(const QString& file);
    // One socket step: false when it failed (reply then empty).
    bool Exchange(const QString& base, QByteArray& reply);
    bool ScanReply(const QByteArray& reply, const QString& prefix, bool fresh);
    QString Read(const QString& name);
    void ErrorStep(const QString& transId);
    void RemoveEntry(const QString& transId);
    QString ErrorList(TTable& status);
    void FillTagMap(TTable& status);
    // The day's status row written anew: the old row of completeDate goes; unless deleteRow, a
    // new one gets the day, source and reference, then what fill writes.
    void ReplaceStatusRow(const QString& completeDate, const QString& sourceCo, const QString& reference,
                          bool deleteRow, const std::function<void(TTable&)>& fill);
    // The status of a failed posting: the hub's or connection's failure, else otherwise.
    QString FailureStatus(const QString& otherwise) const;
    int TimeOut();
    QString CompanyCode() const;
    bool OpenInterfaceRow(TTable& table);
    // The KPX host's address and port from the interface row; empty when the table is closed.
    std::pair<QString, QString> KpxHost();

    TdmdAI& AI;
    THublinkLibrary& Hub;
    TAIJobView View;
    QString Type;
    QString ErrorText;
    QString ConnectionFailure;
};
