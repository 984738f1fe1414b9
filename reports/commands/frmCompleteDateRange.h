#pragma once
#include <QStringList>

#include "reports/commands/ReportCommandServices.h"
#include "shell/forms/ValForm.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QPushButton;

// "Complete Report Date Range": the From and To days of the suspense, QA fee and complete
// reports (both today at first), with an Export box the suspense report shows. Generate closes
// with OK; when the caller handed in a RecoverList, a central title-clerk station (type 2)
// first asks the host for the deals it processed in the range ("A" for the QA fee report,
// ReqTransType "A", else "R") and the list receives their control numbers. A host link that does
// not open leaves the list as it was. Exit closes with Cancel.
class TfrmCompleteDateRange : public TValForm {
    Q_OBJECT
public:
    explicit TfrmCompleteDateRange(const TReportCommandServices& services, QWidget* parent = nullptr);
    ~TfrmCompleteDateRange() override;

    QStringList* RecoverList = nullptr;  // not owned; none: Generate only closes
    QString ReqTransType;

    QDate FromDate() const;
    QDate ToDate() const;
    bool ExportChecked() const;

    void actGenerateExecute();
    void actExitExecute() {}

    QDateEdit* edtFromDate = nullptr;
    QDateEdit* edtToDate = nullptr;
    QCheckBox* chkExpot = nullptr;
    QPushButton* btnGenerate = nullptr;
    QPushButton* btnExit = nullptr;
    QAction* actGenerate = nullptr;
    QAction* actExit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    const TReportCommandServices& Services;
};
