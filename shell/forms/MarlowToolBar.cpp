/*
 * Builds a fixed tool bar that paints nothing itself and fills its actions' tips from one hint
 * string.
 */
#include "shell/forms/MarlowToolBar.h"

#include <QAction>

TMarlowToolBar::TMarlowToolBar(QWidget* parent) : QToolBar(parent) {
    setAutoFillBackground(false);
    setMovable(false);
}

QAction* TMarlowToolBar::AddHintedAction(QObject* owner, const char* name, const QString& caption,
                                         const QString& hint, const char* keys) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    // "Save|Store it" gives the tool tip "Save" and the status tip "Store it"; without a bar the
    // status tip is empty.
    action->setToolTip(hint.section(u'|', 0, 0));
    action->setStatusTip(hint.section(u'|', 1));
    action->setShortcut(QKeySequence(QLatin1String(keys)));
    addAction(action);
    return action;
}

void TMarlowToolBar::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
}
