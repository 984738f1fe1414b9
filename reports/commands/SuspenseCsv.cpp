/*
 * Turns the rows of the suspense report into CSV text and writes that text to disk. Lines walks
 * the data set from its first row and builds each record through SuspenseCsvLine, which quotes the
 * values and reformats the date columns. Save works on the finished lines alone, so the data set
 * is no longer needed by then.
 */
#include "reports/commands/SuspenseCsv.h"

#include <QSaveFile>

#include "database/engine/DataSet.h"
#include "shell/Global.h"
#include "shell/LocaleFormats.h"
#include "shell/forms/DateMaskEdit.h"

namespace {

// EffectiveDate, ServiceDate and PurchaseDate among the report columns.
bool IsDateColumn(int index) { return index == 4 || index == 8 || index == 10; }

// Text that cannot be read as a date comes back unchanged; text that reads without error but holds
// no date becomes an empty value.
QString DateValue(const QString& stored) {
    bool ok = true;
    const QDate date = TDateMaskEdit::MarlowStrToDate(stored.trimmed(), &ok);
    if (!ok)
        return stored;  // not a stored date: shown as it is rather than lost
    return date.isValid() ? TLocaleFormats::DateToStr(date) : QString();
}

} // namespace

QString TSuspenseCsv::Quoted(const QString& value) {
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString TSuspenseCsv::SuspenseCsvLine(TDataSet& rows) {
    QString line;
    for (int i = 0; i < SuspenseReportColumns.size(); ++i) {
        TField* field = rows.FindField(SuspenseReportColumns.at(i));
        // A column the data set lacks still writes an empty value, so the columns after it keep
        // their places under the header.
        const QString value = field ? field->AsString() : QString();
        line += Quoted(IsDateColumn(i) ? DateValue(value) : value) + QLatin1Char(',');
    }
    return line;
}

QStringList TSuspenseCsv::Lines(TDataSet& rows, const QDateTime& runAt) {
    QStringList lines{Title, "RUN DATE & TIME:," + TLocaleFormats::DateTimeToStr(runAt) + ",", QString(), Header};
    int count = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        lines << SuspenseCsvLine(rows);
        ++count;
    }
    lines << QStringLiteral("RECORD COUNT:,%1").arg(count);
    return lines;
}

QString TSuspenseCsv::WithExtension(const QString& fileName) {
    return fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? fileName : fileName + QStringLiteral(".csv");
}

bool TSuspenseCsv::Save(const QStringList& lines, const QString& fileName, QString* error) {
    QSaveFile file(fileName);
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    // The chain stops at the first failure; without commit QSaveFile drops its temporary file and
    // an existing fileName keeps its content.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
