/*
 * Lists the spreadsheet rows of a company's import table and lets the user copy chosen ones into
 * the registrations or remove them. ExecuteImportXLS runs the whole sequence: it builds the
 * dialog, fills it, and either shows it or explains why there is nothing to show. Rules does the
 * work on the data, while this class keeps the list, the row texts in Rows and the finished
 * control numbers in Controls. Those control numbers are the result handed back once the dialog
 * closes. Rows and the visible list run in parallel by index, so both must change together.
 */
#include "dealersys/import/dlgImportXLS.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

#include "database/engine/Transaction.h"
#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/ImportRun.h"
#include "dealersys/import/ImportSelection.h"
#include "inventory/InvDM.h"
#include "platform/Messages.h"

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
    // Option 1 preselects template 1; with another option the last used template is taken. The
    // name is looked up in upper case, and when it is not found the box stays on its first entry.
    const int current = config.TemplateOption == 1 ? 1 : config.LastTemplateUsed;
    const int at = TemplateBox->findText(Rules.TemplateName(current).toUpper());
    if (at >= 0)
        TemplateBox->setCurrentIndex(at);
    // Connected after the preselection above, so that setting the starting entry does not report a
    // template change; a later choice does.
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
    // Row i of the list shows Rows[i]. DeleteSelected depends on this match, so the list must not
    // be sorted on its own.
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
            // All chosen rows turn to "Pending" before the first copy starts, so rows still
            // waiting can be told from finished ones.
            item->setText(3, QStringLiteral("Pending"));
        }
    if (controls.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A local object restores the cursor, so it also comes back when an exception leaves the
    // method.
    struct TRestoreCursor {
        ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The template is applied to all selected rows in one call, before the first of them is
    // copied.
    Rules.ApplyTemplate(controls, Rules.TemplateId(TemplateBox->currentText()));
    TImportProgress progress(windowTitle(), int(controls.size()));
    // The stock is read again once at the end, not after every plate and sticker.
    TInvDM::TBatch batch(TInvDM::Instance());
    // Deals are committed a hundred at a time: each is still undone alone when it fails (a
    // savepoint), and a run of thousands does not wait for the disk once per deal.
    std::optional<TTransaction> chunk;
    for (qsizetype i = 0; i < selected.size(); ++i) {
        QTreeWidgetItem* item = selected[i];
        const QString control = item->text(0);
        progress.Step(QStringLiteral("Importing"), int(i + 1));
        // A transaction is opened when a row needs one, not right after a commit. With 250 rows,
        // commits follow rows 100 and 200, and the last 50 are committed after the loop; with
        // exactly 200, none is left open at the end.
        if (!chunk)
            chunk.emplace(Rules.Database());
        bool copied = false;
        try {
            // A deal that throws a standard exception is recorded with its control number and
            // marked "Failed", and the loop goes on with the next. A plain false also gives
            // "Failed", but nothing is recorded here.
            copied = Rules.CopyControl(control);
        } catch (const std::exception& e) {
            TImportRun::Refused(QStringLiteral("Deal %1").arg(control), QString::fromUtf8(e.what()));
        }
        if (copied) {
            item->setText(3, QStringLiteral("Successful"));
            Controls << control;
        } else {
            item->setText(3, QStringLiteral("Failed"));
        }
        if ((i + 1) % 100 == 0) {
            chunk->Commit();
            chunk.reset();
        }
    }
    if (chunk)
        chunk->Commit();
}

void TdlgImportXLS::DeleteSelected() {
    QStringList controls;
    // Runs from the last row to the first, because removing a row shifts those below it. With rows
    // 1 and 3 selected, row 3 goes first and row 1 keeps its index; upwards, row 3 would have
    // become row 2.
    for (int i = ListView->topLevelItemCount() - 1; i >= 0; --i) {
        if (!ListView->topLevelItem(i)->isSelected())
            continue;
        controls << ListView->topLevelItem(i)->text(0);
        // takeTopLevelItem hands ownership of the item to the caller, so it has to be deleted
        // here.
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
    if (dialog.List()->topLevelItemCount() == 0) {
        // An empty list tells the clerk nothing: why there is nothing to import is said instead.
        // A workbook that was there and refused is named by the run's summary, which follows.
        const QString dir = TDealImportServices::Current().CurrentConfig().ImportDir;
        // An empty folder name is tested first, since QDir would take it as the current directory
        // and count workbooks there.
        const bool books = !dir.isEmpty() && !QDir(dir).entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty();
        const TImportRun* run = TImportRun::Active();
        if (books && run && !run->Refusals().isEmpty())
            return {};
        const QString where = dir.isEmpty() ? QStringLiteral("the import folder") : QDir::toNativeSeparators(dir);
        TMessages::Instance().MessageDlg(
            books ? QStringLiteral("No spreadsheet deals to import: the workbooks in %1 hold no new deal.").arg(where)
                  : QStringLiteral("No spreadsheet deals to import: no workbook (*.xlsx) was found in %1.").arg(where),
            TMsgKind::Information, TMsgButtons::Ok);
        return {};
    }
    // The dialog's result code is not looked at: however it is closed, the deals copied so far are
    // returned.
    dialog.exec();
    return dialog.ControlList();
}
