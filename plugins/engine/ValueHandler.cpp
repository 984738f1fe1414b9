#include "plugins/engine/ValueHandler.h"

#include <QDate>

#include "platform/Latin1.h"
#include "shell/LocaleFormats.h"

namespace CUImport {

namespace {
const QString Punctuation = QStringLiteral("!@#$%^&*()[]{}'\";:<>,.?`~-_+=|/\\");

std::optional<qint64> Integer(const QString& value) {
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

bool IsUcsNameField(const QString& field) {
    for (const char* name : {"Own1LastName", "LeaseName", "Own2LastName"})
        if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString UcsDate(const QString& value) {
    bool ok = false;
    const int yy = value.size() >= 6 ? value.mid(4, 2).toInt(&ok) : 0;
    if (!ok || yy < 0)
        throw EImportValueError(QStringLiteral("'%1' is not a valid date").arg(value));
    const int year = yy <= 30 ? 2000 + yy : 1900 + yy;
    return QString::number(year) + value.left(4);
}
} // namespace

QString TValueHandler::StripPunctuation(const QString& value, bool keepComma) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value)
        if (!Punctuation.contains(c) || (keepComma && c == QLatin1Char(',')))
            out += c;
    return out;
}

std::optional<QDate> TValueHandler::ShortDate(const QString& value) { return TLocaleFormats::StrToDate(value.trimmed()); }

std::optional<QString> TValueHandler::Convert(TValueKind kind, const QString& fieldName, const QByteArray& value,
                                              QChar letter) {
    if (value.isEmpty() || letter.isNull())
        return std::nullopt;
    const QString text = TLatin1::ToText(value);
    switch (letter.unicode()) {
    case 'A':
    case 'N': {
        const std::optional<qint64> n = Integer(text);
        if (n)
            return QString::number(*n);
        if (kind == TValueKind::Kpx)
            return QStringLiteral("0");
        throw EImportValueError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    case 'D': {
        if (kind == TValueKind::Ucs)
            return UcsDate(text);
        const std::optional<QDate> date = ShortDate(text);
        if (!date)
            throw EImportValueError(QStringLiteral("'%1' is not a valid date").arg(text));
        return date->toString(QStringLiteral("yyyyMMdd"));
    }
    case 'd': {
        if (kind != TValueKind::Kpx)
            return std::nullopt;
        const std::optional<QDate> date = ShortDate(text);
        if (!date)
            throw EImportValueError(QStringLiteral("'%1' is not a valid date").arg(text));
        return date->toString(QStringLiteral("MMddyy"));
    }
    case 'S': return StripPunctuation(text, kind == TValueKind::Ucs && IsUcsNameField(fieldName));
    default: return std::nullopt;
    }
}

} // namespace CUImport
