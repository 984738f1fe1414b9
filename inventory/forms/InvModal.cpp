#include "inventory/forms/InvModal.h"

namespace {
std::function<int(QDialog&)>& Runner() {
    static std::function<int(QDialog&)> runner;
    return runner;
}
} // namespace

int TInvModal::Run(QDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.exec(); }
void TInvModal::SetRunner(std::function<int(QDialog&)> runner) { Runner() = std::move(runner); }
