/*
 * Drives validation and focus for a dialog. On show it completes the form properties and checks
 * the groups, which paint their controls through ColorValControl; after that ValidateMe re-checks
 * single controls. Tab arrives through focusNextPrevChild and Enter through the application-wide
 * event filter, and both end in TabMove, which may hold the focus, move it, or let JumpForward
 * carry it further. These moves rely on the validity stored in the items and do not check anything
 * afresh, so a changed control must have gone through ValidateMe first.
 */
#include "shell/forms/ValForm.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <exception>

#include "platform/Messages.h"
#include "shell/forms/ValControlItem.h"
#include "shell/forms/ValFormProp.h"
#include "shell/forms/ValGroup.h"
#include "shell/forms/ValMasterGroup.h"

namespace {
// The linked item of a control or of the control it is part of (an editable combo's edit).
TValControlItem* LinkedItem(QWidget* widget, const QWidget* form) {
    for (QWidget* w = widget; w && w != form; w = w->parentWidget())
        if (TValControlItem* item = TValControlItem::ItemOf(w))
            return item;
    return nullptr;
}

// Gives the nearest linked control at or above widget, or widget itself when there is none, so a
// null widget comes back as null.
QWidget* OwnControl(QWidget* widget, const QWidget* form) {
    for (QWidget* w = widget; w && w != form; w = w->parentWidget())
        if (TValControlItem::ItemOf(w))
            return w;
    return widget;
}

bool Usable(const QWidget* w) {
    return w && w->isEnabled() && w->isVisible();
}
} // namespace

TValForm::TValForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
    const QPalette palette = QApplication::palette();
    FColorValid = palette.color(QPalette::Button);
    FColorInvalid = palette.color(QPalette::Base);
    FColorOptional = palette.color(QPalette::Button);
    FColorDisabled = palette.color(QPalette::Button);
    // A filter on the application sees keys before the focused control does, but also those meant
    // for other windows, hence the ancestor test in eventFilter.
    qApp->installEventFilter(this);
}

TValForm::~TValForm() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void TValForm::ValidateMe(QObject* sender) {
    if (!FValidationEnabled)
        return;
    // The lookup is exact: a sender that is only a part of a linked control finds no item and is
    // ignored.
    if (TValControlItem* item = TValControlItem::ItemOf(qobject_cast<QWidget*>(sender)))
        item->IsValid(true, true);
}

void TValForm::ColorValControl(TValStatus status, QWidget* control) {
    if (!control)
        return;
    try {
        const bool flat = status == vsDisabled;
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setFrame(!flat);
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setFrame(!flat);
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
            spin->setFrame(!flat);
        QColor color;
        switch (status) {
        case vsValid: color = FColorValid; break;
        case vsInvalid: color = FColorInvalid; break;
        case vsOptional: color = FColorOptional; break;
        case vsDisabled: color = FColorDisabled; break;
        }
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, color);
        palette.setColor(QPalette::Disabled, QPalette::Base, color);
        // A drop-down list paints its face with the button colour, not the base one: a field
        // wanting input is marked there too, the others keep the face of the style.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && !combo->isEditable())
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                palette.setColor(group, QPalette::Button,
                                 status == vsInvalid ? color : QApplication::palette(combo).color(group, QPalette::Button));
        control->setPalette(palette);
    } catch (const std::exception&) {
        TMessages::Instance().MessageDlg("Error in TValForm.ColorValControl!", TMsgKind::Error, TMsgButtons::Ok);
    }
}

void TValForm::InitFormValidation() {
    const auto masters = findChildren<TValMasterGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (!masters.isEmpty()) {
        FSupervisor = masters.first();
        FSupervisor->InitValidation();
        return;
    }
    for (TValGroup* group : findChildren<TValGroup*>(QString(), Qt::FindDirectChildrenOnly))
        group->InitValidation();
}

void TValForm::CarryFormProp() {
    if (findChild<TValFormProp*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    if (findChildren<TValGroup*>(QString(), Qt::FindDirectChildrenOnly).isEmpty() &&
        findChildren<TValMasterGroup*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
        return;
    // The form's values are saved before the TValFormProp is created, because its constructor at
    // once writes its own defaults over them. A jump setting nobody chose becomes true; a chosen
    // one, even false, is kept.
    const bool jump = FJumpChosen ? FValidationJump : true;
    const bool enter = FEnterAsTab;
    const QColor valid = FColorValid, invalid = FColorInvalid, optional = FColorOptional, disabled = FColorDisabled;
    auto* prop = new TValFormProp(this);
    prop->SetColorValid(valid);
    prop->SetColorInvalid(invalid);
    prop->SetColorOptional(optional);
    prop->SetColorDisabled(disabled);
    prop->SetEnterToTab(enter);
    prop->SetValidationJump(jump);
}

void TValForm::showEvent(QShowEvent* event) {
    // The properties must be in place before the checks run, as the checks paint with the form's
    // colours. Spontaneous show events, such as restoring a minimized window, are passed over so
    // that they do not start the checks again.
    if (!event->spontaneous())
        CarryFormProp();
    if (!event->spontaneous() && FValidationEnabled)
        InitFormValidation();
    QDialog::showEvent(event);
}

bool TValForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !FActivated) {
        // Only the first activation jumps, so coming back from another window leaves the focus
        // where it was. The base class handles the event first.
        FActivated = true;
        const bool result = QDialog::event(event);
        if (FValidationJump)
            JumpForward();
        return result;
    }
    return QDialog::event(event);
}

bool TValForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FEnterAsTab) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Qt offers an unhandled key to the parent widgets in turn, and the filter sees each of
        // these deliveries; the focus test lets only the first one count. Buttons keep Enter for
        // themselves. Returning true consumes the key, so it does not reach the dialog's default
        // button either.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && widget &&
            isAncestorOf(widget) && widget == QApplication::focusWidget() &&
            !qobject_cast<QAbstractButton*>(widget)) {
            TabMove(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TValForm::focusNextPrevChild(bool next) {
    TabMove(next);
    // True even when the focus was held, so the Tab key counts as used.
    return true;
}

bool TValForm::HoldsMove(QWidget* focused, TValTabEvent direction) {
    TValControlItem* item = LinkedItem(focused, this);
    if (!item)
        return false;
    // A handler that sets done holds the focus even on a valid control; otherwise only a required
    // control that is invalid does.
    if (item->ValTabEvent() == direction || item->ValTabEvent() == vteBoth) {
        bool done = false;
        if (item->OnValTab)
            item->OnValTab(this, direction, done);
        if (done)
            return true;
    }
    return item->Required() && !item->Valid();
}

void TValForm::TabMove(bool next) {
    QWidget* focused = QApplication::focusWidget();
    QWidget* target = next ? FTabGoto.data() : FShiftTabGoto.data();
    // A usable goto target wins over everything else: neither OnValTab nor Required is asked, and
    // no jump follows. A target that is disabled, hidden or freed falls back to the normal move.
    if (Usable(target)) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    if (focused && HoldsMove(focused, next ? vteForward : vteBackward))
        return;
    QDialog::focusNextPrevChild(next);
    if (next && FValidationJump)
        JumpForward();
}

QWidget* TValForm::NextTabStop(QWidget* from) const {
    // The focus chain is a ring, so coming back to from means there is no other stop. Widgets with
    // a focus proxy are skipped, as the edit inside an editable combo box only hands the focus to
    // the box, which is a stop of its own.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisible())
            return w;
    }
    return nullptr;
}

// Walks the tab stops without moving the focus and sets it once at the end. The walk stops at a
// control without an item, at one that still needs input, or where OnValTab sets done. With A and
// B valid and C invalid, a walk from A ends on C; if all three are valid and linked, it comes
// round to A and the focus stays.
void TValForm::JumpForward() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        return;
    // Stays true through the final setFocus, so OnValTab and focus handlers can tell a jump from a
    // plain Tab.
    FDoingValJumps = true;
    QWidget* current = OwnControl(focused, this);
    QWidget* start = current;
    QSet<QWidget*> seen;
    while (current) {
        TValControlItem* item = TValControlItem::ItemOf(current);
        if (!item)
            break;
        if (item->Validate() && !item->Valid())
            break;
        if (item->ValTabEvent() == vteForward || item->ValTabEvent() == vteBoth) {
            bool done = false;
            if (item->OnValTab)
                item->OnValTab(this, vteForward, done);
            if (done)
                break;
        }
        seen.insert(current);
        QWidget* next = NextTabStop(current);
        // Every tab stop is linked and valid: the walk ends where it began.
        if (!next || seen.contains(next)) {
            current = start;
            break;
        }
        current = next;
    }
    // The focus is read again because an OnValTab handler may have moved it. If it already lies in
    // current or a part of it, nothing is done.
    if (current && current != QApplication::focusWidget() && OwnControl(QApplication::focusWidget(), this) != current)
        current->setFocus(Qt::TabFocusReason);
    FDoingValJumps = false;
}
