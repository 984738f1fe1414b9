#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "shell/Global.h"

class TProfileIniFile;

// The document-type file (TGlobal::DocTypeINI()): section "ALL_DOC_TYPES", each key a document
// name, its value "Enabled,Pages,Code". Every reader and writer of the list goes through here.
namespace TDocTypeFile {
inline const QString Section = QStringLiteral("ALL_DOC_TYPES");

struct TEntry {
    QString Name;
    TDOCValues Values;
};

// The entries in file order (first spelling of a name); a value with fewer than three fields
// reads the missing ones empty.
QList<TEntry> Read(const TProfileIniFile& ini);
// Writes all three fields.
void Write(TProfileIniFile& ini, const TEntry& entry);
bool IsEnabled(const TDOCValues& values);
// Pages as a number (blanks around it allowed); nothing when it is not one.
std::optional<int> PageCount(const TDOCValues& values);
} // namespace TDocTypeFile
