#pragma once
#include <QDialog>

// Shows the inventory's dialogs modally.
class TInvModal {
public:
    static int Run(QDialog& dialog);
};
