/*
 * Turns the document-type file into sorted choices for the type list, one per page of an enabled
 * document, and cuts and searches those texts. ComboItems feeds DisplayTexts, whose result Filter
 * can narrow.
 */
#include "registration/documents/DocTypeItems.h"

#include <stdexcept>

#include "shell/DocTypeFile.h"

namespace TDocTypeItems {

QStringList ComboItems(const TProfileIniFile& ini) {
    QStringList items;
    for (const auto& [name, values] : TDocTypeFile::Read(ini)) {
        if (!TDocTypeFile::IsEnabled(values))
            continue;
        const std::optional<int> pages = TDocTypeFile::PageCount(values);
        if (!pages)
            throw std::runtime_error(
                QStringLiteral("'%1' is not a valid page count of document type %2").arg(values.Pages, name).toStdString());
        // Code "INV" named "Invoice" with 2 pages gives "Invoice PAGE 1 INV_1|INV_1" and "Invoice
        // PAGE 2 INV_2|INV_2"; a count of 0 gives nothing.
        for (int page = 1; page <= *pages; ++page) {
            const QString code = values.Code + QLatin1Char('_') + QString::number(page);
            items << name + QStringLiteral(" PAGE ") + QString::number(page) + QLatin1Char(' ') + code + QLatin1Char('|') + code;
        }
    }
    // Sorted as text, so PAGE 10 comes before PAGE 2.
    items.sort();
    return items;
}

QStringList DisplayTexts(const QStringList& comboItems) {
    QStringList texts;
    for (const QString& item : comboItems)
        texts << item.section(QLatin1Char('|'), 0, 0);
    texts.sort();
    return texts;
}

QStringList Filter(const QStringList& all, const QString& search) {
    if (search.isEmpty())
        return all;
    QStringList found;
    for (const QString& text : all)
        if (text.contains(search, Qt::CaseInsensitive))
            found << text;
    return found;
}

} // namespace TDocTypeItems
