/*
 * Converts the rows of a table to one delimited line and back. Build walks the table, turns each
 * field into text and refuses values that contain a delimiter; Records cuts such a line into
 * string lists; Restore writes those lists into a table in place of its rows. Fields are matched
 * by position and not by name, so both sides need the same field order. Password fields are
 * deciphered on the way out and enciphered on the way in, which keeps the stored form tied to the
 * cipher passed by the caller.
 */
#include "dealersys/accounting/AITransferLine.h"

#include "database/crypto/EncBase.h"
#include "database/crypto/EncCodec.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "platform/Latin1.h"

namespace {

// Field names are compared without regard to case, so the caller's list need not match the
// spelling in the table.
bool IsPassword(const QStringList& fields, const QString& name) { return fields.contains(name, Qt::CaseInsensitive); }

// Gives the transfer form of one field. Null becomes an empty text, which Restore turns back into
// a cleared field.
QString FieldText(TField& f, const QStringList& passwordFields, const TEncBase& cipher) {
    if (f.IsNull())
        return QString();
    switch (f.DataType()) {
    case TFieldType::Logical: return f.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Short:
    case TFieldType::Integer:
    case TFieldType::AutoInc: return QString::number(f.AsInteger());
    default: break;
    }
    // For a password field the table has to hand out the stored form here; a table that deciphers
    // by itself would have its clear text deciphered a second time.
    const QString text = f.AsString();
    if (IsPassword(passwordFields, f.FieldName()))
        return TEncCodec::TrimControl(cipher.DecryptString(text));
    return text;
}

} // namespace

// Two detail rows, one with 5 and true, the next with 6 and null, give "5@True@1^6@@2^". The line
// is filled only after the last row, so a refused value leaves it empty.
bool TAITransferLine::Build(TTable& table, bool detail, const QStringList& passwordFields, const TEncBase& cipher,
                            const QString& tableName, QByteArray& line, QString& error) {
    line.clear();
    error.clear();
    QString text;
    int row = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        ++row;
        QStringList values;
        for (int i = 0; i < table.FieldCount(); ++i) {
            TField& f = table.Fields(i);
            const QString value = FieldText(f, passwordFields, cipher);
            // The check runs on the deciphered text, so a password that contains a delimiter is
            // caught as well.
            if (value.contains('@') || value.contains('^')) {
                error = QStringLiteral("The field %1 of %2 holds \"@\" or \"^\", which the transfer cannot carry.\r"
                                       "Change the value and send again.")
                            .arg(f.FieldName(), tableName);
                return false;
            }
            values << value;
        }
        if (detail)
            values << QString::number(row);
        text += values.join('@') + '^';
    }
    line = text.toLatin1();
    return true;
}

// "5@True^6@^^7" gives two records, 5 and True, then 6 and an empty field; the 7 lies behind an
// empty record and is not read.
QList<QStringList> TAITransferLine::Records(const QByteArray& fileContent) {
    QByteArray first = fileContent;
    const qsizetype end = first.indexOf('\n');
    if (end >= 0)
        first.truncate(end);
    // Drops the carriage return that a CRLF line end leaves behind; otherwise it would form a last
    // record of its own.
    if (first.endsWith('\r'))
        first.chop(1);
    QList<QStringList> records;
    for (const QString& record : QString::fromLatin1(first).split('^')) {
        // The "^" after the last record also makes split return an empty piece, which ends the
        // loop here.
        if (record.isEmpty())
            break;
        records << record.split('@');
    }
    return records;
}

bool TAITransferLine::Restore(TTable& table, const QList<QStringList>& records, bool detail,
                              const QStringList& passwordFields, const TEncBase& cipher, QString& error) {
    error.clear();
    if (!table.Database()) {
        error = QStringLiteral("No database");
        return false;
    }
    try {
        if (!table.Active())
            table.Open();
        // Emptying and refilling share this transaction, and Commit is reached only after every
        // record has been posted.
        TTransaction transaction(*table.Database());
        table.EmptyTable();
        table.Refresh();
        const int fields = table.FieldCount();
        for (const QStringList& record : records) {
            table.Append();
            // Fields beyond those of the table are ignored, which is how the trailing row number
            // of a detail record is dropped. A shorter record leaves the remaining fields as
            // Append set them.
            const int count = int(qMin<qsizetype>(record.size(), detail ? fields : fields));
            for (int i = 0; i < count; ++i) {
                TField& f = table.Fields(i);
                const QString& value = record.at(i);
                if (value.isEmpty()) {
                    f.Clear();
                    continue;
                }
                switch (f.DataType()) {
                case TFieldType::Logical:
                    // Anything but the two words is refused, so a shifted or damaged record stops
                    // the restore and is not taken as false.
                    if (value.compare("True", Qt::CaseInsensitive) != 0 && value.compare("False", Qt::CaseInsensitive) != 0)
                        throw EDatabaseError(QStringLiteral("'%1' is not a valid value of %2").arg(value, f.FieldName()),
                                             EDatabaseError::TKind::BadValue);
                    f.SetAsBoolean(value.compare("True", Qt::CaseInsensitive) == 0);
                    break;
                case TFieldType::Short:
                case TFieldType::Integer:
                case TFieldType::AutoInc: {
                    bool ok = false;
                    // Parsing as 64 bits first lets the range check refuse 2147483648 instead of
                    // storing a wrapped number.
                    const qint64 n = value.trimmed().toLongLong(&ok);
                    if (!ok || n < INT32_MIN || n > INT32_MAX)
                        throw EDatabaseError(QStringLiteral("'%1' is not a valid integer of %2").arg(value, f.FieldName()),
                                             EDatabaseError::TKind::BadValue);
                    f.SetAsInteger(n);
                    break;
                }
                default:
                    f.SetAsString(IsPassword(passwordFields, f.FieldName()) ? cipher.EncryptString(value) : value);
                    break;
                }
            }
            table.Post();
        }
        transaction.Commit();
        table.Refresh();
        return true;
    } catch (const std::exception& e) {
        // The transaction object lives inside the try block and is already destroyed here. A row
        // still being appended has to be cancelled before the table is refreshed.
        if (table.Active() && table.State() != TDataSetState::Browse)
            table.Cancel();
        // A failing refresh is swallowed so that the caller gets the error that stopped the
        // restore.
        try {
            table.Refresh();
        } catch (const std::exception&) {
        }
        error = QString::fromUtf8(e.what());
        return false;
    }
}
