#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "hostlink/HostDataset.h"
#include "hostlink/HostFieldTables.h"
#include "platform/Messages.h"

class THublinkLibrary;

// What the host link needs of the program, plugged in by the composition root (tests set
// their own). Unset providers give empty values; Library defaults to THublinkLibrary::Instance().
struct THostLinkContext {
    THublinkLibrary* Library = nullptr;
    std::function<QString()> ProductCode;        // string 19003 of the string library
    std::function<QString()> UserId;             // TGlobal.UserId
    std::function<QString()> ActiveCompanyCode;  // the active company's MarlowCode
    std::function<QString()> CommVer;            // TGlobal.CommVer
    std::function<void(bool messagesPending, bool updatePending)> ShowIndicators;  // main window
    std::function<std::unique_ptr<THostDataset>()> OpenListTable;  // QzRlst of the data folder
    std::function<void(const QString& line)> LogError;             // the program's error log
};

// The one host link of the program (user-interface thread only): open for a company, one
// exchange of a host record, close. The session code is the first 8 characters of the
// company's host code while a link is open. Results are the library's (see Hublink32Api.h):
// HostOpen 0 = open; HostSendReceive 1 = reply parsed and posted, 2 = ErrText holds an error
// text (also for a record this side refuses to send: a value holding "$", "^" or "%", or a
// record longer than 4095 bytes, and for a reply that could not be posted), other values =
// nothing received. HostRequestLeft tells whether the host may have the request.
void HostSetContext(const THostLinkContext& context);
const THostLinkContext& HostContext();
int HostOpen(const QString& companyCode, bool unattended);
int HostSendReceive(QString& errText, THostDataset* buildTable, THostDataset* replyTable, THostDataset* buildTable2,
                    THostDataset* replyTable2, int buildType, int replyType);
void HostClose();
// How far a run of exchanges has come, shown by the library beside the open link.
void HostShowProgress(const QString& text);
void HostSetCompany(const QString& companyCode);
QString HostSessionCode();
// Stores a reply text into the reply rows as an exchange does (HostSendReceive step 5: the
// reply row is the build row's when they are the same, else a new row); the text becomes the
// exchange text. 1 stored, 2 (errText set) when a row could not be posted.
int HostStoreReply(QString& errText, const QString& reply, THostDataset* buildTable, THostDataset* replyTable,
                   THostDataset* buildTable2, THostDataset* replyTable2, int replyType);
QString HostExchangeText();  // the last request, replaced by the reply after each exchange
// Why the last reply does not follow its record type's layout although it was stored (a
// surplus position, a value longer than its column: a "$" or "^" inside a value), or empty.
QString HostReplyFault();
// True when the last exchange's request may have reached the host: it was handed to the
// library and the library did not report that nothing was sent (no link open, request refused).
// False also when this side refused to build or send the record.
bool HostRequestLeft();
// Whether the reply the last exchange stored into reply is a whole registration-family record
// (rtTitle: registrations, backouts, document statuses, recoveries) for the control number
// asked: it ends with "%", follows the layout, carries a host status, the record code QZ01 and
// that control number. The fault found, logged (with the record code, control number and
// length, never a value of the reply) through the context's LogError; empty for a sound reply.
QString HostCheckTitleReply(const THostRow& reply, const QString& control);

// The transaction-list request (RLST) over an open link, with continuation rounds. True when
// every round succeeded; a failing round (host status, link error or exception) fails the
// whole request.
bool RequestRecoveryList(const QString& reqTransType, QStringList& list, bool showMessages, const QDate& fromDate,
                         const QDate& toDate);
// 8-character control numbers from the blob; stops at "*", the end, or 255 pieces.
QStringList SplitControlBlob(const QString& blob);

// The text shown for a host status (empty: nothing to show) and its error box.
QString HostStatusMessage(const QString& status);
void ShowHostStatusMessage(const QString& status);
int ShowHostMessage(const QString& text, TMsgKind kind);
