#pragma once
#include <QColor>
#include <QObject>

class TValForm;

// The validation look of a form: placed on a TValForm (its owner), it gives the form the
// system's colours (button face for satisfied fields, window colour for fields that need
// input), Enter as Tab and validation jumps. Every setter passes the value on to the form.
// Throws ENotValForm when owner is not a TValForm.
class TValFormProp : public QObject {
    Q_OBJECT
public:
    explicit TValFormProp(QObject* owner);

    QColor ColorValid() const { return FColorValid; }
    void SetColorValid(const QColor& c);
    QColor ColorInvalid() const { return FColorInvalid; }
    void SetColorInvalid(const QColor& c);
    QColor ColorOptional() const { return FColorOptional; }
    void SetColorOptional(const QColor& c);
    QColor ColorDisabled() const { return FColorDisabled; }
    void SetColorDisabled(const QColor& c);
    bool EnterToTab() const { return FEnterToTab; }
    void SetEnterToTab(bool value);
    bool ValidationJump() const { return FValidationJump; }
    void SetValidationJump(bool value);

private:
    void CopyToForm();

    TValForm* FForm;
    QColor FColorValid, FColorInvalid, FColorOptional, FColorDisabled;
    bool FEnterToTab = true;
    bool FValidationJump = true;
};
