#include "app/window/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "shell/ExceptionHandling.h"

namespace {
TSessionEnd* Current = nullptr;
bool Ending = false;
// A main window whose close is refused this often (a deal the clerk must see) stays open.
constexpr int MaxCloses = 3;
} // namespace

TSessionEnd::TSessionEnd(QWidget& window) : FWindow(window) {
    Current = this;
}

TSessionEnd::~TSessionEnd() {
    if (Current == this) {
        Current = nullptr;
        Ending = false;
    }
}

bool TSessionEnd::Active() {
    return Ending;
}

void TSessionEnd::Begin() {
    if (!Ending)
        qApp->installEventFilter(this);
    Ending = true;
    Step();
}

bool TSessionEnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal())
            QTimer::singleShot(0, this, [this] { Step(); });
    }
    return QObject::eventFilter(watched, event);
}

void TSessionEnd::CloseModal(QWidget& modal) {
    auto* dialog = qobject_cast<QDialog*>(&modal);
    if (!FCancelled.contains(&modal)) {
        FCancelled << &modal;
        if (dialog)
            dialog->reject();
        else
            modal.close();
        return;
    }
    // It refused the cancel (a record it cannot save): it goes without, as the session ends anyway.
    if (dialog)
        dialog->QDialog::done(QDialog::Rejected);
    else
        modal.hide();
}

void TSessionEnd::Step() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Posted first, so that a box the cancel opens is met in that box's own loop.
        QTimer::singleShot(0, this, [this] { Step(); });
        CloseModal(*modal);
        return;
    }
    if (TGuardedApplication::DispatchDepth() > 1) {
        // A handler below this one is pumping events: its work ends first.
        if (!FWaiting) {
            FWaiting = true;
            TGuardedApplication::WhenAtRest(this, [this] {
                FWaiting = false;
                Step();
            });
        }
        return;
    }
    if (FClosing || FCloses >= MaxCloses)
        return;
    FCancelled.clear();
    FClosing = true;
    ++FCloses;
    // A box the close opens (a question of the entry form) is met in its own loop.
    QTimer::singleShot(0, this, [this] {
        if (QApplication::activeModalWidget())
            Step();
    });
    const bool closed = FWindow.close();
    FClosing = false;
    if (closed)
        QCoreApplication::quit();
}
