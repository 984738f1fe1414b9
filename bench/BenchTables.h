#pragma once
// Tables of the current layouts made in a benchmark's own folders.
#include <QDir>
#include <QString>
#include <initializer_list>

#include "database/catalogue/MarlowLayouts.h"
#include "database/engine/Database.h"

inline void CreateLayoutTables(const QString& folder, std::initializer_list<int> kinds) {
    QDir().mkpath(folder);
    TDatabase& db = TDatabase::ForFolder(folder);
    for (int kind : kinds)
        db.CreateTable(TMarlowLayouts::Layout(kind, QStringLiteral("Ver5000")));
}
