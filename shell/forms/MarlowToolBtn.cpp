/*
 * Paints a tool button entirely by hand. GradientColors picks a colour pair from the button's
 * state, then paintEvent lays down the gradient, image, caption and separator in that order. The
 * enter and leave events keep the hot flag that both of them read.
 */
#include "shell/forms/MarlowToolBtn.h"

#include <QEnterEvent>
#include <QPainter>

TMarlowToolBtn::TMarlowToolBtn(QWidget* parent) : QToolButton(parent) {
    FButton = {QColor(255, 255, 255), QColor(200, 214, 236)};
    FHot = {QColor(255, 244, 204), QColor(255, 214, 154)};
    FSelected = {QColor(254, 149, 82), QColor(255, 211, 142)};
    FHotFont = font();
    setCheckable(false);
}

void TMarlowToolBtn::SetButtonColors(const QColor& from, const QColor& to) { FButton = {from, to}; update(); }
void TMarlowToolBtn::SetHotColors(const QColor& from, const QColor& to) { FHot = {from, to}; update(); }
void TMarlowToolBtn::SetSelectedColors(const QColor& from, const QColor& to) { FSelected = {from, to}; update(); }
void TMarlowToolBtn::SetSeparatorColor(const QColor& color) { FSeparator = color; update(); }
void TMarlowToolBtn::SetAlignBottom(bool value) { FAlignBottom = value; update(); }

void TMarlowToolBtn::SetDown(bool value) {
    // setChecked does nothing on a button that is not checkable, which is how the constructor
    // leaves it. The button stays checkable afterwards, even after SetDown(false).
    setCheckable(true);
    setChecked(value);
}

// The order of the tests decides: disabled beats everything, and a checked button under the mouse
// shows the hot colours until it is pressed. Pressed and disabled states swap the two ends of
// their gradient.
TMarlowToolBtn::TColorPair TMarlowToolBtn::GradientColors() const {
    const bool hot = FHotNow && FHotTrack;
    const bool pressed = isDown();
    if (!isEnabled())
        return {FButton.To, FButton.From};
    if (hot && pressed)
        return {FSelected.To, FSelected.From};
    if (hot)
        return {FHot.From, FHot.To};
    if (isChecked())
        return {FSelected.From, FSelected.To};
    if (pressed)
        return {FSelected.To, FSelected.From};
    return {FButton.From, FButton.To};
}

void TMarlowToolBtn::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    const TColorPair colors = GradientColors();
    // Thirty-two bands from top to bottom.
    const int steps = 32;
    const QRect area = rect();
    for (int i = 0; i < steps; ++i) {
        // Runs from 0 to 1, so band 0 is exactly From and band 31 exactly To.
        const double t = steps > 1 ? double(i) / (steps - 1) : 0;
        const QColor band = QColor::fromRgbF(colors.From.redF() + (colors.To.redF() - colors.From.redF()) * t,
                                             colors.From.greenF() + (colors.To.greenF() - colors.From.greenF()) * t,
                                             colors.From.blueF() + (colors.To.blueF() - colors.From.blueF()) * t);
        // Each band ends where the next begins, so rounding leaves no gaps: at height 40, band 0
        // covers row 0 and band 3 covers rows 3 and 4.
        const int top = area.top() + area.height() * i / steps;
        const int bottom = area.top() + area.height() * (i + 1) / steps;
        painter.fillRect(QRect(area.left(), top, area.width(), bottom - top), band);
    }
    QRect inner = area.adjusted(4, 4, -4, -4);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        // A quarter of the spare height goes above the image: a 60 pixel button has 52 inside the
        // margins, so a 24 pixel icon leaves 28 and starts at 4 + 7 = 11. The caption then gets
        // the space from row 35 down.
        const int top = inner.top() + (inner.height() - size.height()) / 4;
        const QRect imageRect(inner.left() + (inner.width() - size.width()) / 2, top, size.width(), size.height());
        icon().paint(&painter, imageRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        inner.setTop(imageRect.bottom() + 1);
    }
    painter.setFont(FHotNow && FHotTrack && !isDown() ? FHotFont : font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    QString caption = text();
    caption.remove('&');
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, caption);
    if (FSeparator.isValid()) {
        painter.setPen(FSeparator);
        const int y = FAlignBottom ? area.top() : area.bottom();
        painter.drawLine(area.left(), y, area.right(), y);
    }
}

void TMarlowToolBtn::enterEvent(QEnterEvent* event) {
    // Set before the signal goes out, so a slot on MouseEnter already finds IsHot true.
    FHotNow = true;
    QToolButton::enterEvent(event);
    update();
    emit MouseEnter();
}

void TMarlowToolBtn::leaveEvent(QEvent* event) {
    FHotNow = false;
    QToolButton::leaveEvent(event);
    update();
    emit MouseLeave();
}
