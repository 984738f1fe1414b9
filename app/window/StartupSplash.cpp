/*
 * Puts up the About box and watches the whole application's events through a filter on qApp. The
 * first other modal window to show hides the box, while its deletion waits for Close or the
 * destructor.
 */
#include "app/window/StartupSplash.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "app/window/AboutBox.h"

TStartupSplash::TStartupSplash() = default;

TStartupSplash::~TStartupSplash() {
    Close();
}

void TStartupSplash::Show(TModuleHandle library, const QString& programFolder) {
    Splash = std::make_unique<TAboutBox>(library, programFolder);
    qApp->installEventFilter(this);
    Splash->ShowAsSplash();
}

void TStartupSplash::Close() {
    if (!Splash)
        return;
    qApp->removeEventFilter(this);
    Splash.reset();
}

QWidget* TStartupSplash::Window() const {
    return Splash.get();
}

bool TStartupSplash::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed before the box is shown, so the box's own Show event arrives here
    // too and is left out by pointer.
    if (event->type() == QEvent::Show && Splash && watched != Splash.get()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && widget->windowModality() != Qt::NonModal) {
            // Not deleted here: the About box may be the object whose event is being delivered.
            qApp->removeEventFilter(this);
            Splash->hide();
        }
    }
    return QObject::eventFilter(watched, event);
}
