/*
 * Keeps table definitions in two side tables, pw_layout for fields and pw_layout_index for
 * indexes, and builds the real SQL tables and indexes from the same definitions. Write and Read
 * are mirror images, and ReadOrDerive falls back to SQLite's own column declarations for a table
 * without a layout. EnsureSchema must have run before Write, which inserts without creating the
 * side tables. Creating a table and recording its layout are separate calls, and no method here
 * begins a transaction, so a caller who needs them to succeed or fail together must open one.
 */
#include "database/engine/LayoutStore.h"

#include "database/engine/Connection.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/SqliteError.h"
#include "database/engine/StoredForm.h"

namespace {
// The schema is quoted but the table name is appended as it is, so pass fixed names here and quote
// a user's table name separately.
QByteArray Qualified(const QByteArray& schema, const char* table) {
    return TSqliteError::Quote(QString::fromUtf8(schema)) + '.' + table;
}

// Searches for parts of the declared type, so BIGINT gives Integer and DOUBLE PRECISION gives
// Float. INT is tested first, as in SQLite's affinity rules; anything else, including a column
// without a type, becomes Alpha.
TFieldType TypeFromDecl(const QString& decl) {
    const QString d = decl.toUpper();
    if (d.contains(u"INT"))
        return TFieldType::Integer;
    if (d.contains(u"REAL") || d.contains(u"FLOA") || d.contains(u"DOUB"))
        return TFieldType::Float;
    return TFieldType::Alpha;
}
} // namespace

// Can be called repeatedly, but a side table that already exists is left as it is, so a column
// added here would not reach older databases. NOCASE on TableName lets the plain "TableName = ?1"
// tests below match in any case, and stops two layouts whose names differ only in case.
void TLayoutStore::EnsureSchema(TConnection& c, const QByteArray& schema) {
    c.Exec("CREATE TABLE IF NOT EXISTS " + Qualified(schema, "pw_layout") + " ("
           "TableName TEXT NOT NULL COLLATE NOCASE, Position INTEGER NOT NULL, Name TEXT NOT NULL, "
           "Type TEXT NOT NULL, Size INTEGER NOT NULL DEFAULT 0, Required INTEGER NOT NULL DEFAULT 0, "
           "HostSection INTEGER NOT NULL DEFAULT 0, Encrypted INTEGER NOT NULL DEFAULT 0, DefaultValue TEXT, "
           "PRIMARY KEY (TableName, Position))");
    c.Exec("CREATE TABLE IF NOT EXISTS " + Qualified(schema, "pw_layout_index") + " ("
           "TableName TEXT NOT NULL COLLATE NOCASE, Position INTEGER NOT NULL, Name TEXT, Fields TEXT NOT NULL, "
           "IsPrimary INTEGER NOT NULL DEFAULT 0, IsUnique INTEGER NOT NULL DEFAULT 0, "
           "CaseInsensitive INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (TableName, Position))");
}

bool TLayoutStore::IsInternalTable(const QString& name) {
    return name.startsWith(QLatin1String("pw_"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// Matches the name in any case and counts real tables, not views.
bool TLayoutStore::TableExists(TConnection& c, const QString& table, const QByteArray& schema) {
    TStatement& s = c.Cached("SELECT 1 FROM " + Qualified(schema, "sqlite_schema") +
                             " WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    s.BindText(1, table);
    const bool found = s.Step();
    // The cached statement is shared between calls, so it is reset after its single row instead of
    // being left open on it.
    s.Reset();
    return found;
}

// Rebuilds a definition from the side tables in main. Without a pw_layout table or any field rows
// there is no layout; whether the SQL table itself exists is left to ReadOrDerive.
std::optional<TTableDef> TLayoutStore::Read(TConnection& c, const QString& table) {
    if (!TableExists(c, QStringLiteral("pw_layout")))
        return std::nullopt;
    TTableDef def;
    {
        TStatement& s = c.Cached("SELECT Name, Type, Size, Required, HostSection, Encrypted, DefaultValue "
                                 "FROM main.pw_layout WHERE TableName = ?1 ORDER BY Position");
        s.BindText(1, table);
        while (s.Step()) {
            TFieldDef f;
            f.Name = s.Text(0);
            // A type name that is not recognised is read as Alpha, so the rest of the layout still
            // loads.
            f.Type = TStoredForm::TypeFromName(s.Text(1)).value_or(TFieldType::Alpha);
            f.Size = int(s.Int(2));
            f.Required = s.Int(3) != 0;
            f.HostSection = int(s.Int(4));
            f.Encrypted = s.Int(5) != 0;
            f.DefaultValue = s.Text(6);
            def.Fields.append(f);
        }
        s.Reset();
    }
    if (def.Fields.isEmpty())
        return std::nullopt;
    {
        TStatement& s = c.Cached("SELECT Name, Fields, IsPrimary, IsUnique, CaseInsensitive "
                                 "FROM main.pw_layout_index WHERE TableName = ?1 ORDER BY Position");
        s.BindText(1, table);
        while (s.Step()) {
            TIndexDef ix;
            ix.Name = s.Text(0);
            // Write joins the names with ';', so "Name;City" comes back as two fields in the same
            // order.
            ix.Fields = s.Text(1).split(u';', Qt::SkipEmptyParts);
            ix.Primary = s.Int(2) != 0;
            ix.Unique = s.Int(3) != 0;
            ix.CaseInsensitive = s.Int(4) != 0;
            def.Indexes.append(ix);
        }
        s.Reset();
    }
    // The stored name keeps the case the table was created with.
    TStatement& n = c.Cached("SELECT name FROM main.sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    n.BindText(1, table);
    // The text must be fetched before the reset, which ends the row. If no such table exists, the
    // name as asked for is used.
    def.Name = n.Step() ? n.Text(0) : table;
    n.Reset();
    return def;
}

// A layout whose SQL table is gone counts as no table. A table without a layout gets a definition
// made from its columns, with names and types filled in but no indexes.
std::optional<TTableDef> TLayoutStore::ReadOrDerive(TConnection& c, const QString& table) {
    if (auto def = Read(c, table)) {
        if (TableExists(c, table))
            return def;
        return std::nullopt;
    }
    if (!TableExists(c, table))
        return std::nullopt;
    TTableDef def;
    TStatement& n = c.Cached("SELECT name FROM main.sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    n.BindText(1, table);
    def.Name = n.Step() ? n.Text(0) : table;
    n.Reset();
    // Ordering by cid gives the fields in the order the table declares them.
    TStatement& s = c.Cached("SELECT name, type FROM pragma_table_info(?1, 'main') ORDER BY cid");
    s.BindText(1, def.Name);
    while (s.Step()) {
        TFieldDef f;
        f.Name = s.Text(0);
        f.Type = TypeFromDecl(s.Text(1));
        def.Fields.append(f);
    }
    s.Reset();
    return def;
}

void TLayoutStore::Write(TConnection& c, const TTableDef& def, const QByteArray& schema) {
    // Old rows have to go first. The key (TableName, Position) would refuse the new ones, and
    // going from five fields to three would otherwise leave positions 3 and 4 behind.
    Remove(c, def.Name, schema);
    TStatement f(c.Handle(), "INSERT INTO " + Qualified(schema, "pw_layout") +
                                 " (TableName, Position, Name, Type, Size, Required, HostSection, Encrypted, "
                                 "DefaultValue) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    // One prepared statement serves all the rows, so every parameter is bound anew on each pass,
    // including NULL for an empty default; otherwise the previous field's value could carry over.
    for (int i = 0; i < def.Fields.size(); ++i) {
        const TFieldDef& fd = def.Fields[i];
        f.BindText(1, def.Name);
        f.BindInt(2, i);
        f.BindText(3, fd.Name);
        f.BindText(4, TStoredForm::TypeName(fd.Type));
        f.BindInt(5, fd.Size);
        f.BindInt(6, fd.Required ? 1 : 0);
        f.BindInt(7, fd.HostSection);
        f.BindInt(8, fd.Encrypted ? 1 : 0);
        if (fd.DefaultValue.isEmpty())
            f.BindNull(9);
        else
            f.BindText(9, fd.DefaultValue);
        f.Exec();
    }
    TStatement x(c.Handle(), "INSERT INTO " + Qualified(schema, "pw_layout_index") +
                                 " (TableName, Position, Name, Fields, IsPrimary, IsUnique, CaseInsensitive) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (int i = 0; i < def.Indexes.size(); ++i) {
        const TIndexDef& ix = def.Indexes[i];
        x.BindText(1, def.Name);
        x.BindInt(2, i);
        x.BindText(3, ix.Name);
        x.BindText(4, ix.Fields.join(u';'));
        x.BindInt(5, ix.Primary ? 1 : 0);
        x.BindInt(6, ix.Unique ? 1 : 0);
        x.BindInt(7, ix.CaseInsensitive ? 1 : 0);
        x.Exec();
    }
}

// Does nothing when the layout table does not exist, so it can be called on a database that never
// had one. The loop uses fixed names, as Qualified requires.
void TLayoutStore::Remove(TConnection& c, const QString& table, const QByteArray& schema) {
    if (!TableExists(c, QStringLiteral("pw_layout"), schema))
        return;
    for (const char* t : {"pw_layout", "pw_layout_index"}) {
        TStatement s(c.Handle(), "DELETE FROM " + Qualified(schema, t) + " WHERE TableName = ?1");
        s.BindText(1, table);
        s.Exec();
    }
}

// Checks the definition before any SQL runs, then creates the table and its indexes. Required is
// not turned into NOT NULL, so the database itself does not enforce it.
void TLayoutStore::CreateSqlTable(TConnection& c, const TTableDef& def, const QByteArray& schema) {
    if (def.Name.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("A table needs a name"), EDatabaseError::TKind::BadValue);
    if (def.Fields.isEmpty())
        throw EDatabaseError(QStringLiteral("Table '%1' has no fields").arg(def.Name), EDatabaseError::TKind::BadValue);
    QByteArray sql = "CREATE TABLE " + TSqliteError::Quote(QString::fromUtf8(schema)) + '.' +
                     TSqliteError::Quote(def.Name) + " (";
    bool autoIncSeen = false;
    for (int i = 0; i < def.Fields.size(); ++i) {
        const TFieldDef& f = def.Fields[i];
        // Compared without regard to case because SQLite would treat Name and NAME as the same
        // column.
        for (int j = 0; j < i; ++j)
            if (def.Fields[j].Name.compare(f.Name, Qt::CaseInsensitive) == 0)
                throw EDatabaseError(QStringLiteral("Table '%1' names field '%2' twice").arg(def.Name, f.Name),
                                     EDatabaseError::TKind::BadValue);
        if (i)
            sql += ", ";
        sql += TSqliteError::Quote(f.Name) + ' ' + TStoredForm::SqlType(f.Type);
        // One autoincrement field is the row id itself: numbers are never reused.
        if (f.Type == TFieldType::AutoInc && !autoIncSeen) {
            // SQLite allows one primary key per table, so a second AutoInc field becomes an
            // ordinary column.
            sql += " PRIMARY KEY AUTOINCREMENT";
            autoIncSeen = true;
        }
    }
    sql += ')';
    c.Exec(sql);
    CreateIndexes(c, def, schema);
}

// Index names share one namespace within a SQLite schema, so the table name goes in front:
// Customers$PK or Customers$ByName. Primary and unnamed indexes both end in PK, so a table can
// have just one of these.
QByteArray TLayoutStore::IndexSqlName(const QString& table, const TIndexDef& index) {
    return TSqliteError::Quote(table + u'$' + (index.Primary || index.Name.isEmpty() ? QStringLiteral("PK") : index.Name));
}

// Creates the indexes that have fields and skips the others. The primary index becomes a UNIQUE
// index, not a PRIMARY KEY of the table.
void TLayoutStore::CreateIndexes(TConnection& c, const TTableDef& def, const QByteArray& schema) {
    for (const TIndexDef& ix : def.Indexes) {
        if (ix.Fields.isEmpty())
            continue;
        QByteArray sql = "CREATE ";
        if (ix.Primary || ix.Unique)
            sql += "UNIQUE ";
        // SQLite wants the schema in front of the index name; the table after ON is named without
        // it and is found in that same schema.
        sql += "INDEX " + TSqliteError::Quote(QString::fromUtf8(schema)) + '.' + IndexSqlName(def.Name, ix) + " ON " +
               TSqliteError::Quote(def.Name) + " (";
        for (int i = 0; i < ix.Fields.size(); ++i) {
            if (!def.HasField(ix.Fields[i]))
                throw EDatabaseError(QStringLiteral("Index '%1' of table '%2' names the unknown field '%3'")
                                         .arg(ix.Name, def.Name, ix.Fields[i]),
                                     EDatabaseError::TKind::NotFound);
            if (i)
                sql += ", ";
            // Uses the spelling from the table definition, which may differ in case from the one
            // in the index.
            sql += TSqliteError::Quote(def.Field(ix.Fields[i])->Name);
            // Set on each column of the index, so a unique index then refuses values that differ
            // only in the case of A-Z.
            if (ix.CaseInsensitive)
                sql += " COLLATE NOCASE";
        }
        sql += ')';
        c.Exec(sql);
    }
}

// Drops the indexes made by CREATE INDEX. Those SQLite builds itself for key constraints have no
// sql text and cannot be dropped, so the query leaves them out.
void TLayoutStore::DropIndexes(TConnection& c, const QString& table, const QByteArray& schema) {
    // The names are collected first and the inner block ends the query, because SQLite refuses to
    // drop an index while a statement is still reading.
    QList<QString> names;
    {
        TStatement s(c.Handle(), "SELECT name FROM " + Qualified(schema, "sqlite_schema") +
                                     " WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL");
        s.BindText(1, table);
        while (s.Step())
            names.append(s.Text(0));
    }
    for (const QString& n : names)
        c.Exec("DROP INDEX " + TSqliteError::Quote(QString::fromUtf8(schema)) + '.' + TSqliteError::Quote(n));
}
