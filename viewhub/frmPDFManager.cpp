/*
 * Runs the PDF window: a page view beside a thumbnail list and a bookmark tree, with tools, a
 * status bar, find, print and save. The file is loaded on the first show, not in the constructor,
 * so its name must be set before that. One document object serves the view, the side lists, the
 * search and saving, and the view refers to it by pointer. Page changes travel both ways between
 * view and thumbnails; FSyncingThumbnails keeps the window's own row changes from coming back as
 * navigation.
 */
#include "viewhub/frmPDFManager.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <cmath>

#include "platform/Messages.h"
#include "platform/Printers.h"
#include "platform/ShellOpen.h"
#include "viewhub/PdfFindDialog.h"
#include "viewhub/PdfPageView.h"
#include "viewhub/PdfPrintJob.h"

namespace {
constexpr int ThumbnailWidth = 110;
// Pages are rendered on the user-interface thread, so a higher number keeps the window from
// reacting for longer at each tick.
constexpr int ThumbnailsPerTick = 4;

// The hourglass for as long as it lives, also when the work fails.
class TWaitCursor {
public:
    // Qt keeps override cursors on a stack, so each one set here needs exactly one restore, which
    // the destructor gives on every way out of the block.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // The destructor of a copy would restore a cursor that was never set.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
} // namespace

// The widgets are created without a parent; the tab control, the splitter and the window take
// ownership as they are put together below.
TfrmPDFManager::TfrmPDFManager(QWidget* parent)
    : QMainWindow(parent), FView(new TPdfPageView), FPageControl(new QTabWidget), FThumbnails(new QListWidget),
      FBookmarks(new QTreeWidget) {
    setObjectName(QStringLiteral("frmPDFManager"));
    setWindowTitle(QStringLiteral("Marlow - PDF"));

    FThumbnails->setObjectName(QStringLiteral("ImageEnMView1"));
    FThumbnails->setViewMode(QListView::IconMode);
    FThumbnails->setFlow(QListView::TopToBottom);
    FThumbnails->setWrapping(false);
    FThumbnails->setMovement(QListView::Static);
    // 110 * 13 / 10 gives a height of 143. The multiplication has to come first, as 13 / 10 alone
    // is 1 in whole numbers.
    FThumbnails->setIconSize(QSize(ThumbnailWidth, ThumbnailWidth * 13 / 10));
    FThumbnails->setSpacing(6);
    FThumbnails->setSelectionMode(QAbstractItemView::SingleSelection);
    FBookmarks->setObjectName(QStringLiteral("TreeView1"));
    FBookmarks->setHeaderHidden(true);
    FBookmarks->setRootIsDecorated(true);
    FBookmarks->setStyleSheet(QStringLiteral("QTreeView::branch { border-image: none; }"));
    FPageControl->setObjectName(QStringLiteral("PageControl1"));
    FPageControl->addTab(FThumbnails, QStringLiteral("Pages"));
    FPageControl->addTab(FBookmarks, QStringLiteral("Bookmarks"));

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(FPageControl);
    splitter->addWidget(FView);
    // Index 1 is the page view: it takes the extra width when the window grows, while the side
    // panel keeps its own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ThumbnailWidth + 60, 900});
    setCentralWidget(splitter);

    const int widths[3] = {350, 180, 50};
    for (int i = 0; i < 3; ++i) {
        FPanels[i] = new QLabel;
        FPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        FPanels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(FPanels[i], i == 2 ? 1 : 0);
    }

    // The order matters: BuildMenus finds the Print action by the name that BuildActions gave it.
    BuildActions();
    BuildMenus();

    connect(FView, &TPdfPageView::ViewChanged, this, &TfrmPDFManager::ViewChanged);
    connect(FView, &TPdfPageView::FormChanged, this, [this] { RefreshStatusBar(); });
    connect(FView, &TPdfPageView::LinkClicked, this, &TfrmPDFManager::LinkClicked);
    connect(FBookmarks, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { BookmarkClicked(item); });
    connect(FThumbnails, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item, and rows set by the window itself
        // arrive with the flag raised; neither may move the view.
        if (!FSyncingThumbnails && row >= 0)
            FView->GoToPage(row);
    });
    connect(&FThumbnailTimer, &QTimer::timeout, this, &TfrmPDFManager::RenderNextThumbnails);
    RefreshStatusBar();
}

// FDocument is destroyed before the base class deletes the child widgets, so without this call the
// view would be left with a pointer to a document that is gone.
TfrmPDFManager::~TfrmPDFManager() {
    // The view holds the document by pointer; it goes first.
    FView->SetDocument(nullptr);
}

QAction* TfrmPDFManager::MakeAction(const QString& name, const QString& text, const QString& hint) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    // Adding the action to the window itself puts it into actions(), which LoadDocument goes
    // through to enable or disable them, and lets its shortcut work throughout the window.
    addAction(action);
    return action;
}

void TfrmPDFManager::BuildActions() {
    QToolBar* tools = addToolBar(QStringLiteral("Tools"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setMovable(false);
    // Makes an action, connects it and puts it on the toolbar. SP_CustomBase stands for "no icon"
    // here, and the action is returned so that a caller can add a shortcut.
    const auto tool = [&](const QString& name, const QString& text, const QString& hint,
                          QStyle::StandardPixmap icon, auto slot) {
        QAction* action = MakeAction(name, text, hint);
        if (icon != QStyle::SP_CustomBase)
            action->setIcon(style()->standardIcon(icon));
        connect(action, &QAction::triggered, this, slot);
        tools->addAction(action);
        return action;
    };
    tool("actFirstPage", "First", "Navigate to first page.", QStyle::SP_MediaSkipBackward, [this] { FView->GoToPage(0); });
    // On the first page this asks for index -1, and Next on the last page asks for PageCount(), so
    // GoToPage has to cope with an index outside the document.
    tool("actPriorPage", "Prior", "Navigate to prior page.", QStyle::SP_MediaSeekBackward,
         [this] { FView->GoToPage(FView->CurrentPage() - 1); });
    tool("actNextPage", "Next", "Navigate to next page.", QStyle::SP_MediaSeekForward,
         [this] { FView->GoToPage(FView->CurrentPage() + 1); });
    tool("actLastPage", "Last", "Navigate to last page.", QStyle::SP_MediaSkipForward,
         [this] { FView->GoToPage(FDocument.PageCount() - 1); });
    tools->addSeparator();
    QAction* print = tool("actPrint", "Print", "Print the document.", QStyle::SP_CustomBase, [this] { PrintDocument(); });
    print->setShortcut(QKeySequence::Print);
    tools->addSeparator();
    tool("actZoomIn", "Zoom In", "Zoom In", QStyle::SP_CustomBase, [this] { FView->ZoomIn(); })->setShortcut(QKeySequence::ZoomIn);
    tool("actZoomOut", "Zoom Out", "Zoom Out", QStyle::SP_CustomBase, [this] { FView->ZoomOut(); })->setShortcut(QKeySequence::ZoomOut);
    tool("actShrink", "Shrink", "Shrink", QStyle::SP_CustomBase, [this] { FView->FitHeight(); });
    tool("actStretch", "Stretch", "Stretch", QStyle::SP_CustomBase, [this] { FView->FitWidth(); });
    tools->addSeparator();
    tool("actFind", "Find", "Find", QStyle::SP_FileDialogContentsView, [this] { ShowFindDialog(); })->setShortcut(QKeySequence::Find);
}

void TfrmPDFManager::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* saveAs = MakeAction(QStringLiteral("actSaveAs"), QStringLiteral("Save As..."), QString());
    connect(saveAs, &QAction::triggered, this, &TfrmPDFManager::SaveAs);
    file->addAction(saveAs);
    QAction* exit = MakeAction(QStringLiteral("actExit"), QStringLiteral("Exit"), QString());
    connect(exit, &QAction::triggered, this, &QWidget::close);
    file->addAction(exit);

    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("mnuView"));
    // Just the menu's entry in the menu bar is hidden. The zoom actions still belong to the window
    // through MakeAction and are enabled and disabled with the rest.
    view->menuAction()->setVisible(false);
    for (int percent : {25, 50, 75, 100, 200}) {
        QAction* zoom = MakeAction(QStringLiteral("actZoom%1").arg(percent), QStringLiteral("Zoom to %1%").arg(percent),
                                   QString());
        zoom->setData(percent);
        connect(zoom, &QAction::triggered, this, [this, percent] { FView->SetZoom(percent); });
        view->addAction(zoom);
    }
    // This is the toolbar's own Print action, so both places share one shortcut and one enabled
    // state.
    menuBar()->addAction(findChild<QAction*>(QStringLiteral("actPrint")));
}

TPdfFindDialog* TfrmPDFManager::FindDialog() const { return FFindDialog; }

QString TfrmPDFManager::StatusPanel(int index) const {
    return index >= 0 && index < 3 ? FPanels[index]->text() : QString();
}

// The first panel shows the hint if there is one, otherwise the current page counted from 1, and
// nothing without a document. A call without a hint therefore brings the page text back.
void TfrmPDFManager::RefreshStatusBar(const QString& hint) {
    if (!hint.isEmpty())
        FPanels[0]->setText(hint);
    else if (FDocument.PageCount() > 0)
        FPanels[0]->setText(QStringLiteral(" Page %1 of %2").arg(FView->CurrentPage() + 1).arg(FDocument.PageCount()));
    else
        FPanels[0]->clear();
    FPanels[1]->setText(QStringLiteral(" Zoom: %1%").arg(std::lround(FView->Zoom())));
    FPanels[2]->setText(FDocument.Modified() ? QStringLiteral(" Changed: Yes") : QStringLiteral(" Changed: No"));
}

bool TfrmPDFManager::event(QEvent* event) {
    // The application's current hint goes to the first panel while the window exists.
    if (event->type() == QEvent::StatusTip) {
        // Taking the event here keeps QMainWindow from showing the tip as a temporary status bar
        // message, which would cover the panels. An empty tip, sent when the mouse leaves an
        // action, restores the page text.
        RefreshStatusBar(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmPDFManager::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!FLoaded) {
        // A window can be shown more than once, but the file is loaded one time. The flag is set
        // before the call, so a show event that arrives during loading cannot start a second load.
        FLoaded = true;
        LoadDocument();
    }
}

void TfrmPDFManager::closeEvent(QCloseEvent* event) {
    FView->CommitEditor();
    QMainWindow::closeEvent(event);
    // Closed() ends the event loop in OpenPDF, so it may be sent only when the close goes through;
    // after a refused close the window must go on running.
    if (event->isAccepted())
        emit Closed();
}

void TfrmPDFManager::LoadDocument() {
    QString error;
    const bool loaded = FDocument.LoadFromFile(FPDFFilename, error);
    // An empty window offers nothing but its close: no page to go to, nothing to print or save.
    for (QAction* action : actions())
        if (action->objectName() != u"actExit")
            action->setEnabled(loaded);
    if (!loaded) {
        FView->SetDocument(nullptr);
        RefreshStatusBar();
        TMessages::Instance().MessageDlg(QStringLiteral("Error encountered loading PDF file: %1\n%2")
                                             .arg(QDir::toNativeSeparators(FPDFFilename), error),
                                         TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    // The old hit is the starting point of the next search, so it is cleared for the newly loaded
    // document.
    FLastHit = TPdfHit();
    // The view needs the document before LoadThumbnails runs, because that selects the row of the
    // view's current page.
    FView->SetDocument(&FDocument);
    LoadBookmarks();
    LoadThumbnails();
    RefreshStatusBar();
}

void TfrmPDFManager::LoadBookmarks() {
    FBookmarks->clear();
    // The type is spelled out because the lambda calls itself by this name, which it could not do
    // if declared with auto.
    const std::function<void(const QList<TPdfBookmark>&, QTreeWidgetItem*)> add =
        [&](const QList<TPdfBookmark>& bookmarks, QTreeWidgetItem* parent) {
            for (const TPdfBookmark& bookmark : bookmarks) {
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FBookmarks);
                item->setText(0, bookmark.Title);
                // BookmarkClicked reads this index back; a negative one means that the bookmark
                // leads to no page, and a click on it does nothing.
                item->setData(0, Qt::UserRole, bookmark.PageIndex);
                add(bookmark.Children, item);
            }
        };
    add(FDocument.Bookmarks(), nullptr);
}

void TfrmPDFManager::BookmarkClicked(QTreeWidgetItem* item) {
    if (!item)
        return;
    const int page = item->data(0, Qt::UserRole).toInt();
    if (page >= 0)
        FView->GoToPage(page);
}

void TfrmPDFManager::LoadThumbnails() {
    // Clearing and filling the list changes its current row; without the flag each such change
    // would scroll the view.
    FSyncingThumbnails = true;
    FThumbnails->clear();
    QPixmap blank(FThumbnails->iconSize());
    blank.fill(Qt::white);
    for (int i = 0; i < FDocument.PageCount(); ++i)
        new QListWidgetItem(QIcon(blank), QString::number(i + 1), FThumbnails);
    FThumbnails->setCurrentRow(FView->CurrentPage());
    FSyncingThumbnails = false;
    // Pictures follow a few at a time, so a long document opens at once.
    FNextThumbnail = 0;
    // An interval of 0 fires each time the event loop has handled its waiting events, so input is
    // still served between the batches.
    FThumbnailTimer.start(0);
}

// FNextThumbnail keeps its place between ticks: 10 pages are done in three ticks of 4, 4 and 2,
// and the third stops the timer. A page without a size, or one that cannot be rendered, keeps its
// blank picture and is not tried again.
void TfrmPDFManager::RenderNextThumbnails() {
    for (int n = 0; n < ThumbnailsPerTick && FNextThumbnail < FThumbnails->count(); ++n, ++FNextThumbnail) {
        const QSizeF points = FDocument.PageSize(FNextThumbnail);
        if (points.isEmpty())
            continue;
        // Picks the resolution that makes the page 110 pixels wide: a width of 595 points gives 72
        // * 110 / 595, about 13.3 dpi.
        const double dpi = 72.0 * ThumbnailWidth / points.width();
        const QImage image = FDocument.RenderPage(FNextThumbnail, dpi);
        if (!image.isNull())
            FThumbnails->item(FNextThumbnail)->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    if (FNextThumbnail >= FThumbnails->count())
        FThumbnailTimer.stop();
}

void TfrmPDFManager::ViewChanged() {
    const int current = FView->CurrentPage();
    if (current >= 0 && current < FThumbnails->count() && FThumbnails->currentRow() != current) {
        // Without the flag the new row would call GoToPage and move the view while the user is
        // still scrolling it.
        FSyncingThumbnails = true;
        FThumbnails->setCurrentRow(current);
        FSyncingThumbnails = false;
    }
    RefreshStatusBar();
}

void TfrmPDFManager::LinkClicked(const TPdfLink& link, const QPoint& position) {
    // The address comes from the document, so anything but a web address is refused with a
    // warning, and a web address is opened only after the user has said yes.
    if (!TShellOpen::IsWebAddress(QUrl(link.Address))) {
        TMessages::Instance().MessageDlg(
            QStringLiteral("This link is not a web address and is not opened: %1").arg(link.Address),
            TMsgKind::Warning, TMsgButtons::Ok);
        return;
    }
    const QString question =
        QStringLiteral("Navigate to link: %1 (%2, %3)").arg(link.Address).arg(position.x()).arg(position.y());
    if (TMessages::Instance().MessageDlg(question, TMsgKind::Confirmation, TMsgButtons::YesNo) == mrYes)
        TShellOpen::OpenWebAddress(link.Address);
    RefreshStatusBar();
}

void TfrmPDFManager::ShowFindDialog() {
    // The dialog is made on first use and then kept. The connection is made in the same block, so
    // showing the dialog again does not lead to two searches per click.
    if (!FFindDialog) {
        FFindDialog = new TPdfFindDialog(this);
        connect(FFindDialog, &TPdfFindDialog::FindNextRequested, this,
                [this](const QString& text, bool caseSensitive) { FindText(text, caseSensitive); });
    }
    FFindDialog->show();
    FFindDialog->raise();
    FFindDialog->activateWindow();
}

bool TfrmPDFManager::FindText(const QString& text, bool caseSensitive) {
    // The search goes on from the last hit. A miss leaves FLastHit as it was, so the next search
    // starts from the same place.
    const TPdfHit hit = FDocument.FindNext(text, caseSensitive, FLastHit);
    if (!hit.Found()) {
        TMessages::Instance().ShowMessage(QStringLiteral("Cannot find \"%1\".").arg(text));
        return false;
    }
    FLastHit = hit;
    FView->ShowHit(hit);
    return true;
}

bool TfrmPDFManager::ChoosePrinter(QPrinter& printer, const TPdfDocument& printed) {
    QPrintDialog dialog(&printer, this);
    // The page limits come from the copy that will be printed. The chosen range stays in the
    // printer object, where TPdfPrintJob reads it.
    dialog.setMinMax(1, printed.PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmPDFManager::PrintDocument() {
    if (!FDocument.IsLoaded())
        return;
    FView->CommitEditor();
    // A copy of the document as it stands, edited form values included, is what prints.
    TPdfDocument printed;
    QString error;
    {
        // The inner block takes the wait cursor away before a message or the print dialog appears.
        TWaitCursor wait;
        const QByteArray data = FDocument.SaveToData(error);
        // Empty data leaves the copy unloaded, so the one IsLoaded() test below catches a failed
        // save as well as a failed load, with the reason in error.
        if (!data.isEmpty())
            printed.LoadFromData(data, error);
    }
    const QString what = QFileInfo(FPDFFilename).fileName();
    if (!printed.IsLoaded()) {
        TMessages::Instance().MessageDlg(TPrinters::Failed(what, QStringLiteral("The document could not be printed: ") + error),
                                         TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(FPDFFilename).fileName());
    if (!ChoosePrinter(printer, printed))
        return;
    // Before() has to run ahead of the job and After() once it has been printed, on the same
    // object. Both return a problem text, and an empty one lets the work go on.
    TPrinters::TJobCheck check;
    if (const QString queue = check.Before(printer); !queue.isEmpty()) {
        TMessages::Instance().MessageDlg(TPrinters::Failed(what, queue), TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    QString problem;
    {
        TWaitCursor wait;
        problem = TPdfPrintJob::Print(printed, printer, error)
                      ? check.After()
                      : QStringLiteral("The document could not be printed (%1): nothing was printed.").arg(error);
    }
    if (!problem.isEmpty())
        TMessages::Instance().MessageDlg(TPrinters::Failed(what, problem), TMsgKind::Error, TMsgButtons::Ok);
}

QString TfrmPDFManager::ChooseSaveFileName() {
    QFileDialog dialog(this, QStringLiteral("Save PDF to File"), QFileInfo(FPDFFilename).absolutePath(),
                       QStringLiteral("PDF files (*.pdf)"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is added to a name typed without one: "report" becomes "report.pdf". An empty
    // result of this method means that the user cancelled.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TfrmPDFManager::SaveAs() {
    if (!FDocument.IsLoaded())
        return;
    // A value still being typed is taken into the document first; otherwise the file would hold
    // the field's former content.
    FView->CommitEditor();
    const QString fileName = ChooseSaveFileName();
    if (!fileName.isEmpty())
        SaveToFile(fileName);
}

// Saves without asking for a name. A failure is shown to the user here and also returned, so a
// caller need not report it again.
bool TfrmPDFManager::SaveToFile(const QString& fileName) {
    QString error;
    bool saved;
    {
        TWaitCursor wait;
        saved = FDocument.SaveToFile(fileName, error);
    }
    if (!saved)
        TMessages::Instance().MessageDlg(QStringLiteral("Unable to save %1: %2").arg(fileName, error), TMsgKind::Error,
                                         TMsgButtons::Ok);
    return saved;
}

void TfrmPDFManager::OpenPDF(const QString& fileName) {
    TfrmPDFManager form;
    form.SetPDFFilename(fileName);
    form.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The connection must stand before the window is shown, as loading and its error message
    // already run during the show.
    connect(&form, &TfrmPDFManager::Closed, &loop, &QEventLoop::quit);
    form.showMaximized();
    // If the window was closed while it was being shown, Closed() has already been sent to a loop
    // that was not running. Entering the loop then would wait for a signal that does not come
    // again.
    if (form.isVisible())
        loop.exec();
}
