/*
 * Hands out one shared set of four databases, held here through a weak pointer so that it lives
 * only as long as some caller keeps it. Folders are read when the set is created, so the
 * environment must be filled before the first Acquire.
 */
#include "database/modules/ModuleDatabases.h"

#include "database/engine/Database.h"
#include "database/modules/ModuleEnvironment.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex& AcquireLock() {
    static QMutex lock;
    return lock;
}
std::weak_ptr<TModuleDatabases>& Shared() {
    static std::weak_ptr<TModuleDatabases> shared;
    return shared;
}
} // namespace

TModuleDatabases::TModuleDatabases() {
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    FData = std::make_unique<TDatabase>(DataName, env.DataPath);
    FCompany = std::make_unique<TDatabase>(CompanyName, env.CurrentCompanyPath());
    FTables = std::make_unique<TDatabase>(TablesName, env.TblsPath);
    FMarlowTbls = std::make_unique<TDatabase>(MarlowTblsName, env.TblsPath);
}

TModuleDatabases::~TModuleDatabases() = default;

std::shared_ptr<TModuleDatabases> TModuleDatabases::Acquire() {
    QMutexLocker lock(&AcquireLock());
    if (auto existing = Shared().lock())
        return existing;
    // make_shared cannot reach the private constructor, hence the plain new.
    std::shared_ptr<TModuleDatabases> created(new TModuleDatabases());
    Shared() = created;
    return created;
}
