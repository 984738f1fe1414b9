#include <QApplication>
#include <QMainWindow>

#include "platform/SingleInstance.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // One copy per desktop session: a second start ends at once.
    TSingleInstance instance("QZ_SingleInstance");
    if (!instance.Acquire()) {
        TSingleInstance::RequestRaise("Eastmoor Quor");
        return 0;
    }
    QApplication::setApplicationDisplayName("Eastmoor Quor");
    QMainWindow window;
    window.setWindowTitle("Eastmoor Quor");
    window.resize(1024, 720);
    TSingleInstance raiser("Eastmoor Quor");
    if (raiser.Acquire())
        raiser.ListenForRaise([&window] {
            window.showNormal();
            window.raise();
            window.activateWindow();
        });
    window.show();
    return app.exec();
}
