#pragma once
#include <QObject>

class QSocketNotifier;

// The desktop ending the session (or anyone) asks the program to stop with SIGTERM. The signal
// is turned into Received() on the thread that made this object, so the program can leave the
// way its close box leaves (saving what is open) instead of dying on the spot. One per process.
class TTerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TTerminationSignal(QObject* parent = nullptr);
    ~TTerminationSignal() override;

signals:
    void Received();

private:
    QSocketNotifier* Notifier = nullptr;
};
