#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// "Inquiry Control Number": asks for a control number (letters and digits, upper case, at most
// 8). With automatic numbering (AC) it proposes the company's next number when shown and
// reports the number used on OK, which advances the company's number or warns that the user
// changed it. Callers read ControlNumber after OK.
class TfrmInqNew : public QDialog {
    Q_OBJECT
public:
    TfrmInqNew(QWidget* parent, bool autoControl);

    QString ControlNumber() const;
    void SetControlNumber(const QString& value);
    bool AC() const { return FAC; }

    QLineEdit* ControlBox() const { return FControlBox; }
    QPushButton* OkButton() const { return FOk; }

    // Keys that may be typed: backspace, digits and letters (keys without text pass).
    static bool KeyAllowed(int key, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OkClick();

    bool FAC;
    bool FProposed = false;
    QLineEdit* FControlBox;
    QPushButton* FOk;
};
