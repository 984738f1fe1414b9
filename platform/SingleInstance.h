#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

// A named lock held for the life of its owner, in place of a named mutex or semaphore of the
// desktop session. Acquire() fails while another process (or another TSingleInstance of this
// process) holds the same name. A holder can listen for "raise" requests so that a second copy
// of the program brings the running one's window to the front.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(const QString& name, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // Why the last Acquire failed: another holder, or the lock file could not be opened (a full
    // disk, a folder not written, a folder or link in its place), with the system's words.
    enum TProblem { ipNone, ipInUse, ipCannotOpen };
    bool Acquire();
    TProblem Problem() const { return FProblem; }
    QString ProblemDetail() const { return FDetail; }
    bool IsHeld() const { return Held; }
    void Release();

    // Called on the holder's thread when another copy asks to be shown instead.
    bool ListenForRaise(std::function<void()> onRaise);
    // Asks the holder of name to show its window; false when nobody listens.
    static bool RequestRaise(const QString& name, int timeoutMs = 2000);

    static QString LockPath(const QString& name);
    static QString SocketPath(const QString& name);

private:
    QString Name;
    int Fd = -1;
    TProblem FProblem = ipNone;
    QString FDetail;
    QLocalServer* Server = nullptr;
    std::function<void()> OnRaise;
    bool Held = false;
};
