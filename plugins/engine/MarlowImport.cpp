/*
 * Runs an import of dealer files into a database: checks the settings, opens two tables, reads a
 * layout definition, then takes the chosen files one after another. A file is read whole into
 * memory and cut into records. A record is appended to FTable, filled through OnMoveData,
 * completed by OnBeforePost and posted, and unless OneStep() holds it is then copied to FFindTbl
 * and deleted from FTable. The callbacks supply what differs between import flavours, while
 * transactions, refusals and logging stay here. Names, paths and callbacks must be set before
 * ImportFixedDelimitedFiles, since Initialize refuses the run when a required setting is empty.
 */
#include "plugins/engine/MarlowImport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include "database/catalogue/ImportBounds.h"
#include "database/crypto/EncTable.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Transaction.h"
#include "platform/Clock.h"
#include "platform/DiskSpace.h"
#include "platform/Latin1.h"
#include "platform/Messages.h"
#include "platform/PlatformFolders.h"
#include "plugins/engine/RecordReader.h"
#include "shell/LocaleFormats.h"

namespace CUImport {

namespace {
const QChar Alert(20); // marks log lines that accompany an error box or a refusal

QString Stamp() {
    return TClock::Instance().Now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
}

// Database errors carry their text as a QString, which is taken directly; other exceptions have
// just the narrow what(), read here in the local 8-bit encoding.
QString ErrorText(const std::exception& e) {
    if (const auto* db = dynamic_cast<const EDatabaseError*>(&e))
        return db->Message();
    return QString::fromLocal8Bit(e.what());
}

// Characters 4 to 6 of a file name (the extension in "QZ_EXT.CSV").
QString NameExtension(const QString& fileName) { return QFileInfo(fileName).fileName().mid(3, 3); }

// A deal file that changed while it was read.
class EFileGrowing : public std::runtime_error {
public:
    // The text is stored as UTF-8, so the handler has to read it back with fromStdString;
    // ErrorText would decode it in the local encoding.
    explicit EFileGrowing(const QString& text) : std::runtime_error(text.toStdString()) {}
};
} // namespace

TMarlowImport::TMarlowImport(TMessages& messages)
    : Messages(messages), FTable(std::make_unique<TEncTable>()), FFindTbl(std::make_unique<TEncTable>()) {}

// An open edit is cancelled before the tables close. Exceptions are swallowed because one that
// leaves a destructor ends the program.
TMarlowImport::~TMarlowImport() {
    try {
        CancelEdits();
        FTable->Close();
        FFindTbl->Close();
    } catch (...) {
    }
}

// Active() is tested first, so the state of a closed table is not asked for.
bool TMarlowImport::TableEditing(const TEncTable& table) const {
    return table.Active() && (table.State() == TDataSetState::Edit || table.State() == TDataSetState::Insert);
}

// The two tables are handled separately: one that already has the name stays open, one in an edit
// is reported and left alone, and another is closed before it is renamed. Initialize opens them
// again.
void TMarlowImport::SetDatabaseName(const QString& name) {
    for (TEncTable* table : {FTable.get(), FFindTbl.get()}) {
        if (table->DatabaseName() == name)
            continue;
        if (TableEditing(*table)) {
            Fail(QStringLiteral("Cannot change database name when table is in edit modes."),
                 QStringLiteral("Cannot change database name when table is in edit modes."));
            continue;
        }
        table->Close();
        table->SetDatabaseName(name);
    }
    FDatabaseName = name;
}

void TMarlowImport::SetTableName(const QString& name) { Rename(*FTable, name); }

void TMarlowImport::SetFindTableName(const QString& name) { Rename(*FFindTbl, name); }

// Shared by both table name setters. The table is left closed afterwards, and an edit in progress
// blocks the change because closing would interrupt it.
void TMarlowImport::Rename(TEncTable& table, const QString& name) {
    if (TableEditing(table)) {
        Fail(QStringLiteral("Cannot change table name when table is in edit modes."),
             QStringLiteral("Cannot change table name when table is in edit modes."));
        return;
    }
    table.Close();
    table.SetTableName(name);
}

// The stored path ends with a slash because ChooseFiles appends file names to it directly. An
// empty path falls back to the program folder.
void TMarlowImport::SetImportPath(const QString& path) {
    FImportPath = path.isEmpty() ? TPlatformFolders::ProgramFolder() : path;
    if (!FImportPath.endsWith(QLatin1Char('/')))
        FImportPath += QLatin1Char('/');
}

// Keeps the extension and the definition file name in step. With "QZ_KPX.CSV" set, the extension
// "kpx" keeps that name, while "REY" clears it, so a definition for the new extension must then be
// set before a run.
void TMarlowImport::SetImportExt(const QString& extension) {
    if (extension.compare(FImportExt, Qt::CaseInsensitive) == 0) {
        FImportExt = extension;
        return;
    }
    FImportExt = extension;
    if (!FDataDefFilename.isEmpty() && NameExtension(FDataDefFilename).compare(extension, Qt::CaseInsensitive) != 0)
        FDataDefFilename.clear();
}

// The reverse link: "QZ_KPX.CSV" makes the import extension "KPX". A name of three characters or
// fewer yields no extension and leaves the current one.
void TMarlowImport::SetDataDefFilename(const QString& fileName) {
    if (fileName == FDataDefFilename)
        return;
    FDataDefFilename = fileName;
    const QString ext = NameExtension(fileName);
    if (!ext.isEmpty() && ext.compare(FImportExt, Qt::CaseInsensitive) != 0)
        FImportExt = ext;
}

// An empty name switches the single-file mode off again, and ChooseFiles goes back to listing the
// folder.
void TMarlowImport::SetOneFileName(const QString& fileName) {
    FOneFileName = fileName;
    FImportOne = !fileName.isEmpty();
}

// Does nothing while no log is open, so callers need not check. The flush after each line hands it
// to the system at once, which keeps the log useful if the run ends abruptly.
void TMarlowImport::Log(const QString& text, bool alert) {
    if (!LogFile)
        return;
    const QString line = Stamp() + QStringLiteral("         ") + (alert ? QString(Alert) : QString()) + text + QLatin1Char('\n');
    LogFile->write(TLatin1::FromText(line));
    LogFile->flush();
}

void TMarlowImport::Fail(const QString& logText, const QString& boxText) {
    Log(logText, true);
    Messages.MessageDlg(boxText, TMsgKind::Error, TMsgButtons::Ok);
}

void TMarlowImport::ImportFixedDelimitedFiles() {
    FDefinitionMissing = FInitFailed = false;
    FImported.clear();
    FFailed.clear();
    if (!FLogFileName.isEmpty()) {
        QString path = FLogPath;
        if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        // Truncate starts a new log for the run. If it cannot be opened, the pointer is reset and
        // the import goes on without a log.
        LogFile = std::make_unique<QFile>(path + FLogFileName);
        if (LogFile->open(QIODevice::WriteOnly | QIODevice::Truncate))
            LogFile->write(TLatin1::FromText(QStringLiteral("Log File - ") + Stamp() + QLatin1Char('\n')));
        else
            LogFile.reset();
    }
    Log(QStringLiteral("Begin Importing."));
    if (!Initialize()) {
        // A missing definition file has already been logged and shown by Initialize, so the
        // general message is skipped for it and FInitFailed stays false.
        if (!FDefinitionMissing) {
            FInitFailed = true;
            Log(QStringLiteral("Error initializing import."));
            Log(QStringLiteral("Importing Terminated abnormally."));
            Messages.MessageDlg(QStringLiteral("Error initializing import."), TMsgKind::Error, TMsgButtons::Ok);
        }
    } else {
        int counted = 0;
        const QStringList files = ChooseFiles();
        for (const QString& file : files) {
            Log(QStringLiteral("Importing : ") + file);
            // Both values belong to one file and are reset before it; the refusals in PostRecord
            // and RefuseCurrent raise them while ImportOneFile runs.
            FValueLost = false;
            FRefusedRecords = 0;
            const bool ok = ImportOneFile(file);
            if (ok && FValueLost) {
                // The deals stored stay imported; the file stays for the records it refused.
                Log(QStringLiteral("Import incomplete, file kept : ") + file);
                // A refused record has already written its own line to ImpError.log. With a count
                // of zero the loss came from elsewhere and would otherwise leave no trace there.
                if (FRefusedRecords == 0)
                    LogImportError(file, QStringLiteral("Values that could not be stored were left out; the file is kept"));
                FIncomplete << file;
                ++counted;
            } else if (ok) {
                Log(QStringLiteral("Import completed : ") + file);
                // Reached after ImportOneFile has committed and no value was lost. Removing the
                // file keeps the next run from importing the same deals again.
                QFile::remove(file);
                FImported << file;
                ++counted;
            } else {
                Log(QStringLiteral("Import failed : ") + file);
                FFailed << file;
            }
        }
        if (counted == 0 && !FOpenDialog)
            Log(QStringLiteral("No file was imported."));
    }
    Log(QStringLiteral("Importing Finished."));
    LogFile.reset();
}

// The settings are checked before anything is opened, and the definition is read last. A plain
// false leaves the message to the caller; FDefinitionMissing tells it that the message was already
// given.
bool TMarlowImport::Initialize() {
    if (FImportPath.isEmpty() || FImportExt.isEmpty() || FDataDefFilename.isEmpty() || FDatabaseName.isEmpty() ||
        FTable->TableName().isEmpty() || FFindTbl->TableName().isEmpty())
        return false;
    try {
        FTable->Open();
        FFindTbl->Open();
    } catch (const std::exception&) {
        return false;
    }
    if (!QFileInfo(FDataDefFilename).isFile()) {
        FDefinitionMissing = true;
        Fail(QStringLiteral("Data definition file not found."), QStringLiteral("Data definition file not found."));
        return false;
    }
    return ReadDefinition();
}

bool TMarlowImport::ReadDefinition() {
    QFile file(FDataDefFilename);
    std::optional<TDataDefinition> def;
    if (file.open(QIODevice::ReadOnly))
        def = TDataDefinition::Parse(file.readAll());
    // def is empty both when the file cannot be opened and when Parse gives no definition, so the
    // two cases share one message.
    if (!def) {
        Log(QStringLiteral("Unable to open definition file : ") + FDataDefFilename + QLatin1Char('.'), true);
        Messages.MessageDlg(QStringLiteral("Unable to open definition file\r") + FDataDefFilename + QLatin1Char('.'),
                            TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }
    FDefinition = *def;
    return true;
}

// The extension in the definition's header wins over FImportExt. The three modes are tried in
// order: a picked file, the one named file, then the files in the import folder that match.
QStringList TMarlowImport::ChooseFiles() {
    const QString extension = FDefinition.Header.Extension.isEmpty() ? FImportExt : FDefinition.Header.Extension;
    if (FOpenDialog) {
        const QString picked = PickFile ? PickFile(FImportPath, extension) : QString();
        if (picked.isEmpty()) {
            Log(QStringLiteral("Import aborted by user : File was not selected."));
            return {};
        }
        return {picked};
    }
    // The name is taken relative to the import path and its existence is not checked here; a
    // missing file fails later, when ImportOneFile opens it.
    if (FImportOne)
        return {FImportPath + FOneFileName};
    // Extensions are compared without regard to case: dealer systems and the web-suite recovery
    // write ".kpx" as well as ".KPX".
    QStringList files;
    const QDir dir(FImportPath);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    // The names come sorted, so files are imported in name order. suffix() is the part after the
    // last dot: "deals.01.kpx" matches "KPX".
    for (const QString& name : names)
        if (QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) == 0)
            files << FImportPath + name;
    if (files.isEmpty())
        Messages.MessageDlg(QStringLiteral("No *.") + extension + QStringLiteral(" import files found in ") + FImportPath +
                                QLatin1Char('.'),
                            TMsgKind::Information, TMsgButtons::Ok);
    return files;
}

// Returns true once the file's transaction is committed, even if single records were refused; the
// caller learns of those through FValueLost. A false return means the file is kept, though records
// before a failing one may have been stored.
bool TMarlowImport::ImportOneFile(const QString& file) {
    FImportFileName = file;
    bool result = true;
    if (OnBeforeImport)
        OnBeforeImport(result);
    if (!result)
        return false;
    QString readFile = file;
    if (FDefinition.Header.Encrypted && OnDecrypt && !FImportFileName.isEmpty()) {
        OnDecrypt(file, readFile, result);
        if (!result) {
            Fail(QStringLiteral("Unable to decrypt data."), QStringLiteral("Unable to decrypt data."));
            return false;
        }
    }
    // An unscrambled work copy is removed whatever happens to the import.
    struct TWorkCopy {
        // Empty when the deal file itself is read, so that the destructor cannot delete the
        // original.
        QString Path;
        ~TWorkCopy() {
            if (!Path.isEmpty())
                QFile::remove(Path);
        }
    } workCopy{readFile != file ? readFile : QString()};

    // A file the dealer system is still writing is taken whole or not at all: what it was
    // when read is compared with what it is before its deals are committed.
    const QFileInfo before(file);
    const qint64 sizeBefore = before.size();
    const QDateTime changedBefore = before.lastModified();
    QByteArray data;
    {
        // The inner block closes the file as soon as it is read. Windows does not delete an open
        // file, and both the work copy and an imported deal file are removed later.
        QFile in(readFile);
        if (!in.open(QIODevice::ReadOnly)) {
            Log(QStringLiteral("Unable to open import file : ") + file + QLatin1Char('.'), true);
            Messages.MessageDlg(QStringLiteral("Unable to open import file\r") + file, TMsgKind::Error, TMsgButtons::Ok);
            return false;
        }
        data = in.readAll();
    }
    if (data.trimmed().isEmpty()) {
        const QString text = QStringLiteral("the file holds no deal; it is kept");
        LogImportError(file, text);
        Log(QStringLiteral("Import refused: ") + text, true);
        return false;
    }
    // Damaged or random bytes are no deal file: refused whole, kept, nothing imported.
    if (const auto why = TImportBounds::ContentRefusal(data)) {
        const QString text = *why + QStringLiteral("; the file is refused and kept, nothing of it was imported");
        LogImportError(file, text);
        Log(QStringLiteral("Import refused: ") + text, true);
        return false;
    }
    // One transaction per file, one savepoint per record inside it: a record that raises is
    // undone whole, the records before it are kept, and a file costs one commit.
    std::optional<TTransaction> fileTransaction;
    // Every value is bounded by its column: a longer memo value refuses the file.
    TImportBoundGuard bound(*FTable);
    try {
        if (OnFileBegin)
            OnFileBegin();
        // Started inside the try so that a failure here reaches the handlers below; this is why
        // they test whether fileTransaction holds anything.
        fileTransaction.emplace(*FTable->Database());
        TRecordReader reader(data, FDefinition.Header.RecordDelimiter);
        int number = 0;
        while (!reader.AtEnd()) {
            const QByteArray record = reader.Next();
            // Header and empty records are counted too, so a number in a message is the record's
            // position in the file. With HeaderNo 1, record 1 is skipped; if record 3 is empty,
            // the next one is still reported as 4.
            ++number;
            FRecordNo = number;
            if (number > FDefinition.Header.HeaderNo && !record.isEmpty())
                ImportRecord(record);
        }
        // A new QFileInfo is needed because the earlier one may return cached values. A file of
        // 4096 bytes that has grown to 5120 is refused. The length of the data is compared just
        // when the deal file was read directly, as a work copy may differ in size. The test must
        // stay before Commit, while everything can still be undone.
        const QFileInfo after(file);
        if (after.size() != sizeBefore || after.lastModified() != changedBefore ||
            (readFile == file && data.size() != sizeBefore))
            throw EFileGrowing(QStringLiteral("the file was still being written while it was read (%1 bytes, then %2); "
                                              "nothing of it was imported, it is kept for the next Get Deals")
                                   .arg(sizeBefore)
                                   .arg(after.size()));
        fileTransaction->Commit();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const EFileGrowing& e) {
        // This type has its own handler ahead of std::exception because that one commits the
        // records read so far, whereas a file still being written must leave nothing behind.
        UndoFile(fileTransaction);
        const QString text = QString::fromStdString(e.what());
        LogImportError(file, text);
        Log(QStringLiteral("Import refused: ") + text, true);
        return false;
    } catch (const EImportBoundError& e) {
        // Nothing of a refused file is imported.
        UndoFile(fileTransaction);
        const QString text = e.Message() + QStringLiteral("; the file is refused and kept, nothing of it was imported");
        LogImportError(file, text);
        Log(QStringLiteral("Import refused: ") + text, true);
        Messages.MessageDlg(QStringLiteral("Import refused: %1\r%2").arg(file, text), TMsgKind::Error, TMsgButtons::Ok);
        return false;
    } catch (const std::exception& e) {
        // Taken before CancelEdits, since RecordName can read the control number just while the
        // row is being edited.
        const QString stoppedAt = RecordName();
        const auto* db = dynamic_cast<const EDatabaseError*>(&e);
        // An input or output error of the database rules out keeping the earlier records; other
        // errors allow them to be committed.
        bool stored = !(db && db->Kind() == EDatabaseError::TKind::Io);
        if (stored) {
            // Reading stops at the record that raised; the records before it stay imported and
            // the file stays for it and for the rest.
            CancelEdits();
            try {
                if (fileTransaction && fileTransaction->Active())
                    fileTransaction->Commit();
            } catch (const std::exception&) {
                // The commit failed as well, so the block below undoes the file and reports it as
                // not imported.
                stored = false;
            }
        }
        if (!stored) {
            // The database file could not be written (a full disk): nothing of the file is kept
            // half-stored, and the clerk is told where and how much room there is.
            UndoFile(fileTransaction);
            // The added slash makes absolutePath() return the database folder itself:
            // "C:/data/deals/" gives "C:/data/deals", where the name without the slash would give
            // "C:/data".
            const QString folder = QDir::toNativeSeparators(QFileInfo(FDatabaseName + QStringLiteral("/")).absolutePath());
            // The free space is in whole kilobytes, rounded down: 1500000 bytes show as 1464. A
            // negative reading is shown as 0.
            const QString text = QStringLiteral("%1. The disk of the folder %2 has %3 KB free. Nothing of the file was "
                                                "imported; it is kept")
                                     .arg(ErrorText(e), folder)
                                     .arg(qMax<qint64>(TDiskSpace::Available(folder), 0) / 1024);
            LogImportError(file, text);
            Log(QStringLiteral("Import refused: ") + text, true);
            Messages.MessageDlg(QStringLiteral("Import refused: %1\r%2").arg(file, text), TMsgKind::Error, TMsgButtons::Ok);
            return false;
        }
        LogImportError(file, QStringLiteral("%1: %2; reading stopped there, the rest of the file was not read, the file is kept")
                                 .arg(stoppedAt, ErrorText(e)));
        const QString text = ErrorText(e);
        if (dynamic_cast<const EDatabaseError*>(&e))
            Messages.MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
        Log(QStringLiteral("Importing a record Failed: Error - ") + text, true);
        Messages.MessageDlg(QStringLiteral("Importing a record Failed.\r\nError - ") + text, TMsgKind::Error,
                            TMsgButtons::Ok);
        return false;
    }
    if (OnAfterImport) {
        bool ignored = true;
        OnAfterImport(file, ignored);
    }
    return true;
}

// Edits are cancelled before the rollback, and the second CancelEdits refreshes the tables so that
// they do not go on showing rows that were rolled back. Errors of the rollback are dropped because
// the callers are already reporting a failure. OnFileUndone comes last, when the tables are
// settled.
void TMarlowImport::UndoFile(std::optional<TTransaction>& fileTransaction) {
    CancelEdits();
    if (fileTransaction && fileTransaction->Active()) {
        try {
            fileTransaction->Rollback();
        } catch (const std::exception&) {
        }
    }
    CancelEdits();
    if (OnFileUndone)
        OnFileUndone();
}

// Appends to ImpError.log in the deal file's own folder, whether or not the run has a log. The
// four texts go into one arg() call, so a "%1" inside a file name or message is not mistaken for a
// placeholder.
void TMarlowImport::LogImportError(const QString& file, const QString& message) {
    const QDateTime now = TClock::Instance().Now();
    QFile log(QFileInfo(file).absolutePath() + QStringLiteral("/ImpError.log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(TLatin1::FromText(QStringLiteral("%1 %2 %3 %4\r\n")
                                        .arg(QFileInfo(file).fileName(), TLocaleFormats::DateToStr(now.date()),
                                             TLocaleFormats::TimeToStr(now.time()), message)));
}

// Each table has its own try, so a failure on the first does not keep the second from being
// cancelled. Cancel comes before Refresh, which is meant for a table that is no longer in an edit.
void TMarlowImport::CancelEdits() {
    for (TEncTable* table : {FTable.get(), FFindTbl.get()}) {
        try {
            if (TableEditing(*table))
                table->Cancel();
            if (table->Active())
                table->Refresh();
        } catch (const std::exception&) {
        }
    }
}

// OnRecordDone(true) means that nothing was raised, not that a deal was stored: a record refused
// by PostRecord returns normally too. An exception is passed on after OnRecordDone(false), and
// ImportOneFile then stops reading.
void TMarlowImport::ImportRecord(const QByteArray& record) {
    TTransaction transaction(*FTable->Database());
    try {
        ImportRecordIn(transaction, record);
    } catch (...) {
        if (OnRecordDone)
            OnRecordDone(false);
        throw;
    }
    if (OnRecordDone)
        OnRecordDone(true);
}

void TMarlowImport::ImportRecordIn(TTransaction& transaction, const QByteArray& record) {
    // The reason belongs to one record; a leftover from the previous one would make PostRecord
    // refuse this one as well.
    FRecordRefusal.clear();
    bool appended = true;
    if (OnAppend) {
        // A handler takes the place of the plain Append and reports its outcome through the flag.
        OnAppend(*FTable, appended);
    } else {
        try {
            FTable->Append();
        } catch (const EDatabaseError&) {
            appended = false;
        }
    }
    if (!appended) {
        Fail(QStringLiteral("Warning: On Append Event Failed."), QStringLiteral("On Append Event Failed."));
        return;
    }
    if (FDefinition.Header.FixedLen)
        FillFixed(record);
    else
        FillDelimited(record);
    // A value the file gives is never cut to its column (what the mapping then sets is the
    // program's own).
    if (const auto cut = TImportBounds::CutRefusal(*FTable))
        RefuseRecord(*cut);
    PostRecord();
    // Also reached after a refusal. The row was cancelled by then, so the commit stores nothing of
    // it.
    transaction.Commit();
}

void TMarlowImport::FillDelimited(const QByteArray& record) {
    const TDefinitionHeader& h = FDefinition.Header;
    const QList<QByteArray> values = TRecordReader::SplitDelimited(record, h.FieldDelimiter, h.RecordDelimiter, h.QuoteChar);
    // A record of fewer fields than its layout is no deal of this layout (another format, a
    // cut line): it is refused, never stored as the few values it has.
    // A record that ends with a field delimiter ends with an empty field.
    const qsizetype fields = values.size() + (record.endsWith(h.FieldDelimiter) ? 1 : 0);
    // For a layout of five lines, "a,b,c,d" has four fields and is refused, while "a,b,c,d,"
    // counts as five and passes. A record with more fields than the layout passes too.
    if (fields < FDefinition.Lines.size())
        RefuseRecord(QStringLiteral("it holds %1 field(s), its layout %2").arg(fields).arg(FDefinition.Lines.size()));
    // The smaller count guards both lists: values can be one short when the last field is empty,
    // and longer when the record has extra fields, which are ignored.
    const qsizetype n = qMin(values.size(), FDefinition.Lines.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Values and layout lines are paired by position, so a line without a field name skips its
        // value without shifting those after it.
        const TDefinitionLine& line = FDefinition.Lines[i];
        if (!line.FieldName.isEmpty() && OnMoveData)
            OnMoveData(*FTable, line.FieldName, values[i], line.TypeLetter);
    }
}

void TMarlowImport::FillFixed(const QByteArray& record) {
    // A record may end before its last field (an empty one at the end), not before more.
    QList<int> starts;
    for (const TDefinitionLine& line : FDefinition.Lines)
        if (!line.FieldName.isEmpty() && line.Column > 0)
            starts << line.Column;
    // The layout may list its fields in any order, so the columns are sorted before the last but
    // one is taken.
    std::sort(starts.begin(), starts.end());
    const int reach = starts.size() >= 2 ? starts[starts.size() - 2] : 0;
    // With fields starting at columns 1, 21 and 41, reach is 21: a record of 30 characters passes
    // with its last field empty, one of 20 is refused. With fewer than two such fields reach is 0
    // and no record is too short.
    if (record.size() < reach)
        RefuseRecord(QStringLiteral("it holds %1 character(s) and ends before its layout's column %2").arg(record.size()).arg(reach));
    for (const TDefinitionLine& line : FDefinition.Lines)
        if (!line.FieldName.isEmpty() && OnMoveData)
            OnMoveData(*FTable, line.FieldName, TRecordReader::FixedValue(record, line.Column, line.Length),
                       line.TypeLetter);
}

// Control is read just while the row is being edited; otherwise the current row could be another
// deal. The result is like "Deal 10452 (record 7)", or "Record 7" when there is no control number.
QString TMarlowImport::RecordName() const {
    const TField* control = FTable->Active() ? FTable->FindField(u"Control") : nullptr;
    const QString deal = control && TableEditing(*FTable) ? control->AsString().trimmed().left(20) : QString();
    if (deal.isEmpty())
        return QStringLiteral("Record %1").arg(FRecordNo);
    return QStringLiteral("Deal %1 (record %2)").arg(deal).arg(FRecordNo);
}

// The text is built before Cancel because RecordName needs the row still in its edit. The refusal
// goes to both logs without a message box, and the marks it leaves make the caller keep the file.
void TMarlowImport::RefuseCurrent(const QString& reason) {
    const QString text = QStringLiteral("%1: %2; the record is not imported, the file is kept").arg(RecordName(), reason);
    FTable->Cancel();
    LogImportError(FImportFileName, text);
    Log(text, true);
    ++FRefusedRecords;
    MarkValueLost();
}

void TMarlowImport::PostRecord() {
    // What does not fit its layout is refused before the flavour's mapping makes a deal of it.
    if (!FRecordRefusal.isEmpty()) {
        RefuseCurrent(FRecordRefusal);
        return;
    }
    bool result = true;
    // The handler may still change the row or refuse it, so the control number and column checks
    // come after it and see the values that will be stored.
    if (OnBeforePost)
        OnBeforePost(*FTable, result);
    if (!result) {
        FTable->Cancel();
        // The fixed layout reports a refused record; the delimited layout did not, which left
        // users guessing why a deal was missing. Both report it now.
        Fail(QStringLiteral("Warning: Before Post Event Failed."), QStringLiteral("Before Post Event Failed."));
        const QString text = QStringLiteral("%1: the record is refused by its mapping (its control number is missing); "
                                            "the record is not imported, the file is kept").arg(RecordName());
        LogImportError(FImportFileName, text);
        ++FRefusedRecords;
        MarkValueLost();
        return;
    }
    // A deal is found by its control number: a record without a usable one is not imported,
    // and the file stays for it. Then the one check of every route: nothing cut, nothing a
    // column cannot hold.
    if (const TField* control = FTable->FindField(u"Control"))
        if (const auto why = TImportBounds::ControlRefusal(control->AsString())) {
            RefuseCurrent(*why);
            return;
        }
    // Runs before RowRefusal so that the check covers the row as it will be posted.
    TImportBounds::NumberCounties(*FTable);
    if (const auto why = TImportBounds::RowRefusal(*FTable)) {
        RefuseCurrent(*why);
        return;
    }
    FTable->Post();
    // The copy is made unless OnAfterPost clears the flag. The handler gets both tables, so it can
    // deal with FFindTbl itself.
    bool copy = true;
    if (OnAfterPost)
        OnAfterPost(*FTable, *FFindTbl, copy);
    const bool oneStep = OneStep();
    if (copy && !oneStep)
        CopyToFindTable();
    // Without one-step mode FTable is a staging table: the posted row is removed whether or not it
    // was copied here. Delete acts on the current row, so FTable must still stand on the deal just
    // posted.
    if (!oneStep)
        FTable->Delete();
}

void TMarlowImport::CopyToFindTable() {
    FTable->LoadAllFields();
    FFindTbl->Append();
    const int count = qMin(FFindTbl->FieldCount(), FTable->FieldCount());
    for (int i = 0; i < count; ++i) {
        TField& source = FTable->Fields(i);
        // Fields are matched by name, so the two tables may order them differently. An AutoInc
        // target is skipped and gets its number from its own table.
        TField* target = FFindTbl->FindField(source.FieldName());
        if (!target || target->DataType() == TFieldType::AutoInc)
            continue;
        // A null stays null in the copy instead of turning into an empty text or a zero.
        if (source.IsNull())
            target->Clear();
        else
            target->SetValue(source.Value());
    }
    // Called after the values are copied and before Post, so a handler can still adjust the new
    // row.
    if (OnCopy)
        OnCopy(*FFindTbl);
    FFindTbl->Post();
}

} // namespace CUImport
