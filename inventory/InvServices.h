#pragma once
#include <QString>
#include <functional>

// What the inventory needs of the application object, the current company, the main window and
// the dialogs above it. The composition root fills it once; tests fill the parts they drive.
// Every function may be left empty: the accessors then do what is named beside them.
struct TInvServices {
    // Setting StationType (0 dealer, 1 transfer-receiving, 2 title clerk); 0.
    std::function<int()> StationType;
    // The current company's AutoINVU flag (a status report to the host is due); nothing.
    std::function<void(bool)> SetAutoINVU;
    // The main window's daily-run flag; false.
    std::function<bool()> DailyRunActive;
    // A line of type error in the main window's error log; nothing.
    std::function<void(const QString&)> ErrorLog;
    // The error box with the text of a string id of the edition's string library; nothing.
    std::function<void(int stringId)> ShowStringError;
    // The return-reason dialog for a serial: true with the code "1" to "4", false when
    // cancelled; false (so a return without reason is refused).
    std::function<bool(const QString& serial, QString& reason)> AskReturnReason;
    // Whether the registration entry form is open; false.
    std::function<bool()> RegistrationOpen;
    // The main window's order reminder (below-minimum stock); nothing.
    std::function<void(bool)> SetOrderReminder;
    // The current company's name (the inventory reports' titles); "".
    std::function<QString()> CompanyName;

    int CurrentStationType() const { return StationType ? StationType() : 0; }
    bool IsTitleClerk() const { return CurrentStationType() == 2; }
    bool IsDailyRun() const { return DailyRunActive && DailyRunActive(); }
    void WriteError(const QString& text) const { if (ErrorLog) ErrorLog(text); }
    QString CurrentCompanyName() const { return CompanyName ? CompanyName() : QString(); }

    static const TInvServices& Current();
    static void Set(const TInvServices& services);
};
