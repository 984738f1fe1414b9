#pragma once
#include <QDialog>
#include <functional>

#include "reports/stateforms/ConfigSet.h"
#include "reports/stateforms/HostInfo.h"
#include "reports/stateforms/KVBuilder2.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TCfgSetup;
class TfraReports;

using TPrintOverride = std::function<void(const TConfig& config, bool override)>;

// "Print Reports": a deal's form choices (a copy of its deal type's configuration) for
// changes before Print, with "Apply to All the Selected Deals" when several deals are printed.
class TfrmPrintPDFs : public QDialog {
public:
    explicit TfrmPrintPDFs(const TCfgSetup& setup, QWidget* parent = nullptr);
    TPrintOverride OnPrintOverride;
    TNotifyCrypt OnDecrypt;
    bool AutoPrintUTA = false;

    void SetHostInfo(const THostInfo& info);
    const THostInfo& HostInfo() const { return m_HostInfo; }
    void SetConfig(const TConfig& config);
    const TConfig& Config() const { return m_Config; }
    void SetApplyAllVisible(bool visible);
    void ConfigChange(int why, const TChoiceItem& chc);
    int ShowModal();
    void PrintReports();

    TfraReports* fraReports1;
    QCheckBox* chkApplyAll;
    QPushButton* cmdPrint;
    QPushButton* cmdCancel;

private:
    const TCfgSetup& m_setup;
    THostInfo m_HostInfo;
    TConfig m_Config;
    QLineEdit* edtControl;
    QLineEdit* edtDealType;
};
