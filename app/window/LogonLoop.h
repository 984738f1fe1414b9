#pragma once
#include <QString>

class TGlobal;
class TLoginForm;
class TLogonHost;
class TLogonLink;

// The logon loop of the main window: shows "User Logon" until the communications library
// accepts the credentials or the user cancels, fills the credential cache, arms (or runs) the
// daily run, confirms the logon a second time with the station's terminal id, insists on a
// password-reset verification method, and re-points the company databases at the chosen
// company. Also the three credential commands (communication set-up, password update,
// password-reset preference) and the logon form's reset links.
//
// The second confirmation with the terminal id always runs; its answer is the logon's result.
// A daily run that failed keeps the functions disabled even after an accepted logon.
// User-interface thread only; the host may process posted messages inside the loop.
class TLogonLoop {
public:
    static inline const QString AppRootKey = QStringLiteral("\\Software\\Marlow\\Platewell");

    TLogonLoop(TLogonHost& host, TLogonLink& link, TGlobal& settings) : Host(host), Link(link), Settings(settings) {}

    // True when a user is logged on. The argument only passes on to a restarted logon.
    bool RunLogon(bool firstRun = false);

    // Menus, pane and the offline-error reminder are the host's; this records the last state.
    QString MainCMF() const { return FMainCMF; }
    void SetMainCMF(const QString& value);
    QString MainHublinkUserName() const { return FMainHublinkUserName; }
    void SetMainHublinkUserName(const QString& value);
    QString MainFormattedUserName() const { return FMainFormattedUserName; }

    // Name case of a user id: letters kept in runs, each run capitalised, one "+" per gap
    // between runs (JSMITH -> Jsmith, J SMITH -> J+Smith, AB12CD -> Ab+Cd).
    static QString FormattedUserName(const QString& userId);

    // The verification-method check: true when the library holds one (after offering its
    // dialog); the user's Cancel on the reminder gives false.
    bool MandateSettingAuthPref();

    // Commands.
    void CommSetup();
    void PassPref();
    // The text shown for a password update (or the "no company" text).
    QString PasswordUpdate();
    void HublinkSetupLink();
    // kind "A" (by authorisation code) or "P" (by support); cmfText: the form's customer box.
    void ResetPasswordLink(const QString& kind, const QString& cmfText, const QString& userId);

    static inline const QString AuthPrefText =
        QStringLiteral("You must provide a verification method (Email/ Mobile No.) for security purposes.");
    static inline const QString NoCompanyText = QStringLiteral("Must set active company first.");
    static inline const QString NoUserText = QStringLiteral("Must set user id first.");

private:
    bool Attempt(TLoginForm& form, bool& restarted, bool& restartResult, bool firstRun);

    TLogonHost& Host;
    TLogonLink& Link;
    TGlobal& Settings;
    QString FMainCMF, FMainHublinkUserName, FMainFormattedUserName;
};
