#pragma once
#include <QString>

// What the logon and the main window's credential commands ask of the communications library.
// The program uses THublinkLogonLink; tests script their own answers. The library decides on
// every credential; this side never checks a password itself.
class TLogonLink {
public:
    virtual ~TLogonLink() = default;

    virtual int InitTerminal2(const QString& companyCode, const QString& version, const QString& appRootKey,
                              const QString& terminalId) = 0;
    virtual bool PreAuthenticate(const QString& cmf, const QString& userId, const QString& password,
                                 const QString& version, const QString& appRootKey, const QString& terminalId) = 0;
    virtual QString GetLastPassword() = 0;
    virtual void ClearToken() = 0;
    virtual bool MessagePending() = 0;
    virtual QString UpdatePending() = 0;
    virtual bool IsAuthPrefExist() = 0;
    virtual void MarlowAuthPref() = 0;
    virtual void Init() = 0;
    virtual void Configuration() = 0;
    virtual void Initialize(const QString& appRootKey) = 0;
    virtual int MarlowResetPassword(const QString& kind, const QString& cmf, const QString& userId,
                                    const QString& version, const QString& appRootKey) = 0;
    virtual int MarlowHostUpdatePw(const QString& companyCode, const QString& version) = 0;
    virtual QString GetToken(const QString& cmf, const QString& version, const QString& userId) = 0;
};
