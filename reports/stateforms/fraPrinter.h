#pragma once
#include <QWidget>
#include <array>
#include <functional>

#include "reports/stateforms/ConfigSet.h"
#include "reports/stateforms/PrinterSet.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

enum TNotifyReason { NRSelected, NRPrinter, NRPaper, NRCopies, NRDirect };
using TNotifyPrt = std::function<void(const TPrinterDef&, QComboBox&)>;
using TNotifyRpt = std::function<void(TNotifyReason, const TChoiceItem&)>;
using TNotifyConfig = TNotifyRpt;
using TNotifyChkbox = std::function<void()>;

// One form row of a configuration: print box with the form's caption, printer, copies, paper
// bin and direct-print box. Each user change is stored in the row's own choice copy and then
// reported with its reason.
class TfraPrinter : public QWidget {
public:
    explicit TfraPrinter(QWidget* parent = nullptr);
    void SetPrinters(const TPrinterSet* printers);
    void SetChoice(const TChoiceItem& choice);
    const TChoiceItem& Choice() const { return m_chc; }
    int Copies() const;
    // The row's columns (report, printer, paper, copies, direct), in pixels and the gap between
    // them: every row of a list and the captions above them take one set, so the columns line up
    // whatever a form's caption or a printer's name.
    static constexpr int ColumnCount = 5;
    static constexpr int ColumnGap = 6;
    using TColumnWidths = std::array<int, ColumnCount>;
    static TColumnWidths DefaultColumnWidths() { return {260, 180, 140, 56, 64}; }
    void SetColumnWidths(const TColumnWidths& widths);
    // The width the report box needs for its caption.
    int ReportWidthNeeded() const;
    TNotifyPrt OnPrtChg;
    TNotifyRpt OnChange;

    QCheckBox* chkReport;
    QComboBox* cbxPrinter;
    QSpinBox* seCopies;
    QComboBox* cbxPaper;
    QCheckBox* chkDirect;

private:
    const TPrinterDef* PrinterNamed(const QString& name) const;
    void Changed(TNotifyReason why);

    const TPrinterSet* m_prs = nullptr;
    TChoiceItem m_chc;
    bool m_setting = false;
};
