/*
 * Builds a fixed-size dialog that lists the saved bundle days and hands the chosen ones to a
 * callback. The constructor creates the controls, wires the buttons and fills the list last, since
 * FormCreate needs ReportList to exist. Print and Display both check the selection and then share
 * RunBundles, which treats them alike except for the destination and the number of copies.
 * Services is kept by reference, so the caller's object has to outlive the dialog.
 */
#include "reports/commands/frmBundles.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "platform/Messages.h"
#include "reports/commands/BundleList.h"

TfrmBundles::TfrmBundles(const TReportCommandServices& services, TRunBundle runBundle, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), Services(services),
      RunBundle(std::move(runBundle)) {
    setObjectName(QStringLiteral("frmBundles"));
    setWindowTitle(QStringLiteral("Bundle Reports"));
    setProperty("HelpContext", HelpContext);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Report Date:"), this), 0, 0);
    ReportList = new QListWidget(this);
    ReportList->setObjectName(QStringLiteral("ReportList"));
    ReportList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ReportList->setToolTip(QStringLiteral("Select files"));
    grid->addWidget(ReportList, 1, 0, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Copies:"), this), 0, 1);
    CopiesBox = new QSpinBox(this);
    CopiesBox->setObjectName(QStringLiteral("CopiesBox"));
    CopiesBox->setRange(1, 5);
    CopiesBox->setValue(1);
    CopiesBox->setToolTip(QStringLiteral("Number of Pull Tickets to print"));
    grid->addWidget(CopiesBox, 1, 1);
    auto button = [this, grid](const char* name, const QString& caption, const QString& hint, int row) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        // With autoDefault off, Enter pressed in the list or the copies box does not push one of
        // these buttons and start a run.
        b->setAutoDefault(false);
        grid->addWidget(b, row, 1);
        return b;
    };
    PrintBtn = button("PrintBtn", QStringLiteral("&Print"), QStringLiteral("Copy all selected files to printer."), 2);
    DisplayBtn = button("DisplayBtn", QStringLiteral("&Display"),
                        QStringLiteral("Write the reports to a display window."), 3);
    ExitBtn = button("ExitBtn", QStringLiteral("E&xit"), QStringLiteral("Close bundle window."), 4);
    HelpBtn = button("HelpBtn", QStringLiteral("&Help"), QStringLiteral("Help topics"), 5);
    connect(PrintBtn, &QPushButton::clicked, this, &TfrmBundles::PrintBtnClick);
    connect(DisplayBtn, &QPushButton::clicked, this, &TfrmBundles::DisplayBtnClick);
    connect(ExitBtn, &QPushButton::clicked, this, &TfrmBundles::ExitBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TfrmBundles::HelpBtnClick);
    FormCreate();
}

void TfrmBundles::FormCreate() {
    ReportList->clear();
    const QString folder = QDir(Services.CurrentCompanyPath()).filePath(QStringLiteral("Printer"));
    ReportList->addItems(TBundleList::Entries(TBundleList::Scan(folder)));
    // An empty folder gives an empty list, where item(0) would be null. Otherwise the first entry
    // starts out selected, so Print works without a click in the list.
    if (ReportList->count() > 0) {
        ReportList->setCurrentRow(0);
        ReportList->item(0)->setSelected(true);
    }
}

bool TfrmBundles::NothingSelected() {
    if (!ReportList->selectedItems().isEmpty())
        return false;
    TMessages::Instance().MessageDlg(QStringLiteral("No bundle date selected"), TMsgKind::Information,
                                     TMsgButtons::Ok);
    return true;
}

void TfrmBundles::PrintBtnClick() {
    if (NothingSelected())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor takes the wait cursor off again even when a report raises an exception inside
    // RunBundles.
    struct TCursor {
        ~TCursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    RunBundles(toPrinter);
}

void TfrmBundles::DisplayBtnClick() {
    if (NothingSelected())
        return;
    RunBundles(toWindow);
}

void TfrmBundles::RunBundles(TDestination dest) {
    for (QPushButton* b : {PrintBtn, DisplayBtn, ExitBtn})
        b->setEnabled(false);
    // Undoes the disabling on every way out, an exception included. The buttons are off during the
    // run so that events handled meanwhile cannot start a second run or close the dialog. The
    // selection is cleared only here because the loop below reads it row by row.
    struct TRestore {
        TfrmBundles& Form;
        ~TRestore() {
            for (QPushButton* b : {Form.PrintBtn, Form.DisplayBtn, Form.ExitBtn})
                b->setEnabled(true);
            Form.ReportList->clearSelection();
        }
    } restore{*this};
    const int copies = dest == toPrinter ? CopiesBox->value() : 1;
    // Days go out in list order, all copies of one day before the next: two selected days with
    // Copies at 3 make six calls, three for the upper day and then three for the lower.
    for (int row = 0; row < ReportList->count(); ++row) {
        QListWidgetItem* item = ReportList->item(row);
        if (!item->isSelected())
            continue;
        const QString day = TBundleList::DayOfEntry(item->text());
        for (int copy = 0; copy < copies; ++copy)
            if (RunBundle)
                RunBundle(dest, day);
    }
}

void TfrmBundles::ExitBtnClick() {
    QApplication::processEvents();
    done(1);
}

void TfrmBundles::HelpBtnClick() {
    if (Services.Help)
        Services.Help();
}
