/*
 * Keeps the registries that turn a database name or folder path into a TDatabase object, and runs
 * table-level work on the SQLite file in that folder. Calls go through Connection(), which hands
 * each thread its own connection. The structural methods then open a TTransaction, let
 * TLayoutStore change the SQL table and the stored layout together, commit, and raise Generation
 * so that datasets can notice the new layout. RegistryLock guards the two global maps, while each
 * object's Lock guards its folder, connections and dataset list. Both are plain non-recursive
 * mutexes, so dataset and connection closing is done after Lock has been let go.
 */
#include "database/engine/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <map>

#include <sqlite3.h>

#include "database/engine/Connection.h"
#include "database/engine/DataSet.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Filter.h"
#include "database/engine/LayoutStore.h"
#include "database/engine/SqliteError.h"
#include "database/engine/StoredForm.h"
#include "database/engine/Transaction.h"
#include "platform/PrivateFiles.h"

namespace {
// Guards both maps below. It is not recursive: code that holds it must not construct or destroy a
// TDatabase with a name, because that constructor and destructor take it too.
std::mutex RegistryLock;
// Lower-cased name to object, without ownership: the object enters itself in its constructor and
// leaves in its destructor. The function-local static is built on first use, so a TDatabase that
// is itself a global can register during start-up.
QHash<QString, TDatabase*>& Named() {
    static QHash<QString, TDatabase*> map;
    return map;
}
// Folder key to object, with ownership. Entries are made by ForFolder with an empty name, so they
// do not appear in Named().
std::map<QString, std::unique_ptr<TDatabase>>& Shared() {
    static std::map<QString, std::unique_ptr<TDatabase>> map;
    return map;
}
// Atomic because any thread may read it while opening a connection, without holding a lock.
std::atomic<int> BusyMs{10000};

// Brings different spellings of one folder to one key, so that they share one object:
// "/data/a/../b" and "/data/b" both give "/data/b".
QString FolderKey(const QString& folder) {
    QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    const QFileInfo fi(clean);
    // canonicalFilePath() resolves symbolic links but returns an empty string for a path that does
    // not exist. A folder still to be created therefore keeps its cleaned absolute path as the
    // key.
    if (fi.exists())
        clean = fi.canonicalFilePath();
    return clean;
}

// Marked noreturn because callers dereference their layout result right after the check that leads
// here.
[[noreturn]] void Missing(const QString& table, const QString& folder) {
    throw EDatabaseError(QStringLiteral("Table '%1' does not exist in %2").arg(table, folder),
                         EDatabaseError::TKind::NotFound);
}

// Copies rows by field name from one table to another, converting each value to the target
// field's type; a value that does not convert becomes NULL.
void CopyRowsConverted(TConnection& c, const QByteArray& srcSchema, const TTableDef& src, const QByteArray& dstSchema,
                       const TTableDef& dst) {
    // Parallel lists: entry k of both describes the same column. With dst fields Id, Name, Note
    // and src fields Name, Id they become srcCols {1, 0} and dstCols {0, 1}; Note has no source
    // and stays out of the INSERT.
    QList<int> srcCols, dstCols;
    for (int i = 0; i < dst.Fields.size(); ++i) {
        const int s = src.FieldIndex(dst.Fields[i].Name);
        if (s >= 0) {
            srcCols.append(s);
            dstCols.append(i);
        }
    }
    // Without a common field there is no column list to build, so no rows are copied.
    if (srcCols.isEmpty())
        return;
    QByteArray select = "SELECT ", insert = "INSERT INTO " + TSqliteError::Quote(QString::fromUtf8(dstSchema)) + '.' +
                                            TSqliteError::Quote(dst.Name) + " (";
    QByteArray values = ") VALUES (";
    for (int k = 0; k < srcCols.size(); ++k) {
        if (k) {
            select += ", ";
            insert += ", ";
            values += ", ";
        }
        select += TSqliteError::Quote(src.Fields[srcCols[k]].Name);
        insert += TSqliteError::Quote(dst.Fields[dstCols[k]].Name);
        // SQLite numbers parameters from 1, so list entry k binds to ?k+1, the same shift as in
        // the Bind call below.
        values += '?' + QByteArray::number(k + 1);
    }
    // Reading in rowid order inserts the rows in the order they had in the source.
    select += " FROM " + TSqliteError::Quote(QString::fromUtf8(srcSchema)) + '.' + TSqliteError::Quote(src.Name) +
              " ORDER BY rowid";
    TStatement read(c.Handle(), select);
    TStatement write(c.Handle(), insert + values + ')');
    while (read.Step()) {
        for (int k = 0; k < srcCols.size(); ++k) {
            const TFieldDef& sf = src.Fields[srcCols[k]];
            const TFieldDef& df = dst.Fields[dstCols[k]];
            QVariant v = read.Value(k);
            // Values of an unchanged type are passed on in stored form as they are. An Alpha field
            // with a width still takes the conversion, even from Alpha to Alpha, because the new
            // width may be smaller than the old one.
            if (sf.Type != df.Type || (df.Type == TFieldType::Alpha && df.Size > 0)) {
                try {
                    // Goes through the natural value: stored form of the source type, then natural
                    // value, then stored form of the target field.
                    v = TStoredForm::ToStored(df, TStoredForm::FromStored(sf.Type, v));
                } catch (const EDatabaseError&) {
                    // Only the one value is given up; the rest of the row is still written.
                    v = QVariant();
                }
            }
            write.Bind(k + 1, v);
        }
        write.Exec();
    }
}
} // namespace

TDatabase::TDatabase(const QString& name, const QString& folder) : DbName(name), DbFolder(folder) {
    // The empty-name test does more than skip a useless entry: ForFolder constructs unnamed
    // objects while it holds RegistryLock, and locking again here would deadlock. Inserting a name
    // that is already present replaces the earlier object's entry.
    if (!name.isEmpty()) {
        std::lock_guard g(RegistryLock);
        Named().insert(name.toLower(), this);
    }
}

TDatabase::~TDatabase() {
    // Works on a copy, since a closing dataset may call Detach, which takes Lock and changes
    // DataSets.
    QList<TDataSet*> open;
    {
        std::lock_guard g(Lock);
        open = DataSets;
    }
    for (TDataSet* ds : open) {
        try {
            // An exception leaving a destructor would end the program, so a failing Close is
            // swallowed and the remaining datasets still get their turn.
            ds->Close();
        } catch (...) {
        }
        // The dataset can outlive this object, so its pointer back is cleared.
        ds->Db = nullptr;
    }
    CloseConnections();
    if (!DbName.isEmpty()) {
        std::lock_guard g(RegistryLock);
        auto it = Named().find(DbName.toLower());
        // Removes the entry only if it still points here. When a second database has registered
        // the same name, the entry belongs to that one and must survive this destructor.
        if (it != Named().end() && it.value() == this)
            Named().erase(it);
    }
}

QString TDatabase::FileName() { return QStringLiteral("Tables.sqlite"); }

QString TDatabase::FilePathFor(const QString& folder) { return QDir(folder).filePath(FileName()); }

TDatabase* TDatabase::Find(const QString& name) {
    std::lock_guard g(RegistryLock);
    return Named().value(name.toLower(), nullptr);
}

// The lookup and the insertion share one lock, so two threads asking for the same new folder get
// the same object. The reference stays valid until Release() for that folder or the end of the
// program, as map entries own the object through a pointer.
TDatabase& TDatabase::ForFolder(const QString& folder) {
    const QString key = FolderKey(folder);
    std::lock_guard g(RegistryLock);
    auto& map = Shared();
    auto it = map.find(key);
    if (it == map.end())
        it = map.emplace(key, std::make_unique<TDatabase>(QString(), key)).first;
    return *it->second;
}

TDatabase& TDatabase::Resolve(const QString& nameOrFolder) {
    if (TDatabase* db = Find(nameOrFolder))
        return *db;
    // Checked before ForFolder because QDir takes an empty path as the current directory, and a
    // missing name would quietly open a database there.
    if (nameOrFolder.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("No database name or folder given"), EDatabaseError::TKind::NotFound);
    return ForFolder(nameOrFolder);
}

void TDatabase::Release(const QString& folder) {
    // Declared outside the locked block so that the object is destroyed after RegistryLock is
    // released; its destructor closes datasets and connections, which should not hold up other
    // lookups.
    std::unique_ptr<TDatabase> gone;
    {
        std::lock_guard g(RegistryLock);
        auto it = Shared().find(FolderKey(folder));
        if (it == Shared().end())
            return;
        gone = std::move(it->second);
        Shared().erase(it);
    }
}

int TDatabase::BusyTimeoutMs() { return BusyMs.load(); }
// Negative values become 0, so -5 is stored as 0. Connection() reads the setting when it opens a
// connection.
void TDatabase::SetBusyTimeoutMs(int ms) { BusyMs.store(ms < 0 ? 0 : ms); }

QString TDatabase::Folder() const {
    std::lock_guard g(Lock);
    return DbFolder;
}

QString TDatabase::FilePath() const { return FilePathFor(Folder()); }

// The order matters: datasets close while the old connections still exist, the connections go
// next, and only then does the folder change. If a Close throws, the old folder is still in place.
// No connection is opened here directly; the next Connection() call does that on the new folder.
void TDatabase::SetFolder(const QString& folder) {
    QList<TDataSet*> reopen;
    {
        std::lock_guard g(Lock);
        // Remembers only the active datasets, so those that were attached but closed are not
        // opened by the switch.
        for (TDataSet* ds : DataSets)
            if (ds->Active())
                reopen.append(ds);
    }
    for (TDataSet* ds : reopen)
        ds->Close();
    CloseConnections();
    {
        std::lock_guard g(Lock);
        DbFolder = folder;
        // The tables in the new folder may have other layouts under the same names, so layouts
        // read earlier count as outdated.
        ++Generation;
    }
    for (TDataSet* ds : reopen)
        ds->Open();
}

// The object stays usable afterwards: the next Connection() call opens the file again. Unlike in
// the destructor, an exception from a dataset's Close reaches the caller, and the connections are
// then left open.
void TDatabase::Close() {
    QList<TDataSet*> open;
    {
        std::lock_guard g(Lock);
        open = DataSets;
    }
    for (TDataSet* ds : open)
        ds->Close();
    CloseConnections();
}

// Closes the connections of all threads, not just the caller's, so no other thread may be using a
// reference from Connection() at this time. The map is swapped out under Lock and its connections
// are destroyed after the block, with Lock free.
void TDatabase::CloseConnections() {
    std::unordered_map<std::thread::id, std::unique_ptr<TConnection>> gone;
    {
        std::lock_guard g(Lock);
        gone.swap(Connections);
    }
}

void TDatabase::ReleaseThreadConnection() {
    // Declared before the guard on purpose: locals are destroyed in reverse order, so Lock is
    // released first and the connection closes after that.
    std::unique_ptr<TConnection> gone;
    std::lock_guard g(Lock);
    // Connections are found by thread id, and an id can be given to a new thread once the old one
    // has ended. An entry left behind would hand that new thread the old connection.
    auto it = Connections.find(std::this_thread::get_id());
    if (it != Connections.end()) {
        gone = std::move(it->second);
        Connections.erase(it);
    }
}

// Holds Lock for the whole lookup and opening, and therefore reads DbFolder directly; Folder()
// would lock the same mutex again and deadlock. The entry is added only after the connection was
// opened, so a failure leaves nothing behind and a later call tries again.
TConnection& TDatabase::Connection() {
    std::lock_guard g(Lock);
    auto it = Connections.find(std::this_thread::get_id());
    if (it != Connections.end())
        return *it->second;
    if (DbFolder.isEmpty())
        throw EDatabaseError(QStringLiteral("Database '%1' has no folder").arg(DbName), EDatabaseError::TKind::Io);
    if (!TPrivateFiles::MakeFolder(DbFolder))
        throw EDatabaseError(QStringLiteral("Unable to create directory %1").arg(DbFolder), EDatabaseError::TKind::Io);
    auto conn = std::make_unique<TConnection>(FilePathFor(DbFolder), BusyMs.load());
    // The map owns the connection through a pointer, so this reference survives a rehash when
    // other threads add theirs. It ends with ReleaseThreadConnection() or CloseConnections().
    TConnection& ref = *conn;
    Connections.emplace(std::this_thread::get_id(), std::move(conn));
    return ref;
}

void TDatabase::Attach(TDataSet* ds) {
    std::lock_guard g(Lock);
    // Keeps a dataset in the list once, however often it attaches, so that SetFolder does not
    // collect it twice for reopening.
    if (!DataSets.contains(ds))
        DataSets.append(ds);
}

void TDatabase::Detach(TDataSet* ds) {
    std::lock_guard g(Lock);
    DataSets.removeAll(ds);
}

bool TDatabase::TableExists(const QString& table) {
    // An internal table counts as missing, and for such a name no connection is opened.
    return !TLayoutStore::IsInternalTable(table) && TLayoutStore::TableExists(Connection(), table);
}

QStringList TDatabase::TableNames() {
    TConnection& c = Connection();
    QStringList names;
    TStatement& s = c.Cached("SELECT name FROM main.sqlite_schema WHERE type = 'table' ORDER BY name COLLATE NOCASE");
    while (s.Step()) {
        const QString n = s.Text(0);
        if (!TLayoutStore::IsInternalTable(n))
            names.append(n);
    }
    // The statement belongs to the connection's cache and lives on after this call; resetting it
    // ends the read and makes it ready for its next use.
    s.Reset();
    return names;
}

TTableDef TDatabase::TableDefinition(const QString& table) {
    if (TLayoutStore::IsInternalTable(table))
        Missing(table, Folder());
    auto def = TLayoutStore::ReadOrDerive(Connection(), table);
    if (!def)
        Missing(table, Folder());
    return *def;
}

// Replaces a table of the same name together with its layout. The drop and the new table share one
// transaction, so an error in between does not cost the old table.
void TDatabase::CreateTable(const TTableDef& def) {
    if (TLayoutStore::IsInternalTable(def.Name))
        throw EDatabaseError(QStringLiteral("'%1' is a reserved table name").arg(def.Name),
                             EDatabaseError::TKind::BadValue);
    TConnection& c = Connection();
    TTransaction t(*this);
    TLayoutStore::EnsureSchema(c);
    if (TLayoutStore::TableExists(c, def.Name))
        c.Exec("DROP TABLE main." + TSqliteError::Quote(def.Name));
    // Runs even when no table was found, so that a layout entry left without its table does not
    // mix with the new one.
    TLayoutStore::Remove(c, def.Name);
    TLayoutStore::CreateSqlTable(c, def);
    TLayoutStore::Write(c, def);
    t.Commit();
    // Raised after the commit, so a failed change does not make datasets read their layout again.
    ++Generation;
}

bool TDatabase::DropTable(const QString& table) {
    if (TLayoutStore::IsInternalTable(table))
        return false;
    TConnection& c = Connection();
    TTransaction t(*this);
    if (!TLayoutStore::TableExists(c, table))
        return false;
    c.Exec("DROP TABLE main." + TSqliteError::Quote(table));
    TLayoutStore::Remove(c, table);
    t.Commit();
    ++Generation;
    return true;
}

// Goes through TableDefinition first, so a missing or internal table raises NotFound before any
// SQL is built. Generation stays as it is because the layout does not change.
void TDatabase::EmptyTable(const QString& table) {
    const TTableDef def = TableDefinition(table);
    TConnection& c = Connection();
    TStatement s(c.Handle(), "DELETE FROM main." + TSqliteError::Quote(def.Name));
    s.Exec();
}

// Shared by CopyTable and CopyTableTo. The caller must have opened the transaction, checked or
// dropped the destination, and attached destSchema if it is not main; the caller also commits and
// raises Generation.
void TDatabase::CopyTableImpl(TConnection& c, const QString& src, const QString& destSchema, const QString& dest,
                              bool withRows) {
    auto def = TLayoutStore::ReadOrDerive(c, src);
    if (!def)
        Missing(src, Folder());
    const TTableDef srcDef = *def;
    TTableDef destDef = *def;
    destDef.Name = dest;
    const QByteArray schema = destSchema.toUtf8();
    TLayoutStore::EnsureSchema(c, schema);
    TLayoutStore::CreateSqlTable(c, destDef, schema);
    TLayoutStore::Write(c, destDef, schema);
    if (withRows) {
        QByteArray cols;
        for (int i = 0; i < srcDef.Fields.size(); ++i) {
            if (i)
                cols += ", ";
            cols += TSqliteError::Quote(srcDef.Fields[i].Name);
        }
        // The same column list stands on both sides, so values are matched by name and need no
        // conversion: both tables come from one definition. For fields Id and Name it reads INSERT
        // INTO schema.dest (Id, Name) SELECT Id, Name FROM main.src.
        TStatement s(c.Handle(), "INSERT INTO " + TSqliteError::Quote(destSchema) + '.' + TSqliteError::Quote(dest) +
                                     " (" + cols + ") SELECT " + cols + " FROM main." +
                                     TSqliteError::Quote(srcDef.Name) + " ORDER BY rowid");
        s.Exec();
    }
}

void TDatabase::CopyTable(const QString& src, const QString& dest, bool withRows) {
    TConnection& c = Connection();
    TTransaction t(*this);
    if (TLayoutStore::IsInternalTable(dest))
        throw EDatabaseError(QStringLiteral("'%1' is a reserved table name").arg(dest), EDatabaseError::TKind::BadValue);
    if (TLayoutStore::TableExists(c, dest))
        throw EDatabaseError(QStringLiteral("Table '%1' already exists in %2").arg(dest, Folder()),
                             EDatabaseError::TKind::AlreadyExists);
    CopyTableImpl(c, src, QStringLiteral("main"), dest, withRows);
    t.Commit();
    ++Generation;
}

// Within one folder this becomes a plain CopyTable. Between folders the target file is attached to
// this thread's connection as pw_target, so that a single transaction here covers the drop, the
// new table, its layout and its rows.
void TDatabase::CopyTableTo(const QString& src, TDatabase& target, const QString& destName, bool withRows,
                            bool overwrite) {
    if (&target == this || FolderKey(target.Folder()) == FolderKey(Folder())) {
        TDatabase& same = target;
        if (overwrite && src.compare(destName, Qt::CaseInsensitive) != 0)
            same.DropTable(destName);
        if (src.compare(destName, Qt::CaseInsensitive) == 0)
            return;
        CopyTable(src, destName, withRows);
        return;
    }
    if (TLayoutStore::IsInternalTable(destName))
        throw EDatabaseError(QStringLiteral("'%1' is a reserved table name").arg(destName),
                             EDatabaseError::TKind::BadValue);
    // Make sure the target file exists in WAL mode before it is attached here.
    target.Connection();
    TConnection& c = Connection();
    // The ATTACH and DETACH below enclose a transaction of their own. Inside a caller's
    // transaction, the end of t would not be the end of the whole transaction, and DETACH would
    // come while it is still open.
    if (c.TransactionDepth > 0)
        throw EDatabaseError(QStringLiteral("A table cannot be copied to another folder inside a transaction"),
                             EDatabaseError::TKind::State);
    {
        TStatement attach(c.Handle(), QByteArray("ATTACH DATABASE ?1 AS pw_target"));
        // The path is bound as a parameter, so quotes or other special characters in a folder name
        // need no escaping.
        attach.BindText(1, target.FilePath());
        attach.Exec();
    }
    try {
        // Scoped to the try block so that it is destroyed before the catch block or the code after
        // it runs; the DETACH then comes when this transaction is over.
        TTransaction t(*this);
        if (TLayoutStore::TableExists(c, destName, "pw_target")) {
            if (!overwrite)
                throw EDatabaseError(QStringLiteral("Table '%1' already exists in %2").arg(destName, target.Folder()),
                                     EDatabaseError::TKind::AlreadyExists);
            c.Exec("DROP TABLE pw_target." + TSqliteError::Quote(destName));
            TLayoutStore::Remove(c, destName, "pw_target");
        }
        CopyTableImpl(c, src, QStringLiteral("pw_target"), destName, withRows);
        t.Commit();
    } catch (...) {
        try {
            // Kept statements may refer to pw_target, so the cache is emptied before the schema
            // goes away. The same applies on the path without an error below.
            c.ClearCache();
            c.Exec("DETACH DATABASE pw_target");
        } catch (...) {
        }
        // Rethrows the error that stopped the copy; one raised by the clean-up itself is dropped
        // by the inner catch and does not hide it.
        throw;
    }
    c.ClearCache();
    c.Exec("DETACH DATABASE pw_target");
    // The new table belongs to the target, so its generation moves and this object's does not.
    ++target.Generation;
}

void TDatabase::MoveTableTo(const QString& table, TDatabase& target) {
    if (&target == this || FolderKey(target.Folder()) == FolderKey(Folder()))
        return;
    // The copy is committed before the drop begins, and the two are separate transactions. A
    // failure in between leaves the table in both folders, not in neither.
    CopyTableTo(table, target, table, true, true);
    DropTable(table);
}

void TDatabase::RenameTable(const QString& from, const QString& to) {
    TConnection& c = Connection();
    TTransaction t(*this);
    if (TLayoutStore::IsInternalTable(to))
        throw EDatabaseError(QStringLiteral("'%1' is a reserved table name").arg(to), EDatabaseError::TKind::BadValue);
    auto def = TLayoutStore::ReadOrDerive(c, from);
    if (!def)
        Missing(from, Folder());
    if (from.compare(to, Qt::CaseInsensitive) != 0 && TLayoutStore::TableExists(c, to))
        throw EDatabaseError(QStringLiteral("Table '%1' already exists in %2").arg(to, Folder()),
                             EDatabaseError::TKind::AlreadyExists);
    TLayoutStore::EnsureSchema(c);
    // SQLite's RENAME keeps a table's indexes under their existing names. They are dropped here
    // and created again below from the definition that carries the new name.
    TLayoutStore::DropIndexes(c, def->Name);
    c.Exec("ALTER TABLE main." + TSqliteError::Quote(def->Name) + " RENAME TO " + TSqliteError::Quote(to));
    // Must run before def->Name changes, since the layout entry is still filed under the old name.
    TLayoutStore::Remove(c, def->Name);
    def->Name = to;
    TLayoutStore::Write(c, *def);
    TLayoutStore::CreateIndexes(c, *def);
    t.Commit();
    ++Generation;
}

// One INSERT ... SELECT does the work, and SQLite undoes a failing statement as a whole, so no
// explicit transaction is needed. Fields of dest that src lacks are left out of the column list.
qint64 TDatabase::AppendRows(const QString& src, const QString& dest) {
    const TTableDef s = TableDefinition(src);
    const TTableDef d = TableDefinition(dest);
    QByteArray into, from;
    for (const TFieldDef& f : d.Fields) {
        const TFieldDef* sf = s.Field(f.Name);
        // AutoInc fields are left out so that numbers from src cannot collide with those already
        // in dest.
        if (!sf || f.Type == TFieldType::AutoInc)
            continue;
        if (!into.isEmpty()) {
            into += ", ";
            from += ", ";
        }
        into += TSqliteError::Quote(f.Name);
        // SQLite does not enforce text widths, so the cut is made in the SELECT: with Size 5,
        // "Hamburg" arrives as "Hambu". An Alpha field with Size 0 has no width and is copied
        // whole.
        if (f.Type == TFieldType::Alpha && f.Size > 0)
            from += "substr(" + TSqliteError::Quote(sf->Name) + ", 1, " + QByteArray::number(f.Size) + ')';
        else
            from += TSqliteError::Quote(sf->Name);
    }
    if (into.isEmpty())
        return 0;
    TConnection& c = Connection();
    TStatement st(c.Handle(), "INSERT INTO main." + TSqliteError::Quote(d.Name) + " (" + into + ") SELECT " + from +
                                  " FROM main." + TSqliteError::Quote(s.Name) + " ORDER BY rowid");
    st.Exec();
    return sqlite3_changes64(c.Handle());
}

void TDatabase::AddField(const QString& table, const TFieldDef& field) {
    TConnection& c = Connection();
    TTransaction t(*this);
    auto def = TLayoutStore::ReadOrDerive(c, table);
    if (!def)
        Missing(table, Folder());
    if (def->HasField(field.Name))
        throw EDatabaseError(QStringLiteral("Table '%1' already has a field '%2'").arg(def->Name, field.Name),
                             EDatabaseError::TKind::AlreadyExists);
    // SQLite's ADD COLUMN cannot add a primary key or unique column, so an AutoInc field goes in
    // by rebuilding the table. The transaction, which has only read so far, is finished first
    // because Restructure opens its own.
    if (field.Type == TFieldType::AutoInc) {
        TTableDef next = *def;
        next.Fields.append(field);
        t.Commit();
        Restructure(table, next);
        return;
    }
    c.Exec("ALTER TABLE main." + TSqliteError::Quote(def->Name) + " ADD COLUMN " + TSqliteError::Quote(field.Name) +
           ' ' + TStoredForm::SqlType(field.Type));
    // ADD COLUMN puts the column last, and appending here keeps the layout in the same order as
    // the table.
    def->Fields.append(field);
    TLayoutStore::EnsureSchema(c);
    TLayoutStore::Write(c, *def);
    t.Commit();
    ++Generation;
}

// Edits a copy of the layout and lets Restructure rebuild the table from it; a field missing in
// the new layout is simply not copied.
void TDatabase::DropField(const QString& table, const QString& field) {
    TTableDef def = TableDefinition(table);
    const int i = def.FieldIndex(field);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(def.Name, field), EDatabaseError::TKind::NotFound);
    def.Fields.removeAt(i);
    // An index that contains the field is removed whole, not shortened. Counting down keeps the
    // positions still to be visited valid after a removal.
    for (int k = def.Indexes.size() - 1; k >= 0; --k)
        for (const QString& f : def.Indexes[k].Fields)
            if (f.compare(field, Qt::CaseInsensitive) == 0) {
                def.Indexes.removeAt(k);
                // Needed for more than speed: the inner loop walks the field list of the index
                // just removed and must not go on.
                break;
            }
    Restructure(table, def);
}

void TDatabase::ChangeAlphaWidth(const QString& table, const QString& field, int width) {
    TConnection& c = Connection();
    TTransaction t(*this);
    auto def = TLayoutStore::ReadOrDerive(c, table);
    if (!def)
        Missing(table, Folder());
    const int i = def->FieldIndex(field);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(def->Name, field), EDatabaseError::TKind::NotFound);
    if (def->Fields[i].Type != TFieldType::Alpha)
        throw EDatabaseError(QStringLiteral("Can only change length of a string field"), EDatabaseError::TKind::BadValue);
    if (width < 1)
        throw EDatabaseError(QStringLiteral("Invalid field width %1").arg(width), EDatabaseError::TKind::BadValue);
    const QByteArray col = TSqliteError::Quote(def->Fields[i].Name);
    // With width 3, "Berlin" becomes "Ber" while "Ulm" is not touched. NULL values fail the WHERE
    // test and stay NULL. The parameter ?1 appears twice but is bound once.
    TStatement cut(c.Handle(), "UPDATE main." + TSqliteError::Quote(def->Name) + " SET " + col + " = substr(" + col +
                                   ", 1, ?1) WHERE length(" + col + ") > ?1");
    cut.BindInt(1, width);
    cut.Exec();
    // The column's SQL type holds no width, so the new one is recorded in the layout alone.
    def->Fields[i].Size = width;
    TLayoutStore::EnsureSchema(c);
    TLayoutStore::Write(c, *def);
    t.Commit();
    ++Generation;
}

// Builds a second table, fills it, drops the old one and gives the new one its name, all in one
// transaction. The name in newDef is ignored: the table keeps the one it has, so this cannot be
// used for renaming.
void TDatabase::Restructure(const QString& table, const TTableDef& newDef) {
    TConnection& c = Connection();
    TTransaction t(*this);
    auto old = TLayoutStore::ReadOrDerive(c, table);
    if (!old)
        Missing(table, Folder());
    TTableDef target = newDef;
    target.Name = old->Name;
    TTableDef work = target;
    work.Name = old->Name + QStringLiteral("$new");
    // The work table starts without indexes. Index names are unique within an SQLite schema, and
    // the old table's indexes exist until it is dropped; the new ones are created after the
    // rename.
    work.Indexes.clear();
    TLayoutStore::EnsureSchema(c);
    if (TLayoutStore::TableExists(c, work.Name))
        c.Exec("DROP TABLE main." + TSqliteError::Quote(work.Name));
    TLayoutStore::CreateSqlTable(c, work);
    CopyRowsConverted(c, "main", *old, "main", work);
    c.Exec("DROP TABLE main." + TSqliteError::Quote(old->Name));
    c.Exec("ALTER TABLE main." + TSqliteError::Quote(work.Name) + " RENAME TO " + TSqliteError::Quote(target.Name));
    TLayoutStore::CreateIndexes(c, target);
    TLayoutStore::Write(c, target);
    t.Commit();
    ++Generation;
}

void TDatabase::SetFieldDefault(const QString& table, const QString& field, const QString& value) {
    TConnection& c = Connection();
    TTransaction t(*this);
    auto def = TLayoutStore::ReadOrDerive(c, table);
    if (!def)
        Missing(table, Folder());
    const int i = def->FieldIndex(field);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(def->Name, field), EDatabaseError::TKind::NotFound);
    // A default lives only in the stored layout, so no ALTER TABLE is needed and existing rows
    // keep their values.
    def->Fields[i].DefaultValue = value;
    TLayoutStore::EnsureSchema(c);
    TLayoutStore::Write(c, *def);
    t.Commit();
    ++Generation;
}

QString TDatabase::FieldDefault(const QString& table, const QString& field) {
    const TTableDef def = TableDefinition(table);
    const TFieldDef* f = def.Field(field);
    if (!f)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(def.Name, field), EDatabaseError::TKind::NotFound);
    return f->DefaultValue;
}

qint64 TDatabase::RowCount(const QString& table, const QString& filter, const QVariantMap& params) {
    const TTableDef def = TableDefinition(table);
    // The compiled filter carries its values apart from its SQL text. They are bound by position
    // below, so the same filter with other values can use the same kept statement.
    const TCompiledFilter f = TFilter::Compile(filter, def, 0, params);
    TConnection& c = Connection();
    QByteArray sql = "SELECT count(*) FROM main." + TSqliteError::Quote(def.Name);
    if (!f.Empty())
        sql += " WHERE " + f.Sql;
    TStatement& s = c.Cached(sql);
    for (int i = 0; i < f.Params.size(); ++i)
        s.Bind(i + 1, f.Params[i]);
    const qint64 n = s.Step() ? s.Int(0) : 0;
    s.Reset();
    return n;
}

QVariant TDatabase::MaxValue(const QString& table, const QString& field, const QString& filter,
                             const QVariantMap& params) {
    const TTableDef def = TableDefinition(table);
    const TFieldDef* fd = def.Field(field);
    if (!fd)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(def.Name, field), EDatabaseError::TKind::NotFound);
    const TCompiledFilter f = TFilter::Compile(filter, def, 0, params);
    const QByteArray col = TSqliteError::Quote(fd->Name);
    // Money is cast so that max() compares numbers; compared as text, "900" would rank above
    // "1000".
    QByteArray sql = fd->Type == TFieldType::Money ? "SELECT max(CAST(" + col + " AS INTEGER))" : "SELECT max(" + col + ')';
    sql += " FROM main." + TSqliteError::Quote(def.Name);
    if (!f.Empty())
        sql += " WHERE " + f.Sql;
    TConnection& c = Connection();
    TStatement& s = c.Cached(sql);
    for (int i = 0; i < f.Params.size(); ++i)
        s.Bind(i + 1, f.Params[i]);
    QVariant v = s.Step() ? s.Value(0) : QVariant();
    s.Reset();
    // Turns the cast integer back into the stored form that FromStored expects. Over no rows max()
    // gives NULL, and without the validity test toLongLong() would turn that into an amount of 0.
    if (fd->Type == TFieldType::Money && v.isValid())
        v = TStoredForm::MoneyToStored(v.toLongLong());
    return TStoredForm::FromStored(fd->Type, v);
}

qint64 TDatabase::ExecSQL(const QString& sql, const QVariantMap& params) {
    TConnection& c = Connection();
    TStatement s(c.Handle(), sql);
    s.BindNamed(params);
    s.Exec();
    // Raised on every successful call, because the text is not examined and may have changed a
    // table's structure.
    ++Generation;
    return sqlite3_changes64(c.Handle());
}

QVariant TDatabase::SelectValue(const QString& sql, const QVariantMap& params) {
    TConnection& c = Connection();
    TStatement s(c.Handle(), sql);
    s.BindNamed(params);
    QVariant v = s.Step() ? s.Value(0) : QVariant();
    s.Reset();
    return v;
}

QVariant TDatabase::SelectKeptValue(const QByteArray& sql, const QVariantMap& params) {
    TStatement& s = Connection().Cached(sql);
    s.BindNamed(params);
    // The value is read before the Reset, which ends the current row. The reset matters here
    // because the statement stays in the cache, where an open read would outlast this call.
    QVariant v = s.Step() ? s.Value(0) : QVariant();
    s.Reset();
    return v;
}
