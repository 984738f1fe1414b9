/*
 * Builds the entries of a retention list from a fixed table plus the stored number, and turns the
 * selected text back into a number. Items and ShownIndex both go through Numbers, so the index
 * fits the entries when both are given the same stored value.
 */
#include "app/options/RetentionList.h"

#include <algorithm>

namespace {
// The rows stand in TKind order, because Spec uses the kind as the index.
const TRetentionList::TSpec Specs[TRetentionList::rlCount] = {
    {"cbBackup", "Backups:", {30, 60, 90, 120, 150}, 60},
    {"cbCompleted", "Completed:", {30, 60, 90, 120, 150, 365}, 60},
    {"cbInventory", "Inventory:", {0, 5, 10, 20, 30}, 5},
    {"cbInquiry", "Inquiry:", {0, 1, 2, 3, 4, 5, 10}, 5},
    {"cbReports", "Reports:", {30, 60, 90, 120}, 5},
    {"cbImport", "Import/Export:", {0, 7, 14, 21, 30}, 5},
    {"AccountingCombo", "Accounting:", {10, 15, 20, 25, 30, 35, 40, 45}, 30},
    {"cbLog", "Logs:", {1, 5, 10, 20, 30, 60}, 30},
};

QList<int> Numbers(TRetentionList::TKind kind, int stored) {
    QList<int> values = TRetentionList::Spec(kind).Values;
    // An unlisted number is merged in order: 45 stored for backups gives 30, 45, 60, 90, 120, 150
    // and index 1.
    if (!values.contains(stored)) {
        values << stored;
        std::sort(values.begin(), values.end());
    }
    return values;
}
} // namespace

const TRetentionList::TSpec& TRetentionList::Spec(TKind kind) { return Specs[kind]; }

QStringList TRetentionList::Items(TKind kind, int stored) {
    QStringList items;
    for (int value : Numbers(kind, stored))
        items << QString::number(value);
    return items;
}

int TRetentionList::ShownIndex(TKind kind, int stored) { return int(Numbers(kind, stored).indexOf(stored)); }

int TRetentionList::StoredValue(TKind kind, const QString& selected) {
    bool ok = false;
    const int value = selected.trimmed().toInt(&ok);
    return ok ? value : Spec(kind).StoredDefault;
}
