#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "plugins/engine/DataDefinition.h"

class TEncTable;
class TMessages;
class TTransaction;

namespace CUImport {

// The import engine of the deal-import plug-ins: reads every deal file of one extension from
// the import folder, cuts it into records and fields as the data-definition file prescribes,
// posts each record into the staging table, lets the flavour's handlers complete it, copies it
// into the registrations table and deletes each file that imported without failure.
//
// Each record is undone whole when it raises (a savepoint inside one transaction per file):
// the failure ends its file (which stays in the import folder, as delivered) and the records
// posted before it stay imported. A value beyond its column's bound (TImportBounds, enforced on
// the staging table) refuses the whole file instead: every record of it is undone, the reason
// goes to "ImpError.log" beside it and it stays. A file with a value that could not be stored
// (MarkValueLost) is kept too, its records imported, and so is one with a record whose control
// number is empty or holds characters a control number cannot have (that record is not
// imported). A file holding bytes no deal record holds is refused whole, kept, with its reason
// in "ImpError.log". Refused records (mapping false, existing
// registration kept) do not fail the file. Messages go through the TMessages given; nothing
// escapes the run but std::bad_alloc.
class TMarlowImport {
public:
    // Events, each with an in/out result that starts True; an unassigned event keeps it.
    using TImportEvent = std::function<void(bool& result)>;
    using TImportFileEvent = std::function<void(const QString& file, bool& result)>;
    // Makes the file readable: names the file to read in readFile (initially the file itself).
    using TDecryptEvent = std::function<void(const QString& file, QString& readFile, bool& result)>;
    using TImportTableBEvent = std::function<void(TEncTable& staging, bool& result)>;
    using TImportTableAEvent = std::function<void(TEncTable& staging, TEncTable& registrations, bool& result)>;
    // The only path by which a value reaches a field of the staging record.
    using TImportFieldEvent =
        std::function<void(TEncTable& staging, const QString& field, const QByteArray& value, QChar letter)>;
    // Asks the user for the one file to import (initial folder, default extension); empty: cancelled.
    using TPickFile = std::function<QString(const QString& folder, const QString& extension)>;

    explicit TMarlowImport(TMessages& messages);
    ~TMarlowImport();
    TMarlowImport(const TMarlowImport&) = delete;
    TMarlowImport& operator=(const TMarlowImport&) = delete;

    // Both tables' database (a folder or a registered name). Refused, with an error box, while a
    // table is being edited.
    void SetDatabaseName(const QString& name);
    void SetTableName(const QString& name);
    void SetFindTableName(const QString& name);
    // An empty path is the program's folder; a trailing separator is added.
    void SetImportPath(const QString& path);
    void SetImportExt(const QString& extension);
    void SetDataDefFilename(const QString& fileName);
    void SetOneFileName(const QString& fileName);
    void SetOpenDialog(bool on) { FOpenDialog = on; }
    void SetOneStep(bool on) { FOneStep = on; }
    void SetLogFileName(const QString& name) { FLogFileName = name; }
    void SetLogPath(const QString& path) { FLogPath = path; }

    const QString& ImportPath() const { return FImportPath; }
    const QString& ImportExt() const { return FImportExt; }
    const QString& DataDefFilename() const { return FDataDefFilename; }
    // One-step mode: set here or by the definition header (field 7).
    bool OneStep() const { return FOneStep || FDefinition.Header.OneStep; }
    TEncTable& Table() { return *FTable; }
    TEncTable& FindTable() { return *FFindTbl; }

    TImportEvent OnBeforeImport;
    TImportFileEvent OnAfterImport;
    TDecryptEvent OnDecrypt;
    TImportTableBEvent OnAppend;
    TImportTableBEvent OnBeforePost;
    TImportTableAEvent OnAfterPost;
    TImportFieldEvent OnMoveData;
    // After each record: stored True when its savepoint was kept, False when the record was undone.
    std::function<void(bool stored)> OnRecordDone;
    // Before each file's records, and when a refused file's records were all undone.
    std::function<void()> OnFileBegin;
    std::function<void()> OnFileUndone;
    // A deal row being copied into the registrations, before its post (in the record's
    // transaction): what it raises undoes the record as a failed post would.
    std::function<void(TEncTable& registration)> OnCopy;
    TPickFile PickFile;

    // The whole run.
    void ImportFixedDelimitedFiles();

    // What the run did.
    bool DefinitionMissing() const { return FDefinitionMissing; }
    bool InitFailed() const { return FInitFailed; }
    const QStringList& ImportedFiles() const { return FImported; }
    const QStringList& FailedFiles() const { return FFailed; }
    // Files imported but kept because a value of them could not be stored.
    const QStringList& IncompleteFiles() const { return FIncomplete; }
    // A value of the file being read could not be stored: the file is kept after its import.
    void MarkValueLost() { FValueLost = true; }
    // The record being read cannot be stored as its file holds it, for reason: it is not
    // imported (named in "ImpError.log"), the records beside it are, and the file is kept.
    void RefuseRecord(const QString& reason) {
        if (FRecordRefusal.isEmpty())
            FRecordRefusal = reason;
    }
    // Appends "<file name> <date> <time> <message>" to "ImpError.log" beside the file.
    static void LogImportError(const QString& file, const QString& message);

private:
    bool Initialize();
    bool ReadDefinition();
    QStringList ChooseFiles();
    bool ImportOneFile(const QString& file);
    void ImportRecord(const QByteArray& record);
    void ImportRecordIn(TTransaction& transaction, const QByteArray& record);
    void FillDelimited(const QByteArray& record);
    void FillFixed(const QByteArray& record);
    void PostRecord();
    // The record named for the import log: its deal's control number and its number in the file.
    QString RecordName() const;
    // Tells the refusal of the current record and cancels it.
    void RefuseCurrent(const QString& reason);
    void CopyToFindTable();
    void CancelEdits();
    // Undoes every record of the file being read and forgets its deals.
    void UndoFile(std::optional<TTransaction>& fileTransaction);
    void Log(const QString& text, bool alert = false);
    void Fail(const QString& logText, const QString& boxText);
    bool TableEditing(const TEncTable& table) const;
    // Points a closed table at another name; refused while it is being edited.
    void Rename(TEncTable& table, const QString& name);

    TMessages& Messages;
    std::unique_ptr<TEncTable> FTable;
    std::unique_ptr<TEncTable> FFindTbl;
    QString FDatabaseName;
    QString FImportPath;
    QString FImportExt;
    QString FImportFileName;
    QString FDataDefFilename;
    TDataDefinition FDefinition;
    bool FOpenDialog = false;
    bool FOneStep = false;
    QString FLogFileName;
    QString FLogPath;
    bool FImportOne = false;
    QString FOneFileName;
    std::unique_ptr<QFile> LogFile;
    bool FDefinitionMissing = false;
    bool FInitFailed = false;
    QStringList FImported;
    QStringList FFailed;
    QStringList FIncomplete;
    bool FValueLost = false;
    int FRecordNo = 0;
    int FRefusedRecords = 0;  // of the file being read
    QString FRecordRefusal;   // of the record being read
};

} // namespace CUImport
