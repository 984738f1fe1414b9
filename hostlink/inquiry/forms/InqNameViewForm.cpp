/*
 * Shows the names of an inquiry answer in a list with a detail box and lets the user take one. The
 * constructor parses the answer into records and ties the rows to them by index; a selection
 * change looks up the record and refreshes the detail and the actions. Selecting copies the record
 * and accepts the dialog, after which Pick hands the copy to its caller.
 */
#include "hostlink/inquiry/forms/InqNameViewForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "hostlink/inquiry/forms/InquiryFormServices.h"
#include "platform/Messages.h"

namespace {
// Holds a row's index into Records. The row's own position will not do, since entries without a
// last name are skipped.
constexpr int RecordRole = Qt::UserRole + 1;
} // namespace

TInqNameViewForm::TInqNameViewForm(const QString& section9, std::function<void()> print, QWidget* parent)
    : QDialog(parent), Records(TOwnRec::FromSection9(section9)), FPrintReport(std::move(print)) {
    setWindowTitle(QStringLiteral("Name Search Results"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    FSelect = bar->addAction(QStringLiteral("&Select"));
    FSelect->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    FSelect->setToolTip(QStringLiteral("Select|Use the selected information for the current deal"));
    FPrint = bar->addAction(QStringLiteral("&Print"));
    FPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+P")));
    FPrint->setToolTip(QStringLiteral("List|Print the selected information"));
    layout->addWidget(bar);
    FNameList = new QTreeWidget(this);
    FNameList->setObjectName(QStringLiteral("NameList"));
    FNameList->setHeaderLabels({QStringLiteral("Name/Company"), QStringLiteral("Customer#")});
    FNameList->setRootIsDecorated(false);
    FNameList->setSortingEnabled(false);
    FNameList->setSelectionMode(QAbstractItemView::SingleSelection);
    FNameList->setContextMenuPolicy(Qt::ActionsContextMenu);
    FCopy = new QAction(QStringLiteral("&Copy to clipboard"), FNameList);
    FCopy->setShortcut(QKeySequence::Copy);
    // Limits the shortcut to the focused list, so that the copy key still copies marked text in
    // the detail box.
    FCopy->setShortcutContext(Qt::WidgetShortcut);
    FNameList->addAction(FCopy);
    layout->addWidget(FNameList);
    FDetail = new QPlainTextEdit(this);
    FDetail->setObjectName(QStringLiteral("mDetail"));
    FDetail->setReadOnly(true);
    layout->addWidget(FDetail);
    layout->addWidget(new QStatusBar(this));

    for (int i = 0; i < Records.size(); ++i) {
        const TOwnRec& r = Records[i];
        if (r.LName.isEmpty())
            continue;
        auto* item = new QTreeWidgetItem(FNameList, {r.Caption(), r.CustNo});
        // If entry 1 of three has no last name, the second row carries index 2.
        item->setData(0, RecordRole, i);
    }
    connect(FNameList, &QTreeWidget::itemSelectionChanged, this, &TInqNameViewForm::SelectionChanged);
    connect(FNameList, &QTreeWidget::itemDoubleClicked, this, [this] { SelectClick(); });
    connect(FSelect, &QAction::triggered, this, &TInqNameViewForm::SelectClick);
    connect(FCopy, &QAction::triggered, this, &TInqNameViewForm::CopyToClipboard);
    connect(FPrint, &QAction::triggered, this, [this] {
        // Disabled during the call, so a print function that processes events cannot be started a
        // second time from here.
        FPrint->setEnabled(false);
        if (FPrintReport)
            FPrintReport();
        FPrint->setEnabled(true);
    });
    if (FNameList->topLevelItemCount() > 0)
        FNameList->setCurrentItem(FNameList->topLevelItem(0));
    // Needed for an empty list, where no selection signal comes: it disables Select and Copy and
    // clears the detail.
    SelectionChanged();
    // The whole name and number of each record in view: the columns take their longest entry
    // and the list is at least as wide as both.
    for (int column = 0; column < FNameList->columnCount(); ++column)
        FNameList->resizeColumnToContents(column);
    // Room for both frame edges and the vertical scroll bar, which would otherwise take width from
    // the columns.
    const int frame = 2 * FNameList->frameWidth() + FNameList->verticalScrollBar()->sizeHint().width();
    FNameList->setMinimumWidth(FNameList->header()->length() + frame);
}

// The pointer leads into Records, so it is good only while the form lives; null means no
// selection.
const TOwnRec* TInqNameViewForm::Current() const {
    const QList<QTreeWidgetItem*> selected = FNameList->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return &Records[selected.front()->data(0, RecordRole).toInt()];
}

void TInqNameViewForm::SelectionChanged() {
    const TOwnRec* r = Current();
    FSelect->setEnabled(r != nullptr);
    FCopy->setEnabled(r != nullptr);
    FDetail->setPlainText(r ? r->Detail().join('\n') : QString());
    // Puts the view back at the top of the new text.
    FDetail->moveCursor(QTextCursor::Start);
}

void TInqNameViewForm::SelectClick() {
    const TOwnRec* r = Current();
    // A double click or a direct call gets here without passing the disabled Select action, hence
    // the check.
    if (!r) {
        TMessages::Instance().ShowMessage(QStringLiteral("Please select a record"));
        return;
    }
    // Stored before accept, because Pick reads it once exec has returned.
    FSelected = *r;
    accept();
}

// The customer number and the name, as a clerk pastes them into another program.
void TInqNameViewForm::CopyToClipboard() {
    if (!FSelect->isEnabled())
        return;
    // Caption leaves two blanks where the middle name is missing and one at the end without a
    // suffix; simplified turns "ANN  SMITH " into "ANN SMITH". The tab separates number and name.
    if (const TOwnRec* r = Current())
        QApplication::clipboard()->setText(r->CustNo + '\t' + r->Caption().simplified());
}

// On cancel the caller's record is left untouched; on OK it gets a copy, since the form ends with
// this call.
bool TInqNameViewForm::Pick(const QString& section9, std::function<void()> print, TOwnRec& chosen, QWidget* parent) {
    TInqNameViewForm form(section9, std::move(print), parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    chosen = form.SelectedRecord();
    return true;
}
