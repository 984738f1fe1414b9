#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "database/modules/ImportStamp.h"
#include "plugins/engine/ImportPlugin.h"

class TRegDataModule;
class TDataSet;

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
    // The dealer-system side: the deal-import form (xml false: direct online import), which
    // stores each deal with the stamp, and its control numbers, the web-suite recovery, the spreadsheet import (its numbers land in the
    // data module's XLSControlList). Empty: that mode reports that it is not available.
    std::function<bool(bool xml, const TImportStamp& stamp, QStringList& controls)> RunGetDeals;
    std::function<void()> KwsRecover;
    std::function<void(const QString& companyPath, const QString& columns)> ImportXls;
    // The VIN decoding of the current row and its default import transaction type, made once for
    // a pass over the imported deals, so that the settings they read are read once a pass, not
    // twice a deal. Empty: the imported deals are listed undecoded.
    struct TDealFinisher {
        std::function<void(TDataSet& reg)> SetVINExplosion, ImportTransType;
    };
    std::function<TDealFinisher()> NewDealFinisher;

    static const TRegImportServices& Current();
    static void Set(const TRegImportServices& services);
};

// Get Deals of the registration list: picks the import mode from the settings, runs it, and
// stamps, decodes and lists the imported deals in the data module's RegSelList. Messages go
// through TMessages.
class TDealImport {
public:
    TDealImport(TRegDataModule& dm, TImportPlugin& library) : Dm(dm), Library(library) {}

    enum TMode { None, Direct, Xml, Plugin };
    static TMode ModeOf(const QString& importExt, const QString& orvinType, const QString& xsltFile);

    // The imported control numbers (empty when nothing came in); RegSelList is replaced by
    // them when there are any, and openDeals, when given, opens them before the run's one
    // summary is shown.
    QStringList GetDeals(const std::function<void(const QStringList&)>& openDeals = {});
    // The plug-in call; false when the library could not be used (the reason was shown).
    // stamped, when given, tells whether the plug-in stored its deals with the run's stamp.
    bool LoadImportPlugin(const QString& extension, QStringList& controls, bool* stamped = nullptr);
    // The stamp of this run's deals, from the settings.
    static TImportStamp RunStamp();
    // Stamps deals stored without it (a plug-in that does not take the stamp, the spreadsheet's).
    void StampImportedDeals(const QStringList& controls);
    void DecodeImportedVins(const QStringList& controls);

    static inline const QString NotAvailable = QStringLiteral("%1 is not available on this station.");
    // Neither an import extension nor the direct import is set: the press is answered, not dropped.
    static inline const QString NoImportSetUp =
        QStringLiteral("No deal import is set up on this station: choose File Import with the dealer system's "
                       "extension, or Direct Import, in Tools > Options..., page General, box Import/Export.");

private:
    TRegDataModule& Dm;
    TImportPlugin& Library;
};
