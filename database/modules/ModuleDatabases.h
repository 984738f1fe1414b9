#pragma once
#include <QString>

#include <memory>

class TDatabase;

// The four named databases of the data modules: "dbData" (shared data folder), "dbCompany"
// (current company's folder), "dbTables" and "MarlowTbls" (reference-table folder). Both data
// modules share one set: the first Acquire creates it from the module environment, the last
// holder to let go frees it. Datasets name the databases by these names.
class TModuleDatabases {
public:
    ~TModuleDatabases();
    TModuleDatabases(const TModuleDatabases&) = delete;
    TModuleDatabases& operator=(const TModuleDatabases&) = delete;

    static std::shared_ptr<TModuleDatabases> Acquire();

    TDatabase& Data() { return *FData; }
    TDatabase& Company() { return *FCompany; }
    TDatabase& Tables() { return *FTables; }
    TDatabase& MarlowTbls() { return *FMarlowTbls; }

    static inline const QString DataName = QStringLiteral("dbData");
    static inline const QString CompanyName = QStringLiteral("dbCompany");
    static inline const QString TablesName = QStringLiteral("dbTables");
    static inline const QString MarlowTblsName = QStringLiteral("MarlowTbls");

private:
    TModuleDatabases();
    std::unique_ptr<TDatabase> FData, FCompany, FTables, FMarlowTbls;
};
