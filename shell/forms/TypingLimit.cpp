#include "shell/forms/TypingLimit.h"

#include <QLineEdit>
#include <QTimer>
#include <algorithm>

#include "platform/Messages.h"

TTypingLimit::TTypingLimit(QLineEdit* edit, int maxLength, bool upperCase)
    : QValidator(edit), FEdit(edit), FMaxLength(maxLength), FUpperCase(upperCase), FUpperCaseLoaded(upperCase) {
    // The edit already holds the changed text while it asks the validator, so the text before
    // the change is kept here from every accepted change (typed or set by code).
    if (edit) {
        FAccepted = edit->text();
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { FAccepted = text; });
    }
}

TTypingLimit* TTypingLimit::Apply(QLineEdit* edit, int maxLength, bool upperCase) {
    if (!edit)
        return nullptr;
    if (auto* limit = qobject_cast<TTypingLimit*>(const_cast<QValidator*>(edit->validator()))) {
        limit->SetMaxLength(maxLength);
        limit->SetUpperCase(upperCase);
        return limit;
    }
    auto* limit = new TTypingLimit(edit, maxLength, upperCase);
    edit->setValidator(limit);
    return limit;
}

TTypingLimit* TTypingLimit::Of(QLineEdit* edit) {
    if (!edit || !edit->inputMask().isEmpty())
        return nullptr;
    if (auto* limit = qobject_cast<TTypingLimit*>(const_cast<QValidator*>(edit->validator())))
        return limit;
    if (edit->validator())
        return nullptr; // an edit with rules of its own keeps them
    return Apply(edit, 0);
}

QChar TTypingLimit::UpperOf(QChar c) {
    const QChar upper = c.toUpper();
    return upper.unicode() <= 0xFF ? upper : c;
}

QValidator::State TTypingLimit::validate(QString& input, int& pos) const {
    // What the program puts in is taken as it is, only upper-cased; the user's changes leave
    // the edit marked as modified while they are judged.
    const bool typed = FEdit && FEdit->isModified();
    const QString& before = FAccepted;
    qsizetype head = 0;
    const qsizetype common = std::min(before.size(), input.size());
    while (head < common && before.at(head) == input.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && before.at(before.size() - 1 - tail) == input.at(input.size() - 1 - tail))
        ++tail;
    const QString incoming = input.mid(head, input.size() - head - tail);

    QString taken;
    bool lineBreak = false;
    for (const QChar c : incoming) {
        if (typed && (c == QLatin1Char('\r') || c == QLatin1Char('\n'))) {
            lineBreak = true;
            continue;
        }
        if (typed && FCharRule && !FCharRule(c))
            return Invalid;
        if (lineBreak && !taken.isEmpty())
            taken += QLatin1Char(' ');
        lineBreak = false;
        taken += (typed ? FUpperCase : FUpperCaseLoaded) ? UpperOf(c) : c;
    }
    // Only growth past the limit is held back, so a long loaded value can still be shortened:
    // what comes in is cut to the room left, and refused only when none of it fits.
    if (typed && FMaxLength > 0 && head + taken.size() + tail > FMaxLength &&
        head + taken.size() + tail > before.size()) {
        const qsizetype room = std::max<qsizetype>(0, FMaxLength - head - tail);
        // Typing stops at the limit without a word; text brought in at once (a paste, a drop)
        // that does not fit is cut, and the clerk is told.
        if (incoming.size() > 1)
            TellCut();
        if (room == 0)
            return Invalid;
        taken.truncate(room);
    }
    const QString result = input.left(head) + taken + input.right(tail);
    if (pos >= input.size() - tail)
        pos -= int(input.size() - result.size());
    else if (pos > head)
        pos = int(std::min<qsizetype>(pos, head + taken.size()));
    input = result;
    return Acceptable;
}

QString TTypingLimit::CutText() const {
    return QStringLiteral("The text brought in was cut to fit: this box takes at most %1 characters.").arg(FMaxLength);
}

void TTypingLimit::TellCut() const {
    // The edit may ask more than once about one change: one message for it.
    if (FCutTold)
        return;
    FCutTold = true;
    QTimer::singleShot(0, this, [this] {
        FCutTold = false;
        TMessages::Instance().MessageDlg(CutText(), TMsgKind::Information, TMsgButtons::Ok);
    });
}
