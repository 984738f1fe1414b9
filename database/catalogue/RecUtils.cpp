/*
 * Copies and moves single rows between open datasets, copies, deletes and compacts whole tables,
 * and changes the defaults and lengths of string fields. The row methods check that both datasets
 * are open, choose the target row through the state of Dest, and leave the transfer and the post
 * to one shared routine. The table methods work through the database object of a folder and raise
 * engine errors again with a text that names the operation. Layout changes close the table for
 * their duration and reopen it if it was open. Many methods end by handling pending events, so
 * other handlers can run before they return.
 */
#include "database/catalogue/RecUtils.h"

#include <QCoreApplication>
#include <QDir>

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"
#include "database/engine/TableUpkeep.h"
#include "database/engine/Transaction.h"
#include "platform/Messages.h"

namespace {

using TKind = EDatabaseError::TKind;

const QString EngineErrorPrefix = QStringLiteral("SQLite Error: ");

[[noreturn]] void Raise(const QString& text, TKind kind = TKind::General) { throw EDatabaseError(text, kind); }

QString JoinPath(const QString& dir, const QString& name) { return QDir(dir).filePath(name); }

// A table without a database object yet is resolved through its database name, so closed tables
// work too.
TDatabase& DatabaseOf(TTable& table) {
    return table.Database() ? *table.Database() : TDatabase::Resolve(table.DatabaseName());
}

// The one table every field belongs to; raises the caller's texts otherwise.
TTable& CommonTable(const QList<TField*>& fields, const QString& notString, const QString& notTable,
                    const QString& notSame) {
    // Stays null for an empty list, so callers must return on one before they call this; the
    // dereference at the end relies on it.
    TTable* table = nullptr;
    for (TField* f : fields) {
        if (f->DataType() != TFieldType::Alpha)
            Raise(notString);
        auto* t = dynamic_cast<TTable*>(&f->DataSet());
        if (!t)
            Raise(notTable);
        if (table && table != t)
            Raise(notSame);
        table = t;
    }
    return *table;
}

// Closes the table for a layout change and puts it back into its old state afterwards.
class TReopenGuard {
public:
    // WasActive is read in the initialiser list, before the body closes the table; read later it
    // would always be false.
    explicit TReopenGuard(TTable& table) : Table(table), WasActive(table.Active()) { Table.Close(); }
    ~TReopenGuard() {
        if (WasActive) {
            // An exception that left this destructor would end the program, and the destructor
            // also runs while an error from the change is already on its way up.
            try {
                Table.Open();
            } catch (const EDatabaseError&) {
                // The change itself reports; a table that will not reopen shows up at its next use.
            }
        }
    }
    // A copy would reopen the table a second time, possibly while the change is still running.
    TReopenGuard(const TReopenGuard&) = delete;
    TReopenGuard& operator=(const TReopenGuard&) = delete;

private:
    TTable& Table;
    bool WasActive;
};

} // namespace

// Does nothing without an application object. Otherwise the handlers of waiting events run inside
// this call, so callers place it after their own work on the row or table is done.
void TRecUtils::ProcessMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void TRecUtils::RequireOpen(TDataSet& Source, TDataSet& Dest, const QString& text) {
    if (!Source.Active() || !Dest.Active())
        Raise(text, TKind::State);
}

// Writes the current row of Source into Dest by field name and posts it. A field that fails is
// reported in a message box and the loop goes on with the next one; an error from the post itself
// goes up to the caller.
void TRecUtils::CopyFields(TDataSet& Source, TDataSet& Dest, const QString& exceptField, bool reportMissing) {
    // Only a dataset that is merely browsing is switched here. After a caller's Append or Insert
    // the state is no longer Browse, so the values go into that new row instead of overwriting the
    // current one.
    if (Dest.State() == TDataSetState::Browse) {
        if (Dest.IsEmpty())
            Dest.Append();
        else
            Dest.Edit();
    }
    // Done before the loop because the values of all fields are about to be read from this row.
    if (auto* table = dynamic_cast<TTable*>(&Source))
        table->LoadAllFields();
    const QString except = exceptField.toUpper();
    for (int i = 0; i < Source.FieldCount(); ++i) {
        TField& source = Source.Fields(i);
        // Values of counter fields are not carried over, so a copy does not take the number of its
        // source row.
        if (source.DataType() == TFieldType::AutoInc)
            continue;
        if (!except.isEmpty() && source.FieldName().toUpper() == except)
            continue;
        TField* dest = Dest.FindField(source.FieldName());
        try {
            if (!dest) {
                // This raise is caught a few lines below, so a missing field costs one message and
                // does not stop the copy. Without reportMissing the field is skipped silently.
                if (reportMissing)
                    Raise(source.FieldName(), TKind::NotFound);
                continue;
            }
            dest->SetValue(source.Value());
        } catch (const EDatabaseError&) {
            TMessages::Instance().MessageDlg(QStringLiteral("CopyRecord error: ") + source.FieldName(), TMsgKind::Error,
                                             TMsgButtons::Ok);
        }
    }
    Dest.Post();
}

// Overwrites the current row of Dest when it is browsing a table with rows; an empty Dest gets a
// new row.
void TRecUtils::CopyRecord(TDataSet& Source, TDataSet& Dest) {
    RequireOpen(Source, Dest, QStringLiteral("Cannot copy when source or destination table is closed"));
    CopyFields(Source, Dest, QString(), false);
}

void TRecUtils::AppendRecord(TDataSet& Source, TDataSet& Dest) {
    RequireOpen(Source, Dest, QStringLiteral("Cannot append when source or destination table is closed"));
    // Must come before CopyFields, which would otherwise edit the current row of Dest.
    Dest.Append();
    CopyFields(Source, Dest, QString(), false);
    ProcessMessages();
}

void TRecUtils::InsertRecord(TDataSet& Source, TDataSet& Dest) {
    RequireOpen(Source, Dest, QStringLiteral("Cannot insert when source or destination table is closed"));
    Dest.Insert();
    CopyFields(Source, Dest, QString(), false);
    ProcessMessages();
}

// Like CopyRecord this fills the current row of Dest, not a new one; the appending and inserting
// variants open a row first.
void TRecUtils::MoveRecord(TDataSet& Source, TDataSet& Dest) {
    RequireOpen(Source, Dest, QStringLiteral("Cannot move when source or destination table is closed"));
    CopyFields(Source, Dest, QString(), false);
    // The delete comes last: the values are read from this row, and if the post in CopyFields
    // raises, the row stays in Source.
    Source.Delete();
    ProcessMessages();
}

void TRecUtils::MoveAppendRecord(TDataSet& Source, TDataSet& Dest) {
    RequireOpen(Source, Dest, QStringLiteral("Cannot move/append when source or destination table is closed"));
    Dest.Append();
    CopyFields(Source, Dest, QString(), false);
    // Reached only once the new row is posted, so a failed post leaves the source row in place.
    Source.Delete();
    ProcessMessages();
}

void TRecUtils::MoveInsertRecord(TDataSet& Source, TDataSet& Dest) {
    RequireOpen(Source, Dest, QStringLiteral("Cannot move/insert when source or destination table is closed"));
    Dest.Insert();
    CopyFields(Source, Dest, QString(), false);
    Source.Delete();
    ProcessMessages();
}

void TRecUtils::CompactTable(TTable& compactIt) {
    TDatabase& db = DatabaseOf(compactIt);
    {
        // The guard stands outside the try block, so the table is reopened after a failure as
        // well, and the inner braces end its life before events are handled. The upkeep object
        // receives the database, not this one table.
        TReopenGuard guard(compactIt);
        try {
            TTableUpkeep(db).Vacuum();
        } catch (const EDatabaseError& e) {
            Raise(EngineErrorPrefix + e.Message() + QStringLiteral(" Table not compacted"), e.Kind());
        }
    }
    ProcessMessages();
}

void TRecUtils::CopyTable(const QString& FromDir, const QString& SrcTblName, const QString& ToDir,
                          const QString& DestTblName) {
    try {
        TDatabase& from = TDatabase::Resolve(FromDir);
        TDatabase& to = TDatabase::Resolve(ToDir);
        const QString src = TableNameOfFile(SrcTblName);
        const QString dest = TableNameOfFile(DestTblName);
        // Raised inside the try block on purpose of the wrapping below: the final text names both
        // paths, and the NotFound kind is passed on.
        if (!from.TableExists(src))
            Raise(QStringLiteral("Table '%1' does not exist in %2").arg(src, from.Folder()), TKind::NotFound);
        // The addresses are compared, so two folder texts that resolve to the same database object
        // take the route within one database.
        if (&from == &to)
            from.CopyTable(src, dest);
        else
            from.CopyTableTo(src, to, dest, true, false);
    } catch (const EDatabaseError& e) {
        Raise(QStringLiteral("While copying ") + JoinPath(FromDir, SrcTblName) + QStringLiteral(" to ") +
                  JoinPath(ToDir, DestTblName) + QStringLiteral(", the ") +
                  QStringLiteral(" database engine generated the error '") + e.Message() + QStringLiteral("'"),
              e.Kind());
    }
    ProcessMessages();
}

void TRecUtils::DeleteTable(const QString& Dir, const QString& TblName) {
    try {
        TDatabase& db = TDatabase::Resolve(Dir);
        const QString name = TableNameOfFile(TblName);
        // A false result means there was nothing to drop, and it is reported as NotFound with the
        // path added below.
        if (!db.DropTable(name))
            Raise(QStringLiteral("Table '%1' does not exist in %2").arg(name, db.Folder()), TKind::NotFound);
    } catch (const EDatabaseError& e) {
        Raise(QStringLiteral("While deleting ") + JoinPath(Dir, TblName) +
                  QStringLiteral(", the database engine generated the error '") + e.Message() + QStringLiteral("'"),
              e.Kind());
    }
    ProcessMessages();
}

// Appends every row of the source table to an existing destination table, all in one transaction
// on the destination database. Unlike CopyFields it does not skip counter fields, and the first
// error ends the copy.
void TRecUtils::CopyAllRecords(const QString& FromDir, const QString& SrcTblName, const QString& ToDir,
                               const QString& DestTblName) {
    try {
        TTable source;
        source.SetDatabaseName(FromDir);
        source.SetTableName(SrcTblName);
        TTable dest;
        dest.SetDatabaseName(ToDir);
        dest.SetTableName(DestTblName);
        source.Open();
        dest.Open();
        // Destination fields are looked up by name once, before the first row, so the column order
        // of the two tables may differ. The pointers are used while both tables stay open.
        std::vector<std::pair<TField*, TField*>> pairs;
        for (int i = 0; i < source.FieldCount(); ++i)
            pairs.emplace_back(&source.Fields(i), &dest.FieldByName(source.Fields(i).FieldName()));
        TTransaction transaction(*dest.Database());
        for (source.First(); !source.Eof(); source.Next()) {
            source.LoadAllFields();
            dest.Append();
            for (const auto& [from, to] : pairs)
                to->SetValue(from->Value());
            dest.Post();
            ProcessMessages();
        }
        // Reached only after the last row has been posted; an exception in the loop leaves without
        // committing.
        transaction.Commit();
    } catch (const std::exception& e) {
        // Database errors carry their own message text, other exceptions only what(). The new
        // error is of kind General in both cases, because the original kind is not passed on.
        const auto* db = dynamic_cast<const EDatabaseError*>(&e);
        Raise(QStringLiteral("While copying record from ") + JoinPath(FromDir, SrcTblName) + QStringLiteral(" to ") +
              JoinPath(ToDir, DestTblName) + QStringLiteral(", the exception '") +
              (db ? db->Message() : QString::fromLocal8Bit(e.what())) + QStringLiteral("' was raised"));
    }
}

void TRecUtils::SetStringFieldDefault(const QList<TField*>& field, const QStringList& newVal) {
    // The lists are paired by position, so two fields with one value are refused before the table
    // is touched.
    if (field.size() != newVal.size())
        Raise(QStringLiteral("Array size mismatch between 'field' and 'newVal'"));
    if (field.isEmpty())
        return;
    TTable& table = CommonTable(field, QStringLiteral("Can only change field defaults for a string field"),
                                QStringLiteral("Can only change field defaults for fields of a TTable"),
                                QStringLiteral("Can only change field defaults for fields from the same dataset"));
    // The field objects go away when the table closes; keep their names.
    QStringList names;
    for (TField* f : field)
        names << f->FieldName();
    TDatabase& db = DatabaseOf(table);
    const QString tableName = table.TableName();
    // Created after all checks, so a refused call leaves the table open. It outlives the
    // transaction, which is gone before the table reopens.
    TReopenGuard guard(table);
    try {
        TTransaction transaction(db);
        // Defaults longer than 255 characters are cut to the first 255. The commit follows the
        // loop, so it is reached only when every default was accepted.
        for (int i = 0; i < names.size(); ++i)
            db.SetFieldDefault(tableName, names[i], newVal[i].left(255));
        transaction.Commit();
    } catch (const EDatabaseError& e) {
        Raise(EngineErrorPrefix + e.Message() + QStringLiteral(" Field defaults not changed"), e.Kind());
    }
}

QString TRecUtils::GetStringFieldDefault(TField& field) {
    if (field.DataType() != TFieldType::Alpha)
        Raise(QStringLiteral("Can only get field defaults for a string field"));
    auto* table = dynamic_cast<TTable*>(&field.DataSet());
    if (!table)
        Raise(QStringLiteral("Can only get field defaults for fields of a TTable"));
    // Only reads the definition, so the table is not closed here.
    try {
        return DatabaseOf(*table).FieldDefault(table->TableName(), field.FieldName());
    } catch (const EDatabaseError& e) {
        Raise(EngineErrorPrefix + e.Message() + QStringLiteral(" Field defaults not changed"), e.Kind());
    }
}

void TRecUtils::ChangeStringFieldLength(const QList<TField*>& field, const QList<int>& newLen) {
    if (field.size() != newLen.size())
        Raise(QStringLiteral("Array size mismatch between 'field' and 'newLen'"));
    if (field.isEmpty())
        return;
    TTable& table = CommonTable(field, QStringLiteral("Can only change length of a string field"),
                                QStringLiteral("Can only change length of fields in a TTable"),
                                QStringLiteral("Can only change length of fields from the same dataset"));
    // Names are collected before the guard closes the table, as the field objects do not survive
    // that.
    QStringList names;
    for (TField* f : field)
        names << f->FieldName();
    TDatabase& db = DatabaseOf(table);
    const QString tableName = table.TableName();
    TReopenGuard guard(table);
    try {
        // Starts from the full current definition and changes only the sizes of the named fields,
        // so the other columns go back as they were. With fields A and B and lengths 10 and 30, A
        // becomes 10 and B 30 in a single restructure.
        TTableDef def = db.TableDefinition(tableName);
        for (int i = 0; i < names.size(); ++i)
            def.Fields[def.FieldIndex(names[i])].Size = newLen[i];
        db.Restructure(tableName, def);
    } catch (const EDatabaseError& e) {
        Raise(EngineErrorPrefix + e.Message() + QStringLiteral(" String field length not changed"), e.Kind());
    }
    ProcessMessages();
}
