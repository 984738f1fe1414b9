#pragma once
#include <QString>
#include <atomic>

// The outside progress program "Progress" beside the program: a small window with a moving
// bar shown while documents load, are saved, scanned or added from files. Started by full path
// (11 attempts, 5 ms apart) and ended by termination (11 rounds, 5 ms apart); a program that
// cannot be started or ended is left alone and the operation goes on. Thread-safe.
class TProgressIndicator {
public:
    static constexpr int Attempts = 11;
    static constexpr int RetryMs = 5;

    explicit TProgressIndicator(QString program = QString()) : Program(std::move(program)) {}

    // The program beside the executable, from the document services.
    static QString DefaultProgram();
    bool Start();
    bool End();
    qint64 ProcessId() const { return Pid.load(); }

private:
    QString Program;
    std::atomic<qint64> Pid{0};
};
