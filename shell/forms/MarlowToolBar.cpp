#include "shell/forms/MarlowToolBar.h"

TMarlowToolBar::TMarlowToolBar(QWidget* parent) : QToolBar(parent) {
    setAutoFillBackground(false);
    setMovable(false);
}

void TMarlowToolBar::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
}
