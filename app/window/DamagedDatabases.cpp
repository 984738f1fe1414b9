#include "app/window/DamagedDatabases.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include "app/application/CustomQuorApplication.h"
#include "app/window/QuorCatalogueServices.h"
#include "app/window/frmDamagedDatabase.h"
#include "database/catalogue/GenTable.h"
#include "database/engine/Database.h"
#include "database/engine/TableUpkeep.h"
#include "database/upkeep/CompanyBackup.h"
#include "database/upkeep/TableRepair.h"
#include "platform/Messages.h"
#include "shell/Global.h"
#include "shell/LogFile.h"
#include "shell/LogViewerForm.h"
#include "shell/forms/PasswordDlg.h"

namespace {
QString Native(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QString WhatOf(const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
}
} // namespace

TDamagedDatabases::TDamagedDatabases(TCustomQuorApplication& app, TGlobal& settings)
    : App(app), Settings(settings) {}

QList<TDamagedDatabases::TDamage> TDamagedDatabases::Find() const {
    QList<TDamage> found;
    auto look = [&found](const QString& folder, const QString& name, const QString& companyName,
                         bool company) {
        const QString file = TDatabase::FilePathFor(folder);
        if (!QFileInfo::exists(file))
            return;
        const TVerifyResult check = TTableUpkeep::CheckFileAt(file);
        if (check.ErrorLevel == 0)
            return;
        found.append({QDir::cleanPath(folder), file, name, companyName, company, check.Messages});
    };
    const QString data = QDir::cleanPath(App.DataPath());
    look(data, QStringLiteral("the data folder"), QString(), false);
    // The folders themselves, not the company list: the list is in the data folder's database,
    // which may be the damaged one.
    static const QRegularExpression companyFolder(QStringLiteral("^Company (\\d+)$"));
    QDir dir(data);
    QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.mid(8).toInt() < b.mid(8).toInt(); });
    for (const QString& sub : folders) {
        const auto match = companyFolder.match(sub);
        if (!match.hasMatch())
            continue;
        QString companyName;
        try {
            companyName = TDatabase::ForFolder(data)
                              .SelectValue(QStringLiteral("SELECT Name1 FROM QzCompny WHERE CompanyId = :id"),
                                           {{QStringLiteral("id"), match.captured(1).toInt()}})
                              .toString()
                              .trimmed();
        } catch (const std::exception&) {
            // The data folder's own damage is told on its own.
        }
        look(dir.filePath(sub),
             companyName.isEmpty() ? sub : sub + QStringLiteral(" (") + companyName + QLatin1Char(')'),
             companyName.isEmpty() ? sub : companyName, true);
    }
    return found;
}

QStringList TDamagedDatabases::Backups(const QString& companyFolder) {
    struct TArchive {
        QString Path;
        QDateTime Made;
    };
    QList<TArchive> archives;
    const QDir dir(QDir(companyFolder).filePath(QStringLiteral("Backup")));
    for (const QFileInfo& f :
         dir.entryInfoList({QStringLiteral("*.zip"), QStringLiteral("*.ZIP")}, QDir::Files)) {
        QDateTime made = TCompanyBackup::ArchiveTime(f.absoluteFilePath());
        archives.append({f.absoluteFilePath(), made.isValid() ? made : f.lastModified()});
    }
    std::stable_sort(archives.begin(), archives.end(),
                     [](const TArchive& a, const TArchive& b) { return a.Made > b.Made; });
    QStringList paths;
    for (const TArchive& a : archives)
        if (!paths.contains(a.Path))
            paths.append(a.Path);
    return paths;
}

QString TDamagedDatabases::Text(const TDamage& damage, const QString& lastAttempt) const {
    QString text;
    if (!lastAttempt.isEmpty())
        text += lastAttempt + QStringLiteral("\n\n");
    text += QStringLiteral("The database of %1 is damaged:\n%2\n%3\n\n")
                .arg(damage.Name, Native(damage.File), damage.Reasons.mid(0, 3).join(QLatin1Char('\n')));
    text += QStringLiteral("The station cannot start with a damaged database.\n"
                           "Rebuild repairs its tables; rows on pages that cannot be read are lost, and the "
                           "Rebuild log tells what was done.\n");
    if (damage.Company) {
        const QStringList backups = Backups(damage.Folder);
        if (backups.isEmpty())
            text += QStringLiteral("No backup of %1 was found to restore.\n").arg(damage.CompanyName);
        else
            text +=
                QStringLiteral(
                    "Restore puts back the newest backup of %1 that restores (the support code is asked); "
                    "the newest is %2.\n")
                    .arg(damage.CompanyName,
                         TCompanyBackup::RestoreWarning(damage.CompanyName, backups.first()));
    }
    text += QStringLiteral("Close ends the program and leaves the database as it is.");
    return text;
}

bool TDamagedDatabases::Mend() {
    QString lastAttempt;
    for (QList<TDamage> damaged = Find(); !damaged.isEmpty(); damaged = Find()) {
        const TDamage& damage = damaged.first();
        const bool canRestore = damage.Company && !Backups(damage.Folder).isEmpty();
        TfrmDamagedDatabase form(Text(damage, lastAttempt), canRestore);
        const int choice = form.exec();
        if (choice == TfrmDamagedDatabase::chRebuild) {
            lastAttempt = Rebuild(damage);
        } else if (choice == TfrmDamagedDatabase::chRestore && canRestore) {
            lastAttempt = Restore(damage);
        } else {
            TMessages::Instance().MessageDlg(
                QStringLiteral("The program ends: the database of %1 (%2) is damaged.")
                    .arg(damage.Name, Native(damage.File)),
                TMsgKind::Error, TMsgButtons::Ok);
            return false;
        }
    }
    if (!lastAttempt.isEmpty())
        TMessages::Instance().MessageDlg(lastAttempt, TMsgKind::Information, TMsgButtons::Ok);
    return true;
}

QString TDamagedDatabases::Rebuild(const TDamage& damage) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TLogFile log;
    log.SetLogFileRoot(App.LogPath());
    QDir().mkpath(log.LogFileRoot());
    log.SetLogFileName(QStringLiteral("Rebuild.Log"));
    QString failure;
    try {
        log.Write(RebuildRunHeader + damage.Name, ltInformation);
        QDir().mkpath(App.BaseDataPath());
        TTableRepair repair;
        repair.OnInfoVerReb = [&log](const QString& message, TTableRepair::TStage) {
            log.Write(message, ltInformation);
        };
        repair.SetAltSourceDirectory(App.BaseDataPath());
        repair.SetSourceDirectory(damage.Folder);
        repair.SetRepairTempPath(QDir(damage.Folder).filePath(QStringLiteral("Repair")));
        if (!repair.FixAll())
            failure = repair.LastError().isEmpty() ? QStringLiteral("a table could not be repaired")
                                                   : repair.LastError();
        else if (TTableUpkeep::CheckFileAt(damage.File).ErrorLevel != 0)
            // Sound tables in a file still judged damaged (its free pages): the file is written anew.
            TTableUpkeep(TDatabase::ForFolder(damage.Folder)).Vacuum();
    } catch (const std::exception& e) {
        failure = WhatOf(e);
    }
    const TVerifyResult after = TTableUpkeep::CheckFileAt(damage.File);
    if (failure.isEmpty() && after.ErrorLevel != 0)
        failure = after.Messages.mid(0, 3).join(QStringLiteral("; "));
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
    if (failure.isEmpty())
        return QStringLiteral("Rebuild repaired the database of %1; the Rebuild log tells what was done.")
            .arg(damage.Name);
    return QStringLiteral("Rebuild could not mend the database of %1: %2").arg(damage.Name, failure);
}

QString TDamagedDatabases::Restore(const TDamage& damage) {
    TPasswordDlg code;
    code.UserID()->setText(Settings.UserId());
    if (code.Execute() != QDialog::Accepted)
        return QStringLiteral("Restore was not done: the support code was not given.");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList refused;
    QString done;
    for (const QString& zip : Backups(damage.Folder)) {
        TCompanyBackup backup({App.DataPath(), damage.Folder, damage.CompanyName});
        // The shared data folder is sound: only the company goes back.
        backup.CompanyOnly = true;
        backup.MakeFirstUseTable = [this](const QString& folder, const QString& table) {
            TQuorCatalogueServices catalogue(App, Settings);
            TGenTable(catalogue).MakeFirstUseTable(folder, table);
        };
        try {
            backup.DoRestore(zip);
        } catch (const std::exception& e) {
            refused.append(QFileInfo(zip).fileName() + QStringLiteral(": ") + WhatOf(e));
            continue;
        }
        done = TCompanyBackup::RestoreSummary(damage.CompanyName, zip, backup.RestoredEntries());
        try {
            TLogFile log;
            log.SetLogFileRoot(QDir(damage.Folder).filePath(QStringLiteral("Logs")));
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
        return QStringLiteral("No backup of %1 could be restored:\n").arg(damage.CompanyName) +
               refused.join(QLatin1Char('\n'));
    if (!refused.isEmpty())
        done += QStringLiteral("\nNewer backups that did not restore:\n") + refused.join(QLatin1Char('\n'));
    return done;
}
