/*
 * Splits each item's text at its last "=" into a bin name and a bin number, and shows only the
 * name. The full text stays in the combo as the single store of both parts, and the getters and
 * setters work by splitting it again. The name is cut out in two places: the delegate does it for
 * the drop-down list, paintEvent for the closed box.
 */
#include "shell/forms/PaperBinCombo.h"

#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {
class BinNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override {
        return TPaperBinCombo::NamePart(value.toString());
    }
};
} // namespace

TPaperBinCombo::TPaperBinCombo(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new BinNameDelegate(this));
}

QString TPaperBinCombo::NamePart(const QString& item) {
    // The last "=" is the separator, so a name may contain one: "A=B=3" gives the name "A=B" and
    // the number "3".
    const int at = item.lastIndexOf('=');
    return at < 0 ? item : item.left(at);
}

QString TPaperBinCombo::NumberPart(const QString& item) {
    const int at = item.lastIndexOf('=');
    return at < 0 ? QString() : item.mid(at + 1);
}

int TPaperBinCombo::PaperBin() const {
    const int index = currentIndex();
    if (index < 0)
        return -1;
    const QString name = NamePart(itemText(index));
    for (int i = 0; i < count(); ++i)
        if (NamePart(itemText(i)) == name) {
            bool ok = false;
            const int number = NumberPart(itemText(i)).toInt(&ok);
            return ok ? number : -1;
        }
    return -1;
}

void TPaperBinCombo::SetPaperBin(int bin) {
    const QString wanted = QString::number(bin);
    // Numbers are compared as text, so bin 7 matches "Tray=7" but not "Tray=07".
    for (int i = 0; i < count(); ++i)
        if (NumberPart(itemText(i)) == wanted) {
            setCurrentIndex(i);
            return;
        }
    setCurrentIndex(count() > 0 ? 0 : -1);
}

QString TPaperBinCombo::PaperBinName() const {
    return currentIndex() < 0 ? QString() : NamePart(currentText());
}

void TPaperBinCombo::SetPaperBinName(const QString& name) {
    for (int i = 0; i < count(); ++i)
        if (NamePart(itemText(i)) == name) {
            setCurrentIndex(i);
            return;
        }
    setCurrentIndex(-1);
}

void TPaperBinCombo::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The delegate does not draw the closed box, which would otherwise show the number too.
    option.currentText = NamePart(currentText());
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
