#pragma once
#include <QFile>
#include <QList>
#include <QString>

#include <sqlite3.h>

// Where a table's rows lie in a database file, for tests that damage chosen pages of it.
namespace PageDamage {
// The table's leaf pages in file order (the file closed elsewhere; read with dbstat).
inline QList<int> LeafPages(const QString& file, const char* table) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY pageno", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    QList<int> pages;
    while (sqlite3_step(s) == SQLITE_ROW)
        pages.append(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return pages;
}
} // namespace PageDamage
