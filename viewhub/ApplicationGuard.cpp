/*
 * Creates a QApplication only if the process has no Qt application yet, and destroys only the one
 * it created.
 */
#include "viewhub/ApplicationGuard.h"

#include <QApplication>

namespace {
// QApplication keeps references to the count and the array, so both must outlive it.
int ArgCount = 1;
char ArgName[] = "Viewhub";
char* Args[] = {ArgName, nullptr};
} // namespace

TApplicationGuard::TApplicationGuard() {
    if (!QCoreApplication::instance())
        FOwn = std::make_unique<QApplication>(ArgCount, Args);
}

// Defined here because deleting through the unique_ptr needs the full QApplication type.
TApplicationGuard::~TApplicationGuard() = default;

bool TApplicationGuard::HasWidgets() const {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
