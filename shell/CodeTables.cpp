/*
 * Loads comma-separated string tables through the resource loaders and reshapes the mapped items,
 * either to "text|code" strings or to pairs. Both readers rely on SplitTextCode to find the code
 * behind the last comma.
 */
#include "shell/CodeTables.h"

namespace {
const QString ResourceType = QStringLiteral("STRINGLIST");
constexpr QChar Comma = u',';
} // namespace

bool SplitTextCode(const QString& item, QString& text, QString& code) {
    // "Yes, in part,P" gives the text "Yes, in part" and the code "P"; searching from the front
    // would cut the text.
    const qsizetype at = item.lastIndexOf(Comma);
    if (at < 0)
        return false;
    text = item.left(at);
    code = item.mid(at + 1);
    return true;
}

QStringList ReadCodeTable(TModuleHandle edition, TModuleHandle common, const QString& table, int flagColumn,
                          bool mapList) {
    QStringList items;
    // The states table is matched in any letter case and ignores flagColumn.
    if (table.compare(QLatin1String("STATESTBL"), Qt::CaseInsensitive) == 0)
        LoadStringListResTabbed(common, table, ResourceType, false, mapList, Comma, items);
    else if (flagColumn > 0)
        LoadStringListResFlagged(edition, table, ResourceType, flagColumn, mapList, Comma, items);
    else
        LoadStringListRes(edition, table, ResourceType, mapList, Comma, items);
    // The loaders join with a comma, which a text may also hold, so it is swapped here for "|". An
    // item without a comma stays as it is.
    if (mapList)
        for (QString& item : items)
            if (QString text, code; SplitTextCode(item, text, code))
                item = text + u'|' + code;
    return items;
}

QList<QPair<QString, QString>> ReadCodePairs(TModuleHandle edition, const QString& table) {
    QStringList items;
    LoadStringListRes(edition, table, ResourceType, true, Comma, items);
    QList<QPair<QString, QString>> codes;
    for (const QString& item : items)
        if (QString text, code; SplitTextCode(item, text, code))
            codes << qMakePair(code, text);
    return codes;
}
