/*
 * Builds a tree whose nodes own their data and children. A node's constructor attaches its data,
 * which freezes the check, so NewChild can count checked children once.
 */
#include "reports/stateforms/TreeList.h"

TTreeList::TTreeList(std::unique_ptr<TTreeListData> data, TTreeList* parent) : FData(std::move(data)), FParent(parent) {
    if (FData)
        FData->Attach();
}

TTreeList* TTreeList::NewChild(std::unique_ptr<TTreeListData> data) {
    FChildren.push_back(std::make_unique<TTreeList>(std::move(data), this));
    if (FChildren.back()->Data() && FChildren.back()->Data()->Checked())
        ++FCheckedChildren;
    const int on = FCheckedChildren;
    // One checked and one unchecked child give on = 1 of 2, so TLS_MIXED.
    FState = on == Count() ? TLS_ALLON : on == 0 ? TLS_ALLOFF : TLS_MIXED;
    return FChildren.back().get();
}

int TTreeList::Find(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (FChildren[size_t(i)]->Data() && FChildren[size_t(i)]->Data()->MatchName(name))
            return i;
    return -1;
}

void TTreeList::Clear() {
    // Children go last to first, each emptied before it is destroyed.
    while (!FChildren.empty()) {
        FChildren.back()->Clear();
        FChildren.pop_back();
    }
    FCheckedChildren = 0;
}
