#pragma once
#include <QString>
#include <functional>

class TMessages;

// What the accounting interface needs of the application object, the current company, the
// settings, the table catalogue, the main window and the web-service library. The composition
// root fills it once; tests fill the parts they drive. Every function may be left empty: the
// accessors then give the default named beside them.
struct TAIServices {
    std::function<QString()> MarlowCode;     // current company's host code; ""
    std::function<QString()> CompanyName;    // current company's name; ""
    std::function<QString()> DMVCode;        // current company's DMV code; ""
    std::function<QString()> InterfaceType;  // per-company setting AcctgIntrfcType; ""
    std::function<QString()> DataRoot;       // station's data root folder (ExePath); the platform's
    std::function<int()> PurgeDays;          // CONFIG.INI AcctPurgeDays; 30
    // A line of the daily-run log (error when error is set); nothing.
    std::function<void(const QString& text, bool error)> DailyLog;
    // The main window's Accounting button follows the module's Enabled; nothing.
    std::function<void()> EnableAccountingButton;
    // The table catalogue creates (and for the definitions fills) a table of a kind in a
    // company folder; empty: the module creates it empty from the catalogue's layout.
    std::function<void(const QString& folder, int kind)> CreateMarlowTable;
    // The accounting-post web request (R&R): true when the library answered with a result;
    // raises what the request raises. Empty: false.
    std::function<bool(const QString& requestPath, const QString& responsePath)> PostRnR;

    QString CurrentMarlowCode() const { return MarlowCode ? MarlowCode() : QString(); }
    QString CurrentCompanyName() const { return CompanyName ? CompanyName() : QString(); }
    QString CurrentDMVCode() const { return DMVCode ? DMVCode() : QString(); }
    QString CurrentInterfaceType() const { return InterfaceType ? InterfaceType().trimmed() : QString(); }
    QString CurrentDataRoot() const;
    int CurrentPurgeDays() const { return PurgeDays ? PurgeDays() : 30; }
    void Log(const QString& text, bool error) const {
        if (DailyLog)
            DailyLog(text, error);
    }
    void UpdateAccountingButton() const {
        if (EnableAccountingButton)
            EnableAccountingButton();
    }

    static const TAIServices& Current();
    static void Set(const TAIServices& services);
};
