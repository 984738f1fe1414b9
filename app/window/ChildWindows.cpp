#include "app/window/ChildWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

bool TChildWindows::AddToInfoList(TInfoList item) {
    if (Set.Contains(item))
        return false;
    Set.Include(item);
    return true;
}

bool TChildWindows::RemoveFromInfoList(TInfoList item) {
    if (!Set.Contains(item))
        return false;
    Set.Exclude(item);
    if (RestoreEnabled)
        RestoreEnabled(Set.IsEmpty());
    if (Removed)
        Removed();
    return true;
}

QWidget* TChildWindows::Open(TInfoList item, const std::function<QWidget*()>& create, bool* created) {
    bool made = false;
    if (AddToInfoList(item) || !Window(item)) {
        Set.Include(item);
        QWidget* window = create ? create() : nullptr;
        if (!window) {
            RemoveFromInfoList(item);
            if (created)
                *created = false;
            return nullptr;
        }
        SetWindow(item, window);
        made = true;
    }
    QWidget* window = Window(item);
    // A child lives in an MDI sub-window; bring that forward.
    QWidget* frame = Frame(item);
    frame->show();
    window->show();
    frame->raise();
    // Raising alone leaves another maximised child the active one, in front of this; and the
    // focus, still in that child, would make it active again when the frame is activated.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
        (window->focusWidget() ? window->focusWidget() : window)->setFocus(Qt::OtherFocusReason);
    }
    window->activateWindow();
    if (created)
        *created = made;
    return window;
}

QWidget* TChildWindows::Frame(TInfoList item) const {
    QWidget* window = Window(item);
    if (!window)
        return nullptr;
    return qobject_cast<QMdiSubWindow*>(window->parentWidget()) ? window->parentWidget() : window;
}

bool TChildWindows::IsOpen(TInfoList item) const {
    QWidget* frame = Frame(item);
    return frame && !frame->isHidden();
}

void TChildWindows::CloseKinds(std::initializer_list<TInfoList> kinds) {
    for (TInfoList kind : kinds)
        if (Set.Contains(kind))
            if (QWidget* frame = Frame(kind))
                frame->close();
}

bool TChildWindows::Close(TInfoList item) {
    if (IsOpen(item))
        Frame(item)->close();
    return !IsOpen(item);
}

void TChildWindows::CloseAll() {
    CloseKinds({ilInqEntryForm, ilRegEntryForm, ilRegForm, ilInvForm, ilInvRptForm, ilInqForm, ilDefTemplateEntryForm,
                ilMaintForm, ilAccountingForm});
    // Only kinds whose window is really gone leave the set.
    for (int i = 0; i < InfoListKinds; ++i) {
        const auto kind = TInfoList(i);
        if (Set.Contains(kind) && !IsOpen(kind))
            RemoveFromInfoList(kind);
    }
}

void TChildWindows::CloseAllForCompMaint() {
    // The purchase-order window holds the last company's order and stock: it goes too.
    CloseKinds({ilInqEntryForm, ilRegEntryForm, ilRegForm, ilInvForm, ilInvRptForm, ilInqForm, ilDefTemplateEntryForm,
                ilAccountingForm, ilPoForm});
}
