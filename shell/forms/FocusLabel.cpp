/*
 * Ties a label to one control in both directions. Changes of the control arrive through an event
 * filter, changes of the label through setVisible and changeEvent. FFollowing is set while the
 * label copies its control, so that the copy is not sent back as a new change.
 */
#include "shell/forms/FocusLabel.h"

#include <QEvent>
#include <QMouseEvent>

TFocusLabel::TFocusLabel(QWidget* parent) : QLabel(parent) {}

TFocusLabel::TFocusLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void TFocusLabel::SetFocusControl(QWidget* control) {
    // The former control must stop driving this label; a control already destroyed has left the
    // QPointer null.
    if (FControl)
        FControl->removeEventFilter(this);
    FControl = control;
    setBuddy(control);
    if (!control)
        return;
    control->installEventFilter(this);
    // Start as the control stands.
    FFollowing = true;
    // isHidden() stays false for a control whose form is merely not shown yet, where testing
    // isVisible() would hide the caption.
    if (control->isHidden())
        QLabel::setVisible(false);
    setEnabled(control->isEnabled());
    FFollowing = false;
}

void TFocusLabel::setVisible(bool visible) {
    QLabel::setVisible(visible);
    if (FLinkVisibility && FControl && !FFollowing)
        FControl->setVisible(visible);
}

bool TFocusLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FControl && !FFollowing) {
        const QEvent::Type type = event->type();
        if (type == QEvent::EnabledChange || type == QEvent::ShowToParent || type == QEvent::HideToParent) {
            FFollowing = true;
            if (type == QEvent::EnabledChange)
                setEnabled(FControl->isEnabled());
            else
                QLabel::setVisible(!FControl->isHidden());
            FFollowing = false;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void TFocusLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing the button outside the label cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (FControl && FControl->isEnabled())
        FControl->setFocus(Qt::MouseFocusReason);
    emit Click();
}

void TFocusLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && FLinkEnabled && FControl && !FFollowing)
        FControl->setEnabled(isEnabled());
}
