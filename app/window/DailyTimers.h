#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

class QTimer;
class QWidget;

// What the daily timer needs of the main window and the rest of the program. The main window's
// wiring fills it; tests fill what they drive. An empty function does nothing (a question
// answers "nothing", a run answers 2, failed).
struct TDailyTimerServices {
    std::function<QDateTime()> NextRunTime;           // the stored next daily-run time
    std::function<void()> ReloadNextRunTime;          // read again from NextDailyProcessingTime
    std::function<void(const QString&)> ShowDate;     // status-bar panel 3
    std::function<void()> OfflineIdleCheck;           // the offline sync's idle check, once
    std::function<void()> CloseOtherWindows;          // modal forms, other forms, Close All, repaint
    std::function<void()> CloseOwnedForms;            // every form the main window owns
    std::function<void()> CloseTables;                // vehicle, registration, inventory, accounting
    std::function<void(bool)> SetDoingOvernight;
    std::function<int()> CurrentCompany;
    std::function<int()> RunOvernight;                // "Daily Maintenance", modal; its result
    std::function<void(int)> RestoreCompany;          // make current, open the vehicle tables
    std::function<void(const QString&)> LogInformation;  // the error log's information line
    std::function<void()> DisableFunctions;           // navigation pane hidden, menus off
    std::function<void()> SetOvernightFailure;
    std::function<void()> ClearOvernightFailure;      // a run succeeded: the next logon frees the functions
};

// The main window's daily timer: once a minute it compares the clock (TClock) with the next
// daily-run time and, when that has passed, clears the screen and runs the daily maintenance
// modally. Result 1 clears an earlier run's failure and re-arms the timer with the new time; any other result (an uncaught error
// counts as 2) says so, disables the program's functions and leaves the timer off until a
// logon finds the time passed. The timer is the main window's; this class starts and stops it.
// User-interface thread only.
class TDailyTimers {
public:
    explicit TDailyTimers(QTimer& mainTimer);

    static inline const QString FailureText = QStringLiteral("Failure in overnight processing - functionality disabled");
    static constexpr int MainTimerInterval = 60 * 1000;

    TDailyTimerServices Services;

    // The daily timer's tick (also the posted "daily run when due").
    void MainTimerTimer();
    // The daily run itself.
    void SubTimerTimer();
    bool Running() const { return FRunning; }

    // Closes, last to first, the windows owned by owner (their own owned windows first): with
    // modalOnly only modal ones. Pending events run after each.
    static void CloseModalForms(QWidget* owner, bool modalOnly);
    // Every top-level window of the program but the one named "MainForm": its owned modal
    // windows (modalOnly) or all of them first, then the window itself.
    static void CloseOtherForms(bool modalOnly);

private:
    QTimer& MainTimer;
    bool FRunning = false;
};
