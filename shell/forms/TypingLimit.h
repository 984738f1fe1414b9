#pragma once
#include <QPointer>
#include <QValidator>

class QLineEdit;

// Limits what the user can type into an edit (or an editable combo box's edit) to MaxLength
// characters, optionally in upper case, without ever cutting a longer value that code puts in
// with setText (QLineEdit::setMaxLength would cut it). Typing that makes a text longer than
// the limit is refused; deleting from an over-long loaded value is allowed.
class TTypingLimit : public QValidator {
    Q_OBJECT
public:
    TTypingLimit(QLineEdit* edit, int maxLength, bool upperCase = false);

    // Puts a new limit on edit (replacing the edit's validator); returns it.
    static TTypingLimit* Apply(QLineEdit* edit, int maxLength, bool upperCase = false);

    int MaxLength() const { return FMaxLength; }
    bool UpperCase() const { return FUpperCase; }

    State validate(QString& input, int& pos) const override;

private:
    QPointer<QLineEdit> FEdit;
    int FMaxLength;
    bool FUpperCase;
    int FAcceptedLength = 0;
};
