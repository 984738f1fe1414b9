#pragma once
#include <QStringList>
#include <QWidget>

class QAction;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class TMarlowListView;
class TRegDataModule;
class TTable;

// "Inquiry List": the company's inquiries (QzInq) or, with UseAsReport, the inquiry archive
// (QzInqArc) and its inquiry report. Selected inquiries are opened in, created in, deleted
// from or transmitted through the inquiry entry form; the selection travels between the two
// through TRegDataModule::InqSelList ("control" or "control\tM" for a ready one) and
// InqSelListWritten. Columns sort by a header click, first descending. FormActivate and
// FormDeactivate are called by the window that hosts it.
class TfrmInqList : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInqList(QWidget* parent = nullptr);

    bool UseAsReport() const { return FUseAsReport; }
    void SetUseAsReport(bool report);

    void FormActivate();
    void FormDeactivate();
    void Fill();
    // The control numbers of the selected rows in grid order, "\tM" added to a ready one.
    void GetSelectedList(QStringList& list) const;
    void SetSelectedList(const QStringList& list);
    void EnableToolBars(bool enabled);

    void actOpenExecute();
    void actNewExecute();
    void actDeleteExecute();
    void actTransmitExecute();
    void actDisplayExecute();
    void actPrintExecute();
    // The inquiry report of archived inquiries, to the window or the printer.
    void ArchiveReport(const QStringList& controls, bool toPrinter);
    void SortByColumn(int column);

    TMarlowListView* Grid() const { return FGrid; }
    QAction* Action(const QString& name) const;
    int SortColumn() const { return FSortColumn; }
    int SortOrder() const { return FSortOrder; }
    int SortArrow() const { return FSortArrow; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TRegDataModule& Dm() const;
    TTable& ListTbl() const;
    QStringList SelectedControls() const;

    bool FUseAsReport = false;
    bool FActive = false;  // activated and not yet deactivated
    TMarlowListView* FGrid;
    QToolBar *FNormalBar, *FPrintBar, *FReportBar;
    QToolButton *FDisplay, *FPrint;
    QList<QAction*> FActions;
    int FSortColumn = -1;
    int FSortOrder = -1;
    int FSortArrow = 0;
};
