#pragma once
#include <QObject>
#include <QPointer>

class QAction;
class QTimer;
class QWidget;

// The update-bar state: while a message is pending the bar blinks once a second, unless it is to
// stay visible (ShowAlways), in which case it is just shown. The bar and the menu item belong to
// the main window; this object only shows, hides and blinks the bar. User-interface thread only.
class TQuorMessage : public QObject {
    Q_OBJECT
public:
    explicit TQuorMessage(QObject* parent = nullptr);
    ~TQuorMessage() override;

    bool ShowAlways() const { return FShowAlways; }
    // Turning it on stops the blinking.
    void SetShowAlways(bool value);
    // True while the blink timer runs.
    bool MessagePending() const;
    // Unless ShowAlways is on, starts or stops the blinking; shows or hides the bar.
    void SetMessagePending(bool value);
    QWidget* MessageBar() const;
    void SetMessageBar(QWidget* bar);
    QAction* MessageMenu() const;
    void SetMessageMenu(QAction* item);
    // The blink timer (interval 1000 ms), for tests that tick it.
    QTimer& BlinkTimer() { return *Timer; }

private:
    void Blink();

    bool FShowAlways = false;
    QPointer<QWidget> FMessageBar;
    QPointer<QAction> FMessageMenu;
    QTimer* Timer;
};
