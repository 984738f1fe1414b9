#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TCatalogueServices;
class THublinkLibrary;
class TLogFile;
class TProfileIniFile;
class TTable;

// One file type being installed.
struct TMarlowFileInfo {
    QString FBypassFieldName;
    QString FFileDateTimeString;
    QString FLastUpdateTextValue;
    QString FOldFileExtension;
};

// One field description of a file type: characters StartsAt (1-based) for Length of a line.
struct TMarlowFieldInfo {
    QString FTableType;
    QString FFieldName;
    QString FDataType;
    QString FDefaultValue;
    int FStartsAt = 0;
    int FLength = 0;
    bool FIsKeyValue = false;
};

// Supplies the table of a file type (nullptr: none).
using TTableUpdateEvent = std::function<TTable*(const QString& fileType)>;

// Installs the reference tables the maker publishes (lienholders, suspense report, ...) from
// fixed-position text files fetched through the communications library, following the
// description file merged into MarlowFiles.ini in UpdatePath (the program folder).
//
// Files land only inside UpdatePath or the folders in TargetFolders, whatever the description
// names: a target or description name that would leave them is refused and logged. A file whose
// table could not be loaded is not recorded as installed, so the next run tries it again.
// Nothing raises out of ExecuteUpdate except a prepared local file that exists but cannot be
// read (EUpkeepError); every failure is a log line.
class TMarlowDataUpdater {
public:
    explicit TMarlowDataUpdater(const QString& updatePath);
    ~TMarlowDataUpdater();

    TProfileIniFile& MarlowIniFile() { return *Ini; }
    const QString& UpdatePath() const { return FUpdatePath; }
    QString StateIdentifier;
    QString SourceFileLocation;
    bool OverrideFileDateTimeComparison = false;
    TLogFile* LogFile = nullptr;
    // The communications library (default: THublinkLibrary::Instance()).
    THublinkLibrary* Hublink = nullptr;
    // The built-in base addresses of the file-transfer service (settings of the caller).
    QString ProdAddress;
    QString TestAddress;
    // Further folders the files may be written to (the data and table folders).
    QStringList TargetFolders;
    // The central data module's table components by name ("dtLien", "dtSuspense").
    std::function<TTable*(const QString& componentName)> DataModule;
    TTableUpdateEvent OnTableUpdate;
    // Asked before a row marked deleted is dropped; true allows it.
    std::function<bool(TTable& table)> OnAdviseRecordDeletion;
    // The table catalogue for the lienholder conversion and the suspense-table reset (none: skipped).
    TCatalogueServices* Catalogue = nullptr;

    void ExecuteUpdate(const TTableUpdateEvent& thisEvent = {});

private:
    struct TPrepared {
        QString Type, Path;
        TMarlowFileInfo Info;
    };
    struct TLoadFlags {
        bool IgnoreBypass = false;
        bool DeleteExcluded = false;
    };
    void Write(const QString& text, int type);
    QString Location();
    void FetchDescription(const QString& location);
    void MergeDescription(const QString& fetched);
    QStringList FileTypes() const;
    QList<TMarlowFieldInfo> Fields(const QString& type) const;
    bool Allowed(const QString& path) const;
    void Install(const TPrepared& p, const TTableUpdateEvent& thisEvent);
    bool LoadTable(const QString& type, const QString& tableName, const TLoadFlags& flags, const QStringList& lines,
                   const QList<TMarlowFieldInfo>& fields, const QString& bypassField, const TTableUpdateEvent& thisEvent);
    void RestoreLienFavorites();

    QString FUpdatePath;
    std::unique_ptr<TProfileIniFile> Ini;
};
