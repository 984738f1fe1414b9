#pragma once
#include <QWidget>
#include <vector>

#include "reports/stateforms/fraPrinter.h"

class TPrinterSource;
class TReportList;

// All form rows of a configuration, one per entry of the form list (fixed at creation).
class TfraList : public QWidget {
public:
    TfraList(const TReportList& reports, const TPrinterSet& printers, const TPrinterSource& source,
             QWidget* parent = nullptr);
    void SetConfig(const TConfig* config);
    const TConfig* Config() const { return m_cfg; }
    void GetSelect(int& numOn, int& numOff) const;
    void GetDirect(int& numOn, int& numOff) const;
    void SelectAll(bool on);
    void DirectAll(bool on);
    int RowCount() const { return int(m_rows.size()); }
    TfraPrinter* GetFrame(int idx) const { return m_rows.at(size_t(idx)); }
    // The columns every row takes now: the report column as wide as the longest caption shown.
    const TfraPrinter::TColumnWidths& ColumnWidths() const { return m_widths; }
    // Told when the columns changed (a configuration with a longer caption was shown).
    std::function<void()> OnColumnsChanged;
    TNotifyConfig OnConfigChange;
    TNotifyChkbox OnChkBoxChange;

private:
    void FillPaper(const TPrinterDef& prt, QComboBox& paper) const;
    void RowChanged(TNotifyReason why, const TChoiceItem& chc);
    void LineUpColumns();

    const TPrinterSource& m_source;
    std::vector<TfraPrinter*> m_rows;
    const TConfig* m_cfg = nullptr;
    bool m_showing = false;
    TfraPrinter::TColumnWidths m_widths = TfraPrinter::DefaultColumnWidths();
};

class QCheckBox;
class QHBoxLayout;
class QScrollArea;

// The "Reports" group: column captions, the two tri-state "all" boxes and the rows.
class TfraReports : public QWidget {
public:
    TfraReports(const TReportList& reports, const TPrinterSet& printers, const TPrinterSource& source,
                QWidget* parent = nullptr);
    void SetConfig(const TConfig* config);
    const TConfig* Config() const { return fraList1->Config(); }
    void SetOnConfigChange(TNotifyConfig handler) { fraList1->OnConfigChange = std::move(handler); }
    void RefreshAll();

    TfraList* fraList1;
    QCheckBox* chkSelectAll;
    QCheckBox* chkDirectAll;

private:
    // The captions' columns over the rows' columns.
    void LineUpCaptions();
    bool m_showing = false;
    QScrollArea* m_scroll = nullptr;
    QHBoxLayout* m_captions = nullptr;
    QWidget* m_captionCells[TfraPrinter::ColumnCount] = {};
};
