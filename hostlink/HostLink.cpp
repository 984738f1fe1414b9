/*
 * Runs one exchange with the host: the build row becomes a text record, goes out through the link
 * library, and the reply is parsed into a reply row and posted. What the last exchange left behind
 * sits in one session object for the whole process, without locking, and the next exchange
 * overwrites it. HostCheckTitleReply therefore has to run before another request is sent. HostOpen
 * or HostSetCompany must have set the session code that each request carries.
 */
#include "hostlink/HostLink.h"

#include <cstring>

#include "external/Hublink32/Hublink32Api.h"
#include "hostlink/HublinkLibrary.h"
#include "hostlink/Parse.h"

namespace {

// ExchangeText first holds the request and then the reply or the library's error text. When a send
// ends with a code other than 1 or 2, the request is still in it.
struct THostSession {
    THostLinkContext Context;
    QString SessionCode;
    QString ExchangeText;
    QString ReplyFault;
    bool RequestLeft = false;
};

THostSession& Session() {
    static THostSession session;
    return session;
}

// Looked up on each call, so a library given through HostSetContext takes effect at once.
THublinkLibrary& Library() {
    THublinkLibrary* lib = Session().Context.Library;
    return lib ? *lib : THublinkLibrary::Instance();
}

// Invoking an empty std::function would throw; a callback that was not set counts as empty text.
QString Call(const std::function<QString()>& f) { return f ? f() : QString(); }

} // namespace

void HostSetContext(const THostLinkContext& context) { Session().Context = context; }

const THostLinkContext& HostContext() { return Session().Context; }

// The session code changes on success (0) alone; after a failed open the earlier one stays.
int HostOpen(const QString& companyCode, bool unattended) {
    const QString product = Call(Session().Context.ProductCode).left(15);
    const int result = Library().MarlowHostOpen(unattended, Call(Session().Context.UserId), product);
    if (result == 0)
        Session().SessionCode = companyCode.left(8);
    return result;
}

// Returns 1 when the reply was stored and 2 with errText filled on a failure. Other values are the
// library's own codes and leave errText untouched, so the caller must find the words for them.
int HostSendReceive(QString& errText, THostDataset* buildTable, THostDataset* replyTable, THostDataset* buildTable2,
                    THostDataset* replyTable2, int buildType, int replyType) {
    THostSession& s = Session();
    // Reset before anything can fail, so that an early return does not report the state of the
    // previous request.
    s.RequestLeft = false;
    s.ReplyFault.clear();
    QString error;
    if (!TParse::HublinkBuildOutgoing(buildTable ? &buildTable->Row() : nullptr,
                                      buildTable2 ? &buildTable2->Row() : nullptr, s.ExchangeText, buildType, &error)) {
        errText = error;
        return 2;
    }
    // Latin-1 gives one byte per character, which keeps the byte count equal to the length of the
    // text. The limit below leaves room for the closing zero byte.
    const QByteArray request = s.ExchangeText.toLatin1();
    if (request.size() > HL_HOST_BUFFER_SIZE - 1) {
        errText = QString("The host record is %1 bytes long; at most %2 can be sent.")
                      .arg(request.size())
                      .arg(HL_HOST_BUFFER_SIZE - 1);
        return 2;
    }
    char buffer[HL_HOST_BUFFER_SIZE] = {};
    std::memcpy(buffer, request.constData(), size_t(request.size()));
    quint16 length = quint16(request.size());
    const int result = Library().MarlowHostSendRcv(buffer, length, s.SessionCode, "T01 ");
    // 4: no link was open, 5: the library refused the request; a missing library sends nothing.
    s.RequestLeft = Library().IsLoaded() && result != 4 && result != 5;
    if (result != 1 && result != 2)
        return result;
    // The text ends at the first zero byte or after length bytes, whichever comes first. qstrnlen
    // stays inside the buffer even when it holds no zero byte.
    const QByteArray reply = QByteArray(buffer, qstrnlen(buffer, HL_HOST_BUFFER_SIZE)).left(length);
    if (result == 2) {
        s.ExchangeText = QString::fromLatin1(reply);
        errText = s.ExchangeText;
        return 2;
    }
    return HostStoreReply(errText, QString::fromLatin1(reply), buildTable, replyTable, buildTable2, replyTable2,
                          replyType);
}

// Returns 1 even when the parser noted a fault: the row is stored and the fault waits in
// HostReplyFault for the caller. Without a reply table the text is kept and nothing is parsed.
int HostStoreReply(QString& errText, const QString& reply, THostDataset* buildTable, THostDataset* replyTable,
                   THostDataset* buildTable2, THostDataset* replyTable2, int replyType) {
    THostSession& s = Session();
    s.ExchangeText = reply;
    s.ReplyFault.clear();
    if (!replyTable)
        return 1;
    // With one dataset for both directions the reply goes over the row that was sent; a separate
    // reply table gets a new row. The second pair is decided in the same way, on its own.
    if (replyTable == buildTable)
        replyTable->Edit();
    else
        replyTable->Append();
    if (replyTable2) {
        if (replyTable2 == buildTable2)
            replyTable2->Edit();
        else
            replyTable2->Append();
    }
    TParse::HublinkParseIncoming(&replyTable->Row(), replyTable2 ? &replyTable2->Row() : nullptr, s.ExchangeText,
                                 replyType, &s.ReplyFault);
    QString postError;
    if (!replyTable->Post(&postError) || (replyTable2 && !replyTable2->Post(&postError))) {
        // The reply came but could not be kept: callers must not take it as received.
        errText = "The host reply could not be stored: " + postError;
        return 2;
    }
    return 1;
}

// The pending flags are read after the link is closed and handed to the indicators. The exchange
// text survives the close, the session code does not.
void HostClose() {
    THublinkLibrary& lib = Library();
    lib.MarlowHostClose();
    const bool messages = lib.MessagePending();
    const bool update = !lib.UpdatePending().isEmpty();
    if (Session().Context.ShowIndicators)
        Session().Context.ShowIndicators(messages, update);
    Session().SessionCode.clear();
}

void HostShowProgress(const QString& text) { Library().ShowProgress(text); }

void HostSetCompany(const QString& companyCode) { Session().SessionCode = companyCode.left(8); }

QString HostSessionCode() { return Session().SessionCode; }

QString HostExchangeText() { return Session().ExchangeText; }

QString HostReplyFault() { return Session().ReplyFault; }

bool HostRequestLeft() { return Session().RequestLeft; }

// Returns empty text when the reply may be used, else the first fault found. Completeness is
// tested first, since the columns of a cut reply say little. Control numbers match without regard
// to case or outer blanks, so " ab12" answers "AB12". The log line quotes no more of the reply
// than four characters of its code.
QString HostCheckTitleReply(const THostRow& reply, const QString& control) {
    const THostSession& s = Session();
    const QString code = reply.GetText("StateCode").trimmed();
    QString fault;
    if (!s.ExchangeText.endsWith('%'))
        fault = "reply without its closing \"%\"";
    else if (!s.ReplyFault.isEmpty())
        fault = "reply whose " + s.ReplyFault;
    else if (reply.GetText("TransStat").trimmed().isEmpty())
        fault = "reply without a host status";
    else if (code != "QZ01")
        fault = "reply of another record code";
    else if (reply.GetText("Control").trimmed().compare(control.trimmed(), Qt::CaseInsensitive) != 0)
        fault = "reply for another control number";
    if (!fault.isEmpty() && s.Context.LogError)
        s.Context.LogError(QString("Host reply dropped: %1; record code \"%2\", control \"%3\", %4 bytes")
                               .arg(fault, code.left(4), control)
                               .arg(s.ExchangeText.size()));
    return fault;
}

// Entries are eight characters wide and a "*" at the start of an entry ends the list:
// "TAG00001TAG00002*" gives two. A short last piece is kept as it is, and the list stops at 255
// entries.
QStringList SplitControlBlob(const QString& blob) {
    QStringList list;
    const QString text = QString::fromLatin1(blob.toLatin1());
    for (qsizetype at = 0; at < text.size() && list.size() < 255; at += 8) {
        const QString piece = text.mid(at, 8);
        if (piece.startsWith('*'))
            break;
        list << piece;
    }
    return list;
}

// Asks round after round until the host has no more to give, collecting the entries of all rounds.
// On false the list may still hold those of earlier rounds, so the result has to be looked at
// before the list is used.
bool RequestRecoveryList(const QString& reqTransType, QStringList& list, bool showMessages, const QDate& fromDate,
                         const QDate& toDate) {
    list.clear();
    QString continuation;
    bool result = false;
    if (!Session().Context.OpenListTable)
        return false;
    std::unique_ptr<THostDataset> table = Session().Context.OpenListTable();
    if (!table)
        return false;
    do {
        // Each round must succeed by itself; a good first round does not cover a failed second
        // one.
        result = false;
        try {
            table->DeleteAll();
            table->Append();
            THostRow& row = table->Row();
            row.SetText("StateCode", "QZ04");
            row.SetText("TransType", "RLST");
            row.SetText("MarlowLevel", "3");
            row.SetText("CompanyCode", Call(Session().Context.ActiveCompanyCode));
            row.SetText("FromDate", fromDate.toString("yyyyMMdd"));
            row.SetText("ToDate", toDate.toString("yyyyMMdd"));
            row.SetText("ReqTransType", reqTransType);
            row.SetText("Version", Call(Session().Context.CommVer));
            // Empty in the first round; afterwards it returns the value the host gave, which tells
            // it where to go on.
            row.SetText("RegCertFee", continuation);
            QString error;
            if (!table->Post(&error))
                return false;
            QString errText;
            // The same table serves both ways, so the reply overwrites the request row, and
            // DeleteAll clears it before the next round.
            const int sent = HostSendReceive(errText, table.get(), table.get(), nullptr, nullptr, rtRecovery, rtRecovery);
            if (sent == 1) {
                errText.clear();
                const QString status = table->Row().GetText("TransStat").left(1);
                if (status == "0") {
                    result = true;
                    continuation.clear();
                } else if (status == "1") {
                    errText = "Fatal Edit Error";
                } else if (status == "2") {
                    errText = "Data Base not available";
                } else if (status == "3") {
                    // No records is a valid answer: the caller gets true and, in a first round,
                    // whatever the blob holds.
                    result = true;
                    errText = "No records available";
                    continuation.clear();
                } else if (status == "4") {
                    result = true;
                    // The loop goes on while this reads as a number above zero: "000000000012"
                    // asks for another round, blanks or zeros end the list with success.
                    continuation = table->Row().GetText("RegCertFee").left(12);
                }
                if (!errText.isEmpty() && showMessages)
                    ShowHostMessage(errText, TMsgKind::Information);
                if (result)
                    list += SplitControlBlob(table->Row().GetText("ControlBlob"));
            } else if (sent == 2 && showMessages) {
                ShowHostMessage(errText, TMsgKind::Warning);
            }
        } catch (...) {
            // A round that broke cannot be trusted, and neither can the list it belongs to.
            return false;
        }
    } while (result && continuation.trimmed().toInt() > 0);
    return result;
}

// The first character decides, apart from "2R", which has to be tested before the general '2'. So
// "21" says that the DMV is not available, while "2R" and "05" give no text. The empty status is
// handled first because status[0] needs a character.
QString HostStatusMessage(const QString& status) {
    if (status.isEmpty())
        return "An unknown transmission error occurred. - No status.";
    const QChar first = status[0];
    if (first == '0' || first == '1' || status == "2R")
        return {};
    if (first == '2')
        return "The DMV is not available at this time.";
    if (first == '3')
        return "VINA reject.";
    if (first == '9')
        return "Data overflow.";
    if (first == 'A')
        return "The DMV is closed and not available at this time.";
    return "An unknown transmission error occurred.";
}

void ShowHostStatusMessage(const QString& status) {
    const QString text = HostStatusMessage(status);
    if (!text.isEmpty())
        ShowHostMessage(text, TMsgKind::Error);
}

int ShowHostMessage(const QString& text, TMsgKind kind) {
    return TMessages::Instance().MessageDlg(text, kind, TMsgButtons::Ok);
}
