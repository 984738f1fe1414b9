/*
 * Reads and writes a widget's text by trying one Qt class after another, the first successful cast
 * deciding. A null control matches no cast, so both functions report failure for it.
 */
#include "shell/forms/ControlText.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "shell/forms/TypingLimit.h"

QString GetControlText(const QWidget* control, bool* ok) {
    if (ok)
        *ok = true;
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    // Checkable covers radio buttons and toggle buttons as well as check boxes; their captions are
    // not returned.
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->isCheckable() ? QString(button->isChecked() ? "Y" : "N") : button->text();
    if (ok)
        *ok = false;
    return QString();
}

bool SetControlText(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // setText would cut the value at maxLength; keep the limit for typing only.
        if (text.length() > edit->maxLength()) {
            // Must run before the maximum is raised, because it is passed the old maxLength. An
            // edit that already has a validator keeps that one.
            if (!edit->validator())
                TTypingLimit::Apply(edit, edit->maxLength());
            // This is QLineEdit's default maximum; a text longer than that is still cut.
            edit->setMaxLength(32767);
        }
        edit->setText(text);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // With no exact match the index is -1, which deselects the current item. An editable box
        // then shows the text anyway, while a fixed list is left without a selection; the result
        // is true either way.
        const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(index);
        if (index < 0 && combo->isEditable())
            combo->setEditText(text);
        return true;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setPlainText(text);
        return true;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // The comparison is exact: "y", "N" and an empty text all uncheck the button.
        if (button->isCheckable())
            button->setChecked(text == "Y");
        else
            button->setText(text);
        return true;
    }
    return false;
}
