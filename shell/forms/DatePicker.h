#pragma once
#include <QDateEdit>

class QKeyEvent;

// A date box with a calendar to drop down. A date typed into it is taken wherever the cursor
// stood: a digit typed into a part that is full (the cursor put there by a click or left behind
// by the date shown) overwrites that part, and the cursor behind the last part starts the date
// over at its first part.
class TDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TDatePicker(QWidget* parent = nullptr);
    TDatePicker(const QDate& date, QWidget* parent = nullptr);

    // Picks the part of a date or time box that a typed digit goes to when no part is being
    // typed; a part not yet full takes the digit as it is. endStartsOver: the cursor behind the
    // last part picks the first part (else the last).
    static void SelectPartForDigit(QDateTimeEdit* box, const QKeyEvent* key, bool endStartsOver);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
