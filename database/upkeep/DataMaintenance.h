#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QList>
#include <functional>

#include "database/engine/DataSet.h"

class TLogFile;
class TTable;

// What the row purges need of the settings facade and the application object, filled by the
// caller (TGlobal: StationType, RegPurgeDays, InquiryPurgeDays, InventoryPurgeDays).
struct TPurgeSettings {
    int StationType = 0;        // 0 single, 1 F&I, 2 central title clerk, 3 remote title clerk
    int RegPurgeDays = 60;
    int InquiryPurgeDays = 0;
    int InventoryPurgeDays = 5;
    QString ProgramLogoFolder;  // the program's own "Logo" folder (default logos)
    QString DefaultLogoId;      // the edition's default logo id
    int DealBatch = 500;        // rows moved or deleted per transaction
};

// The daily run's row purges of one company and the upkeep of its logo table and files. Every
// table is opened on the company folder's database for one operation and closed (filters
// cleared) before it returns, also on failure.
//
// Rows move and go in batches of DealBatch, one transaction each (a commit per row would make the
// pass wait on the disk for every deal). A batch that fails is rolled back and done again row by
// row, so a row that cannot be moved or deleted is logged ("Database error: " + reason) and
// skipped while the others go on. A deal and its companion row are always in one transaction. Other
// EDatabaseError failures (a missing table) leave the operation and reach the caller, which
// fails the company's step. Log lines go to the daily log when one is given.
class TDataMaintenance {
public:
    TDataMaintenance(const TPurgeSettings& settings, TLogFile* log = nullptr) : Settings(settings), Log(log) {}

    // The accounting interface's purge (TdmdAI.PurgeAcct) when it is enabled; empty: nothing.
    std::function<void(const QString& companyFolder)> PurgeAcct;
    // Called after each batch the registration move has committed (progress; nothing when empty).
    std::function<void()> OnDeal;

    // Finished deals ('T', 'X', 'Y') move into the archive (replacing an archived deal of the
    // same Control) with their companion rows at stations 0, 2, 3; at an F&I station every deal
    // but 'I', 'F', 'E', 'N' is deleted; other stations: nothing.
    void UpdateRegT(const QString& companyFolder);
    // Archived deals with DMVDate before now minus RegPurgeDays (stations 0, 2, 3).
    void PurgeRegTPurge(const QString& companyFolder);
    // Archived inquiries with DMVDate before now minus InquiryPurgeDays.
    void PurgeInquiry(const QString& companyFolder);
    // Spent inventory series older than InventoryPurgeDays whose selected items account for
    // all of IvCount, with those items.
    void PurgeInventory(const QString& companyFolder);
    void PurgeAccounting(const QString& companyFolder);
    // Removes the entries of a log file dated on or before PurgeDate (first field of the line in
    // dateFormat); undated lines go with the entry above them (lines before any dated entry and
    // files without one go). The file is rewritten by way of a temporary name.
    void PurgeLog(const QString& LogName, const QDateTime& PurgeDate,
                  const QString& dateFormat = QStringLiteral("MM/dd/yyyy"));

    // --- logo table ("QzLogo", backup "QzLogoBck") and the company's "Logo" folder ---
    void BackupLogo(const QString& companyFolder);
    void DeleteLogo(const QString& companyFolder);
    void UpdateLogo(const QString& companyFolder, const QString& LogoIds, const QString& Default);
    // "LogoId|Path|Default" of each logo row in table order, added to list.
    void GetLogoInfo(const QString& companyFolder, QStringList& list);
    // Puts the backup rows and files back; with no "*.JPG" left, the default logo is used.
    void RestoreBackupLogo(const QString& companyFolder);
    // Copies every file sFrom names (a folder path ending in a wildcard mask, "/x/Logo/*.*")
    // into the folder sTo, replacing files there; true when all were copied.
    static bool CopyFolder(const QString& sFrom, const QString& sTo);

private:
    void Info(const QString& text);
    void Error(const QString& text);
    // Deletes the filtered rows of table in batches, logging and skipping failures.
    void DeleteRows(TTable& table);
    // Runs work over marks in batches of DealBatch, one transaction each; a failed batch is rolled
    // back (reset puts the tables back in browse state) and done again one row at a time.
    void InBatches(TTable& table, const QList<TBookmark>& marks, const std::function<void(const TBookmark&)>& work,
                   const std::function<void()>& reset, const std::function<void()>& afterBatch = {});
    bool Exists(const QString& companyFolder, const QString& table);

    TPurgeSettings Settings;
    TLogFile* Log;
};
