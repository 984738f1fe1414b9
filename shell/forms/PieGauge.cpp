/*
 * Draws a percentage as a pie slice over a full circle, centred in the widget and sized by its
 * shorter side. SetProgress stores the clamped value and requests the repaint.
 */
#include "shell/forms/PieGauge.h"

#include <QPainter>

TPieGauge::TPieGauge(const QColor& fore, const QColor& back, QWidget* parent)
    : QWidget(parent), FFore(fore), FBack(back) {
    setMinimumSize(40, 40);
}

void TPieGauge::SetProgress(int percent) {
    FProgress = qBound(0, percent, 100);
    update();
}

void TPieGauge::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height()) - 2;
    const QRect circle((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setPen(Qt::black);
    painter.setBrush(FBack);
    painter.drawEllipse(circle);
    painter.setBrush(FFore);
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The slice
    // therefore starts at the top and its negative span runs clockwise: 25 percent gives -1440, a
    // quarter turn.
    painter.drawPie(circle, 90 * 16, -FProgress * 360 * 16 / 100);
}
