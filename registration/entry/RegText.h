#pragma once
#include <QLatin1String>
#include <QString>
#include <initializer_list>

// Small text tests the entry form and its rules share.
namespace RegText {

// The value is one of the listed texts (compared exactly).
inline bool In(const QString& value, std::initializer_list<const char*> set) {
    for (const char* s : set)
        if (value == QLatin1String(s))
            return true;
    return false;
}

// The trimmed text as a whole number; 0 when it is none.
inline int Number(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace RegText
