#pragma once
#include <QList>
#include <QString>

#include "app/options/ImportSettings.h"

class TGlobal;

// The direct-import configuration of one customer number as the " Direct Import " page shows
// and changes it: dealer system, its extension, enterprise and store ids, kept by the settings
// facade (CONFIG.INI and the Orvin file).
class TDirectImportConfig {
public:
    struct TShown {
        int SystemIndex = -1;  // into Systems(), -1 for none
        QString EnterpriseId;
        QString StoreId;
    };

    TDirectImportConfig(TGlobal& settings, QList<TDealerSystem> systems);

    const QList<TDealerSystem>& Systems() const { return FSystems; }
    void SetSystems(QList<TDealerSystem> systems) { FSystems = std::move(systems); }
    int IndexOfCode(const QString& code) const;
    int IndexOfExtn(const QString& extn) const;

    // The customer's configuration; a dealer system stored without its extension gets it filled
    // in and saved.
    TShown Show(const QString& cmf);
    // The user picked another dealer system: stored at once, then shown again. selectSalvage
    // tells whether the default import type must become "LS".
    TShown ChangeDealerSystem(const QString& cmf, int index, const QString& enterpriseId, const QString& storeId,
                              bool& selectSalvage);
    // "Save": refused (with its message) when the system, enterprise or store id is blank.
    bool Save(const QString& cmf, int index, const QString& enterpriseId, const QString& storeId);
    // "Delete": asks first; only "Yes" deletes. Answers whether it deleted.
    bool Delete(const QString& cmf, int index);

    static inline const QString SavedText = QStringLiteral("Direct Import Configuration is Saved!");
    static inline const QString MissingText = QStringLiteral("Please Enter all the configuaration data for Direct Import");
    static inline const QString DeleteQuestion = QStringLiteral("Do you want to delete the deal import config data?");
    static inline const QString DeletedText = QStringLiteral("Direct Import Configuration is Deleted!");

private:
    TGlobal& Settings;
    QList<TDealerSystem> FSystems;
};
