#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

#include "reports/stateforms/ConfigSet.h"
#include "reports/stateforms/DealTypeList.h"
#include "reports/stateforms/PrinterSet.h"

class TPrinterSource;
class TProfileIniFile;

// What the setup object needs of the program. Every field has a workable default.
struct TCfgSetupServices {
    // The printers (default: the desktop's).
    const TPrinterSource* Printers = nullptr;
    // The PDF reader command (default "xdg-open"); resolved to a full path at start.
    std::function<QString()> ReaderCommand;
    // Ends the program at once with the exit code (default: exit()).
    std::function<void(int)> Terminate;
    // The program folder (default: the executable's folder).
    QString ProgramFolder;
};

// The state-forms setup object, made once at the end of the main window's creation: it fixes
// the folders and files of the state forms, reads "DMVForms.ini" (beside the program) and
// "DMVFormsCfg.Ini" (data root) on every access, finds the PDF reader, deletes the filled forms
// of the last run, lists the printers with the default printer and its bins, and loads the deal
// types, the form list and the configurations. Without "DMVForms.ini" the program ends (exit
// code 1); a configuration folder that cannot be made ends it too (exit code 3).
class TCfgSetup {
public:
    TCfgSetup(const QString& product, const QString& dataPath, TCfgSetupServices services = {});
    ~TCfgSetup();
    TCfgSetup(const TCfgSetup&) = delete;
    TCfgSetup& operator=(const TCfgSetup&) = delete;

    // The program-wide setup object (nullptr until the main window made one).
    static TCfgSetup* Instance();
    static void SetInstance(TCfgSetup* setup);

    void ReloadSpecs();

    const QString& LogPath() const { return FLogPath; }
    const QString& DataPath() const { return FDataPath; }
    const QString& RptPath() const { return FRptPath; }
    const QString& CfgPath() const { return FCfgPath; }
    const QString& SrcPath() const { return FSrcPath; }
    const QString& IniFileName() const { return FIniName; }
    const QString& CfgIniFileName() const { return FCfgIniName; }
    const QString& DealTypesFile() const { return FDealTypesFile; }
    const QString& ReportFormsFile() const { return FReportFormsFile; }
    const QString& DealConfigsFile() const { return FDealConfigsFile; }

    // DMVForms.ini, section "Configuration".
    bool DbgFlag() const;
    bool AcroFlag() const;
    void SetAcroFlag(bool value);
    QString DealKey() const;

    // DMVFormsCfg.Ini.
    int NumForms() const;
    void SetNumForms(int value);
    QString FormsDate() const;
    void SetFormsDate(const QString& value);
    int NumDeals() const;
    void SetNumDeals(int value);
    QString DealsDate() const;
    void SetDealsDate(const QString& value);
    bool PrintDone() const;
    void SetPrintDone(bool value);
    bool SkipOnPend() const;
    void SetSkipOnPend(bool value);
    bool ShowConfig() const;
    void SetShowConfig(bool value);
    bool AutoSize() const;
    void SetAutoSize(bool value);

    const QString& AcroPath() const { return FAcroPath; }
    const TPrinterSource& PrinterSource() const { return *FSource; }
    // The printers installed now (a queue added while the program runs too); the set is read
    // again at every call and kept in place, so a reference taken earlier stays valid.
    const TPrinterSet& Printers() const;
    const TBinList& PaperBins() const { return FPaperBins; }
    const QString& DefPrinter() const { return FDefPrinter; }
    const QString& DefPaperBin() const { return FDefPaperBin; }
    int DefCopies() const { return 1; }
    const TDealTypeList& DealTypes() const { return *FDealTypes; }
    const TReportList& Reports() const { return *FReports; }
    TConfigSet& Configs() { return *FConfigs; }
    const TConfigSet& Configs() const { return *FConfigs; }

    // Makes the output folder owner-only; false when it cannot be made.
    bool EnsureRptPath() const;

    // A printer the configuration names that is not installed (a queue made anew since) gives
    // way to the station's default printer and its first bin, copies kept. Answers the names
    // replaced, each once; none when every printer is installed. With no printer installed
    // nothing is replaced and the names are still answered.
    QStringList FallBackToDefaultPrinter(TConfig& config) const;
    // What the clerk is told of those names.
    QString FallbackText(const QStringList& missing) const;

private:
    void LoadSpecs();
    void FindPrinters();
    void ClearOutput();

    TCfgSetupServices FServices;
    const TPrinterSource* FSource = nullptr;
    QString FLogPath, FDataPath, FRptPath, FCfgPath, FSrcPath, FIniName, FCfgIniName;
    QString FDealTypesFile, FReportFormsFile, FDealConfigsFile;
    std::unique_ptr<TProfileIniFile> FIni, FCfgIni;
    // UseAcrobat switched off when the ini refused the write: off for the rest of the run.
    bool FAcroForcedOff = false;
    QString FAcroPath;
    mutable std::unique_ptr<TPrinterSet> FPrinters;
    TBinList FPaperBins;
    QString FDefPrinter, FDefPaperBin;
    std::unique_ptr<TDealTypeList> FDealTypes;
    std::unique_ptr<TReportList> FReports;
    std::unique_ptr<TConfigSet> FConfigs;
};
