#include "shell/forms/TypingLimit.h"

#include <QLineEdit>

TTypingLimit::TTypingLimit(QLineEdit* edit, int maxLength, bool upperCase)
    : QValidator(edit), FEdit(edit), FMaxLength(maxLength), FUpperCase(upperCase) {
    // The edit already holds the changed text while it asks the validator, so the length
    // before the change is kept here from every accepted change (typed or set by code).
    if (edit) {
        FAcceptedLength = int(edit->text().length());
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { FAcceptedLength = int(text.length()); });
    }
}

TTypingLimit* TTypingLimit::Apply(QLineEdit* edit, int maxLength, bool upperCase) {
    if (!edit)
        return nullptr;
    auto* limit = new TTypingLimit(edit, maxLength, upperCase);
    edit->setValidator(limit);
    return limit;
}

QValidator::State TTypingLimit::validate(QString& input, int& pos) const {
    Q_UNUSED(pos);
    if (FUpperCase)
        input = input.toUpper();
    if (FMaxLength > 0 && input.length() > FMaxLength) {
        // Only growth past the limit is refused, so a long loaded value can still be shortened.
        if (input.length() > FAcceptedLength)
            return Invalid;
    }
    return Acceptable;
}
