#pragma once
#include <QString>

class TLogFile;

// Deletes the dated files of a company's Backup and Printer folders: files whose names begin
// with a date as yyyymmdd (the daily archives "20261217pre.zip", saved reports). Holds no state.
// Deletions that fail are left for the next run; nothing raises.
class TFilePurge {
public:
    explicit TFilePurge(TLogFile* log = nullptr) : Log(log) {}

    // Deletes every file of the folder whose first eight characters form a date whose midnight
    // lies before now (TClock) minus OlderThanDays days: with 0 every dated file up to today
    // goes. Names beginning with "." or a non-digit and names without a valid date stay.
    // Returns the number of files deleted.
    int PurgeDatedFiles(const QString& pPath, int OlderThanDays);
    // The daily run's "Database Table Purge" step: the company folder's "Backup" and "Printer"
    // folders with FilePurgeDays (CONFIG.INI, 30 when absent; the caller reads it).
    void DoPurge(const QString& companyFolder, int filePurgeDays);
    // Kept for the callers that name it; does nothing.
    void PurgeLogFiles(const QString&, int) {}

private:
    TLogFile* Log;
};
