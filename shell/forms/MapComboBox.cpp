/*
 * Runs a combo box whose items carry a display part and a code in one string, showing one and
 * answering the other. BuildLookups splits all items once into lookups by display, by code and by
 * index, and the connections made by WatchModel invalidate them whenever the items change.
 * SetComboValue selects by code and keeps a code no item has, which CurrentCode then gives back
 * until another selection or a clear drops it. IndexChanged turns selection changes into Change.
 * With MapList off, items are treated as plain text.
 */
#include "shell/forms/MapComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {
// Shows the display part of each item in the dropped-down list.
class DisplayPartDelegate : public QStyledItemDelegate {
public:
    DisplayPartDelegate(TMapComboBox* combo) : QStyledItemDelegate(combo), Combo(combo) {}
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        if (!Combo->MapList())
            return QStyledItemDelegate::displayText(value, locale);
        QString display, code;
        TMapComboBox::SplitItem(value.toString(), Combo->Delimiter(), display, code);
        return display;
    }

private:
    TMapComboBox* Combo;
};
} // namespace

TMapComboBox::TMapComboBox(QWidget* parent) : QComboBox(parent) {
    // The item model of a plain combo box, watched before the combo box connects to it, so the
    // code lookups are forgotten before the combo box reacts to any change of the items.
    auto* items = new QStandardItemModel(0, 1, this);
    WatchModel(items);
    setModel(items);
    setItemDelegate(new DisplayPartDelegate(this));
    connect(this, &QComboBox::currentIndexChanged, this, &TMapComboBox::IndexChanged);
}

// Splits at the first delimiter: with "|", "Red|R" gives "Red" and "R", and "A|B|C" gives "A" and
// "B|C". An item without the delimiter, or an empty delimiter, makes the whole text serve as both
// parts.
void TMapComboBox::SplitItem(const QString& item, const QString& delimiter, QString& display, QString& code) {
    const int at = delimiter.isEmpty() ? -1 : item.indexOf(delimiter);
    if (at < 0) {
        display = item;
        code = item;
        return;
    }
    display = item.left(at);
    code = item.mid(at + delimiter.size());
}

void TMapComboBox::SetDelimiter(const QString& value) {
    FDelimiter = value;
    // The lookups were split with the old delimiter and would answer wrong codes.
    ForgetLookups();
    update();
}

void TMapComboBox::SetDroppedWidth(int value) {
    FDroppedWidth = value;
    // A negative width means none was set, and 0 takes the minimum away again.
    view()->setMinimumWidth(value >= 0 ? value : 0);
}

void TMapComboBox::SetMapList(bool value) {
    FMapList = value;
    ForgetLookups();
    update();
}

void TMapComboBox::SetDisplayMappedCode(bool value) {
    FDisplayMappedCode = value;
    update();
}

// Runs the handler at once and does not keep it, so later changes or drop-downs do not call it.
void TMapComboBox::SetOnBuildList(std::function<void(TMapComboBox*)> handler) {
    if (handler)
        handler(this);
}

void TMapComboBox::GetItemParts(const QComboBox* combo, int index, QString& display, QString& code,
                                const QString& delimiter) {
    display.clear();
    code.clear();
    if (!combo || index < 0 || index >= combo->count())
        return;
    SplitItem(combo->itemText(index), delimiter, display, code);
}

// One matching part is enough, and the first such item wins. An empty argument is not compared, so
// two empty ones find nothing and give -1.
int TMapComboBox::FindItem(const QComboBox* combo, const QString& display, const QString& code,
                           const QString& delimiter) {
    if (!combo)
        return -1;
    for (int i = 0; i < combo->count(); ++i) {
        QString d, c;
        GetItemParts(combo, i, d, c, delimiter);
        if ((!display.isEmpty() && d == display) || (!code.isEmpty() && c == code))
            return i;
    }
    return -1;
}

QString TMapComboBox::DisplayText() const {
    const QString text = Text();
    if (!FMapList)
        return text;
    QString display, code;
    SplitItem(text, FDelimiter, display, code);
    return display;
}

// In a mapped list a text that no item displays leaves the selection as it is; in a plain one it
// goes into the edit if there is one.
void TMapComboBox::SetDisplayText(const QString& value) {
    if (!FMapList) {
        const int index = findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            setCurrentIndex(index);
        else if (isEditable())
            setEditText(value);
        return;
    }
    for (int i = 0; i < count(); ++i) {
        QString d, c;
        GetItemParts(this, i, d, c, FDelimiter);
        if (d == value) {
            setCurrentIndex(i);
            return;
        }
    }
}

void TMapComboBox::WatchModel(QAbstractItemModel* items) const {
    // The connections to a model used before go first, or its changes would keep dropping lookups
    // that no longer come from it.
    for (const QMetaObject::Connection& c : FLookupsConnections)
        disconnect(c);
    FLookupsConnections.clear();
    FLookupsModel = items;
    FLookupsValid = false;
    if (!items)
        return;
    // Before the change as well as after it: the combo box reacts to a change of its items
    // (a first item selected, the shown text updated) and a handler of that may ask for a code.
    auto forget = [this] { ForgetLookups(); };
    FLookupsConnections = {
        connect(items, &QAbstractItemModel::rowsAboutToBeInserted, this, forget),
        connect(items, &QAbstractItemModel::rowsInserted, this, forget),
        connect(items, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget),
        connect(items, &QAbstractItemModel::rowsRemoved, this, forget),
        connect(items, &QAbstractItemModel::rowsAboutToBeMoved, this, forget),
        connect(items, &QAbstractItemModel::rowsMoved, this, forget),
        connect(items, &QAbstractItemModel::dataChanged, this, forget),
        connect(items, &QAbstractItemModel::modelAboutToBeReset, this, forget),
        connect(items, &QAbstractItemModel::modelReset, this, forget),
        connect(items, &QAbstractItemModel::layoutAboutToBeChanged, this, forget),
        connect(items, &QAbstractItemModel::layoutChanged, this, forget),
    };
}

void TMapComboBox::BuildLookups() const {
    QAbstractItemModel* items = model();
    // Catches a model set from outside since the last build, which none of the connections would
    // report.
    if (FLookupsModel != items)
        WatchModel(items);
    if (FLookupsValid)
        return;
    FCodeByDisplay.clear();
    FIndexByCode.clear();
    const int n = count();
    FCodeOfIndex.clear();
    FCodeByDisplay.reserve(n);
    FIndexByCode.reserve(n);
    FCodeOfIndex.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString d, c;
        GetItemParts(this, i, d, c, FDelimiter);
        // The cut applies to all three lookups, so codes are matched and answered by at most their
        // first 100 characters.
        c.truncate(100);
        // The first of equal texts wins, as in a search from the top. For "Red|R" and "Red|X",
        // "Red" gives R, the codes R and X give indexes 0 and 1, and FCodeOfIndex holds R for
        // both.
        if (!FCodeByDisplay.contains(d))
            FCodeByDisplay.insert(d, c);
        if (!FIndexByCode.contains(c))
            FIndexByCode.insert(c, i);
        // What GetComboValue answers for the item's shown text: the first code of equal texts.
        FCodeOfIndex << FCodeByDisplay.value(d);
    }
    FLookupsValid = true;
}

// With MapList off the argument is ignored and the box's own text is returned. A display text no
// item has gives an empty code.
QString TMapComboBox::GetComboValue(const QString& displayText) const {
    if (!FMapList)
        return Text();
    BuildLookups();
    return FCodeByDisplay.value(displayText);
}

void TMapComboBox::SetComboValue(const QString& code) {
    // Keeps IndexChanged from treating this selection as the user's and dropping the unmatched
    // code.
    FSettingValue = true;
    int found = -1;
    if (FMapList) {
        BuildLookups();
        found = FIndexByCode.value(code, -1);
        setCurrentIndex(found);
        // setCurrentIndex sends no signal when the index stays the same, so the edit is set here
        // too; an unknown code empties it.
        if (isEditable())
            ShowDisplayPart(found);
    } else {
        found = findText(code, Qt::MatchExactly | Qt::MatchCaseSensitive);
        setCurrentIndex(found);
        if (isEditable())
            setEditText(code);
    }
    FSettingValue = false;
    // Lets a form save a record whose code is missing from the list: for "Z9" the index is -1, yet
    // CurrentCode answers "Z9", which equals the loaded value, so nothing is written.
    FUnmatchedCode = found < 0 && FMapList ? code : QString();
}

QString TMapComboBox::CurrentCode() const {
    const int index = currentIndex();
    if (index < 0 && !FUnmatchedCode.isEmpty())
        return FUnmatchedCode;
    // A list that cannot be typed into shows its current item's text: the code is known by the
    // item's place (a form reads every code on each save).
    if (FMapList && index >= 0 && !isEditable()) {
        BuildLookups();
        if (index < FCodeOfIndex.size())
            return FCodeOfIndex[index];
    }
    // An editable box goes by its shown text, since the user can type one without selecting an
    // item.
    return GetComboValue(DisplayText());
}

// Selects the item in order to find it, so an unknown code removes nothing but leaves the box
// without a current item.
void TMapComboBox::DeleteComboValue(const QString& code) {
    SetComboValue(code);
    const int index = currentIndex();
    if (index >= 0)
        removeItem(index);
}

void TMapComboBox::Clear() {
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(QString());
    // Needed even after setCurrentIndex: if the index was already -1, no signal came and
    // IndexChanged did not drop the code.
    FUnmatchedCode.clear();
}

void TMapComboBox::ShowDisplayPart(int index) {
    QString display, code;
    GetItemParts(this, index, display, code, FDelimiter);
    if (currentText() != display)
        setEditText(display);
}

void TMapComboBox::IndexChanged(int index) {
    // An editable list shows the chosen item's display part in its edit, not the item with its code.
    if (FMapList && isEditable() && index >= 0)
        ShowDisplayPart(index);
    if (!FSettingValue)
        FUnmatchedCode.clear();
    // Change is sent once per index, while -1 is let through each time so that clearing is
    // reported.
    if (index == FCacheIndex && index >= 0)
        return;
    FCacheIndex = index;
    emit Change();
}

void TMapComboBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (FAllowClearKey && (key == Qt::Key_Backspace || key == Qt::Key_Delete) && !isEditable()) {
        const bool had = currentIndex() >= 0;
        FUnmatchedCode.clear();
        setCurrentIndex(-1);
        // When an item was selected, IndexChanged has already sent Change. Otherwise no signal
        // came, although a kept unmatched code may just have been dropped.
        if (!had)
            emit Change();
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
        FCacheIndex = currentIndex();
        QComboBox::keyPressEvent(event);
        return;
    }
    // The key that opens the list is used up by that and does not also select an item.
    if (FAutoDropDown && currentText().isEmpty() && !event->text().isEmpty() && event->text()[0].isPrint()) {
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TMapComboBox::showPopup() {
    if (FDroppedWidth >= 0)
        view()->setMinimumWidth(FDroppedWidth);
    QComboBox::showPopup();
}

void TMapComboBox::paintEvent(QPaintEvent* event) {
    // An editable box shows its text through its line edit, which already holds the display part,
    // so only the closed, non-editable mapped box is painted here. For "Red|R" it shows "Red", or
    // "R" with FDisplayMappedCode.
    if (!FMapList || isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QString display, code;
    SplitItem(currentText(), FDelimiter, display, code);
    option.currentText = FDisplayMappedCode ? code : display;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
