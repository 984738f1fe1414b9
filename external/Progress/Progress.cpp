// A small always-on-top window with a moving bar. It has no buttons: the program that starts it
// ends it (SIGTERM), which closes the window cleanly.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QWidget>
#include <csignal>
#include <unistd.h>

namespace {
int SignalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (::pipe(SignalPipe) == 0) {
        struct sigaction action {};
        action.sa_handler = OnTerminate;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
        auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QApplication::quit);
    }
    QWidget window(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window.setObjectName(QStringLiteral("Progress"));
    // The keyboard stays with the program's window (a name being typed is not lost).
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Please wait..."), &window));
    auto* bar = new QProgressBar(&window);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMinimumWidth(260);
    layout->addWidget(bar);
    window.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
