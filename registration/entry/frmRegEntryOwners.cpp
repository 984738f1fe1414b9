// The entry form's owners and lessees: the handlers delegate to TRegOwnerPanel.
#include "registration/entry/frmRegEntry.h"

void TfrmRegEntry::DisplayOwners() { OwnerPanel.DisplayOwners(); }
void TfrmRegEntry::OwnerCountChanged() { OwnerPanel.OwnerCountChanged(); }
void TfrmRegEntry::LesseeCountChanged() { OwnerPanel.LesseeCountChanged(); }
void TfrmRegEntry::UpdateOwnerInformation(QWidget* control) { OwnerPanel.UpdateOwnerInformation(control); }
void TfrmRegEntry::OwnInqBtnClick(QWidget* button) { OwnerPanel.OwnInqBtnClick(button); }

// A control left: the Plate and Renewal pages' exit handler, else the person's. An exit that
// changes other controls runs no other exit meanwhile.
void TfrmRegEntry::RunControlExit(QWidget* control) {
    if (!control || InExit)
        return;
    InExit = true;
    if (!PlatePanel.Exit(control))
        OwnerPanel.UpdateOwnerInformation(control);
    InExit = false;
}
