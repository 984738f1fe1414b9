#pragma once
#include <QWidget>

class QLabel;

// The library's small status window, on screen while the host link is open: a top-level tool
// window of class (and name) "TCommStat" showing the host and what the link is doing. The
// calling program looks for it to know the link is busy. Shown only in a widget application's
// user-interface thread; elsewhere Show and Hide do nothing.
class TCommStat : public QWidget {
    Q_OBJECT
public:
    explicit TCommStat(QWidget* parent = nullptr);

    void SetStatus(const QString& text);
    QString Status() const;

    // The one status window of the process: shown with text, or hidden and freed.
    static void ShowStatus(const QString& text);
    static void HideStatus();
    // Shows text in the window when it is on screen (nothing otherwise), raised and painted at once.
    static void UpdateStatus(const QString& text);
    static TCommStat* Current();
    static constexpr int ExposeWaitMs = 200;

signals:
    // The shown text changed (the window may be painted before the caller's events run).
    void StatusChanged(const QString& text);

private:
    QLabel* FStatus = nullptr;
};
