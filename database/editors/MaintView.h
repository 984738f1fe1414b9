#pragma once
#include <QPointer>

#include "database/editors/DefTemplateEntry.h"
#include <QVariantMap>
#include <QWidget>

#include <functional>

#include "database/editors/MaintViewRules.h"
#include "database/engine/Query.h"
#include "database/engine/Table.h"

class QAction;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class TRegDataModule;

// The maintenance list ("Maintenance View"): the rows of one master table (MaintId 0 to 5),
// from which the user creates, opens and deletes rows and marks favourites; opening a row runs
// its editor modally. Lienholders show in a grid that can switch to a search or sort query.
// Templates open through OpenTemplate: by default the one default-values editor, registered with
// the main window as ilDefTemplateEntryForm; closing the list closes it.
class TfrmMaintView : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMaintView(TRegDataModule& dm, QWidget* parent = nullptr);
    ~TfrmMaintView() override;

    int MaintId = 0;
    std::function<void(int id, const QString& name)> OpenTemplate;
    // Shows the template in the open default-values editor, or in a new one when the main
    // window accepts it; nullptr when none could be opened.
    TfrmDefTemplateEntry* OpenTemplateEditor(int id, const QString& name);
    TfrmDefTemplateEntry* TemplateEditor() const;

    void Initialize();
    void NewExecute();
    void OpenExecute();
    void DeleteExecute();
    void SelectExecute();
    void SearchExecute();

    QTreeWidget* lvList;
    QTableWidget* grdLien;
    QPushButton* btnSearch;
    QAction *actNew, *actSelect, *actOpen, *actDelete, *actExit;
    int SortOrder = 1;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    void FillGrid();
    // Each shown column gets its per cent of the list's width.
    void ApplyColumnWidths();
    bool LocateChosen();
    QString ChosenKey() const;
    void RunEditor(bool isNew);

    TRegDataModule& Dm;
    TMaintViewRules Rules;
    TTable ListTbl;
    TQuery LienQuery;
    QVariantMap LienParams;
    bool QueryOpen = false;
    int SortColumn = -1;
    QPointer<TfrmDefTemplateEntry> FTemplateEditor;
};
