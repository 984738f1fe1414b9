/*
 * Shows how far a print run has come, in a window driven by calls from the code doing the work.
 * Setting a text or stepping the bar also runs the event queue, so the window stays drawn, but
 * handlers of other windows can run inside those calls too. Start empties the bar, Step moves it
 * and Stop fills it.
 */
#include "reports/stateforms/frmProgress.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QProgressBar>

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Progress"));
    setObjectName(QStringLiteral("frmProgress"));
    auto* layout = new QFormLayout(this);
    auto readOnly = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    edtCaption = readOnly("edtCaption");
    edtControl = readOnly("edtControl");
    edtDealType = readOnly("edtDealType");
    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setRange(0, 100);
    pBar->setValue(0);
    layout->addRow(QStringLiteral("Printing:"), edtCaption);
    layout->addRow(QStringLiteral("Control:"), edtControl);
    layout->addRow(QStringLiteral("Deal Type:"), edtDealType);
    layout->addRow(QStringLiteral("Progress:"), pBar);
    resize(420, height());
}

void TfrmProgress::SetControl(const QString& value) {
    edtControl->setText(value);
    QCoreApplication::processEvents();
}
void TfrmProgress::SetDealType(const QString& value) {
    edtDealType->setText(value);
    QCoreApplication::processEvents();
}
void TfrmProgress::SetCaption(const QString& value) {
    edtCaption->setText(value);
    QCoreApplication::processEvents();
}

void TfrmProgress::Start() {
    pBar->setRange(0, 100);
    pBar->setValue(0);
    // Draws at once instead of waiting for the event loop, which the working code may not return
    // to for a while.
    pBar->repaint();
}

// Stops at the maximum: from 95 a step of 10 gives 100, and further steps only process events.
void TfrmProgress::Step(int amt) {
    if (pBar->value() < pBar->maximum()) {
        pBar->setValue(qMin(pBar->maximum(), pBar->value() + amt));
        pBar->repaint();
    }
    QCoreApplication::processEvents();
}

// Jumps to the end whatever the steps added up to, so callers needn't make their amounts total
// 100.
void TfrmProgress::Stop() {
    pBar->setValue(pBar->maximum());
    pBar->repaint();
}

int TfrmProgress::Position() const { return pBar->value(); }
QString TfrmProgress::ControlText() const { return edtControl->text(); }
QString TfrmProgress::DealTypeText() const { return edtDealType->text(); }
QString TfrmProgress::CaptionText() const { return edtCaption->text(); }
