#pragma once
#include <QString>

// A plain append-only log named after the program ("Platewell.LOG" in the program folder unless
// told otherwise). LogSave appends one line, with the date-time text and a blank in front while
// TimeStamp is on (the default). Failures to write are silent: nothing depends on this log.
class TAutoLog {
public:
    explicit TAutoLog(const QString& logFileName = QString(), const QString& logFilePath = QString());

    // The full path once constructed.
    QString LogFileName() const { return FileName; }
    QString LogFilePath() const { return FilePath; }
    bool TimeStamp() const { return Stamped; }
    void SetTimeStamp(bool value) { Stamped = value; }

    void LogSave(const QString& text);
    // Empties the file (creates it empty).
    void LogClear();
    void LogDelete();
    bool Execute() { return true; }

private:
    QString FileName;
    QString FilePath;
    bool Stamped = true;
};
