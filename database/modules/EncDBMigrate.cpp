/*
 * Upgrades the databases of an installation so that the listed columns are Memo fields holding
 * enciphered values. MigrateTableForEncryption is the entry: it sets up the log, runs MigrateAll
 * over the company folders and then the data and base folders, moves the version counter through
 * the hooks of TModuleEnvironment and, with VerifyMigration on, calls Validate. In each folder the
 * tables are converted first, then the template values enciphered and the long numbers in stored
 * messages masked. Each table is written in a transaction of its own, and work already done is
 * recognised, so a later run can pick up what an earlier one left.
 */
#include "database/modules/EncDBMigrate.h"
#include "shell/Errors.h"
#include "shell/LogFile.h"
#include "shell/MessageMask.h"

#include "database/crypto/EncBase.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/crypto/TemplateCipher.h"
#include "database/engine/Connection.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Query.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "platform/Clock.h"
#include "platform/Latin1.h"
#include "platform/Messages.h"
#include "platform/PlatformFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Database errors carry their text as a QString in Message(), which is taken as it is; other
// exceptions offer only the bytes of what().
QString Describe(const std::exception& e) {
    if (const auto* db = dynamic_cast<const EDatabaseError*>(&e))
        return db->Message();
    return QString::fromLocal8Bit(e.what());
}

// True for a column that is not Memo, and for a Memo of size 240. ConvertTable sets the size to 1,
// so a converted column answers false on the next run and the table is skipped.
bool NeedsAlter(const TFieldDef& field) {
    return field.Type != TFieldType::Memo || field.Size == 240;
}

bool HasDatabase(const QString& folder) {
    return !folder.isEmpty() && QFile::exists(TDatabase::FilePathFor(folder));
}

} // namespace

TEncDBMigrate::TEncDBMigrate(const TEncBase& encBase) : EncBase(encBase) {}

// The migration, the masking and the validation all walk this list, so a table added here takes
// part in each of them. QzDefault is absent because MigrateTemplates handles its values, and
// ValidateFolder therefore does not look at it.
const QStringList& TEncDBMigrate::MigratedTables() {
    // The registration and companion families of the field encryption, the inquiries, then the
    // owner and QA debit-fee tables whose identifiers are enciphered as well.
    static const QStringList tables{"QzRegt",   "QzRegtCm",  "QzRegtPg",  "QzRegImport", "QzRegt2",
                                    "QzRegt2Cm", "QzRegt2Pg", "QzReg2Import", "QzInq",     "QzInqArc",
                                    "QzInqReg",  "QzOwner",   "QzQADebitFee"};
    return tables;
}

QString TEncDBMigrate::LogFolder() const {
    if (!FLogFolder.isEmpty())
        return FLogFolder;
    return QDir(TPlatformFolders::ProgramFolder()).filePath(QStringLiteral("LOGS/ENC"));
}

// Does nothing until MigrateTableForEncryption has set FLogFile. Each line opens, writes and
// merges the log on its own, so lines written before a crash are kept.
void TEncDBMigrate::Log(const QString& text) {
    if (FLogFile.isEmpty())
        return;
    try {
        TLogFile log;
        log.SetLogFileName(FLogFile);
        log.Write(text, ltError);
        // Merged at once, so the log is whole whenever it is read.
        log.FlushTempRecords();
    } catch (const EError&) {
        // A log that cannot be written does not stop the migration.
    }
}

void TEncDBMigrate::MigrateTableForEncryption() {
    QDir().mkpath(LogFolder());
    // The prefix and ending must keep matching the pattern in PurgeOldLogs, or old logs would pile
    // up.
    FLogFile = QDir(LogFolder()).filePath(QStringLiteral("EncUpdtDB_") +
                                          TClock::Instance().Now().toString(QStringLiteral("MMddyyyyhhmmssz")) +
                                          QStringLiteral(".Log"));
    try {
        TLogFile log;
        log.SetLogFileName(FLogFile);
        log.Open(QStringLiteral("Encryption DB Upgrade Log"));
        log.CloseLogFile();
    } catch (const EError&) {
        // As for every line: the migration goes on without its log.
    }
    Log(VerifyMigration ? QStringLiteral("VerifyMigration is ON") : QStringLiteral("VerifyMigration is OFF"));
    MigrateAll();
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    const int version = env.EncDBUpdtVer ? env.EncDBUpdtVer() : 0;
    // Must come before Validate, which picks its message by the raised number. With verification
    // on, a run that starts at 1 counts 2 here, and Validate sets it back to 1 on success; after a
    // failure it stays 2 and the next run counts 3. Without verification the counter goes straight
    // to 1.
    if (env.SetEncDBUpdtVer)
        env.SetEncDBUpdtVer(VerifyMigration ? version + 1 : 1);
    if (VerifyMigration)
        Validate();
    PurgeOldLogs();
}

// The out parameter tells a database without a company table from one whose company table is
// empty, since both return an empty list.
QStringList TEncDBMigrate::CompanyFolders(bool& companyTableExists) {
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    QStringList folders;
    companyTableExists = HasDatabase(env.DataPath) && TDatabase::ForFolder(env.DataPath).TableExists(QStringLiteral("QzCompny"));
    if (!companyTableExists)
        return folders;
    TTable companies;
    companies.SetDatabaseName(env.DataPath);
    companies.SetTableName(QStringLiteral("QzCompny"));
    companies.Open();
    TField& id = companies.FieldByName(u"CompanyId");
    for (companies.First(); !companies.Eof(); companies.Next())
        folders << env.CompanyFolder(int(id.AsInteger()));
    return folders;
}

void TEncDBMigrate::MigrateAll() {
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    Log(QStringLiteral("Start DoMigrateTableForEncryption"));
    Log(QStringLiteral("EncDBUpdtVer = %1").arg(env.EncDBUpdtVer ? env.EncDBUpdtVer() : 0));
    try {
        bool exists = false;
        const QStringList companies = CompanyFolders(exists);
        // Without a company table nothing is migrated, not even the data and base folders.
        if (exists) {
            for (const QString& folder : companies)
                MigrateFolder(folder);
            MigrateFolder(env.DataPath);
            MigrateFolder(env.BasePath);
        }
    } catch (const std::exception& e) {
        // Failures inside a table's conversion are handled in MigrateTable. What gets past the
        // inner handlers is logged here and ends the run over the remaining folders, but does not
        // reach the caller.
        Log(Describe(e));
    }
    Log(QStringLiteral("End DoMigrateTableForEncryption"));
}

// The results of the three steps are not used here: the failures are in the log, and Validate
// judges by the table definitions it reads itself.
void TEncDBMigrate::MigrateFolder(const QString& folder) {
    if (!HasDatabase(folder))
        return;
    TDatabase& db = TDatabase::ForFolder(folder);
    for (const QString& table : MigratedTables())
        MigrateTable(db, table);
    MigrateTemplates(db);
    MaskStoredMessages(db);
}

// Runs write in a transaction with secure_delete on, so SQLite overwrites freed content with
// zeros. write returns whether it changed anything; when it throws, the transaction's destructor
// rolls back, the setting is restored and the exception goes on to the caller.
void TEncDBMigrate::WithoutTraces(TDatabase& db, const std::function<bool()>& write) {
    TConnection& connection = db.Connection();
    const bool secureDelete = db.SelectValue(QStringLiteral("PRAGMA secure_delete")).toInt() != 0;
    // Swallows its own failure, so that in the catch block below the first exception is the one
    // the caller sees.
    auto restore = [&] {
        try {
            connection.Exec(secureDelete ? "PRAGMA secure_delete=ON" : "PRAGMA secure_delete=OFF");
        } catch (const std::exception&) {
        }
    };
    try {
        // The clear values replaced here must not stay behind in freed space of the file,
        connection.Exec("PRAGMA secure_delete=ON");
        bool changed = false;
        {
            // The inner block ends the transaction before the checkpoint, which SQLite refuses
            // while a write transaction is open on the connection. TRUNCATE then copies the log
            // into the database file and cuts it to zero length.
            TTransaction transaction(db);
            changed = write();
            transaction.Commit();
        }
        // nor in the pages of the write-ahead log, nor in the older pages of the file.
        if (changed)
            connection.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// Enciphers the default values of those fields that TTemplateCipher names. Returns true when the
// table is absent, and false after a failure, in which case the transaction has taken back every
// row of this pass.
bool TEncDBMigrate::MigrateTemplates(TDatabase& db) {
    const QString table = QStringLiteral("QzDefault");
    if (!db.TableExists(table))
        return true;
    if (OnTable)
        OnTable(db.Folder(), table);
    Log(QStringLiteral("Start MigrateTemplateValuesForEncryption"));
    Log(QStringLiteral("Table Path = ") + db.Folder());
    Log(QStringLiteral("Table Name = ") + table);
    bool done = false;
    try {
        int count = 0;
        WithoutTraces(db, [&] {
            TTable work;
            work.SetDatabase(&db);
            work.SetTableName(table);
            work.Open();
            TField& name = work.FieldByName(u"FieldName");
            TField& value = work.FieldByName(u"DefaultValue");
            for (work.First(); !work.Eof(); work.Next()) {
                // The stored-form test makes the pass repeatable: a value enciphered by an earlier
                // run is left alone and not enciphered twice.
                const QString plain = value.AsString();
                if (plain.isEmpty() || !TTemplateCipher::IsEnciphered(name.AsString()) ||
                    TEncBase::IsStoredForm(plain))
                    continue;
                work.Edit();
                value.SetAsString(TTemplateCipher::ToStored(&EncBase, name.AsString(), plain, value.Size()));
                work.Post();
                ++count;
            }
            work.Close();
            return count > 0;
        });
        // Reached only after the commit, so the logged count stands for rows really changed.
        Log(QStringLiteral("Template values enciphered = %1").arg(count));
        done = true;
    } catch (const std::exception& e) {
        Log(Describe(e));
    }
    Log(QStringLiteral("End MigrateTemplateValuesForEncryption"));
    return done;
}

// Masks long digit runs in the message columns, table by table. Each table has its own transaction
// and handler, so a failure in one is logged, makes the result false and lets the next one go on.
bool TEncDBMigrate::MaskStoredMessages(TDatabase& db) {
    // Only rows whose messages hold a run of digits long enough are read.
    const QString longNumber = QStringLiteral("*") +
                               QString(QStringLiteral("[0-9]")).repeated(TMessageMask::MinDigits) +
                               QStringLiteral("*");
    bool done = true;
    for (const QString& table : MigratedTables()) {
        if (!db.TableExists(table))
            continue;
        QStringList columns;
        // The columns are picked by name from the actual definition, so a table without message
        // columns costs no query.
        for (const TFieldDef& field : db.TableDefinition(table).Fields)
            if (TMessageMask::IsMessageColumn(field.Name))
                columns << field.Name;
        if (columns.isEmpty())
            continue;
        try {
            int count = 0;
            WithoutTraces(db, [&] {
                QStringList tests, quoted;
                for (const QString& column : columns) {
                    quoted << QStringLiteral("\"%1\"").arg(column);
                    tests << QStringLiteral("\"%1\" GLOB :p").arg(column);
                }
                // The rows are gathered first and updated afterwards, because SQLite leaves it
                // undefined whether a SELECT still running sees rows changed under it.
                QList<std::pair<qint64, QStringList>> rows;
                TQuery q;
                q.SetDatabase(&db);
                q.SetSQL(
                    QStringLiteral("SELECT rowid AS RowKey, %1 FROM \"%2\" WHERE %3")
                        .arg(quoted.join(QStringLiteral(", ")), table, tests.join(QStringLiteral(" OR "))));
                // One value serves each :p in the OR chain. With MinDigits at 3, the pattern would
                // be *[0-9][0-9][0-9]*.
                q.SetParam(QStringLiteral("p"), longNumber);
                q.ReadForward(QStringList{QStringLiteral("RowKey")} + columns, [&](const TQueryRow& row) {
                    QStringList texts;
                    // Column 0 is RowKey, so the texts start at 1 and texts[i] belongs to
                    // columns[i].
                    for (int i = 1; i < row.Count(); ++i)
                        texts << row.AsString(i);
                    rows.append({row.AsString(0).toLongLong(), texts});
                });
                for (const auto& [key, texts] : rows) {
                    for (int i = 0; i < columns.size(); ++i) {
                        // GLOB only narrows the rows down: NeedsMask decides for each column, and
                        // a row found through one column may hold others that need no change.
                        if (!TMessageMask::NeedsMask(texts[i]))
                            continue;
                        db.ExecSQL(QStringLiteral("UPDATE \"%1\" SET \"%2\" = :v WHERE rowid = :r")
                                       .arg(table, columns[i]),
                                   {{QStringLiteral("v"), TMessageMask::Mask(texts[i])},
                                    {QStringLiteral("r"), key}});
                        ++count;
                    }
                }
                return count > 0;
            });
            if (count > 0)
                Log(QStringLiteral("Host messages masked in %1 = %2").arg(table).arg(count));
        } catch (const std::exception& e) {
            Log(Describe(e));
            done = false;
        }
    }
    return done;
}

// Tries the conversion at most twice, with a forced table fix in between. A missing table counts
// as done. Errors are logged and end in false, so one bad table does not stop the others.
bool TEncDBMigrate::MigrateTable(TDatabase& db, const QString& table) {
    if (OnTable)
        OnTable(db.Folder(), table);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Log(QStringLiteral("Start MigrateFieldTypeFromStrToMemoForEncryption"));
        Log(QStringLiteral("Table Path = ") + db.Folder());
        Log(QStringLiteral("Table Name = ") + table);
        try {
            if (!db.TableExists(table))
                return true;
            const bool done = ConvertTable(db, table);
            Log(QStringLiteral("End MigrateFieldTypeFromStrToMemoForEncryption"));
            if (done)
                return true;
        } catch (const std::exception& e) {
            Log(Describe(e));
        }
        if (attempt > 0)
            break;
        Log(QStringLiteral("Trying force table fix and migrating again"));
        QString error;
        // The second attempt follows whatever the fix reports, and also when no ForceFixTable hook
        // is set.
        if (ForceFixTable && !ForceFixTable(db.Folder(), table, error))
            Log(QStringLiteral("Error: Unable to Rebuild table -") + error);
    }
    Log(QStringLiteral("End MigrateFieldTypeFromStrToMemoForEncryption"));
    return false;
}

// True when the table is (now) converted; raises on failure, leaving the table unchanged.
bool TEncDBMigrate::ConvertTable(TDatabase& db, const QString& table) {
    // needEnc collects the listed columns the table has, needAlt those of them whose definition
    // must change. With A already a Memo of size 1 and B an Alpha field, needAlt is B but needEnc
    // is A and B, so both are rewritten. Listed columns that the table lacks are passed over.
    const QStringList list = TInitEnc::ColumnListForTable(table);
    const TTableDef def = db.TableDefinition(table);
    QStringList needEnc, needAlt;
    for (const QString& entry : list) {
        const TFieldDef* field = def.Field(TInitEnc::EntryName(entry));
        if (field == nullptr)
            continue;
        needEnc << field->Name;
        if (NeedsAlter(*field))
            needAlt << field->Name;
    }
    // Decided by the column definitions alone: when none needs altering, the table counts as
    // migrated and its values are not read.
    if (needAlt.isEmpty()) {
        Log(QStringLiteral("Skiped Migration - No String field found"));
        return true;
    }
    Log(QStringLiteral("Migrating the table..."));
    // Covers the restructuring and the data pass together. An exception in either rolls back both,
    // so the table does not stay behind with Memo columns and clear values.
    TTransaction transaction(db);
    Log(QStringLiteral("Altering Fields"));
    TTableDef converted = def;
    for (TFieldDef& field : converted.Fields)
        if (needAlt.contains(field.Name)) {
            field.Type = TFieldType::Memo;
            field.Size = 1;
            field.Encrypted = true;
        }
    db.Restructure(table, converted);

    Log(QStringLiteral("Start UpdateTableData"));
    TEncTable work;
    work.SetDatabase(&db);
    work.SetTableName(table);
    work.SetEncBase(const_cast<TEncBase*>(&EncBase));
    work.SetEncryptFields(list);
    work.Open();
    for (work.First(); !work.Eof(); work.Next()) {
        work.Edit();
        for (const QString& column : needEnc) {
            TField& field = work.FieldByName(column);
            // Assigning a field its own text is the step that enciphers: work knows the columns
            // from SetEncryptFields and puts the value into stored form when it is written.
            field.SetAsString(field.AsString());
        }
        work.Post();
    }
    Log(QStringLiteral("End UpdateTableData"));

    // Nothing is committed unless every value is now in stored form.
    for (work.First(); !work.Eof(); work.Next())
        for (const QString& column : needEnc) {
            // StoredValue is tested because the content of the column itself counts here. Null and
            // empty values have nothing to encipher and pass; a clear value throws, which rolls
            // the table back and sends MigrateTable to its fix and second attempt.
            const QVariant stored = work.FieldByName(column).StoredValue();
            if (!stored.isNull() && !stored.toString().isEmpty() && !TEncBase::IsStoredForm(stored.toString()))
                throw EDatabaseError(QStringLiteral("Error: value of %1 left in clear").arg(column));
        }
    work.Close();
    transaction.Commit();
    return true;
}

// Judges the folders again after the migration, sets FIsItValidDB and, on success, puts the
// version counter back to 1. On failure it tells the user what to do next.
void TEncDBMigrate::Validate() {
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    Log(QStringLiteral("Start ValidateMigrateTableForEncryption"));
    bool valid = true;
    bool companyTable = false;
    try {
        // ValidateFolder stands left of &&, so it runs even after an earlier folder failed and the
        // log shows the errors of each one.
        valid = ValidateFolder(env.BasePath) && valid;
        valid = ValidateFolder(env.DataPath) && valid;
        const QStringList companies = CompanyFolders(companyTable);
        // MigrateAll migrates nothing in this case either, so no verdict is given and FIsItValidDB
        // keeps its value.
        if (!companyTable)
            return;
        for (const QString& folder : companies)
            valid = ValidateFolder(folder) && valid;
    } catch (const std::exception& e) {
        Log(Describe(e));
        valid = false;
    }
    if (valid) {
        Log(QStringLiteral("Validation passed"));
        FIsItValidDB = true;
        if (env.SetEncDBUpdtVer)
            env.SetEncDBUpdtVer(1);
    } else {
        Log(QStringLiteral("Validation failed"));
        FIsItValidDB = false;
        // MigrateTableForEncryption has already raised the number. Starting from 1, the first
        // failed run reads 2 and asks for a relaunch, the second reads 3 and asks for a restart,
        // and the next one falls to the support text.
        const int version = env.EncDBUpdtVer ? env.EncDBUpdtVer() : 0;
        const QString close = QStringLiteral("\n\nPlease click OK to close the application.");
        QString text;
        if (version == 2)
            text = QStringLiteral("Release upgrade failed. Please relaunch the application to retry.") + close;
        else if (version == 3)
            text = QStringLiteral("Release upgrade failed again. The application could not access the necessary files.\n"
                                  "Please close application, restart your computer, and launch Quor again.") +
                   close;
        else
            text = QStringLiteral("Please Contact the Marlow Support. The application could not upgrade the DB for "
                                  "current client version, our support team will be able to assist.") +
                   close;
        TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok);
    }
    Log(QStringLiteral("End ValidateMigrateTableForEncryption"));
}

// Checks the type of the columns and not their values, which ConvertTable tests before it commits.
// A folder without a database and a table that does not exist both pass.
bool TEncDBMigrate::ValidateFolder(const QString& folder) {
    if (!HasDatabase(folder))
        return true;
    TDatabase& db = TDatabase::ForFolder(folder);
    bool valid = true;
    for (const QString& table : MigratedTables()) {
        if (OnTable)
            OnTable(folder, table);
        Log(QStringLiteral("Table Path = ") + folder);
        Log(QStringLiteral("Table Name = ") + table);
        if (!db.TableExists(table))
            continue;
        TTableDef def;
        try {
            def = db.TableDefinition(table);
        } catch (const std::exception& e) {
            Log(Describe(e));
            // An unreadable definition fails the folder, but the loop goes on so that the log
            // covers the remaining tables.
            valid = false;
            continue;
        }
        for (const QString& entry : TInitEnc::ColumnListForTable(table)) {
            const QString name = TInitEnc::EntryName(entry);
            Log(QStringLiteral("Field Name = ") + name);
            const TFieldDef* field = def.Field(name);
            if (field == nullptr)
                Log(QStringLiteral("Error: Field is Nil"));
            // A listed column missing from the table fails here, although ConvertTable passes over
            // it.
            if (field == nullptr || field->Type != TFieldType::Memo) {
                Log(QStringLiteral("Error: Field is not Memo field"));
                valid = false;
            }
        }
    }
    return valid;
}

// Deletes this migration's logs last modified more than seven days ago; the name pattern leaves
// other files in the folder alone.
void TEncDBMigrate::PurgeOldLogs() {
    const QDateTime limit = TClock::Instance().Now().addDays(-7);
    const QDir dir(LogFolder());
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*EncUpdtDB_*.Log")}, QDir::Files))
        if (info.lastModified() < limit)
            QFile::remove(info.absoluteFilePath());
}
