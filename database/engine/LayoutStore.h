#pragma once
#include <QString>
#include <optional>

#include "database/engine/TableDef.h"

class TConnection;

// Keeps each table's TTableDef inside the database (tables "pw_layout" and
// "pw_layout_index"), and makes the SQLite table and its indexes from one (engine internal).
// Callers run these inside a transaction.
class TLayoutStore {
public:
    static void EnsureSchema(TConnection& c, const QByteArray& schema = "main");
    static bool IsInternalTable(const QString& name);
    static bool TableExists(TConnection& c, const QString& table, const QByteArray& schema = "main");
    // The stored layout; nothing when the table has none.
    static std::optional<TTableDef> Read(TConnection& c, const QString& table);
    // The stored layout, else one derived from the table's columns; nothing for no table.
    static std::optional<TTableDef> ReadOrDerive(TConnection& c, const QString& table);
    static void Write(TConnection& c, const TTableDef& def, const QByteArray& schema = "main");
    static void Remove(TConnection& c, const QString& table, const QByteArray& schema = "main");
    // CREATE TABLE and CREATE INDEX for def in schema (no layout rows).
    static void CreateSqlTable(TConnection& c, const TTableDef& def, const QByteArray& schema = "main");
    static void CreateIndexes(TConnection& c, const TTableDef& def, const QByteArray& schema = "main");
    static void DropIndexes(TConnection& c, const QString& table, const QByteArray& schema = "main");
    static QByteArray IndexSqlName(const QString& table, const TIndexDef& index);
};
