#pragma once
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "app/window/InfoList.h"

// The main window's register of open child windows: at most one window per kind. An opener
// calls AddToInfoList and creates the window only when it answers true (else it shows the
// open one); the window calls RemoveFromInfoList when it closes. After every removal
// RestoreEnabled is told whether the register is now empty.
//
// Close All closes the windows in a fixed order; a kind stays registered while its window is
// still open (a window that refused to close, or the purchase orders, which Close All leaves
// open), so a second window of that kind can never be made.
class TChildWindows {
public:
    TInfoListSet InfoList() const { return Set; }
    void SetInfoList(TInfoListSet set) { Set = set; }

    bool AddToInfoList(TInfoList item);
    bool RemoveFromInfoList(TInfoList item);

    // The window of a kind (nullptr when none or already gone).
    QWidget* Window(TInfoList item) const { return Windows[size_t(item)]; }
    // Whether the kind's window exists and has not been closed.
    bool IsOpen(TInfoList item) const;
    void SetWindow(TInfoList item, QWidget* window) { Windows[size_t(item)] = window; }

    // The opening pattern: register, create when new, show and bring forward. Returns the
    // window and whether it was made now.
    QWidget* Open(TInfoList item, const std::function<QWidget*()>& create, bool* created = nullptr);

    // Closes the kind's window when it is open; false when it is still open afterwards.
    bool Close(TInfoList item);
    // Close All: inquiry entry, registration entry, registration list, inventory list,
    // inventory reporting, inquiry list, default-template entry, maintenance list, accounting
    // list. Kinds whose window is gone afterwards leave the set.
    void CloseAll();
    // On a company switch: the same without the maintenance list, with the purchase-order
    // window; the set is left to the windows' own close handlers.
    void CloseAllForCompMaint();

    std::function<void(bool)> RestoreEnabled;
    // Called after each removal (the active-form label is emptied there).
    std::function<void()> Removed;

private:
    QWidget* Frame(TInfoList item) const;
    void CloseKinds(std::initializer_list<TInfoList> kinds);

    TInfoListSet Set;
    std::array<QPointer<QWidget>, InfoListKinds> Windows;
};
