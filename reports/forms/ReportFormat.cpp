/*
 * Turns the raw text of registration rows into printable text, and takes the packed host fee text
 * apart. Money passes through CentsOf on its way in and FormatMarlowCurrency on its way out, with
 * Dollars rounding an amount to cents first. Dates pass through MarlowDate, except in
 * FormatMarlowDateMMDDYYYY, which only moves characters and checks nothing. The routines keep no
 * state, and text they cannot read becomes zero, an empty result or an invalid date instead of an
 * error.
 */
#include "reports/forms/ReportFormat.h"

#include <QLocale>

#include "database/engine/DataSet.h"
#include "database/engine/StoredForm.h"
#include "reports/engine/ReportDataSet.h"
#include "shell/Helpers.h"

namespace {

// Expects a value of zero or more, since a minus sign would be counted as a digit; the caller
// splits the sign off first.
QString Grouped(qint64 value, bool commas, int minDigits) {
    QString digits = QString::number(value).rightJustified(minDigits, QLatin1Char('0'));
    if (!commas)
        return digits;
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
    // then 1,234,567. Stopping above 0 avoids a leading comma.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

} // namespace

qint64 TReportFormat::CentsOf(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    bool good = false;
    const qint64 value = t.toLongLong(&good);
    // Empty text counts as a valid zero, whereas 12.50 also returns 0 but sets ok to false,
    // because a decimal point is not part of a whole number.
    if (ok)
        *ok = good || t.isEmpty();
    return good ? value : 0;
}

QString TReportFormat::FormatMarlowCurrency(const QString& marlowCentsStr, bool withDollarSign, bool withCommas,
                                            bool zeroFill) {
    qint64 c = CentsOf(marlowCentsStr);
    // The sign is taken before the split because the whole part can be zero: -5 cents has whole 0
    // and must still print as -0.05.
    const QString sign = c < 0 ? QStringLiteral("-") : QString();
    c = qAbs(c);
    const QString d = withDollarSign ? QStringLiteral("$") : QString();
    const qint64 whole = c / 100;
    const QString cents = QString::number(c % 100).rightJustified(2, QLatin1Char('0'));
    if (zeroFill) {
        // Thousands and units each at least three digits.
        const QString thousands = Grouped(whole / 1000, withCommas, 3);
        // For 12345 cents whole is 123, so thousands is 000 and units is 123, giving 000123.45, or
        // 000,123.45 with commas.
        const QString units = QString::number(whole % 1000).rightJustified(3, QLatin1Char('0'));
        return d + sign + thousands + (withCommas ? QStringLiteral(",") : QString()) + units + "." + cents;
    }
    return d + sign + Grouped(whole, withCommas, 1) + "." + cents;
}

QString TReportFormat::FormatMarlowDateMMDDYYYY(const QString& marlowDateStr) {
    return marlowDateStr.mid(4, 2).rightJustified(2) + "/" + marlowDateStr.mid(6, 2).rightJustified(2) + "/" +
           marlowDateStr.left(4).rightJustified(4);
}

QString TReportFormat::GetTransStatus(const QString& status) {
    // Empty text yields a null character, which falls through to the default case.
    const QChar c = status.isEmpty() ? QChar() : status.at(0);
    switch (c.unicode()) {
    case 'E': return QStringLiteral("R-Offline");
    case 'F': return QStringLiteral("Offline");
    case 'I': return QStringLiteral("Incomplete");
    case 'J': return QStringLiteral("R-Incomplete");
    case 'N': return QStringLiteral("I-Pending");
    case 'O': return QStringLiteral("R-Pending");
    case 'P': return QStringLiteral("Pending");
    case 'R': return QStringLiteral("Ready");
    case 'T': return QStringLiteral("Complete");
    case 'V': return QStringLiteral("Reserved");
    case 'W': return QStringLiteral("R-Reserved");
    case 'X': return QStringLiteral("Backout");
    default: return status + QStringLiteral(" - Unknown");
    }
}

// The length is kept: 123456789 becomes XXXXX6789, and a value of four characters or fewer comes
// back as it is.
QByteArray TReportFormat::MaskPersonalInfo(const QByteArray& value) {
    if (value.size() <= 4)
        return value;
    return QByteArray(value.size() - 4, 'X') + value.right(4);
}

QString TReportFormat::MaskPersonalInfo(const QString& value) {
    if (value.size() <= 4)
        return value;
    return QString(value.size() - 4, QLatin1Char('X')) + value.right(4);
}

bool TReportFormat::IsTempRegistration(const QString& plateTagCode, const QString& plate, const QString& sticker,
                                       QChar invType) {
    const QString code = plateTagCode.trimmed();
    if (invType == QLatin1Char('P'))
        return (code == "N" || code == "TR" || code == "WR") && plate.trimmed().isEmpty();
    // A decal accepts code W as well, which a plate does not. An inventory type other than P or S
    // gives false.
    if (invType == QLatin1Char('S'))
        return (code == "N" || code == "TR" || code == "WR" || code == "W") && sticker.trimmed().isEmpty();
    return false;
}

bool TReportFormat::IsTempRegistration(const TReportDataSet& q, QChar invType) {
    return IsTempRegistration(q.FieldText("PlateTagCode"), q.FieldText("Plate"), q.FieldText("Sticker"), invType);
}

bool TReportFormat::IsTempRegistration(TDataSet& q, QChar invType) {
    auto text = [&q](const char* name) {
        TField* f = q.FindField(QLatin1String(name));
        // A data set without the field counts as having blank text, so a missing Plate reads as no
        // plate yet, while a missing PlateTagCode matches no code and gives false.
        return f ? f->AsString() : QString();
    };
    return IsTempRegistration(text("PlateTagCode"), text("Plate"), text("Sticker"), invType);
}

QDate TReportFormat::MarlowDate(const QString& text) {
    const QString date = text.trimmed().left(8);
    // Stored dates are read without Qt's format parser, which costs more than the rest of a
    // report line; anything else still goes through it.
    const QDate stored = TStoredForm::DateFromStored(date);
    return stored.isValid() ? stored : QDate::fromString(date, QStringLiteral("yyyyMMdd"));
}

QString TReportFormat::DateText(const QString& text, const QString& pattern) {
    const QDate d = MarlowDate(text);
    if (!d.isValid())
        return QString();
    if (pattern == QLatin1String("MM/dd/yyyy"))
        return DateMdy(d);
    return d.toString(pattern);
}

QString TReportFormat::Dollars(double dollars, bool withSign) {
    // Rounding is needed because a double rarely holds cents exactly: 0.29 * 100 is slightly below
    // 29 and would lose a cent if cut off.
    const qint64 cents = qRound64(dollars * 100.0);
    return FormatMarlowCurrency(QString::number(cents), withSign, true, false);
}

QStringList TReportFormat::HostFees(const QString& section9) {
    const QString list = section9.section(QLatin1Char('@'), 0, 0);
    const QStringList entries = list.split(QLatin1Char(';'));
    QStringList fees;
    // The limit counts positions in the list before skipping, so empty and QAQ entries use up
    // places too. From A|4.50;;QAQ|1;B|2 the result is A|4.50 and B|2.
    for (int i = 0; i < entries.size() && i < 10; ++i) {
        const QString entry = entries.at(i).trimmed();
        if (entry.isEmpty() || entry.contains(QLatin1String("QAQ")))
            continue;
        fees << entry;
    }
    return fees;
}

QStringList TReportFormat::TempRegLines(const QString& section9) {
    const qsizetype first = section9.indexOf(QLatin1Char('@'));
    if (first < 0)
        return {};
    const qsizetype second = section9.indexOf(QLatin1Char('@'), first + 1);
    if (second < 0)
        return {};
    const QString text = section9.mid(first + 1, second - first - 1);
    if (text.isEmpty())
        return {};
    QStringList lines;
    QString current;
    bool quoted = false;
    for (QChar ch : text) {
        // Quotes only switch the mode and are not copied: A|"B|C" gives the lines A and B|C. An
        // unclosed quote makes the rest of the text one line.
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (ch == QLatin1Char('|') && !quoted) {
            lines << current;
            current.clear();
        } else
            current += ch;
    }
    // The last part has no separator after it, so it is added here; text ending in a separator
    // therefore ends with an empty line.
    lines << current;
    return lines;
}

double TReportFormat::AmountOf(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}
