#include "shell/forms/MapComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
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
    setItemDelegate(new DisplayPartDelegate(this));
    connect(this, &QComboBox::currentIndexChanged, this, &TMapComboBox::IndexChanged);
}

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
    update();
}

void TMapComboBox::SetDroppedWidth(int value) {
    FDroppedWidth = value;
    view()->setMinimumWidth(value >= 0 ? value : 0);
}

void TMapComboBox::SetMapList(bool value) {
    FMapList = value;
    update();
}

void TMapComboBox::SetDisplayMappedCode(bool value) {
    FDisplayMappedCode = value;
    update();
}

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

QString TMapComboBox::GetComboValue(const QString& displayText) const {
    if (!FMapList)
        return Text();
    for (int i = 0; i < count(); ++i) {
        QString d, c;
        GetItemParts(this, i, d, c, FDelimiter);
        if (d == displayText)
            return c.left(100);
    }
    return QString();
}

void TMapComboBox::SetComboValue(const QString& code) {
    FSettingValue = true;
    int found = -1;
    if (FMapList) {
        for (int i = 0; i < count() && found < 0; ++i) {
            QString d, c;
            GetItemParts(this, i, d, c, FDelimiter);
            if (c.left(100) == code)
                found = i;
        }
        setCurrentIndex(found);
    } else {
        found = findText(code, Qt::MatchExactly | Qt::MatchCaseSensitive);
        setCurrentIndex(found);
        if (isEditable())
            setEditText(code);
    }
    FSettingValue = false;
    FUnmatchedCode = found < 0 && FMapList ? code : QString();
}

QString TMapComboBox::CurrentCode() const {
    if (currentIndex() < 0 && !FUnmatchedCode.isEmpty())
        return FUnmatchedCode;
    return GetComboValue(DisplayText());
}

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
    FUnmatchedCode.clear();
}

void TMapComboBox::IndexChanged(int index) {
    if (!FSettingValue)
        FUnmatchedCode.clear();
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
        if (!had)
            emit Change();
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
        FCacheIndex = currentIndex();
        QComboBox::keyPressEvent(event);
        return;
    }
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
