/*
 * Splits the text into lines once, at construction; each lookup then scans those lines from the
 * top.
 */
#include "viewhub/ServiceParams.h"

#include <QRegularExpression>

TServiceParams::TServiceParams(const QString& text) {
    // CR LF comes first in the pattern, so it counts as one break and not as two with an empty
    // line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    FLines = text.split(lineBreak);
    // A text ending in a line break has no further line.
    if (!FLines.isEmpty() && FLines.last().isEmpty())
        FLines.removeLast();
}

int TServiceParams::IndexOfName(const QString& name) const {
    for (int i = 0; i < FLines.size(); ++i) {
        const int eq = FLines[i].indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(FLines[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TServiceParams::Value(const QString& name) const {
    const int i = IndexOfName(name);
    if (i < 0)
        return QString();
    // Later equals signs belong to the value: "KEY=a=b" reads "a=b".
    return FLines[i].mid(FLines[i].indexOf(QLatin1Char('=')) + 1);
}

bool TServiceParams::Has(const QString& name) const { return IndexOfName(name) >= 0; }
