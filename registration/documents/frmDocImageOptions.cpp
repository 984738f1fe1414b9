/*
 * Puts the scanner options frame in a modal dialog and fills it from the scan ini file on
 * construction.
 */
#include "registration/documents/frmDocImageOptions.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "registration/documents/DocServices.h"
#include "registration/documents/fraDocImageOptions.h"

TfrmDocImageOptions::TfrmDocImageOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDocImageOptions"));
    setWindowTitle(QStringLiteral("Document Image Option"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    fraDocImageOptions1 = new TfraDocImageOptions(this);
    layout->addWidget(fraDocImageOptions1);
    const TDocServices& services = TDocServices::Current();
    fraDocImageOptions1->LoadScanSetting(services.Path(services.DocImageScanIniFile));
    // Drops whatever the button was connected to before, so a click reaches only the dialog's
    // slot, which runs the frame's save handler once and then closes.
    disconnect(fraDocImageOptions1->btnSaveScanSetting, nullptr, nullptr, nullptr);
    connect(fraDocImageOptions1->btnSaveScanSetting, &QPushButton::clicked, this,
            &TfrmDocImageOptions::fraDocImageOptions1btnSaveScanSettingClick);
}

// Saving comes before accept(), so the settings are handled before exec() returns to the caller.
void TfrmDocImageOptions::fraDocImageOptions1btnSaveScanSettingClick() {
    fraDocImageOptions1->btnSaveScanSettingClick();
    accept();
}
