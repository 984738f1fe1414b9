#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "plugins/ImportFiles.h"

class TRegDataModule;
class TDataSet;

// One deal-import plug-in library (libQZ_<EXT>.so of the import folder), loaded by its full
// path. It stays loaded after its call, until the next load or until it is freed (the
// registration list frees it when it closes); the list it hands back is given back to it
// exactly once while it is loaded.
class TImportLibrary {
public:
    TImportLibrary() = default;
    ~TImportLibrary();
    TImportLibrary(const TImportLibrary&) = delete;
    TImportLibrary& operator=(const TImportLibrary&) = delete;

    enum TResult { Imported, BadExtension, NotFound, NoExport };
    struct TArgs {
        QString TablesPath, CompanyPath, CompanyCode, ImportDir, VersionText;
        int ProcType = 0;
    };

    // The file name of an extension's plug-in.
    static QString FileName(const QString& extension);
    // An extension names a plug-in only when it is letters and digits.
    static bool ValidExtension(const QString& extension);

    // Frees the library loaded before, loads the extension's from folder and calls its
    // ImportFiles; controls gets the imported control numbers. path is the library's full path.
    TResult Import(const QString& folder, const QString& extension, const TArgs& args, QStringList& controls,
                   QString& path);
    bool Loaded() const { return Handle != nullptr; }
    void Free();
    // How many libraries this object has loaded (tests).
    int Loads() const { return LoadCount; }

private:
    void* Handle = nullptr;
    int LoadCount = 0;
};

// The settings and neighbours the deal import reads, filled by the composition root.
struct TRegImportServices {
    std::function<QString()> ImportExt, ImportOrvinType, ImportXSLTFile, ImportDir, ImportLastTemplateId,
        ImportDialogSelection;
    std::function<QString()> ImportPath;     // the IMPORT folder beside the program
    std::function<QString()> TablesPath;     // the reference-table folder
    std::function<QString()> VersionText;    // the release version (string 19002)
    std::function<int()> RegProcType;
    std::function<bool()> KpxWebsuite;
    std::function<QString(const QString& extension)> RoyaltyCalcFlag;
    // The dealer-system side: the deal-import form (xml false: direct online import) and its
    // control numbers, the web-suite recovery, the spreadsheet import (its numbers land in the
    // data module's XLSControlList), the VIN decoding of the current row and the default
    // import transaction type. Empty: that mode reports that it is not available.
    std::function<bool(bool xml, QStringList& controls)> RunGetDeals;
    std::function<void()> KwsRecover;
    std::function<void(const QString& companyPath, const QString& columns)> ImportXls;
    std::function<void(TDataSet& reg)> SetVINExplosion;
    std::function<void(TDataSet& reg)> ImportTransType;

    static const TRegImportServices& Current();
    static void Set(const TRegImportServices& services);
};

// Get Deals of the registration list: picks the import mode from the settings, runs it, and
// stamps, decodes and lists the imported deals in the data module's RegSelList. Messages go
// through TMessages.
class TDealImport {
public:
    TDealImport(TRegDataModule& dm, TImportLibrary& library) : Dm(dm), Library(library) {}

    enum TMode { None, Direct, Xml, Plugin };
    static TMode ModeOf(const QString& importExt, const QString& orvinType, const QString& xsltFile);

    // The imported control numbers (empty when nothing came in); RegSelList is replaced by
    // them when there are any.
    QStringList GetDeals();
    // The plug-in call; false when the library could not be used (the reason was shown).
    bool LoadImportPlugin(const QString& extension, QStringList& controls);
    void StampImportedDeals(const QStringList& controls);
    void DecodeImportedVins(const QStringList& controls);

    static inline const QString NotAvailable = QStringLiteral("%1 is not available on this station.");

private:
    TRegDataModule& Dm;
    TImportLibrary& Library;
};
