#include "database/upkeep/FilePurge.h"

#include <QDir>
#include <QFile>

#include "platform/Clock.h"
#include "shell/LogFile.h"

int TFilePurge::PurgeDatedFiles(const QString& pPath, int OlderThanDays) {
    const QDateTime cutOff = TClock::Instance().Now().addDays(-OlderThanDays);
    int deleted = 0;
    const QDir dir(pPath);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = f.fileName();
        if (name.startsWith(QLatin1Char('.')) || name.isEmpty() || !name[0].isDigit())
            continue;
        const QDate date = QDate::fromString(name.left(8), QStringLiteral("yyyyMMdd"));
        if (!date.isValid() || !(QDateTime(date, QTime(0, 0)) < cutOff))
            continue;
        // A name carries the day a file is of, not when it was written: after a gap in the daily
        // runs the run's own backup of that day bears an old name and must stay.
        if (!(f.lastModified() < cutOff) || Keep.contains(QDir::cleanPath(f.absoluteFilePath())))
            continue;
        if (QFile::remove(f.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}

void TFilePurge::DoPurge(const QString& companyFolder, int filePurgeDays, const QStringList& keep) {
    Keep.clear();
    for (const QString& k : keep)
        Keep.append(QDir::cleanPath(QFileInfo(k).absoluteFilePath()));
    for (const char* sub : {"Backup", "Printer"}) {
        const QString folder = QDir(companyFolder).filePath(QLatin1String(sub));
        if (Log)
            Log->Write(QStringLiteral("Purging files more than %1 old from %2").arg(filePurgeDays).arg(folder),
                       mtInformation);
        PurgeDatedFiles(folder, filePurgeDays);
    }
}
