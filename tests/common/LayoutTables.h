#pragma once
#include <QDir>
#include <QString>
#include <initializer_list>

#include "database/catalogue/MarlowLayouts.h"
#include "database/engine/Database.h"

// Makes the tables of these kinds, in one layout version, in a folder (made when missing). The
// test fixtures' stations and the benchmark programs build their folders with it, so both hold
// the tables the program makes; header only, as the benchmarks link no test code.
inline TDatabase& CreateLayoutTables(const QString& folder, std::initializer_list<int> kinds,
                                     const QString& version = QStringLiteral("Ver5000")) {
    QDir().mkpath(folder);
    TDatabase& db = TDatabase::ForFolder(folder);
    for (int kind : kinds)
        db.CreateTable(TMarlowLayouts::Layout(kind, version));
    return db;
}
