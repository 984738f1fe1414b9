#pragma once
#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

#include "dealersys/import/ImportXLS.h"

class QAction;
class QComboBox;
class QTreeWidget;

// "Import Registration" for spreadsheet rows: lists the "XLSC" rows of the company's import
// table; "&Import" applies the chosen default-value template to the selected rows and copies
// them into the registrations (TImportXLS), marking each "Successful" or "Failed"; "&Delete"
// removes the selected rows from the import table; "&E&xit" closes.
class TdlgImportXLS : public QDialog {
public:
    TdlgImportXLS(const QString& companyFolder, const QStringList& columns, QWidget* parent = nullptr);
    ~TdlgImportXLS() override;

    // Lists the rows of companyFolder, shows the dialog and gives back the copied controls.
    static QStringList ExecuteImportXLS(const QString& companyFolder, const QStringList& list,
                                        const QString& selectionColumns);

    void Fill();
    void ImportSelected();
    void DeleteSelected();

    QTreeWidget* List() const { return ListView; }
    QComboBox* Templates() const { return TemplateBox; }
    const QStringList& ControlList() const { return Controls; }

private:
    TImportXLS Rules;
    QStringList Columns;
    QStringList Rows;
    QStringList Controls;
    QTreeWidget* ListView;
    QComboBox* TemplateBox;
};
