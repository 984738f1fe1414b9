/*
 * Turns script text into cases grouped by voucher date and finds them again by name, with file
 * loading going through the same parser as plain text.
 */
#include "external/dmshost/DmsHostScript.h"

#include <QFile>
#include <QRegularExpression>

bool TDmsHostScript::Load(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return Parse(QString::fromUtf8(f.readAll()), error);
}

// Adds to the cases already held. A bad line stops the parse, but the cases of the lines before it
// stay stored.
bool TDmsHostScript::Parse(const QString& text, QString* error) {
    static const QStringList known = {"baduser", "reject", "notransid", "sendline", "detailerrors", "fault"};
    static const QRegularExpression date("^[0-9]{8}$");
    int number = 0;
    for (const QString& raw : text.split('\n')) {
        ++number;
        const QString line = raw.section('#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QString when = line.section(' ', 0, 0, QString::SectionSkipEmpty);
        const QString name = line.section(' ', 1, 1, QString::SectionSkipEmpty).toLower();
        const QString rest = line.section(' ', 2, -1, QString::SectionSkipEmpty);
        // Only the shape of the date is checked: eight digits.
        if (!date.match(when).hasMatch() || !known.contains(name)) {
            if (error)
                *error = QString("line %1: expected <yyyymmdd> <case> [text]").arg(number);
            return false;
        }
        Cases[when].append({name, rest});
    }
    return true;
}

// The first case in script order wins over later duplicates. The pointer goes into Cases, so
// parsing more text can invalidate it.
const TDmsHostScript::TCase* TDmsHostScript::Find(const QString& date, const QString& name) const {
    const auto it = Cases.constFind(date);
    if (it == Cases.constEnd())
        return nullptr;
    for (const TCase& c : *it)
        if (c.Name == name)
            return &c;
    return nullptr;
}
