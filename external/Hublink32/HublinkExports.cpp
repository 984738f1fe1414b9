// The exported C calls of the stand-in communications library. Each converts its short
// strings and hands over to the session, the settings or a dialog; no call throws.
#include "external/Hublink32/Hublink32Api.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <cstdlib>
#include <cstring>

#include "external/Hublink32/CommStat.h"
#include "external/Hublink32/HublinkAuthPrefDialog.h"
#include "external/Hublink32/HublinkConfigDialog.h"
#include "external/Hublink32/HublinkPasswordDialog.h"
#include "external/Hublink32/HublinkPosting.h"
#include "external/Hublink32/HublinkSession.h"
#include "external/Hublink32/HublinkTextViewer.h"
#include "external/Hublink32/HublinkUsers.h"

namespace {

THublinkSession& Session() { return THublinkSession::Instance(); }

// s[0] is the length and the text starts at s[1], with no NUL needed: the bytes 2, 'O', 'K' give
// "OK". Null gives an empty string, so the exports can pass their arguments straight in.
QString In(HlIn s) { return s ? QString::fromLatin1(reinterpret_cast<const char*>(s + 1), s[0]) : QString(); }

QByteArray InBytes(HlIn s) { return s ? QByteArray(reinterpret_cast<const char*>(s + 1), s[0]) : QByteArray(); }

// Cuts at 255 bytes because the length must fit in one byte: a text of 300 characters is stored as
// length 255 and its first 255 characters. No NUL is added, so the caller must go by the length
// byte. A null target is skipped.
void Out(HlOut target, const QString& text) {
    if (!target)
        return;
    const QByteArray bytes = text.toLatin1().left(255);
    target[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(target + 1, bytes.constData(), size_t(bytes.size()));
}

// The cast gives null both when no application object exists and when it is a plain
// QCoreApplication or QGuiApplication; widgets may be created in neither case.
bool HaveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Answers the user must read at once (a refused logon); never on a headless run, where no
// one could close the box.
bool ShowsAnswers() { return HaveGui() && QGuiApplication::platformName() != QLatin1String("offscreen"); }

// A path inside the served folder for a remote address (a URL's path or a relative name);
// empty when it would leave that folder.
QString ServedPath(const QString& remote) {
    QString relative = remote.trimmed();
    const QUrl url(relative);
    // The scheme must be longer than one letter, so the drive letter of a path such as C:/x is not
    // taken for a URL scheme.
    if (url.isValid() && url.scheme().size() > 1)
        relative = url.path();
    relative.replace('\\', '/');
    // A leading slash would make absoluteFilePath ignore the served folder and return the name as
    // an absolute path, so all of them go: "//a/b.txt" becomes "a/b.txt".
    while (relative.startsWith('/'))
        relative.remove(0, 1);
    if (relative.isEmpty())
        return {};
    const QDir served(THublinkSettings().ServedFolder());
    const QString base = QDir::cleanPath(served.absolutePath());
    const QString full = QDir::cleanPath(served.absoluteFilePath(relative));
    // cleanPath has already resolved ".." by text, so "a/../../x" now lies outside base and is
    // refused. The added slash keeps a sibling folder such as served2 from matching served.
    if (!full.startsWith(base + "/"))
        return {};
    const QFileInfo info(full);
    // The text test cannot see symbolic links, so an existing target is resolved and tested
    // against the resolved base. A missing file has no canonical path; it passes here, and the
    // callers test isFile.
    if (info.exists()) {
        const QString canonicalBase = QFileInfo(base).canonicalFilePath();
        if (!info.canonicalFilePath().startsWith(canonicalBase + "/"))
            return {};
    }
    return full;
}

// Copies a file by way of a temporary name so a reader never sees half of it.
bool CopyAtomically(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QDir().mkpath(QFileInfo(to).absolutePath());
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    target.write(source.readAll());
    // commit renames the temporary file over the target and reports an earlier write error as
    // failure, so the old target stays when the copy goes wrong.
    return target.commit();
}

bool WriteAtomically(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(content);
    return f.commit();
}

// Guards names that become part of a file path or a name filter: no slashes or wildcards, 1 to 64
// characters, and no dot in front, which rules out "..".
bool IsPlainName(const QString& name) {
    static const QRegularExpression plain("^[A-Za-z0-9_.-]{1,64}$");
    return plain.match(name).hasMatch() && !name.startsWith('.');
}

// Send and Get must build the same name, so both come here. The customer is upper-cased and the
// code keeps its case: " ab12 " with "t1" gives AB12_t1.tbl. Callers check both parts with
// IsPlainName first, since they go into the path.
QString AcctTablePath(const QString& cmf, const QString& code) {
    return QDir(THublinkSettings().Folder()).filePath("AcctTables/" + cmf.trimmed().toUpper() + "_" + code.trimmed() + ".tbl");
}

QString ConnectedText() { return QStringLiteral("Connected to %1").arg(THublinkSettings().HostAddress()); }

} // namespace

extern "C" {

uint8_t HublinkMarlowHostOpen(HlBool unattended, HlIn userId, HlIn productCode) {
    const uint8_t result = Session().HostOpen(unattended != 0, In(userId), In(productCode));
    if (result == 0)
        TCommStat::ShowStatus(ConnectedText());
    return result;
}

void HublinkShowProgress(HlIn text) {
    // The whole text is rebuilt each time, so the new line replaces the previous progress line
    // instead of adding to it.
    if (Session().IsHostOpen())
        TCommStat::ShowStatus(ConnectedText() + u'\n' + In(text));
}

uint8_t HublinkMarlowHostSendRcv(char* buffer, uint16_t* length, HlIn sessionCode, HlIn tag) {
    if (!buffer || !length)
        return 5;
    // Takes the shorter of the stated length and the text up to the first NUL, never looking past
    // the buffer: a length of 10 with a NUL at offset 6 sends 6 bytes.
    const qsizetype n = qMin<qsizetype>(*length, qsizetype(::strnlen(buffer, HL_HOST_BUFFER_SIZE)));
    QByteArray reply;
    const uint8_t result = Session().HostSendReceive(QByteArray(buffer, n), reply, In(sessionCode), In(tag));
    if (result == 1 || result == 2) {
        // Leaves room for the closing NUL: at most 4095 bytes go into the cleared buffer. The
        // caller must supply the full 4096 bytes, however short the request, as all of them are
        // overwritten. With any other result buffer and length keep the request.
        reply.truncate(HL_HOST_BUFFER_SIZE - 1);
        std::memset(buffer, 0, HL_HOST_BUFFER_SIZE);
        std::memcpy(buffer, reply.constData(), size_t(reply.size()));
        *length = uint16_t(reply.size());
    }
    return result;
}

void HublinkMarlowHostClose(void) {
    Session().HostClose();
    TCommStat::HideStatus();
}

HlBool HublinkMessagePending(void) {
    const THublinkSettings s;
    return s.Number("Messages/Unread", 0) != 0 && s.Number("Messages/Count", 0) > 0;
}

void HublinkUpdatePending(HlOut updateText) { Out(updateText, THublinkSettings().Text("Updates/Pending")); }

void HublinkEnableMessage(HlIn hostCode) {
    THublinkSettings s;
    s.SetValue("Messages/EnabledFor", In(hostCode).trimmed());
}

uint8_t HublinkInitTerminal2(HlIn, HlIn, HlIn, HlIn, HlIn terminalId, HlIn) {
    if (!In(terminalId).trimmed().isEmpty())
        Session().SetTerminalId(In(terminalId));
    return 0;
}

uint8_t HublinkInit(HlIn, HlIn, HlIn) { return 0; }

uint8_t HublinkInitialize(void*, HlIn, HlIn, HlIn) { return 0; }

HlBool HublinkPreAuthenticate(HlIn cmf, HlIn userId, HlIn password, HlIn, HlIn, HlIn, HlIn terminalId, HlIn) {
    if (Session().PreAuthenticate(In(cmf), In(userId), In(password), In(terminalId)))
        return 1;
    if (ShowsAnswers())
        QMessageBox::warning(QApplication::activeWindow(), "Logon",
                             "The customer number, user id or password is not valid.");
    return 0;
}

void HublinkGetToken(HlIn cmf, HlIn, HlIn userId, HlOut token) { Out(token, Session().Token(In(cmf), In(userId))); }

void HublinkClearToken(void) { Session().ClearToken(); }

const char* HublinkGetTicket(HlIn ticketName) {
    // One buffer per name, so a ticket stays readable while the other one is fetched.
    static QMap<QString, QByteArray> buffers;
    static QMutex guard;
    QMutexLocker lock(&guard);
    // The key is trimmed and upper-cased, so " polk" and "POLK" share one slot. The slot owns the
    // bytes behind the returned pointer and the assignment below replaces them, so a caller who
    // wants to keep a ticket must copy it first.
    QByteArray& slot = buffers[In(ticketName).trimmed().toUpper()];
    slot = Session().Ticket(In(ticketName));
    return slot.constData();
}

void HublinkGetCMF(HlOut cmf) { Out(cmf, THublinkSettings().CMF()); }
void HublinkGetJurisdiction(HlOut jurisdiction) { Out(jurisdiction, THublinkSettings().Jurisdiction()); }
void HublinkGetLastPassword(HlOut password) { Out(password, Session().LastPassword()); }
void HublinkGetRegion(HlOut region) { Out(region, THublinkSettings().Region()); }
HlBool HublinkGetUseProxyServer(void) { return THublinkSettings().UseProxy() ? 1 : 0; }
int32_t HublinkGetProxyPort(void) { return THublinkSettings().ProxyPort(); }
void HublinkGetProxyServer(HlOut server) { Out(server, THublinkSettings().ProxyServer()); }
void HublinkGetProxyUser(HlOut user) { Out(user, THublinkSettings().ProxyUser()); }
void HublinkGetProxyPassword(HlOut password) { Out(password, THublinkSettings().ProxyPassword()); }

void HublinkSetTerminalID(HlIn terminalId) { Session().SetTerminalId(In(terminalId)); }

void HublinkPCID(HlOut securityCode) {
    // The code is the first 16 hexadecimal digits of a SHA-256 over this text, the machine id when
    // readable, and the terminal id. Changing the text, the order or the trimming changes the
    // codes of existing stations; so does a new terminal id.
    QByteArray seed = "Hublink32 PC\n";
    QFile id("/etc/machine-id");
    if (id.open(QIODevice::ReadOnly))
        seed += id.readAll().trimmed();
    seed += Session().TerminalId().toLatin1();
    Out(securityCode, QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(16).toUpper()));
}

void HublinkConfiguration(void) {
    if (!HaveGui())
        return;
    THublinkConfigDialog dialog{THublinkSettings()};
    dialog.exec();
}

uint8_t HublinkMarlowResetPassword(HlIn kind, HlIn cmf, HlIn userId, HlIn, HlIn, HlIn, HlIn, HlIn, HlIn, HlOut message) {
    const QString user = In(userId).trimmed().toUpper();
    const QString how = In(kind).trimmed().toUpper() == "A" ? "by authorisation code" : "by Marlow support";
    const QString text = QString("A password reset %1 was requested for user %2 (customer %3).").arg(how, user, In(cmf).trimmed());
    Session().Log(text);
    Out(message, text);
    if (HaveGui())
        QMessageBox::information(nullptr, "Password Reset", text);
    return 0;
}

uint8_t HublinkMarlowHostUpdatePw(HlIn, HlIn, HlIn) {
    const QString user = Session().UserId();
    if (user.isEmpty() || !HaveGui())
        return 4;
    THublinkPasswordDialog dialog(user);
    if (dialog.exec() != QDialog::Accepted)
        return 3;
    const THublinkSettings settings;
    THublinkUsers users(settings);
    // The current password is checked first, and || stops there when it is wrong, so SetPassword
    // runs only after a successful Verify.
    if (!users.Verify(users.CMFOf(user), user, dialog.Current()) || !users.SetPassword(user, dialog.NewPassword())) {
        Session().Log("Password update failed for user " + user);
        return 4;
    }
    Session().Log("Password updated for user " + user);
    return 0;
}

HlBool HublinkIsAuthPrefExist(void) {
    const QString user = Session().UserId();
    if (user.isEmpty())
        return 0;
    const THublinkUsers users{THublinkSettings()};
    return (!users.Email(user).isEmpty() || !users.Mobile(user).isEmpty()) ? 1 : 0;
}

void HublinkMarlowAuthPref(void) {
    const QString user = Session().UserId();
    if (user.isEmpty() || !HaveGui())
        return;
    THublinkUsers users{THublinkSettings()};
    THublinkAuthPrefDialog dialog(users.Email(user), users.Mobile(user));
    if (dialog.exec() == QDialog::Accepted)
        users.SetContacts(user, dialog.Email(), dialog.Mobile());
}

void HublinkViewMsg(void) {
    THublinkSettings s;
    QStringList lines;
    for (int i = 1; i <= s.Number("Messages/Count", 0); ++i)
        lines << s.Text(QString("Messages/Message%1").arg(i));
    if (HaveGui()) {
        THublinkTextViewer viewer("Host Messages", lines.isEmpty() ? "No messages." : lines.join("\n\n"));
        viewer.exec();
    }
    s.SetValue("Messages/Unread", 0);
}

void HublinkViewLog(void) {
    if (!HaveGui())
        return;
    QFile f(QDir(THublinkSettings().Folder()).filePath("Hublink32.log"));
    const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString("The log is empty.");
    THublinkTextViewer viewer("Communications Log", text);
    viewer.exec();
}

void HublinkListLogo(HlBool defaults, HlOut logoIds) {
    const QDir folder(QDir(THublinkSettings().ServedFolder()).filePath(defaults ? "Logos/Default" : "Logos/Other"));
    // Ids are file names without the last extension, sorted by name: a.png and b.v2.png give
    // "a|b.v2".
    QStringList ids;
    for (const QFileInfo& f : folder.entryInfoList(QDir::Files, QDir::Name))
        ids << f.completeBaseName();
    Out(logoIds, ids.join('|'));
}

uint8_t HublinkGetLogo(HlIn logoId, HlIn path, HlBool isDefault) {
    const QString id = In(logoId).trimmed();
    if (!IsPlainName(id))
        return 1;
    const QDir folder(QDir(THublinkSettings().ServedFolder()).filePath(isDefault ? "Logos/Default" : "Logos/Other"));
    // The id has passed IsPlainName, so the only wildcard in the filter is the one added here.
    // Sorting makes the choice repeatable: with acme.gif and acme.png present the first, acme.gif,
    // is copied.
    const QFileInfoList found = folder.entryInfoList({id + ".*"}, QDir::Files, QDir::Name);
    if (found.isEmpty())
        return 1;
    QString target = In(path).trimmed();
    if (target.isEmpty())
        return 1;
    // A folder as target gets the served file's own name added, extension included, so the caller
    // need not know the picture's type: /tmp/logos/ becomes /tmp/logos/acme.png.
    if (target.endsWith('/') || target.endsWith('\\') || QFileInfo(target).isDir())
        target = QDir(target).filePath(found.first().fileName());
    return CopyAtomically(found.first().absoluteFilePath(), target) ? 0 : 1;
}

void HublinkGetFileDateTimeString(HlIn remote, HlOut dateTime) {
    const QString path = ServedPath(In(remote));
    const QFileInfo info(path);
    // Gives fourteen digits from year to second, in local time. An empty answer covers both a
    // refused path and a missing file.
    Out(dateTime, !path.isEmpty() && info.isFile() ? info.lastModified().toString("yyyyMMddhhmmss") : QString());
}

void HublinkGetFile(HlIn remote, HlIn localPath, HlOut fetchedPath) {
    const QString path = ServedPath(In(remote));
    const QString local = In(localPath).trimmed();
    const bool ok = !path.isEmpty() && QFileInfo(path).isFile() && !local.isEmpty() && CopyAtomically(path, local);
    Out(fetchedPath, ok ? local : QString());
}

HlBool HublinkSocketOpen(HlIn address, HlIn port) { return Session().SocketOpen(In(address), In(port)) ? 1 : 0; }

HlBool HublinkSocketWrite(const char* data, int32_t length) {
    if (!data || length < 0)
        return 0;
    return Session().SocketWrite(QByteArray(data, length)) ? 1 : 0;
}

char* HublinkSocketReadUntil(HlIn delimiter, int32_t timeoutSeconds, int32_t* length) {
    QByteArray reply;
    if (!Session().SocketReadUntil(InBytes(delimiter), timeoutSeconds, reply))
        return nullptr;
    // malloc pairs with the free in HublinkFreeBuffer. The extra byte holds a NUL for callers that
    // treat the reply as text, and length leaves it out: a reply of 5 bytes takes 6 and reports 5.
    // When null is returned, length is untouched.
    char* out = static_cast<char*>(std::malloc(size_t(reply.size()) + 1));
    if (!out)
        return nullptr;
    std::memcpy(out, reply.constData(), size_t(reply.size()));
    out[reply.size()] = 0;
    if (length)
        *length = int32_t(reply.size());
    return out;
}

void HublinkFreeBuffer(char* buffer) { std::free(buffer); }

HlBool HublinkSocketWriteFromFileDelim(HlIn path, HlIn delimiter) {
    QFile f(In(path));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The delimiter goes out in the same write as the content, so the file itself need not end
    // with it.
    return Session().SocketWrite(f.readAll() + InBytes(delimiter)) ? 1 : 0;
}

HlBool HublinkSocketReadUntilToFileDelim(HlIn path, HlIn delimiter, int32_t timeoutSeconds, HlIn) {
    QByteArray reply;
    if (!Session().SocketReadUntil(InBytes(delimiter), timeoutSeconds, reply))
        return 0;
    // Reached only with a reply in hand, so a time-out leaves an existing file at path as it was.
    return WriteAtomically(In(path), reply) ? 1 : 0;
}

void HublinkSocketClose(void) { Session().SocketClose(); }

int32_t HublinkGeneratePosting(HlIn cmf, HlIn voucherDate, HlIn kind, HlIn validUserPath, HlIn startPath,
                               HlIn detailPath, HlIn documentPath, HlIn commitPath, HlIn errorPath, HlOut message) {
    const QString customer = In(cmf).trimmed(), date = In(voucherDate).trimmed();
    const QString interfaceKind = In(kind).trimmed();
    static const QRegularExpression dateShape("^[0-9]{8}$");
    if (customer.isEmpty() || !dateShape.match(date).hasMatch()) {
        Out(message, "A customer number and a voucher date (yyyymmdd) are required.");
        return 2;
    }
    const THublinkSettings settings;
    // A forced result comes after the argument check but before the host is asked or a file
    // written; 0 means off and lets the real work go on.
    if (const int forced = THublinkPosting::Forced(settings, "GenerateResult")) {
        Out(message, THublinkPosting::ForcedMessage(forced));
        return forced;
    }
    THublinkPosting posting(settings);
    // The day's deals, as the host holds them, come with the lines kept for the day.
    QList<QPair<QString, qint64>> dayFees;
    // A failed lookup is not an error here: the posting then rests on the lines kept for the day,
    // and HasFees decides whether the call goes on.
    if (Session().DayFees(customer, date, dayFees)) {
        QList<THublinkPosting::THostFee> fees;
        for (const auto& [control, cents] : dayFees)
            fees << THublinkPosting::THostFee{control, cents};
        posting.SetHostFees(fees);
    }
    if (!posting.HasFees(customer, date)) {
        // No journal entry of nothing: the caller is told and no request files are written.
        Out(message, THublinkPosting::NothingToPostMessage(date));
        return 3;
    }
    // Pairs each output path with the step whose request belongs in it, so the two cannot get out
    // of line; the loop writes them in this order.
    const struct {
        HlIn Path;
        THublinkPosting::TStep Step;
    } files[] = {
        {validUserPath, THublinkPosting::ValidUser}, {startPath, THublinkPosting::Start},
        {detailPath, THublinkPosting::Detail},       {documentPath, THublinkPosting::Document},
        {commitPath, THublinkPosting::Commit},       {errorPath, THublinkPosting::Error},
    };
    for (const auto& f : files) {
        const QString path = In(f.Path).trimmed();
        // An empty path counts as a write failure. The first failure ends the loop with 1, and
        // request files written before it stay, so 1 does not mean that no file exists.
        if (path.isEmpty() || !WriteAtomically(path, posting.Request(f.Step, customer, date, interfaceKind))) {
            Out(message, "Cannot write the posting request file " + path);
            return 1;
        }
    }
    Out(message, QString());
    return 0;
}

int32_t HublinkSendAcctTable(HlIn cmf, HlIn transferCode, HlIn path, HlOut message) {
    // The forced result is tested before the arguments, unlike in HublinkGeneratePosting, so it
    // comes back even for an invalid customer number.
    if (const int forced = THublinkPosting::Forced(THublinkSettings(), "SendResult")) {
        Out(message, THublinkPosting::ForcedMessage(forced));
        return forced;
    }
    if (!IsPlainName(In(cmf).trimmed()) || !IsPlainName(In(transferCode).trimmed())) {
        Out(message, "Invalid customer number or transfer code.");
        return 2;
    }
    if (!CopyAtomically(In(path), AcctTablePath(In(cmf), In(transferCode)))) {
        Out(message, "Cannot read " + In(path));
        return 1;
    }
    Out(message, QString());
    return 0;
}

int32_t HublinkGetAcctTable(HlIn cmf, HlIn transferCode, HlIn path, HlOut message) {
    if (const int forced = THublinkPosting::Forced(THublinkSettings(), "RecoverResult")) {
        Out(message, THublinkPosting::ForcedMessage(forced));
        return forced;
    }
    if (!IsPlainName(In(cmf).trimmed()) || !IsPlainName(In(transferCode).trimmed())) {
        Out(message, "Invalid customer number or transfer code.");
        return 2;
    }
    const QString stored = AcctTablePath(In(cmf), In(transferCode));
    // Tested apart from the copy so that an absent table and an unwritable target give different
    // messages, though both return 1.
    if (!QFileInfo(stored).isFile()) {
        Out(message, "No account table is stored for " + In(cmf).trimmed() + " " + In(transferCode).trimmed() + ".");
        return 1;
    }
    if (!CopyAtomically(stored, In(path))) {
        Out(message, "Cannot write " + In(path));
        return 1;
    }
    Out(message, QString());
    return 0;
}

} // extern "C"
