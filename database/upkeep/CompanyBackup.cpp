#include "database/upkeep/CompanyBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <optional>
#include <zip.h>

#include "database/catalogue/GenTable.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/TableUpkeep.h"
#include "database/upkeep/UpkeepError.h"
#include "platform/DiskSpace.h"
#include "platform/PlatformFolders.h"
#include "platform/PrivateFiles.h"
#include "shell/Helpers.h"
#include "shell/LocaleFormats.h"

namespace {
QString ZipOpenError(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

// A database's own companion files are never archived: the snapshot stands for them.
bool IsDatabaseCompanion(const QString& name) {
    const QString db = TDatabase::FileName();
    return name != db && name.startsWith(db);
}

// Owns an open archive; discards it unless closed.
struct TZip {
    zip_t* Handle = nullptr;
    ~TZip() {
        if (Handle)
            zip_discard(Handle);
    }
    QString Error() const { return QString::fromLocal8Bit(zip_strerror(Handle)); }
};

// Room the backup keeps on a disk beyond what it writes, as the start does.
constexpr qint64 BackupReserve = 8 * 1024 * 1024;

// A full disk told as the start tells it: the folder, what is free and what the backup needs;
// empty when there is room (or the disk cannot be asked).
QString FullDiskText(const QString& folder, const QString& role, qint64 available, qint64 needed) {
    if (available < 0 || available >= needed + BackupReserve)
        return QString();
    return TDiskSpace::FullText(TDiskSpace::NearestFolder(folder), role, available) +
           QStringLiteral(", and the backup needs about %1 MB. Free space on that disk and back up again; the "
                          "station's data is as it was.")
               .arg((needed + BackupReserve + 1024 * 1024 - 1) / (1024 * 1024));
}

// A work folder for one operation inside the program's owner-only work folder.
QString WorkTemplate(const QString& kind) {
    const QString work = TPlatformFolders::WorkFolder();
    if (work.isEmpty())
        throw EUpkeepError(QStringLiteral("Unable to create a work folder for the ") + kind);
    return QDir(work).filePath(kind + QStringLiteral("-XXXXXX"));
}

// Moves a finished file to target: a rename on the same file system, else a copy to a temporary
// beside target renamed over it.
bool MoveOver(const QString& from, const QString& target) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[65536];
    qint64 got = 0;
    while ((got = in.read(buffer, sizeof buffer)) > 0)
        if (out.write(buffer, got) != got) {
            out.cancelWriting();
            break;
        }
    if (got < 0)
        out.cancelWriting();
    if (!TPrivateFiles::Commit(out))
        return false;
    in.close();
    QFile::remove(from);
    return true;
}

// An entry name is plain when it is relative, has no drive, no backslash, no "." or ".." part.
bool PlainEntry(const QString& entry) {
    if (entry.isEmpty() || entry.startsWith(QLatin1Char('/')) || entry.contains(QLatin1Char('\\')) ||
        entry.contains(QLatin1Char(':')) || entry.contains(QChar(0)))
        return false;
    for (const QString& part : entry.split(QLatin1Char('/')))
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    return true;
}
} // namespace

QString TCompanyBackup::CompanyEntryFolder() const {
    const QString rel = QDir(Folders.DataPath).relativeFilePath(QDir::cleanPath(Folders.CompanyPath));
    if (rel.isEmpty() || !PlainEntry(rel) || rel.contains(QLatin1Char('/')))
        throw EUpkeepError(QStringLiteral("The company folder %1 does not lie in the data folder %2")
                               .arg(Folders.CompanyPath, Folders.DataPath));
    return rel;
}

QString TCompanyBackup::TargetOf(const QString& entry) const {
    if (!PlainEntry(entry))
        return {};
    const QStringList parts = entry.split(QLatin1Char('/'));
    const QString company = CompanyEntryFolder();
    const bool allowed = parts.size() == 1 || (parts.size() == 2 && parts[0] == company) ||
                         (parts.size() == 3 && parts[0] == company && parts[1] == u"Printer");
    if (!allowed)
        return {};
    return QDir(Folders.DataPath).filePath(entry);
}

bool TCompanyBackup::DoBackup(const QString& ZipName) {
    if (Folders.DataPath.isEmpty() || !QFileInfo(Folders.DataPath).isDir())
        throw EUpkeepError(QStringLiteral("The data folder %1 does not exist").arg(Folders.DataPath));
    const QString company = CompanyEntryFolder();
    if (CloseSession)
        CloseSession();
    const QString zipPath = QFileInfo(ZipName).absoluteFilePath();
    if (!MakeDir(QFileInfo(zipPath).absolutePath()))
        throw EUpkeepError(QStringLiteral("Unable to create directory ") + QFileInfo(zipPath).absolutePath());

    // Snapshots and the archive being written stay in the owner-only work folder, which the next
    // start empties should this run die.
    QTemporaryDir work(WorkTemplate(QStringLiteral("backup")));
    if (!work.isValid())
        throw EUpkeepError(QStringLiteral("Unable to create a work folder for the backup"));
    const QString partial = work.filePath(QStringLiteral("archive.zip"));

    // (entry, file to read it from)
    QList<QPair<QString, QString>> items;
    auto addFolder = [&](const QString& folder, const QString& prefix, const QStringList& masks) {
        const QDir dir(folder);
        if (!dir.exists())
            return;
        for (const QFileInfo& f : dir.entryInfoList(masks, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            const QString name = f.fileName();
            if (IsDatabaseCompanion(name) || f.absoluteFilePath() == zipPath)
                continue;
            QString source = f.absoluteFilePath();
            if (name == TDatabase::FileName()) {
                const QString snapDir = work.filePath(prefix.isEmpty() ? QStringLiteral("data") : prefix);
                source = QDir(snapDir).filePath(name);
                TTableUpkeep(TDatabase::ForFolder(folder)).Snapshot(source);
            }
            items.append({prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name, source});
        }
    };
    // The snapshots are made in the work folder and the archive then goes to the backup's
    // folder: a disk without room for them is told as full before anything is written, and a
    // write that fails on a disk that filled meanwhile is told the same way.
    const auto space = [this](const QString& folder) { return FreeSpace ? FreeSpace(folder) : TDiskSpace::Available(folder); };
    const auto fullDisk = [&](qint64 needed) {
        QString text = FullDiskText(QFileInfo(zipPath).absolutePath(), QStringLiteral("where the backup is stored"),
                                    space(QFileInfo(zipPath).absolutePath()), needed);
        if (text.isEmpty())
            text = FullDiskText(work.path(), QStringLiteral("where the backup is made before it is stored"),
                                space(work.path()), needed);
        return text;
    };
    qint64 needed = 0;
    for (const QString& folder : {Folders.DataPath, Folders.CompanyPath})
        needed += QFileInfo(TDatabase::FilePathFor(folder)).size();
    if (const QString full = fullDisk(needed); !full.isEmpty())
        throw EUpkeepError(full);
    try {
        addFolder(Folders.DataPath, QString(), {});
        addFolder(Folders.CompanyPath, company, {});
        addFolder(QDir(Folders.CompanyPath).filePath(QStringLiteral("Printer")), company + QStringLiteral("/Printer"),
                  {QStringLiteral("*.ndr")});
    } catch (const EDatabaseError& e) {
        if (const QString full = fullDisk(0); !full.isEmpty())
            throw EUpkeepError(full);
        throw EUpkeepError(QStringLiteral("Unable to take a copy of the database: ") + e.Message());
    }
    if (items.isEmpty())
        throw EUpkeepError(QStringLiteral("There is nothing to back up in ") + Folders.DataPath);

    int code = 0;
    TZip zip;
    zip.Handle = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip.Handle)
        throw EUpkeepError(QStringLiteral("Unable to create the archive %1: %2").arg(zipPath, ZipOpenError(code)));
    if (OnProgress)
        zip_register_progress_callback_with_state(
            zip.Handle, 0.05,
            [](zip_t*, double done, void* self) { static_cast<TCompanyBackup*>(self)->OnProgress(done); }, nullptr,
            this);
    for (const auto& [entry, source] : items) {
        zip_source_t* src = zip_source_file(zip.Handle, QFile::encodeName(source).constData(), 0, -1);
        if (!src || zip_file_add(zip.Handle, entry.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (src)
                zip_source_free(src);
            throw EUpkeepError(QStringLiteral("Unable to add %1 to the archive %2: %3").arg(source, zipPath, zip.Error()));
        }
    }
    // The archive is finished in the work folder and only then takes its name: never half an archive.
    if (zip_close(zip.Handle) != 0) {
        const QString why = zip.Error();
        if (const QString full = fullDisk(0); !full.isEmpty())
            throw EUpkeepError(full);
        throw EUpkeepError(QStringLiteral("Unable to write the archive %1: %2").arg(zipPath, why));
    }
    zip.Handle = nullptr;
    if (!TPrivateFiles::Restrict(partial) || !MoveOver(partial, zipPath) || !QFileInfo::exists(zipPath))
        throw EUpkeepError(QStringLiteral("Unable to write the archive ") + zipPath);
    return true;
}

QStringList TCompanyBackup::ArchiveEntries(const QString& ZipName) {
    int code = 0;
    TZip zip;
    zip.Handle = zip_open(QFile::encodeName(ZipName).constData(), ZIP_RDONLY, &code);
    if (!zip.Handle)
        throw EUpkeepError(QStringLiteral("Unable to open the archive %1: %2").arg(ZipName, ZipOpenError(code)));
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(zip.Handle, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(zip.Handle, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        names.append(name ? QString::fromUtf8(name) : QString());
    }
    return names;
}

bool TCompanyBackup::DoRestore(const QString& ZipName) {
    if (Folders.DataPath.isEmpty() || !MakeDir(Folders.DataPath))
        throw EUpkeepError(QStringLiteral("The data folder %1 does not exist").arg(Folders.DataPath));
    int code = 0;
    TZip zip;
    zip.Handle = zip_open(QFile::encodeName(ZipName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip.Handle)
        throw EUpkeepError(QStringLiteral("Unable to open the archive %1: %2").arg(ZipName, ZipOpenError(code)));

    // Every entry is judged before anything is written.
    struct TItem {
        zip_uint64_t Index;
        QString Entry, Target;
        quint64 Size = 0; // as the archive declares it
    };
    QList<TItem> items;
    QStringList refused;
    const zip_int64_t n = zip_get_num_entries(zip.Handle, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(zip.Handle, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString entry = raw ? QString::fromUtf8(raw) : QString();
        if (entry.endsWith(QLatin1Char('/')) && PlainEntry(entry.chopped(1)))
            continue;  // a folder entry; folders are made as needed
        const QString target = TargetOf(entry);
        if (CompanyOnly && !target.isEmpty() && !entry.contains(QLatin1Char('/')))
            continue;  // a shared data folder file: not this company's
        if (SharedOnly && !target.isEmpty() && entry.contains(QLatin1Char('/')))
            continue;  // the company's own file: not the shared data's
        zip_stat_t st;
        zip_stat_init(&st);
        if (target.isEmpty() || zip_stat_index(zip.Handle, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            refused.append(entry);
        else
            items.append({zip_uint64_t(i), entry, target, st.size});
    }
    if (!refused.isEmpty())
        throw EUpkeepError(QStringLiteral("The archive %1 holds entries outside the folders it restores; nothing was "
                                          "restored: %2")
                               .arg(ZipName, refused.join(QStringLiteral(", "))));

    // The declared sizes must fit, with room to spare, before anything is extracted.
    const qint64 available = FreeSpace ? FreeSpace(Folders.DataPath) : TDiskSpace::Available(Folders.DataPath);
    const qint64 reserve = 16 * 1024 * 1024;
    quint64 total = 0;
    for (const TItem& item : items) {
        total += item.Size;
        if (available >= 0 && total + quint64(reserve) > quint64(available))
            throw EUpkeepError(QStringLiteral("The archive %1 needs more space than is free on the disk (at the entry %2); "
                                              "nothing was restored")
                                   .arg(ZipName, item.Entry));
    }

    // Extract into the owner-only work folder (same file system as the data), then swap.
    QTemporaryDir work(WorkTemplate(QStringLiteral("restore")));
    if (!work.isValid())
        throw EUpkeepError(QStringLiteral("Unable to create a work folder for the restore"));
    QList<QPair<QString, QString>> extracted;  // (work file, target)
    for (int k = 0; k < items.size(); ++k) {
        const TItem& item = items[k];
        const QString temp = work.filePath(QString::number(k));
        zip_file_t* zf = zip_fopen_index(zip.Handle, item.Index, 0);
        if (!zf)
            throw EUpkeepError(QStringLiteral("Unable to read %1 from the archive %2: %3").arg(item.Entry, ZipName, zip.Error()));
        QFile out(temp);
        bool ok = out.open(QIODevice::WriteOnly, TPrivateFiles::FileMode);
        char buffer[65536];
        zip_int64_t got = 0;
        quint64 written = 0;
        bool outgrown = false;
        while (ok && (got = zip_fread(zf, buffer, sizeof buffer)) > 0) {
            written += quint64(got);
            if (written > item.Size) {
                outgrown = true;
                break;
            }
            ok = out.write(buffer, got) == got;
        }
        ok = ok && !outgrown && got == 0 && out.flush();
        zip_fclose(zf);
        out.close();
        if (outgrown)
            throw EUpkeepError(QStringLiteral("The entry %1 of the archive %2 holds more than the %3 bytes it declares; "
                                              "nothing was restored")
                                   .arg(item.Entry, ZipName)
                                   .arg(item.Size));
        if (!ok)
            throw EUpkeepError(QStringLiteral("Unable to extract %1 from the archive %2").arg(item.Entry, ZipName));
        extracted.append({temp, item.Target});
        if (OnProgress)
            OnProgress(0.5 * (k + 1) / items.size());
    }

    // A database is taken only when it is sound and holds the tables the station cannot do
    // without; those the station makes on first use are made again afterwards.
    QList<QPair<QString, QString>> firstUse;  // (folder, table)
    for (int k = 0; k < extracted.size(); ++k) {
        const auto& [temp, target] = extracted[k];
        if (QFileInfo(target).fileName() != TDatabase::FileName())
            continue;
        const TVerifyResult check = TTableUpkeep::CheckFileAt(temp);
        const auto tables = check.ErrorLevel == 0 ? TTableUpkeep::TableNamesAt(temp) : std::nullopt;
        if (!tables)
            throw EUpkeepError(QStringLiteral("The database %1 in the archive %2 is damaged; nothing was restored: %3")
                                   .arg(items[k].Entry, ZipName, check.Messages.join(QStringLiteral("; "))));
        const QString folder = QFileInfo(target).absolutePath();
        QStringList live;
        if (QFileInfo::exists(target)) {
            try {
                live = TDatabase::ForFolder(folder).TableNames();
            } catch (const EDatabaseError&) {
                // A database too damaged to list its tables holds nothing the archive must match.
            }
        }
        if (!live.isEmpty()) {
            const bool company = items[k].Entry.contains(QLatin1Char('/'));
            QStringList missing;
            for (const QString& table : live) {
                if (tables->contains(table.toLower()))
                    continue;
                const TGenTable::TTableNeed need = TGenTable::TableNeed(company, table);
                if (need == TGenTable::TTableNeed::Always)
                    missing.append(table);
                else if (need == TGenTable::TTableNeed::FirstUse)
                    firstUse.append({folder, table});
            }
            if (!missing.isEmpty())
                throw EUpkeepError(QStringLiteral("The database %1 in the archive %2 lacks the tables %3; nothing was restored")
                                       .arg(items[k].Entry, ZipName, missing.join(QStringLiteral(", "))));
        }
    }

    // Swap; what was there is kept aside until every target is replaced, and put back if one fails.
    struct TUndo {
        QString Target, Kept; // Kept empty: the target did not exist
        bool Database = false;
        bool WholeFile = false; // a damaged database file moved aside with its journal files
    };
    QList<TUndo> done;
    static const QStringList journals{QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};
    auto moveFiles = [](const QString& from, const QString& to) {
        for (const QString& suffix : journals)
            if (QFileInfo::exists(from + suffix) &&
                std::rename(QFile::encodeName(from + suffix).constData(), QFile::encodeName(to + suffix).constData()) != 0)
                return false;
        return true;
    };
    auto undo = [&] {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            try {
                if (it->WholeFile) {
                    TDatabase::ForFolder(QFileInfo(it->Target).absolutePath()).Close();
                    for (const QString& suffix : journals)
                        QFile::remove(it->Target + suffix);
                    moveFiles(it->Kept, it->Target);
                } else if (it->Database && !it->Kept.isEmpty())
                    TTableUpkeep(TDatabase::ForFolder(QFileInfo(it->Target).absolutePath())).RestoreSnapshot(it->Kept);
                else if (!it->Kept.isEmpty())
                    std::rename(QFile::encodeName(it->Kept).constData(), QFile::encodeName(it->Target).constData());
                else if (!it->Database)
                    QFile::remove(it->Target);
            } catch (const EDatabaseError&) {
                // Putting back is best effort; the error that started it is what the caller sees.
            }
        }
    };
    for (int k = 0; k < extracted.size(); ++k) {
        if (OnProgress)
            OnProgress(0.5 + 0.5 * k / extracted.size());
        const auto& [temp, target] = extracted[k];
        const QString folder = QFileInfo(target).absolutePath();
        const QString kept = work.filePath(QStringLiteral("before-%1").arg(k));
        const bool database = QFileInfo(target).fileName() == TDatabase::FileName();
        try {
            if (!TPrivateFiles::MakeFolder(folder))
                throw EUpkeepError(QStringLiteral("Unable to create directory ") + folder);
            if (database) {
                const bool existed = QFileInfo::exists(target);
                TDatabase& db = TDatabase::ForFolder(folder);
                bool damaged = false;
                if (existed) {
                    try {
                        TTableUpkeep(db).Snapshot(kept);
                    } catch (const EDatabaseError&) {
                        damaged = true;
                    }
                }
                if (!damaged) {
                    done.append({target, existed ? kept : QString(), true});
                    try {
                        TTableUpkeep(db).RestoreSnapshot(temp);
                    } catch (const EDatabaseError&) {
                        if (!existed)
                            throw;
                        done.removeLast();
                        damaged = true;
                    }
                }
                if (damaged) {
                    // SQLite cannot copy into or out of a damaged database: the damaged file goes
                    // aside whole, with its journal files, and the archive's takes its name.
                    const QString aside = kept + QStringLiteral("-file");
                    db.Close();
                    if (!moveFiles(target, aside)) {
                        moveFiles(aside, target);
                        throw EUpkeepError(QStringLiteral("Unable to replace ") + target);
                    }
                    done.append({target, aside, true, true});
                    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
                        throw EUpkeepError(QStringLiteral("Unable to replace ") + target);
                }
            } else {
                // The old file is kept by a second link (a copy where links fail) and the new one
                // renamed over it, so the target never goes missing, even when the process dies.
                const bool existed = QFileInfo::exists(target);
                if (existed && ::link(QFile::encodeName(target).constData(), QFile::encodeName(kept).constData()) != 0 &&
                    !QFile::copy(target, kept))
                    throw EUpkeepError(QStringLiteral("Unable to replace ") + target);
                done.append({target, existed ? kept : QString(), false});
                if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
                    throw EUpkeepError(QStringLiteral("Unable to replace ") + target);
            }
        } catch (const EDatabaseError& e) {
            undo();
            throw EUpkeepError(QStringLiteral("Unable to restore the database of %1: %2").arg(folder, e.Message()));
        } catch (...) {
            undo();
            throw;
        }
    }
    Restored.clear();
    for (const TItem& item : items)
        Restored.append(item.Entry);
    if (MakeFirstUseTable)
        for (const auto& [folder, table] : firstUse) {
            try {
                MakeFirstUseTable(folder, table);
            } catch (const std::exception&) {
                // The archive is in place; the station makes the table when it first needs it.
            }
        }
    return true;
}

QString TCompanyBackup::RestoreSummary(const QString& companyName, const QString& ZipName, const QStringList& entries) {
    QStringList folders;
    for (const QString& entry : entries) {
        const qsizetype cut = entry.lastIndexOf(QLatin1Char('/'));
        const QString folder = cut < 0 ? QStringLiteral("the data folder") : entry.left(cut);
        if (!folders.contains(folder))
            folders.append(folder);
    }
    QString text = QStringLiteral("%1 restored from %2: %3 file(s)")
                       .arg(companyName, QDir::toNativeSeparators(ZipName))
                       .arg(entries.size());
    if (!folders.isEmpty())
        text += QStringLiteral(" put back in ") + folders.join(QStringLiteral(", "));
    return text + QLatin1Char('.');
}

QDateTime TCompanyBackup::ArchiveTime(const QString& ZipName) {
    int code = 0;
    TZip zip;
    zip.Handle = zip_open(QFile::encodeName(ZipName).constData(), ZIP_RDONLY, &code);
    if (!zip.Handle)
        return {};
    QDateTime newest;
    const zip_int64_t n = zip_get_num_entries(zip.Handle, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.Handle, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_MTIME))
            continue;
        const QDateTime made = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
        if (!newest.isValid() || made > newest)
            newest = made;
    }
    return newest;
}

QString TCompanyBackup::RestoreWarning(const QString& companyName, const QString& ZipName) {
    QDateTime made = ArchiveTime(ZipName);
    if (!made.isValid())
        made = QFileInfo(ZipName).lastModified();
    return QStringLiteral("%1 of %2: restoring it puts %3 back as it was then, and every deal or other change "
                          "made since is lost")
        .arg(QFileInfo(ZipName).fileName(), TLocaleFormats::DateTimeToStr(made), companyName);
}
