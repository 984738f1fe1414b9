#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The session's end (SIGTERM) leaves as the close box does. A dialog or box open at that moment
// runs a loop of its own that the main window's close cannot end: it is cancelled first (and
// closed outright when it refuses). Work that pumps events (a send, the host's countdown, a
// document request, printing) is never cut off: the close waits until that code has returned
// to the loop, so no window is deleted while its own code is on the stack. A dialog that opens
// while the program is on its way out is cancelled as well.
class TSessionEnd : public QObject {
public:
    explicit TSessionEnd(QWidget& window);
    ~TSessionEnd() override;

    // The signal arrived: from now on the program is on its way out.
    void Begin();
    // True from Begin on, for the loops that would otherwise show their window again (the logon).
    static bool Active();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step();
    void CloseModal(QWidget& modal);
    QWidget& FWindow;
    QList<QPointer<QWidget>> FCancelled;  // the modal windows already asked to cancel
    bool FWaiting = false;
    bool FClosing = false;
    int FCloses = 0;
};
