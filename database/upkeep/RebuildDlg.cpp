/*
 * Shows a rebuild's percentage and messages in a status window that lives from CreateShow to
 * HideDestroy.
 */
#include "database/upkeep/RebuildDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "database/upkeep/FormRebuildStatus.h"

TRebuildDlg::TRebuildDlg() = default;
TRebuildDlg::~TRebuildDlg() = default;

void TRebuildDlg::CreateShow() {
    FForm = std::make_unique<TFormRebuildStatus>();
    FForm->show();
    // User input stays queued during this pass, so a click cannot start other work in the middle
    // of a rebuild.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TRebuildDlg::HideDestroy() {
    if (FForm)
        FForm->hide();
    FForm.reset();
}

void TRebuildDlg::Update(const TRebuildCBData& data) {
    if (!FForm)
        return;
    if (data.iPercentDone < 0)
        FForm->lblPack->setText(data.sMsg);
    else
        FForm->ggData->setValue(data.iPercentDone);
    // The rebuild holds the UI thread; give the window its repaint.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
