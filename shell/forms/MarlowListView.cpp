/*
 * Runs a read-only, sortable row list with a child edit box, hidden until needed, as its search
 * field. A letter key reaching keyPressEvent opens the box and gives it the focus; from then on
 * eventFilter sees the box's keys, and Enter runs Search before the box closes. Column percentages
 * are stored and applied again on every resize.
 */
#include "shell/forms/MarlowListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

TMarlowListView::TMarlowListView(QWidget* parent) : QTreeWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(false);
    setSortingEnabled(true);
    sortByColumn(-1, Qt::AscendingOrder); // rows stay in the order they were added until a click
    setAllColumnsShowFocus(true);

    FSearchBox = new QLineEdit(this);
    FSearchBox->hide();
    QPalette palette = FSearchBox->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Highlight));
    palette.setColor(QPalette::Text, palette.color(QPalette::Window));
    FSearchBox->setPalette(palette);
    // setText moves the caret to the end, so it is put back where the user was typing. textEdited
    // is not emitted for setText, so this handler does not call itself.
    connect(FSearchBox, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int caret = FSearchBox->cursorPosition();
        FSearchBox->setText(text.toUpper());
        FSearchBox->setCursorPosition(caret);
    });
    FSearchBox->installEventFilter(this);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { FClickedColumn = column; });
}

int TMarlowListView::ColumnSorted() const {
    // The clicked column is remembered by number, which may be past the end once the list has
    // fewer columns.
    if (FClickedColumn >= 0 && FClickedColumn < columnCount())
        return FClickedColumn;
    for (int c = columnCount() - 1; c >= 0; --c)
        if (!headerItem()->icon(c).isNull())
            return c;
    return columnCount() > 0 ? 0 : -1;
}

bool TMarlowListView::IsSearching() const {
    // isHidden tells whether the box itself was hidden, so the answer does not depend on the list
    // being on screen.
    return !FSearchBox->isHidden();
}

void TMarlowListView::SelectAll() {
    selectAll();
}

void TMarlowListView::UnselectAll() {
    clearSelection();
}

// Walks up for sdAbove and sdLeft, down for the others, never returning startItem itself. Without
// a start item an upward walk begins at the last row. All asked states must hold: with isFocused
// and isSelected (4 + 8 = 12), a row that is selected but not current has 8 and is passed over.
QTreeWidgetItem* TMarlowListView::GetNextItem(QTreeWidgetItem* startItem, TSearchDirection direction,
                                              int states) const {
    const int count = topLevelItemCount();
    if ((direction == sdAbove || direction == sdBelow) && count <= 1)
        return nullptr;
    const bool backward = direction == sdAbove || direction == sdLeft;
    int i = startItem ? indexOfTopLevelItem(startItem) + (backward ? -1 : 1) : (backward ? count - 1 : 0);
    for (; i >= 0 && i < count; i += backward ? -1 : 1) {
        QTreeWidgetItem* item = topLevelItem(i);
        int has = 0;
        if (item->isSelected())
            has |= isSelected;
        if (item == currentItem())
            has |= isFocused;
        if ((has & states) == states)
            return item;
    }
    return nullptr;
}

// Only the cell text is put in upper case here, so the caller must pass upper-case text. Without a
// match the selection stays as it was; empty text matches the first row.
void TMarlowListView::Search(const QString& upperText) {
    const int column = ColumnSorted();
    if (column < 0)
        return;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (item->text(column).toUpper().contains(upperText)) {
            UnselectAll();
            item->setSelected(true);
            return;
        }
    }
}

void TMarlowListView::OpenSearch(const QString& firstLetter) {
    const int column = qMax(ColumnSorted(), 0);
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += columnWidth(c);
    // The box is a child of the list, not of its viewport, so the viewport's corner is converted
    // to list coordinates first.
    const QPoint origin = viewport()->mapTo(this, QPoint(0, 0));
    FSearchBox->setGeometry(origin.x() + left, origin.y() + 20, columnWidth(column), FSearchBox->sizeHint().height());
    FSearchBox->setText(firstLetter.toUpper());
    FSearchBox->show();
    FSearchBox->raise();
    FSearchBox->setFocus();
}

void TMarlowListView::CloseSearch() {
    FSearchBox->clear();
    FSearchBox->hide();
}

void TMarlowListView::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // The length is tested before text[0] is read, since keys such as the arrows carry no text.
    // Shift is allowed; Ctrl and Alt combinations go on to the tree.
    if (!IsSearching() && text.size() == 1 && text[0].toUpper() >= 'A' && text[0].toUpper() <= 'Z' &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        OpenSearch(text);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool TMarlowListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FSearchBox) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Read before CloseSearch, which empties the box.
                const QString wanted = FSearchBox->text().toUpper();
                Search(wanted);
                CloseSearch();
                setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                CloseSearch();
                setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && IsSearching()) {
            CloseSearch();
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

// The last section must not stretch, or it would fill the remaining width in place of its
// percentage.
void TMarlowListView::SetColumnPercents(const QList<int>& percents) {
    FColumnPercents = percents;
    header()->setStretchLastSection(false);
    ApplyColumnPercents();
}

void TMarlowListView::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    ApplyColumnPercents();
}

void TMarlowListView::ApplyColumnPercents() {
    const int width = viewport()->width();
    // Whole pixels, rounded down: 33 per cent of a 250 pixel viewport gives 82.
    for (int i = 0; i < FColumnPercents.size() && i < columnCount(); ++i)
        setColumnWidth(i, FColumnPercents[i] * width / 100);
}
