#pragma once
#include <QStringList>
#include <functional>

#include "registration/entry/RegRuleView.h"

// Which controls of the entry form may be typed into, by the deal's status letter, type of
// registration, the vehicle data entered and the state of the deal's documents. Each rule is a
// row: the controls, when they are enabled, and whether disabling them clears their values.
// Rows are applied in order, so a row may read what an earlier one switched.
class TRegEnableRules {
public:
    struct TRow {
        QStringList Controls;
        std::function<bool(const TRegRuleView&, const TRegDeal&)> When;
        bool Clear = false;
    };

    // Runs every rule for the deal on the view.
    static void Apply(TRegRuleView& view, const TRegDeal& deal);

    // The rows of one block, for tests and for the form's own callers.
    static QList<TRow> EditableRows();
    static QList<TRow> PendingRows();
    static QList<TRow> OwnerRows(int owner);  // owners 3 and 4
    static QList<TRow> LienNameRows();

    // The controls disabled while documents are under review.
    static const QStringList& ReviewLocked();
    static const QStringList& LienFields();

private:
    static void Run(TRegRuleView& view, const TRegDeal& deal, const QList<TRow>& rows);
};
