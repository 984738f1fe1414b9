#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TDataSet;

// What the master-data editors need of the application object, the settings, the string
// resources and the main window. The composition root fills it once; tests fill the parts they
// drive. Every function may be left empty: the accessors then do what is named beside them.
struct TEditorServices {
    // Setting ActiveCompanyId; 0.
    std::function<int()> ActiveCompanyId;
    std::function<void(int)> SetActiveCompanyId;
    // Makes a company current (TCompany::SetId) and re-points the company database; nothing.
    std::function<void(int)> MakeCompanyCurrent;
    // TCompany::DeleteCompany on the current row of the company table: refuses the active
    // company, asks "Delete company?", removes the folder and the row; false (nothing done).
    std::function<bool(TDataSet&)> DeleteCompany;
    // Creates the per-company tables (kinds 10 to 34 and 45) in a new company folder through
    // the table catalogue; nothing.
    std::function<void(const QString& folder)> CreateCompanyTables;
    // TMainForm.PopulateCompanyComboList; nothing.
    std::function<void()> RefreshCompanyList;
    // Enables or disables the main window's company drop-down; nothing.
    std::function<void(bool)> EnableCompanyChoice;
    // Setting "Ostrel_D" + customer number; "" / nothing.
    std::function<QString(const QString& cmf)> GetOstrelDealerID;
    std::function<void(const QString& cmf, const QString& value)> SetOstrelDealerID;
    // Opens the online deal service link dialog modally; nothing.
    std::function<void(QWidget* parent)> OpenOstrelLink;
    // Items of a code table of the string-resource library: with flagColumn > 0 only the rows
    // flagged "Y" in that column; mapList gives "text|code" items. Empty list.
    std::function<QStringList(const QString& table, int flagColumn, bool mapList)> CodeTable;
    // The main window's child-window register (AddToInfoList / RemoveFromInfoList) for the
    // default-values editor; true / nothing.
    std::function<bool()> AddTemplateEditor;
    std::function<void()> RemoveTemplateEditor;

    int CurrentActiveCompanyId() const { return ActiveCompanyId ? ActiveCompanyId() : 0; }
    QStringList Codes(const QString& table, int flagColumn = 0, bool mapList = true) const {
        return CodeTable ? CodeTable(table, flagColumn, mapList) : QStringList();
    }

    // The services the editors use; set by the composition root before opening them.
    static const TEditorServices& Current();
    static void Set(const TEditorServices& services);
};
