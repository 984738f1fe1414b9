#pragma once
// Hover help over tool bars: each enabled button starts the help on entering and stops it on
// leaving; the caller then checks that closing its window switches a running popup off.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <functional>
#include <QList>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "shell/forms/HoverHelp.h"

// Hovers every enabled button of the bars in turn; returns how many there were and, in last,
// the last one hovered.
inline int HoverEveryToolButton(const QList<QToolBar*>& bars, QToolButton** last = nullptr) {
    THoverHelp& help = THoverHelp::Instance();
    help.SwitchHover(nullptr, nullptr, false);
    int buttons = 0;
    for (QToolBar* bar : bars) {
        EXPECT_NE(bar, nullptr);
        if (!bar)
            continue;
        for (QAction* action : bar->actions()) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            if (!button || !button->isEnabled())
                continue;
            ++buttons;
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(button, &enter);
            EXPECT_EQ(help.Described(), button) << action->objectName().toStdString();
            EXPECT_TRUE(help.TimersActive()) << action->objectName().toStdString();
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button, &leave);
            EXPECT_FALSE(help.TimersActive()) << action->objectName().toStdString();
            if (last)
                *last = button;
        }
    }
    return buttons;
}

// Starts the hover help on a button, so that the caller can see its window's closing end it.
inline bool StartHover(QToolButton* button) {
    if (!button)
        return false;
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(button, &enter);
    return THoverHelp::Instance().TimersActive();
}

// Hover help on every tool button of a window (three at least), switched off when close()
// closes the window.
inline void ExpectHoverOnToolButtons(QWidget& window, const std::function<void()>& close) {
    QToolButton* last = nullptr;
    EXPECT_GE(HoverEveryToolButton(window.findChildren<QToolBar*>(), &last), 3);
    ASSERT_TRUE(StartHover(last));
    close();
    EXPECT_FALSE(THoverHelp::Instance().TimersActive());
}
