/*
 * Runs the daily maintenance for a list of companies through the callbacks in Svc and reduces it
 * to a result of 1 or 2. Execute calls RunPasses, which takes the companies through morning backup
 * and integrity check, then host recovery, then purges, evening backup and posting. The passes
 * share FStatus and FDone, indexed by company; a failed company drops out of later passes, and
 * Finish restores it from its morning archive. Many callbacks act on the current company, so
 * MakeCurrent must come before them and before MorningFile or EveningFile.
 */
#include "database/upkeep/OvernightRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <exception>
#include <optional>

#include "database/upkeep/PostingJournal.h"
#include "platform/Clock.h"
#include "platform/DiskSpace.h"
#include "shell/LogFile.h"

// Settings and services are copied, so later changes by the caller do not reach the run. The log
// is a plain pointer that may be null and is not deleted here.
TOvernightRun::TOvernightRun(const TOvernightSettings& settings, const TOvernightServices& services, TLogFile* log)
    : S(settings), Svc(services), Log(log) {
    // The date names both archives for the whole run: 5 March 2024 gives 20240305, hence
    // 20240305pre.zip and 20240305post.zip.
    FRoot = S.LastDateProcessed.date().toString(QStringLiteral("yyyyMMdd"));
}

void TOvernightRun::Info(const QString& text) {
    if (Log)
        Log->Write(text, ltInformation);
}
void TOvernightRun::Error(const QString& text) {
    if (Log)
        Log->Write(text, ltError);
}
// Goes to the log as an error and is also kept in FNotices, which the caller reads through Notices
// after the run.
void TOvernightRun::Notice(const QString& text) {
    Error(text);
    FNotices.append(text);
}
// A day whose posting failed stays in front of the clerk at every run until it is posted.
void TOvernightRun::TellUnposted(const TOvernightCompany& c, const QString& besides) {
    if (!Svc.UnpostedDays)
        return;
    QStringList days;
    // A failing query is logged and leaves the list empty, so it neither produces a notice nor
    // disturbs the posting around it.
    try {
        days = Svc.UnpostedDays(besides);
    } catch (const std::exception& e) {
        Error(QString::fromLocal8Bit(e.what()));
    }
    if (!days.isEmpty())
        Notice(QStringLiteral("Accounting days of %1 not posted yet: %2. Post them from the Accounting List")
                   .arg(c.Name, days.join(QStringLiteral(", "))));
}
void TOvernightRun::Plain(const QString& text) {
    if (Log)
        Log->Write(text, ltNone);
}
// Pending events are handled in the middle of the run, so code they trigger can meet a company
// whose tables are closed.
void TOvernightRun::Events() {
    if (Svc.ProcessEvents)
        Svc.ProcessEvents();
}
void TOvernightRun::Step(int step) {
    if (Svc.OnStep)
        Svc.OnStep(step);
    Events();
}
void TOvernightRun::Mark(int step, int i, bool ok) {
    if (Svc.OnMark)
        Svc.OnMark(step, i, int(FCompanies.size()), ok);
    Events();
}
// Setting "T" takes the company out of the remaining passes, because Runs then returns false, and
// selects it for the restore in Finish. The caller still has to return or move on itself.
void TOvernightRun::Fail(int i, int step) {
    FStatus[i] = QStringLiteral("T");
    Mark(step, i, false);
    Error(QStringLiteral("Daily processing failed for %1").arg(FCompanies[i].Name));
}
// False for a company finished by an earlier run as well as for one that failed in this run.
bool TOvernightRun::Runs(int i) const { return !FDone[i] && FStatus[i] == QLatin1String("F"); }

// The folder is that of the current company, so the same call gives another path after
// MakeCurrent. The evening archive has its own suffix and therefore does not overwrite the one
// Finish restores from.
QString TOvernightRun::MorningFile() const {
    return QDir(Svc.CompanyPath()).filePath(QStringLiteral("Backup/") + FRoot + QStringLiteral("pre.zip"));
}
QString TOvernightRun::EveningFile() const {
    return QDir(Svc.CompanyPath()).filePath(QStringLiteral("Backup/") + FRoot + QStringLiteral("post.zip"));
}

int TOvernightRun::Execute() {
    FResult = 2;
    try {
        // An exception that escapes the passes returns at once with 2: the new dates stay invalid,
        // and neither the journal, the title-history folder nor the reference tables are touched.
        RunPasses();
    } catch (const std::exception& e) {
        Error(QStringLiteral("Daily processing stopped: %1").arg(QString::fromLocal8Bit(e.what())));
        FResult = 2;
        return FResult;
    }
    if (FResult == 1) {
        // A run ending on 5 March at 23:10 with a processing time of 23:00 stores 5 March 00:00 as
        // the last date and 6 March 23:00 as the next. The time of day is kept, so a late run does
        // not shift the schedule.
        FNewLast = QDateTime(TClock::Instance().Now().date(), QTime(0, 0));
        FNewNext = QDateTime(TClock::Instance().Now().date().addDays(1), S.NextDailyProcessingTime.time());
        // The postings of earlier days are settled; only this run's day stays in the journal.
        if (!S.PostingJournal.isEmpty())
            TPostingJournal(S.PostingJournal)
                .Prune((S.LastDateProcessed.isValid() ? S.LastDateProcessed.date()
                                                      : S.NextDailyProcessingTime.date().addDays(-1))
                           .toString(QStringLiteral("yyyyMMdd")));
    }
    // This and the table update below also happen when companies failed, since FResult is not
    // checked. Hidden files go too, while subfolders stay.
    if (!S.NmvtisPath.isEmpty()) {
        QDir dir(S.NmvtisPath);
        if (dir.exists())
            for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
                QFile::remove(dir.filePath(f));
    }
    if (Svc.UpdateReferenceTables) {
        if (Svc.OnTitle)
            Svc.OnTitle(QStringLiteral("Checking/Processing Table Data Updates"));
        Events();
        // An error here is logged without changing FResult, as the companies' outcome is already
        // settled.
        try {
            Svc.UpdateReferenceTables(Log);
        } catch (const std::exception& e) {
            Error(QString::fromLocal8Bit(e.what()));
        }
    }
    return FResult;
}

void TOvernightRun::RunPasses() {
    FCompanies = Svc.Companies();
    FStatus.clear();
    FDone.clear();
    // Both lists are filled in step with FCompanies before the first pass, because Runs, Fail and
    // Finish index them without a check.
    for (qsizetype i = 0; i < FCompanies.size(); ++i) {
        FStatus << QStringLiteral("F");
        FDone << false;
    }
    PurgeLogs();
    for (int i = 0; i < FCompanies.size(); ++i)
        Pass1(i);
    Pass2();
    // Runs is asked just before each company, so failures from the first two passes are both left
    // out.
    for (int i = 0; i < FCompanies.size(); ++i)
        if (Runs(i))
            Pass3(i);
    PurgeImages();
    Step(-1);
    Finish();
}

void TOvernightRun::PurgeLogs() {
    // Zero or negative days switch log purging off.
    if (S.LogPurgeDays <= 0 || !Svc.PurgeLog)
        return;
    const QDateTime cutOff = TClock::Instance().Now().addDays(-S.LogPurgeDays);
    QDir dir(S.LogFolder);
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.log")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        Svc.PurgeLog(f.absoluteFilePath(), cutOff);
}

void TOvernightRun::Pass1(int i) {
    const TOvernightCompany& c = FCompanies[i];
    Svc.MakeCurrent(c.Id);
    // The flag is set by Finish when another company failed. Such a company is not backed up or
    // maintained again; it gets the status recovery if there is one, and its status stays "F",
    // which counts as success.
    FDone[i] = Svc.OvernightDone();
    if (FDone[i]) {
        if (Svc.DocStatusRecovery)
            Svc.DocStatusRecovery(Log);
        return;
    }
    if (Svc.OnCompany)
        Svc.OnCompany(c.Name);
    Svc.CloseTables();
    Step(osInitialBackup);
    const QString morning = MorningFile();
    // A repeated run for the same date uses the same name, so the earlier archive is removed
    // before the new one is written.
    if (QFile::exists(morning)) {
        Info(QStringLiteral("Deleting existing file: ") + morning);
        QFile::remove(morning);
    }
    Info(QStringLiteral("Doing backup of data directory"));
    bool ok = false;
    try {
        ok = Svc.Backup(morning);
    } catch (const std::exception& e) {
        Error(QString::fromLocal8Bit(e.what()));
    }
    Events();
    // A false return and an exception end alike, because ok stays false when Backup throws.
    // Nothing later may change the data without a morning archive to go back to.
    if (!ok) {
        Fail(i, osInitialBackup);
        return;
    }
    Info(QStringLiteral("Root data backup complete"));
    // The result is not used: a copy that cannot be made is logged, and the company carries on
    // with its own archive in place.
    CopyToBackupDir(c.Id, morning);
    Mark(osInitialBackup, i, true);

    Step(osIntegrity);
    Info(QStringLiteral("Doing table maintenance for %1").arg(c.Name));
    bool fixed = false;
    try {
        fixed = Svc.FixAll();
    } catch (const std::exception& e) {
        Error(QString::fromLocal8Bit(e.what()));
    }
    Info(QStringLiteral("Table maintenance complete."));
    if (!fixed) {
        // The tables stay closed on this path; Finish reopens them after the restore.
        Fail(i, osIntegrity);
        return;
    }
    Mark(osIntegrity, i, true);
    Svc.ReopenTables();
    if (Svc.DocStatusRecovery)
        Svc.DocStatusRecovery(Log);
    else
        Info(QStringLiteral("Document-status recovery not available - skipped"));
}

// The link is opened once for all companies and closed after the last. Station types other than 2
// and 3 open and close it without any recovery, and an unset OpenHostLink counts as a link that is
// not open.
void TOvernightRun::Pass2() {
    Step(osHostComms);
    const bool clerk = S.StationType == 2 || S.StationType == 3;
    const bool open = Svc.OpenHostLink ? Svc.OpenHostLink() : false;
    if (clerk) {
        for (int i = 0; i < FCompanies.size(); ++i) {
            if (!Runs(i))
                continue;
            if (!open || !Svc.HostRecovery) {
                // Without the link or the recovery nothing was fetched: the step is not done.
                Info(QStringLiteral("Host recovery not available for %1 - skipped").arg(FCompanies[i].Name));
                continue;
            }
            Svc.MakeCurrent(FCompanies[i].Id);
            Info(QStringLiteral("Obtaining list of transactions from Marlow host"));
            bool ok = false;
            try {
                ok = Svc.HostRecovery(S.StationType, S.LastDateProcessed.date(), Log);
            } catch (const std::exception& e) {
                Error(QString::fromLocal8Bit(e.what()));
            }
            // A failed recovery sends the company back to its morning archive, whereas a skipped
            // one leaves the status at "F" and lets Pass3 go on.
            if (ok)
                Mark(osHostComms, i, true);
            else
                Fail(i, osHostComms);
        }
    }
    if (Svc.CloseHostLink)
        Svc.CloseHostLink();
}

void TOvernightRun::Pass3(int i) {
    const TOvernightCompany& c = FCompanies[i];
    Svc.MakeCurrent(c.Id);
    if (Svc.OnCompany)
        Svc.OnCompany(c.Name);
    Svc.CloseTables();

    Step(osBundles);
    if (Svc.BundleReports) {
        bool ok = false;
        try {
            ok = Svc.BundleReports(FRoot);
        } catch (const std::exception& e) {
            Error(QString::fromLocal8Bit(e.what()));
        }
        // Missing bundle reports are logged but do not fail the company, so maintenance, backup
        // and posting still follow.
        if (ok)
            Mark(osBundles, i, true);
        else
            Error(QStringLiteral("Bundle reports failed for %1").arg(c.Name));
    } else {
        Info(QStringLiteral("Bundle reports not available - skipped"));
    }

    Step(osDataMaintenance);
    try {
        Svc.DataMaintenance(Log);
        if (Svc.InvResync)
            Svc.InvResync();
        else
            Info(QStringLiteral("Inventory resynchronisation not available - skipped"));
    } catch (const std::exception& e) {
        Error(QString::fromLocal8Bit(e.what()));
        // Data maintenance may have stopped halfway, so the company is failed and gets neither an
        // evening archive nor a posting.
        Fail(i, osDataMaintenance);
        Svc.ReopenTables();
        return;
    }
    Mark(osDataMaintenance, i, true);

    Step(osTablePurge);
    Svc.FilePurge(Log);
    Mark(osTablePurge, i, true);

    Step(osFinalBackup);
    Info(QStringLiteral("Doing final database backup for %1").arg(c.Name));
    bool ok = false;
    try {
        ok = Svc.Backup(EveningFile());
    } catch (const std::exception& e) {
        Error(QString::fromLocal8Bit(e.what()));
    }
    Events();
    if (ok) {
        Info(QStringLiteral("Final backup complete"));
        Mark(osFinalBackup, i, true);
    } else {
        // The company's data stays; only the evening archive is missing.
        Error(QStringLiteral("Final backup failed for %1").arg(c.Name));
        // Mark is called directly instead of Fail: the mark shows the failure, but the status
        // stays "F", so the company is still posted and is not restored.
        Mark(osFinalBackup, i, false);
    }

    // Posting comes after the evening archive, while the tables closed at the start of this pass
    // have not yet been reopened here.
    Post(i);
    Svc.ReopenTables();
}

// Posts the day at most once when a journal is kept: "started" is written before the posting and
// "done" after it, so a run that breaks off in between leaves a trace that stops the next one. The
// outcome does not touch FStatus; a failed posting becomes a notice and the company still counts
// as successful.
void TOvernightRun::Post(int i) {
    const TOvernightCompany& c = FCompanies[i];
    if (!Svc.AccountingPosting) {
        Info(QStringLiteral("Accounting posting not available - skipped"));
        return;
    }
    if (Svc.PostingDue && !Svc.PostingDue())
        return;
    // Without a valid last date the day before the planned run is taken: a next processing time on
    // 6 March gives 5 March. Execute derives the day to keep in the journal by the same rule, and
    // the two must stay alike.
    const QDate date = S.LastDateProcessed.isValid() ? S.LastDateProcessed.date()
                                                     : S.NextDailyProcessingTime.date().addDays(-1);
    const QString day = date.toString(QStringLiteral("yyyyMMdd"));
    const QString shown = date.toString(QStringLiteral("MM/dd/yyyy"));
    Info(QStringLiteral("Running Accounting Interface for ") + c.Name);
    std::optional<TPostingJournal> journal;
    if (!S.PostingJournal.isEmpty()) {
        journal.emplace(S.PostingJournal);
        switch (journal->State(c.Id, day)) {
        case TPostingJournal::psDone:
            Info(QStringLiteral("Accounting posting of %1 for %2 was done by an earlier run - not posted again")
                     .arg(shown, c.Name));
            TellUnposted(c, QString());
            return;
        case TPostingJournal::psStarted:
            // The program ended inside this posting: what reached the dealer's system is unknown.
            Notice(QStringLiteral("Accounting posting of %1 for %2 was interrupted by an earlier run and is not posted "
                                 "again; check its posting status in the Accounting List")
                      .arg(shown, c.Name));
            return;
        case TPostingJournal::psNone:
            break;
        }
        // If "started" cannot be stored, nothing is posted, since a later run could not tell that
        // the day had been sent.
        if (!journal->MarkStarted(c.Id, day)) {
            Notice(QStringLiteral("Accounting posting for %1 not started: the journal %2 cannot be written")
                      .arg(c.Name, S.PostingJournal));
            return;
        }
    }
    // An empty text means success; an exception is turned into a failure text, so both kinds of
    // failure give the same notice.
    QString failure;
    try {
        failure = Svc.AccountingPosting(shown);
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (!failure.isEmpty())
        Notice(QStringLiteral("Accounting posting of %1 for %2 failed: %3. The day is not posted; post it from the "
                              "Accounting List")
                   .arg(shown, c.Name, failure));
    // The day just handled is left out of the list, as its failure has already been reported
    // above.
    TellUnposted(c, shown);
    // Ended either way: a failure is in the posting status rows and may be sent again by hand.
    if (journal && !journal->MarkDone(c.Id, day))
        Error(QStringLiteral("The journal %1 cannot be written").arg(S.PostingJournal));
}

// Meaningful after Execute. Text of blanks alone counts as no update, and an error while asking
// keeps the window open.
bool TOvernightRun::CloseForUpdate() const {
    if (FResult != 1 || !Svc.UpdatePending)
        return false;
    try {
        return !Svc.UpdatePending().trimmed().isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

void TOvernightRun::PurgeImages() {
    if (S.ImageDataPath.isEmpty())
        return;
    Plain(QStringLiteral("Purging image data - Begin"));
    // Age is judged by the folder's modification time, not its name. With 30 days, a folder last
    // changed 31 days ago goes and one changed 29 days ago stays.
    const QDateTime cutOff = TClock::Instance().Now().addDays(-S.FilePurgeDays);
    QDir dir(S.ImageDataPath);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.lastModified() >= cutOff)
            continue;
        QDir sub(f.absoluteFilePath());
        // removeRecursively carries on past entries it cannot delete, so a folder reported here
        // may already be partly emptied.
        if (!sub.removeRecursively())
            Plain(QStringLiteral("Error deleting folder ") + f.absoluteFilePath() + QStringLiteral(": not all files could be removed"));
    }
    Plain(QStringLiteral("Purging image data - End"));
}

void TOvernightRun::Finish() {
    bool all = true;
    for (const QString& s : FStatus)
        all = all && s == QLatin1String("F");
    for (int i = 0; i < FCompanies.size(); ++i) {
        Svc.MakeCurrent(FCompanies[i].Id);
        // When all succeeded, every flag is cleared so that the next run starts afresh. If the
        // second of three failed, the flags become true, false, true, and the next run repeats
        // just the second.
        Svc.SetOvernightDone(all ? false : FStatus[i] == QLatin1String("F"));
    }
    if (!all) {
        for (int i = 0; i < FCompanies.size(); ++i) {
            if (FStatus[i] != QLatin1String("T"))
                continue;
            Svc.MakeCurrent(FCompanies[i].Id);
            // The tables must be closed before their files are replaced, and they are reopened
            // whether or not the restore worked. A restore that throws is caught per company, so
            // the others still get theirs.
            Svc.CloseTables();
            const QString morning = MorningFile();
            if (QFile::exists(morning)) {
                Events();
                try {
                    if (Svc.Restore(morning))
                        Info(QStringLiteral("Restoring from backup"));
                    else
                        Error(QStringLiteral("Restore failed for %1").arg(FCompanies[i].Name));
                } catch (const std::exception& e) {
                    Error(QStringLiteral("Restore failed for %1: %2").arg(FCompanies[i].Name, QString::fromLocal8Bit(e.what())));
                }
                Events();
            } else {
                Info(QStringLiteral("Restore failed, backup file does not exist"));
            }
            Svc.ReopenTables();
        }
    }
    FResult = all ? 1 : 2;
}

bool TOvernightRun::CopyToBackupDir(int companyId, const QString& source) {
    if (S.BackupDir.isEmpty())
        return true;
    QString base = S.BackupDir;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString target = base + QStringLiteral("Company %1").arg(companyId);
    // Without a callback the file system type decides; the prefix test also accepts variants such
    // as nfs4. A network folder skips the checks for folder, source file and disk space below.
    const bool network = Svc.IsNetworkFolder ? Svc.IsNetworkFolder(base) : [&] {
        const QStorageInfo info(base);
        const QByteArray fs = info.fileSystemType();
        return fs.startsWith("nfs") || fs.startsWith("cifs") || fs.startsWith("smb") || fs == "fuse.sshfs";
    }();
    // Removes files whose names begin with a valid yyyyMMdd date and leaves anything else in the
    // company folder alone.
    auto clear = [&] {
        QDir d(target);
        if (d.exists())
            for (const QString& f : d.entryList(QDir::Files))
                if (f.size() >= 8 && QDate::fromString(f.left(8), QStringLiteral("yyyyMMdd")).isValid())
                    QFile::remove(d.filePath(f));
    };
    if (!network) {
        if (!QDir(base).exists()) {
            Info(QStringLiteral("Drive ") + base + QStringLiteral(" Does Not Exist"));
            return false;
        }
        if (!QFile::exists(source)) {
            Info(QStringLiteral("Backup File Not Found: ") + source);
            return false;
        }
        // The old copies go only when free space plus their size holds the new one.
        qint64 old = 0;
        QDir d(target);
        if (d.exists())
            for (const QFileInfo& f : d.entryInfoList(QDir::Files))
                if (QDate::fromString(f.fileName().left(8), QStringLiteral("yyyyMMdd")).isValid())
                    old += f.size();
        const qint64 free = Svc.FreeSpace ? Svc.FreeSpace(base) : TDiskSpace::Available(base);
        if (QFileInfo(source).size() >= free + old) {
            Info(QStringLiteral("Insufficient Disk Space on ") + target + QStringLiteral(" to save ") + source);
            return false;
        }
    }
    if (!QDir(target).exists()) {
        Info(QStringLiteral("Creating Directory: ") + target);
        if (!QDir().mkpath(target)) {
            Error(QStringLiteral("Creating Directory: ") + target + QStringLiteral(" failed"));
            return false;
        }
    }
    Info(QStringLiteral("Copying backup file to: ") + target);
    const QString name = QFileInfo(source).fileName();
    // The copy is made under a temporary name, so an unfinished archive never carries the final
    // one. The leading dot shifts the date, so clear does not take the file for an old copy.
    const QString temp = QDir(target).filePath(QStringLiteral(".") + name + QStringLiteral(".part"));
    // QFile::copy does not overwrite, so a leftover of an interrupted copy would block this one.
    QFile::remove(temp);
    if (!QFile::copy(source, temp)) {
        Error(QStringLiteral("Error Copying File: ") + source + QStringLiteral(" to \r") + target + QStringLiteral(" (copy failed)"));
        QFile::remove(temp);
        return false;
    }
    // Older copies go after the new one is completely written; a failed copy leaves them in place.
    clear();
    const QString final = QDir(target).filePath(name);
    // QFile::rename also refuses an existing target, which clear leaves behind when the name does
    // not begin with a date.
    QFile::remove(final);
    if (!QFile::rename(temp, final)) {
        Error(QStringLiteral("Error Copying File: ") + source + QStringLiteral(" to \r") + target + QStringLiteral(" (rename failed)"));
        return false;
    }
    return true;
}
