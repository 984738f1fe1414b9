/*
 * Appends lines to a text log whose full path is fixed in the constructor; each call opens the
 * file anew, so no handle is held between calls.
 */
#include "shell/AutoLog.h"
#include "shell/LocaleFormats.h"

#include "platform/Clock.h"
#include "platform/PlatformFolders.h"
#include "platform/PrivateFiles.h"

#include <QFile>

TAutoLog::TAutoLog(const QString& logFileName, const QString& logFilePath) {
    const QString name = logFileName.isEmpty() ? QStringLiteral("Platewell.LOG") : logFileName;
    FilePath = logFilePath.isEmpty() ? TPlatformFolders::ProgramFolder() : logFilePath;
    // FilePath ends in exactly the slash the name needs: "/tmp/logs" with "a.log" gives
    // "/tmp/logs/a.log".
    if (!FilePath.endsWith(QLatin1Char('/')))
        FilePath += QLatin1Char('/');
    FileName = FilePath + name;
}

void TAutoLog::LogSave(const QString& text) {
    QFile file(FileName);
    // The file mode applies only when this open creates the file; an existing log keeps its
    // permissions.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, TPrivateFiles::FileMode))
        return;
    const QString line = Stamped ? TLocaleFormats::DateTimeToStr(TClock::Instance().Now()) + QLatin1Char(' ') + text : text;
    file.write(line.toLatin1() + "\r\n");
}

void TAutoLog::LogClear() {
    QFile file(FileName);
    // Opening with Truncate does the emptying, so nothing has to be written.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate, TPrivateFiles::FileMode))
        file.close();
}

void TAutoLog::LogDelete() {
    if (QFile::exists(FileName))
        QFile::remove(FileName);
}
