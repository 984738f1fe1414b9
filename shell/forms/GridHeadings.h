#pragma once
#include <QStringList>

class QHeaderView;

// The headings over a grid's columns, whole: a column is never narrower than its heading's text,
// so "Transaction Date" does not read "Transaction Da" or "eginning Seria".
class TGridHeadings {
public:
    // Widens each shown section that is narrower than its heading needs; wider ones are kept.
    static void Widen(QHeaderView* header);
    // The headings of shown sections narrower than their text (empty when every heading is whole).
    static QStringList Cut(const QHeaderView* header);
};
