/*
 * Turns one delimited text file into rows of Table, steered by a definition file whose lines match
 * the record's fields by position. Execute loads the definition and the whole import file, then
 * ImportRecords unscrambles the bytes in memory, checks them and lets NextRecord cut them into
 * records. ImportRecord splits each record and passes its values to StoreFieldValue before posting
 * the row. Definition is filled before the records are read and cleared afterwards. Trouble with a
 * single value or record is logged and the run goes on, while a disk failure in a post is thrown
 * on to the caller.
 */
#include "dealersys/import/MarlowImport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <algorithm>
#include <exception>
#include <optional>

#include "database/catalogue/ImportBounds.h"
#include "database/crypto/DealFileScrambler.h"
#include "database/engine/DataSet.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "database/engine/DatabaseError.h"
#include "platform/Clock.h"
#include "shell/LocaleFormats.h"

namespace dealersys {

namespace {

// Cuts the next record out of data at pos; false at the end. tooLong: a full window without
// a record delimiter.
bool NextRecord(const QByteArray& data, qsizetype& pos, char fieldDelimiter, char recordDelimiter,
                QByteArray& record, bool& tooLong) {
    // pos moves past every window that is cut, an overlong one included. A window holds at least
    // one byte here, so a caller's loop comes to an end.
    tooLong = false;
    if (pos >= data.size())
        return false;
    const qsizetype window = std::min(TMarlowImport::RecordWindow, data.size() - pos);
    const qsizetype at = data.indexOf(recordDelimiter, pos);
    qsizetype length = window;
    // The delimiter stays in the cut: with pos 0 and the delimiter at 9, length is 10 and the next
    // record starts at 10. A last record shorter than the window needs no delimiter.
    if (at >= 0 && at < pos + window)
        length = at - pos + 1;
    else if (window == TMarlowImport::RecordWindow && pos + window < data.size())
        tooLong = true;
    else if (window == TMarlowImport::RecordWindow && at < 0 && pos + window == data.size())
        tooLong = false;  // the file's last record fills the window exactly
    record = data.mid(pos, length);
    pos += length;
    qsizetype end = record.size();
    // Trailing empty fields go together with the line end: with "," and a line feed as delimiters,
    // "A,B,," plus CR LF becomes "A,B", so its last columns are never stored. A zero byte stops
    // the stripping.
    while (end > 0) {
        const auto b = quint8(record[end - 1]);
        if ((b >= 1 && b <= 31) || char(b) == fieldDelimiter)
            --end;
        else
            break;
    }
    record.truncate(end);
    return true;
}

} // namespace

QString TMarlowImport::ExtractStr(const QString& text, int index, QChar delimiter) {
    if (index < 1)
        return QString();
    const QStringList parts = text.split(delimiter);
    return index <= parts.size() ? parts[index - 1] : QString();
}

void TMarlowImport::ReverseStr(QString& text) {
    std::reverse(text.begin(), text.end());
}

QString TMarlowImport::ErrorLogPath(const QString& importFileName) {
    return QFileInfo(importFileName).absolutePath() + QStringLiteral("/ImpError.log");
}

void TMarlowImport::LogError(const QString& message) const {
    const QDateTime now = TClock::Instance().Now();
    // The one arg call fills all four places in a single pass, so a "%1" inside a file name or
    // message is not replaced again.
    const QString line = QStringLiteral("%1 %2 %3 %4\r\n")
                             .arg(QFileInfo(ImportFileName).fileName(), TLocaleFormats::DateToStr(now.date()),
                                  TLocaleFormats::TimeToStr(now.time()), message);
    QFile log(ErrorLogPath(ImportFileName));
    // Logging is best effort: when the log cannot be opened the message is dropped and the import
    // carries on.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line.toLatin1());
}

QList<QByteArray> TMarlowImport::SplitRecords(const QByteArray& data, qsizetype start, char fieldDelimiter,
                                              char recordDelimiter, bool* tooLong) {
    QList<QByteArray> records;
    qsizetype pos = start;
    QByteArray record;
    bool longRecord = false;
    if (tooLong)
        *tooLong = false;
    // Uses the same cutter as ImportRecords. At an overlong window the loop stops, and the records
    // before it are still returned.
    while (NextRecord(data, pos, fieldDelimiter, recordDelimiter, record, longRecord)) {
        if (longRecord) {
            if (tooLong)
                *tooLong = true;
            break;
        }
        if (!record.isEmpty())
            records << record;
    }
    return records;
}

QList<QByteArray> TMarlowImport::SplitFields(const QByteArray& record, char fieldDelimiter, char recordDelimiter,
                                             bool fieldsQuoted) {
    QList<QByteArray> fields;
    const qsizetype n = record.size();
    qsizetype start = 0;
    bool inQuotes = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = record[i];
        // An opening quote moves start behind itself, and delimiters up to the closing quote count
        // as text. For "A,B",C the comma at 2 is skipped; at the comma at 5 the length 4 loses its
        // closing quote, which gives A,B and then C.
        if (fieldsQuoted && c == '"') {
            inQuotes = !inQuotes;
            if (inQuotes) {
                start = i + 1;
                continue;
            }
        }
        if (inQuotes)
            continue;
        if (c == fieldDelimiter || c == recordDelimiter || i == n - 1) {
            qsizetype end = i;
            // The last field usually has no delimiter behind it, so its end is one past the final
            // byte; otherwise that byte would be cut off.
            if (i == n - 1 && c != fieldDelimiter && c != recordDelimiter)
                end = n;
            qsizetype length = std::max<qsizetype>(0, end - start);
            if (fieldsQuoted && end - 1 >= start && record[end - 1] == '"')
                --length;
            fields << record.mid(start, length);
            start = end + 1;
        }
    }
    return fields;
}

bool TMarlowImport::CheckFiles() {
    bool ok = true;
    // Both files are checked before returning, so one run logs both when both are missing.
    if (!QFileInfo::exists(ImportFileName)) {
        LogError(QStringLiteral("Import file not found: ") + ImportFileName);
        ok = false;
    }
    if (!QFileInfo::exists(DataDefFilename)) {
        LogError(QStringLiteral("Data definition file not found:") + DataDefFilename);
        ok = false;
    }
    return ok;
}

void TMarlowImport::Progress(qsizetype position, qsizetype size) {
    // Guards the divisions below against a zero size. At byte 250 of 1000 a bar with maximum 200
    // is set to 50, and OnProgress gets 25.
    if (size <= 0)
        return;
    if (ProgressBar)
        ProgressBar->setValue(int(double(position) / double(size) * ProgressBar->maximum()));
    if (OnProgress)
        OnProgress(int(double(position) / double(size) * 100));
}

bool TMarlowImport::Execute() {
    ValueLost = false;
    if (ProgressBar)
        ProgressBar->setValue(ProgressBar->minimum());
    if (!CheckFiles())
        return false;

    QFile def(DataDefFilename);
    if (!def.open(QIODevice::ReadOnly)) {
        LogError(QStringLiteral("Unable to open definition file") + DataDefFilename);
        return false;
    }
    Definition.clear();
    for (QByteArray line : def.readAll().split('\n')) {
        while (line.endsWith('\r'))
            line.chop(1);
        Definition << QString::fromLatin1(line);
    }
    // Only blank lines at the end are dropped. One in the middle must stay, because a line's
    // position decides which field it describes.
    while (!Definition.isEmpty() && Definition.last().isEmpty())
        Definition.removeLast();

    QFile in(ImportFileName);
    if (!in.open(QIODevice::ReadOnly)) {
        LogError(QStringLiteral("Unable to open import file: ") + ImportFileName);
        return false;
    }
    QByteArray data = in.readAll();
    in.close();

    if (!Table) {
        LogError(QStringLiteral("Unable to open destination table: (none)"));
        return false;
    }
    // Remembered so that a table the caller had open stays open, and one opened here is closed
    // again.
    const bool wasOpen = Table->Active();
    try {
        if (!wasOpen)
            Table->Open();
    } catch (const std::exception&) {
        LogError(QStringLiteral("Unable to open destination table: ") + Table->DisplayName());
        return false;
    }
    bool result = false;
    // Held until the table is cancelled and closed, then rethrown at the end.
    std::exception_ptr diskFailure;
    try {
        result = ImportRecords(data);
    } catch (const EDatabaseError& e) {
        // A database that cannot be written (a full disk) ends the whole run, not this file.
        if (e.Kind() == EDatabaseError::TKind::Io)
            diskFailure = std::current_exception();
        else
            LogError(QString::fromUtf8(e.what()));
        result = false;
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()));
        result = false;
    }
    // A failure while tidying up is swallowed so that it does not replace the result or the disk
    // failure already held.
    try {
        if (Table->State() == TDataSetState::Insert || Table->State() == TDataSetState::Edit)
            Table->Cancel();
        if (!wasOpen)
            Table->Close();
    } catch (const std::exception&) {
    }
    Definition.clear();
    if (diskFailure)
        std::rethrow_exception(diskFailure);
    return result;
}

bool TMarlowImport::ImportRecords(QByteArray& data) {
    const QString ext = QFileInfo(ImportFileName).suffix().toUpper();
    const bool reyRule = ext == QLatin1String("REY");
    // Must come before the content check and the cutting, which both need the plain bytes. Only
    // the copy in memory changes.
    if (Encrypted)
        TDealFileScrambler().Scramble(data, QFileInfo(ImportFileName).fileName(), CryptKeyUpper);
    qsizetype pos = reyRule ? 12 : 0;
    // Read as it was written: damaged or random bytes are no deal file.
    if (const auto why = TImportBounds::ContentRefusal(data.mid(pos))) {
        LogError(*why + QStringLiteral("; the file is refused and kept, nothing of it was imported"));
        return false;
    }
    bool allPosted = true;
    QByteArray record;
    bool tooLong = false;
    // Rows are committed in batches: a commit of its own for every row costs a disk flush each.
    // Whatever was posted before a failure stays stored, as row by row.
    TDatabase* db = Table->Database();
    std::optional<TTransaction> batch;
    int inBatch = 0;
    // Without a database there is no batch, and only the counter is reset.
    auto commit = [&] {
        if (batch)
            batch->Commit();
        batch.reset();
        inBatch = 0;
    };
    try {
        while (NextRecord(data, pos, FieldDelimiter, RecordDelimiter, record, tooLong)) {
            if (tooLong) {
                commit();
                // pos already stands behind the overlong window, so the window's start is pos -
                // RecordWindow, and the search from pos tells whether a delimiter follows later.
                LogError(QStringLiteral("Record longer than %1 bytes %2 at byte %3")
                             .arg(RecordWindow)
                             .arg(data.indexOf(RecordDelimiter, pos) >= 0 ? QStringLiteral("before its record delimiter")
                                                                          : QStringLiteral("without a record delimiter"))
                             .arg(pos - RecordWindow));
                return false;
            }
            if (db && !batch)
                batch.emplace(*db);
            if (!record.isEmpty() && !ImportRecord(record))
                allPosted = false;
            // Empty and refused records count too, so a batch can hold fewer rows than BatchRows.
            if (++inBatch >= BatchRows)
                commit();
            Progress(pos, data.size());
        }
        commit();
    } catch (...) {
        // An exception from a hook can leave a half-filled row pending. It is cancelled first,
        // then the rows posted earlier are committed; a failure of that commit is swallowed so
        // that the first exception is the one passed on.
        if (Table->State() == TDataSetState::Insert || Table->State() == TDataSetState::Edit)
            Table->Cancel();
        try {
            commit();
        } catch (const std::exception&) {
        }
        throw;
    }
    return allPosted;
}

bool TMarlowImport::ImportRecord(const QByteArray& record) {
    // Line1FieldNames skips the first line of the definition, not a record of the import file.
    int defLine = Line1FieldNames ? 1 : 0;
    Table->Append();
    if (OnNewRecord)
        OnNewRecord(*Table);
    for (const QByteArray& raw : SplitFields(record, FieldDelimiter, RecordDelimiter, FieldsQuoted)) {
        // Fields beyond the last definition line get an empty name and type, and StoreFieldValue
        // does not store them.
        const QString line = defLine < Definition.size() ? Definition[defLine] : QString();
        ++defLine;
        const QString typeText = ExtractStr(line, DataTypeCol, QLatin1Char(','));
        const QChar type = typeText.isEmpty() ? QChar() : typeText[0];
        StoreFieldValue(QString::fromLatin1(raw), ExtractStr(line, FieldNameCol, QLatin1Char(',')), type);
    }
    bool cancel = false;
    if (OnBeforePost)
        OnBeforePost(*Table, cancel);
    // A row turned down by the hook counts as handled: returning true keeps it from making Execute
    // false.
    if (cancel) {
        Table->Cancel();
        return true;
    }
    try {
        Table->Post();
    } catch (const EDatabaseError& e) {
        // The row is cancelled before the rethrow, so the table is out of its insert state when
        // ImportRecords commits the earlier rows.
        Table->Cancel();
        // A full disk is no fault of the record: the run ends.
        if (e.Kind() == EDatabaseError::TKind::Io)
            throw;
        LogError(QString::fromUtf8(e.what()));
        return false;
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()));
        Table->Cancel();
        return false;
    }
    return true;
}

void TMarlowImport::StoreFieldValue(const QString& value, const QString& fieldName, QChar dataType) {
    QString v = value;
    QString name = fieldName;
    // The hook works on copies, and those are what is stored. It also sees fields without a name
    // in the definition, which are then skipped. The type letter goes only to the hook; the value
    // is stored as text.
    if (OnChangeFieldValue)
        OnChangeFieldValue(v, name, dataType);
    if (fieldName.isEmpty())
        return;
    try {
        Table->FieldByName(name).SetAsString(v);
    } catch (const std::exception& e) {
        LogError(QString::fromUtf8(e.what()));
        // A refused value leaves the result alone, so Execute can return true with ValueLost set;
        // a caller has to look at both.
        ValueLost = true;
    }
}

} // namespace dealersys
