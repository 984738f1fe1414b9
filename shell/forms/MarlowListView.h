#pragma once
#include <QTreeWidget>

class QLineEdit;

// A report-style list (columns, whole-row and multiple selection, sorting by text, read only)
// with type-to-search: a letter key opens a search box over the sort column; Enter searches for
// the first item whose text in that column contains the typed text (upper case) and selects
// only that item; Escape or leaving the box closes it. The sort column is the last column whose
// header was clicked, else the last column showing a header image, else the first.
class TMarlowListView : public QTreeWidget {
    Q_OBJECT
public:
    enum TSearchDirection { sdAll, sdAbove, sdBelow, sdLeft, sdRight };
    enum TItemState { isNone = 0, isCut = 1, isDropHilited = 2, isFocused = 4, isSelected = 8 };

    explicit TMarlowListView(QWidget* parent = nullptr);

    // The column searches compare against; -1 when the list has no columns.
    int ColumnSorted() const;
    bool IsSearching() const;
    QLineEdit* SearchBox() const { return FSearchBox; }

    void SelectAll();
    void UnselectAll();
    // The next item after startItem (from the top when none) in a direction that has all the
    // given states (TItemState flags); nullptr when none does, and for above/below when the list
    // holds at most one item.
    QTreeWidgetItem* GetNextItem(QTreeWidgetItem* startItem, TSearchDirection direction, int states) const;
    // Selects the first item whose text in the sort column contains upperText.
    virtual void Search(const QString& upperText);
    // Column widths as per cents of the list's width, kept as the list is resized; columns past
    // the list keep their own widths.
    void SetColumnPercents(const QList<int>& percents);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenSearch(const QString& firstLetter);
    void CloseSearch();

    void ApplyColumnPercents();

    QLineEdit* FSearchBox;
    int FClickedColumn = -1;
    QList<int> FColumnPercents;
};
