#pragma once
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// Watches for modal windows while a test runs a call that shows them, and closes each one after
// recording "title: text". Inspect, when set, sees the window before it closes.
class TModalCloser : public QObject {
    Q_OBJECT
public:
    explicit TModalCloser(std::function<void(QWidget*)> inspect = {});
    QStringList Seen;

private:
    void Check();
    QTimer FTimer;
    std::function<void(QWidget*)> FInspect;
};
