#pragma once
#include <QStringList>

class TProfileIniFile;

// The imaging frame's document-type choices, built from the document-type file (TDocTypeFile):
// an enabled document of n pages gives n combo items "<name> PAGE <j> <code>_<j>|<code>_<j>", sorted.
namespace TDocTypeItems {
// Throws std::runtime_error when an enabled document's page count is not a number.
QStringList ComboItems(const TProfileIniFile& ini);
// The display texts (before the first "|"), sorted.
QStringList DisplayTexts(const QStringList& comboItems);
// The texts containing search, ignoring case; all when search is empty.
QStringList Filter(const QStringList& all, const QString& search);
} // namespace TDocTypeItems
