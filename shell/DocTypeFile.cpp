/*
 * Turns the lines of the document-type section into entries and back, and interprets their text
 * fields.
 */
#include "shell/DocTypeFile.h"

#include "shell/ProfileIniFile.h"

namespace TDocTypeFile {

QList<TEntry> Read(const TProfileIniFile& ini) {
    QList<TEntry> entries;
    for (const auto& [name, value] : ini.ReadSectionValues(Section))
        entries << TEntry{name, TGlobal::DocValues(value)};
    return entries;
}

void Write(TProfileIniFile& ini, const TEntry& entry) {
    // Enabled "1", Pages "2" and Code "X" are stored as "1,2,X"; nothing is escaped, so a field
    // must not contain a comma.
    ini.WriteString(Section, entry.Name,
                    entry.Values.Enabled + QLatin1Char(',') + entry.Values.Pages + QLatin1Char(',') + entry.Values.Code);
}

// Only the exact text "1" counts, without trimming.
bool IsEnabled(const TDOCValues& values) { return values.Enabled == QLatin1String("1"); }

std::optional<int> PageCount(const TDOCValues& values) {
    bool ok = false;
    // " 3 " gives 3, while "" and "3a" give nothing; zero and negative numbers pass through.
    const int pages = values.Pages.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return pages;
}

} // namespace TDocTypeFile
