/*
 * Calls the communications library through entry points looked up by name when a wrapper runs, so
 * no function pointer is kept across an unload. A wrapper gets the symbol from Fn, passes text
 * through TSS, collects returned text in a TOut, and gives a fixed answer when the lookup yields
 * null. Instance() loads the library on first use, while an object made directly needs Load()
 * first. Loading and lookup share Error, which keeps the latest failure even after later calls
 * succeed. The function types written at the lookups are unchecked casts and must match the
 * library's declarations.
 */
#include "hostlink/HublinkLibrary.h"

#include <QDir>

#include "external/Hublink32/Hublink32Api.h"
#include "platform/Latin1.h"
#include "platform/PlatformFolders.h"

namespace {

// A short string argument that lives for the call.
struct TSS {
    explicit TSS(const QString& text) : Bytes(TLatin1::ToShortString(text)) {}
    // Points into Bytes, so it is valid only while this object lives. A temporary in an argument
    // list lasts until the call has returned; the pointer must not be stored beyond that.
    operator HlIn() const { return reinterpret_cast<HlIn>(Bytes.constData()); }
    QByteArray Bytes;
};

// Zero-filled, so the length byte is 0 and Text() is empty when no call wrote into the buffer.
struct TOut {
    unsigned char Buffer[HL_SHORTSTRING_SIZE] = {};
    operator HlOut() { return Buffer; }
    QString Text() const { return TLatin1::FromShortString(Buffer); }
};

} // namespace

THublinkLibrary::~THublinkLibrary() { Unload(); }

THublinkLibrary& THublinkLibrary::Instance() {
    static THublinkLibrary library;
    // Tests Tried rather than IsLoaded(), so a failed load is not repeated on every use; another
    // attempt takes an explicit Load().
    if (!library.Tried)
        library.Load(DefaultPath());
    return library;
}

QString THublinkLibrary::DefaultPath() { return QDir(TPlatformFolders::ProgramFolder()).filePath("libHublink32.so"); }

bool THublinkLibrary::Load(const QString& path) {
    Tried = true;
    if (!Library.Load(path)) {
        // Symbol() leaves this text alone while nothing is loaded, so a wrapper's caller can still
        // read why the library is absent.
        Error = Library.ErrorText();
        return false;
    }
    Error.clear();
    return true;
}

// Leaves Tried set, so Instance() does not load again afterwards; the wrappers give their fallback
// answers until Load() succeeds.
void THublinkLibrary::Unload() {
    Library.Unload();
}

void* THublinkLibrary::Symbol(const char* name) {
    if (!Library.IsLoaded())
        return nullptr;
    void* fn = Library.Symbol(name);
    if (!fn)
        Error = QString("The communications library has no call %1").arg(name);
    return fn;
}

QString THublinkLibrary::OutText(const char* name) {
    TOut out;
    if (auto f = Fn<void (*)(HlOut)>(name))
        f(out);
    return out.Text();
}

int THublinkLibrary::MarlowHostOpen(bool unattended, const QString& userId, const QString& productCode) {
    auto f = Fn<uint8_t (*)(HlBool, HlIn, HlIn)>("HublinkMarlowHostOpen");
    return f ? f(unattended ? 1 : 0, TSS(userId), TSS(productCode)) : 1;
}

// The library gets the address of the caller's length and may change it. On a missing call buffer
// and length stay untouched, so the request is still in the buffer and only the 9 tells of the
// failure.
int THublinkLibrary::MarlowHostSendRcv(char* buffer, quint16& length, const QString& sessionCode, const QString& tag) {
    auto f = Fn<uint8_t (*)(char*, uint16_t*, HlIn, HlIn)>("HublinkMarlowHostSendRcv");
    return f ? f(buffer, &length, TSS(sessionCode), TSS(tag)) : 9;
}

void THublinkLibrary::MarlowHostClose() {
    if (auto f = Fn<void (*)()>("HublinkMarlowHostClose"))
        f();
}

bool THublinkLibrary::MessagePending() {
    auto f = Fn<HlBool (*)()>("HublinkMessagePending");
    return f && f() != 0;
}

QString THublinkLibrary::UpdatePending() { return OutText("HublinkUpdatePending"); }

void THublinkLibrary::EnableMessage(const QString& hostCode) {
    if (auto f = Fn<void (*)(HlIn)>("HublinkEnableMessage"))
        f(TSS(hostCode));
}

// The call is optional, but with a library loaded that lacks it, the lookup still replaces Error.
void THublinkLibrary::ShowProgress(const QString& text) {
    if (auto f = Fn<void (*)(HlIn)>("HublinkShowProgress"))
        f(TSS(text));
}

int THublinkLibrary::InitTerminal2(const QString& companyCode, const QString& version, const QString& appRootKey,
                                   const QString& terminalId) {
    auto f = Fn<uint8_t (*)(HlIn, HlIn, HlIn, HlIn, HlIn, HlIn)>("HublinkInitTerminal2");
    // terminalId travels as the fifth argument, not the fourth as in the parameter list; the
    // fourth and sixth go out empty.
    return f ? f(TSS(companyCode), TSS(version), TSS(appRootKey), TSS({}), TSS(terminalId), TSS({})) : 1;
}

int THublinkLibrary::Init() {
    auto f = Fn<uint8_t (*)(HlIn, HlIn, HlIn)>("HublinkInit");
    return f ? f(TSS({}), TSS({}), TSS({})) : 1;
}

int THublinkLibrary::Initialize(const QString& appRootKey) {
    auto f = Fn<uint8_t (*)(void*, HlIn, HlIn, HlIn)>("HublinkInitialize");
    return f ? f(nullptr, TSS(appRootKey), TSS({}), TSS({})) : 1;
}

bool THublinkLibrary::PreAuthenticate(const QString& cmf, const QString& userId, const QString& password,
                                      const QString& version, const QString& appRootKey, const QString& terminalId) {
    auto f = Fn<HlBool (*)(HlIn, HlIn, HlIn, HlIn, HlIn, HlIn, HlIn, HlIn)>("HublinkPreAuthenticate");
    // The comparison binds tighter than &&, so it applies to the library's answer, and a missing
    // call gives false without being called.
    return f && f(TSS(cmf), TSS(userId), TSS(password), TSS(version), TSS(appRootKey), TSS({}), TSS(terminalId),
                  TSS({})) != 0;
}

QString THublinkLibrary::GetToken(const QString& cmf, const QString& version, const QString& userId) {
    TOut out;
    if (auto f = Fn<void (*)(HlIn, HlIn, HlIn, HlOut)>("HublinkGetToken"))
        f(TSS(cmf), TSS(version), TSS(userId), out);
    return out.Text();
}

void THublinkLibrary::ClearToken() {
    if (auto f = Fn<void (*)()>("HublinkClearToken"))
        f();
}

QByteArray THublinkLibrary::GetTicket(const QString& ticketName) {
    auto f = Fn<const char* (*)(HlIn)>("HublinkGetTicket");
    const char* text = f ? f(TSS(ticketName)) : nullptr;
    // Copies up to the first NUL, so the result does not depend on how long the library keeps its
    // text. The pointer is not released here, unlike the buffer in SocketReadUntil().
    return text ? QByteArray(text) : QByteArray();
}

QString THublinkLibrary::GetCMF() { return OutText("HublinkGetCMF"); }
QString THublinkLibrary::GetJurisdiction() { return OutText("HublinkGetJurisdiction"); }
QString THublinkLibrary::GetLastPassword() { return OutText("HublinkGetLastPassword"); }
QString THublinkLibrary::GetRegion() { return OutText("HublinkGetRegion"); }
QString THublinkLibrary::GetProxyServer() { return OutText("HublinkGetProxyServer"); }
QString THublinkLibrary::GetProxyUser() { return OutText("HublinkGetProxyUser"); }
QString THublinkLibrary::GetProxyPassword() { return OutText("HublinkGetProxyPassword"); }
QString THublinkLibrary::PCID() { return OutText("HublinkPCID"); }

bool THublinkLibrary::GetUseProxyServer() {
    auto f = Fn<HlBool (*)()>("HublinkGetUseProxyServer");
    return f && f() != 0;
}

int THublinkLibrary::GetProxyPort() {
    auto f = Fn<int32_t (*)()>("HublinkGetProxyPort");
    return f ? f() : 0;
}

void THublinkLibrary::SetTerminalID(const QString& terminalId) {
    if (auto f = Fn<void (*)(HlIn)>("HublinkSetTerminalID"))
        f(TSS(terminalId));
}

void THublinkLibrary::Configuration() {
    if (auto f = Fn<void (*)()>("HublinkConfiguration"))
        f();
}

int THublinkLibrary::MarlowResetPassword(const QString& kind, const QString& cmf, const QString& userId,
                                         const QString& version, const QString& appRootKey, QString* message) {
    TOut out;
    auto f = Fn<uint8_t (*)(HlIn, HlIn, HlIn, HlIn, HlIn, HlIn, HlIn, HlIn, HlIn, HlOut)>("HublinkMarlowResetPassword");
    const int result = f ? f(TSS(kind), TSS(cmf), TSS(userId), TSS({}), TSS(version), TSS(appRootKey), TSS({}),
                             TSS({}), TSS({}), out)
                         : 1;
    // Set on a missing call too, then to empty text; the posting and account-table calls hand over
    // Error instead.
    if (message)
        *message = out.Text();
    return result;
}

int THublinkLibrary::MarlowHostUpdatePw(const QString& companyCode, const QString& version) {
    auto f = Fn<uint8_t (*)(HlIn, HlIn, HlIn)>("HublinkMarlowHostUpdatePw");
    // A missing call answers 4 here, not 1 as in MarlowResetPassword().
    return f ? f(TSS(companyCode), TSS(version), TSS({})) : 4;
}

bool THublinkLibrary::IsAuthPrefExist() {
    auto f = Fn<HlBool (*)()>("HublinkIsAuthPrefExist");
    return f && f() != 0;
}

void THublinkLibrary::MarlowAuthPref() {
    if (auto f = Fn<void (*)()>("HublinkMarlowAuthPref"))
        f();
}

void THublinkLibrary::ViewMsg() {
    if (auto f = Fn<void (*)()>("HublinkViewMsg"))
        f();
}

void THublinkLibrary::ViewLog() {
    if (auto f = Fn<void (*)()>("HublinkViewLog"))
        f();
}

QString THublinkLibrary::ListLogo(bool defaults) {
    TOut out;
    if (auto f = Fn<void (*)(HlBool, HlOut)>("HublinkListLogo"))
        f(defaults ? 1 : 0, out);
    return out.Text();
}

int THublinkLibrary::GetLogo(const QString& logoId, const QString& path, bool isDefault) {
    auto f = Fn<uint8_t (*)(HlIn, HlIn, HlBool)>("HublinkGetLogo");
    return f ? f(TSS(logoId), TSS(path), isDefault ? 1 : 0) : 1;
}

QString THublinkLibrary::GetFileDateTimeString(const QString& remote) {
    TOut out;
    if (auto f = Fn<void (*)(HlIn, HlOut)>("HublinkGetFileDateTimeString"))
        f(TSS(remote), out);
    return out.Text();
}

QString THublinkLibrary::GetFile(const QString& remote, const QString& localPath) {
    TOut out;
    if (auto f = Fn<void (*)(HlIn, HlIn, HlOut)>("HublinkGetFile"))
        f(TSS(remote), TSS(localPath), out);
    return out.Text();
}

bool THublinkLibrary::SocketOpen(const QString& address, const QString& port) {
    auto f = Fn<HlBool (*)(HlIn, HlIn)>("HublinkSocketOpen");
    return f && f(TSS(address), TSS(port)) != 0;
}

bool THublinkLibrary::SocketWrite(const QByteArray& bytes) {
    auto f = Fn<HlBool (*)(const char*, int32_t)>("HublinkSocketWrite");
    // The count goes along with the pointer, so NUL bytes in the data do not end it.
    return f && f(bytes.constData(), int32_t(bytes.size())) != 0;
}

bool THublinkLibrary::SocketReadUntil(const QByteArray& delimiter, int timeoutSeconds, QByteArray& out) {
    out.clear();
    auto f = Fn<char* (*)(HlIn, int32_t, int32_t*)>("HublinkSocketReadUntil");
    // Both calls are looked up before reading: without the release call a received buffer could
    // not be given back, so nothing is read.
    auto release = Fn<void (*)(char*)>("HublinkFreeBuffer");
    if (!f || !release)
        return false;
    // Builds the short string by hand because the delimiter is raw bytes, not text: one length
    // byte, then at most 255 bytes. A CR LF delimiter goes out as 02 0D 0A. The cut must precede
    // the prepend so that the size fits the length byte.
    QByteArray delim = delimiter.left(255);
    delim.prepend(char(delim.size()));
    int32_t length = 0;
    char* data = f(reinterpret_cast<HlIn>(delim.constData()), timeoutSeconds, &length);
    if (!data)
        return false;
    // Copied by length, so NUL bytes inside survive, and copied before release(), after which data
    // must not be read.
    out = QByteArray(data, length);
    release(data);
    return true;
}

bool THublinkLibrary::SocketWriteFromFileDelim(const QString& path, const QString& delimiter) {
    auto f = Fn<HlBool (*)(HlIn, HlIn)>("HublinkSocketWriteFromFileDelim");
    return f && f(TSS(path), TSS(delimiter)) != 0;
}

bool THublinkLibrary::SocketReadUntilToFileDelim(const QString& path, const QString& delimiter, int timeoutSeconds) {
    auto f = Fn<HlBool (*)(HlIn, HlIn, int32_t, HlIn)>("HublinkSocketReadUntilToFileDelim");
    // The delimiter is passed twice, as second and fourth argument, and as Latin-1 text rather
    // than the raw bytes SocketReadUntil() takes.
    return f && f(TSS(path), TSS(delimiter), timeoutSeconds, TSS(delimiter)) != 0;
}

void THublinkLibrary::SocketClose() {
    if (auto f = Fn<void (*)()>("HublinkSocketClose"))
        f();
}

int THublinkLibrary::GeneratePosting(const QString& cmf, const QString& voucherDate, const QString& kind,
                                     const QString& validUserPath, const QString& startPath, const QString& detailPath,
                                     const QString& documentPath, const QString& commitPath, const QString& errorPath,
                                     QString* message) {
    TOut out;
    auto f = Fn<int32_t (*)(HlIn, HlIn, HlIn, HlIn, HlIn, HlIn, HlIn, HlIn, HlIn, HlOut)>("HublinkGeneratePosting");
    const int result = f ? f(TSS(cmf), TSS(voucherDate), TSS(kind), TSS(validUserPath), TSS(startPath),
                             TSS(detailPath), TSS(documentPath), TSS(commitPath), TSS(errorPath), out)
                         : 1;
    // A call that ran supplies its own text whatever its result; a missing one supplies Error.
    // Both cases can return 1, so only the text tells them apart.
    if (message)
        *message = f ? out.Text() : Error;
    return result;
}

int THublinkLibrary::SendAcctTable(const QString& cmf, const QString& transferCode, const QString& path,
                                   QString* message) {
    TOut out;
    auto f = Fn<int32_t (*)(HlIn, HlIn, HlIn, HlOut)>("HublinkSendAcctTable");
    const int result = f ? f(TSS(cmf), TSS(transferCode), TSS(path), out) : 1;
    // If a loaded library lacks the call, message reads "The communications library has no call
    // HublinkSendAcctTable" and the result is 1.
    if (message)
        *message = f ? out.Text() : Error;
    return result;
}

int THublinkLibrary::GetAcctTable(const QString& cmf, const QString& transferCode, const QString& path,
                                  QString* message) {
    TOut out;
    auto f = Fn<int32_t (*)(HlIn, HlIn, HlIn, HlOut)>("HublinkGetAcctTable");
    // Follows the same fallback and message rule as SendAcctTable(), so a change to one belongs in
    // both.
    const int result = f ? f(TSS(cmf), TSS(transferCode), TSS(path), out) : 1;
    if (message)
        *message = f ? out.Text() : Error;
    return result;
}
