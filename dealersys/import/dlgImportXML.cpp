/*
 * Lets the user pick deals from a list of row texts and passes the picked control numbers back
 * through a string owned by the caller. Fill loads the list, ImportSelected adds to the caller's
 * string, and DeleteSelected drops rows from the list and from Rows. No import or database work
 * happens here; the caller acts on the string.
 */
#include "dealersys/import/dlgImportXML.h"

#include <QAction>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dealersys/import/ImportSelection.h"

// Selected is a reference, so the caller's string must outlive the dialog.
TdlgImportXML::TdlgImportXML(QString& selectedControls, QWidget* parent) : QDialog(parent), Selected(selectedControls) {
    setWindowTitle(QStringLiteral("Import Registration"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    ActImport = bar->addAction(QStringLiteral("&Import"));
    ActImport->setToolTip(QStringLiteral("Import Selected"));
    ActDelete = bar->addAction(QStringLiteral("&Delete"));
    ActDelete->setToolTip(QStringLiteral("Delete Selected"));
    ActExit = bar->addAction(QStringLiteral("&E&xit"));
    ActExit->setToolTip(QStringLiteral("Close Window"));
    layout->addWidget(bar);
    ListView = new QTreeWidget(this);
    ListView->setHeaderLabels({QStringLiteral("Control"), QStringLiteral("Name"), QStringLiteral("VIN"), QStringLiteral("Status")});
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setRootIsDecorated(false);
    layout->addWidget(ListView);
    connect(ActImport, &QAction::triggered, this, [this] { ImportSelected(); });
    connect(ActDelete, &QAction::triggered, this, [this] { DeleteSelected(); });
    connect(ActExit, &QAction::triggered, this, &QDialog::accept);
    resize(640, 400);
}

void TdlgImportXML::Fill(const QStringList& rowTexts) {
    Rows = rowTexts;
    ListView->clear();
    for (const QString& text : rowTexts) {
        const TImportSelection::TItem item = TImportSelection::ItemOf(text);
        new QTreeWidgetItem(ListView, {item.Control, item.Name, item.VIN, item.Status});
    }
}

void TdlgImportXML::ImportSelected() {
    QStringList controls;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView->topLevelItem(i);
        if (!item->isSelected())
            continue;
        controls << item->text(0);
        item->setText(3, QStringLiteral("Successful"));
    }
    if (controls.isEmpty())
        return;
    // A comma goes in just when the string already holds something. With "A1" present and B2 and
    // B3 picked, the result is "A1,B2,B3".
    if (!Selected.isEmpty())
        Selected += QLatin1Char(',');
    Selected += controls.join(QLatin1Char(','));
}

void TdlgImportXML::DeleteSelected() {
    // Goes backwards so that a removal does not shift the rows still to be checked; Rows loses the
    // same index to stay in step with the list.
    for (int i = ListView->topLevelItemCount() - 1; i >= 0; --i) {
        if (!ListView->topLevelItem(i)->isSelected())
            continue;
        delete ListView->takeTopLevelItem(i);
        if (i < Rows.size())
            Rows.removeAt(i);
    }
}

