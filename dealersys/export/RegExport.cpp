/*
 * Turns six group flags and a date range into a table of text and writes that table as CSV or as a
 * workbook. Columns translates the flags into pairs of field and header, Select builds the query
 * from them and reads the whole result into memory, and WriteCsv or WriteWorkbook then works from
 * that table alone. The functions are static and keep no state between calls, so the caller
 * carries flags, codes and table from one step to the next.
 */
#include "dealersys/export/RegExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"

namespace {

// The order in these lists is the column order of the export, and each name serves both as SQL
// column and as header.
const char* const OwnerFields[] = {"Own1FirstName", "Own1MiddleName", "Own1LastName", "Own2FirstName",
                                   "Own2MiddleName", "Own2LastName", "OwnAddress1", "OwnAddress2",
                                   "OwnCity", "OwnState", "OwnZIP"};
const char* const LesseeFields[] = {"LeaseFirstName", "LeaseMiddleName", "LeaseName", "LeaseAddress",
                                    "LeaseCity", "LeaseState", "LeaseZIP"};
const char* const LienFields[] = {"Lien1LastName", "Lien1Address", "Lien1City", "Lien1State", "Lien1ZIP",
                                  "Lien2LastName", "Lien2Address", "Lien2City", "Lien2State", "Lien2ZIP"};

// The value in double quotes as 8-bit text, an inner double quote doubled.
void AppendQuoted(QByteArray& out, const QString& value) {
    // Characters outside Latin-1 cannot be kept in this conversion.
    const QByteArray bytes = value.toLatin1();
    out += '"';
    if (!bytes.contains('"')) {
        out += bytes;
    } else {
        for (const char c : bytes) {
            if (c == '"')
                out += '"';
            out += c;
        }
    }
    out += '"';
}

} // namespace

TRegExport::TGroups TRegExport::GroupsFromFlags(const QString& flags) {
    TGroups groups{};
    // The size test comes before the access, so a short text is never read past its end: "101"
    // checks egOwner and egLienHolder only.
    for (int i = 0; i < egCount; ++i)
        groups[size_t(i)] = i < flags.size() && flags[i] == QLatin1Char('1');
    return groups;
}

QString TRegExport::FlagsFromGroups(const TGroups& groups, const QString& oldFlags) {
    // Padding guarantees that positions 0 to 5 exist before they are overwritten, and later
    // characters survive: "00000011" with only egOwner checked becomes "10000011".
    QString flags = oldFlags.leftJustified(8, QLatin1Char('0'));
    for (int i = 0; i < egCount; ++i)
        flags[i] = groups[size_t(i)] ? QLatin1Char('1') : QLatin1Char('0');
    return flags;
}

bool TRegExport::AnyChecked(const TGroups& groups) {
    for (bool g : groups)
        if (g)
            return true;
    return false;
}

QList<TRegExport::TColumn> TRegExport::Columns(const TGroups& groups) {
    QList<TColumn> columns;
    auto add = [&columns](const auto& fields) {
        for (const char* f : fields)
            columns << TColumn{QLatin1String(f), QLatin1String(f)};
    };
    if (groups[egOwner])
        add(OwnerFields);
    if (groups[egLessee])
        add(LesseeFields);
    if (groups[egLienHolder])
        add(LienFields);
    if (groups[egFee]) {
        // The empty field name marks the computed column; Select reads Section9 in its place and
        // passes the value through FeeText.
        columns << TColumn{QString(), QStringLiteral("Fees Detail Description")};
        columns << TColumn{QStringLiteral("EFTAmount"), QStringLiteral("EFTAmount")};
    }
    if (groups[egVehicle]) {
        for (const char* f : {"VehVIN", "VehMake", "VehBody", "VehYear"})
            columns << TColumn{QLatin1String(f), QLatin1String(f)};
        // Here and for TempTagNum below, the header differs from the database field the value is
        // read from.
        columns << TColumn{QStringLiteral("MotorHomeChassis"), QStringLiteral("StockNumber")};
    }
    if (groups[egPlate]) {
        for (const char* f : {"Plate", "PlateExpDate", "PlateIssueDate"})
            columns << TColumn{QLatin1String(f), QLatin1String(f)};
        columns << TColumn{QStringLiteral("MotorHomeBody"), QStringLiteral("TempTagNum")};
    }
    return columns;
}

QString TRegExport::FormatAmount(double amount) {
    // Rounding to whole cents before splitting keeps the two parts consistent. The sign is taken
    // from the cents, since -0.5 has a whole part of 0 and must still print as "-$0.50".
    const qint64 cents = qRound64(amount * 100);
    const qint64 whole = (cents < 0 ? -cents : cents) / 100;
    QString digits = QString::number(whole);
    // Commas go in from the right, so an insertion does not shift the places still to come:
    // "1234567" becomes "1234,567", then "1,234,567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return QStringLiteral("%1$%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString(), digits)
        .arg((cents < 0 ? -cents : cents) % 100, 2, 10, QLatin1Char('0'));
}

QString TRegExport::FeeText(const QString& section9, const QMap<QString, QString>& codes) {
    // Views into the text: the export runs this for every row.
    const qsizetype at = section9.indexOf(QLatin1Char('@'));
    const QStringView fees = at < 0 ? QStringView(section9) : QStringView(section9).left(at);
    QString text;
    int shown = 0;
    int index = 0;
    for (const QStringView part : fees.tokenize(QLatin1Char(';'))) {
        // Empty parts count towards the ten as well, because the index advances before they are
        // skipped.
        if (index++ >= 10)
            break;
        if (part.isEmpty())
            continue;
        const qsizetype bar = part.indexOf(QLatin1Char('|'));
        const QString code = (bar < 0 ? part : part.left(bar)).toString();
        QStringView amountText;
        // The amount ends at a second bar if there is one, so "T|15|x" yields 15. A part with no
        // bar, or with an unreadable amount, is shown as $0.00.
        if (bar >= 0) {
            const qsizetype next = part.indexOf(QLatin1Char('|'), bar + 1);
            amountText = next < 0 ? part.mid(bar + 1) : part.mid(bar + 1, next - bar - 1);
        }
        bool ok = false;
        double amount = amountText.trimmed().toDouble(&ok);
        if (!ok)
            amount = 0;
        if (shown > 0)
            text += QLatin1Char(' ');
        text += codes.value(code, code);
        text += QLatin1Char(':');
        text += FormatAmount(amount);
        text += QLatin1Char(';');
        ++shown;
    }
    return text;
}

QString TRegExport::ColumnLetters(int column) {
    QString letters;
    // There is no digit for zero in this numbering, hence the n - 1: 28 gives 'B' and leaves 1,
    // which gives 'A', so the result is "AB". Numbers below 1 give an empty text.
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString TRegExport::CellName(int row, int column) { return ColumnLetters(column) + QString::number(row); }

TRegExport::TTable TRegExport::Select(const QString& companyFolder, const TGroups& groups, const QDate& start,
                                      const QDate& end, const QMap<QString, QString>& codes,
                                      const std::function<void(int, int)>& progress) {
    const QList<TColumn> columns = Columns(groups);
    TTable table;
    for (const TColumn& c : columns)
        table.Header << c.Header;
    // Without columns the SELECT list would be empty and the statement invalid.
    if (columns.isEmpty())
        return table;
    QStringList fields;
    for (const TColumn& c : columns)
        fields << (c.Field.isEmpty() ? QStringLiteral("Section9") : c.Field);
    // Column names come from the fixed lists above; the dates are bound.
    const QString list = fields.join(QStringLiteral(", "));
    // Both halves use the same list, as UNION needs matching columns. UNION compares only the
    // selected columns, so registrations that agree in all of them come out as one row. COALESCE
    // keeps rows whose status is null, which a bare <> would drop.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE DMVDate >= :s AND DMVDate <= :e "
                                       "AND COALESCE(TransactionStatus, '') <> 'I' "
                                       "UNION SELECT %1 FROM %3 WHERE DMVDate >= :s AND DMVDate <= :e")
                            .arg(list, MarlowTableName(ttReg), MarlowTableName(ttRegPurge));
    TQuery query;
    query.SetDatabase(&TDatabase::ForFolder(companyFolder));
    query.SetSQL(sql);
    // Bound as yyyyMMdd text, in which alphabetical order equals date order; both end dates are
    // included.
    query.SetParam(QStringLiteral("s"), start.toString(QStringLiteral("yyyyMMdd")));
    query.SetParam(QStringLiteral("e"), end.toString(QStringLiteral("yyyyMMdd")));
    query.Open();
    const int total = query.RecordCount();
    // The field objects are looked up once and read again after each Next, which saves a lookup
    // per cell.
    std::vector<TField*> cols;
    for (int i = 0; i < fields.size(); ++i)
        cols.push_back(&query.Fields(i));
    int n = 0;
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const QString value = cols[size_t(i)]->AsString();
            row << (columns[i].Field.isEmpty() ? FeeText(value, codes) : value);
        }
        table.Rows << row;
        if (progress)
            progress(++n, total);
    }
    query.Close();
    return table;
}

QByteArray TRegExport::CsvText(const TTable& table) {
    QByteArray out;
    // The header is joined without quotes, which works because the fixed column names contain no
    // comma or quote.
    out += table.Header.join(QLatin1Char(',')).toLatin1() + "\r\n";
    for (const QStringList& row : table.Rows) {
        for (int i = 0; i < row.size(); ++i) {
            if (i)
                out += ',';
            AppendQuoted(out, row[i]);
        }
        out += "\r\n";
    }
    return out;
}

bool TRegExport::WriteCsv(const QString& path, const TTable& table, QString* error) {
    QSaveFile file(path);
    // The order matters: QSaveFile replaces the target only in commit, so a failed open or write
    // leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(CsvText(table)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString TRegExport::WorkbookName(const QString& path) {
    const QFileInfo info(path);
    // Only the last extension is replaced: "list.v2.xls" becomes "list.v2.xlsx".
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".xlsx"));
}

bool TRegExport::WriteWorkbook(const QString& path, const TTable& table, QString* error) {
    const QString target = WorkbookName(path);
    QString temp;
    {
        // Reserves a unique name in the target's own folder, so the later rename stays within one
        // file system. The object deletes its file at the end of this block, leaving the name for
        // the workbook library to create.
        QTemporaryFile reserve(QFileInfo(target).absolutePath() + QStringLiteral("/.export-XXXXXX.xlsx"));
        if (!reserve.open()) {
            if (error)
                *error = reserve.errorString();
            return false;
        }
        temp = reserve.fileName();
    }
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook* workbook = workbook_new(tempName.constData());
    if (!workbook) {
        if (error)
            *error = QStringLiteral("The workbook cannot be created");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Marlow EXPORT");
    auto write = [sheet](int row, const QStringList& values) {
        for (int c = 0; c < values.size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(c), values[c].toUtf8().constData(), nullptr);
    };
    write(0, table.Header);
    for (int r = 0; r < table.Rows.size(); ++r)
        write(r + 1, table.Rows[r]);
    // The file is written here, and the call also frees the workbook, so neither workbook nor
    // sheet may be used afterwards.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        QFile::remove(temp);
        if (error)
            *error = QString::fromLatin1(lxw_strerror(result));
        return false;
    }
    // QFile::rename does not overwrite, so an existing target has to go first.
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("The workbook cannot be renamed to ") + target;
        return false;
    }
    return true;
}
