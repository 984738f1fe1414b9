/*
 * Blocks in the dialog's own event loop and returns its result code.
 */
#include "inventory/forms/InvModal.h"

int TInvModal::Run(QDialog& dialog) { return dialog.exec(); }
