#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class TDatabase;
class TEncBase;

// The one-time conversion of enciphered columns that older tables keep as plain text (or as
// memo columns of 240 bytes in the record) into memo columns holding the stored form, in every
// company folder, the data folder and the base folder; then the check that every listed column
// of every enciphered table is a memo column.
//
// Each table is converted in one transaction: the column types change, every value is
// rewritten enciphered and the result is checked before the commit, so an interruption or an
// error leaves the table as it was (no clear-text copy is kept). A table that fails is force-
// repaired (when a repair is plugged in) and tried once more. Tables already converted are
// looked at and skipped. Every step is logged; nothing is shown but the final validation box.
// In each folder it also enciphers template values of enciphered columns and masks the owners'
// numbers in host messages that older versions kept in clear.
// Reads folders and EncDBUpdtVer through TModuleEnvironment.
class TEncDBMigrate {
public:
    // encBase: the station's shared cipher (TInitEnc), not owned.
    explicit TEncDBMigrate(const TEncBase& encBase);

    bool VerifyMigration = false;
    bool IsItValidDB() const { return FIsItValidDB; }

    // Folder of the migration logs (default: program folder + "LOGS/ENC").
    void SetLogFolder(const QString& folder) { FLogFolder = folder; }
    QString LogFolder() const;
    // The log file of the current or last run.
    const QString& LogFile() const { return FLogFile; }

    // Rebuilds a damaged table (folder, table name); false with a message when it cannot.
    std::function<bool(const QString& folder, const QString& table, QString& error)> ForceFixTable;

    // Each table as the run comes to it (migration and validation), so a window can show the
    // run is alive; the run is on the UI thread and nothing else gives the event loop a turn.
    std::function<void(const QString& folder, const QString& table)> OnTable;

    // The whole run.
    void MigrateTableForEncryption();

    // The tables visited in each folder, in order.
    static const QStringList& MigratedTables();

    // Converts one table of a folder's database; false when it failed (logged).
    bool MigrateTable(TDatabase& db, const QString& table);
    // Enciphers the template values of enciphered columns that a folder's QzDefault keeps in
    // clear; false when it failed (logged, the table left as it was).
    bool MigrateTemplates(TDatabase& db);
    // Masks the owners' numbers that host messages (Msg1 to Msg10) kept by older versions
    // quote in clear, in the migrated tables of a folder; false when it failed (logged, the
    // tables left as they were).
    bool MaskStoredMessages(TDatabase& db);

private:
    void Log(const QString& text);
    // Runs write in one transaction with freed space overwritten; when it changed something
    // (returns true) the write-ahead log is folded back and emptied, so no replaced value stays
    // on disk. Raises what write raises.
    void WithoutTraces(TDatabase& db, const std::function<bool()>& write);
    void MigrateAll();
    void MigrateFolder(const QString& folder);
    bool ConvertTable(TDatabase& db, const QString& table);
    void Validate();
    bool ValidateFolder(const QString& folder);
    QStringList CompanyFolders(bool& companyTableExists);
    void PurgeOldLogs();

    const TEncBase& EncBase;
    bool FIsItValidDB = true;
    QString FLogFolder;
    QString FLogFile;
};
