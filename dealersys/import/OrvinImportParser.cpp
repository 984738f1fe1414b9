/*
 * Turns one result line of the service into a key/value map and that map, by the loaded mapping,
 * into an ordered list of field pairs. ParseDeal and CalcField are static and need no mapping;
 * BuildKVList walks the sections that LoadMapping or SetMapping stored, and without them succeeds
 * with empty Pairs. Sections run in SectionOrder with the computed fields last, so their pairs
 * follow the plainly mapped ones. Bad amounts or years are thrown by CalcField and end the whole
 * deal in BuildKVList, which returns false.
 */
#include "dealersys/import/OrvinImportParser.h"

#include <QFileInfo>

#include "shell/ProfileIniFile.h"

namespace {

// Dollars of a deal amount stay below this; the cents of two of them still fit a qint64.
constexpr qint64 MaxDollars = 1'000'000'000'000'000;

// Text of dollars (optional sign, digits, optional fraction) as exact cents; false when not a
// number or not below MaxDollars.
bool ToCents(const QString& text, qint64& cents) {
    const QString t = text.trimmed();
    // Empty text is zero, not an error, so a deal lacking one of two trade amounts still adds up.
    if (t.isEmpty()) {
        cents = 0;
        return true;
    }
    bool negative = false;
    qsizetype i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    qint64 whole = 0;
    int digits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
        whole = whole * 10 + t[i].digitValue();
        // Tested at each digit, so whole is below the bound before the next multiplication by ten
        // and cannot overflow.
        if (whole >= MaxDollars)
            return false;
    }
    qint64 fraction = 0;
    int places = 0;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        for (++i; i < t.size() && t[i].isDigit(); ++i) {
            // places counts the kept digits, and 3 means rounding is settled: 1.2449 keeps 24,
            // drops the next 4 and then ignores the 9, giving 124 cents.
            if (places < 2) {
                fraction = fraction * 10 + t[i].digitValue();
                ++places;
            } else if (places == 2 && t[i].digitValue() >= 5) {
                ++fraction;  // half up at the third place
                places = 3;
            } else {
                places = std::max(places, 3);
            }
        }
    }
    // Leftover characters refuse the text, as in 1,200, and so does a lone sign or point; .5 and
    // 5. both pass.
    if (i != t.size() || (digits == 0 && places == 0))
        return false;
    if (places == 1)
        fraction *= 10;
    // A rounded fraction may reach 100 and carries by itself: 0.999 gives 0 * 100 + 100. The sign
    // comes after, so -0.005 rounds to -1 cent.
    cents = whole * 100 + (places == 0 ? 0 : fraction);
    if (negative)
        cents = -cents;
    return true;
}

} // namespace

bool TOrvinImportParser::LoadMapping(const QString& iniPath) {
    if (!QFileInfo::exists(iniPath))
        return false;
    TProfileIniFile ini(iniPath);
    Sections.clear();
    for (const QString& section : SectionOrder)
        Sections.insert(section, ini.ReadSectionValues(section));
    return true;
}

QMap<QString, QString> TOrvinImportParser::ParseDeal(const QString& line) {
    QMap<QString, QString> deal;
    QString item;
    bool quoted = false;
    bool any = false;
    auto flush = [&] {
        if (any) {
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            // Split at the first equals sign, so a value may hold more of them. Items without a
            // key are dropped, and a repeated key keeps its last value.
            if (eq > 0)
                deal.insert(item.left(eq), item.mid(eq + 1));
        }
        item.clear();
        any = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('"')) {
            // Inside quotes a doubled quote stands for one, and the second is skipped. Quotes may
            // open mid-item: Name="Smith, Ann" yields the value Smith, Ann.
            if (quoted && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                item += c;
                ++i;
            } else {
                quoted = !quoted;
            }
            any = true;
        } else if (c == QLatin1Char(',') && !quoted) {
            flush();
        } else {
            item += c;
            any = true;
        }
    }
    flush();
    return deal;
}

bool TOrvinImportParser::CalcField(const QString& function, const QStringList& params, const QMap<QString, QString>& deal,
                                   const QDate& today, QString& value) {
    auto p = [&params](int i) { return i < params.size() ? params[i].trimmed() : QString(); };
    auto v = [&deal, &p](int i) { return deal.value(p(i)); };
    const QString f = function.trimmed();
    if (f == QLatin1String("ComputeTradeAmount")) {
        qint64 a = 0, b = 0;
        if (!ToCents(v(0), a) || !ToCents(v(1), b))
            throw std::invalid_argument("ComputeTradeAmount: not an amount");
        value = QString::number(a + b);
        return true;
    }
    if (f == QLatin1String("ComputeCost")) {
        // No cost means no pair, so the field is not written at all, rather than set to 0.
        if (v(0).trimmed().isEmpty())
            return false;
        qint64 c = 0;
        if (!ToCents(v(0), c))
            throw std::invalid_argument("ComputeCost: not an amount");
        value = QString::number(c);
        return true;
    }
    if (f == QLatin1String("ConvertDateSTD")) {
        const QString in = v(0);
        const QString inFormat = p(1).toUpper();
        const QString outFormat = p(2).toUpper();
        QString y, m, d;
        if (inFormat == QLatin1String("MMDDYYYY")) {
            m = in.mid(0, 2);
            d = in.mid(2, 2);
            y = in.mid(4, 4);
        } else if (inFormat == QLatin1String("YYYY-MM-DD")) {
            y = in.mid(0, 4);
            m = in.mid(5, 2);
            d = in.mid(8, 2);
        }
        // 2024-03-07 read as YYYY-MM-DD gives 20240307. An output format other than YYYYMMDD
        // passes the text through unchanged.
        value = outFormat == QLatin1String("YYYYMMDD") ? y + m + d : in;
        return true;
    }
    if (f == QLatin1String("YearToCurrDateStr")) {
        const QString year = v(0).trimmed();
        if (year.isEmpty())
            return false;
        if (p(1).toUpper() != QLatin1String("YYYYMMDD")) {
            value.clear();
            return true;
        }
        bool ok = false;
        const int y = year.toInt(&ok);
        if (!ok)
            throw std::invalid_argument("YearToCurrDateStr: not a year");
        // 29 February in a year without it becomes 28 February.
        const int day = std::min(today.day(), QDate(y, today.month(), 1).daysInMonth());
        // Today 29 February 2024 with year 2023 gives 20230228.
        value = QStringLiteral("%1%2%3")
                    .arg(y, 4, 10, QLatin1Char('0'))
                    .arg(today.month(), 2, 10, QLatin1Char('0'))
                    .arg(day, 2, 10, QLatin1Char('0'));
        return true;
    }
    if (f == QLatin1String("GetLastName")) {
        if (v(0).trimmed() == QLatin1String("C"))
            value = v(2);
        else
            value = v(1).trimmed().isEmpty() ? v(2) : v(1);
        return true;
    }
    if (f == QLatin1String("StrConcatinate")) {
        value = v(0) + QLatin1Char(' ') + v(1) + QLatin1Char(' ') + v(2);
        return true;
    }
    if (f == QLatin1String("FormatSoundex") || f == QLatin1String("FormatZip")) {
        value = v(0).remove(QLatin1Char('-'));
        return true;
    }
    if (f == QLatin1String("FormatSecondOwnerZip") || f == QLatin1String("FormatSecondOwnerSoundex")) {
        const bool lease = deal.value(QStringLiteral("IsLeaseDeal")) == QLatin1String("True");
        const QString type = v(1);
        // The value is taken only with type L on a lease or X otherwise; else the field is still
        // set, to empty text.
        value = (lease ? type == QLatin1String("L") : type == QLatin1String("X")) ? v(0).remove(QLatin1Char('-')) : QString();
        return true;
    }
    return false;
}

bool TOrvinImportParser::BuildKVList(const QMap<QString, QString>& deal, const QDate& today) {
    Pairs.clear();
    const bool lease = deal.value(QStringLiteral("IsLeaseDeal")) == QLatin1String("True");
    try {
        for (const QString& section : SectionOrder) {
            if (section == QLatin1String("LeaseOwner") && !lease)
                continue;
            if (section == QLatin1String("CoOwner1") && lease)
                continue;
            for (const auto& [key, target] : Sections.value(section)) {
                // The sides swap here: in CalcFields the key is the target field and the value is
                // the call, such as ComputeTradeAmount,Trade1|Trade2, which splits into the
                // function name and two parameters.
                if (section == QLatin1String("CalcFields")) {
                    const QString function = target.section(QLatin1Char(','), 0, 0);
                    const QString rest = target.section(QLatin1Char(','), 1);
                    QString value;
                    if (CalcField(function, rest.isEmpty() ? QStringList() : rest.split(QLatin1Char('|')), deal, today, value))
                        Pairs << QPair<QString, QString>(key.trimmed(), value);
                } else {
                    // A key the deal lacks still makes a pair with empty text, which blanks a
                    // value an earlier section gave the same field.
                    Pairs << QPair<QString, QString>(target.trimmed(), deal.value(key.trimmed()));
                }
            }
        }
    } catch (const std::exception&) {
        // Pairs may be partly filled at this point, so it is not to be used after false.
        return false;
    }
    return true;
}
