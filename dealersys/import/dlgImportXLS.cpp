#include "dealersys/import/dlgImportXLS.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/ImportSelection.h"

TdlgImportXLS::TdlgImportXLS(const QString& companyFolder, const QStringList& columns, QWidget* parent)
    : QDialog(parent), Rules(companyFolder), Columns(columns) {
    setWindowTitle(QStringLiteral("Import Registration"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    QAction* import = bar->addAction(QStringLiteral("&Import"));
    import->setToolTip(QStringLiteral("Import Selected"));
    QAction* remove = bar->addAction(QStringLiteral("&Delete"));
    remove->setToolTip(QStringLiteral("Delete Selected"));
    QAction* exit = bar->addAction(QStringLiteral("&E&xit"));
    exit->setToolTip(QStringLiteral("Close Window"));
    layout->addWidget(bar);
    auto* group = new QGroupBox(QStringLiteral(" Template "), this);
    auto* row = new QHBoxLayout(group);
    TemplateBox = new QComboBox(group);
    TemplateBox->setToolTip(QStringLiteral("Select template to apply to this registration"));
    row->addWidget(TemplateBox);
    layout->addWidget(group);
    ListView = new QTreeWidget(this);
    ListView->setHeaderLabels({QStringLiteral("Control"), QStringLiteral("Name"), QStringLiteral("VIN"), QStringLiteral("Status")});
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setRootIsDecorated(false);
    layout->addWidget(ListView);

    TemplateBox->addItems(Rules.TemplateNames());
    const TDealImportConfig config = TDealImportServices::Current().CurrentConfig();
    const int current = config.TemplateOption == 1 ? 1 : config.LastTemplateUsed;
    const int at = TemplateBox->findText(Rules.TemplateName(current).toUpper());
    if (at >= 0)
        TemplateBox->setCurrentIndex(at);
    connect(TemplateBox, &QComboBox::currentTextChanged, this, [](const QString& name) {
        if (const auto& set = TDealImportServices::Current().SetCurrentTemplateName)
            set(name);
    });
    connect(import, &QAction::triggered, this, [this] { ImportSelected(); });
    connect(remove, &QAction::triggered, this, [this] { DeleteSelected(); });
    connect(exit, &QAction::triggered, this, &QDialog::accept);
    resize(640, 420);
}

TdlgImportXLS::~TdlgImportXLS() = default;

void TdlgImportXLS::Fill() {
    Rows = Rules.RowTexts(Columns);
    ListView->clear();
    for (const QString& text : Rows) {
        const TImportSelection::TItem item = TImportSelection::ItemOf(text);
        new QTreeWidgetItem(ListView, {item.Control, item.Name, item.VIN, item.Status});
    }
}

void TdlgImportXLS::ImportSelected() {
    QList<QTreeWidgetItem*> selected;
    QStringList controls;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = ListView->topLevelItem(i); item->isSelected()) {
            selected << item;
            controls << item->text(0);
            item->setText(3, QStringLiteral("Pending"));
        }
    if (controls.isEmpty())
        return;
    Rules.ApplyTemplate(controls, Rules.TemplateId(TemplateBox->currentText()));
    QStringList copied;
    for (const QString& control : controls)
        if (Rules.CopyControl(control))
            copied << control;
    for (QTreeWidgetItem* item : selected) {
        if (item->text(3) != QLatin1String("Pending"))
            continue;
        if (copied.contains(item->text(0))) {
            item->setText(3, QStringLiteral("Successful"));
            Controls << item->text(0);
        } else {
            item->setText(3, QStringLiteral("Failed"));
        }
    }
}

void TdlgImportXLS::DeleteSelected() {
    QStringList controls;
    for (int i = ListView->topLevelItemCount() - 1; i >= 0; --i) {
        if (!ListView->topLevelItem(i)->isSelected())
            continue;
        controls << ListView->topLevelItem(i)->text(0);
        delete ListView->takeTopLevelItem(i);
        if (i < Rows.size())
            Rows.removeAt(i);
    }
    Rules.DeleteControls(controls);
}

QStringList TdlgImportXLS::ExecuteImportXLS(const QString& companyFolder, const QStringList& /*list*/,
                                            const QString& selectionColumns) {
    TdlgImportXLS dialog(companyFolder, selectionColumns.split(QLatin1Char(',')));
    dialog.Fill();
    dialog.exec();
    return dialog.ControlList();
}
