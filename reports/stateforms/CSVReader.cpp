#include "reports/stateforms/CSVReader.h"

#include <QFileInfo>
#include <QSet>

#include "platform/Messages.h"
#include "reports/stateforms/StateFormsText.h"

bool TCSVReader::RowOfLine(const QString& raw, QStringList& fields) {
    QString line = raw;
    for (QChar& c : line)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    if (line.isEmpty())
        return false;
    // Only a comment at the very start drops the line; blanks before it still make a row.
    const qsizetype comment = line.indexOf(QStringLiteral("//"));
    if (comment == 0)
        return false;
    if (comment > 0)
        line = line.left(comment).trimmed();
    if (line == QStringLiteral(",,,,,,,"))
        return false;
    fields = TStateFormsText::SplitCsv(line);
    return true;
}

TCSVReader::TCSVReader(const QString& aFileName) {
    if (!QFileInfo(aFileName).isFile() || !TStateFormsText::ReadLines(aFileName, FLines)) {
        TMessages::Instance().ShowMessage(QStringLiteral("No such file: ") + aFileName);
        return;
    }
    FLoaded = true;
    if (FLines.isEmpty())
        return;
    FHeaders = TStateFormsText::SplitCsv(FLines.first());
    QSet<QString> seen;  // case-folded group names: one look-up per row, not a scan of the groups
    for (qsizetype i = 1; i < FLines.size(); ++i) {
        QStringList fields;
        if (!RowOfLine(FLines.at(i), fields))
            continue;
        const QString group = fields.value(0);
        FRows.AddRow(TCSVRow(std::move(fields)));
        if (!seen.contains(group.toCaseFolded())) {
            seen.insert(group.toCaseFolded());
            FGroups << group;
        }
    }
}
