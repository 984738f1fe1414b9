#pragma once
#include <QLineEdit>
#include <QString>
#include <optional>

// Edits an amount of money, shown with DisplayFormat ("$,0.00;($,0.00)": dollar sign, thousands
// separators, two decimals, negative amounts in parentheses) and kept in the storage form: the
// amount in whole cents as integer text (AsString). Only digits, ".", "-" and Backspace can be
// typed; the amount is read from the text on leaving (and whenever AsString is read). With
// ImpliedDecimal, digits typed without a decimal point are cents; a box given no choice of its
// own follows the station's Options ("Implied Decimal"). A text that is no number beeps and
// keeps the previous amount.
class TCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget* parent = nullptr);

    double Value() const { return FValue; }
    void SetValue(double value);
    double AsFloat() const { return FValue; }
    void SetAsFloat(double value) { SetValue(value); }
    qint64 AsCents() const;
    void SetAsCents(qint64 cents);
    // Brings the amount up to date from the shown text first.
    QString AsString();
    void SetAsString(const QString& text);
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& format);
    bool ImpliedDecimal() const;
    void SetImpliedDecimal(bool value) { FImpliedDecimal = value; }
    int Precision() const { return FPrecision; }
    void SetPrecision(int value) { FPrecision = value; }

    void Clear() { SetValue(0); }
    bool IsNull() const { return FValue == 0; }

    static QString CurrencyToMarlowStr(double amount);
    static double MarlowStrToCurrency(const QString& text);
    static QString DecimalToMarlowStr(double amount, int precision);
    static double MarlowStrToDecimal(const QString& text, int precision);
    // A number in a float format of sections "positive;negative;zero" with the placeholders
    // "0" and "#", "." and ","; every other character is shown as it is.
    static QString FormatFloat(const QString& format, double value);
    // The amount a shown text stands for; false when it is no number.
    static bool ParseAmount(const QString& text, double& amount);

    // Reads the amount from the shown text and shows it again (as on leaving the control).
    void ReadShownText();

    // The characters of the column the amount is stored in (its cents as text, a minus sign
    // counted); 0: no column limits it. An amount the column cannot hold is refused as the
    // box is left (or read): the box keeps the amount it had and the clerk is told the largest
    // amount it takes.
    int ColumnWidth() const { return FColumnWidth; }
    void SetColumnWidth(int width) { FColumnWidth = width; }
    // The largest amount in cents a column of width characters holds (0 for none).
    static qint64 LargestCents(int width);
    // Whether an amount's storage form fits a column of width characters (0: any).
    static bool Fits(qint64 cents, int width);
    // What the clerk is told of a refused amount (%1: the largest amount the box takes).
    static inline const QString TooLargeText =
        QStringLiteral("The amount is too large for this box: the largest amount it takes is %1.");
    // The name the message gives the box (its label's caption); empty: none.
    void SetFieldName(const QString& name) { FFieldName = name; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Redisplay();

    double FValue = 0;
    QString FShownText;  // what Redisplay last showed for FValue
    QString FParsedText;   // the text ParseAmount read last, and the amount it gave
    double FParsedAmount = 0;
    QString FDisplayFormat = "$,0.00;($,0.00)";
    std::optional<bool> FImpliedDecimal;  // none: as the Options say
    int FPrecision = 2;
    int FColumnWidth = 0;
    QString FFieldName;
};
