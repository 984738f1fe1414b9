/*
 * Turns the .xlsx workbooks of a folder into rows of the company's import table, marked XLSC, and
 * returns the control numbers stored. Each workbook is read first, its heading row is matched to
 * table columns, and its rows are written in one transaction; after the commit its numbers join
 * the result and the file is deleted. A workbook that cannot be read or stored is logged and stays
 * in the folder while the loop goes on to the next. A single unfit row is logged and skipped, or
 * stored with the reason for its refusal.
 */
#include "plugins/QZ_XLS/XlsImporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/catalogue/ImportBounds.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "platform/Clock.h"
#include "plugins/QZ_XLS/XlsxSheetReader.h"
#include "shell/LocaleFormats.h"

namespace {

// Appends to ImpError.log in the workbook's own folder. If the log cannot be opened the message is
// dropped and the import goes on; characters outside Latin-1 are lost.
void LogError(const QString& workbook, const QString& message) {
    const QDateTime now = TClock::Instance().Now();
    QFile log(QFileInfo(workbook).absolutePath() + QStringLiteral("/ImpError.log"));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(QStringLiteral("%1 %2 %3 %4\r\n")
                      .arg(QFileInfo(workbook).fileName(), TLocaleFormats::DateToStr(now.date()),
                           TLocaleFormats::TimeToStr(now.time()), message)
                      .toLatin1());
}

// Blanks count as empty, so a value of spaces is replaced while anything else from the sheet is
// kept.
void SetIfEmpty(TDataSet& row, const char* name, const QString& value) {
    TField& field = row.FieldByName(QLatin1String(name));
    if (field.AsString().trimmed().isEmpty())
        field.SetAsString(value);
}

// A sheet holds what the dealer keyed; a deal also needs the status and type of the station's
// processing and the number of its owners, else the entry form treats the owners as absent.
void CompleteDeal(TDataSet& row, int procType) {
    // With procType 0 a deal lacking both values gets "J" and "REGT"; with 1 or any other value it
    // gets "I" and "PEND".
    const bool twoStep = procType != 0;
    SetIfEmpty(row, "TransactionStatus", twoStep ? QStringLiteral("I") : QStringLiteral("J"));
    SetIfEmpty(row, "TransType", twoStep ? QStringLiteral("PEND") : QStringLiteral("REGT"));
    auto has = [&row](const char* name) { return !row.FieldByName(QLatin1String(name)).AsString().trimmed().isEmpty(); };
    // The second owner is tested first, so a deal with both last names gets 2, not 1. With
    // neither, OwnNames stays as the sheet left it.
    if (has("Own2LastName"))
        SetIfEmpty(row, "OwnNames", QStringLiteral("2"));
    else if (has("Own1LastName"))
        SetIfEmpty(row, "OwnNames", QStringLiteral("1"));
}

} // namespace

// Workbooks go in name order, ignoring case, so when two of them bring the same deal the later
// name wins.
QStringList TXlsImporter::ImportWorkbooks(const QString& companyPath, const QString& importDir, int procType) {
    QStringList controls;
    const QDir dir(importDir);
    QStringList books;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            books << dir.filePath(name);
    if (books.isEmpty())
        return controls;
    TEncTable import;
    import.SetDatabaseName(companyPath);
    import.SetTableName(MarlowTableName(ttRegImport));
    import.Open();
    // Every value is bounded by its column: a workbook with a longer memo value is refused.
    TImportBoundGuard bound(import, true);
    for (const QString& book : books) {
        QString error;
        const auto rows = TXlsxSheetReader::ReadFirstSheet(book, &error);
        if (!rows) {
            LogError(book, error);
            continue;
        }
        if (rows->isEmpty()) {
            LogError(book, QStringLiteral("The first sheet holds no rows"));
            continue;
        }
        const TXlsxSheetReader::TRow& names = rows->first();
        int controlColumn = -1;
        // Maps sheet column to table field. A blank or unknown heading gets no entry, and the
        // cells below it are ignored.
        QMap<int, TField*> fields;
        for (auto it = names.begin(); it != names.end(); ++it) {
            TField* f = it->trimmed().isEmpty() ? nullptr : import.FindField(it->trimmed());
            if (!f)
                continue;
            fields.insert(it.key(), f);
            if (f->FieldName().compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0)
                controlColumn = it.key();
        }
        if (controlColumn < 0) {
            LogError(book, QStringLiteral("The first row names no Control column"));
            continue;
        }
        // Kept apart from controls until the commit, so a workbook that fails adds no numbers to
        // the result.
        QStringList stored;
        try {
            // The deletes all run before the first Append, so they do not touch rows of this same
            // workbook, and they share its transaction with the inserts.
            TTransaction tx(*import.Database());
            // A deal the sheet brings again replaces the row an earlier sheet left (refused ones
            // among them), so that the mended row is the one imported.
            for (qsizetype r = 1; r < rows->size(); ++r)
                if (const QString control = rows->at(r).value(controlColumn).trimmed(); !control.isEmpty())
                    import.Database()->ExecSQL(
                        QStringLiteral("DELETE FROM %1 WHERE Control = :c AND MsgInd = 'XLSC'").arg(MarlowTableName(ttRegImport)),
                        {{QStringLiteral("c"), control}});
            import.Refresh();
            // Row 0 holds the headings. Messages count from 1, so r = 1 is reported as row 2.
            for (qsizetype r = 1; r < rows->size(); ++r) {
                const TXlsxSheetReader::TRow& cells = rows->at(r);
                const QString control = cells.value(controlColumn).trimmed();
                if (control.isEmpty()) {
                    // A row with no cells at all is passed over silently; one with cells but no
                    // control number is worth a message.
                    if (!cells.isEmpty())
                        LogError(book, QStringLiteral("Row %1 has no control number and is not imported").arg(r + 1));
                    continue;
                }
                if (const auto why = TImportBounds::ControlRefusal(control)) {
                    LogError(book, QStringLiteral("Row %1: %2; the row is not imported").arg(r + 1).arg(*why));
                    continue;
                }
                import.Append();
                // A value its column cannot hold is not cut or stored as it is: the row is kept
                // with its reason, and the spreadsheet import refuses it.
                std::optional<QString> refusal;
                for (auto it = cells.begin(); it != cells.end(); ++it)
                    if (TField* f = fields.value(it.key())) {
                        // The first refusal stays as the reason. Later cells are still stored, but
                        // no longer checked.
                        if (!refusal)
                            refusal = TImportBounds::ValueRefusal(*f, *it);
                        f->SetAsString(*it);
                    }
                // Must follow the cell loop, since it fills only what the sheet left blank.
                CompleteDeal(import, procType);
                if (refusal)
                    TImportBounds::MarkRefused(import, *refusal);
                import.FieldByName(QStringLiteral("MsgInd")).SetAsString(QStringLiteral("XLSC"));
                import.Post();
                // Read back from the field, so the caller gets the number as the table holds it,
                // not the cell's text.
                stored << import.FieldByName(QStringLiteral("Control")).AsString();
            }
            tx.Commit();
        } catch (const std::exception& e) {
            // A failure between Append and Post leaves a half-filled row; it is dropped so the
            // next workbook can use the same table object.
            if (import.State() == TDataSetState::Insert)
                import.Cancel();
            const auto* db = dynamic_cast<const EDatabaseError*>(&e);
            LogError(book, (db ? db->Message() : QString::fromUtf8(e.what())) +
                               QStringLiteral("; the workbook is refused and kept"));
            continue;
        }
        controls << stored;
        // Deleted only after the commit, so a failed workbook is still there for another try.
        QFile::remove(book);
    }
    return controls;
}
