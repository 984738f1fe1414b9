/*
 * Lets the user edit one form's print choice through five controls, working on a private copy of
 * that choice. Each control's signal writes its value into the copy and calls Changed, which hands
 * the whole copy to the owner with the reason. A flag mutes this while the row sets its printer or
 * paper box itself. The printer box must be filled by SetPrinters before SetChoice, which looks
 * the choice's printer up among its items.
 */
#include "reports/stateforms/fraPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSpinBox>

#include "platform/Messages.h"

TfraPrinter::TfraPrinter(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    chkReport = new QCheckBox(QStringLiteral("Report Name"), this);
    chkReport->setObjectName(QStringLiteral("chkReport"));
    cbxPrinter = new QComboBox(this);
    cbxPrinter->setObjectName(QStringLiteral("cbxPrinter"));
    seCopies = new QSpinBox(this);
    seCopies->setObjectName(QStringLiteral("seCopies"));
    seCopies->setRange(0, 99);
    cbxPaper = new QComboBox(this);
    cbxPaper->setObjectName(QStringLiteral("cbxPaper"));
    chkDirect = new QCheckBox(this);
    chkDirect->setObjectName(QStringLiteral("chkDirect"));
    layout->setSpacing(ColumnGap);
    layout->addWidget(chkReport);
    layout->addWidget(cbxPrinter);
    layout->addWidget(cbxPaper);
    layout->addWidget(seCopies);
    layout->addWidget(chkDirect);
    layout->addStretch(1);
    SetColumnWidths(DefaultColumnWidths());
    setFixedHeight(24);

    connect(chkReport, &QCheckBox::toggled, this, [this](bool on) {
        m_chc.Selected = on;
        Changed(NRSelected);
    });
    connect(cbxPrinter, &QComboBox::currentIndexChanged, this, [this] {
        if (m_setting)
            return;
        m_chc.Printer = cbxPrinter->currentText();
        // The paper list depends on the printer, so it is refilled before the change is reported.
        // The owner then hears a single NRPrinter notice that already carries the new printer and
        // its first bin.
        if (const TPrinterDef* prt = PrinterNamed(m_chc.Printer); prt && OnPrtChg) {
            // Refilling the paper box is part of this change, not a change of its own.
            m_setting = true;
            OnPrtChg(*prt, *cbxPaper);
            m_setting = false;
            m_chc.PaperBin = cbxPaper->currentText();
        }
        Changed(NRPrinter);
    });
    connect(cbxPaper, &QComboBox::currentIndexChanged, this, [this] {
        if (m_setting)
            return;
        m_chc.PaperBin = cbxPaper->currentText();
        Changed(NRPaper);
    });
    connect(seCopies, &QSpinBox::valueChanged, this, [this](int value) {
        m_chc.Copies = value;
        Changed(NRCopies);
    });
    connect(chkDirect, &QCheckBox::toggled, this, [this](bool on) {
        m_chc.Direct = on;
        Changed(NRDirect);
    });
}

// The array order is the meaning of the widths: report, printer, paper, copies, direct. It must
// match the layout order and the captions above the list.
void TfraPrinter::SetColumnWidths(const TColumnWidths& widths) {
    QWidget* columns[ColumnCount] = {chkReport, cbxPrinter, cbxPaper, seCopies, chkDirect};
    for (int c = 0; c < ColumnCount; ++c)
        columns[c]->setFixedWidth(widths[size_t(c)]);
}

// The size hint follows the caption's text and not the fixed width set earlier, so it can come out
// smaller than the present column.
int TfraPrinter::ReportWidthNeeded() const { return chkReport->sizeHint().width(); }

void TfraPrinter::Changed(TNotifyReason why) {
    if (!m_setting && OnChange)
        OnChange(why, m_chc);
}

// Compares names exactly, case included, and returns the first match, or null when there is none
// or no set was given.
const TPrinterDef* TfraPrinter::PrinterNamed(const QString& name) const {
    if (!m_prs)
        return nullptr;
    for (int i = 0; i < m_prs->Count(); ++i)
        if (m_prs->GetPrinter(i)->Name == name)
            return m_prs->GetPrinter(i);
    return nullptr;
}

// Keeps the pointer, so the set must outlive the row; null empties the box. Muted, because filling
// a combo box moves its index and would otherwise write the first printer into the choice.
void TfraPrinter::SetPrinters(const TPrinterSet* printers) {
    m_prs = printers;
    m_setting = true;
    cbxPrinter->clear();
    for (int i = 0; printers && i < printers->Count(); ++i)
        cbxPrinter->addItem(printers->GetPrinter(i)->Name);
    cbxPrinter->setCurrentIndex(cbxPrinter->count() > 0 ? 0 : -1);
    m_setting = false;
}

int TfraPrinter::Copies() const { return seCopies->value(); }

// The row's controls are set by the caller's choice; their own change notices are the
// caller's business (the list ignores them while it shows a configuration).
void TfraPrinter::SetChoice(const TChoiceItem& choice) {
    m_chc.CopyChoice(choice);
    // The controls' handlers write into m_chc while they are being set, so the values to show are
    // read from this separate copy.
    const TChoiceItem wanted = m_chc;
    int found = -1;
    for (int i = 0; i < cbxPrinter->count(); ++i)
        if (cbxPrinter->itemText(i).compare(wanted.Printer, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    // Without the mute the printer handler would refill the paper box and replace the stored bin
    // with the first one.
    m_setting = true;
    cbxPrinter->setCurrentIndex(found);
    m_setting = false;
    chkReport->setChecked(wanted.Selected);
    chkReport->setText(wanted.Caption);
    // The printer box is left blank, but the choice keeps its stored printer name, so merely
    // showing the row doesn't lose it.
    if (found < 0) {
        TMessages::Instance().ShowMessage(QStringLiteral("Invalid printer selection:\r") + wanted.Printer);
        m_chc = wanted;
        return;
    }
    if (OnPrtChg) {
        m_setting = true;
        // The item's own text is looked up, not the stored name, since the search above ignores
        // case and PrinterNamed doesn't.
        OnPrtChg(*PrinterNamed(cbxPrinter->itemText(found)), *cbxPaper);
        cbxPaper->setCurrentIndex(cbxPaper->findText(wanted.PaperBin));
        m_setting = false;
    }
    seCopies->setValue(wanted.Copies);
    chkDirect->setChecked(wanted.Direct);
    // Undoes what the handlers wrote. A choice with 120 copies shows as 99, the top of the box's
    // range, and the handler stores 99; this puts 120 back.
    m_chc = wanted;
}
