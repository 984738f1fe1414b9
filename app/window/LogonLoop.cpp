/*
 * Drives a logon from the form to a ready main window. RunLogon disables the functions, shows one
 * form until Attempt succeeds or the user cancels, and finishes by enabling the functions and
 * re-pointing the databases. Attempt asks the library twice, first without a terminal id and later
 * with the station's, and fills the cache and starts the company action or daily run in between.
 * When the user declines to give a verification method, Attempt calls RunLogon afresh, so the two
 * can nest. The remaining methods are mostly commands that pass requests to the library.
 */
#include "app/window/LogonLoop.h"

#include "platform/Messages.h"
#include "shell/Global.h"
#include "app/window/LoginForm.h"
#include "app/window/LogonHost.h"
#include "app/window/LogonLink.h"

void TLogonLoop::SetMainCMF(const QString& value) {
    const QString trimmed = value.trimmed();
    if (trimmed != FMainCMF)
        FMainCMF = trimmed;
}

void TLogonLoop::SetMainHublinkUserName(const QString& value) {
    const QString trimmed = value.trimmed();
    if (trimmed == FMainHublinkUserName)
        return;
    FMainHublinkUserName = trimmed;
    FMainFormattedUserName = FormattedUserName(trimmed);
}

QString TLogonLoop::FormattedUserName(const QString& userId) {
    QString result;
    bool inRun = false;
    bool gap = false;
    // gap is set only once a run has ended, and a plus is written only when the next run starts,
    // so other characters at either end add nothing: 1AB2 gives Ab, and A--B gives A+B. Letters
    // outside A to Z count as gaps too.
    for (QChar c : userId.trimmed()) {
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        if (letter) {
            if (!inRun) {
                if (gap)
                    result += QLatin1Char('+');
                result += c.toUpper();
                inRun = true;
                gap = false;
            } else {
                result += c.toLower();
            }
        } else {
            if (inRun)
                gap = true;
            inRun = false;
        }
    }
    return result;
}

bool TLogonLoop::RunLogon(bool firstRun) {
    if (Host.SessionEnding())
        return false;
    Host.EnableFunctions(false);
    Host.SetStatusText(1, QString());
    Host.SetStatusText(2, QString());

    QStringList names;
    QList<int> ids;
    Host.CompanyNames(names, ids);
    TLoginForm form(names, Host.CurrentCompanyName());
    form.SetLoginID(Settings.UserId());
    form.SelectCMF(Host.CompanyBoxText());
    form.LogOnValidateChange();
    form.OnHublinkSetup = [this] { HublinkSetupLink(); };
    form.OnResetPassword = [this, &form](const QString& kind) { ResetPasswordLink(kind, form.LoginCMF(), form.LoginID()); };

    bool result = false;
    for (;;) {
        const int modal = Host.ShowLoginForm(form);
        result = false;
        // The session's end closed the form: the program leaves instead of asking again.
        if (Host.SessionEnding())
            break;
        if (modal == TLoginForm::ResultLogon) {
            bool restarted = false;
            bool restartResult = false;
            result = Attempt(form, restarted, restartResult, firstRun);
            // The nested logon has already gone through its own finishing steps, so its answer is
            // handed up without repeating the ones below.
            if (restarted)
                return restartResult;
        }
        if (result || modal == TLoginForm::ResultCancel)
            break;
    }

    if (result) {
        Host.EnableFunctions(!Host.OvernightFailure());
        Host.SetStatusText(1, Settings.UserId());
        Host.SelectCurrentCompanyEntry();
        Host.ResetCompanyDatabases();
    }
    return result;
}

bool TLogonLoop::Attempt(TLoginForm& form, bool& restarted, bool& restartResult, bool firstRun) {
    const QString userId = form.LoginID();
    Settings.SetUserId(userId);
    QString cmf = Host.CMFOfCompanyName(form.LoginCMF());
    // No company has that name: the form's text itself is used as the code, which matters while
    // the company table is still empty.
    if (cmf.isEmpty())
        cmf = form.LoginCMF();
    const QString terminalId = Settings.GhostedSystemSecurity() ? Host.TerminalId() : QString();
    const QString version = Host.Version();

    const bool accepted = Link.PreAuthenticate(cmf, userId, form.LoginPWD(), version, AppRootKey, QString());
    const QString password1 = Link.GetLastPassword();
    if (!accepted)
        return false;

    SetMainCMF(cmf);
    SetMainHublinkUserName(userId);
    Host.CacheCredentials(userId, cmf, password1);
    const QString password2 = Link.GetLastPassword();

    // Read once, before the company action can add rows, so a table that was empty here ends the
    // attempt at the check after the confirmation, even if companies were just entered.
    const bool rows = Host.CompanyRowsExist();
    if (!rows)
        Host.RunCompanyAction();
    else if (!Host.DailyRunDue())
        Host.EnableDailyTimer();
    else
        Host.PostDailyRun();
    Host.ProcessPendingMessages();

    // The confirmation with the station's terminal id decides, whatever happened before.
    Link.ClearToken();
    const bool answer = Link.PreAuthenticate(cmf, userId, password2, version, AppRootKey, terminalId);
    Host.EnableFunctions(answer && !Host.OvernightFailure());
    if (Host.OvernightFailure() || !rows)
        return answer;

    Host.SetStatusText(1, Settings.UserId());
    if (Host.SelectCompanyEntry(form.LoginCMF()))
        Host.MakeCompanyCurrent(Host.SelectedCompanyId());
    else
        Host.SelectFirstCompanyEntry();
    Host.ShowMessagePanel(Link.MessagePending());
    Host.ProcessPendingMessages();

    if (!MandateSettingAuthPref()) {
        // Cancel on the reminder abandons this logon and opens a new one with its own form;
        // restarted tells the waiting outer loop to return that result instead of showing its old
        // form again.
        restarted = true;
        restartResult = RunLogon(firstRun);
        return restartResult;
    }
    // The two ids can differ when the fallback above selected the first entry, as this method does
    // not itself make that one current; the logo step is then skipped.
    if (Settings.PrintLogo() == 1 && Host.SelectedCompanyId() == Host.CurrentCompanyId())
        Host.DoLogo();
    return answer;
}

// The library is asked again after its dialog, as opening it does not prove that a method was
// stored. OK on the reminder opens the dialog once more, so only a stored method or a refusal ends
// the loop.
bool TLogonLoop::MandateSettingAuthPref() {
    for (;;) {
        if (!Link.IsAuthPrefExist())
            Link.MarlowAuthPref();
        if (Link.IsAuthPrefExist())
            return true;
        if (TMessages::Instance().MessageDlg(AuthPrefText, TMsgKind::Information, TMsgButtons::OkCancel) != mrOk)
            return false;
    }
}

void TLogonLoop::CommSetup() { Link.Configuration(); }

void TLogonLoop::PassPref() { Link.MarlowAuthPref(); }

QString TLogonLoop::PasswordUpdate() {
    QString text;
    if (Host.CurrentCompanyId() <= 0) {
        text = NoCompanyText;
    } else {
        // Unlike the other calls, this one passes at most the first 15 characters of the version.
        switch (Link.MarlowHostUpdatePw(Host.CurrentMarlowCode(), Host.Version().left(15))) {
        case 0:
            text = QStringLiteral("Password update successful.");
            break;
        case 3:
            text = QStringLiteral("Password update aborted by user.");
            break;
        case 4:
            text = QStringLiteral("Password update returned a failure.");
            break;
        default:
            text = QStringLiteral("Password update returned an unrecognized error.");
            break;
        }
    }
    TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok);
    return text;
}

void TLogonLoop::HublinkSetupLink() {
    Link.Init();
    Link.Configuration();
}

void TLogonLoop::ResetPasswordLink(const QString& kind, const QString& cmfText, const QString& userId) {
    Link.Initialize(AppRootKey);
    // Once companies exist, the current one's code wins over the text in the form; the text counts
    // only while the table is empty.
    const QString cmf = Host.CompanyRowsExist() ? Host.CurrentMarlowCode() : cmfText;
    if (cmf.trimmed().isEmpty()) {
        TMessages::Instance().MessageDlg(NoCompanyText, TMsgKind::Information, TMsgButtons::Ok);
        return;
    }
    if (userId.trimmed().isEmpty()) {
        TMessages::Instance().MessageDlg(NoUserText, TMsgKind::Information, TMsgButtons::Ok);
        return;
    }
    Link.MarlowResetPassword(kind, cmf, userId, Host.Version(), AppRootKey);
}
