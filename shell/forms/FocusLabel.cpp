#include "shell/forms/FocusLabel.h"

#include <QEvent>
#include <QMouseEvent>

TFocusLabel::TFocusLabel(QWidget* parent) : QLabel(parent) {}

TFocusLabel::TFocusLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void TFocusLabel::SetFocusControl(QWidget* control) {
    FControl = control;
    setBuddy(control);
}

void TFocusLabel::setVisible(bool visible) {
    QLabel::setVisible(visible);
    if (FLinkVisibility && FControl)
        FControl->setVisible(visible);
}

void TFocusLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (FControl && FControl->isEnabled())
        FControl->setFocus(Qt::MouseFocusReason);
    emit Click();
}

void TFocusLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && FLinkEnabled && FControl)
        FControl->setEnabled(isEnabled());
}
