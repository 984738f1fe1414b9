/*
 * Keeps name=value lines ordered without regard to case; a change takes the old line out and
 * inserts the new one at its sorted place, so an entry's index can move.
 */
#include "app/application/StateSpecific.h"

#include <algorithm>

namespace {
QString NameOf(const QString& line) {
    const int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

bool LineLess(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }
} // namespace

int TStateSpecific::IndexOfName(const QString& name) const {
    for (int i = 0; i < Lines.size(); ++i)
        if (NameOf(Lines[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TStateSpecific::Values(const QString& name) const {
    const int at = IndexOfName(name);
    return at < 0 ? QString() : Lines[at].mid(NameOf(Lines[at]).size() + 1);
}

int TStateSpecific::AddNameValue(const QString& name, const QString& value) {
    const int at = IndexOfName(name);
    // Removing first keeps the name unique and lets the new index be counted without the old line.
    // An empty value ends here with -1.
    if (at >= 0)
        Lines.removeAt(at);
    if (value.isEmpty())
        return -1;
    const QString line = name + QLatin1Char('=') + value;
    const auto pos = std::upper_bound(Lines.begin(), Lines.end(), line, LineLess);
    const int index = int(pos - Lines.begin());
    Lines.insert(index, line);
    return index;
}
