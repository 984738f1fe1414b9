/*
 * Lets the user adjust a deal's form choices and prints the resulting set. The caller supplies the
 * host data and the configuration, then runs ShowModal. Row edits flow through ConfigChange into
 * the dialog's own configuration, which PrintReports walks from first to last, so a change made
 * here never touches the caller's object. Printing happens inside the Print button's handler,
 * before the dialog closes.
 */
#include "reports/stateforms/frmPrintPDFs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/ReportPrint.h"
#include "reports/stateforms/fraList.h"
#include "reports/stateforms/frmProgress.h"

namespace {
// Compared with a choice's caption as a whole, so any difference in spelling or case makes the
// automatic printing below miss the form.
const QString UtaCaption = QStringLiteral("OS-SS-UTA-Universal Title Application");
}

// Holds the setup by reference, and the rows hold on to its printers and printer source, so the
// setup must outlive the dialog.
TfrmPrintPDFs::TfrmPrintPDFs(const TCfgSetup& setup, QWidget* parent) : QDialog(parent), m_setup(setup) {
    setWindowTitle(QStringLiteral("Print Reports"));
    setObjectName(QStringLiteral("frmPrintPDFs"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    edtControl = new QLineEdit(this);
    edtControl->setObjectName(QStringLiteral("edtControl"));
    edtDealType = new QLineEdit(this);
    edtDealType->setObjectName(QStringLiteral("edtDealType"));
    for (QLineEdit* e : {edtControl, edtDealType})
        e->setReadOnly(true);
    head->addRow(QStringLiteral("Control Number:"), edtControl);
    head->addRow(QStringLiteral("Deal Type:"), edtDealType);
    layout->addLayout(head);
    fraReports1 = new TfraReports(setup.Reports(), setup.Printers(), setup.PrinterSource(), this);
    layout->addWidget(fraReports1, 1);
    chkApplyAll = new QCheckBox(QStringLiteral("Apply to All the Selected Deals"), this);
    chkApplyAll->setObjectName(QStringLiteral("chkApplyAll"));
    // Stays hidden until the caller asks for it with SetApplyAllVisible.
    chkApplyAll->setVisible(false);
    layout->addWidget(chkApplyAll);
    // The two buttons sit symmetrically about the bottom panel's centre.
    auto* bottom = new QHBoxLayout;
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    bottom->addStretch();
    bottom->addWidget(cmdPrint);
    bottom->addSpacing(20);
    bottom->addWidget(cmdCancel);
    bottom->addStretch();
    layout->addLayout(bottom);
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        // The progress window processes events during printing, so enabled buttons could start a
        // second run or close the dialog in the middle of the first.
        cmdPrint->setEnabled(false);
        cmdCancel->setEnabled(false);
        // The override handler gets the edited configuration before this deal is printed.
        if (chkApplyAll->isChecked() && OnPrintOverride)
            OnPrintOverride(m_Config, true);
        PrintReports();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        cmdPrint->setEnabled(false);
        cmdCancel->setEnabled(false);
        reject();
    });
    resize(820, 600);
}

void TfrmPrintPDFs::SetHostInfo(const THostInfo& info) {
    m_HostInfo.Copy(info);
    edtControl->setText(info.Control);
    edtDealType->setText(info.DealType.Text());
}

// The rows are given the address of the dialog's copy, and their changes are written into that
// same object. The handler is installed first, but the list stays silent while it is being filled.
void TfrmPrintPDFs::SetConfig(const TConfig& config) {
    m_Config.DealType.Copy(config.DealType);
    m_Config.Choices.Copy(config.Choices);
    fraReports1->SetOnConfigChange([this](TNotifyReason why, const TChoiceItem& chc) { ConfigChange(why, chc); });
    fraReports1->SetConfig(&m_Config);
}

void TfrmPrintPDFs::SetApplyAllVisible(bool visible) { chkApplyAll->setVisible(visible); }

// Uses the choice's Id as its index, so Ids must follow the positions in the list. With 12
// choices, 0 to 11 are accepted and anything else is dropped. The whole choice is copied, which is
// why the reason isn't needed.
void TfrmPrintPDFs::ConfigChange(int, const TChoiceItem& chc) {
    if (chc.Id >= 0 && chc.Id < m_Config.Choices.Count())
        m_Config.Choices.GetChoice(chc.Id).CopyChoice(chc);
}

// Either button disables both when clicked, so they are enabled again here for the next use of the
// dialog.
int TfrmPrintPDFs::ShowModal() {
    const int result = exec();
    cmdPrint->setEnabled(true);
    cmdCancel->setEnabled(true);
    return result;
}

// Fills the run's data once from the setup and the host info, then handles each form with a new
// TReportPrint, all sharing one progress window.
void TfrmPrintPDFs::PrintReports() {
    TfrmProgress progress;
    progress.show();
    TReportInfo nfo;
    nfo.logPath = m_setup.LogPath();
    nfo.srcPath = m_setup.SrcPath();
    nfo.rptPath = m_setup.RptPath();
    nfo.acroPath = m_setup.AcroPath();
    nfo.compCMF = m_HostInfo.CompanyCMF;
    nfo.compID = m_HostInfo.CompanyID;
    nfo.compDBN = m_HostInfo.CompanyDBN;
    nfo.compSRC = m_HostInfo.CompanySRC;
    nfo.queryTBLS = m_HostInfo.QueryTBLS;
    nfo.queryDBN = m_HostInfo.QueryDBN;
    nfo.querySRC = m_HostInfo.QuerySRC;
    nfo.control = m_HostInfo.Control;
    nfo.dealTypKey = m_HostInfo.DealType.Key();
    nfo.dealTypTxt = m_HostInfo.DealType.Text();
    nfo.prtKind = PK_PrintReport;
    for (int i = 0; i < m_Config.Choices.Count(); ++i) {
        const TChoiceItem& choice = m_Config.Choices.GetChoice(i);
        // A selected form always goes through. An unselected one is printed only if its caption
        // equals UtaCaption and AutoPrintUTA is on; with the option off it is skipped like the
        // others.
        if (!choice.Selected && !(choice.Caption == UtaCaption && AutoPrintUTA))
            continue;
        TReportPrint print(m_setup);
        print.Setup(nfo, choice, &progress, OnDecrypt);
        print.Print();
    }
    progress.hide();
}
