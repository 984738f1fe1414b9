#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The retention lists of the options dialog's General page: which numbers of days each list
// offers and which number is stored when nothing is selected. A stored value that is none of
// the list's numbers is shown as an extra entry (in order), so opening and closing the dialog
// never changes a retention the user did not touch.
class TRetentionList {
public:
    enum TKind { rlBackup, rlCompleted, rlInventory, rlInquiry, rlReports, rlImport, rlAccounting, rlLog, rlCount };

    struct TSpec {
        const char* Name;  // the list's object name
        const char* Caption;
        QList<int> Values;
        int StoredDefault;  // stored on OK when no entry is selected
    };

    static const TSpec& Spec(TKind kind);
    // The entries to show for a stored value.
    static QStringList Items(TKind kind, int stored);
    // The entry of Items(kind, stored) to select.
    static int ShownIndex(TKind kind, int stored);
    // The number to store for the selected entry's text (empty or not a number: the default).
    static int StoredValue(TKind kind, const QString& selected);
};
