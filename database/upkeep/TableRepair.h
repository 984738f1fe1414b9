#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "database/engine/TableDef.h"
#include "database/upkeep/RebuildDlg.h"
#include "database/upkeep/VerifyDlg.h"

class TDatabase;
struct TVerifyResult;

// The repair policy of a folder's tables (one database per folder): each table is checked with
// the storage engine's integrity check and, when it needs it, rebuilt into a fresh table with
// the layout of its pristine twin in the alternate folder (or its own layout when no twin
// exists and the damage allows it). Rows that could not be taken over are kept aside in the
// repair folder's database as "PROBLEMS_<table>" and "KEYVIOL_<table>"; these are never
// deleted here; rows on pages that cannot be read at all are lost. The old table is kept as "_<table>" in the backup folder's database until a
// FixAll ends without failure.
//
// Error levels of the check (TVerifyResult): 0 sound; 1-2 the table's own layout rebuilds it;
// 3 it needs the twin's layout; 4 and above it cannot be rebuilt.
//
// Callers set, in this order, AltSourceDirectory (the base folder with the pristine tables),
// SourceDirectory (company folder) and RepairTempPath (source + "Repair"), then call FixAll,
// or TableName and ForceFixTable. The caller closes the tables it holds on the folder first
// and reopens them afterwards.
//
// Failures: the folder setters raise EUpkeepError ("Invalid directory %1 in %2"); FixAll raises
// it only when a folder is missing; FixTable and ForceFixTable never raise: false with
// LastError() when the table could not be made sound (level 4 and above, level 3 without a
// twin, a damaged twin, a rebuild that failed or left damage).
class TTableRepair {
public:
    enum class TStage { Verifying, Rebuilding };

    TTableRepair() = default;

    // Rebuild from the twin's layout whenever there is a twin (the repair's settings).
    bool AltStructAlways = true;
    // Rebuild tables with records even when the check found nothing.
    bool AlwaysRebuild = true;
    // Each verify / rebuild message as it happens.
    std::function<void(const QString& message, TStage stage)> OnInfoVerReb;
    // Progress of the check and of the rebuild of each table, as the progress windows get it.
    std::function<void(const TVerifyCBData&)> OnInfoVerify;
    std::function<void(const TRebuildCBData&)> OnInfoRebuild;

    // Progress windows: "TUtility Verify" while a table is checked, "TUtility Rebuild" while one
    // is rebuilt. Off by default and left off by the program's callers; switching one on
    // creates its dialog, off frees it.
    void SetVerify(bool on);
    bool Verify() const { return FVerifyDlg != nullptr; }
    void SetRebuild(bool on);
    bool Rebuild() const { return FRebuildDlg != nullptr; }
    TVerifyDlg* VerifyDialog() const { return FVerifyDlg.get(); }
    TRebuildDlg* RebuildDialog() const { return FRebuildDlg.get(); }

    void SetSourceDirectory(const QString& folder);
    const QString& SourceDirectory() const { return Source; }
    void SetAltSourceDirectory(const QString& folder);
    const QString& AltSourceDirectory() const { return Alt; }
    // A folder below SourceDirectory (created when missing); empty gives source + "Repair/".
    void SetBackupDirectory(const QString& folder);
    QString BackupDirectory() const;
    // Work folder (created when missing); setting it drops the backup copies of a former
    // repair kept there and deletes its loose files; kept-aside rows stay.
    void SetRepairTempPath(const QString& folder);
    const QString& RepairTempPath() const { return TempPath; }
    // Table to work on; a trailing ".db" (any case) is dropped.
    void SetTableName(const QString& name);
    const QString& TableName() const { return Name; }

    // True when the table is sound afterwards (or has no records and a sound layout).
    bool FixTable();
    // As FixTable, but the table is rebuilt whatever its record count, and a missing twin is a
    // failure ("Warning: Rebuild skipping <table>").
    bool ForceFixTable();
    // FixTable over every table of the source folder except those beginning "OLD_" (any
    // case); stops at the first failure. When none failed the backup copies are dropped.
    bool FixAll();

    const QString& LastError() const { return Error; }
    int LastErrorLevel() const { return Level; }
    const QStringList& Messages() const { return Info; }
    // Tables rebuilt by the last call.
    const QStringList& RebuiltTables() const { return Rebuilt; }

    // The encryption migration's force repair: alternate = basePath, source = folder, work
    // folder = folder + "Repair".
    static bool ForceFixFolderTable(const QString& basePath, const QString& folder, const QString& table,
                                    QString& error);

private:
    bool Fix(bool force);
    TVerifyResult CheckSource(TDatabase& src);
    void VerifyProgress(TUVerifyProcess stage, int percent, int current = 0, int total = 0);
    void RebuildProgress(int percent, const QString& message = QString());
    bool VerifyRebuild(TDatabase& src, const std::optional<TTableDef>& twin, const TVerifyResult& verify);
    void RebuildWith(TDatabase& src, const TTableDef& def);
    // Pages SQLite cannot read stop a rebuild inside the damaged file; the readable rows are
    // then copied out through a connection of their own and put back into a fresh table.
    void Salvage(TDatabase& src);
    void MoveAside(TDatabase& src, const QString& table, const QString& targetFolder, bool append);
    void ClearWorkFiles();
    void Say(const QString& message, TStage stage);
    QString TablePath() const;

    QString Source, Alt, Backup, TempPath, Name, Error;
    int Level = 0;
    QStringList Info, Rebuilt;
    std::unique_ptr<TVerifyDlg> FVerifyDlg;
    std::unique_ptr<TRebuildDlg> FRebuildDlg;
};
