/*
 * Adapts the library object to the TLogonLink interface, so the logon can be written against that
 * interface and not against the library. Because the class holds just a reference, the forward
 * declaration of THublinkLibrary is enough for those who include it.
 */
#pragma once
#include "app/window/LogonLink.h"

class THublinkLibrary;

// The logon's calls passed to the loaded communications library (THublinkLibrary). When the
// library is missing every call answers "no": the logon then never succeeds.
class THublinkLogonLink : public TLogonLink {
public:
    explicit THublinkLogonLink(THublinkLibrary& library) : Library(library) {}

    int InitTerminal2(const QString& companyCode, const QString& version, const QString& appRootKey,
                      const QString& terminalId) override;
    bool PreAuthenticate(const QString& cmf, const QString& userId, const QString& password, const QString& version,
                         const QString& appRootKey, const QString& terminalId) override;
    QString GetLastPassword() override;
    void ClearToken() override;
    bool MessagePending() override;
    QString UpdatePending() override;
    bool IsAuthPrefExist() override;
    void MarlowAuthPref() override;
    void Init() override;
    void Configuration() override;
    void Initialize(const QString& appRootKey) override;
    int MarlowResetPassword(const QString& kind, const QString& cmf, const QString& userId, const QString& version,
                            const QString& appRootKey) override;
    int MarlowHostUpdatePw(const QString& companyCode, const QString& version) override;
    QString GetToken(const QString& cmf, const QString& version, const QString& userId) override;

private:
    // Not owned: the library object must outlive this link, which cannot be pointed at another one
    // later.
    THublinkLibrary& Library;
};
