/*
 * Appends report blocks to a log file that is opened on first use. WriteStamp and Write call
 * OpenLog themselves and do nothing when it fails; their text goes out through Line, which flushes
 * after each line. After CloseLog the next write opens the file again and appends.
 */
#include "shell/SimpleExceptionLog.h"
#include "shell/Helpers.h"
#include "shell/LocaleFormats.h"

#include "platform/Clock.h"

#include <QRegularExpression>

TSimpleExceptionLog::TSimpleExceptionLog(const QString& fileName, const QString& logFolder)
    : Path(fileName.isEmpty() ? AddBackslash(logFolder) + QStringLiteral("Verbose_error.log") : fileName) {}

TSimpleExceptionLog::~TSimpleExceptionLog() { CloseLog(); }

bool TSimpleExceptionLog::OpenLog() {
    if (File)
        return true;
    auto file = std::make_unique<QFile>(Path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    File = std::move(file);
    return true;
}

void TSimpleExceptionLog::CloseLog() { File.reset(); }

void TSimpleExceptionLog::Line(const QString& line) {
    if (!File)
        return;
    QString text = line;
    TrimTrailingBlanks(text);
    File->write(text.toLatin1() + "\r\n");
    File->flush();
}

void TSimpleExceptionLog::WriteStamp(int separatorLen) {
    if (!OpenLog())
        return;
    const int width = separatorLen == 0 ? 100 : qMax(separatorLen, 20);
    if (File->size() > 0)
        Line(QString());
    const QString rule(width, QLatin1Char('='));
    Line(rule);
    const QString stamp = TLocaleFormats::DateTimeToStr(TClock::Instance().Now());
    // The "= " and " =" take four characters: at width 20 the stamp is padded or cut to 16, so the
    // line stays as long as the rules.
    Line(QStringLiteral("= ") + stamp.leftJustified(width - 4, QLatin1Char(' '), true) + QStringLiteral(" ="));
    Line(rule);
}

void TSimpleExceptionLog::Write(const QString& text, int indent) {
    // CR LF comes first in the pattern; otherwise each such pair would split twice and add an
    // empty line.
    Write(text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))), indent);
}

void TSimpleExceptionLog::Write(const QStringList& lines, int indent) {
    if (!OpenLog())
        return;
    const QString pad(qMax(indent, 0), QLatin1Char(' '));
    for (const QString& line : lines)
        Line(pad + line);
}
