#pragma once
#include "platform/DynamicLibrary.h"
#include <QByteArray>
#include <QString>

// The program's door to the communications library (libHublink32.so, loaded by path with
// dlopen, by default from the program folder). Each routine is the library call of the same
// name without its "Hublink" prefix, with QString in place of short strings (Latin-1, cut at
// 255 characters). When the library or a call is missing, nothing is called: text results are
// empty, Booleans false, HostOpen answers 1 (not reachable), HostSendRcv 9 (link failure) and
// the request and transfer calls 1 (processing error); ErrorText() says why.
class THublinkLibrary {
public:
    THublinkLibrary() = default;
    ~THublinkLibrary();
    THublinkLibrary(const THublinkLibrary&) = delete;
    THublinkLibrary& operator=(const THublinkLibrary&) = delete;

    // The program's one instance; loads DefaultPath() on first use.
    static THublinkLibrary& Instance();
    static QString DefaultPath();  // <program folder>/libHublink32.so

    bool Load(const QString& path);
    void Unload();
    bool IsLoaded() const { return Library.IsLoaded(); }
    QString Path() const { return Library.Path(); }
    QString ErrorText() const { return Error; }

    // Host link (buffer: HL_HOST_BUFFER_SIZE bytes holding the NUL-ended request).
    int MarlowHostOpen(bool unattended, const QString& userId, const QString& productCode);
    int MarlowHostSendRcv(char* buffer, quint16& length, const QString& sessionCode, const QString& tag);
    void MarlowHostClose();
    bool MessagePending();
    QString UpdatePending();
    void EnableMessage(const QString& hostCode);
    // Shown in the library's status window while the link is open (a library without the
    // call shows nothing).
    void ShowProgress(const QString& text);

    // Terminal, logon and credentials.
    int InitTerminal2(const QString& companyCode, const QString& version, const QString& appRootKey,
                      const QString& terminalId = {});
    int Init();
    int Initialize(const QString& appRootKey);
    bool PreAuthenticate(const QString& cmf, const QString& userId, const QString& password, const QString& version,
                         const QString& appRootKey, const QString& terminalId = {});
    QString GetToken(const QString& cmf, const QString& version, const QString& userId);
    void ClearToken();
    QByteArray GetTicket(const QString& ticketName);
    QString GetCMF();
    QString GetJurisdiction();
    QString GetLastPassword();
    QString GetRegion();
    bool GetUseProxyServer();
    int GetProxyPort();
    QString GetProxyServer();
    QString GetProxyUser();
    QString GetProxyPassword();
    void SetTerminalID(const QString& terminalId);
    QString PCID();

    // The library's own dialogs.
    void Configuration();
    int MarlowResetPassword(const QString& kind, const QString& cmf, const QString& userId, const QString& version,
                            const QString& appRootKey, QString* message = nullptr);
    int MarlowHostUpdatePw(const QString& companyCode, const QString& version);
    bool IsAuthPrefExist();
    void MarlowAuthPref();
    void ViewMsg();
    void ViewLog();

    // Logos and files.
    QString ListLogo(bool defaults);
    int GetLogo(const QString& logoId, const QString& path, bool isDefault);
    QString GetFileDateTimeString(const QString& remote);
    QString GetFile(const QString& remote, const QString& localPath);

    // Dealer-system socket.
    bool SocketOpen(const QString& address, const QString& port);
    bool SocketWrite(const QByteArray& bytes);
    // False when the time ran out (out then empty).
    bool SocketReadUntil(const QByteArray& delimiter, int timeoutSeconds, QByteArray& out);
    bool SocketWriteFromFileDelim(const QString& path, const QString& delimiter);
    bool SocketReadUntilToFileDelim(const QString& path, const QString& delimiter, int timeoutSeconds);
    void SocketClose();

    // Accounting posting requests and account tables.
    int GeneratePosting(const QString& cmf, const QString& voucherDate, const QString& kind, const QString& validUserPath,
                        const QString& startPath, const QString& detailPath, const QString& documentPath,
                        const QString& commitPath, const QString& errorPath, QString* message = nullptr);
    int SendAcctTable(const QString& cmf, const QString& transferCode, const QString& path, QString* message = nullptr);
    int GetAcctTable(const QString& cmf, const QString& transferCode, const QString& path, QString* message = nullptr);

private:
    void* Symbol(const char* name);
    template <class F>
    F Fn(const char* name) {
        return reinterpret_cast<F>(Symbol(name));
    }
    QString OutText(const char* name);  // calls a void(HlOut) getter

    TDynamicLibrary Library;
    QString Error;
    bool Tried = false;
};
