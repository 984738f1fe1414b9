/*
 * A combo box that keeps each full item text in FLookup beside the part it displays, so that a
 * selection can be turned into its value and back. LookupValue uses the current row as index into
 * FLookup, so both must be filled and emptied together, through AddItem and ClearItems. Selection
 * changes go out as Change, filtered through FCacheIndex.
 */
#include "shell/forms/Combo2Box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

#include "shell/forms/MapComboBox.h"

TCombo2Box::TCombo2Box(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A repeat of the cached row is dropped, but -1 passes, so a cleared selection is still
        // reported.
        if (index == FCacheIndex && index >= 0)
            return;
        FCacheIndex = index;
        emit Change();
    });
}

void TCombo2Box::SetDroppedWidth(int value) {
    FDroppedWidth = value;
    view()->setMinimumWidth(value >= 0 ? value : 0);
}

// The handler is not stored but run once, here, so whatever it relies on, such as the delimiter
// used by AddItem, must be set before.
void TCombo2Box::SetOnBuildList(std::function<void(TCombo2Box*)> handler) {
    if (handler)
        handler(this);
}

void TCombo2Box::AddItem(const QString& text) {
    QString display, value;
    TMapComboBox::SplitItem(text, FDelimiter, display, value);
    // Stored first, because adding to an empty box can select row 0, and a Change handler may then
    // ask for LookupValue.
    FLookup << text;
    addItem(display);
}

void TCombo2Box::ClearItems() {
    FLookup.clear();
    clear();
}

void TCombo2Box::Clear() {
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(QString());
}

QString TCombo2Box::GetLookupValue(const QString& displayText) const {
    const QString wanted = FCaseSensitive ? displayText : displayText.toUpper();
    for (const QString& item : FLookup) {
        QString display, value;
        TMapComboBox::SplitItem(item, FDelimiter, display, value);
        if ((FCaseSensitive ? display : display.toUpper()) == wanted)
            return FCaseSensitive ? value : value.toUpper();
    }
    return QString();
}

// Values are compared exactly, whatever FCaseSensitive says; without a match the selection stays
// as it was.
void TCombo2Box::SetIndexByLookupValue(const QString& value) {
    for (int i = 0; i < FLookup.size(); ++i) {
        QString display, itemValue;
        TMapComboBox::SplitItem(FLookup[i], FDelimiter, display, itemValue);
        if (itemValue != value)
            continue;
        if (FInputPresorted) {
            if (i < count())
                setCurrentIndex(i);
        } else {
            const int shown = findText(display, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (shown >= 0)
                setCurrentIndex(shown);
        }
        return;
    }
}

QString TCombo2Box::LookupValue() const {
    const int index = currentIndex();
    if (index < 0 || index >= FLookup.size())
        return QString();
    QString display, value;
    TMapComboBox::SplitItem(FLookup[index], FDelimiter, display, value);
    return value.left(100);
}

void TCombo2Box::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool typing = isEditable() && lineEdit() && !lineEdit()->text().isEmpty();
    if (FAllowClearKey && (key == Qt::Key_Backspace || key == Qt::Key_Delete) && !typing) {
        const bool had = currentIndex() >= 0;
        Clear();
        // With nothing selected, setting -1 again raises no index signal, so Change is sent here;
        // otherwise the signal has already sent it.
        if (!had)
            emit Change();
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        FCacheIndex = currentIndex();
        QComboBox::keyPressEvent(event);
        return;
    }
    // The first printable key in an empty box opens the list; an editable box still receives that
    // key as text, any other swallows it.
    if (FAutoDropDown && currentText().isEmpty() && !event->text().isEmpty() && event->text()[0].isPrint()) {
        showPopup();
        if (!isEditable())
            return;
    }
    QComboBox::keyPressEvent(event);
}

void TCombo2Box::showPopup() {
    if (FDroppedWidth >= 0)
        view()->setMinimumWidth(FDroppedWidth);
    QComboBox::showPopup();
}
