/*
 * Two timers work in turn: a tick of the borrowed hourly timer starts the idle timer, and the idle
 * timer's ticks run the check that may ask the user and transmit. A check turned away by its early
 * tests leaves the idle timer running, so the next tick tries again. One that gets past them stops
 * both timers and restarts just the hourly one at its end. The program is reached through the
 * Services callbacks, which may be empty.
 */
#include "app/window/OfflineSync.h"

#include "platform/Clock.h"
#include "platform/Messages.h"

TOfflineSync::TOfflineSync(QTimer& hourlyTimer) : FHourly(hourlyTimer) {
    FIdleTimer.setInterval(IdleCheckInterval);
    // The idle timer is the context object, so the connection ends with this object although the
    // hourly timer belongs to someone else.
    QObject::connect(&FHourly, &QTimer::timeout, &FIdleTimer, [this] { TmrOfflineTempTagSyncTimer(); });
    QObject::connect(&FIdleTimer, &QTimer::timeout, &FIdleTimer, [this] { TmrOfflineSyncIdleTimeCounterTimer(); });
}

void TOfflineSync::TmrOfflineTempTagSyncTimer() { FIdleTimer.start(); }

void TOfflineSync::TmrOfflineSyncIdleTimeCounterTimer() {
    // A check already waiting in its countdown or transmission (a tick from its modal loop).
    if (FChecking)
        return;
    if (Services.CommStatusShown && Services.CommStatusShown())
        return;
    if ((Services.DoingOvernight && Services.DoingOvernight()) || !Services.DataModuleExists ||
        !Services.DataModuleExists())
        return;
    FChecking = true;
    FHourly.stop();
    FIdleTimer.stop();
    // A destructor does the restart so that an exception in the question or the transmission
    // cannot leave FChecking set, which would block later checks.
    struct TRestart {
        TOfflineSync& Sync;
        ~TRestart() {
            // The hourly period starts again from the end of this check, whatever happened.
            Sync.FHourly.start();
            Sync.FChecking = false;
        }
    } restart{*this};
    if (AskOfflineSync()) {
        RunOfflineSync();
        if (Services.RefreshActiveRegList)
            Services.RefreshActiveRegList();
    }
}

bool TOfflineSync::AskOfflineSync() {
    if (!Services.OfflineRecordsExists || !Services.OfflineRecordsExists())
        return false;
    // With no way to ask, the answer counts as a cancel and nothing is sent.
    const int answer = Services.AskUser ? Services.AskUser() : mrCancel;
    if (answer != mrOk)
        return false;
    if (Services.CloseActiveEntryForm)
        Services.CloseActiveEntryForm();
    return true;
}

void TOfflineSync::RunOfflineSync() {
    const std::function<void()> transmit = [this] {
        // Stamped before the transmission, so an attempt that fails midway also counts as
        // processed.
        if (Services.SetLastTimeOfflineSyncProcessed)
            Services.SetLastTimeOfflineSyncProcessed(TClock::Instance().Now());
        if (Services.SetDoingOfflineSync)
            Services.SetDoingOfflineSync(true);
        // Clears the flag even when the transmission throws.
        struct TClear {
            TOfflineSyncServices& S;
            ~TClear() {
                if (S.SetDoingOfflineSync)
                    S.SetDoingOfflineSync(false);
            }
        } clear{Services};
        if (Services.TransmitOfflineDeals)
            Services.TransmitOfflineDeals();
    };
    if (Services.ShowProgress)
        Services.ShowProgress(transmit);
    else
        transmit();
}
