#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "database/engine/TableDef.h"

class TConnection;
class TDataSet;

// A named database: a folder holding one SQLite file ("Tables.sqlite") in which every table
// kind of that folder is one table, named like the old table file without its extension
// ("QzRegt"). What the old engine did to table files maps onto the calls below.
//
// Names: the data modules create their databases with the names they use ("dbData",
// "dbCompany", "dbTables", "MarlowTbls"); a dataset names its database by that name or by a
// folder path (Resolve). A database made for a bare folder path is shared by every dataset
// naming that folder and lives until the program ends or Release() is called.
//
// Threads: each thread that uses the database gets its own SQLite connection, opened on first
// use. A thread other than the main one calls ReleaseThreadConnection() before it ends.
// Datasets belong to the thread that opened them. Other processes (the import plug-ins) may
// use the same folder at the same time; a database held busy by them is waited for up to
// BusyTimeoutMs, then the call fails with EDatabaseError (Busy).
//
// Layouts: every table created here keeps its TTableDef (field types, Alpha widths, required
// flags, defaults, indexes) in the database itself, so a table opened by name enforces its
// widths and required fields. A table made by other means gets a layout derived from its
// columns (text: Alpha without width, integer: Integer, real: Float).
//
// Every structural change (create, copy, rename, move, add/drop column, width change) runs in
// one transaction: it happens whole or not at all. Table and column names come from the
// definitions and are quoted; no value is ever spliced into SQL text.
//
// Failures raise EDatabaseError: a folder that cannot be created or a file that is not a
// database (Io / Corrupt), a table that does not exist (NotFound), a copy or rename onto an
// existing table (AlreadyExists), a busy database (Busy).
class TDatabase {
public:
    // name may be empty (an unnamed database); folder may be empty until SetFolder.
    TDatabase(const QString& name, const QString& folder);
    // Closes every dataset still open on it and its connections.
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    static QString FileName();                              // "Tables.sqlite"
    static QString FilePathFor(const QString& folder);
    // The database registered under this name (without regard to case), nullptr when none.
    static TDatabase* Find(const QString& name);
    // The shared database of a folder (created on first use).
    static TDatabase& ForFolder(const QString& folder);
    // A registered name first, else the text is taken as a folder path.
    static TDatabase& Resolve(const QString& nameOrFolder);
    // Closes and forgets the shared database of a folder (no-op when none).
    static void Release(const QString& folder);

    // How long a busy database is waited for before a call fails (default 10000 ms).
    static int BusyTimeoutMs();
    static void SetBusyTimeoutMs(int ms);

    const QString& Name() const { return DbName; }
    QString Folder() const;
    QString FilePath() const;

    // Re-points the database at another folder (a company switch): every dataset open on it is
    // closed, the connections are closed, and the datasets are opened again on the new folder
    // (their events run as on any close and open). The folder is created when missing.
    void SetFolder(const QString& folder);
    // Closes every dataset open on it, then its connections.
    void Close();
    // Closes the calling thread's connection (worker threads, before they end).
    void ReleaseThreadConnection();
    // This thread's connection, opened on first use (creates the folder and the file).
    TConnection& Connection();

    // --- tables -------------------------------------------------------------------------
    bool TableExists(const QString& table);
    // All tables of the database, in name order.
    QStringList TableNames();
    // The stored (or derived) layout of a table; raises NotFound when the table is missing.
    TTableDef TableDefinition(const QString& table);
    // Creates the table with its indexes, dropping a table of the same name first.
    void CreateTable(const TTableDef& def);
    // False when the table did not exist.
    bool DropTable(const QString& table);
    // Deletes every row.
    void EmptyTable(const QString& table);
    // A new table dest with src's layout (and rows); raises AlreadyExists when dest exists.
    void CopyTable(const QString& src, const QString& dest, bool withRows = true);
    // Copies a table into another folder's database; an existing target is replaced when
    // overwrite is set, else the call raises AlreadyExists.
    void CopyTableTo(const QString& src, TDatabase& target, const QString& destName, bool withRows = true,
                     bool overwrite = true);
    // Copies the table into target (replacing a table of that name there), then drops it here.
    void MoveTableTo(const QString& table, TDatabase& target);
    void RenameTable(const QString& from, const QString& to);
    // Appends every row of src to dest, matching columns by name (both must exist).
    qint64 AppendRows(const QString& src, const QString& dest);
    // Adds a column at the end of the layout.
    void AddField(const QString& table, const TFieldDef& field);
    void DropField(const QString& table, const QString& field);
    // Gives an Alpha field a new width; longer values are cut to it.
    void ChangeAlphaWidth(const QString& table, const QString& field, int width);
    // Brings a table to a new layout: rows are copied by field name, values converted to the new
    // types (a value that does not convert becomes NULL), Alpha values cut to the new widths.
    void Restructure(const QString& table, const TTableDef& newDef);
    // The default value that new rows of the table get for the field.
    void SetFieldDefault(const QString& table, const QString& field, const QString& value);
    QString FieldDefault(const QString& table, const QString& field);

    // --- counting and simple SQL ----------------------------------------------------------
    // Rows of the table, optionally those a filter (TFilter grammar) selects.
    qint64 RowCount(const QString& table, const QString& filter = QString(), const QVariantMap& params = {});
    // Largest value of a field (natural value of its type); invalid QVariant for no rows.
    QVariant MaxValue(const QString& table, const QString& field, const QString& filter = QString(),
                      const QVariantMap& params = {});
    // Runs one SQL statement with :name parameters; returns the rows changed.
    qint64 ExecSQL(const QString& sql, const QVariantMap& params = {});
    // First column of the first row of a query; invalid QVariant for no row or NULL.
    QVariant SelectValue(const QString& sql, const QVariantMap& params = {});
    // The same through a statement the connection keeps prepared: for a fixed text asked
    // again and again (a check on every save), never for a text built from values.
    QVariant SelectKeptValue(const QByteArray& sql, const QVariantMap& params = {});

    // Incremented on every structural change made through this object (datasets re-read
    // their layout when it moved).
    quint64 LayoutGeneration() const { return Generation.load(); }

private:
    friend class TDataSet;
    void Attach(TDataSet* ds);
    void Detach(TDataSet* ds);
    void CloseConnections();
    void CopyTableImpl(TConnection& c, const QString& src, const QString& destSchema, const QString& dest,
                       bool withRows);

    QString DbName;
    QString DbFolder;
    mutable std::mutex Lock;
    std::unordered_map<std::thread::id, std::unique_ptr<TConnection>> Connections;
    QList<TDataSet*> DataSets;
    std::atomic<quint64> Generation{0};
};
