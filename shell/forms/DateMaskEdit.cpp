#include "shell/forms/DateMaskEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <utility>

#include "platform/Clock.h"
#include "shell/Helpers.h"
#include "shell/forms/ControlError.h"

namespace {
const QDate ZeroDate(1899, 12, 30); // day 0 of the old date arithmetic

QString Stripped(const QString& text) {
    QString s;
    for (QChar c : text)
        if (c != ' ' && c != '/')
            s += c;
    return s;
}
} // namespace

TDateMaskEdit::TDateMaskEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask("00/00/0000; ");
}

void TDateMaskEdit::SetSuppressDays(bool value) {
    const QDate date = AsDateTime();
    FSuppressDays = value;
    setInputMask(value ? "00/0000; " : "00/00/0000; ");
    FStrippedFrom.clear();
    SetAsDateTime(date);
}

QString TDateMaskEdit::DateToMarlowStr(const QDate& date) {
    return DateYmd(date);
}

QDate TDateMaskEdit::MarlowStrToDate(const QString& text, bool* ok) {
    if (ok)
        *ok = true;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    bool isNumber = false;
    const qlonglong value = t.toLongLong(&isNumber);
    if (!isNumber) {
        if (ok)
            *ok = false;
        return QDate();
    }
    if (value == 0)
        return QDate();
    return QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
}

QString TDateMaskEdit::FormatMDYMarlowStr(const QString& text) {
    auto part = [&](int from, int len) { return text.mid(from, len).rightJustified(len, ' '); };
    return part(4, 2) + "/" + part(6, 2) + "/" + part(0, 4);
}

int TDateMaskEdit::ExpandYear(int year, int epoch) {
    if (year >= 100)
        return year;
    if (epoch > 0)
        return 1900 + year < epoch ? 2000 + year : 1900 + year;
    // The hundred years from 79 back to 20 ahead of today hold each two-digit year once.
    const int newest = TClock::Instance().Today().year() + 20;
    int candidate = newest - ((newest - year) % 100 + 100) % 100;
    return candidate;
}

bool TDateMaskEdit::ParseText(const QString& text, QDate& date) const {
    const QStringList parts = text.split('/');
    int month = 0, day = 1, year = 0;
    bool okM = false, okD = true, okY = false;
    if (FSuppressDays) {
        if (parts.size() != 2)
            return false;
        month = parts[0].trimmed().toInt(&okM);
        year = parts[1].trimmed().toInt(&okY);
    } else {
        if (parts.size() != 3)
            return false;
        month = parts[0].trimmed().toInt(&okM);
        day = parts[1].trimmed().toInt(&okD);
        year = parts[2].trimmed().toInt(&okY);
    }
    if (!okM || !okD || !okY)
        return false;
    date = QDate(ExpandYear(year, FEpoch), month, day);
    if (date.isValid() && (date.year() < FMinYear || date.year() > FMaxYear))
        date = QDate();
    return date.isValid();
}

QString TDateMaskEdit::Format(const QDate& date) const {
    return date.toString(FSuppressDays ? "MM/yyyy" : "MM/dd/yyyy");
}

QString TDateMaskEdit::MaskedText() const {
    // The mask lets only digits in, so the shown text gives one text() (echo aside).
    if (echoMode() != QLineEdit::Normal)
        return text();
    const QString shown = displayText();
    if (FStrippedFrom.isNull() || shown != FStrippedFrom) {
        FStripped = text();
        FStrippedFrom = shown;
    }
    return FStripped;
}

bool TDateMaskEdit::IsNull() const {
    return Stripped(text()).isEmpty();
}

bool TDateMaskEdit::IsEmpty() const {
    return IsEmptyText(text());
}

bool TDateMaskEdit::IsEmptyText(const QString& text) const {
    // Empty: nothing but blanks and slashes, or (when a zero date is allowed) zeros among them.
    bool any = false;
    for (QChar c : text) {
        if (c == ' ' || c == '/')
            continue;
        if (!FAllowZeroDate || c != '0')
            return false;
        any = true;
    }
    return !any || FAllowZeroDate;
}

bool TDateMaskEdit::TryAsDateTime(QDate& date) const {
    date = QDate();
    // A masked edit builds its text on every call: read it once.
    const QString shown = MaskedText();
    if (IsEmptyText(shown))
        return true;
    return ParseText(shown, date);
}

QDate TDateMaskEdit::AsDateTime() const {
    QDate date;
    return TryAsDateTime(date) ? date : QDate();
}

void TDateMaskEdit::SetAsDateTime(const QDate& date) {
    if (!date.isValid()) {
        Clear();
        return;
    }
    setText(Format(date));
    FTextOnEntry = text();
}

bool TDateMaskEdit::SetAsMarlowString(const QString& text) {
    bool ok = false;
    const QDate date = MarlowStrToDate(text, &ok);
    if (!ok)
        return false;
    SetAsDateTime(date);
    return true;
}

void TDateMaskEdit::Clear() {
    setText(QString());
    FTextOnEntry = text();
}

bool TDateMaskEdit::ValidateEdit() {
    if (IsEmpty()) {
        FTextOnEntry = text();
        FReported.clear();
        return true;
    }
    QDate date;
    if (ParseText(text(), date)) {
        setText(Format(date));
        FTextOnEntry = text();
        FReported.clear();
        return true;
    }
    // The edit takes back the text it had before (a date, or nothing) and tells what it refused.
    const QString rejected = displayText();
    if (rejected == FReported)
        return false;
    FReported = rejected;
    QApplication::beep();
    QDate before;
    if (FTextOnEntry != text() && ParseText(FTextOnEntry, before)) {
        setText(Format(before));
        FReported.clear();
    } else if (FTextOnEntry != text() && IsEmptyText(FTextOnEntry)) {
        setText(FTextOnEntry);
        FReported.clear();
    }
    const QString field = FieldName();
    TControlError::Raise(this, "EDateMaskEditError",
                         field.isEmpty() ? QString("Invalid input value: %1").arg(rejected)
                                         : QString("Invalid input value in %1: %2").arg(field, rejected));
    return false;
}

QString TDateMaskEdit::FieldName() const {
    QString name = FFieldName.isEmpty() ? accessibleName() : FFieldName;
    name.remove(u'&');
    name = name.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

void TDateMaskEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // Wherever an empty date is clicked, the digits typed next fill it from the month.
    if (IsNull())
        setCursorPosition(0);
}

void TDateMaskEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    const bool entered = std::exchange(FEnteredByClick, false);
    if (hasSelectedText())
        return;
    if (IsNull()) {
        setCursorPosition(0);
        return;
    }
    // A date clicked into, or clicked behind its last digit, is taken whole by the digits typed
    // next: behind the mask they would vanish, and from the middle they would keep the old month.
    if (entered || cursorPosition() >= text().size())
        selectAll();
}

void TDateMaskEdit::focusInEvent(QFocusEvent* event) {
    FTextOnEntry = text();
    FEnteredByClick = event->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(event);
}

void TDateMaskEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    ValidateEdit();
}

void TDateMaskEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !inputMask().isEmpty() &&
        !(event->modifiers() & Qt::AltModifier)) {
        const int caret = cursorPosition();
        QDate date = AsDateTime();
        if (!date.isValid())
            date = ZeroDate;
        date = key == Qt::Key_Up ? date.addDays(FSuppressDays ? 31 : 1) : date.addDays(-1);
        SetAsDateTime(date);
        setCursorPosition(caret);
        return;
    }
    if (event->text() == "/") {
        const int caret = cursorPosition();
        if (caret == 1 || (caret == 4 && !FSuppressDays)) {
            QString shown = displayText();
            const QChar digit = shown[caret - 1];
            if (digit.isDigit() && !shown[caret].isDigit()) {
                shown[caret - 1] = '0';
                shown[caret] = digit;
                setText(shown);
                setCursorPosition(caret + 2);
                return;
            }
        }
    }
    if (FCurrentKeyEnabled && (event->text() == "c" || event->text() == "C")) {
        SetAsDateTime(TClock::Instance().Today());
        return;
    }
    // Wherever the focus left the caret, a digit typed starts an empty date at the month and
    // replaces a date the caret stands behind: behind the mask it would vanish.
    if (event->text().size() == 1 && event->text().at(0).isDigit() && !hasSelectedText()) {
        if (IsNull())
            setCursorPosition(0);
        else if (cursorPosition() >= displayText().size())
            selectAll();
    }
    QLineEdit::keyPressEvent(event);
}
