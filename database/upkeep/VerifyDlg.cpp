/*
 * Shows the progress of a table check in a status window, one gauge per stage. CreateShow must
 * come first, since Update ignores data while no window exists; each update then goes by its
 * Process value to one gauge or label, and HideDestroy ends the display.
 */
#include "database/upkeep/VerifyDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "database/upkeep/FormVerifyStatus.h"

TVerifyDlg::TVerifyDlg() = default;
TVerifyDlg::~TVerifyDlg() = default;

// Calling this again replaces the earlier window, which the smart pointer frees.
void TVerifyDlg::CreateShow() {
    FForm = std::make_unique<TFormVerifyStatus>();
    FForm->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TVerifyDlg::HideDestroy() {
    if (FForm)
        FForm->hide();
    FForm.reset();
}

void TVerifyDlg::Update(const TVerifyCBData& data) {
    if (!FForm)
        return;
    TFormVerifyStatus& f = *FForm;
    switch (data.Process) {
    case TUVerifyProcess::TUVerifyHeader: f.ggHeader->setValue(data.PercentDone); break;
    case TUVerifyProcess::TUVerifyIndex: f.ggIndex->setValue(data.PercentDone); break;
    case TUVerifyProcess::TUVerifyData: f.ggData->setValue(data.PercentDone); break;
    case TUVerifyProcess::TUVerifySXHeader: f.ggSXHeader->setValue(data.PercentDone); break;
    case TUVerifyProcess::TUVerifySXIndex: f.ggSXIndex->setValue(data.PercentDone); break;
    case TUVerifyProcess::TUVerifySXData: f.ggSXData->setValue(data.PercentDone); break;
    // The index counts are meaningful for this stage alone, so the two labels change nowhere else.
    case TUVerifyProcess::TUVerifySXIntegrity:
        f.ggSXIntegrity->setValue(data.PercentDone);
        f.lblCurrentIndex->setText(QString::number(data.CurrentIndex));
        f.lblTotalIndex->setText(QString::number(data.TotalIndex));
        break;
    case TUVerifyProcess::TUVerifyTableName: f.lblStatus->setText(data.TableName); break;
    // The rebuild stage has no gauge in this window.
    case TUVerifyProcess::TURebuild: break;
    }
    // The verify holds the UI thread; give the window its repaint.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
