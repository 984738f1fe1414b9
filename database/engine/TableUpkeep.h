#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "database/engine/TableDef.h"

class TDatabase;

// Result of a check. ErrorLevel keeps the old table utility's scale, which the repair relies
// on: 0 sound; 1-2 damage a rebuild with the table's own layout repairs (index entries,
// values of the wrong kind); 3 the table's columns differ from its stored layout (rebuild with
// the layout given); 4 and above beyond rebuild (the file or the table cannot be read).
struct TVerifyResult {
    int ErrorLevel = 0;
    QStringList Messages;    // what SQLite or the layout check found, one line each
    qint64 Records = 0;      // rows that could be counted
    bool ValidHeader = true; // the table exists and its layout could be read
    // SQLite's primary result code where the check itself failed (0 when it ran): an I/O error,
    // a full disk or a file it may not open is no damage of the file.
    int Code = 0;
    bool Unreachable() const;
};

struct TRebuildOptions {
    QString BackupTable;              // when set, the old table is kept under this name
    QString ProblemTable = "PROBLEMS";// rows that could not be copied (all columns as text)
    QString KeyViolTable = "KEYVIOL"; // rows a unique index refused
};

struct TRebuildResult {
    qint64 RowsKept = 0;
    qint64 RowsAside = 0;             // problem rows plus key violations
    QStringList Messages;
};

// Checks, rebuilds, compacts and copies a database for the repair and backup work.
// Failures raise EDatabaseError, except that a check reports damage in its result.
class TTableUpkeep {
public:
    explicit TTableUpkeep(TDatabase& db) : Db(db) {}

    // integrity_check of the whole file.
    TVerifyResult CheckFile();
    // integrity_check of one table and its indexes, plus its columns against its stored layout
    // (or against expected when given).
    TVerifyResult CheckTable(const QString& table, const TTableDef* expected = nullptr);
    // Rebuilds the table into a fresh one of layout def (same name): rows are read one by one
    // past unreadable parts; a row that fails to convert or insert goes to the problem table,
    // one refused by a unique index to the key-violation table (both made with every column of
    // def as Memo, plus "Reason"). All in one transaction.
    TRebuildResult Rebuild(const QString& table, const TTableDef& def, const TRebuildOptions& options = {});
    // Frees the space of deleted rows (VACUUM).
    void Vacuum();
    // Writes a consistent copy of the database file to targetFile through SQLite's online
    // backup, while other connections may keep writing (written to a temporary name and
    // renamed). Raises Io when the file cannot be written.
    void Snapshot(const QString& targetFile);
    // Replaces the database's content by a snapshot file. Every dataset open on the database is
    // closed first (reopen what you need afterwards).
    void RestoreSnapshot(const QString& snapshotFile);
    // integrity_check of any SQLite file (level 4 when it cannot be opened as a database).
    static TVerifyResult CheckFileAt(const QString& file);
    // The table names of any SQLite file, lower-cased, the layout store's own among them;
    // nothing when the file cannot be read.
    static std::optional<QSet<QString>> TableNamesAt(const QString& file);

private:
    TDatabase& Db;
};
