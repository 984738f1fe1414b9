#pragma once
#include <QString>

class TRegDataModule;

// Look-ups and clean-ups around a deal's rows and files: whether a temporary-tag certificate is
// already used, and removing a deal's folder from the document store.
class TRegDealStore {
public:
    // The certificate is in the Warranty column of the purged deals or of the deals (bound
    // query; the tables' cursors are not moved).
    static bool CertificateOnFile(TRegDataModule& dm, const QString& certificate);

    // Deletes the folder folderName inside storeRoot with everything in it. Only a plain folder
    // name is accepted ("..", "/" and the like are refused: false, nothing deleted); symbolic
    // links inside are removed, never followed. Entries that cannot be deleted are left.
    static bool DeleteFolderTree(const QString& storeRoot, const QString& folderName);
};
