#pragma once
#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QTreeWidget;

// "Import Registration": the deals of the import table, of which the user picks those that go
// on into the registration table. "&Import" appends the selected control numbers to the
// caller's selection text and marks the rows "Successful"; "&Delete" drops the selected rows
// from the list; "&E&xit" closes.
class TdlgImportXML : public QDialog {
public:
    TdlgImportXML(QString& selectedControls, QWidget* parent = nullptr);

    // Fills the list from row texts (TImportSelection).
    void Fill(const QStringList& rowTexts);
    const QStringList& RowTexts() const { return Rows; }
    QTreeWidget* List() const { return ListView; }
    QAction* ImportAction() const { return ActImport; }
    QAction* DeleteAction() const { return ActDelete; }
    QAction* ExitAction() const { return ActExit; }

    void ImportSelected();
    void DeleteSelected();

private:
    QString& Selected;
    QStringList Rows;
    QTreeWidget* ListView;
    QAction* ActImport;
    QAction* ActDelete;
    QAction* ActExit;
};
