/*
 * Keeps one process-wide environment in a function-local static, built on first use; Set
 * overwrites it in place, so a reference from Current sees the new values.
 */
#include "database/modules/ModuleEnvironment.h"

#include <QDir>

namespace {
TModuleEnvironment& Stored() {
    static TModuleEnvironment environment;
    return environment;
}
} // namespace

QString TModuleEnvironment::CompanyFolder(int companyId) const {
    return QDir(DataPath).filePath(QStringLiteral("Company %1").arg(companyId));
}

const TModuleEnvironment& TModuleEnvironment::Current() { return Stored(); }

void TModuleEnvironment::Set(const TModuleEnvironment& environment) { Stored() = environment; }
