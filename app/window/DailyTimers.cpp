/*
 * Starts the overnight run when its time has passed and deals with its outcome. MainTimerTimer
 * checks the time and clears the screen of other windows, then hands over to SubTimerTimer, which
 * runs the work and restores the company. FRunning keeps ticks that arrive in nested event loops
 * from starting a second run. The main timer is stopped for the run and started again only after
 * result 1. The work itself is reached through optional callbacks in Services, and the two closing
 * methods at the end shut windows from the innermost outwards.
 */
#include "app/window/DailyTimers.h"

#include <QApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "shell/ExceptionHandling.h"

namespace {
// Clears the running mark however the run ends.
class TRunningMark {
public:
    // Puts back the earlier value rather than plain false, so a nested mark does not clear an
    // outer one.
    explicit TRunningMark(bool& mark) : Mark(mark), Old(mark) { Mark = true; }
    ~TRunningMark() { Mark = Old; }
    TRunningMark(const TRunningMark&) = delete;
    TRunningMark& operator=(const TRunningMark&) = delete;

private:
    bool& Mark;
    bool Old;
};

// The shown windows owner owns: its own top-level children and, for a window with a
// multiple-document area, that area's child windows.
QList<QPointer<QWidget>> OwnedForms(QWidget* owner) {
    // Guarded pointers, because closing one window can delete others in the list.
    QList<QPointer<QWidget>> forms;
    // The search goes through all levels, so an area that sits in another window under this owner
    // is left out by the window test.
    for (QMdiArea* area : owner->findChildren<QMdiArea*>())
        if (area->window() == owner)
            for (QMdiSubWindow* sub : area->subWindowList())
                forms.append(sub);
    for (QWidget* child : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible())
            forms.append(child);
    return forms;
}

QString TodayText() { return QLocale().toString(TClock::Instance().Today(), QLocale::ShortFormat); }
} // namespace

TDailyTimers::TDailyTimers(QTimer& mainTimer) : MainTimer(mainTimer) { MainTimer.setInterval(MainTimerInterval); }

void TDailyTimers::MainTimerTimer() {
    // A tick from a modal loop inside the run itself.
    if (FRunning)
        return;
    const QDateTime next = Services.NextRunTime ? Services.NextRunTime() : QDateTime();
    // No valid time means no run. The time must have passed: with 02:00:00 set, a tick at exactly
    // 02:00:00 does nothing and a later one starts the run.
    if (!next.isValid() || TClock::Instance().Now() <= next)
        return;
    TRunningMark running(FRunning);
    // Off before the idle check: its countdown and transmission run modal loops in which the
    // next tick would start a second run.
    MainTimer.stop();
    if (Services.ShowDate)
        Services.ShowDate(TodayText());
    if (Services.OfflineIdleCheck)
        Services.OfflineIdleCheck();
    if (Services.CloseOtherWindows)
        Services.CloseOtherWindows();
    // Cleared by hand, because SubTimerTimer returns at once while the mark is set. It sets its
    // own mark on entry.
    FRunning = false;
    SubTimerTimer();
}

void TDailyTimers::SubTimerTimer() {
    if (FRunning)
        return;
    TRunningMark running(FRunning);
    MainTimer.stop();
    if (Services.ShowDate)
        Services.ShowDate(TodayText());
    auto log = [this](const QString& text) {
        if (Services.LogInformation)
            Services.LogInformation(text);
    };
    log(QStringLiteral("Overnight process begin"));
    if (Services.CloseOwnedForms)
        Services.CloseOwnedForms();
    if (Services.CloseTables)
        Services.CloseTables();
    if (Services.SetDoingOvernight)
        Services.SetDoingOvernight(true);
    const int company = Services.CurrentCompany ? Services.CurrentCompany() : 0;
    // Counts as failure until the run says otherwise, so a missing RunOvernight callback also ends
    // in the failure branch.
    int result = 2;
    try {
        if (Services.RunOvernight)
            result = Services.RunOvernight();
    } catch (...) {
        // A run that broke off has not succeeded.
        result = 2;
        TExceptionHandling::HandleCurrent(QStringLiteral("TMainForm"));
    }
    if (Services.SetDoingOvernight)
        Services.SetDoingOvernight(false);
    log(QStringLiteral("Overnight process end"));
    // An error here is reported but leaves the result alone: a run that returned 1 still counts as
    // done.
    try {
        if (Services.RestoreCompany)
            Services.RestoreCompany(company);
    } catch (...) {
        TExceptionHandling::HandleCurrent(QStringLiteral("TMainForm"));
    }
    if (result == 1) {
        if (Services.ClearOvernightFailure)
            Services.ClearOvernightFailure();
        // The new time is loaded before the timer starts; with the old, past time the next tick
        // would begin the run again.
        if (Services.ReloadNextRunTime)
            Services.ReloadNextRunTime();
        MainTimer.start();
        return;
    }
    // The timer stays stopped from here on, so no tick retries a failed run.
    TMessages::Instance().MessageDlg(FailureText, TMsgKind::Error, TMsgButtons::Ok);
    if (Services.DisableFunctions)
        Services.DisableFunctions();
    if (Services.SetOvernightFailure)
        Services.SetOvernightFailure();
}

void TDailyTimers::CloseModalForms(QWidget* owner, bool modalOnly) {
    if (!owner)
        return;
    const QList<QPointer<QWidget>> forms = OwnedForms(owner);
    // Goes from the last window to the first, and into each window's own windows before the window
    // itself. With modalOnly, a non-modal window stays open but a modal dialog it owns is still
    // closed.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        QPointer<QWidget> form = *it;
        if (!form)
            continue;
        CloseModalForms(form, modalOnly);
        // Checked again, since closing the inner windows may have deleted or hidden this one.
        if (form && form->isVisible() && (!modalOnly || form->isModal()))
            form->close();
        QCoreApplication::processEvents();
    }
}

void TDailyTimers::CloseOtherForms(bool modalOnly) {
    // The list is collected before anything closes, because closing changes the set of top-level
    // widgets. Only visible windows without a parent are taken, and the one named MainForm is
    // spared.
    QList<QPointer<QWidget>> forms;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!widget->parentWidget() && widget->isVisible() && widget->objectName() != QLatin1String("MainForm"))
            forms.append(widget);
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        QPointer<QWidget> form = *it;
        if (!form)
            continue;
        CloseModalForms(form, modalOnly);
        if (form)
            form->close();
    }
}
