#pragma once
#include <QDialog>
#include <functional>

#include "reports/commands/ReportCommandServices.h"
#include "reports/forms/ReportKinds.h"

class QListWidget;
class QPushButton;
class QSpinBox;

// "Bundle Reports": the days whose bundle reports are saved in the current company's printer
// folder, newest first, each marked by its complete reports (TBundleList). Print sends every
// selected day's bundle to the printer (Copies times), Display shows each selected day once;
// each day goes through runBundle (the dispatcher's RunBundleReports with the destination and
// the day as yyyymmdd). Exit closes with result 1.
class TfrmBundles : public QDialog {
    Q_OBJECT
public:
    using TRunBundle = std::function<void(TDestination dest, const QString& day)>;

    TfrmBundles(const TReportCommandServices& services, TRunBundle runBundle, QWidget* parent = nullptr);

    static constexpr int HelpContext = 6020;

    void FormCreate();
    void PrintBtnClick();
    void DisplayBtnClick();
    void ExitBtnClick();
    void HelpBtnClick();
    void RunBundles(TDestination dest);

    QListWidget* ReportList = nullptr;
    QSpinBox* CopiesBox = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* DisplayBtn = nullptr;
    QPushButton* ExitBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

private:
    bool NothingSelected();

    const TReportCommandServices& Services;
    TRunBundle RunBundle;
};
