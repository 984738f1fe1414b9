// The entry form's Plate and Renewal pages: the handlers delegate to TRegPlatePanel.
#include "registration/entry/frmRegEntry.h"

// The panel's answer goes back unchanged, so callers of the form and of the panel can rely on the
// same result.
bool TfrmRegEntry::InvSet(const QString& status, const QString& serial, const QString& type, const QString& reason,
                          const QString& control) {
    return PlatePanel.InvSet(status, serial, type, reason, control);
}

// This one is called on the class and not on the form's PlatePanel, so the answer cannot depend on
// the deal shown in this form.
QString TfrmRegEntry::DecalShortage(const QString& decalType) { return TRegPlatePanel::DecalShortage(decalType); }

void TfrmRegEntry::BuildIssuePlateTypeList() { PlatePanel.BuildIssuePlateTypeList(); }
void TfrmRegEntry::FillIssuePlateTypes(const QStringList& tagTypes) { PlatePanel.FillIssuePlateTypes(tagTypes); }
void TfrmRegEntry::SetPlateTypeLabel() { PlatePanel.SetPlateTypeLabel(); }
void TfrmRegEntry::SetIssueTempTagBox() { PlatePanel.SetIssueTempTagBox(); }
void TfrmRegEntry::ReleaseReservedInventory() { PlatePanel.ReleaseReservedInventory(); }

void TfrmRegEntry::mcbPlateTagCodeEnter() { PlatePanel.mcbPlateTagCodeEnter(); }
void TfrmRegEntry::mcbPlateTagCodeChange() { PlatePanel.mcbPlateTagCodeChange(); }
void TfrmRegEntry::mcbPlateTagCodeExit() { PlatePanel.mcbPlateTagCodeExit(); }
void TfrmRegEntry::mcbIssuePlateTypeChange() { PlatePanel.mcbIssuePlateTypeChange(); }
void TfrmRegEntry::mcbIssuePlateTypeExit() { PlatePanel.mcbIssuePlateTypeExit(); }
// The button is passed along so that the panel knows which one was clicked; the same holds for the
// edit in edNewPlateDecalChange.
void TfrmRegEntry::btnChgInvNumberClick(QWidget* button) { PlatePanel.btnChgInvNumberClick(button); }
void TfrmRegEntry::btnCancelCorrectionClick() { PlatePanel.btnCancelCorrectionClick(); }
void TfrmRegEntry::cbAnnualPlatesClick() { PlatePanel.cbAnnualPlatesClick(); }
void TfrmRegEntry::cbIssueTempTagClick() { PlatePanel.cbIssueTempTagClick(); }
void TfrmRegEntry::edEmptyWeightExit() { PlatePanel.edEmptyWeightExit(); }
void TfrmRegEntry::deExpDateExit() { PlatePanel.deExpDateExit(); }
void TfrmRegEntry::edCetificateExit() { PlatePanel.edCetificateExit(); }
// Unlike the exit handlers around it, this is a question with an answer: the panel's bool is
// returned as it is.
bool TfrmRegEntry::CertificateOnFile(const QString& certificate) { return PlatePanel.CertificateOnFile(certificate); }
void TfrmRegEntry::mcbRenewalTypeExit() { PlatePanel.mcbRenewalTypeExit(); }
void TfrmRegEntry::edExpYearEnter() { PlatePanel.edExpYearEnter(); }
void TfrmRegEntry::edExpYearExit() { PlatePanel.edExpYearExit(); }
void TfrmRegEntry::edPlateExit() { PlatePanel.edPlateExit(); }
void TfrmRegEntry::edNewDecalExit() { PlatePanel.edNewDecalExit(); }
void TfrmRegEntry::edNewPlateDecalChange(QWidget* edit) { PlatePanel.edNewPlateDecalChange(edit); }
void TfrmRegEntry::btnRenPlateDecalClick() { PlatePanel.btnRenPlateDecalClick(); }
void TfrmRegEntry::SaveStorage() { PlatePanel.SaveStorage(); }
void TfrmRegEntry::LoadStorage() { PlatePanel.LoadStorage(); }

// The result is the panel's own, as with its Exit, where true means the control was dealt with and
// the owner panel is not asked.
bool TfrmRegEntry::PlateChange(QWidget* control) { return PlatePanel.Change(control); }
// Entering a control concerns the plate panel alone. Leaving one is different: RunControlExit asks
// this panel first and falls back to the owner panel.
void TfrmRegEntry::RunControlEnter(QWidget* control) { PlatePanel.Enter(control); }
