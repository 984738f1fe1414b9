#pragma once
#include <QFile>
#include <QObject>
#include <QString>
#include <memory>

#include "shell/QuorTypes.h"

class QPrinter;
class QWidget;

// Kinds of log line; also the index of the application object's log slots.
enum TLogType { ltBackup = 0, ltRestore, ltDaily, ltError, ltEnhanceError, ltOthers, ltAlert, ltInformation, ltNone };

// One text log of the station (backup, restore, daily run, errors, ...). Every line has one form:
//   with time stamp:    <short date> <long time>, two blanks, letter, blank, AppVersion, blank, text
//   without time stamp: three TABs, letter, blank, AppVersion, blank, text
// (the time is left out at exactly midnight). Lines are 8-bit text ending CR LF. Write appends
// to a companion file (the log's path + "~"); the companion is merged into the log when the
// object is destroyed, by FlushTempRecords and by RetainLog, so readers of the log itself see
// merged lines only. Two objects over one file share the companion, so their lines stay in
// time order.
//
// RetainLog trims the log to MaxLogSize million bytes by dropping its OLDEST lines (the cut
// falls on a line start); the newest entries are always kept.
//
// Failures: a companion or log that cannot be written throws EInOutError; a Write re-entered
// (through event processing) while one is still running waits up to 100 rounds of event
// processing, then throws EError "Unable to free Log." and writes nothing. The busy mark is
// cleared on every path.
class TLogFile : public QObject {
    Q_OBJECT
public:
    explicit TLogFile(QObject* owner = nullptr);
    ~TLogFile() override;

    QString LogFileName() const { return FileName; }
    void SetLogFileName(const QString& value) { FileName = value; }
    QString LogFileRoot() const { return Root; }
    // A trailing path delimiter is added when missing (an empty value becomes "/").
    void SetLogFileRoot(const QString& value);
    QString LogFileCaption() const { return Caption; }
    void SetLogFileCaption(const QString& value) { Caption = value; }
    QString AppVersion() const { return Version; }
    // A value of 8 or more characters keeps its first 7.
    void SetAppVersion(const QString& value);
    // Folder of LogFileName when it has one, else LogFileRoot; ".LOG" added when the name has
    // no extension.
    QString FullLogPath() const;
    QString TempPath() const { return FullLogPath() + QLatin1Char('~'); }

    // The last argument has no effect (kept for callers that pass it).
    void Write(const QString& message, TMsgDlgType type, bool timeStamp = true, bool unused = false);
    void Write(const QString& message, TLogType type, bool timeStamp = true, bool unused = false);

    void FlushTempRecords();
    void RetainLog(qint64 maxLogSize);

    // Keeps the log open for appending; a new file gets the header line
    // "Log File - <date time>" or "<caption> - <date time>".
    void Open(const QString& caption);
    void CloseLogFile();
    // Deletes the log (the companion stays). Both arguments are ignored.
    void Clear(bool unused = false, const QString& caption = QString());
    // Loads the log into a QPlainTextEdit or QTextEdit; any other widget is left alone.
    void ViewLog(QWidget* control);
    // Prints the log, one printed line per log line, Courier New 10 pt; on the default printer
    // unless one is given. False when there is no log or nothing to print on.
    bool PrintLog(QPrinter* printer = nullptr);

    // The text of a line as Write builds it (for tests and readers of the format).
    QString FormatLine(const QString& message, QChar letter, bool timeStamp) const;
    static QChar Letter(TMsgDlgType type);
    static QChar Letter(TLogType type);

private:
    void WriteLine(const QString& message, QChar letter, bool timeStamp);

    QString FileName;
    QString Root;
    QString Caption;
    QString Version;
    bool Busy = false;
    std::unique_ptr<QFile> OpenFile;
};
