/*
 * Holds a set of colours and key settings and writes it onto the owning form, once on construction
 * and again after each setter.
 */
#include "shell/forms/ValFormProp.h"

#include <QApplication>

#include "shell/forms/NotValForm.h"
#include "shell/forms/ValForm.h"

TValFormProp::TValFormProp(QObject* owner) : QObject(owner), FForm(qobject_cast<TValForm*>(owner)) {
    // The check must come before CopyToForm, which uses FForm without testing it.
    if (!FForm)
        throw ENotValForm();
    const QPalette palette = QApplication::palette();
    FColorValid = palette.color(QPalette::Button);
    FColorInvalid = palette.color(QPalette::Base);
    FColorOptional = palette.color(QPalette::Button);
    FColorDisabled = palette.color(QPalette::Button);
    CopyToForm();
}

// Writes all six values each time, so changing one setting here also overwrites what was set
// directly on the form in the meantime. The last call also marks the jump as chosen by the form.
void TValFormProp::CopyToForm() {
    FForm->SetColorValid(FColorValid);
    FForm->SetColorInvalid(FColorInvalid);
    FForm->SetColorOptional(FColorOptional);
    FForm->SetColorDisabled(FColorDisabled);
    FForm->SetEnterAsTab(FEnterToTab);
    FForm->SetValidationJump(FValidationJump);
}

void TValFormProp::SetColorValid(const QColor& c) { FColorValid = c; CopyToForm(); }
void TValFormProp::SetColorInvalid(const QColor& c) { FColorInvalid = c; CopyToForm(); }
void TValFormProp::SetColorOptional(const QColor& c) { FColorOptional = c; CopyToForm(); }
void TValFormProp::SetColorDisabled(const QColor& c) { FColorDisabled = c; CopyToForm(); }
void TValFormProp::SetEnterToTab(bool value) { FEnterToTab = value; CopyToForm(); }
void TValFormProp::SetValidationJump(bool value) { FValidationJump = value; CopyToForm(); }
