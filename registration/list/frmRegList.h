#pragma once
#include <QFontMetrics>
#include <QMap>
#include <QWidget>

#include "registration/list/DealImport.h"
#include "registration/list/RegListRules.h"

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QTableView;
class QToolBar;
class TRegDataModule;
class TRegListModel;
class TRegListProxy;

// "Title & Registration List": the deals of the current company, from which the clerk starts
// every registration action on a selection (new, open, delete, transmit, temporary tag, state
// forms, reports, current and archived deals, change of control number, Get Deals). List mode
// shows all current deals with the registration tool bar; report mode shows pending, ready and
// completed deals with the report tool bar. The window never edits a deal itself beyond delete
// and rename: the entry form does, and the list hands it its selection through the data
// module's RegSelList when a deal is opened from it. A child window of the main window (kind
// ilRegForm). User-interface thread only.
class TfrmRegList : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRegList(TRegDataModule& dm, QWidget* parent = nullptr);
    ~TfrmRegList() override;

    static inline const QString ListCaption = QStringLiteral("Title & Registration List");
    static inline const QString ViewName = QStringLiteral("REGILIST");
    static inline const QString NoneSelected = QStringLiteral("No title and registration records selected");
    // The Name column's designed width: 36 capitals of the list's font and the cell's margins.
    static int NameColumnWidth(const QFontMetrics& metrics);
    // The Status column's: the longest status with the word of a deal awaiting recovery beside it.
    static int StatusColumnWidth(const QFontMetrics& metrics);

    bool UseAsReport() const;
    void SetUseAsReport(bool value);

    // --- actions ---
    void actNewExecute();
    bool OpenSelectedDeals();
    void actOpenExecute() { OpenSelectedDeals(); }
    void actDeleteExecute();
    void actTransmitExecute();
    void actTempTagExecute();
    void actGetDealsExecute();
    void ChangeControlNumber();
    // Asks for the new number; tests replace it.
    std::function<bool(const QString& old, QString& value)> AskControlNumber;
    void SetArchive(bool archive);
    // Display or Print of the report bar; a print that did not come out is told with its reason.
    void DisplayPrint(bool print);
    void StateForms(bool reportBar);
    void FactoryReset();
    bool CheckOldPendingDeals();

    // --- activation hand-over ---
    void FormActivate();
    // Get Deals follows the deal-import setting (at activation, and after the options changed).
    void EnableGetDeals();
    // Appends the selection to RegSelList for the entry form and clears it.
    void FormDeactivate();
    void GetSelectedList(QStringList& list, QList<int>& letters) const;

    // --- selection and rules ---
    QList<RegListRules::TSelRow> SelectedRows() const;
    void SelectControls(const QStringList& controls);
    void UpdateActions();
    void Reload();
    // Applies a filter text (kept among the last 5) to one column (-1: any).
    void ApplyFilter(const QString& text, int column = -1);
    QStringList RecentFilters() const;

    TRegListModel* Model() const { return FModel; }
    TRegListProxy* Proxy() const { return FProxy; }
    QTableView* Grid() const { return tvRegiList; }
    QAction* Action(const QString& name) const { return Actions.value(name); }
    QToolBar* RegToolBar() const { return tbRegToolBar; }
    QToolBar* RptToolBar() const { return tbRptToolBar; }
    TImportPlugin& ImportLibrary() { return hLib; }
    QString ShownTable() const;
    QMenu* HeaderMenu();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DisplayPrintRows(bool print);
    // Puts a filter that a loaded layout brought back into the filter bar.
    void ShowRestoredFilter();
    QAction* MakeAction(const char* name, const QString& caption, const QString& hint, const QString& keys, QToolBar* bar);
    void BuildLinks(QToolBar* bar);
    void SetTable(const QString& table);
    // Sorts the rows by the header's sort indicator, when it shows one.
    void ApplySortIndicator();
    // SetTable, unless the rows of that table in that mode were read since the last event.
    void ReadIfStale(const QString& table, bool report);
    QString SortedCaption(bool& descending) const;
    void Warn(const QString& text);

    TRegDataModule& Dm;
    TImportPlugin hLib;
    TRegListModel* FModel = nullptr;
    TRegListProxy* FProxy = nullptr;
    QTableView* tvRegiList = nullptr;
    QToolBar* tbRegToolBar = nullptr;
    QToolBar* tbRptToolBar = nullptr;
    QComboBox* FilterBox = nullptr;
    QComboBox* FilterColumn = nullptr;
    QMenu* FHeaderMenu = nullptr;
    QActionGroup* KindGroup = nullptr;
    QActionGroup* TableGroup = nullptr;
    QMap<QString, QAction*> Actions;
    bool FLayoutLoaded = false;
    bool FJustRead = false;  // the rows were read and no event has run since
    bool FClosing = false;
    // In the main window's MDI area: whether the list is the area's active child window.
    bool FMdiHooked = false;
    bool FMdiActive = false;
};
