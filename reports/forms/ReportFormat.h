#pragma once
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

class TDataSet;
class TReportDataSet;

// Formatting shared by the dispatcher and every report form. Registration rows keep dates as
// yyyymmdd text and money as text of a whole count of cents; these routines rely on both.
class TReportFormat {
public:
    // Cents as money text. With commas every thousands group is separated ($1,234,567.89);
    // ZeroFill writes the thousands and units groups as three digits each (000123.45). A text
    // that is not a whole number counts 0.
    static QString FormatMarlowCurrency(const QString& marlowCentsStr, bool withDollarSign, bool withCommas,
                                        bool zeroFill);
    // yyyymmdd as mm/dd/yyyy, each part right-aligned in its width (an empty date gives
    // "  /  /    ").
    static QString FormatMarlowDateMMDDYYYY(const QString& marlowDateStr);
    // Display word of a status letter; unknown ones as the value + " - Unknown".
    static QString GetTransStatus(const QString& status);
    // All but the last four characters as "X".
    static QByteArray MaskPersonalInfo(const QByteArray& value);
    static QString MaskPersonalInfo(const QString& value);

    // Whether the deal's plate ('P') or decal ('S') is still to be mailed.
    static bool IsTempRegistration(const QString& plateTagCode, const QString& plate, const QString& sticker,
                                   QChar invType);
    static bool IsTempRegistration(const TReportDataSet& q, QChar invType);
    static bool IsTempRegistration(TDataSet& q, QChar invType);

    // yyyymmdd text as a date (invalid when empty or not a date).
    static QDate MarlowDate(const QString& text);
    // yyyymmdd text as date text in pattern (Qt's), empty when the text is no date.
    static QString DateText(const QString& text, const QString& pattern = QStringLiteral("MM/dd/yyyy"));
    // Dollars as "$#,##0.00" (negative with a leading "-").
    static QString Dollars(double dollars, bool withSign = true);
    // A whole count of cents in text; false when the trimmed text is not empty and no number.
    static qint64 CentsOf(const QString& text, bool* ok = nullptr);
    // The fee entries of a host fee text (before the first "@"): at most ten "code|amount"
    // entries, empty ones and QA entries ("QAQ") skipped.
    static QStringList HostFees(const QString& section9);
    // The temporary registration lines between the first two "@" (none without a second "@");
    // split at "|", a part in double quotes keeps its "|" and loses the quotes.
    static QStringList TempRegLines(const QString& section9);
    // Dollar amount of a host fee entry's amount text; 0 when it is not a number.
    static double AmountOf(const QString& text);
};
