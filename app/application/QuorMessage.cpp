/*
 * Drives the update bar with a one-second timer whose running state doubles as the pending flag,
 * each tick flipping the bar's visibility.
 */
#include "app/application/QuorMessage.h"

#include <QAction>
#include <QTimer>
#include <QWidget>

TQuorMessage::TQuorMessage(QObject* parent) : QObject(parent), Timer(new QTimer(this)) {
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TQuorMessage::Blink);
}

TQuorMessage::~TQuorMessage() { Timer->stop(); }

void TQuorMessage::SetShowAlways(bool value) {
    if (value == FShowAlways)
        return;
    FShowAlways = value;
    if (value)
        Timer->stop();
}

QWidget* TQuorMessage::MessageBar() const { return FMessageBar; }
void TQuorMessage::SetMessageBar(QWidget* bar) { FMessageBar = bar; }
QAction* TQuorMessage::MessageMenu() const { return FMessageMenu; }
void TQuorMessage::SetMessageMenu(QAction* item) { FMessageMenu = item; }

// No separate flag is kept, so a bar shown under ShowAlways does not count as pending here.
bool TQuorMessage::MessagePending() const { return Timer->isActive(); }

void TQuorMessage::SetMessagePending(bool value) {
    if (!FShowAlways) {
        // Starting a running timer restarts its interval, so a repeated true keeps the bar visible
        // for another full second.
        if (value)
            Timer->start();
        else
            Timer->stop();
    }
    if (FMessageBar)
        FMessageBar->setVisible(value);
}

void TQuorMessage::Blink() {
    // The QPointer becomes null once the bar is destroyed, so a late tick does nothing.
    if (FMessageBar)
        FMessageBar->setVisible(!FMessageBar->isVisible());
}
