#pragma once
#include <QList>
#include <QMap>

#include "dealersys/export/RegExport.h"
#include "shell/forms/ValForm.h"

class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QStatusBar;
class TDateMaskEdit;

// "Export to spreadsheet format": the registrations of a date range to a CSV file or a workbook,
// with the checked groups of columns. The box states persist in the setting "ExportFlags".
class TExportFrm : public TValForm {
    Q_OBJECT
public:
    explicit TExportFrm(QWidget* parent = nullptr);
    ~TExportFrm() override;

    // Opens the dialog modally over parent.
    static void Execute(QWidget* parent);

    QCheckBox* Box(TRegExport::TGroup group) const { return Boxes[group]; }
    QAction* CsvAction() const { return ActCsv; }
    QAction* ExcelAction() const { return ActExcel; }
    QAction* ExitAction() const { return ActExit; }
    TDateMaskEdit* StartDate() const { return EdStart; }
    TDateMaskEdit* EndDate() const { return EdEnd; }
    QLabel* CompleteLabel() const { return LblComplete; }
    QString StatusText() const;

    // Runs the export of the chosen format (true: workbook).
    void Export(bool workbook);
    // Enables the two export actions from the boxes.
    void UpdateActions();
    TRegExport::TGroups Groups() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void SetStatus(const QString& text);
    void SaveFlags();

    QList<QCheckBox*> Boxes;
    TDateMaskEdit* EdStart;
    TDateMaskEdit* EdEnd;
    QLabel* LblComplete;
    QLabel* LblStatus;
    QStatusBar* Status;
    QProgressBar* Progress;
    QAction* ActCsv;
    QAction* ActExcel;
    QAction* ActExit;
    QMap<QString, QString> Codes;
    QString OldFlags;
    bool FlagsSaved = false;
};
