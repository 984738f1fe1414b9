#include "database/editors/EntryFilter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

TEntryFilter::TEntryFilter(QWidget* control, const QString& rejects, bool upperCase, bool digitsOnly, bool noLetters)
    : QObject(control), FRejects(rejects), FUpperCase(upperCase), FDigitsOnly(digitsOnly), FNoLetters(noLetters) {
    control->installEventFilter(this);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

TEntryFilter* TEntryFilter::Apply(QWidget* control, const QString& rejects, bool upperCase, bool digitsOnly,
                                  bool noLetters) {
    return new TEntryFilter(control, rejects, upperCase, digitsOnly, noLetters);
}

bool TEntryFilter::Accepts(QChar c) const {
    if (FDigitsOnly)
        return c.isDigit();
    if (FNoLetters && c.isLetter())
        return false;
    return !FRejects.contains(c);
}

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
    if (FUpperCase && c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit)
            if (auto* combo = qobject_cast<QComboBox*>(watched))
                edit = combo->lineEdit();
        if (edit) {
            QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), QString(c.toUpper()));
            QCoreApplication::sendEvent(edit, &upper);
            return true;
        }
    }
    return false;
}
