#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// Which controls of the entry form are validated again when another one changes: a control's
// rule often reads its neighbours (a licence its customer number, an address the "create
// customer" box, a lienholder the number of liens). The form decides whether the change
// applies at that moment (a type chosen, a lien shown); the table says which controls follow.
// Control names only, no widgets.
class TRegRevalidation {
public:
    // The controls to validate again after changed changed (empty: none), in the table's order.
    static const QStringList& After(const QString& changed);
    // The whole table, by the control that changed.
    static const QHash<QString, QStringList>& Table();
};
