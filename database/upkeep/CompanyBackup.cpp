#include "database/upkeep/CompanyBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <zip.h>

#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/TableUpkeep.h"
#include "database/upkeep/UpkeepError.h"
#include "shell/Helpers.h"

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

    QTemporaryDir work;
    if (!work.isValid())
        throw EUpkeepError(QStringLiteral("Unable to create a work folder for the backup"));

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
    try {
        addFolder(Folders.DataPath, QString(), {});
        addFolder(Folders.CompanyPath, company, {});
        addFolder(QDir(Folders.CompanyPath).filePath(QStringLiteral("Printer")), company + QStringLiteral("/Printer"),
                  {QStringLiteral("*.ndr")});
    } catch (const EDatabaseError& e) {
        throw EUpkeepError(QStringLiteral("Unable to take a copy of the database: ") + e.Message());
    }
    if (items.isEmpty())
        throw EUpkeepError(QStringLiteral("There is nothing to back up in ") + Folders.DataPath);

    int code = 0;
    TZip zip;
    zip.Handle = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip.Handle)
        throw EUpkeepError(QStringLiteral("Unable to create the archive %1: %2").arg(zipPath, ZipOpenError(code)));
    for (const auto& [entry, source] : items) {
        zip_source_t* src = zip_source_file(zip.Handle, QFile::encodeName(source).constData(), 0, -1);
        if (!src || zip_file_add(zip.Handle, entry.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (src)
                zip_source_free(src);
            throw EUpkeepError(QStringLiteral("Unable to add %1 to the archive %2: %3").arg(source, zipPath, zip.Error()));
        }
    }
    // libzip writes a temporary file beside the archive and renames it: never half an archive.
    if (zip_close(zip.Handle) != 0)
        throw EUpkeepError(QStringLiteral("Unable to write the archive %1: %2").arg(zipPath, zip.Error()));
    zip.Handle = nullptr;
    if (!QFileInfo::exists(zipPath))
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
        if (target.isEmpty())
            refused.append(entry);
        else
            items.append({zip_uint64_t(i), entry, target});
    }
    if (!refused.isEmpty())
        throw EUpkeepError(QStringLiteral("The archive %1 holds entries outside the folders it restores; nothing was "
                                          "restored: %2")
                               .arg(ZipName, refused.join(QStringLiteral(", "))));

    // Extract into a work folder on the same file system, then swap file by file.
    QTemporaryDir work(QDir(Folders.DataPath).filePath(QStringLiteral(".restore-XXXXXX")));
    if (!work.isValid())
        throw EUpkeepError(QStringLiteral("Unable to create a work folder in ") + Folders.DataPath);
    QList<QPair<QString, QString>> extracted;  // (work file, target)
    for (int k = 0; k < items.size(); ++k) {
        const TItem& item = items[k];
        const QString temp = work.filePath(QString::number(k));
        zip_file_t* zf = zip_fopen_index(zip.Handle, item.Index, 0);
        if (!zf)
            throw EUpkeepError(QStringLiteral("Unable to read %1 from the archive %2: %3").arg(item.Entry, ZipName, zip.Error()));
        QFile out(temp);
        bool ok = out.open(QIODevice::WriteOnly);
        char buffer[65536];
        zip_int64_t got = 0;
        while (ok && (got = zip_fread(zf, buffer, sizeof buffer)) > 0)
            ok = out.write(buffer, got) == got;
        ok = ok && got == 0 && out.flush();
        zip_fclose(zf);
        out.close();
        if (!ok)
            throw EUpkeepError(QStringLiteral("Unable to extract %1 from the archive %2").arg(item.Entry, ZipName));
        extracted.append({temp, item.Target});
    }

    for (const auto& [temp, target] : extracted) {
        const QString folder = QFileInfo(target).absolutePath();
        if (!MakeDir(folder))
            throw EUpkeepError(QStringLiteral("Unable to create directory ") + folder);
        if (QFileInfo(target).fileName() == TDatabase::FileName()) {
            try {
                TTableUpkeep(TDatabase::ForFolder(folder)).RestoreSnapshot(temp);
            } catch (const EDatabaseError& e) {
                throw EUpkeepError(QStringLiteral("Unable to restore the database of %1: %2").arg(folder, e.Message()));
            }
        } else if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
            throw EUpkeepError(QStringLiteral("Unable to replace ") + target);
        }
    }
    return true;
}
