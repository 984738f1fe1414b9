#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TDatabase;
class TDataSet;
class TRegDataModule;

// Sends registration deals to the state host and applies the host's replies (class operations
// only; nothing creates a THost). Works on the central data module's tables: RegTbl (the deals,
// positioned on the deal being handled), RegtTbl2 (companion rows), RegCommTbl / RegCommTbl2
// (one reply row per deal of the current call), RegTempTagTbl / RegTempTagTbl2 (temporary
// tags). Reports and inventory moves go through THostServices.
//
// Each deal is checked, its row prepared in the edit buffer (TPrepareRow), sent, and then the
// prepared values and the exchange's outcome are posted together. After the link closes, each
// reply's copy-back, letter, inventory move and reply-row delete are one transaction. A reply
// that is not a whole registration reply of the deal sent (no status, another record code or
// control number, no closing "%") is dropped and the deal treated as after a link failure.
// A reply is kept until it is applied: before its exchange a deal is marked as with the host
// (Marlow3 "SENDING", committed); the reply row and the deal's outcome are stored in one
// transaction; the mark goes when the reply is applied. A send (and the program's start) first
// applies every reply a stopped send left, printing its papers first as the send would have
// (and sends the temporary tags made for them); a marked deal without a stored reply may have been
// accepted, so it is marked for recovery from the host ("RECOVER") and never sent again until a
// recovery has answered for it. So is a deal whose request may have reached the host without a
// sound answer coming back (a malformed reply, the host's error text, no reply in time, the
// link lost after the request left, a reply that could not be stored); the clerk is told
// which deals of a send wait for recovery. A deal the host already took (completed T, or
// pending P after its accepted first step) is never sent again.
// A temporary tag whose parent deal is answered in the same send goes after the parent's answer
// is applied (in a link session of its own), so it is checked against, and made from, the
// parent as the host left it; a tag sent again from offline is not printed again.
// One run (a send with its own backout, temporary-tag and held-tag follow-ups, a document
// request, the start's settling, the recovery's taking of the reply tables) is under way at a
// time: one started while another runs is refused (false, nothing sent).
// User-interface thread only; pending events are processed after each deal.
class THost {
public:
    // Sends the listed control numbers in order (the list may grow: temporary tags made in this
    // call). False when the link did not open or a send is running; else true when a deal was
    // processed (accepted or taken offline) or a backout was accepted.
    static bool SendToHost(QStringList& list);
    // Applies the replies a stopped send left in the reply table, their papers printed first as
    // a send prints them, and marks for recovery the deals that were with the host without a
    // stored reply. The temporary tags made for the applied deals are appended to tempTags and
    // carry TempTagWaitsText until they are sent. The control numbers it settled; a send skips
    // them (and sends the tags). Runs before every send; the program runs it at start.
    static QStringList ApplyStoredReplies(QStringList* tempTags = nullptr);
    // What the start's pass over the current company's stopped sends settled.
    struct TStoppedSends {
        QStringList Applied;   // stored replies applied (their papers printed as a send prints them)
        QStringList TempTags;  // temporary tags made or refreshed for them: not sent yet, flagged
        QStringList Recover;   // with the host without a stored reply: marked for recovery
        bool PapersFailed = false;  // printing their papers failed (the clerk was shown why)
        bool IsEmpty() const { return Applied.isEmpty() && TempTags.isEmpty() && Recover.isEmpty(); }
    };
    // The start's pass (ApplyStoredReplies) with what it settled. Empty while a send runs.
    static TStoppedSends SettleStoppedSends();
    // The recovery mark (MarkColumn = RecoverMark, Msg1 = RecoverText): the deal waits for a
    // recovery from the host and may not be sent. The deal RegTbl is on, or the given deal row.
    static bool IsMarkedForRecovery();
    static bool IsMarkedForRecovery(TDataSet& deal);
    // The deal went out and its answer is not known yet (being sent, or marked for recovery):
    // the host may hold it, so its plate, decal and tag stay on it until a recovery answers.
    // Also a deal in V or W (the link failed while it was out). The one judgement the entry
    // form's pages, Delete and the inventory windows ask before stock leaves or joins a deal.
    static bool MayBeHeldByHost(TDataSet& deal);
    static bool MayBeHeldByHost(const QString& mark, const QString& letter);
    // The company's deal with the control number (false when there is none).
    static bool MayBeHeldByHost(TDatabase& company, const QString& control);
    static inline const QString StockHeldText = QStringLiteral(
        "The host's answer for deal %1 is not known: its plate and decal stay on it until a recovery from the "
        "host (Tools > Recover...) has answered for it.");
    // Marks the deal row for recovery, or takes the mark away (a recovery answered for it: the
    // host holds no accepted copy). A row in browse state is put in edit and posted; a row being
    // edited is left in edit for its caller to post.
    static void MarkForRecovery(TDataSet& deal);
    // The control numbers of the company's deals marked for recovery, in stored order.
    static QStringList AwaitingRecovery(TDatabase& company);
    // Shown beside such a deal's status.
    static inline const QString AwaitingRecoveryWord = QStringLiteral("AWAITING RECOVERY");
    static void ReleaseRecoveryMark(TDataSet& deal);
    // Empties the reply tables for another use (a recovery run): the replies a stopped send left
    // are applied first, so none is lost. Refused (false, nothing emptied) while a send runs, as
    // its replies wait in these tables until it applies them.
    static bool ClearReplyTables();

    // For tests: called at the steps of a send where a stopped station must lose nothing (a
    // hook that ends the process there simulates a crash), with the deal's control number.
    enum TStep { stMarked, stAnswered, stSaved, stApplying, stApplied };
    using TStepHook = std::function<void(TStep, const QString&)>;
    static void SetStepHook(TStepHook hook);
    // Called before each deal of a send's list and after each one handed to the host, with the
    // deals handed over so far and the list's length; the same count is shown beside the open
    // link (SentText).
    using TProgressHook = std::function<void(int sent, int total)>;
    static void SetProgressHook(TProgressHook hook);
    static inline const QString SentText = QStringLiteral("%1 of %2 sent");

    static inline const QString MarkColumn = QStringLiteral("Marlow3");
    static inline const QString SendingMark = QStringLiteral("SENDING");
    static inline const QString RecoverMark = QStringLiteral("RECOVER");
    static inline const QString RecoverText = QStringLiteral(
        "The host's answer is not known: recover this deal before sending it again.");
    // Told after a send that met deals waiting for recovery, followed by their control numbers.
    static inline const QString AwaitRecoveryText = QStringLiteral(
        "The host's answer for these deals is not known. They are not sent again until a recovery from "
        "the host (Tools > Recover...) has answered for them:");
    static inline const QString TempTagWaitsText = QStringLiteral(
        "Not sent to the host yet: made when a stopped send's reply was applied.");
    // A temporary tag goes to the host only after its deal was accepted: one whose deal is offline
    // waits offline (printed for the customer), the deal's control number follows.
    static inline const QString TagWaitsForDealText = QStringLiteral(
        "Offline: this temporary tag goes to the host after its deal %1 is accepted.");

    // Tests of the deal RegTbl is on.
    static bool IsValidAddress();
    static bool IsTempTagClass();
    static bool IsReserveClass();
    // Backs out each listed deal (offline deals E/F): marks it BACK, sends the list, then
    // returns each to O/REGT (from E) or N/PEND.
    static void BackoutDeal(QStringList& list);
    // Sends a document-status record (DOCU) for the deal RegTbl is on; the stored deal is not
    // changed apart from its companion's Lsr_misc1 on success. Stored replies are applied first
    // (the record goes through the reply tables). "Pass", "Pass2", "Pass3",
    // "Pass4", "Failed" + messages, "DMV is down", the library's error text, or empty.
    // A submission (any other key than "DocsStatus" and "CancelDocs") marks the deal
    // (DocumentsMarkColumn) before it goes out, until the host's answer is read; one accepted
    // sets its document status to review. A submission of a deal still marked asks the host's
    // document status first: when the host holds its documents nothing is submitted and the
    // status answer ("Pass2", "Pass3", "Pass4") comes back, with the deal's document status set
    // to it; when the host cannot be asked, its answer comes back and nothing is submitted.
    static QString SendDocumentToHost(const QString& controlNum, const QString& inquiryKey);
    static inline const QString DocumentsMarkColumn = QStringLiteral("Marlow4");
    static inline const QString DocumentsSentMark = QStringLiteral("DOCSSENT");
    // The host's rejection reasons of the last document-status answers (never cleared here).
    static QStringList& RejectionReasons();
    static bool IsSending();
    // The last SendToHost could not open the host link (nothing was sent).
    static bool LastOpenFailed();

    static inline const QString DmvDownTempTagText = QStringLiteral(
        "The DMV is currently down. A $5.00 Temp Tag Fee will be collected when DMV services are restored.");
    static inline const QString BusyText = QStringLiteral("A transmission is already in progress.");
    // A deal whose temporary-tag certificate another deal already carries is not sent.
    static inline const QString CertificateTakenText = QStringLiteral(
        "Temporary tag certificate %1 is already on deal %2.\r\nEnter the certificate number of this deal's own "
        "tag and re-transmit the deal.");

private:
    friend struct THostSend;
    friend struct TSendRun;
};
