#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "database/modules/ImportStamp.h"
#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/MarlowImport.h"

class TDataSet;
class TTable;
class TEncTable;
class TXMLImport;
class TImportBoundGuard;
class QFileInfo;
class EDatabaseError;

// The deal-import driver of the registration list's Get Deals action, for the direct online
// import and the file routes (conversion library, XML translation, the program's delimited
// importer). One run: find the deal files of ImportDir with the extension ImportExt, turn them
// into rows of the company's import table QzRegImport, copy every usable row into QzRegt with
// the fixed header values and defaults, delete the files imported without failure and empty
// the import table. ControlList then holds the copied control numbers.
//
// Each copied deal is one transaction: its registration row and the removal of its import row.
// Files are deleted only after their rows are stored. A conversion library that cannot be
// loaded, lacks ProcessFile or fails a file ends the run (EDealImportError) with no file
// deleted. Expects TModuleEnvironment and TDealImportServices to be filled; user-interface
// thread only.
class TfGetDeals {
public:
    TfGetDeals();
    ~TfGetDeals();
    TfGetDeals(const TfGetDeals&) = delete;
    TfGetDeals& operator=(const TfGetDeals&) = delete;

    // Runs the import. Errors that end the run are raised after clean-up.
    void Execute();

    QStringList ControlList;
    // What each copied deal is stamped with, in the deal's own transaction; none: not stamped.
    std::optional<TImportStamp> Stamp;

    // The XML route is possible: an XSLT file set, both files present when a translator
    // definition is set, and the translator library beside the program.
    static bool CanImportXML(const TDealImportConfig& config);
    // The translator library beside the program ("Tessel.dll" of the old system).
    static QString TranslatorPath(const QString& programFolder);
    // The import folder beside the program.
    static QString ImportFolder(const QString& programFolder);
    // A file of folder named like name without regard to case; folder + name when none.
    static QString FindFileNoCase(const QString& folder, const QString& name);
    // The deal files of dir with the extension ext (any case), sorted by name.
    static QStringList ListImportFiles(const QString& dir, const QString& ext);
    // The extension when it is letters and digits only, else empty.
    static QString SafeExtension(const QString& ext);

    // Default import transaction type on the current row of the registration table.
    void ImportTransType(TDataSet& regTable);
    // Decodes the VIN of table's current row (edit or insert state) into the row; no post.
    void SetVINExplosion(TDataSet& table);
    static QString ExpandYear(const QString& year);
    // A row of the import table that only the spreadsheet dialog takes (MsgInd "XLSC").
    static bool KeptForSpreadsheet(TDataSet& import);
    // Empties the import table but for the spreadsheet dialog's rows.
    static void EmptyImportTable(TEncTable& import);
    // The model year a deal takes from its decoded year: the row's own year where the two
    // stand for the same year letter.
    static QString DecodedYear(const QString& decoded, const QString& rowYear);
    void ApplyFileImportDefaults(TDataSet& row);
    void ApplyDirectImportDefaults(TDataSet& row);
    // Rewrites a "HEADER:" / "DEAL DATA:" deal file into plain lines; any error leaves it.
    static void NormalizeHeaderFile(const QString& path);
    // The normalised content of such a file; nothing when it is not one, cannot be read or is
    // larger than the XML import takes, or when the normalised content would be (tooLarge is then
    // set; the size is counted before anything is built).
    static std::optional<QByteArray> NormalizeHeaderContent(const QString& path, bool* tooLarge = nullptr);

    TMarlowImport& DelimitedImporter() { return MarlowImport; }
    // Sets reader up as the program's delimited importer reads the dealer systems' files.
    static void SetUpDelimitedReader(TMarlowImport& reader);

private:
    void ImportDeals();
    // The file routes: the files read into the import table, their deals copied into the
    // registrations in one transaction, then the files taken. A database error leaves the run.
    void ImportDealFiles(const QString& ext, const QString& destPath, TEncTable& import, TEncTable& reg,
                     TImportBoundGuard& bound);
    // A run whose deals could not be stored (a full disk): nothing of it is kept, the files stay,
    // and the clerk is told why, with the folder and its free space when the disk is full.
    void NotStored(const EDatabaseError& e, TEncTable& import, TEncTable& reg, const QStringList& files);
    // Runs the conversion library over the files; a file whose rows break the import bound has
    // them removed again and is listed in failed.
    void RunConversionLibrary(const QStringList& files, const QString& csvName, const QString& destPath,
                              TEncTable& import, QStringList& failed);
    // The delimited and XML routes: each file's rows are written in one transaction; a file that
    // breaks the import bound is refused whole (its rows undone) and listed in failed, as is one
    // that failed or lost a deal or a value (its stored rows kept).
    // Why a deal file may not be taken whole: empty (start), or changed since before was read.
    static std::optional<QString> NotWhole(const QString& path, const QFileInfo& before, bool start);
    void ImportDelimitedFiles(TEncTable& import, TImportBoundGuard& bound, QStringList& failed);
    void ImportXMLFiles(TEncTable& import, TImportBoundGuard& bound, QStringList& failed);
    // Appends a line for the file to "ImpError.log" beside it.
    static void LogFileError(const QString& path, const QString& message);
    bool RunXMLImport(const QString& path);
    // Whether the current import row may be copied: it has a control number, and an existing
    // registration of that number may be replaced (replace is then set). Asks the user.
    bool PrepareCopy(TDataSet& import, TDataSet& reg, bool& replace);
    // Copies the current import row into the registration table (inside the caller's
    // transaction).
    bool CopyImportedDeal(TEncTable& import, TEncTable& reg, bool replace);
    bool ConfirmReplace(TDataSet& reg, const QString& control);
    void ApplyCommonDefaults(TDataSet& row);
    void ApplyOwnerDefaults(TDataSet& row);
    void ApplyInsurance(TDataSet& row);
    void DeleteFiles(const QStringList& files, const QStringList& failed);
    void OpenRegTable(TEncTable& reg);
    void CopyDirect(TEncTable& import, TEncTable& reg);

    TDealImportConfig Config;
    TEncTable* Companions = nullptr;  // the company's QzRegt2 while a run copies deals
    bool FDirectImport = false;
    bool bXMLImport = false;
    bool UseImportDll = false;
    bool bClearLoggingDir = false;
    QStringList FileList;
    TMarlowImport MarlowImport;
    std::unique_ptr<TXMLImport> XMLImport;
    // Control numbers that may stand in the registration table (read once a run, then every
    // number copied): a number not in it is new without searching the table.
    std::optional<QSet<QString>> KnownControls;
    // The insurance companies' codes by name, read once for a run (first of a name wins).
    std::optional<QHash<QString, QString>> InsuranceCodes;
};

// A run of the deal import that ended (a conversion library that cannot be used or failed).
class EDealImportError : public std::exception {
public:
    explicit EDealImportError(const QString& message) : Text(message), Bytes(message.toUtf8()) {}
    const QString& Message() const { return Text; }
    const char* what() const noexcept override { return Bytes.constData(); }

private:
    QString Text;
    QByteArray Bytes;
};
