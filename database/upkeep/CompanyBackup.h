#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The folders of one company's backup, taken from the application object by the caller.
struct TBackupFolders {
    QString DataPath;     // shared data folder
    QString CompanyPath;  // the company's folder: DataPath + "Company " + id (must lie in DataPath)
    QString CompanyName;  // shown while the work runs
};

// One company's data saved as one zip archive and put back from it. The archive holds every
// file directly in the data folder, every file directly in the company folder and the "*.ndr"
// files of its "Printer" folder (no other sub-folders), each stored with its path relative to
// the data folder ("Company 1/Printer/Deals.ndr"). A folder's database goes in as a consistent
// snapshot taken with the online backup API, so writers elsewhere never leave half a database
// in the archive; its log files are left out.
//
// Restore checks every entry before it touches anything: an entry with an absolute path, "..",
// a drive or a folder other than those three is refused, and nothing is restored; so is an
// archive whose declared sizes do not fit in the free space. The archive is extracted to the
// owner-only work folder first, an entry that outgrows its declared size stopping the restore;
// a database must pass the integrity check and hold every table of the station's database there
// that the station cannot do without (TGenTable::TableNeed Always). A table the station makes on
// first use that the archive's database lacks (it came later than the backup) is made again,
// empty, after the restore. Only then each database takes the snapshot's content in one step and each other file
// replaces its target by a rename; should one of these fail, the ones done are put back.
// Work files live in the work folder (the archive too, until it is finished), so a crash leaves
// nothing beside the archive and the next start removes them.
//
// Failures raise EUpkeepError with the reason (archive missing or unreadable, a file that cannot
// be written, refused entries); neither operation reports success otherwise.
class TCompanyBackup {
public:
    explicit TCompanyBackup(const TBackupFolders& folders) : Folders(folders) {}

    // Closes every table of the data modules before a backup (the callers reopen them).
    std::function<void()> CloseSession;
    // Free bytes on the disk of a folder (tests); the file system's figure when unset.
    std::function<qint64(const QString& folder)> FreeSpace;
    // Progress of the work (0..1): while the archive is written and per restored entry. Lets the
    // caller's window paint.
    std::function<void(double done)> OnProgress;
    // Makes a table the station makes on first use, in a restored folder whose archive lacked it
    // (TGenTable::MakeFirstUseTable); unset: the table waits for its first use.
    std::function<void(const QString& folder, const QString& table)> MakeFirstUseTable;
    // Restore puts back only the company folder (and its Printer folder); the shared data folder's
    // files in the archive are left alone, so the other companies' state is not rolled back.
    bool CompanyOnly = false;
    // Restore puts back only the shared data folder's files; the company's are left alone.
    bool SharedOnly = false;

    // Writes the archive (its folder created when missing; an archive of that name replaced).
    bool DoBackup(const QString& ZipName);
    // Extracts the archive over the data folder, the company folder and its Printer folder. The
    // caller has closed the tables it holds.
    bool DoRestore(const QString& ZipName);

    // Entry names of an archive, in archive order (for callers and tests).
    static QStringList ArchiveEntries(const QString& ZipName);

    // The entries the last successful restore put back, in archive order.
    const QStringList& RestoredEntries() const { return Restored; }
    // What a restore did, for the clerk: the company, the archive, how many files and which
    // folders ("the data folder", "Company 1", "Company 1/Printer").
    static QString RestoreSummary(const QString& companyName, const QString& ZipName, const QStringList& entries);
    // When the archive was made: the time of its newest entry; invalid when it cannot be read.
    static QDateTime ArchiveTime(const QString& ZipName);
    // The one line a clerk reads before an archive replaces the company's data: which backup, of
    // when, and that what was entered or changed since is lost.
    static QString RestoreWarning(const QString& companyName, const QString& ZipName);

private:
    // Where an entry goes, or empty when the entry is refused.
    QString TargetOf(const QString& entry) const;
    QString CompanyEntryFolder() const;

    TBackupFolders Folders;
    QStringList Restored;
};
