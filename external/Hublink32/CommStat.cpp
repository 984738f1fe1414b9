/*
 * Shows a small status window while the program talks to the host, even when the caller blocks the
 * event loop. ShowStatus creates the window when there is none, UpdateStatus changes the text of a
 * visible one and HideStatus destroys it. All three do nothing outside the GUI thread or without a
 * QApplication, so code running elsewhere may call them too.
 */
#include "external/Hublink32/CommStat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

namespace {
// The QPointer turns null by itself when the window is deleted, so the null tests below hold
// whoever deleted it.
QPointer<TCommStat>& Window() {
    static QPointer<TCommStat> window;
    return window;
}

bool WidgetThread() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QThread::currentThread() == qApp->thread();
}
} // namespace

TCommStat::TCommStat(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TCommStat"));
    setWindowTitle(QStringLiteral("Communications"));
    // Keeps the keyboard focus where the clerk is typing when the window appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* title = new QLabel(QStringLiteral("Hublink32 host link"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("lblStatus"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(FStatus);
    resize(340, 70);
}

void TCommStat::SetStatus(const QString& text) {
    // Repeating the same text emits no StatusChanged.
    if (FStatus->text() == text)
        return;
    FStatus->setText(text);
    emit StatusChanged(text);
}

QString TCommStat::Status() const { return FStatus->text(); }

void TCommStat::ShowStatus(const QString& text) {
    if (!WidgetThread())
        return;
    if (!Window())
        Window() = new TCommStat;
    Window()->SetStatus(text);
    // Has to be read before show(), which would make it true each time; a window already on screen
    // skips the wait.
    const bool shown = Window()->isVisible();
    Window()->show();
    // A paint reaches the screen only once the window system has shown the window: a new window
    // waits for that briefly (the clerk's input, sockets and timers wait), so it can be painted
    // while the caller blocks on the link.
    if (!shown && Window()->windowHandle()) {
        QElapsedTimer waited;
        waited.start();
        while (!Window()->windowHandle()->isExposed() && waited.elapsed() < ExposeWaitMs)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                                QEventLoop::X11ExcludeTimers,
                                            10);
    }
    // repaint draws at once, whereas update would wait for an event loop that the caller may be
    // blocking.
    Window()->repaint();
}

void TCommStat::UpdateStatus(const QString& text) {
    if (!WidgetThread() || !Window() || !Window()->isVisible())
        return;
    Window()->SetStatus(text);
    Window()->raise();
    Window()->repaint();
}

void TCommStat::HideStatus() {
    if (!WidgetThread() || !Window())
        return;
    Window()->hide();
    // Deleted at once, as deleteLater would also need the event loop. The next ShowStatus builds a
    // new window.
    delete Window().data();
}

// Null while no status window exists. HideStatus deletes the window, so a caller should not keep
// the plain pointer.
TCommStat* TCommStat::Current() { return Window(); }
