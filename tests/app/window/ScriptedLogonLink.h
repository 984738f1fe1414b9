/*
 * Stands in for the communications library in logon tests, without any connection. A test fills
 * the answer lists and result fields first, runs the code under test against the link, then
 * compares the recorded calls and terminal ids. The two answer lists are used up as they are read,
 * while the plain fields give the same answer until the test changes them.
 */
#pragma once
#include <QList>
#include <QStringList>

#include "app/window/LogonLink.h"

// A communications library that answers from a script and records every call by name.
class TScriptedLogonLink : public TLogonLink {
public:
    QList<bool> PreAuthAnswers; // consumed in order; false when exhausted
    // Kept in call order, with arguments after colons where they matter: InitTerminal2 with
    // terminal T1 leaves "InitTerminal2:T1". The methods that merely return a value, such as
    // GetToken or MessagePending, add nothing, so a comparison of the whole list does not show
    // them.
    QStringList Calls;
    QStringList TerminalIds;    // terminal id of each pre-authentication
    QString LastPassword = QStringLiteral("PW1");
    QList<bool> AuthPrefAnswers; // IsAuthPrefExist, consumed in order; true when exhausted
    bool Pending = false;
    int UpdatePwResult = 0;

    int InitTerminal2(const QString&, const QString&, const QString&, const QString& terminalId) override {
        Calls << QStringLiteral("InitTerminal2:") + terminalId;
        return 0;
    }
    bool PreAuthenticate(const QString& cmf, const QString& userId, const QString& password, const QString&,
                         const QString&, const QString& terminalId) override {
        // One arg call with all three values replaces them in a single pass, so a "%1" inside a
        // password stays as it is.
        Calls << QStringLiteral("PreAuthenticate:%1:%2:%3").arg(cmf, userId, password);
        // Noted before the answer is chosen, so refused attempts count too and entry n belongs to
        // the nth pre-authentication.
        TerminalIds << terminalId;
        return PreAuthAnswers.isEmpty() ? false : PreAuthAnswers.takeFirst();
    }
    QString GetLastPassword() override { return LastPassword; }
    void ClearToken() override { Calls << QStringLiteral("ClearToken"); }
    bool MessagePending() override { return Pending; }
    QString UpdatePending() override { return QString(); }
    bool IsAuthPrefExist() override { return AuthPrefAnswers.isEmpty() ? true : AuthPrefAnswers.takeFirst(); }
    void MarlowAuthPref() override { Calls << QStringLiteral("MarlowAuthPref"); }
    void Init() override { Calls << QStringLiteral("Init"); }
    void Configuration() override { Calls << QStringLiteral("Configuration"); }
    void Initialize(const QString&) override { Calls << QStringLiteral("Initialize"); }
    int MarlowResetPassword(const QString& kind, const QString& cmf, const QString& userId, const QString&,
                            const QString&) override {
        Calls << QStringLiteral("ResetPassword:%1:%2:%3").arg(kind, cmf, userId);
        return 0;
    }
    int MarlowHostUpdatePw(const QString& companyCode, const QString&) override {
        Calls << QStringLiteral("HostUpdatePw:") + companyCode;
        return UpdatePwResult;
    }
    QString GetToken(const QString&, const QString&, const QString&) override { return QStringLiteral("TOKEN"); }
};
