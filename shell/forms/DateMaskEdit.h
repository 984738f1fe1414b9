#pragma once
#include <QDate>
#include <QLineEdit>
#include <QString>

// Edits a date in a "mm/dd/yyyy" mask ("mm/yyyy" with SuppressDays, day 1 assumed) and keeps it
// in the storage form "yyyymmdd" (empty for no date). Up and Down step the date, "/" after one
// digit pads the month or day, C enters today's date (from TClock). On leaving, the text is
// checked and shown again in full; a two-digit year is placed in the hundred years around today
// (from 79 years back to 20 years ahead). A text that is no date (or whose year is outside the
// edit's range) is refused with a beep: the edit takes back the text it had before (a date or
// nothing) and a message naming the field and the refused text goes to TControlError. A click
// into an empty edit starts the typing at the month; the click that enters an edit holding a
// date, or a click behind its last digit, selects the whole date, so a date typed replaces it.
class TDateMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateMaskEdit(QWidget* parent = nullptr);

    bool SuppressDays() const { return FSuppressDays; }
    void SetSuppressDays(bool value);
    bool AllowZeroDate() const { return FAllowZeroDate; }
    void SetAllowZeroDate(bool value) { FAllowZeroDate = value; }
    bool CurrentKeyEnabled() const { return FCurrentKeyEnabled; }
    void SetCurrentKeyEnabled(bool value) { FCurrentKeyEnabled = value; }
    // Fixed pivot for two-digit years (a year 1900 + yy below Epoch becomes 2000 + yy); 0, the
    // default, uses the window around today instead.
    int Epoch() const { return FEpoch; }
    void SetEpoch(int value) { FEpoch = value; }
    bool AllowDayIncDec() const { return FAllowDayIncDec; }
    void SetAllowDayIncDec(bool value) { FAllowDayIncDec = value; }
    // The years a date may have (inclusive).
    int MinYear() const { return FMinYear; }
    int MaxYear() const { return FMaxYear; }
    void SetYearRange(int minYear, int maxYear) {
        FMinYear = minYear;
        FMaxYear = maxYear;
    }
    // The name messages give the field (its label's caption); empty: the accessible name.
    QString FieldName() const;
    void SetFieldName(const QString& name) { FFieldName = name; }
    // True when the edit holds a text that is no valid date.
    bool IsInvalid() const {
        QDate date;
        return !TryAsDateTime(date);
    }

    // The date; a null QDate is no date (an empty edit, or a text that is no date).
    QDate AsDateTime() const;
    QDate Value() const { return AsDateTime(); }
    // Null clears the edit.
    void SetAsDateTime(const QDate& date);
    void SetValue(const QDate& date) { SetAsDateTime(date); }
    // False when the edit holds a text that is not a date; date is null for an empty edit.
    bool TryAsDateTime(QDate& date) const;
    QString AsMarlowString() const { return DateToMarlowStr(AsDateTime()); }
    // False (edit unchanged) when text is not a whole number.
    bool SetAsMarlowString(const QString& text);

    // True when no position of the mask holds a character.
    bool IsNull() const;
    // True when the edit counts as holding no date (see AllowZeroDate).
    bool IsEmpty() const;
    void Clear();

    static QString DateToMarlowStr(const QDate& date);
    // Empty text or a text of value 0 gives a null date, as does an impossible date; a text that
    // is not a whole number gives a null date and ok false.
    static QDate MarlowStrToDate(const QString& text, bool* ok = nullptr);
    // "mm/dd/yyyy" of a yyyymmdd text (each part padded with blanks when short).
    static QString FormatMDYMarlowStr(const QString& text);
    // A two-digit year placed in the window around today's year, or by epoch when not 0.
    static int ExpandYear(int year, int epoch = 0);

    // Checks the text as on leaving the edit; false (earlier text back, error raised) when invalid.
    bool ValidateEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // IsEmpty for the text given.
    bool IsEmptyText(const QString& text) const;
    bool ParseText(const QString& text, QDate& date) const;
    QString Format(const QDate& date) const;
    // text(), which the mask strips anew on every call, kept against the shown text it was
    // stripped from (the shown text is the same characters with the blanks in).
    QString MaskedText() const;

    bool FSuppressDays = false;
    bool FAllowZeroDate = false;
    bool FCurrentKeyEnabled = true;
    int FEpoch = 0;
    bool FAllowDayIncDec = true;
    int FMinYear = 1800, FMaxYear = 2099;
    QString FFieldName;
    QString FReported;    // the invalid text last told
    QString FTextOnEntry; // the text the edit had when focused
    bool FEnteredByClick = false; // the focus came with the click now being let go
    mutable QString FStrippedFrom, FStripped; // MaskedText's last shown text and its text()
};
