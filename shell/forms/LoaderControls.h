#pragma once
#include "shell/forms/LoaderControlItem.h"
#include "shell/forms/MarlowCollection.h"

// The bindings of a TLoader, in order.
class TLoaderControls : public TMarlowCollection {
public:
    // Appends a binding of control to field and returns it.
    TLoaderControlItem* Add(QWidget* control = nullptr, const QString& field = QString());
    TLoaderControlItem* Items(int i) const { return static_cast<TLoaderControlItem*>(GetItems(i)); }
};
