/*
 * Fits top-level windows into the free area of their screen, through an event filter on the whole
 * application. A window is fitted at each show and again at the next activation, when its real
 * frame can be measured. Fit works on the outer rectangle, frame included, because that is what
 * must stay on the screen; Fitted does the arithmetic, and FrameMargins supplies the frame's
 * thickness.
 */
#include "shell/forms/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
const char* const Refit = "pwScreenFitAgain";

QMargins MarginsOf(const QWidget* window) {
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}
} // namespace

QRect TScreenFit::Fitted(const QRect& frame, const QSize& least, const QRect& available) {
    if (!available.isValid())
        return frame;
    // The minimum is applied last, so it wins over the screen's size.
    const QSize size = frame.size().boundedTo(available.size()).expandedTo(least);
    QPoint at = frame.topLeft();
    // The left edge is applied last and wins. In an area 1000 wide starting at 0, a frame 400 wide
    // at x 900 moves to 600; one that needs 1200 gets min(900, -200) and then 0, so it runs over
    // on the right only.
    at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - size.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - size.height())));
    return QRect(at, size);
}

QMargins TScreenFit::FrameMargins(const QWidget* window) {
    const QMargins own = MarginsOf(window);
    if (!own.isNull() || !window->isWindow())
        return own;
    // Borrows the margins of the first visible framed window; with none, the zero margins stand.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || (other->windowFlags() & Qt::FramelessWindowHint))
            continue;
        const QMargins margins = MarginsOf(other);
        if (!margins.isNull())
            return margins;
    }
    return own;
}

void TScreenFit::Fit(QWidget* window) {
    if (!window || !window->isWindow() || (window->windowFlags() & Qt::FramelessWindowHint) ||
        window->isMaximized() || window->isFullScreen())
        return;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins margins = FrameMargins(window);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    // Built from the inner geometry plus the margins, since frameGeometry has no frame in it while
    // the margins are borrowed. With margins of 4 at the sides and bottom and 30 on top, an 800 by
    // 600 window counts as 808 by 634.
    const QRect outer(window->geometry().topLeft() - QPoint(margins.left(), margins.top()), window->size() + frame);
    QSize least = window->minimumSize();
    if (window->layout())
        least = least.expandedTo(window->minimumSizeHint());
    const QRect fitted = Fitted(outer, least + frame, screen->availableGeometry());
    if (fitted == outer)
        return;
    // resize() takes the size without the frame, so the margins come off again.
    if (fitted.size() != outer.size())
        window->resize(fitted.size() - frame);
    // A window nobody placed yet is placed by the window manager, within the screen; moving it
    // here would pin it to the corner.
    if (!window->testAttribute(Qt::WA_Moved))
        return;
    // A window's position is that of its frame.
    window->move(fitted.topLeft());
}

void TScreenFit::InstallForApplication() {
    static TScreenFit* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new TScreenFit(qApp);
    qApp->installEventFilter(filter);
}

bool TScreenFit::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter sees the events of every object in the program, so the cheap type test comes
    // first; isWidgetType() makes the cast below valid.
    if ((type == QEvent::Show || type == QEvent::WindowActivate) && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow()) {
            if (type == QEvent::Show) {
                Fit(window);
                window->setProperty(Refit, true);
            } else if (window->property(Refit).toBool()) {
                // Cleared so that later activations leave alone a size or place the user has
                // chosen since.
                window->setProperty(Refit, false);
                Fit(window);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
