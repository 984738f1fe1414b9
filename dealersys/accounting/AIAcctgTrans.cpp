/*
 * Posts a processing day to the dealer's DMS and moves the posting template tables to and from the
 * Marlow host. DoAICommTransactions picks the job; a posting run first sends changed templates,
 * then has the host library write the day's request files, and ends either in the KPX socket
 * exchange or in the single RR request. The steps share request and reply files in one folder, the
 * tag values scanned from them, and result flags. From these the Update methods build the day's
 * status row, which later runs read to avoid posting a day twice.
 */
#include "dealersys/accounting/AIAcctgTrans.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "dealersys/accounting/AIServices.h"
#include "dealersys/accounting/AITransferLine.h"
#include "dealersys/accounting/dmdAI.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/HublinkLibrary.h"
#include "hostlink/webservices/JEXParams.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/PrivateFiles.h"
#include "reports/dispatch/dmReport.h"
#include "shell/LogFile.h"

namespace {

const TAIServices& Svc() { return TAIServices::Current(); }

// Base names of the request and reply files. GeneratePosting deletes both files of each step
// before it asks for new ones, so a step added to the exchange needs its name here too.
const char* const Steps[] = {"AI_VALID_USER", "AI_PST_START", "AI_PST_DETAIL", "AI_PST_COMMIT", "AI_PST_ERROR"};
// Ends a message on the socket: Exchange passes it as the delimiter in both directions and cuts it
// off the reply.
const QByteArray Etx(1, '\x03');

// Ties two fields of the status row to two files: Prefix plus "Request" or "Reply" names the
// field, FilePrefix plus the same word plus Ext the file. "StartWIP" thus gives field
// StartWIPRequest from AI_PST_START_Request.xml and StartWIPReply from AI_PST_START_Reply.xml.
struct TTagMapEntry {
    const char* Prefix;
    const char* FilePrefix;
    const char* Ext;
};
// The files of AI_VALID_USER have no entry, so the sign-on exchange is not copied into the status
// row.
const TTagMapEntry TagMap[] = {{"StartWIP", "AI_PST_START_", ".xml"},
                               {"TransWIP", "AI_PST_DETAIL_", ".xml"},
                               {"PostWIP", "AI_PST_COMMIT_", ".xml"},
                               {"ErrorMsg", "AI_PST_ERROR_", ".xml"},
                               {"MarlowDoc", "AI_PST_MarlowDOC_", ".txt"}};

// One table of a template transfer. Code goes to the host library and into the file name
// ("AI_HDR_Send.txt"); Header and Detail choose which cleanup of DMS specific fields runs;
// Passwords names the fields that the line builder and the restore treat with the module's cipher.
struct TTransferTable {
    QString Name;  // table of the company database
    QString Code;
    bool Header = false;
    bool Detail = false;
    QStringList Passwords;
};

QString Description(const QString& code) {
    if (code == "KPX" || code == "RR") return QStringLiteral("Accounting Interface Information");
    if (code == "DEF") return QStringLiteral("Posting Template Definitions");
    if (code == "HDR") return QStringLiteral("Posting Template Header");
    if (code == "DTL") return QStringLiteral("Posting Template Detail");
    return QString();
}

// The name used in log and error texts; the host library is given the short code instead.
QString MessageName(const QString& code) {
    if (code == "KPX") return QStringLiteral("KPXAcctgIntrfc");
    if (code == "RR") return QStringLiteral("RRAcctgIntrfc");
    if (code == "DEF") return QStringLiteral("AIPostTmpltDef");
    if (code == "HDR") return QStringLiteral("AIPostTmpltHdr");
    if (code == "DTL") return QStringLiteral("AIPostTmpltDtl");
    return QString();
}

// Empty for a code outside 1 to 3, which SendTables takes as the sign to report just its own panel
// text.
QString ErrorKind(int result) {
    if (result == 1) return QStringLiteral("Processing Error Encountered");
    if (result == 2 || result == 3) return QStringLiteral("Application Error Encountered");
    return QString();
}

// A file that is missing or cannot be opened gives the same empty array as an empty file, so
// callers that care must test for it themselves.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TAIAcctgTrans::TAIAcctgTrans(TdmdAI& module, THublinkLibrary& library, TAIJobView view)
    : AI(module), Hub(library), View(std::move(view)) {}

// --- small helpers -----------------------------------------------------------------------------

void TAIAcctgTrans::Action(const QString& text) {
    // Callbacks of the view may be unset. The tests here and in the next three helpers let a job
    // built without a view run through the same code with no window.
    if (View.SetAction)
        View.SetAction(text);
}
void TAIAcctgTrans::Panel(const QString& text) {
    if (View.SetPanel)
        View.SetPanel(text);
}
void TAIAcctgTrans::EnableOK(bool on) {
    if (View.EnableOK)
        View.EnableOK(on);
}
void TAIAcctgTrans::Pump() {
    if (View.ProcessMessages)
        View.ProcessMessages();
}
// Shows nothing in an unattended run, so callers need no test of their own; a text that must
// survive such a run has to go to LogError as well.
void TAIAcctgTrans::ErrorBox(const QString& text) {
    if (Interactive())
        TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
}
void TAIAcctgTrans::LogError(const QString& text) {
    try {
        TLogFile log;
        log.SetLogFileRoot(Svc().CurrentDataRoot());
        log.SetLogFileName(QStringLiteral("AI.Error.log"));
        log.Write(text, ltError);
    } catch (const std::exception&) {
        // The log is a record of failures; failing to write it must not stop the job.
    }
}
// Joins without adding a separator, so the folder from WSXMLPath has to end with one.
QString TAIAcctgTrans::Path(const QString& file) { return AI.WSXMLPath() + file; }
QString TAIAcctgTrans::CompanyCode() const { return Svc().CurrentMarlowCode(); }

// Cuts by position and checks nothing: "03/05/2024" gives "2024" + "03" + "05" = "20240305", a
// form whose text order is the date order. The date must have two-digit months and days.
QString TAIAcctgTrans::ToSeqDate(const QString& d) { return d.mid(6, 4) + d.mid(0, 2) + d.mid(3, 2); }

// Counts pieces from 1, and a number out of range gives an empty string. With "01*2*5512" piece 1
// is "01", piece 3 is "5512" and piece 4 is empty. The status row takes piece 1 as SourceCo and
// piece 3 as Reference.
QString TAIAcctgTrans::TransIdPiece(const QString& transId, int n) {
    const QStringList pieces = transId.split('*');
    return n >= 1 && n <= pieces.size() ? pieces.at(n - 1) : QString();
}

// The sign is taken off before formatting and put back after, so the formatter sees digits only:
// "-12345" is formatted as "12345" and then gets its "-". Blank input, or a lone "-", gives an
// empty string and not a zero amount.
QString TAIAcctgTrans::StatusAmount(const QString& cents) {
    QString value = cents.trimmed();
    bool negative = false;
    if (value.startsWith('-')) {
        negative = true;
        value = value.mid(1);
    }
    if (value.isEmpty())
        return QString();
    const QString formatted = TdmReport::FormatMarlowCurrency(value, false, false, false);
    return negative ? "-" + formatted : formatted;
}

// Rewrites the file in place, matching without regard to case. An empty oldText returns at once
// because it would match at every position. Text is read and written as Latin-1, which keeps each
// existing byte as it was; a missing file is passed over silently.
void TAIAcctgTrans::ReplacePlaceholder(const QString& path, const QString& oldText, const QString& newText) {
    if (oldText.isEmpty() || !QFileInfo::exists(path))
        return;
    QList<QByteArray> lines = ReadFile(path).split('\n');
    const QString oldLatin = oldText;
    // Starts at the second line, so the first line of the file stays as it is and a placeholder
    // there would not be filled.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = QString::fromLatin1(lines[i]);
        line.replace(oldLatin, newText, Qt::CaseInsensitive);
        lines[i] = line.toLatin1();
    }
    // QSaveFile writes to a temporary file and replaces the original at commit, so a write that
    // fails leaves the old content in place.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(lines.join('\n'));
        out.commit();
    }
}

// Drops whole lines and matches case exactly. A tag that shares its line with other content takes
// that content along, so this suits only files with the tag on a line of its own.
void TAIAcctgTrans::RemoveLinesContaining(const QString& path, const QString& text) {
    if (!QFileInfo::exists(path))
        return;
    QList<QByteArray> kept;
    for (const QByteArray& line : ReadFile(path).split('\n'))
        if (!QString::fromLatin1(line).contains(text))
            kept << line;
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(kept.join('\n'));
        out.commit();
    }
}

// Seconds that Exchange waits for a reply. A stored 45 gives 45; a stored 0, a negative number, a
// missing row or an unknown interface type gives 30, so the wait is never zero.
int TAIAcctgTrans::TimeOut() {
    TTable* t = Type == "KPX" ? &AI.tblKpxAcctgIntrfc : Type == "RR" ? &AI.tblRrAcctgIntrfc : nullptr;
    if (!t || !OpenInterfaceRow(*t))
        return 30;
    const int seconds = int(t->FieldByName("TimeOut").AsInteger());
    return seconds > 0 ? seconds : 30;
}

namespace {
QString NoConnectionText(const QString& address, const QString& port) {
    return QStringLiteral("no connection could be made to the dealer system's posting server at %1 port %2")
        .arg(address, port);
}
} // namespace

// Address and port, read from the table again for each connection. Both are empty when the table
// cannot be opened.
std::pair<QString, QString> TAIAcctgTrans::KpxHost() {
    TTable& kpx = AI.tblKpxAcctgIntrfc;
    OpenInterfaceRow(kpx);
    if (!kpx.Active())
        return {};
    return {kpx.FieldByName("HostDmsIpAddress").AsString().trimmed(), kpx.FieldByName("PortNumber").AsString().trimmed()};
}

// Opens the table if needed and leaves it on its first record, so callers can read fields right
// after a true result. An empty table and a failed open both give false. Pass one of the two
// interface tables only: anything but the KPX table opens the RR one.
bool TAIAcctgTrans::OpenInterfaceRow(TTable& table) {
    try {
        if (!table.Active()) {
            if (&table == &AI.tblKpxAcctgIntrfc)
                AI.OpenKpxAcctgIntrfc();
            else
                AI.OpenRrAcctgIntrfc();
        }
        table.First();
        return !table.IsEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

// --- the job -----------------------------------------------------------------------------------

void TAIAcctgTrans::DoAICommTransactions() {
    Type = Svc().CurrentInterfaceType();
    if (Type.isEmpty()) {
        // Nothing to do, but the user must still be able to close the dialog.
        if (Interactive())
            EnableOK(true);
        return;
    }
    AI.OpenTables();
    const bool enabled = AI.Enabled();
    // Sending and restoring run even while the interface is disabled; only posting asks for it. A
    // disabled post still enables OK, or the dialog could not be closed.
    switch (AcctInterfaceProcessType) {
    case aiSend: SendTables(); break;
    case aiRestore: RestoreTables(); break;
    case aiPost:
        if (enabled)
            PostingRun();
        else if (Interactive())
            EnableOK(true);
        break;
    }
}

// Order matters here: the posting option is read first, as it decides whether the already-posted
// check applies; then templates go out, then the request files are made, and only then is the DMS
// contacted.
void TAIAcctgTrans::PostingRun() {
    if (Type.isEmpty())
        Type = Svc().CurrentInterfaceType();
    if (Type == "KPX") {
        // "V" only validates, "P" and "S" post. Another value, or no row, leaves the message text
        // empty and counts as a posting run.
        PostingOption = OpenInterfaceRow(AI.tblKpxAcctgIntrfc)
                            ? AI.tblKpxAcctgIntrfc.FieldByName("PostingOption").AsString().trimmed()
                            : QString();
        PostingOptionMsg = PostingOption == "V"   ? QStringLiteral("Validating")
                           : PostingOption == "P" ? QStringLiteral("Posting")
                           : PostingOption == "S" ? QStringLiteral("Saving")
                                                  : QString();
    } else {
        // RR takes no option from its table. The fixed "S" keeps bValidationOnly false, so the
        // already-posted check applies to each RR run.
        PostingOption = QStringLiteral("S");
        PostingOptionMsg = QStringLiteral("Saving");
    }
    bValidationOnly = PostingOption == "V";
    if (!bValidationOnly && !PostAgainAllowed()) {
        if (Interactive())
            EnableOK(true);
        return;
    }
    Action(QStringLiteral("Posting Template:"));
    Panel(QStringLiteral("Now inspecting posting templates"));
    Pump();
    // Templates go before the day's request is generated. Tables whose version stamps already
    // match are skipped, so this costs little when nothing has changed.
    SendTables();
    // SendTables enables OK when it finishes, but the run goes on, so OK is switched off again.
    EnableOK(false);
    const bool generated = GeneratePosting();
    if (!generated)
        return;
    // GeneratePosting has deleted older files, so a start request found here belongs to this run.
    // When it is absent there is nothing to post, and the run ends without a status row.
    if (QFileInfo::exists(Path("AI_PST_START_Request.xml"))) {
        if (Type == "KPX") {
            // The sign-on uses a connection of its own, closed before KpxPosting opens the next
            // one.
            if (ValidateUserID())
                KpxPosting();
        } else if (Type == "RR") {
            RrPosting();
        }
    } else if (Interactive()) {
        EnableOK(true);
    }
}

bool TAIAcctgTrans::PostAgainAllowed() {
    const TPostedDay posted = PostedDay(CompleteDate);
    if (!posted.Posted)
        return true;
    // The status table keeps one row per day, whichever interface wrote it: a day posted
    // through either one is posted, and a second posting would book its fees twice.
    const QString reference = posted.Reference.isEmpty() ? QString() : QStringLiteral(", Reference ") + posted.Reference;
    // Nobody can be asked in an unattended run, so the answer is no. PostingFailure then finds the
    // posted row and returns an empty text: a day posted before is no failure.
    if (!Interactive()) {
        Svc().Log(QStringLiteral("Accounting date %1 was already posted to the DMS (%2%3): not posted again")
                      .arg(CompleteDate, posted.Status, reference),
                  false);
        return false;
    }
    const QString question =
        QStringLiteral("Accounting date %1 was already posted to the DMS (%2%3, on %4).\r"
                       "Post it again?\r\rThe new posting replaces that row in the Accounting List.")
            .arg(CompleteDate, posted.Status, reference, posted.TransactionDate);
    if (TMessages::Instance().MessageDlg(question, TMsgKind::Confirmation, TMsgButtons::YesNo) == mrYes)
        return true;
    Panel(QStringLiteral("Accounting date %1 was already posted: nothing was sent").arg(CompleteDate));
    return false;
}

// The connection text comes first because KpxPosting returns without updating the row when it
// cannot connect. Otherwise the row decides: status "Rejected with Error(s)" with error text "Bad
// account" gives "Rejected with Error(s): Bad account", and the status alone when there is no
// error text.
QString TAIAcctgTrans::PostingFailure() {
    if (!ConnectionFailure.isEmpty())
        return ConnectionFailure;
    const TPostedDay day = PostedDay(CompleteDate);
    // No row: the day had nothing to post, or the run stopped before the dealer system was asked.
    if (day.Posted || day.Status.isEmpty() || (bValidationOnly && day.Status == u"Validation Successful"))
        return QString();
    return ErrorText.trimmed().isEmpty() ? day.Status : day.Status + QStringLiteral(": ") + ErrorText.trimmed();
}

// Gives the default result, with Posted false and Status empty, for a blank date, a closed or
// unreadable table and a day without a row. Callers cannot tell these apart.
TAIAcctgTrans::TPostedDay TAIAcctgTrans::PostedDay(const QString& completeDate) {
    TPostedDay day;
    if (completeDate.trimmed().isEmpty())
        return day;
    try {
        AI.OpenAIPostStatus();
        TTable& s = AI.tblAIPostStatus;
        if (!s.Active())
            return day;
        // Reads the table again before the search, so a row written since it was opened is found.
        s.Refresh();
        if (!s.Locate("VoucherDate", completeDate))
            return day;
        day.Status = s.FieldByName("Status").AsString().trimmed();
        day.Reference = s.FieldByName("Reference").AsString().trimmed();
        day.TransactionDate = s.FieldByName("TransactionDate").AsString().trimmed();
        // "Posted to G/L", "Posted to WIP ...", "Posted to DMS ...": the entry is on the DMS.
        day.Posted = day.Status.startsWith(QLatin1String("Posted"), Qt::CaseInsensitive);
    } catch (const std::exception&) {
        // An unreadable status table hides nothing the clerk could be asked about.
    }
    return day;
}

// True when the library accepted the request; the files it wrote are then ready to send. A library
// error is shown, logged and written to the status row here, so the caller just stops. A blank
// date returns false before any file is touched.
bool TAIAcctgTrans::GeneratePosting() {
    // Both flags feed the status text, and KpxPosting only sets them, so a value from an earlier
    // run has to be cleared here.
    bMarlowComm_Error = false;
    bInvalidGroup = false;
    if (CompleteDate.trimmed().isEmpty())
        return false;
    // Leftover files would do harm twice: PostingRun takes an existing start request as work to
    // do, and FillTagMap copies whichever files exist into the status row.
    for (const char* step : Steps) {
        QFile::remove(Path(QString::fromLatin1(step) + "_Request.xml"));
        QFile::remove(Path(QString::fromLatin1(step) + "_Reply.xml"));
    }
    QFile::remove(Path("AI_PST_MarlowDOC_Request.txt"));
    QFile::remove(Path("AI_PST_MarlowDOC_Reply.txt"));
    Action(QStringLiteral("Accounting Interface:"));
    Panel(QStringLiteral("Generating posting request for %1").arg(CompleteDate));
    QString message;
    // Replaces the result that SendTables left in the same member, so the status row speaks of the
    // posting and not of a template transfer. Zero or less is success.
    HublinkErrorResult = Hub.GeneratePosting(
        CompanyCode(), ToSeqDate(CompleteDate), Type == "KPX" ? QStringLiteral("KPX") : QStringLiteral("RR"),
        Path("AI_VALID_USER_Request.xml"), Path("AI_PST_START_Request.xml"), Path("AI_PST_DETAIL_Request.xml"),
        Path("AI_PST_MarlowDOC_Request.txt"), Path("AI_PST_COMMIT_Request.xml"), Path("AI_PST_ERROR_Request.xml"),
        &message);
    if (HublinkErrorResult <= 0)
        return true;
    const QString unable =
        QStringLiteral("Unable to generate posting transaction for Company %1").arg(Svc().CurrentCompanyName());
    QString text;
    // Results 1 and 2 get a heading from ErrorKind above the library's message; result 3 shows the
    // message without one.
    if (HublinkErrorResult == 1 || HublinkErrorResult == 2)
        text = ErrorKind(HublinkErrorResult) + "\r" + message + "\r\r" + unable;
    else if (HublinkErrorResult == 3)
        text = message + "\r\r" + unable;
    if (Interactive()) {
        Panel(unable);
        EnableOK(true);
        ErrorBox(text);
    }
    // The library's message is a sentence of its own: one blank keeps the two apart in the log.
    LogError(message.trimmed().isEmpty() ? unable : message.trimmed() + " " + unable);
    if (Type == "KPX")
        UpdateKpxPostingStatus(CompleteDate, QString(), message, false);
    else
        UpdateRrPostingStatus(CompleteDate, QString(), QString(), message, false);
    return false;
}

// --- exchange and scanning ---------------------------------------------------------------------

bool TAIAcctgTrans::Exchange(const QString& base, QByteArray& reply) {
    // KpxPosting passes the same buffer through several steps; emptying it first means a false
    // result never leaves the reply of the step before. The socket must already be open, and false
    // covers a failed write, a timeout and an exception alike.
    reply.clear();
    try {
        const int seconds = TimeOut();
        const QString request = Path(base + "_Request.xml");
        if (!Hub.SocketWriteFromFileDelim(request, QString::fromLatin1(Etx))) {
            const QString text = "HublinkSocketWriteFromFileDelim failed " + request;
            ErrorBox(text);
            LogError(text);
            return false;
        }
        const QString replyPath = Path(base + "_Reply.xml");
        if (!Hub.SocketReadUntilToFileDelim(replyPath, QString::fromLatin1(Etx), seconds)) {
            LogError(QStringLiteral("Timeout while waiting for XML reply."));
            return false;
        }
        reply = ReadFile(replyPath);
        // The delimiter is not part of the XML, so it is cut off if the library left it in the
        // file.
        if (reply.endsWith(Etx))
            reply.chop(1);
        return true;
    } catch (const std::exception&) {
        reply.clear();
        return false;
    }
}

// Callers pass fresh as true for the first scan of an exchange and false for later ones, since
// values of several scans are read together at the end: the RR row takes its key and amounts from
// RequestData_ tags after the ResponseData_ reply has been scanned.
bool TAIAcctgTrans::ScanReply(const QByteArray& reply, const QString& prefix, bool fresh) {
    TagPrefix = prefix;
    return TagList.Scan(reply, prefix, fresh, Type == "RR");
}

// For steps where a reply must have been scanned: an empty list is logged and shown as an error.
// The status row code calls TagList.Value directly, because a value missing there is normal.
QString TAIAcctgTrans::Read(const QString& name) {
    if (TagList.IsEmpty()) {
        ErrorBox(QStringLiteral("No XML Values Loaded"));
        LogError(QStringLiteral("No XML Values Loaded"));
        return QString();
    }
    return TagList.Value(name);
}

// --- KPX ---------------------------------------------------------------------------------------

bool TAIAcctgTrans::ValidateUserID() {
    // Signs on to the DMS and writes a status row whatever the outcome. No connection, a failed
    // exchange, a reply that cannot be scanned and an error text from the DMS each give false, and
    // posting then does not start.
    EnableOK(false);
    TTable& kpx = AI.tblKpxAcctgIntrfc;
    const auto [address, port] = KpxHost();
    Action(QStringLiteral("Accounting Interface:"));
    if (Interactive())
        Panel(QStringLiteral("Connecting to Host DMS IP Address %1").arg(address));
    Pump();
    bool answer = false;
    QString errorText;
    QString userName;
    if (!Hub.SocketOpen(address, port)) {
        Hub.SocketClose();
        ConnectionFailure = NoConnectionText(address, port);
        errorText = QStringLiteral("Invalid Accounting Interface Group or IP Address");
        if (Interactive()) {
            Panel(errorText);
            ErrorBox(errorText);
        }
        LogError(errorText);
        // Makes FailureStatus report "Marlow Connection Failure", while ConnectionFailure above is
        // what PostingFailure returns to an unattended caller.
        bMarlowComm_Error = true;
        answer = false;
    } else {
        if (Interactive())
            Panel(QStringLiteral("Authenticating User Credentials"));
        QByteArray reply;
        if (!Exchange(QStringLiteral("AI_VALID_USER"), reply)) {
            if (Interactive())
                Panel(QStringLiteral("Faliure - Sending User Credentials"));
            answer = false;
        } else if (!ScanReply(reply, QStringLiteral("UserID_"), true)) {
            ErrorBox(QStringLiteral("XML Scanner could not initialized "));
            answer = false;
        } else {
            Read(QStringLiteral("UserID_RetVal"));
            errorText = Read(QStringLiteral("UserID_ErrorText"));
            userName = Read(QStringLiteral("UserID_UserName"));
            // The error text is the verdict: an empty one means the DMS took the credentials.
            answer = errorText.isEmpty();
            if (!answer) {
                if (Interactive())
                    Panel(QStringLiteral("Invalid User ID and or Password"));
                ErrorBox(errorText);
                HublinkErrorResult = 3;
            }
        }
    }
    // Reached on each path, since KpxPosting opens its own connection.
    Hub.SocketClose();
    // Written on success too. In a posting run the missing transaction ID gives the row the status
    // "Rejected with Error(s)", which KpxPosting replaces at its end; a run that breaks off in
    // between therefore leaves the day marked as not posted.
    UpdateKpxPostingStatus(CompleteDate, QString(), errorText, false);
    if (Interactive() && !answer)
        EnableOK(true);
    if (answer && !userName.trimmed().isEmpty() && OpenInterfaceRow(kpx)) {
        const QString login = userName.trimmed() + TdmdAI::Suffix;
        // The DMS's name only fills a user name the clerk left empty; one the clerk entered stays.
        const QString current = kpx.FieldByName("LoginName").AsString().trimmed();
        // Login names are stored with the suffix attached, so a field holding nothing but the
        // suffix counts as empty.
        if (current.isEmpty() || current == TdmdAI::Suffix) {
            kpx.Edit();
            kpx.FieldByName("LoginName").SetAsString(login);
            kpx.Post();
            AI.UpdateVersion(kpx);
        }
    }
    return answer;
}

// Sends header and detail over one connection. The header's reply gives the transaction ID that
// the later requests must carry, and the same ID decides the row at the end: an empty one is
// recorded as a rejection. Needs the request files of GeneratePosting and a passed ValidateUserID.
void TAIAcctgTrans::KpxPosting() {
    if (CompleteDate.trimmed().isEmpty())
        return;
    EnableOK(false);
    bool deleteRow = false;
    // UpdateKpxPostingStatus reads these two flags, so they start clean for each run.
    bTransactionRemoved = false;
    bValidationError = false;
    const auto [address, port] = KpxHost();
    Action(QStringLiteral("Accounting Interface:"));
    if (Interactive())
        Panel(QStringLiteral("Connecting to Host DMS IP Address %1").arg(address));
    Pump();
    if (!Hub.SocketOpen(address, port)) {
        // This path returns without touching the row ValidateUserID wrote; the text kept here
        // gives PostingFailure the actual reason.
        ConnectionFailure = NoConnectionText(address, port);
        const QString text = QStringLiteral("Could not connect to Host DMS IP Address %1").arg(address);
        if (Interactive()) {
            Panel(text);
            ErrorBox(text);
        }
        LogError("Accounting Interface " + text);
        if (Interactive())
            EnableOK(true);
        return;
    }
    // Header.
    if (Interactive())
        Panel(QStringLiteral("Sending Journal Entry Header"));
    QByteArray reply;
    QString transId;
    QString errorText;
    bool accepted = false;
    if (!Exchange(QStringLiteral("AI_PST_START"), reply)) {
        if (Interactive())
            Panel(QStringLiteral("Failure - Sending Journal Entry Header"));
    } else if (!ScanReply(reply, QStringLiteral("StartWIP_"), true)) {
        transId.clear();
        ErrorBox(QStringLiteral("XML Scanner could not initialized "));
    } else {
        const QString rtnCode = Read(QStringLiteral("StartWIP_RtnCode"));
        const QString sendline = Read(QStringLiteral("StartWIP_Sendline"));
        const QString errorCode = Read(QStringLiteral("StartWIP_ErrorCode"));
        const QString errorMessage = Read(QStringLiteral("StartWIP_ErrorMessage"));
        transId = Read(QStringLiteral("StartWIP_TransID"));
        // A Sendline is the DMS's fatal error: the entry must not be posted on, as the
        // message to the user says.
        accepted = rtnCode == "0" && errorCode == "0" && errorMessage.isEmpty() && !transId.isEmpty() &&
                   sendline.isEmpty();
        errorText = errorMessage;
        if (!sendline.isEmpty()) {
            if (Interactive()) {
                Panel(QStringLiteral("Fatal posting error encountered - Transaction not posted"));
                ErrorBox(sendline);
            }
            // With a user present the Sendline replaces the error message; unattended it only
            // fills an empty one, so the DMS's own ErrorMessage is kept when both came.
            if (Interactive() || errorText.isEmpty())
                errorText = sendline;
        }
    }
    const QString je = TransIdPiece(transId, 3);
    if (accepted) {
        const QString detailPath = Path("AI_PST_DETAIL_Request.xml");
        // The detail request was generated before the DMS had given out an ID, so it holds a
        // placeholder until now.
        ReplacePlaceholder(detailPath, QStringLiteral("sTransIDs"), transId);
        if (Interactive())
            Panel(QStringLiteral("Sending Journal Entry Detail"));
        if (!Exchange(QStringLiteral("AI_PST_DETAIL"), reply)) {
            // The same call with its arguments swapped undoes the replacement, so the file, and
            // the copy stored in the status row, holds the placeholder again.
            ReplacePlaceholder(detailPath, transId, QStringLiteral("sTransIDs"));
            // The entry's fate on the DMS is unknown: record the failure, never a posting.
            bMarlowComm_Error = true;
            if (errorText.isEmpty())
                errorText = QStringLiteral("Timeout while waiting for XML reply.");
        } else {
            // Scanned into the same list without a fresh start; the credit and debit amounts of
            // the status row come from this reply.
            ScanReply(reply, QStringLiteral("TransWIP_"), false);
            const QString rtnCode = Read(QStringLiteral("TransWIP_RtnCode"));
            if (rtnCode == "0") {
                if (Interactive())
                    Panel(bValidationOnly ? "Journal Entry " + je + " Validated with no errors"
                                          : "Journal Entry " + je + " Updated on the DMS");
            } else {
                // Has to run before the socket is closed below, as it uses the same connection. It
                // brings the error count and the messages for the status row.
                ErrorStep(transId);
                if (Interactive())
                    Panel(QStringLiteral("Detail - error(s) were encountered while %1 this transaction").arg(PostingOptionMsg));
                // Closed before the question, which may stay unanswered for long; RemoveEntry
                // opens a connection of its own.
                Hub.SocketClose();
                // Keeping the entry is the default, so an unattended posting leaves an entry with
                // errors on the DMS. A validation is not asked about either; only a user's No
                // removes the entry.
                bool retain = true;
                if (Interactive() && !bValidationOnly)
                    retain = TMessages::Instance().MessageDlg(
                                 QStringLiteral("Error(s) were encountered while posting this transaction\rRetain the "
                                                "transaction on the DMS ?"),
                                 TMsgKind::Confirmation, TMsgButtons::YesNo) == mrYes;
                if (!retain) {
                    RemoveEntry(transId);
                    bTransactionRemoved = true;
                } else if (bValidationOnly) {
                    bValidationError = true;
                    Panel("Journal Entry " + je + " validated with error(s)");
                } else {
                    Panel("Journal Entry " + je + " saved on the DMS with error(s)");
                }
            }
        }
    } else {
        Hub.SocketClose();
        // A refused header may still have come back with an ID. The entry it names is then taken
        // off the DMS, except in a validation run.
        if (!bValidationOnly && !transId.isEmpty())
            RemoveEntry(transId);
        const QString text = QStringLiteral("Invalid Accounting Interface Group or IP Address");
        if (Interactive()) {
            Panel(text);
            ErrorBox(text);
        }
        LogError(text);
        // A rejected header always leaves its row, so the day shows why it was not posted.
        deleteRow = false;
        bInvalidGroup = true;
        // Cleared after its last use, so the row is written as rejected, with empty source and
        // reference and without amounts.
        transId.clear();
    }
    // Needed for the paths on which the detail went through or timed out, where the connection is
    // still open; on the others it was closed before or reopened by RemoveEntry.
    Hub.SocketClose();
    UpdateKpxPostingStatus(CompleteDate, transId, errorText, deleteRow);
    if (Interactive())
        EnableOK(true);
}

// Works on the connection KpxPosting holds open. Its result is not returned: the count is picked
// up from the tag list, and the messages from the reply file that FillTagMap stores in the row.
void TAIAcctgTrans::ErrorStep(const QString& transId) {
    ReplacePlaceholder(Path("AI_PST_ERROR_Request.xml"), QStringLiteral("sTransIDs"), transId);
    if (Interactive())
        Panel(QStringLiteral("Retrieving Journal Entry Error Messages from the DMS"));
    QByteArray reply;
    if (Exchange(QStringLiteral("AI_PST_ERROR"), reply))
        ScanReply(reply, QStringLiteral("ErrWIP_"), false);
}

// Takes the entry off by sending the AI_PST_COMMIT request with the ID filled in. The caller must
// have closed the former connection; the one opened here is left open for the SocketClose at the
// end of KpxPosting.
void TAIAcctgTrans::RemoveEntry(const QString& transId) {
    const QString je = TransIdPiece(transId, 3);
    const auto [address, port] = KpxHost();
    if (!Hub.SocketOpen(address, port))
        return;
    if (Interactive())
        Panel("Journal Entry " + je + " being removed from the DMS");
    // Filled just before sending, because the ID was unknown when the request was generated.
    ReplacePlaceholder(Path("AI_PST_COMMIT_Request.xml"), QStringLiteral("sTransIDs"), transId);
    QByteArray reply;
    Exchange(QStringLiteral("AI_PST_COMMIT"), reply);
    if (Interactive())
        Panel("Journal Entry " + je + " removed from the DMS");
}

// --- status rows -------------------------------------------------------------------------------

void TAIAcctgTrans::FillTagMap(TTable& status) {
    // Stores the raw exchange in the row. A file that does not exist leaves its field untouched,
    // so a row shows how far the exchange got. The row must be in insert or edit state. Latin-1
    // maps each byte to one character, so the content survives the trip into the field.
    for (const TTagMapEntry& e : TagMap) {
        const QString base = QString::fromLatin1(e.FilePrefix);
        const QString ext = QString::fromLatin1(e.Ext);
        const QString request = Path(base + "Request" + ext), reply = Path(base + "Reply" + ext);
        if (QFileInfo::exists(request))
            status.FieldByName(QString::fromLatin1(e.Prefix) + "Request").SetAsString(QString::fromLatin1(ReadFile(request)));
        if (QFileInfo::exists(reply))
            status.FieldByName(QString::fromLatin1(e.Prefix) + "Reply").SetAsString(QString::fromLatin1(ReadFile(reply)));
    }
}

// Reads the messages from the row and not from the file, so it works only after FillTagMap has
// filled the row; ReplaceStatusRow keeps that order. Several messages are separated by a blank
// line.
QString TAIAcctgTrans::ErrorList(TTable& status) {
    return TdmdAI::XMLTagValues(status.FieldByName("ErrorMsgReply").AsString(), QStringLiteral("<ErrMsg>"),
                                QStringLiteral("</ErrMsg>"))
        .join("\r\r");
}

// Keeps one row per day by deleting the old one and appending a new one. The fields common to both
// interfaces are set here; fill adds the amounts, messages and status of its own interface, and
// runs while the new row is still unposted.
void TAIAcctgTrans::ReplaceStatusRow(const QString& completeDate, const QString& sourceCo, const QString& reference,
                                     bool deleteRow, const std::function<void(TTable&)>& fill) {
    AI.OpenAIPostStatus();
    TTable& s = AI.tblAIPostStatus;
    // One transaction spans the delete and the append, so the day's old row and its replacement
    // change together at the commit.
    TTransaction transaction(AI.CompanyDb());
    s.Refresh();
    if (s.Locate("VoucherDate", completeDate))
        s.Delete();
    if (!deleteRow) {
        s.Append();
        s.FieldByName("VoucherSeqDate").SetAsString(ToSeqDate(completeDate));
        // Before fill, since fill may call ErrorList, which reads the ErrorMsgReply field set
        // here.
        FillTagMap(s);
        s.FieldByName("VoucherDate").SetAsString(completeDate);
        s.FieldByName("SourceCo").SetAsString(sourceCo);
        s.FieldByName("Reference").SetAsString(reference);
        s.FieldByName("TransactionDate").SetAsString(TClock::Instance().Today().toString("MM/dd/yyyy"));
        fill(s);
        s.Post();
    }
    transaction.Commit();
}

// The order is the rule: the library's result is tested before the connection flag, and the
// caller's text is used only when neither speaks. Result 0 with bMarlowComm_Error set gives
// "Marlow Connection Failure"; result 1 gives the processing error even if the flag is set.
QString TAIAcctgTrans::FailureStatus(const QString& otherwise) const {
    if (HublinkErrorResult == 1)
        return QStringLiteral("Processing Error Encountered");
    if (HublinkErrorResult == 2)
        return QStringLiteral("Application Error Encountered");
    if (HublinkErrorResult == 3)
        return QString();
    if (bMarlowComm_Error)
        return QStringLiteral("Marlow Connection Failure");
    return otherwise;
}

void TAIAcctgTrans::UpdateKpxPostingStatus(const QString& completeDate, const QString& transID,
                                           const QString& errorMessage, bool bDeleteRec) {
    // Kept for PostingFailure, which adds it to the status it reads back from the row.
    ErrorText = errorMessage;
    ReplaceStatusRow(completeDate, TransIdPiece(transID, 1), TransIdPiece(transID, 3), bDeleteRec, [&](TTable& s) {
        s.FieldByName("TransactionID").SetAsString(transID);
        QString errorCount = QStringLiteral("0");
        // Amounts and error count exist only for an entry the DMS opened; without an ID the tag
        // list may hold values that do not belong to one.
        if (!transID.isEmpty()) {
            s.FieldByName("CreditAmount").SetAsString(StatusAmount(TagList.Value("TransWIP_CreditAmt")));
            s.FieldByName("DebitAmount").SetAsString(StatusAmount(TagList.Value("TransWIP_DebitAmt")));
            // This tag comes from ErrorStep alone, so when the detail was accepted it is missing
            // and counts as "0".
            errorCount = TagList.Value("ErrWIP_ErrCnt").trimmed();
            if (errorCount.isEmpty())
                errorCount = QStringLiteral("0");
            s.FieldByName("ErrorCount").SetAsInteger(errorCount.toInt());
        }
        // Tested before the error count, so that a removed entry, a validation or a lost
        // connection cannot get a status beginning with "Posted", the word PostedDay goes by.
        if (transID.isEmpty() || bTransactionRemoved || bValidationOnly || bMarlowComm_Error) {
            s.FieldByName("ErrorMessage").SetAsString(errorMessage.isEmpty() ? ErrorList(s) : errorMessage);
            const QString rejected =
                bValidationOnly ? (bValidationError ? QStringLiteral("Validated with Error(s)")
                                                    : QStringLiteral("Validation Successful"))
                : bInvalidGroup ? QStringLiteral("Invalid Group or IP Address")
                                : QStringLiteral("Rejected with Error(s)");
            // FailureStatus has the last word over the text chosen above: a validation whose
            // detail timed out reads "Marlow Connection Failure" and not "Validation Successful".
            s.FieldByName("Status").SetAsString(FailureStatus(rejected));
        } else if (errorCount != "0") {
            s.FieldByName("Status").SetAsString(QStringLiteral("Posted to WIP with Error(s)"));
            s.FieldByName("ErrorMessage").SetAsString(ErrorList(s));
        } else {
            // An accepted entry. ID "01*2*5512" with no errors under option "P" gives "Posted to
            // G/L" with Reference "5512"; with an error count of "2" the branch above gives
            // "Posted to WIP with Error(s)".
            s.FieldByName("ErrorMessage").Clear();
            s.FieldByName("Status").SetAsString(PostingOption == "P" ? QStringLiteral("Posted to G/L")
                                                                     : QStringLiteral("Posted to WIP"));
        }
    });
}

// --- R&R ---------------------------------------------------------------------------------------

void TAIAcctgTrans::RrPosting() {
    // Unlike KPX, the whole voucher goes out in one request and one reply. The status row is made
    // from both: store, key and amounts from the request, the verdict from the reply.
    if (CompleteDate.trimmed().isEmpty())
        return;
    EnableOK(false);
    bTransactionRemoved = false;
    bValidationError = false;
    const QString requestPath = Path("AI_PST_START_Request.xml");
    const QString replyPath = Path("AI_PST_START_Reply.xml");
    const QDateTime now = TClock::Instance().Now();
    // The generated request holds placeholders for the time of sending, filled here from one clock
    // reading so that date and time cannot fall on two sides of midnight.
    ReplacePlaceholder(requestPath, QStringLiteral("sTimeStampDates"), now.date().toString("MM/dd/yyyy"));
    ReplacePlaceholder(requestPath, QStringLiteral("sTimeStampTimes"), now.time().toString("hh:mm:ss"));
    // The request itself is scanned, because the status row and the messages below take the store,
    // the key and the amounts from it. This happens before the <Echo> lines are removed, so the
    // scan sees the request as generated.
    const bool scanned = ScanReply(ReadFile(requestPath), QStringLiteral("RequestData_"), true);
    RemoveLinesContaining(requestPath, QStringLiteral("<Echo>"));
    if (!scanned) {
        ErrorBox(QStringLiteral("XML Scanner could not initialized "));
        if (Interactive())
            EnableOK(true);
        return;
    }
    TTable& rr = AI.tblRrAcctgIntrfc;
    OpenInterfaceRow(rr);
    Action(QStringLiteral("Accounting Interface:"));
    if (Interactive()) {
        Panel(QStringLiteral("Connecting to Host DMS IP Address %1")
                  .arg(rr.Active() ? rr.FieldByName("HostDmsIpAddress").AsString().trimmed() : QString()));
        Pump();
        Panel(QStringLiteral("Sending Journal Voucher to DMS"));
    }
    // Any reply read or stored after this point then belongs to the call below.
    QFile::remove(replyPath);
    bool result = false;
    // A PostRnR function in the services takes the place of the web service call. Both read the
    // request file, write the reply file and answer with a bool.
    if (Svc().PostRnR) {
        result = Svc().PostRnR(requestPath, replyPath);
    } else {
        TJEXParams params(CacheValues());
        params.ShowXML = QStringLiteral("0");
        params.XMLPathNameRequest = requestPath;
        params.XMLPathNameResponse = replyPath;
        RequestJEXPostRnR(params);
        result = params.Result;
    }
    QString m;
    QString status;
    QString statusCode;
    if (!result) {
        m = QStringLiteral("Failure - Sending Journal Voucher");
        if (Interactive()) {
            Panel(m);
            ErrorBox(m);
        }
        status = QStringLiteral("Failure");
        // With result 1, FailureStatus gives the row "Processing Error Encountered".
        HublinkErrorResult = 1;
    } else {
        RemoveLinesContaining(replyPath, QStringLiteral("<!DOCTYPE"));
        ScanReply(ReadFile(replyPath), QStringLiteral("ResponseData_"), false);
        statusCode = TagList.Value("ResponseData_StatusCode").trimmed();
        status = TagList.Value("ResponseData_Status").trimmed();
        // A reply without a status is a failure. Code "700" turns any status into "Success", but
        // because a code is present it still counts as saved with errors: the row reads "Posted to
        // DMS with Error(s)". "Success" without a code reads "Posted to DMS".
        if (status.isEmpty())
            status = QStringLiteral("Failure");
        if (statusCode == "700")
            status = QStringLiteral("Success");
        const QString genTransStatus = TagList.Value("ResponseData_GenTransStatus");
        const QString key = TagList.Value("RequestData_DMSRecKey");
        if (status == "Success" && !statusCode.isEmpty()) {
            Panel("Journal Voucher " + key + " saved on the DMS with error(s)");
            m = genTransStatus;
        } else if (status == "Success") {
            Panel("Journal Voucher " + key + " Updated on the DMS");
        } else {
            m = statusCode + " " + genTransStatus;
            if (Interactive())
                Panel(QStringLiteral("Fatal posting error encountered - Transaction not posted"));
            // The two parts were joined with a blank, so a single blank means both were empty. The
            // reply's general error text is used then, and a severity of "Fatal" sets result 1
            // unless a result is already there.
            if (m == " ") {
                m = TagList.Value("ResponseData_Error");
                if (HublinkErrorResult == 0 && TagList.Value("ResponseData_Severity").trimmed() == "Fatal")
                    HublinkErrorResult = 1;
            }
            ErrorBox(m);
        }
    }
    // The error log holds errors only: a voucher the DMS took without a word writes nothing.
    if (!m.trimmed().isEmpty())
        LogError("Accounting Interface " + m);
    UpdateRrPostingStatus(CompleteDate, status, statusCode, m, false);
    if (Interactive())
        EnableOK(true);
}

// An empty status means that GeneratePosting failed before anything was sent. No request has been
// scanned for the day then, so store, key and amounts are left empty instead of being read from
// the tag list.
void TAIAcctgTrans::UpdateRrPostingStatus(const QString& completeDate, const QString& status, const QString& statusCode,
                                          const QString& message, bool deleteRow) {
    ErrorText = message;
    QString storeNo, key;
    if (!status.isEmpty()) {
        storeNo = TagList.Value("RequestData_StoreNo");
        key = TagList.Value("RequestData_DMSRecKey");
    }
    ReplaceStatusRow(completeDate, storeNo, key, deleteRow, [&](TTable& s) {
        QString errorCount = QStringLiteral("0");
        if (!status.isEmpty()) {
            s.FieldByName("CreditAmount").SetAsString(StatusAmount(TagList.Value("RequestData_CreditAmt")));
            s.FieldByName("DebitAmount").SetAsString(StatusAmount(TagList.Value("RequestData_DebitAmt")));
            // Derived from the status code alone: a code of any kind counts as one error, no code
            // as none.
            errorCount = statusCode.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
            s.FieldByName("ErrorCount").SetAsInteger(errorCount.toInt());
        }
        // Anything but "Success" gets the failure text. The two branches below it write a status
        // beginning with "Posted", which marks the day as done for PostedDay.
        if (status != "Success") {
            s.FieldByName("ErrorMessage").SetAsString(message.isEmpty() ? ErrorList(s) : message);
            s.FieldByName("Status").SetAsString(FailureStatus(QStringLiteral("Processing Error Encountered")));
        } else if (errorCount != "0") {
            s.FieldByName("Status").SetAsString(QStringLiteral("Posted to DMS with Error(s)"));
            s.FieldByName("ErrorMessage").SetAsString(message);
        } else {
            s.FieldByName("ErrorMessage").Clear();
            s.FieldByName("Status").SetAsString(QStringLiteral("Posted to DMS"));
        }
    });
}

// --- template transfer -------------------------------------------------------------------------

namespace {
// The tables to move, with the interface's own row first and then the three template tables. Any
// type other than "KPX" is taken as RR. Tables the company database lacks are left out, so the
// callers can open each entry.
QList<TTransferTable> TransferList(TDatabase& db, const QString& type) {
    QList<TTransferTable> list;
    if (type == "KPX")
        list << TTransferTable{MarlowTableName(ttKpxAcctgIntrfc), "KPX", false, false, {"LoginPassword", "ProductServerPassword"}};
    else
        list << TTransferTable{MarlowTableName(ttRrAcctgIntrfc), "RR", false, false, {"LoginPassword"}};
    list << TTransferTable{MarlowTableName(ttAIPostTmpltDef), "DEF", false, false, {}}
         << TTransferTable{MarlowTableName(ttAIPostTmpltHdr), "HDR", true, false, {}}
         << TTransferTable{MarlowTableName(ttAIPostTmpltDtl), "DTL", false, true, {}};
    QList<TTransferTable> present;
    for (const TTransferTable& t : list)
        if (db.TableExists(t.Name))
            present << t;
    return present;
}

// The module's own table object, as opposed to the local one a transfer works on. It never returns
// null: a code not listed gets the detail table, so pass only codes from TransferList.
TTable* ModuleTable(TdmdAI& ai, const QString& code) {
    if (code == "KPX") return &ai.tblKpxAcctgIntrfc;
    if (code == "RR") return &ai.tblRrAcctgIntrfc;
    if (code == "DEF") return &ai.tblAIPostTmpltDef;
    if (code == "HDR") return &ai.tblAIPostTmpltHdr;
    return &ai.tblAIPostTmpltDtl;
}
} // namespace

// Sends each table that has changed since the host last took it. Version 7 against HostVersion 6
// is sent and HostVersion becomes 7, so the next run skips it. A failure concerns its own table
// only: it is logged, its stamp stays and the loop goes on.
void TAIAcctgTrans::SendTables() {
    if (Type.isEmpty())
        Type = Svc().CurrentInterfaceType();
    EnableOK(false);
    for (const TTransferTable& entry : TransferList(AI.CompanyDb(), Type)) {
        const QString description = Description(entry.Code);
        TTable t;
        t.SetDatabase(&AI.CompanyDb());
        t.SetTableName(entry.Name);
        try {
            t.Open();
            t.First();
            // An empty table has no record with versions to compare, so it is not skipped here but
            // left to the line builder. bForceResync sends even when the versions match.
            if (!bForceResync && !t.IsEmpty() &&
                t.FieldByName("Version").AsInteger() == t.FieldByName("HostVersion").AsInteger()) {
                t.Close();
                continue;
            }
            if (entry.Header)
                AI.RemoveDMSSpecificHdrFields();
            if (entry.Detail)
                AI.RemoveDMSSpecificDtlFields();
            // The cleanup above belongs to the module and not to this local table object, so the
            // rows are read again before the line is built.
            t.Refresh();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("Unable to read %1: %2").arg(MessageName(entry.Code), QString::fromUtf8(e.what())));
            continue;
        }
        QByteArray line;
        QString refusal;
        // Two outcomes send nothing: false with a refusal text, which is reported, and true with
        // an empty line, which is passed over without a message.
        if (!TAITransferLine::Build(t, entry.Detail, entry.Passwords, TdmdAI::Cipher(), MessageName(entry.Code), line,
                                    refusal)) {
            Panel(QStringLiteral("Failed to Send %1").arg(description));
            LogError(refusal);
            ErrorBox(refusal);
            t.Close();
            continue;
        }
        if (line.isEmpty()) {
            t.Close();
            continue;
        }
        Action(QStringLiteral("Sending Posting Template:"));
        Panel(description);
        const QString sendFile = Path("AI_" + entry.Code + "_Send.txt");
        try {
            QFile::remove(sendFile);
            // The line carries plain passwords: owner-only, and gone once the library read it.
            if (!TPrivateFiles::Write(sendFile, line))
                throw std::runtime_error("Unable to write " + sendFile.toStdString());
            QString message;
            HublinkErrorResult = Hub.SendAcctTable(CompanyCode(), entry.Code, sendFile, &message);
            QFile::remove(sendFile);
            if (HublinkErrorResult <= 0) {
                Panel("Successfully Sent " + description);
                // Back to the first record, the one whose two versions are compared at the start.
                // The stamp is set only after success, or a failed table would be skipped next
                // time.
                t.First();
                t.Edit();
                t.FieldByName("HostVersion").SetAsInteger(t.FieldByName("Version").AsInteger());
                t.Post();
            } else {
                const QString panel = QStringLiteral("Failed to Send %1").arg(description);
                Panel(panel);
                const QString kind = ErrorKind(HublinkErrorResult);
                const QString text = kind.isEmpty() ? QString() : kind + "\r" + message + "\r\r" + panel;
                LogError(text.isEmpty() ? panel : text);
                ErrorBox(text.isEmpty() ? panel : text);
            }
        } catch (const std::exception& e) {
            // The exception may have come before the removal above was reached, so the file with
            // the passwords is deleted here as well.
            QFile::remove(sendFile);
            // A send that broke off is a failed send: the stamps stay, the next send repeats it.
            const QString panel = QStringLiteral("Failed to Send %1").arg(description);
            Panel(panel);
            LogError(panel + " " + QString::fromUtf8(e.what()));
        }
        t.Close();
        // If the module has the same table open, it is refreshed to show the new stamp.
        TTable* own = ModuleTable(AI, entry.Code);
        if (own->Active())
            own->Refresh();
    }
    if (Interactive())
        EnableOK(true);
}

// Replaces local template tables with the host's copy, one at a time. Host failure, an empty file,
// a refused restore and an exception while finishing all set failed, which leads to one common
// report; the remaining tables are still tried.
void TAIAcctgTrans::RestoreTables() {
    if (Type.isEmpty())
        Type = Svc().CurrentInterfaceType();
    EnableOK(false);
    for (const TTransferTable& entry : TransferList(AI.CompanyDb(), Type)) {
        const QString description = Description(entry.Code);
        const QString tableName = MessageName(entry.Code);
        Action(QStringLiteral("Recovering Posting Template:"));
        Panel(description);
        const QString recoverFile = Path("AI_" + entry.Code + "_Recover.txt");
        // Without this a file left by an earlier run could be taken for the host's answer.
        QFile::remove(recoverFile);
        QString message;
        HublinkErrorResult = Hub.GetAcctTable(CompanyCode(), entry.Code, recoverFile, &message);
        bool failed = false;
        QList<QStringList> records;
        if (HublinkErrorResult >= 1) {
            failed = true;
            Panel(QStringLiteral("Failed Recovery of %1").arg(description));
            ErrorBox(ErrorKind(HublinkErrorResult) + "\r" + message + "\r\r" +
                     QStringLiteral("Unable to RECOVER posting template %1 from the Marlow Host system").arg(tableName));
        } else {
            // The file was written by the library, so its access rights are narrowed here, before
            // it is read.
            QFile::setPermissions(recoverFile, TPrivateFiles::FileMode);
            records = TAITransferLine::Records(ReadFile(recoverFile));
            // The host's copy carries plain passwords: it does not stay on disk.
            QFile::remove(recoverFile);
            // No records counts as a failure, which skips the restore and leaves the local table
            // as it was.
            failed = records.isEmpty();
        }
        if (!failed) {
            TTable* own = ModuleTable(AI, entry.Code);
            const bool wasOpen = own->Active();
            // The module's table is closed while a separate object rewrites the same table, and
            // its former state is remembered for reopening.
            own->Close();
            TTable t;
            t.SetDatabase(&AI.CompanyDb());
            t.SetTableName(entry.Name);
            QString error;
            if (!TAITransferLine::Restore(t, records, entry.Detail, entry.Passwords, TdmdAI::Cipher(), error)) {
                failed = true;
                LogError(error);
            }
            t.Close();
            if (!failed) {
                try {
                    // Follows the restore, once the local object is closed. An exception in this
                    // step still marks the table as failed, although its records have been
                    // written.
                    AI.SetFileVersion(*own);
                    if (entry.Header)
                        AI.RemoveDMSSpecificHdrFields();
                    if (entry.Detail)
                        AI.RemoveDMSSpecificDtlFields();
                    Panel("Successful Recovery of " + description);
                } catch (const std::exception& e) {
                    failed = true;
                    LogError(QString::fromUtf8(e.what()));
                }
            }
            // Reopened after a failure too, so the module finds the table as open as before.
            // Active is tested because the steps above may already have opened it.
            if (wasOpen && !own->Active())
                own->Open();
        }
        if (failed) {
            Panel(QStringLiteral("Failed Recovery of %1").arg(description));
            LogError(QStringLiteral("Unable to RECOVER posting template %1 from the Marlow Host for Company %2")
                         .arg(tableName, Svc().CurrentCompanyName()));
        }
    }
    if (Interactive())
        EnableOK(true);
}
