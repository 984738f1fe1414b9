#include "shell/forms/TypingLimit.h"

#include <QLineEdit>

TTypingLimit::TTypingLimit(QLineEdit* edit, int maxLength, bool upperCase)
    : QValidator(edit), FEdit(edit), FMaxLength(maxLength), FUpperCase(upperCase) {}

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
        const int current = FEdit ? FEdit->text().length() : 0;
        if (input.length() > current)
            return Invalid;
    }
    return Acceptable;
}
