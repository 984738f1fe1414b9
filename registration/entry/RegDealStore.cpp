#include "registration/entry/RegDealStore.h"

#include <filesystem>
#include <system_error>

#include "database/engine/Database.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/RegDataModule.h"
#include "registration/entry/RegPlateRules.h"

bool TRegDealStore::CertificateOnFile(TRegDataModule& dm, const QString& certificate) {
    if (certificate.isEmpty())
        return false;
    TDatabase& db = dm.Databases().Company();
    for (const QString& table : {dm.RegPurgeTbl.TableName(), dm.RegTbl.TableName()}) {
        if (db.SelectValue(QStringLiteral("SELECT 1 FROM \"%1\" WHERE Warranty = :w LIMIT 1").arg(table),
                           {{"w", certificate}})
                .isValid())
            return true;
    }
    return false;
}

namespace {

void RemoveTree(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path entry = it->path();
        std::error_code status;
        const auto kind = std::filesystem::symlink_status(entry, status).type();
        if (kind == std::filesystem::file_type::directory)
            RemoveTree(entry);
        else
            std::filesystem::remove(entry, status);  // a link goes, its target stays
    }
    std::filesystem::remove(folder, ec);
}

} // namespace

bool TRegDealStore::DeleteFolderTree(const QString& storeRoot, const QString& folderName) {
    if (storeRoot.isEmpty() || !TRegPlateRules::IsPlainFolderName(folderName))
        return false;
    const std::filesystem::path folder = std::filesystem::path(storeRoot.toStdString()) / folderName.toStdString();
    std::error_code ec;
    const auto kind = std::filesystem::symlink_status(folder, ec).type();
    if (kind == std::filesystem::file_type::symlink) {
        std::filesystem::remove(folder, ec);
        return true;
    }
    if (kind != std::filesystem::file_type::directory)
        return kind == std::filesystem::file_type::not_found;
    RemoveTree(folder);
    return true;
}
