#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TLoginForm;

// What the logon loop needs of the main window: its functions and status bar, its company box,
// the company table, the daily run, the credential cache and the company databases. The main
// window implements it; tests use a recording double.
class TLogonHost {
public:
    virtual ~TLogonHost() = default;

    // Menus, company box and navigation pane.
    virtual void EnableFunctions(bool enabled) = 0;
    virtual void SetStatusText(int panel, const QString& text) = 0;
    virtual void ShowMessagePanel(bool visible) = 0;

    // Company table and company box.
    virtual bool CompanyRowsExist() = 0;
    virtual void CompanyNames(QStringList& names, QList<int>& ids) = 0;
    virtual QString CurrentCompanyName() = 0;
    virtual int CurrentCompanyId() = 0;
    virtual QString CurrentMarlowCode() = 0;
    // The host code of the first company of that name ("" when none).
    virtual QString CMFOfCompanyName(const QString& name) = 0;
    virtual QString CompanyBoxText() = 0;
    // Selects the entry whose text equals name; false (nothing selected changes) when none.
    virtual bool SelectCompanyEntry(const QString& name) = 0;
    virtual void SelectFirstCompanyEntry() = 0;
    virtual int SelectedCompanyId() = 0;
    virtual void MakeCompanyCurrent(int id) = 0;
    // Selects the entry of the current company.
    virtual void SelectCurrentCompanyEntry() = 0;
    // The Company action: the company maintenance list.
    virtual void RunCompanyAction() = 0;

    // Daily run.
    virtual bool DailyRunDue() = 0;
    virtual void EnableDailyTimer() = 0;
    virtual void PostDailyRun() = 0;
    virtual bool OvernightFailure() = 0;

    virtual void ProcessPendingMessages() = 0;
    virtual void DoLogo() = 0;
    // Re-points the company databases at the current company.
    virtual void ResetCompanyDatabases() = 0;
    // Fills the credential cache after an accepted logon.
    virtual void CacheCredentials(const QString& userId, const QString& cmf, const QString& password) = 0;

    // Station values.
    virtual QString Version() = 0;
    virtual QString TerminalId() = 0;

    // Shows the logon form modally and returns its modal result.
    virtual int ShowLoginForm(TLoginForm& form) = 0;
    // The session is ending: the logon is not offered again.
    virtual bool SessionEnding() { return false; }
};
