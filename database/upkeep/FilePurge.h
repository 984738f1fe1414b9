#pragma once
#include <QString>
#include <QStringList>

class TLogFile;

// Deletes the dated files of a company's Backup and Printer folders: files whose names begin
// with a date as yyyymmdd (the daily archives "20261217pre.zip", saved reports). Holds no state.
// Deletions that fail are left for the next run; nothing raises.
class TFilePurge {
public:
    explicit TFilePurge(TLogFile* log = nullptr) : Log(log) {}

    // Deletes every file of the folder whose first eight characters form a date whose midnight
    // lies before now (TClock) minus OlderThanDays days: with 0 every dated file up to today
    // goes. Names beginning with "." or a non-digit and names without a valid date stay, and so
    // does a file written since that cut-off, whatever its name's date.
    // Returns the number of files deleted.
    int PurgeDatedFiles(const QString& pPath, int OlderThanDays);
    // The daily run's "Database Table Purge" step: the company folder's "Backup" and "Printer"
    // folders with FilePurgeDays (CONFIG.INI, 30 when absent; the caller reads it).
    // The files of keep (what the run itself wrote) stay, whatever the days.
    void DoPurge(const QString& companyFolder, int filePurgeDays, const QStringList& keep = {});
    // Kept for the callers that name it; does nothing.
    void PurgeLogFiles(const QString&, int) {}

private:
    TLogFile* Log;
    QStringList Keep;
};
