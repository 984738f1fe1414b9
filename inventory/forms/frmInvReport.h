#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "inventory/InvReportQueries.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class QTableWidget;
class TInvDM;
class TInvReport;
class TfrmPreview;
class TrptCrossTab;
class TrptDlrDetail;
class TrptDlrSummary;
class TrptIvStatus;

// "Inventory Reporting": chooses one of the four inventory reports (Master, Detail, Status,
// Summary) and its selection of stations, series and item statuses, and previews or prints it
// with the printer settings of the general report group. Rows of the station and series grids
// are marked with the usual extended selection (Ctrl, Shift).
class TfrmInvReport : public QWidget {
    Q_OBJECT
public:
    enum TKind { rkMaster, rkDetail, rkStatus, rkSummary };

    explicit TfrmInvReport(TInvDM& dm, QWidget* parent = nullptr);
    ~TfrmInvReport() override;

    static TfrmInvReport* Instance();

    void SetKind(TKind kind);
    TKind Kind() const;
    // The selection as the controls say.
    TInvReportSelection Selection() const;
    // The chosen report, its rows opened for the selection (closed again by the caller).
    TInvReport& PrepareChosen();
    // "Display": a preview that does not block; "Print": the printer of report group 1, a print
    // that did not come out told with its reason (false).
    TfrmPreview* DisplayExecute();
    bool PrintExecute();

    TrptDlrSummary& Master() const { return *FMaster; }
    TrptDlrDetail& Detail() const { return *FDetail; }
    TrptIvStatus& Status() const { return *FStatus; }
    TrptCrossTab& Summary() const { return *FSummary; }

    QList<QRadioButton*> rgReportType;
    QGroupBox* gbStatus;
    QList<QCheckBox*> StatusBoxes;      // in the order of the letters below
    static const QString StatusLetters; // "UATMDRVSPX"
    QRadioButton *rbStationsAll, *rbStationsSelected, *rbSeriesAll, *rbSeriesSelected;
    QGroupBox *gbStations, *gbSeries;
    QTableWidget *grdStations, *grdSeries;
    QAction *actDisplay, *actPrint, *actExit;

    void SelectAllStatuses(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillGrids();
    void MarkCurrentWhenNone(QTableWidget* grid);
    TInvReport& Chosen() const;
    void Guard(const std::function<void()>& work);

    TInvDM& Dm;
    std::unique_ptr<TrptDlrSummary> FMaster;
    std::unique_ptr<TrptDlrDetail> FDetail;
    std::unique_ptr<TrptIvStatus> FStatus;
    std::unique_ptr<TrptCrossTab> FSummary;
};
