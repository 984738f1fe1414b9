/*
 * Finds databases of the station that cannot be used and leads the clerk through mending them one
 * at a time. Find judges each file through Faults and gathers the archives that could replace it.
 * Mend takes the first finding, shows it in a dialog, carries out the choice and calls Find again,
 * so the loop ends on a new check and not on what an attempt claims. An attempt's outcome travels
 * as a string into the next dialog, and a rebuilt copy that lost whole tables is kept in Mend
 * between rounds until it is adopted or dropped.
 */
#include "app/window/DamagedDatabases.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <optional>
#include <QRegularExpression>

#include "app/application/CustomQuorApplication.h"
#include "app/window/QuorCatalogueServices.h"
#include "app/window/frmDamagedDatabase.h"
#include "database/catalogue/GenTable.h"
#include "database/engine/Database.h"
#include "database/engine/LayoutStore.h"
#include "database/engine/Query.h"
#include "database/engine/TableUpkeep.h"
#include "database/upkeep/CompanyBackup.h"
#include "database/editors/CompMaintRules.h"
#include "database/upkeep/DatabaseSalvage.h"
#include "platform/PlatformFolders.h"
#include "platform/Messages.h"
#include "shell/Global.h"
#include "shell/LogFile.h"
#include "shell/LogViewerForm.h"
#include "shell/forms/PasswordDlg.h"

namespace {
// For display only: cleanPath first folds doubled separators and "..", then the platform's own
// separators go in, so on Windows a/b/../c is shown as a\c.
QString Native(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QString WhatOf(const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
}
} // namespace

TDamagedDatabases::TDamagedDatabases(TCustomQuorApplication& app, TGlobal& settings, bool stationMarked)
    : App(app), Settings(settings), StationMarked(stationMarked) {}

namespace {
// Faults fills this by position, so the order of the fields matters: Reasons, Unreachable, Gone. A
// return that names fewer leaves the rest false.
struct TFaults {
    QStringList Reasons; // nothing when the database is sound
    bool Unreachable = false;
    bool Gone = false; // missing or empty: nothing of it to rebuild
};

// What is wrong with a database where the station had one.
TFaults Faults(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists())
        return {{QStringLiteral("The file is missing.")}, false, true};
    if (info.size() == 0)
        return {{QStringLiteral("The file is empty (0 bytes).")}, false, true};
    // From here on the file has bytes, so Gone stays false and a rebuild remains possible.
    // Unreachable is passed on apart from the messages because Mend must then offer neither
    // rebuild nor restore.
    const TVerifyResult check = TTableUpkeep::CheckFileAt(file);
    if (check.ErrorLevel != 0)
        return {check.Messages, check.Unreachable()};
    // A file can pass the integrity check and still hold nothing of use: no table at all, or
    // internal ones only, counts as a fault. When the names cannot be had (no value), nothing is
    // added to the check's verdict.
    const std::optional<QSet<QString>> tables = TTableUpkeep::TableNamesAt(file);
    if (tables && std::none_of(tables->begin(), tables->end(), [](const QString& t) { return !TLayoutStore::IsInternalTable(t); }))
        return {{QStringLiteral("The file holds no table.")}};
    return {};
}
} // namespace

QList<TDamagedDatabases::TDamage> TDamagedDatabases::Find() const {
    QList<TDamage> found;
    const QString data = QDir::cleanPath(App.DataPath());
    // The company folders on disk, not only the company list: the list is in the data
    // folder's database, which may be the damaged one.
    static const QRegularExpression companyFolder(QStringLiteral("^Company (\\d+)$"));
    QDir dir(data);
    QStringList folders;
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (companyFolder.match(sub).hasMatch())
            folders.append(sub);
    // The data folder is judged before the companies because the company list is read from its
    // database. With a fault there, listed stays empty: companies are then known by their folders
    // alone and shown without their names.
    const TFaults dataFaults = Faults(TDatabase::FilePathFor(data));
    QMap<int, QString> listed; // the company list, when the data folder's database can be read
    if (dataFaults.Reasons.isEmpty()) {
        try {
            TQuery q;
            q.SetDatabase(&TDatabase::ForFolder(data));
            q.SetSQL(QStringLiteral("SELECT CompanyId, Name1 FROM QzCompny"));
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                listed.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString().trimmed());
        } catch (const std::exception&) {
            // No company list yet: a new station.
        }
    }
    // A listed company whose folder is gone must still be looked at. With company 3 in the list
    // and only "Company 1" on disk, "Company 3" is added here, and Faults then reports its file as
    // missing.
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        if (!folders.contains(QStringLiteral("Company %1").arg(it.key())))
            folders.append(QStringLiteral("Company %1").arg(it.key()));
    // mid(8) skips "Company " (seven letters and a blank) and leaves the number, so the order is
    // numeric: "Company 2" comes before "Company 10", which a text sort would turn round.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.mid(8).toInt() < b.mid(8).toInt(); });

    // A station that held data: a missing or empty database is damage, not a first start.
    // A marker of another machine is the station check's to tell.
    const bool heldData = !folders.isEmpty() || StationMarked;
    // On a station with no company and no marker, a missing or empty file has size 0 and is passed
    // over as a first start. A faulty file with bytes in it is reported even there.
    if (!dataFaults.Reasons.isEmpty() && (heldData || QFileInfo(TDatabase::FilePathFor(data)).size() > 0)) {
        TDamage d{data, TDatabase::FilePathFor(data), QStringLiteral("the data folder"), QString(), false,
                  dataFaults.Reasons};
        // The braces above fill the fields only as far as Reasons; the later ones are set by name.
        d.Unreachable = dataFaults.Unreachable;
        d.CanRebuild = !dataFaults.Gone;
        // Archives of every company folder are candidates, since Restore takes only the shared
        // part of an archive for the data folder. Backups sorts them together, so the newest of
        // them all comes first.
        QStringList companyFolders;
        for (const QString& sub : folders)
            companyFolders.append(dir.filePath(sub));
        d.Backups = Backups(companyFolders);
        found.append(d);
    }
    for (const QString& sub : folders) {
        const int id = sub.mid(8).toInt();
        const QString folder = dir.filePath(sub);
        const QString file = TDatabase::FilePathFor(folder);
        // Gathered before the verdict, because an archive is also one of the signs below that the
        // company once had data.
        const QStringList backups = Backups(folder);
        const TFaults faults = Faults(file);
        if (faults.Reasons.isEmpty())
            continue;
        // A folder made for a company whose tables were never written is not damage.
        const bool hadData = listed.contains(id) || !backups.isEmpty() || QFileInfo(file).size() > 0;
        // Example: an empty "Company 4" folder that is not in the list and has no archive is
        // skipped, but the same folder with one archive in Backup is reported as missing its
        // database.
        if (!hadData)
            continue;
        const QString companyName = listed.value(id);
        TDamage d{QDir::cleanPath(folder), file,
                  companyName.isEmpty() ? sub : sub + QStringLiteral(" (") + companyName + QLatin1Char(')'),
                  companyName.isEmpty() ? sub : companyName, true, faults.Reasons};
        d.Unreachable = faults.Unreachable;
        d.CanRebuild = !faults.Gone;
        d.Backups = backups;
        found.append(d);
    }
    return found;
}

QStringList TDamagedDatabases::Backups(const QString& companyFolder) { return Backups(QStringList{companyFolder}); }

// Gathers the archives of all the folders into one list before sorting, so that the order is by
// age across companies and not folder by folder.
QStringList TDamagedDatabases::Backups(const QStringList& companyFolders) {
    struct TArchive {
        QString Path;
        QDateTime Made;
    };
    QList<TArchive> archives;
    for (const QString& companyFolder : companyFolders) {
        const QDir dir(QDir(companyFolder).filePath(QStringLiteral("Backup")));
        for (const QFileInfo& f :
             dir.entryInfoList({QStringLiteral("*.zip"), QStringLiteral("*.ZIP")}, QDir::Files)) {
            // An archive that yields no valid time of its own is placed by the file's modification
            // time, so it stays in the list instead of being dropped.
            QDateTime made = TCompanyBackup::ArchiveTime(f.absoluteFilePath());
            archives.append({f.absoluteFilePath(), made.isValid() ? made : f.lastModified()});
        }
    }
    // Newest first, which Restore and Text rely on. The sort is stable: archives of the same time
    // keep the order in which they were found.
    std::stable_sort(archives.begin(), archives.end(),
                     [](const TArchive& a, const TArchive& b) { return a.Made > b.Made; });
    QStringList paths;
    // A path met twice, as when a folder is passed twice, is kept once at its first place, so no
    // archive is tried a second time.
    for (const TArchive& a : archives)
        if (!paths.contains(a.Path))
            paths.append(a.Path);
    return paths;
}

// Builds the dialog's text from the same facts that decide its buttons: CanRebuild brings the
// Rebuild paragraph, a non-empty Backups the Restore one. The last attempt's outcome goes on top,
// where the clerk sees it first.
QString TDamagedDatabases::Text(const TDamage& damage, const QString& lastAttempt) const {
    QString text;
    if (!lastAttempt.isEmpty())
        text += lastAttempt + QStringLiteral("\n\n");
    // At most three reasons are shown, as a check may give many. The arguments go in with one arg
    // call, so a percent sign in a path or name is not taken for a placeholder.
    text += QStringLiteral("The database of %1 is damaged:\n%2\n%3\n\n")
                .arg(damage.Name, Native(damage.File), damage.Reasons.mid(0, 3).join(QLatin1Char('\n')));
    text += QStringLiteral("The station cannot start with a damaged database.\n");
    if (damage.CanRebuild)
        text += QStringLiteral("Rebuild copies every row that can be read into a fresh database and keeps the damaged "
                               "file aside; rows on pages that cannot be read are lost, and it tells which tables "
                               "lost how many.\n");
    const QString whose = damage.Company ? damage.CompanyName : damage.Name;
    if (damage.Backups.isEmpty())
        text += QStringLiteral("No backup of %1 was found to restore.\n").arg(whose);
    else
        text += QStringLiteral("Restore puts back the newest backup of %1 that restores (the support code is asked); "
                               "the newest is %2.\n")
                    .arg(whose, TCompanyBackup::RestoreWarning(whose, damage.Backups.first()));
    text += QStringLiteral("Close ends the program and leaves the database as it is.");
    return text;
}

bool TDamagedDatabases::Mend() {
    QString lastAttempt;
    // A rebuilt copy that lost whole tables, waiting for the clerk's word; the files a Rebuild
    // could not mend, after which Restore is the default.
    std::optional<TSalvageResult> waiting;
    QStringList notMended;
    // Each round works on the first finding only and then looks at all databases anew. damage
    // refers into damaged, which is replaced only between rounds, so it holds through the whole
    // body.
    for (QList<TDamage> damaged = Find(); !damaged.isEmpty(); damaged = Find()) {
        const TDamage& damage = damaged.first();
        // The waiting copy belongs to one folder. If another database now comes first, as when the
        // earlier one has become sound, the copy must not be offered for it.
        if (waiting && QDir::cleanPath(waiting->Folder) != QDir::cleanPath(damage.Folder))
            waiting.reset();
        if (damage.Unreachable) {
            // The file may be sound: neither a rebuild nor a restore over it is offered.
            TMessages::Instance().MessageDlg(
                QStringLiteral("The database of %1 cannot be read:\n%2\n%3\n\nThis is not damage of the file: the "
                               "disk may be full, or the file or its folder may not be written by the user who "
                               "starts the program (its owner or mode must change). The file is left as it is; "
                               "the program ends.")
                    .arg(damage.Name, Native(damage.File), damage.Reasons.mid(0, 3).join(QLatin1Char('\n'))),
                TMsgKind::Error, TMsgButtons::Ok);
            return false;
        }
        const bool canRestore = !damage.Backups.isEmpty();
        TfrmDamagedDatabase form(Text(damage, lastAttempt), canRestore, damage.CanRebuild);
        if (notMended.contains(damage.File))
            form.PreferRestore();
        if (waiting)
            form.OfferRebuilt();
        const int choice = form.exec();
        // The choice is checked again against what was offered. Whatever matches no branch,
        // closing the dialog included, ends in the last one and so ends the program.
        if (choice == TfrmDamagedDatabase::chRebuild && damage.CanRebuild) {
            bool mended = false;
            // Rebuild clears waiting itself and fills it again if the new copy lost whole tables,
            // so the next round offers the copy of the latest attempt.
            lastAttempt = Rebuild(damage, waiting, mended);
            if (!mended && !notMended.contains(damage.File))
                notMended.append(damage.File);
        } else if (choice == TfrmDamagedDatabase::chUseRebuilt && waiting) {
            // The copy is dropped whether or not it could be put in place; after a failure the
            // clerk must rebuild again before one is offered.
            lastAttempt = UseRebuilt(damage, *waiting);
            waiting.reset();
        } else if (choice == TfrmDamagedDatabase::chRestore && canRestore) {
            lastAttempt = Restore(damage);
            waiting.reset();
        } else {
            TMessages::Instance().MessageDlg(
                QStringLiteral("The program ends: the database of %1 (%2) is damaged.")
                    .arg(damage.Name, Native(damage.File)),
                TMsgKind::Error, TMsgButtons::Ok);
            return false;
        }
    }
    // Still empty when the first look found nothing, so a normal start shows no message. After a
    // mend this tells the last outcome, which no further dialog would show.
    if (!lastAttempt.isEmpty())
        TMessages::Instance().MessageDlg(lastAttempt, TMsgKind::Information, TMsgButtons::Ok);
    return true;
}

// A pristine company database, made by the catalogue in the work folder: the layouts of the
// tables a damaged file no longer describes.
QString TDamagedDatabases::CompanyTwin() const {
    // A twin left by an earlier run is released and deleted first, so that the layouts come from a
    // newly made database. The path is returned even when making it failed, and Rebuild removes
    // the folder afterwards.
    const QString folder = QDir(TPlatformFolders::WorkFolder()).filePath(QStringLiteral("Rebuild twin"));
    TDatabase::Release(folder);
    QDir(folder).removeRecursively();
    try {
        TQuorCatalogueServices catalogue(App, Settings);
        TCompMaintRules::CreateCompanyTables(catalogue, folder);
    } catch (const std::exception&) {
        // Without a twin only what the damaged file still describes is made again.
    }
    TDatabase::Release(folder);
    return folder;
}

// Tries the salvage, then judges it by checking the file in place. mended is true only without any
// failure; waiting is filled when a copy was made but held back because tables came out empty.
QString TDamagedDatabases::Rebuild(const TDamage& damage, std::optional<TSalvageResult>& waiting, bool& mended) {
    mended = false;
    waiting.reset();
    // Put back just before the outcome is worded, so no step between may return early.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TLogFile log;
    log.SetLogFileRoot(App.LogPath());
    QDir().mkpath(log.LogFileRoot());
    log.SetLogFileName(QStringLiteral("Rebuild.Log"));
    QString failure;
    QStringList summary, emptied;
    // Only a company database gets a twin; for the data folder the empty path tells the salvage
    // that there is none.
    const QString twin = damage.Company ? CompanyTwin() : QString();
    try {
        log.Write(RebuildRunHeader + damage.Name, ltInformation);
        // Every readable row into a fresh file: rebuilding inside the damaged file stops at
        // its first unreadable page.
        TSalvageResult result = TDatabaseSalvage::Run(damage.Folder, twin);
        summary = TDatabaseSalvage::Summary(result);
        for (const QString& line : summary)
            log.Write(line, ltInformation);
        // The salvage has not put this copy in place. It is kept for the caller, and the names of
        // its emptied tables become the reason told to the clerk.
        if (!result.Waiting.isEmpty()) {
            emptied = result.Emptied();
            waiting = result;
        }
    } catch (const std::exception& e) {
        failure = WhatOf(e);
    }
    if (!twin.isEmpty()) {
        TDatabase::Release(twin);
        QDir(twin).removeRecursively();
    }
    // That Run returned is not proof enough: the file now in place is checked too. The result is
    // ignored when tables were emptied, because the damaged file is then still there and would
    // only repeat its known faults.
    const TVerifyResult after = TTableUpkeep::CheckFileAt(damage.File);
    if (failure.isEmpty() && emptied.isEmpty() && after.ErrorLevel != 0)
        failure = after.Messages.mid(0, 3).join(QStringLiteral("; "));
    if (failure.isEmpty() && !emptied.isEmpty())
        failure = QStringLiteral("no row of %1 could be read, though the damaged file held them; the rebuilt copy "
                                 "is not put in place")
                      .arg(emptied.join(QStringLiteral(", ")));
    try {
        log.Write(failure.isEmpty()
                      ? QStringLiteral("Rebuild of %1 done: the database is sound").arg(damage.Name)
                      : QStringLiteral("Rebuild All failed: ") + failure,
                  failure.isEmpty() ? ltInformation : ltError);
        log.FlushTempRecords();
    } catch (const std::exception&) {
        // The outcome is told to the clerk below whatever the log could keep.
    }
    QApplication::restoreOverrideCursor();
    mended = failure.isEmpty();
    if (failure.isEmpty())
        return QStringLiteral("Rebuild wrote the database of %1 (%2) anew with every row that could be read:\n%3")
            .arg(damage.Name, Native(damage.File), summary.join(QLatin1Char('\n')));
    if (waiting)
        return QStringLiteral("Rebuild could not mend the database of %1 (%2): %3. Restore a backup, or use the "
                              "rebuilt copy as it is:\n%4")
            .arg(damage.Name, Native(damage.File), failure, summary.join(QLatin1Char('\n')));
    return QStringLiteral("Rebuild could not mend the database of %1 (%2): %3")
        .arg(damage.Name, Native(damage.File), failure);
}

// Puts the held-back copy in place. The emptied tables are still read from waiting after Adopt, so
// the caller may drop it only once this has returned. Success is logged as an alert, since rows
// were lost.
QString TDamagedDatabases::UseRebuilt(const TDamage& damage, TSalvageResult& waiting) {
    TLogFile log;
    log.SetLogFileRoot(App.LogPath());
    log.SetLogFileName(QStringLiteral("Rebuild.Log"));
    QString failure;
    try {
        TDatabaseSalvage::Adopt(waiting);
    } catch (const std::exception& e) {
        failure = WhatOf(e);
    }
    try {
        log.Write(failure.isEmpty() ? QStringLiteral("The rebuilt copy of %1 was put in place at the clerk's word; "
                                                     "no row of %2 was kept")
                                          .arg(damage.Name, waiting.Emptied().join(QStringLiteral(", ")))
                                    : QStringLiteral("The rebuilt copy of %1 could not be put in place: %2")
                                          .arg(damage.Name, failure),
                  failure.isEmpty() ? ltAlert : ltError);
        log.FlushTempRecords();
    } catch (const std::exception&) {
        // The outcome is told to the clerk whatever the log could keep.
    }
    if (!failure.isEmpty())
        return QStringLiteral("The rebuilt copy of %1 could not be put in place: %2").arg(damage.Name, failure);
    return QStringLiteral("The database of %1 (%2) is the rebuilt copy: no row of %3 was kept.")
        .arg(damage.Name, Native(damage.File), waiting.Emptied().join(QStringLiteral(", ")));
}

// Tries the archives from newest to oldest and stops at the first that restores. With C, B and A,
// where C throws and B restores, the clerk is told of B, C is listed as refused and A is not
// touched.
QString TDamagedDatabases::Restore(const TDamage& damage) {
    TPasswordDlg code;
    code.UserID()->setText(Settings.UserId());
    if (code.Execute() != QDialog::Accepted)
        return QStringLiteral("Restore was not done: the support code was not given.");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList refused;
    QString done;
    const QString whose = damage.Company ? damage.CompanyName : damage.Name;
    for (const QString& zip : damage.Backups) {
        // The folder of the company whose Backup folder holds the archive.
        const QString companyFolder = QFileInfo(QFileInfo(zip).absolutePath()).absolutePath();
        TCompanyBackup backup({App.DataPath(), companyFolder, whose});
        // Only the damaged database goes back; the other's state is not rolled back.
        backup.CompanyOnly = damage.Company;
        backup.SharedOnly = !damage.Company;
        // Runs while DoRestore works, and makes its own catalogue at each call. It captures this,
        // which outlives backup, as backup ends with the loop's round.
        backup.MakeFirstUseTable = [this](const QString& folder, const QString& table) {
            TQuorCatalogueServices catalogue(App, Settings);
            TGenTable(catalogue).MakeFirstUseTable(folder, table);
        };
        try {
            // An archive that cannot be restored reports it by throwing; the reason is kept under
            // the archive's file name and the next older one is tried.
            backup.DoRestore(zip);
        } catch (const std::exception& e) {
            refused.append(QFileInfo(zip).fileName() + QStringLiteral(": ") + WhatOf(e));
            continue;
        }
        // The name opens a sentence here: "the data folder" becomes "The data folder". An empty
        // name has no first letter to change.
        QString told = whose;
        if (!told.isEmpty())
            told[0] = told[0].toUpper();
        done = TCompanyBackup::RestoreSummary(told, zip, backup.RestoredEntries());
        // The log has its own try block, so that a log that cannot be written does not count as a
        // failed restore and send the loop on to an older archive.
        try {
            TLogFile log;
            log.SetLogFileRoot(QDir(companyFolder).filePath(QStringLiteral("Logs")));
            QDir().mkpath(log.LogFileRoot());
            log.SetLogFileName(QStringLiteral("Restore.log"));
            log.Write(QFileInfo(zip).fileName(), ltInformation);
        } catch (const std::exception&) {
            // The restore stands; only its log line is missing.
        }
        break;
    }
    QApplication::restoreOverrideCursor();
    if (done.isEmpty())
        return QStringLiteral("No backup of %1 could be restored:\n").arg(whose) +
               refused.join(QLatin1Char('\n'));
    // The archives are tried newest first, so the refused ones are newer than the one restored,
    // and the clerk learns that later work may be missing.
    if (!refused.isEmpty())
        done += QStringLiteral("\nNewer backups that did not restore:\n") + refused.join(QLatin1Char('\n'));
    return done;
}
