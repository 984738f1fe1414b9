/*
 * Shows one page at a time as an image in a scroll area. SetReport and LoadReport replace Pages
 * and raise bPleaseInit; Init then sets the page range and the first zoom, and later navigation
 * and zooming both end in RenderPage. CurrentPage and ZoomPercent are mirrored in spin boxes, and
 * each field is stored before its box so that the box's signal does not start a second round.
 * PrintSettings is copied from the report, changed by the printer dialog and the copies box, and
 * written back. InOwnDialog and the disabled Print button keep a loss of activation from closing
 * the window.
 */
#include "reports/engine/frmPreview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportPrinter.h"
#include "reports/engine/ReportWriter.h"
#include "reports/engine/SavedReport.h"

namespace {
// Keeps the window from closing on deactivation while one of its own dialogs is up.
class TDialogGuard {
public:
    // The earlier value is kept and put back, because guards nest: SaveClicked holds one while a
    // failed SaveTo shows its message under another, and the inner one must not end the outer
    // one's protection.
    explicit TDialogGuard(bool& flag) : Flag(flag), Old(flag) { Flag = true; }
    ~TDialogGuard() { Flag = Old; }

private:
    bool& Flag;
    bool Old;
};
// While a dialog is modal, a window outside it takes no input (the preview of a report the
// bundle dialog displays could be neither read nor closed); the preview then belongs to it.
QWidget* OwnerFor(QWidget* parent) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return parent;
    // A parent inside the modal window can already take input and is returned as it is. A null
    // parent skips the loop and gets the modal window as owner.
    for (QWidget* w = parent; w; w = w->parentWidget())
        if (w == modal)
            return parent;
    return modal;
}

} // namespace

TfrmPreview::TfrmPreview(QWidget* parent) : QWidget(OwnerFor(parent), Qt::Window) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview"));
    // Read now, while the focus is still where the user left it; showing the preview moves it. The
    // pointer becomes null by itself if that widget is deleted meanwhile.
    ReturnFocus = QApplication::focusWidget();
    // The child window the clerk worked in: the one holding the focus, else the frame's current
    // one (a preview opened without a parent knows only the focus).
    for (QWidget* w = ReturnFocus; w && !ReturnWindow; w = w->parentWidget())
        ReturnWindow = qobject_cast<QMdiSubWindow*>(w);
    if (QWidget* frame = parent ? parent->window() : nullptr)
        if (auto* area = frame->findChild<QMdiArea*>(); area && !ReturnWindow)
            ReturnWindow = area->currentSubWindow();
    resize(900, 700);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    auto add = [&](QWidget* w) { bar->addWidget(w); };
    sbFirstPage = AddButton(QStringLiteral("sbFirstPage"), QStringLiteral("Go to the first page"), QStyle::SP_MediaSkipBackward);
    sbPreviousPage = AddButton(QStringLiteral("sbPreviousPage"), QStringLiteral("Go to the previous page"), QStyle::SP_MediaSeekBackward);
    sbNextPage = AddButton(QStringLiteral("sbNextPage"), QStringLiteral("Go to the next page"), QStyle::SP_MediaSeekForward);
    sbLastPage = AddButton(QStringLiteral("sbLastPage"), QStringLiteral("Go to the last page"), QStyle::SP_MediaSkipForward);
    ZoomToWidth = AddButton(QStringLiteral("ZoomToWidth"), QStringLiteral("Zoom to page width"), QStyle::SP_ToolBarHorizontalExtensionButton);
    ZoomTo100 = AddButton(QStringLiteral("ZoomTo100"), QStringLiteral("Zoom to 100%"), QStyle::SP_FileDialogContentsView);
    ZoomToFit = AddButton(QStringLiteral("ZoomToFit"), QStringLiteral("Zoom to fit"), QStyle::SP_TitleBarMaxButton);
    // The checked button is also the record of the zoom mode, which resizeEvent reads to refit the
    // page.
    for (QToolButton* b : {ZoomToWidth, ZoomTo100, ZoomToFit})
        b->setCheckable(true);
    PrintSetup = AddButton(QStringLiteral("PrintSetup"), QStringLiteral("Printer setup"), QStyle::SP_FileDialogDetailedView);
    Print = AddButton(QStringLiteral("Print"), QStringLiteral("Print"), QStyle::SP_DialogSaveButton);
    Print->setIcon(PrinterIcon());
    Print->setText(QStringLiteral("Print"));
    lblCopies = new QLabel(QStringLiteral("&Copies"));
    lblCopies->setObjectName(QStringLiteral("lblCopies"));
    seCopies = new QSpinBox;
    seCopies->setObjectName(QStringLiteral("seCopies"));
    seCopies->setRange(1, 999);
    seCopies->setValue(1);
    lblCopies->setBuddy(seCopies);
    Load = AddButton(QStringLiteral("Load"), QStringLiteral("Load a saved report"), QStyle::SP_DialogOpenButton);
    Save = AddButton(QStringLiteral("Save"), QStringLiteral("Save the report"), QStyle::SP_DriveFDIcon);
    lblZoom = new QLabel(QStringLiteral("&Zoom"));
    seZoom = new QSpinBox;
    seZoom->setObjectName(QStringLiteral("seZoom"));
    seZoom->setRange(10, 400);
    seZoom->setValue(100);
    lblZoom->setBuddy(seZoom);
    lblPage = new QLabel(QStringLiteral("Pa&ge"));
    sePage = new QSpinBox;
    sePage->setObjectName(QStringLiteral("sePage"));
    // A single page until Init knows the real count.
    sePage->setRange(1, 1);
    sePage->setValue(1);
    lblPage->setBuddy(sePage);
    btnExit = AddButton(QStringLiteral("btnExit"), QStringLiteral("Close Previewer"), QStyle::SP_DialogCloseButton);
    btnExit->setText(QStringLiteral("Close"));

    for (QWidget* w : std::initializer_list<QWidget*>{sbFirstPage, sbPreviousPage, sbNextPage, sbLastPage, lblPage, sePage,
                                                     ZoomToWidth, ZoomTo100, ZoomToFit, lblZoom, seZoom, PrintSetup, Print,
                                                     lblCopies, seCopies, Load, Save})
        add(w);
    bar->addStretch(1);
    add(btnExit);

    QRPreview = new QScrollArea;
    QRPreview->setObjectName(QStringLiteral("QRPreview"));
    QRPreview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QRPreview->setBackgroundRole(QPalette::Dark);
    PageView = new QLabel;
    PageView->setObjectName(QStringLiteral("PageView"));
    QRPreview->setWidget(PageView);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(QRPreview, 1);

    auto step = [this](int page) { ShowPage(page); };
    connect(sbFirstPage, &QToolButton::clicked, this, [=] { step(1); });
    connect(sbPreviousPage, &QToolButton::clicked, this, [=, this] {
        if (CurrentPage > 1)
            step(CurrentPage - 1);
    });
    connect(sbNextPage, &QToolButton::clicked, this, [=, this] {
        if (CurrentPage < PageCount())
            step(CurrentPage + 1);
    });
    connect(sbLastPage, &QToolButton::clicked, this, [=, this] { step(PageCount()); });
    connect(ZoomToWidth, &QToolButton::clicked, this, [this] { DoZoomToWidth(); });
    connect(ZoomTo100, &QToolButton::clicked, this, [this] { DoZoomTo100(); });
    connect(ZoomToFit, &QToolButton::clicked, this, [this] { DoZoomToFit(); });
    // ZoomTo stores ZoomPercent before it sets the box, so a change made by the program arrives
    // here with equal values and stops; a number entered by the user differs and zooms.
    connect(seZoom, &QSpinBox::valueChanged, this, [this](int value) {
        if (value != ZoomPercent)
            ZoomTo(value);
    });
    // Works the same way with CurrentPage, which ShowPage stores before it touches the box.
    connect(sePage, &QSpinBox::valueChanged, this, [this](int value) {
        if (value != CurrentPage)
            ShowPage(value);
    });
    connect(PrintSetup, &QToolButton::clicked, this, [this] { PrinterSetupClicked(); });
    connect(Print, &QToolButton::clicked, this, [this] { PrintReport(); });
    connect(Save, &QToolButton::clicked, this, [this] { SaveClicked(); });
    connect(Load, &QToolButton::clicked, this, [this] { LoadClicked(); });
    connect(btnExit, &QToolButton::clicked, this, &QWidget::close);
}

TfrmPreview::~TfrmPreview() = default;

// The style has no printer among its pictures (its save picture is a floppy disk): the
// desktop's printer icon, else a small printer drawn here.
QIcon TfrmPreview::PrinterIcon() {
    const QIcon themed = QIcon::fromTheme(QStringLiteral("document-print"));
    if (!themed.isNull())
        return themed;
    // Drawn from back to front: the body covers the lower end of the sheet going in, and the
    // printed sheet covers the lower edge of the body.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));  // the sheet going in
    p.setBrush(QColor(120, 120, 120));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);  // the body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 19, 16, 10));  // the printed sheet
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
    p.setBrush(QColor(90, 200, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(23, 14, 3, 3));
    return QIcon(pixmap);
}

QToolButton* TfrmPreview::AddButton(const QString& name, const QString& hint, int icon) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(hint);
    // The icon arrives as a plain int, which spares the header the QStyle include, and is cast
    // back here. The button has no parent yet; it gets one when the bar's layout joins the
    // window's.
    button->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    button->setAutoRaise(true);
    return button;
}

// The pages are shared, but the report is held by a plain pointer that PrintReport and
// PrinterSetupClicked write through, so it must live as long as they can run. A null report keeps
// the print settings already here. For a hidden window Init waits until showEvent, since the first
// zoom depends on the width of the viewport.
void TfrmPreview::SetReport(TReport* report, std::shared_ptr<TReportPages> pages) {
    pQuickreport = report;
    Pages = std::move(pages);
    if (report)
        PrintSettings = report->PrinterSettings;
    seCopies->setValue(qMax(1, PrintSettings.Copies));
    CurrentPage = 1;
    UpdateCaption(Pages ? Pages->Title() : QString());
    bPleaseInit = true;
    if (isVisible())
        Init();
}

bool TfrmPreview::LoadReport(const QString& fileName) {
    auto saved = std::make_shared<TSavedReport>();
    // Loaded into an object of its own, which takes the place of Pages only after success.
    if (!saved->Load(fileName)) {
        ShowMessage(QStringLiteral("Unable load selected file: ") + fileName);
        return false;
    }
    Pages = saved;
    CurrentPage = 1;
    const QString title = saved->Title().isEmpty() ? fileName : saved->Title();
    UpdateCaption(title);
    bPleaseInit = true;
    Init();
    RenderPage();
    return true;
}

void TfrmPreview::UpdateCaption(const QString& title) {
    // The count comes from Pages, so Pages must be replaced before this is called. A title of
    // Daily reads "Daily - 3 pages", or "Daily - 1 page" for one.
    const int count = PageCount();
    setWindowTitle(title + QStringLiteral(" - ") + QString::number(count) +
                   (count == 1 ? QStringLiteral(" page") : QStringLiteral(" pages")));
}

int TfrmPreview::PageCount() const { return Pages ? Pages->PageCount() : 0; }

void TfrmPreview::Init() {
    if (!bPleaseInit)
        return;
    sePage->setMaximum(qMax(1, PageCount()));
    // Lowering the maximum can move the page: with the box at 5 and a new maximum of 3, the box
    // drops to 3 and its signal shows page 3. CurrentPage is therefore put back to 1, and before
    // the box, so that the next signal is ignored.
    CurrentPage = 1;
    sePage->setValue(1);
    // When there are pages this also draws the first one, through ZoomTo.
    DoZoomToWidth();
    bPleaseInit = false;
}

void TfrmPreview::ShowPage(int pageNumber) {
    if (PageCount() == 0)
        return;
    // Numbers out of range go to the nearest page: of 4 pages, 9 shows page 4 and 0 shows page 1.
    // The empty case has to be gone by now, as qBound needs a maximum not below its minimum.
    CurrentPage = qBound(1, pageNumber, PageCount());
    if (sePage->value() != CurrentPage)
        sePage->setValue(CurrentPage);
    RenderPage();
}

void TfrmPreview::RenderPage() {
    if (PageCount() == 0) {
        PageView->clear();
        return;
    }
    // Page numbers start at 1 here and at 0 in TReportPages. At 100 % one report unit becomes one
    // pixel, at 150 % one and a half.
    const QImage image = TReportWriter::RenderPage(*Pages, CurrentPage - 1, TReportPages::UnitsPerInch * ZoomPercent / 100.0);
    PageView->setPixmap(QPixmap::fromImage(image));
    // The scroll area leaves its widget's size alone, so the label is sized to the image by hand;
    // the scroll bars follow from that.
    PageView->resize(image.size());
}

void TfrmPreview::ZoomTo(int percent) {
    // Held to the box's own range of 10 to 400, so that box and field can agree: a computed 5
    // becomes 10.
    ZoomPercent = qBound(seZoom->minimum(), percent, seZoom->maximum());
    if (seZoom->value() != ZoomPercent)
        seZoom->setValue(ZoomPercent);
    RenderPage();
}

static void Check(QToolButton* on, std::initializer_list<QToolButton*> all) {
    // Each button is set outright because a click on a checked button unchecks it, and the chosen
    // mode has to stay marked. setChecked does not emit clicked, so no further zoom starts from
    // here.
    for (QToolButton* b : all)
        b->setChecked(b == on);
}

void TfrmPreview::DoZoomToWidth() {
    Check(ZoomToWidth, {ZoomToWidth, ZoomTo100, ZoomToFit});
    if (PageCount() == 0)
        return;
    const QSizeF page = Pages->PageSize(CurrentPage - 1);
    // The width of the vertical scroll bar is held back even while the bar is hidden; otherwise
    // its appearance would narrow the view and bring up a horizontal bar as well. A room of 600
    // pixels for a page 800 units wide gives 75 %.
    const int room = QRPreview->viewport()->width() - QRPreview->verticalScrollBar()->sizeHint().width() - 8;
    ZoomTo(page.width() > 0 ? int(room * 100.0 / page.width()) : 100);
}

void TfrmPreview::DoZoomTo100() {
    Check(ZoomTo100, {ZoomToWidth, ZoomTo100, ZoomToFit});
    ZoomTo(100);
}

void TfrmPreview::DoZoomToFit() {
    Check(ZoomToFit, {ZoomToWidth, ZoomTo100, ZoomToFit});
    if (PageCount() == 0)
        return;
    const QSizeF page = Pages->PageSize(CurrentPage - 1);
    const QSize room = QRPreview->viewport()->size() - QSize(8, 8);
    // Both sides are divisors below, so an empty page size leaves the zoom as it is.
    if (page.width() <= 0 || page.height() <= 0)
        return;
    // The tighter side decides: a page of 850 x 1100 in a room of 850 x 550 gives the smaller of 1
    // and 0.5, so 50 %. The cast rounds down, which keeps rounding from pushing the page past the
    // edge.
    ZoomTo(int(qMin(room.width() / page.width(), room.height() / page.height()) * 100.0));
}

// Runs from showEvent, so SetCanPrint has to be called before the window is shown.
void TfrmPreview::ApplyCanPrint() {
    if (bCanPrint)
        return;
    sePage->setMaximum(qMax(1, PageCount()));
    Print->setEnabled(false);
    Print->hide();
    PrintSetup->setEnabled(false);
    PrintSetup->hide();
    lblCopies->hide();
    seCopies->hide();
}

void TfrmPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Raised again at each show, because the viewport has its laid-out size by now and a zoom
    // worked out earlier may not fit.
    bPleaseInit = true;
    ApplyCanPrint();
    // Takes one override cursor off the application's stack, so a busy cursor set before the
    // preview does not stay over it; with none set it does nothing.
    QApplication::restoreOverrideCursor();
    Init();
}

void TfrmPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the two fitting modes depend on the window's size; 100 % keeps its zoom. Resizes before
    // the window is visible are left to Init.
    if (ZoomToWidth->isChecked() && isVisible())
        DoZoomToWidth();
    else if (ZoomToFit->isChecked() && isVisible())
        DoZoomToFit();
}

void TfrmPreview::closeEvent(QCloseEvent* event) {
    // A running print still uses Pages and PrintSettings, so closing is turned down until
    // PrintReport clears the flag.
    if (isBusy) {
        event->ignore();
        return;
    }
    event->accept();
    // Closed by the user in front (not because another window was clicked): back to the window
    // the preview was opened from.
    if (!isActiveWindow())
        return;
    // The child window comes first and the widget last, since activating a child window can move
    // the focus to another widget in it. Either pointer is null if its target has gone, and a
    // child window taken out of its area has no mdiArea.
    if (ReturnWindow && ReturnWindow->mdiArea())
        ReturnWindow->mdiArea()->setActiveSubWindow(ReturnWindow);
    if (ReturnFocus && ReturnFocus->isVisible()) {
        ReturnFocus->window()->activateWindow();
        ReturnFocus->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmPreview::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        WasActivated = true;
        return;
    }
    // Only a window the user has had in front closes itself: one still being set up stays.
    if (!WasActivated || !isVisible() || InOwnDialog)
        return;
    // PrintReport disables the button while it works, and the window must then stay. Where
    // printing is not allowed the button is disabled for good, so bCanPrint keeps that case from
    // blocking the close.
    if (bCanPrint && !Print->isEnabled())
        return;
    // Put off to the next turn of the event loop and tested again, since activation may return or
    // a dialog of this window may be opening. With this as context the call is dropped if the
    // window is deleted first.
    QTimer::singleShot(0, this, [this] {
        if (!isActiveWindow() && !InOwnDialog)
            close();
    });
}

void TfrmPreview::ShowMessage(const QString& text) {
    // A message takes the activation away, and without the guard the preview would close behind
    // its own message.
    TDialogGuard guard(InOwnDialog);
    TMessages::Instance().ShowMessage(text);
}

bool TfrmPreview::PrintReport() {
    if (!Pages || !bCanPrint)
        return false;
    // The flag holds off closeEvent; the disabled button stops a second click and the close on
    // deactivation. Both are undone on success and failure alike, before any message is shown.
    isBusy = true;
    Print->setEnabled(false);
    // Copies as the spinner says; the prepared pages are printed again as they are shown.
    PrintSettings.Copies = seCopies->value();
    // Just the count goes back to the report here; the choice of printer went back when the set-up
    // dialog was accepted.
    if (pQuickreport)
        pQuickreport->PrinterSettings.Copies = PrintSettings.Copies;
    QString error;
    const bool ok = TReportPrinter::Print(*Pages, PrintSettings, &error);
    Print->setEnabled(true);
    isBusy = false;
    if (!ok)
        ShowMessage(error);
    return ok;
}

void TfrmPreview::PrinterSetupClicked() {
    TDialogGuard guard(InOwnDialog);
    QPrinter printer(QPrinter::HighResolution);
    // Applied before the dialog is built, so that it opens on the current choices. PrintSettings
    // itself changes only after the dialog is accepted.
    TReportPrinter::ApplySettings(printer, PrintSettings);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintSettings.PrinterName = printer.printerName();
    // Cleared for a real printer, because a file name left from an earlier choice would keep
    // sending the jobs to that file.
    PrintSettings.OutputFileName = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    PrintSettings.Copies = qMax(1, printer.copyCount());
    // PrintReport takes its count from the box, so the dialog's number has to reach it.
    seCopies->setValue(PrintSettings.Copies);
    if (pQuickreport)
        pQuickreport->PrinterSettings = PrintSettings;
}

// The order matters: SavedFileName takes position 0 for the format that gets the .qrp ending, and
// SaveClicked passes positions in this list.
QStringList TfrmPreview::SaveFilters() {
    return {QStringLiteral("Saved report (*.qrp)"), QStringLiteral("PDF document (*.pdf)")};
}

QString TfrmPreview::SavedFileName(const QString& chosen, int filterIndex) {
    // Only the last part of the path is searched for a dot: /data.old/daily becomes
    // /data.old/daily.qrp, while daily.v2 stays as typed. The filter affects just the name, as
    // SaveTo writes PDF content for both.
    if (filterIndex == 0 && !QFileInfo(chosen).fileName().contains(QLatin1Char('.')))
        return chosen + QStringLiteral(".qrp");
    return chosen;
}

bool TfrmPreview::SaveTo(const QString& fileName, int filterIndex) {
    if (!Pages || fileName.isEmpty())
        return false;
    QString error;
    if (!TReportWriter::WritePdf(*Pages, SavedFileName(fileName, filterIndex), &error)) {
        ShowMessage(error);
        return false;
    }
    return true;
}

void TfrmPreview::SaveClicked() {
    TDialogGuard guard(InOwnDialog);
    const QStringList filters = SaveFilters();
    QString selected = filters.first();
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString(), filters.join(QStringLiteral(";;")),
                                                      &selected, QFileDialog::DontConfirmOverwrite);
    // An empty name means the dialog was cancelled. A filter not in the list gives -1, which qMax
    // turns into 0, the saved-report format.
    if (!name.isEmpty())
        SaveTo(name, qMax(0, filters.indexOf(selected)));
}

bool TfrmPreview::LoadFile(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) {
        ShowMessage(QStringLiteral("Unable load selected file: ") + fileName);
        return false;
    }
    return LoadReport(fileName);
}

void TfrmPreview::LoadClicked() {
    TDialogGuard guard(InOwnDialog);
    const QString name = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Saved report (*.qrp)"));
    // The guard is still held here, so a message about an unreadable file cannot close the preview
    // either.
    if (!name.isEmpty())
        LoadFile(name);
}
