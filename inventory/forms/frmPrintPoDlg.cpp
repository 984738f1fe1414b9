/*
 * Builds the dialog in code and runs the shared purchase order report for the number it shows. The
 * number is read once at construction, and both printing and display select the order again by
 * that text, so moving the order table afterwards changes nothing here. Each path fills
 * Report->Query first and starts the report only when the selection succeeded and has rows. Report
 * is not owned and may be null, in which case both buttons do nothing.
 */
#include "inventory/forms/frmPrintPoDlg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "inventory/InvDM.h"
#include "inventory/PoPrint.h"
#include "reports/dispatch/dmReport.h"

TfrmPrintPoDlg::TfrmPrintPoDlg(TInvDM& dm, TdmReport* report, QWidget* parent) : QDialog(parent), Dm(dm), Report(report) {
    setWindowTitle(QStringLiteral("Print Purchase Order"));
    setObjectName(QStringLiteral("frmPrintPoDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("Purchase Order Number "), this));
    edPoNumber = new QLineEdit(this);
    edPoNumber->setReadOnly(true);
    edPoNumber->setText(Dm.NivaPosTbl.Active() && !Dm.NivaPosTbl.IsEmpty() ? Dm.NivaPosTbl.FieldByName("IvPoNumber").AsString()
                                                                           : QString());
    numberRow->addWidget(edPoNumber);
    layout->addLayout(numberRow);
    auto* text = new QLabel(QStringLiteral("The purchase order was successfully transmitted to the Marlow host.  The purchase "
                                           "order is now available in the View and Receive purchase order functions."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("Copies:"), this));
    seCopies = new QSpinBox(this);
    seCopies->setRange(1, 5);
    seCopies->setValue(1);
    copiesRow->addWidget(seCopies);
    copiesRow->addStretch();
    layout->addLayout(copiesRow);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    auto* display = new QPushButton(QStringLiteral("&Display"), this);
    auto* exitBtn = new QPushButton(QStringLiteral("E&xit"), this);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    for (QPushButton* b : {print, display, exitBtn, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // Printing and display leave the dialog open; the job count is dropped here and only matters
    // to a direct caller.
    connect(print, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(display, &QPushButton::clicked, this, &TfrmPrintPoDlg::DisplayClick);
    connect(exitBtn, &QPushButton::clicked, this, &QDialog::accept);
    // The help file of this topic is not part of the system.
    connect(help, &QPushButton::clicked, this, [] {});
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        // The size must be settled first, because rect() starts at 0,0 and its center is half the
        // dialog's size. A 400 by 200 dialog on an area centered at 960,540 goes to 761,441.
        move(screen->availableGeometry().center() - rect().center());
    }
}

int TfrmPrintPoDlg::PrintClick() {
    if (!Report)
        return 0;
    int jobs = 0;
    for (int copy = 0; copy < seCopies->value(); ++copy) {
        // A failed or empty selection uses up its copy without counting and the loop goes on,
        // unlike a failed print, which ends it.
        if (!sqlSelectPoForPrint(Dm, Report->Query, edPoNumber->text()) || Report->Query.IsEmpty())
            continue;
        // A copy that did not print is told once; the next copies would fail the same way.
        if (Report->ProcessReportsTold(ptPurchaseOrder, toPrinter) != rsSuccess)
            break;
        ++jobs;
    }
    return jobs;
}

void TfrmPrintPoDlg::DisplayClick() {
    if (Report && sqlSelectPoForPrint(Dm, Report->Query, edPoNumber->text()) && !Report->Query.IsEmpty())
        Report->ProcessReports(ptPurchaseOrder, toWindow);
}
