/*
 * Measures header sections against the size hint Qt computes for them. Widen enlarges those that
 * fall short and Cut lists their headings, both passing over hidden sections and empty headings.
 */
#include "shell/forms/GridHeadings.h"

#include <QAbstractItemModel>
#include <QHeaderView>

namespace {
// Without a model the text is empty, so callers skip the section.
QString Heading(const QHeaderView* header, int logical) {
    return header->model() ? header->model()->headerData(logical, header->orientation()).toString() : QString();
}
} // namespace

void TGridHeadings::Widen(QHeaderView* header) {
    if (!header)
        return;
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical) || Heading(header, logical).isEmpty())
            continue;
        const int needed = header->sectionSizeHint(logical);
        // The header itself sizes Stretch sections, so they are left alone and Cut may still
        // report them.
        if (header->sectionSize(logical) < needed &&
            header->sectionResizeMode(logical) != QHeaderView::Stretch)
            header->resizeSection(logical, needed);
    }
}

QStringList TGridHeadings::Cut(const QHeaderView* header) {
    QStringList cut;
    if (!header)
        return cut;
    for (int logical = 0; logical < header->count(); ++logical) {
        const QString text = Heading(header, logical);
        if (!header->isSectionHidden(logical) && !text.isEmpty() &&
            header->sectionSize(logical) < header->sectionSizeHint(logical))
            cut << text;
    }
    return cut;
}
