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
    TNotifyConfig OnConfigChange;
    TNotifyChkbox OnChkBoxChange;

private:
    void FillPaper(const TPrinterDef& prt, QComboBox& paper) const;
    void RowChanged(TNotifyReason why, const TChoiceItem& chc);

    const TPrinterSource& m_source;
    std::vector<TfraPrinter*> m_rows;
    const TConfig* m_cfg = nullptr;
    bool m_showing = false;
};

class QCheckBox;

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
    bool m_showing = false;
};
