#include "app/window/StartGuards.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <exception>

#include "platform/DataRootLock.h"
#include "platform/Messages.h"
#include "shell/SimpleExceptionLog.h"

namespace {
bool TakesAFile(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}
} // namespace

QString TStartGuards::UnwritableFolder(const QString& programDataFolder) {
    if (programDataFolder.isEmpty())
        return QStringLiteral("(no data folder)");
    if (!QDir().mkpath(programDataFolder)) {
        // The nearest folder that is there is the one refusing the new folder.
        QString up = QDir::cleanPath(QDir(programDataFolder).absolutePath());
        while (!QFileInfo(up).isDir() && QFileInfo(up).absolutePath() != up)
            up = QFileInfo(up).absolutePath();
        return QFileInfo(up).isDir() ? up : programDataFolder;
    }
    if (!TakesAFile(programDataFolder))
        return programDataFolder;
    const QDir root(programDataFolder);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (!TakesAFile(root.filePath(name)))
            return root.filePath(name);
    return QString();
}

QString TStartGuards::UnwritableText(const QString& folder) {
    return QStringLiteral("Eastmoor Quor cannot write to the folder\n%1\nwhere it keeps the station's data. "
                          "Start it as a user who may write there, or give it a data folder it may write; "
                          "this start is ended.")
        .arg(QDir::toNativeSeparators(folder));
}

bool TStartGuards::CheckDataRoot(const QString& programDataFolder) {
    const QString folder = UnwritableFolder(programDataFolder);
    if (folder.isEmpty())
        return true;
    std::fprintf(stderr, "Platewell: cannot write to %s\n", qPrintable(folder));
    TMessages::Instance().MessageDlg(UnwritableText(folder), TMsgKind::Error, TMsgButtons::Ok);
    return false;
}

QString TStartGuards::InUseText(const QString& folder, const QString& holder) {
    return QStringLiteral("The station's data in\n%1\nis in use by another Eastmoor Quor%2. "
                          "The station works on its data one program at a time: close that one first; "
                          "this start is ended.")
        .arg(QDir::toNativeSeparators(folder),
             holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder));
}

QString TStartGuards::LockProblemText(const TDataRootLock& lock) {
    const QString path = QDir::toNativeSeparators(lock.LockPath());
    switch (lock.Problem()) {
    case TDataRootLock::lpInUse:
        return InUseText(lock.Folder(), lock.Holder());
    case TDataRootLock::lpNotAFile:
        return QStringLiteral("The station's lock file\n%1\nis %2, not a plain file, and no program holds the "
                              "station's data. Remove it and start again; this start is ended.")
            .arg(path, lock.ProblemDetail());
    default:
        return QStringLiteral("The station's lock file\n%1\ncannot be made (%2); this start is ended.")
            .arg(path, lock.ProblemDetail());
    }
}

bool TStartGuards::ClaimDataRoot(TDataRootLock& lock) {
    if (lock.Acquire())
        return true;
    const QString text = LockProblemText(lock);
    std::fprintf(stderr, "Platewell: %s\n", qPrintable(text));
    TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
    return false;
}

QString TStartGuards::FatalText(const QString& what) {
    return QStringLiteral("Eastmoor Quor has met an error it cannot go on from and ends:\n%1").arg(what);
}

int TStartGuards::ReportFatal(const QString& logFolder) {
    QString what = QStringLiteral("an unknown error");
    QString kind = QStringLiteral("unknown");
    try {
        throw;
    } catch (const std::exception& e) {
        what = QString::fromLocal8Bit(e.what());
        kind = QStringLiteral("std::exception");
    } catch (...) {
    }
    std::fprintf(stderr, "Platewell: %s\n", qPrintable(what));
    try {
        if (!logFolder.isEmpty()) {
            TSimpleExceptionLog log(QString(), logFolder);
            if (log.OpenLog()) {
                log.WriteStamp();
                log.Write(QStringLiteral("Unhandled %1 in main: %2").arg(kind, what));
                log.CloseLog();
            }
        }
        TMessages::Instance().MessageDlg(FatalText(what), TMsgKind::Error, TMsgButtons::Ok);
    } catch (...) {
        // Telling the clerk failed as well: stderr holds the reason.
    }
    return 1;
}
