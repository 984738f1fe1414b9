#pragma once
#include <QDialog>
#include <functional>

// Shows the inventory's dialogs modally; tests plug in a runner that drives the dialog
// offscreen and returns its result instead.
class TInvModal {
public:
    static int Run(QDialog& dialog);
    static void SetRunner(std::function<int(QDialog&)> runner);
};
