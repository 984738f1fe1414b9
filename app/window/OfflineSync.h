#pragma once
#include <QDateTime>
#include <QString>
#include <QTimer>
#include <functional>

// What the offline sync needs of the main window and the rest of the program. The main
// window's wiring fills it; tests fill what they drive. An empty question answers false,
// an empty step does nothing.
struct TOfflineSyncServices {
    std::function<bool()> CommStatusShown;        // a communications status window is on screen (or a send runs)
    std::function<bool()> DoingOvernight;
    std::function<bool()> DataModuleExists;
    std::function<bool()> OfflineRecordsExists;   // deals with status F or E
    std::function<int()> AskUser;                 // the countdown, modal: mrOk or mrCancel
    std::function<void()> CloseActiveEntryForm;   // its row posted, the form closed
    // Runs the transmission under the modal progress window (without one: at once).
    std::function<void(const std::function<void()>&)> ShowProgress;
    std::function<void(const QDateTime&)> SetLastTimeOfflineSyncProcessed;
    std::function<void(bool)> SetDoingOfflineSync;
    std::function<void()> TransmitOfflineDeals;
    std::function<void()> RefreshActiveRegList;
};

// The hourly send of deals completed while the state host was offline. The hourly trigger (the
// main window's timer) arms the idle check; the idle check, every 30 s, waits while a
// communications status window is shown, skips while the daily run is active, and otherwise
// asks the user with a countdown and transmits the offline deals under a progress window. The
// hourly period restarts when a check gets past its tests. User-interface thread only.
class TOfflineSync {
public:
    explicit TOfflineSync(QTimer& hourlyTimer);

    static inline const QString ProgressTitle = QStringLiteral("Offline records syncing..");
    static constexpr int IdleCheckInterval = 30 * 1000;

    TOfflineSyncServices Services;

    // The hourly trigger's tick: arms the idle check.
    void TmrOfflineTempTagSyncTimer();
    // The idle check (also Tools > "Sync Offline").
    void TmrOfflineSyncIdleTimeCounterTimer();
    bool AskOfflineSync();
    void RunOfflineSync();

    QTimer& IdleTimer() { return FIdleTimer; }

private:
    QTimer& FHourly;
    QTimer FIdleTimer;
    bool FChecking = false;
};
