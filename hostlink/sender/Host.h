#pragma once
#include <QString>
#include <QStringList>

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
// One send runs at a time: a send started while one runs is refused (false, nothing sent),
// except the backout and temporary-tag follow-ups the running send starts itself.
// User-interface thread only; pending events are processed after each deal.
class THost {
public:
    // Sends the listed control numbers in order (the list may grow: temporary tags made in this
    // call). False when the link did not open or a send is running; else true when a deal was
    // processed (accepted or taken offline) or a backout was accepted.
    static bool SendToHost(QStringList& list);
    // Tests of the deal RegTbl is on.
    static bool IsValidAddress();
    static bool IsTempTagClass();
    static bool IsReserveClass();
    // Backs out each listed deal (offline deals E/F): marks it BACK, sends the list, then
    // returns each to O/REGT (from E) or N/PEND.
    static void BackoutDeal(QStringList& list);
    // Sends a document-status record (DOCU) for the deal RegTbl is on; the stored deal is not
    // changed apart from its companion's Lsr_misc1 on success. "Pass", "Pass2", "Pass3",
    // "Pass4", "Failed" + messages, "DMV is down", the library's error text, or empty.
    static QString SendDocumentToHost(const QString& controlNum, const QString& inquiryKey);
    // The host's rejection reasons of the last document-status answers (never cleared here).
    static QStringList& RejectionReasons();
    static bool IsSending();
    // The last SendToHost could not open the host link (nothing was sent).
    static bool LastOpenFailed();

    static inline const QString DmvDownTempTagText = QStringLiteral(
        "The DMV is currently down. A $5.00 Temp Tag Fee will be collected when DMV services are restored.");
    static inline const QString BusyText = QStringLiteral("A transmission is already in progress.");

private:
    friend struct THostSend;
};
