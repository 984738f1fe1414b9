// A backup archive to restore can come from anywhere: a crafted one must be refused or
// restored within the company's folders, never crash, fill the disk or write elsewhere.
#include "FuzzSupport.h"

#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/upkeep/CompanyBackup.h"
#include "database/upkeep/UpkeepError.h"
#include "shell/Errors.h"

#include <QDirIterator>

namespace {
QString DataFolder() { return FuzzSupport::Root() + QStringLiteral("/data/Platewell/DATA"); }
QString CompanyFolder() { return DataFolder() + QStringLiteral("/Company 1"); }

// Every file below the data root must lie in the data folder, the company folder, its Printer
// folder or the program's own folders.
bool OnlyExpectedFiles() {
    const QString data = DataFolder() + QLatin1Char('/');
    QDirIterator it(FuzzSupport::Root() + QStringLiteral("/data"), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = file.startsWith(data) ? file.mid(data.size()) : QString();
        if (rel.isEmpty())
            continue; // the program's folders beside DATA (work folder, settings)
        const int depth = int(rel.count(QLatin1Char('/')));
        if (depth == 0 || (depth == 1 && rel.startsWith(QStringLiteral("Company 1/"))) ||
            (depth == 2 && rel.startsWith(QStringLiteral("Company 1/Printer/"))))
            continue;
        return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    QDir().mkpath(CompanyFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString zip = FuzzSupport::WriteInput(QStringLiteral("restore.zip"), data, size);
    TCompanyBackup restore({DataFolder(), CompanyFolder(), QStringLiteral("Fuzz Motors")});
    // A small disk: an archive declaring more than this is refused before extraction.
    restore.FreeSpace = [](const QString&) { return qint64(64) * 1024 * 1024; };
    try {
        restore.DoRestore(zip);
    } catch (const EUpkeepError&) {
    } catch (const EDatabaseError&) {
    }
    TDatabase::Release(DataFolder());
    TDatabase::Release(CompanyFolder());
    if (!OnlyExpectedFiles())
        __builtin_trap();
    return 0;
}
