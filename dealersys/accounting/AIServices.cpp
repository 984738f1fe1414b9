/*
 * Holds the one shared set of services and works out the data root folder.
 */
#include "dealersys/accounting/AIServices.h"

#include "platform/PlatformFolders.h"

namespace {
TAIServices& Installed() {
    static TAIServices services;
    return services;
}
} // namespace

QString TAIServices::CurrentDataRoot() const {
    QString root = DataRoot ? DataRoot() : TPlatformFolders::ProgramDataFolder();
    // An empty root stays empty; a slash would make it the file system root.
    if (!root.isEmpty() && !root.endsWith('/'))
        root += '/';
    return root;
}

const TAIServices& TAIServices::Current() { return Installed(); }
void TAIServices::Set(const TAIServices& services) { Installed() = services; }
