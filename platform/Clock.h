#pragma once
#include <QDate>
#include <QDateTime>

// The one clock of the program: the daily timer, purges and dates of new rows read it, so
// tests can set the time. Instance() is the system clock unless another was installed.
class TClock {
public:
    virtual ~TClock() = default;
    virtual QDateTime Now() const = 0;
    QDate Today() const { return Now().date(); }

    static TClock& Instance();
    // Installs clock (not owned) and returns the previous one; nullptr restores the system clock.
    static TClock* Install(TClock* clock);
};

class TSystemClock : public TClock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until moved.
class TFixedClock : public TClock {
public:
    explicit TFixedClock(const QDateTime& now) : Current(now) {}
    QDateTime Now() const override { return Current; }
    void Set(const QDateTime& now) { Current = now; }
    void AdvanceSecs(qint64 seconds) { Current = Current.addSecs(seconds); }
    void AdvanceDays(qint64 days) { Current = Current.addDays(days); }

private:
    QDateTime Current;
};
