/*
 * Keeps a money amount as a double beside the text shown for it and converts between the two.
 * SetValue formats the amount into the box; ReadShownText goes the other way when focus leaves or
 * AsString is called. Value, AsFloat and AsCents return the stored amount without reading the
 * text, so they lag behind while the user types.
 */
#include "shell/forms/CurrencyEdit.h"

#include "shell/Global.h"
#include "shell/forms/ControlError.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <cmath>

namespace {
qint64 RoundScaled(double amount, double scale) {
    // A hair towards the far side keeps 19.999 * 100 from landing just under a whole cent.
    const double x = amount * scale;
    // 1.005 * 100 comes out just under 100.5; the nudge makes it round to 101. Negative amounts
    // are nudged downwards, so -1.005 gives -101.
    return static_cast<qint64>(std::llround(x + (x >= 0 ? 1e-7 : -1e-7)));
}

bool IsPlaceholder(QChar c) {
    return c == '0' || c == '#' || c == '.' || c == ',';
}
} // namespace

TCurrencyEdit::TCurrencyEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(121, 25);
    Redisplay();
}

void TCurrencyEdit::SetValue(double value) {
    FValue = value;
    Redisplay();
}

bool TCurrencyEdit::ImpliedDecimal() const {
    // The station's option is asked on each call until SetImpliedDecimal stores a choice for this
    // box.
    return FImpliedDecimal ? *FImpliedDecimal : TGlobal().ImpliedDecimal();
}

qint64 TCurrencyEdit::AsCents() const {
    return RoundScaled(FValue, 100);
}

void TCurrencyEdit::SetAsCents(qint64 cents) {
    SetValue(static_cast<double>(cents) / 100.0);
}

QString TCurrencyEdit::AsString() {
    ReadShownText();
    return CurrencyToMarlowStr(FValue);
}

void TCurrencyEdit::SetAsString(const QString& text) {
    bool ok = false;
    // The text is whole cents: "1250" gives 12.50, while "12.50" is no integer and gives 0.
    const qint64 cents = text.trimmed().toLongLong(&ok);
    SetAsCents(ok ? cents : 0);
}

void TCurrencyEdit::SetDisplayFormat(const QString& format) {
    FDisplayFormat = format;
    Redisplay();
}

QString TCurrencyEdit::CurrencyToMarlowStr(double amount) {
    return QString::number(RoundScaled(amount, 100));
}

double TCurrencyEdit::MarlowStrToCurrency(const QString& text) {
    return MarlowStrToDecimal(text, 2);
}

QString TCurrencyEdit::DecimalToMarlowStr(double amount, int precision) {
    return QString::number(RoundScaled(amount, std::pow(10.0, precision)));
}

double TCurrencyEdit::MarlowStrToDecimal(const QString& text, int precision) {
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    return static_cast<double>(value) / std::pow(10.0, precision);
}

// For 1234.5 in "$,0.00" the pattern is ",0.00": two decimals, scaled 123450, split into 1234 and
// 50, shown as "$1,234.50". The literals around the pattern are copied unchanged.
QString TCurrencyEdit::FormatFloat(const QString& format, double value) {
    const QStringList sections = format.split(';');
    QString section = sections.value(0);
    bool sign = value < 0;
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        // A negative section brings its own mark, such as parentheses, so no minus is added.
        // Without one, the positive section gets a minus in front of everything, as in "-$5.00".
        section = sections[1];
        sign = false;
    } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    int first = -1, last = -1;
    for (int i = 0; i < section.size(); ++i)
        if (IsPlaceholder(section[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return section;
    const QString pattern = section.mid(first, last - first + 1);
    const int point = pattern.indexOf('.');
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const QString fracPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const int decimals = static_cast<int>(fracPattern.count('0') + fracPattern.count('#'));
    const int minInt = static_cast<int>(intPattern.count('0'));
    const bool thousands = intPattern.contains(',');

    const qint64 scaled = RoundScaled(std::fabs(value), std::pow(10.0, decimals));
    const qint64 scale = static_cast<qint64>(std::llround(std::pow(10.0, decimals)));
    QString intPart = QString::number(scaled / scale);
    QString fracPart = decimals > 0 ? QString::number(scaled % scale).rightJustified(decimals, '0') : QString();
    // Trailing "#" decimals drop their zeros.
    int optional = static_cast<int>(fracPattern.count('#'));
    // At most one zero goes per "#": "0.0#" shows 2.5 as "2.5" and 2 as "2.0".
    while (optional-- > 0 && fracPart.endsWith('0'))
        fracPart.chop(1);
    if (intPart == "0" && minInt == 0)
        intPart.clear();
    intPart = intPart.rightJustified(minInt, '0');
    if (thousands)
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, ',');
    QString number = intPart;
    if (!fracPart.isEmpty())
        number += "." + fracPart;
    // An amount that rounds to zero gets no minus: -0.001 in "0.00" shows "0.00".
    const bool zero = scaled == 0;
    return (sign && !zero ? "-" : "") + section.left(first) + number + section.mid(last + 1);
}

bool TCurrencyEdit::ParseAmount(const QString& text, double& amount) {
    // Accepting a parenthesis lets the default format be read back: "($1,234.50)" gives -1234.5.
    const bool negative = text.contains('-') || text.contains('(');
    QString digits;
    for (QChar c : text)
        if (c == '.' || (c >= '0' && c <= '9'))
            digits += c;
    if (digits.isEmpty())
        digits = "0";
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok)
        return false;
    amount = negative ? -value : value;
    return true;
}

// With implied cents, a typed "1250" becomes 12.50 and "12.5" stays 12.5. Showing the result
// updates FShownText, so a second read does not divide again.
void TCurrencyEdit::ReadShownText() {
    const QString shown = text();
    double amount = 0;
    // Every read of AsString comes here, mostly to the text parsed last time.
    if (shown == FParsedText && !FParsedText.isNull()) {
        amount = FParsedAmount;
    } else if (ParseAmount(shown, amount)) {
        FParsedText = shown;
        // Kept as parsed, before any division by 100, because that step also depends on FShownText
        // and the option.
        FParsedAmount = amount;
    } else {
        QApplication::beep();
        Redisplay();
        return;
    }
    // Only typed digits are cents: the text the box showed for its amount stands as it is.
    if (shown != FShownText && !shown.contains('.') && ImpliedDecimal())
        amount /= 100.0;
    if (!Fits(RoundScaled(amount, 100), FColumnWidth)) {
        // Stored cut, the amount would lose its last digits: the box keeps what it had.
        QApplication::beep();
        // Restored before the error is raised, so a handler that reads the box finds the old
        // amount, not the refused text.
        Redisplay();
        const QString largest = FormatFloat(FDisplayFormat, static_cast<double>(LargestCents(FColumnWidth)) / 100.0);
        const QString field = FFieldName.isEmpty() ? QString() : FFieldName + QStringLiteral(": ");
        TControlError::Raise(this, "ECurrencyEditError", field + TooLargeText.arg(largest));
        return;
    }
    // Showing the same amount again would put back the very text it shows (every read of
    // AsString comes here).
    if (amount == FValue && shown == FShownText)
        return;
    SetValue(amount);
}

qint64 TCurrencyEdit::LargestCents(int width) {
    qint64 largest = 0;
    // Width 5 gives 99999, that is 999.99. The loop stops at 18 nines because 19 would overflow
    // qint64.
    for (int i = 0; i < width && i < 18; ++i)
        largest = largest * 10 + 9;
    return largest;
}

bool TCurrencyEdit::Fits(qint64 cents, int width) {
    // The minus takes a place: in width 5, 99999 fits but -99999 does not.
    return width <= 0 || QString::number(cents).size() <= width;
}

void TCurrencyEdit::Redisplay() {
    // Set before setText, whose textChanged signal may lead a slot to read the box; the text must
    // already match FShownText by then.
    FShownText = FormatFloat(FDisplayFormat, FValue);
    setText(FShownText);
}

void TCurrencyEdit::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    // Control characters and keys without text, such as Backspace and the arrows, pass through to
    // QLineEdit.
    if (t.size() == 1 && t[0].isPrint()) {
        const QChar c = t[0];
        if (!(c.isDigit() || c == '.' || c == '-'))
            return;
    }
    QLineEdit::keyPressEvent(event);
}

void TCurrencyEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Selecting waits until the current event is done, since a mouse press that brings the focus
    // would otherwise drop the selection when it places the caret. Focus may have moved on by
    // then, hence the check.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void TCurrencyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    ReadShownText();
}
