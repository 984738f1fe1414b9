/*
 * Works out the fee lines once, in the constructor, from the row it is given; Format and MemoLines
 * then only turn the stored numbers into fixed-width text. The total comes from the row's own
 * fields, not from adding up the lines, so the two need not agree.
 */
#include "reports/forms/FeeLines.h"

#include "reports/engine/ReportDataSet.h"
#include "reports/forms/ReportFormat.h"

TFeeLines::TFeeLines(const TReportDataSet& row, const QList<QPair<QString, QString>>& serviceCodes) {
    const QString qaFee = row.FieldText(QStringLiteral("LeaseMail")).trimmed();
    if (!qaFee.isEmpty())
        Lines << TLine{QStringLiteral("QA PROCESS FEE"), TReportFormat::CentsOf(qaFee) / 100.0};
    for (const QString& entry : TReportFormat::HostFees(row.FieldText(QStringLiteral("Section9")))) {
        const QString code = entry.section(QLatin1Char('|'), 0, 0).trimmed();
        QString description;
        // A code that the table lacks keeps an empty description, and its amount is still listed.
        for (const auto& [c, text] : serviceCodes)
            if (c == code) {
                description = text;
                break;
            }
        Lines << TLine{description, TReportFormat::AmountOf(entry.section(QLatin1Char('|'), 1, 1))};
    }
    // Both fields hold cents while the host entries carry dollars: 1250 and 300 give 15.50.
    TotalDollars = (TReportFormat::CentsOf(row.FieldText(QStringLiteral("EFTAmount"))) + TReportFormat::CentsOf(qaFee)) /
                   100.0;
}

QString TFeeLines::Format(const QString& description, double dollars) {
    return description.leftJustified(25) + TReportFormat::Dollars(dollars).rightJustified(10);
}

QStringList TFeeLines::MemoLines() const {
    QStringList lines;
    for (const TLine& line : Lines)
        lines << Format(line.Description, line.Dollars);
    lines << Format(QStringLiteral("TOTAL FEES: "), TotalDollars);
    return lines;
}
