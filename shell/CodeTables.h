#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "shell/StringResources.h"

// Code tables of the string-resource libraries as the program's lists and look-ups want them.
// The states come from the shared library, every other table from the edition's; all are
// comma-separated "STRINGLIST" resources. A mapped item of the loaders is text, comma, code.

// A mapped item split at its last comma (texts may hold commas, codes do not); false, with
// text and code left as they are, when it has none.
bool SplitTextCode(const QString& item, QString& text, QString& code);

// The items of one table for the code-list controls: with flagColumn > 0 only the rows flagged
// "Y" in that column; mapList gives "text|code" items (the controls' delimiter), else the text.
QStringList ReadCodeTable(TModuleHandle edition, TModuleHandle common, const QString& table, int flagColumn,
                          bool mapList);

// A mapped table of the edition as (code, text) pairs in table order; items without a comma
// are left out.
QList<QPair<QString, QString>> ReadCodePairs(TModuleHandle edition, const QString& table);
