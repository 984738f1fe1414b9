#pragma once
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

// Writer of the verbose error log ("Verbose_error.log" in the log folder unless another file is
// given). Each report is one block: an empty line when the file already holds something, a
// line of "=", "= <date time padded> =", a line of "=", then the report lines. Lines are
// 8-bit text ending CR LF with trailing blanks removed. OpenLog returns false (and the report
// is then only shown) when the file cannot be opened.
class TSimpleExceptionLog {
public:
    // logFolder is used when fileName is empty.
    TSimpleExceptionLog(const QString& fileName, const QString& logFolder);
    ~TSimpleExceptionLog();

    QString FileName() const { return Path; }
    bool OpenLog();
    void CloseLog();
    bool LogOpen() const { return File != nullptr; }

    // separatorLen: 0 means 100, less than 20 means 20.
    void WriteStamp(int separatorLen = 0);
    void Write(const QString& text, int indent = 0);
    void Write(const QStringList& lines, int indent = 0);

private:
    void Line(const QString& line);

    QString Path;
    std::unique_ptr<QFile> File;
};
