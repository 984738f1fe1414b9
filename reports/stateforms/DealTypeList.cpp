/*
 * Reads the two pair lists through the shared TPairFile::Read, which shows the message for a
 * missing file itself. Both ReadFile methods can ignore its result, because rows is emptied first
 * and a failed read simply yields an empty list.
 */
#include "reports/stateforms/DealTypeList.h"

#include <QFileInfo>

#include "platform/Messages.h"
#include "reports/stateforms/StateFormsText.h"

bool TPairFile::Read(const QString& lfn, std::vector<std::pair<QString, QString>>& rows) {
    rows.clear();
    Headers.clear();
    const QFileInfo info(lfn);
    QStringList lines;
    if (!info.isFile() || !TStateFormsText::ReadLines(lfn, lines)) {
        TMessages::Instance().ShowMessage(QStringLiteral("No such file: ") + lfn);
        return false;
    }
    // Set after a successful read, so a failed one keeps the earlier date while the headers are
    // already cleared.
    FileDate = info.lastModified();
    if (lines.isEmpty())
        return true;
    Headers = TStateFormsText::SplitCsv(lines.first());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty() || line == QStringLiteral(",,") || line.startsWith(QStringLiteral("//")))
            continue;
        const QStringList fields = TStateFormsText::SplitCsv(line);
        // QStringList::value gives an empty string past the end, so short lines need no check.
        rows.emplace_back(fields.value(0), fields.value(1));
    }
    return true;
}

void TDealTypeList::ReadFile(const QString& lfn) {
    FDeals.clear();
    std::vector<std::pair<QString, QString>> rows;
    FFile.Read(lfn, rows);
    for (const auto& row : rows) {
        TDealType deal;
        deal.SetKey(row.first);
        deal.SetText(row.second);
        FDeals.push_back(deal);
    }
}

void TReportList::ReadFile(const QString& lfn, const QString&, const QString&) {
    FReports.clear();
    std::vector<std::pair<QString, QString>> rows;
    FFile.Read(lfn, rows);
    for (const auto& row : rows)
        FReports.push_back(TReportItem{row.first, row.second});
}
