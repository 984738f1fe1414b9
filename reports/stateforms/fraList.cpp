#include "reports/stateforms/fraList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "reports/stateforms/DealTypeList.h"

TfraList::TfraList(const TReportList& reports, const TPrinterSet& printers, const TPrinterSource& source, QWidget* parent)
    : QWidget(parent), m_source(source) {
    setObjectName(QStringLiteral("fraList1"));
    int top = 3;
    for (int i = 0; i < reports.Count(); ++i) {
        auto* row = new TfraPrinter(this);
        row->setObjectName(QStringLiteral("Printer%1").arg(i));
        row->SetPrinters(&printers);
        row->OnPrtChg = [this](const TPrinterDef& prt, QComboBox& paper) { FillPaper(prt, paper); };
        row->OnChange = [this](TNotifyReason why, const TChoiceItem& chc) { RowChanged(why, chc); };
        row->move(5, top);
        row->resize(700, row->height());
        top += row->height() + 2;
        m_rows.push_back(row);
    }
    setMinimumSize(710, std::max(26 * RowCount() + 3, top));
}

void TfraList::FillPaper(const TPrinterDef& prt, QComboBox& paper) const {
    paper.clear();
    TBinList bins;
    try {
        TStateFormPrinters::LoadBins(m_source, prt, bins);
    } catch (const EPrinterBins&) {
        bins.Clear();
    }
    for (int i = 0; i < bins.Count(); ++i)
        paper.addItem(bins.GetBinDef(i).BinName);
    paper.setCurrentIndex(paper.count() > 0 ? 0 : -1);
}

void TfraList::SetConfig(const TConfig* config) {
    m_showing = true;
    m_cfg = config;
    // Rows are addressed by the choice's position; choices beyond the rows are not shown.
    for (int i = 0; config && i < config->Choices.Count() && i < RowCount(); ++i)
        m_rows[size_t(i)]->SetChoice(config->Choices.GetChoice(i));
    m_showing = false;
}

void TfraList::RowChanged(TNotifyReason why, const TChoiceItem& chc) {
    if (m_showing)
        return;
    if ((why == NRSelected || why == NRDirect) && OnChkBoxChange)
        OnChkBoxChange();
    if (OnConfigChange)
        OnConfigChange(why, chc);
}

void TfraList::GetSelect(int& numOn, int& numOff) const {
    numOn = numOff = 0;
    for (TfraPrinter* row : m_rows)
        ++(row->chkReport->isChecked() ? numOn : numOff);
}

void TfraList::GetDirect(int& numOn, int& numOff) const {
    numOn = numOff = 0;
    for (TfraPrinter* row : m_rows)
        ++(row->chkDirect->isChecked() ? numOn : numOff);
}

void TfraList::SelectAll(bool on) {
    for (TfraPrinter* row : m_rows)
        row->chkReport->setChecked(on);
}

void TfraList::DirectAll(bool on) {
    for (TfraPrinter* row : m_rows)
        row->chkDirect->setChecked(on);
}

TfraReports::TfraReports(const TReportList& reports, const TPrinterSet& printers, const TPrinterSource& source,
                         QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("fraReports1"));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Reports"), this);
    outer->addWidget(group);
    auto* layout = new QVBoxLayout(group);
    auto* head = new QHBoxLayout;
    for (const char* caption : {"Report Name:", "Printer:", "Paper:", "Copies:", "Direct:", "Select:"})
        head->addWidget(new QLabel(QLatin1String(caption), group));
    chkSelectAll = new QCheckBox(group);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    chkDirectAll = new QCheckBox(group);
    chkDirectAll->setObjectName(QStringLiteral("chkDirectAll"));
    for (QCheckBox* box : {chkSelectAll, chkDirectAll}) {
        box->setTristate(true);
        head->addWidget(box);
    }
    layout->addLayout(head);
    fraList1 = new TfraList(reports, printers, source);
    auto* scroll = new QScrollArea(group);
    scroll->setWidget(fraList1);
    scroll->setWidgetResizable(false);
    layout->addWidget(scroll, 1);
    // A click on a grayed box checks every row; the box's own refresh changes are ignored.
    connect(chkSelectAll, &QCheckBox::clicked, this, [this] {
        if (m_showing)
            return;
        fraList1->SelectAll(chkSelectAll->checkState() != Qt::Unchecked);
        RefreshAll();
    });
    connect(chkDirectAll, &QCheckBox::clicked, this, [this] {
        if (m_showing)
            return;
        fraList1->DirectAll(chkDirectAll->checkState() != Qt::Unchecked);
        RefreshAll();
    });
}

void TfraReports::SetConfig(const TConfig* config) {
    fraList1->SetConfig(config);
    fraList1->OnChkBoxChange = [this] { RefreshAll(); };
    RefreshAll();
}

void TfraReports::RefreshAll() {
    m_showing = true;
    auto state = [](int on, int off) { return off == 0 ? Qt::Checked : on == 0 ? Qt::Unchecked : Qt::PartiallyChecked; };
    int on = 0, off = 0;
    fraList1->GetSelect(on, off);
    chkSelectAll->setCheckState(state(on, off));
    fraList1->GetDirect(on, off);
    chkDirectAll->setCheckState(state(on, off));
    m_showing = false;
}
