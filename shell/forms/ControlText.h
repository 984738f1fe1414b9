#pragma once
#include <QString>

class QWidget;

// The text of any control, as the validation default test and the loader read it: an edit's
// text, a combo box's current text, a memo's plain text, a label's or button's caption; a
// check box reads "Y" when checked, else "N". ok (when given) is false for a control that has
// no text to read.
QString GetControlText(const QWidget* control, bool* ok = nullptr);

// Puts text into a control by the same rules (a check box is checked by "Y"). A length limit on
// a plain edit limits typing only: a longer loaded value is shown whole (see TTypingLimit).
// False for a control that holds no text.
bool SetControlText(QWidget* control, const QString& text);
