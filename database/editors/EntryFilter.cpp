#include "database/editors/EntryFilter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "shell/forms/TypingLimit.h"

namespace {
// The one character rule, for typed keys and for the typing limit.
bool Allowed(QChar c, const QString& rejects, bool digitsOnly, bool noLetters) {
    if (digitsOnly)
        return c.isDigit();
    return !(noLetters && c.isLetter()) && !rejects.contains(c);
}
} // namespace

TEntryFilter::TEntryFilter(QWidget* control, const QString& rejects, bool upperCase, bool digitsOnly, bool noLetters)
    : QObject(control), FRejects(rejects), FUpperCase(upperCase), FDigitsOnly(digitsOnly), FNoLetters(noLetters) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        edit = combo->lineEdit();
    if (!edit)
        return;
    if (!edit->inputMask().isEmpty())
        return; // the mask rules its characters
    if (TTypingLimit* limit = TTypingLimit::Of(edit)) {
        // The rule keeps its own copy: the limit may outlive this object while the control goes.
        limit->SetCharRule(
            [rejects, digitsOnly, noLetters](QChar c) { return Allowed(c, rejects, digitsOnly, noLetters); });
        // As the key filter did: what is typed becomes capitals, a loaded value stays as it is.
        if (FUpperCase && !limit->UpperCase())
            limit->SetUpperCase(true, false);
        return;
    }
    edit->installEventFilter(this);
}

TEntryFilter* TEntryFilter::Apply(QWidget* control, const QString& rejects, bool upperCase, bool digitsOnly,
                                  bool noLetters) {
    return new TEntryFilter(control, rejects, upperCase, digitsOnly, noLetters);
}

bool TEntryFilter::Accepts(QChar c) const { return Allowed(c, FRejects, FDigitsOnly, FNoLetters); }

bool TEntryFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.size() != 1 || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar c = text.at(0);
    if (!Accepts(c))
        return true;
    if (FUpperCase && TTypingLimit::UpperOf(c) != c) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit)
            if (auto* combo = qobject_cast<QComboBox*>(watched))
                edit = combo->lineEdit();
        if (edit) {
            QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), QString(TTypingLimit::UpperOf(c)));
            QCoreApplication::sendEvent(edit, &upper);
            return true;
        }
    }
    return false;
}
