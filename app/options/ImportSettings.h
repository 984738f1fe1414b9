#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TGlobal;

// One dealer system of the direct import: its import type (code), description and extension.
struct TDealerSystem {
    QString Code;
    QString Description;
    QString Extn;
};

// A company of the direct-import company list: companies by their id, consolidated dealers by
// their dealer id plus 10000; Cmf is the customer number the configuration is kept under.
struct TImportCompany {
    QString Name;
    int Id = 0;
    QString Cmf;
    bool Salvage = false;
};

// The rules of the options dialog's " Import/Export " box that do not need its widgets: the
// lists it offers, which controls are enabled, and what OK stores.
class TImportSettings {
public:
    // Consolidated dealers are listed with their id plus this.
    static constexpr int ConsolidatedOffset = 10000;
    static inline const QString DialogSelection =
        QStringLiteral("Control,Own1Type,LeaseName,Own1LastName,temp,Own2LastName,VehVin");
    static inline const QString DealerSystemFile = QStringLiteral("OrvinDirectImportExtn.txt");

    // The upper-case extensions of the "QZ_*.CSV" files (any case) in the import folder, sorted.
    static QStringList ExtensionList(const QString& importFolder);
    // The dealer systems of the file, sorted by code; "CPT" systems only for a salvage company.
    // A missing or unreadable file gives none.
    static QList<TDealerSystem> ReadDealerSystems(const QString& filePath, bool salvage);
    // The import transaction types and the import-by choices as map-list items "text|code".
    static QStringList TransTypeItems();
    static QStringList ImportByItems();

    struct TEnabling {
        bool FolderAndMapping = false;  // folder, both mapping fields and their buttons
        bool XmlLogging = false;
        bool ShowList = false;
        bool RetainDeals = false;
        bool WebSuiteBox = false;
    };
    // extensionSelected: the extension text is one of the list's entries.
    static TEnabling Enabling(const QString& extension, bool extensionSelected, const QString& xsltFile,
                              bool showListChecked);

    // What the box holds when OK is pressed.
    struct TBox {
        QString Extension;
        bool ExtensionSelected = false;
        QString ImportDir;
        QString XmlFile;
        QString XsltFile;
        bool XmlLogging = false, ShowList = false, RetainDeals = false;
        bool FileImport = false, DirectImport = false;
        bool DealerSystemSelected = false;
        QString FileTransType, DirectTransType, ImportBy, TemplateId;
    };
    // Writes the box's settings as OK does.
    static void StoreOnOk(TGlobal& settings, const TBox& box);
    // Every close: for "XLS" the list and retain boxes are kept whatever else happens.
    static void StoreOnClose(TGlobal& settings, const TBox& box);
};
