/*
 * Shows the scanned or imported pages of one document bundle as a strip of thumbnails with a large
 * view beside it, and lets the user type, order, edit, print and save them. The pages live in the
 * TDocPages model; the large view works on a copy, ViewImage, which goes back to the model only
 * through CommitLargeImage. SelectPage and ShowPage are the way a page reaches the large view, and
 * they drop edits not yet applied. Buttons run through Forward, so that an owner can wrap their
 * handlers. IsLoadingDocs marks changes made by the program, which must not count as the user's
 * choice of type, and scanner settings must be read before StoreContext or Limits copies them.
 */
#include "registration/documents/frameDocImaging.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFileDialog>
#include <QFormLayout>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QVBoxLayout>
#include <QComboBox>

#include "platform/Messages.h"
#include "platform/SaneScanner.h"
#include "registration/documents/DocPageCodec.h"
#include "registration/documents/DocPages.h"
#include "registration/documents/DocServices.h"
#include "registration/documents/DocTypeItems.h"
#include "registration/documents/frmDocImageOptions.h"
#include "shell/Global.h"
#include "shell/ProfileIniFile.h"
#include "shell/forms/MapComboBox.h"

namespace {
const QString DuplicateTypeMessage = QStringLiteral("You are not allowed to assign duplicate Doc. Type");
// The note gives the colour in blue, green, red order: F7 DC C6 there is red C6, green DC, blue F7
// here.
const QColor RowColour(0xC6, 0xDC, 0xF7); // $00F7DCC6

void Inform(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok); }

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// The type list drags display texts in the strip's type format.
class TDocTypeListWidget : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // The drag carries the display text of the first item, not its code; the receiving side turns
    // the text back with CodeOfDisplayText. Ownership of the returned object passes to the caller.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        auto* mime = new QMimeData;
        if (!items.isEmpty())
            mime->setData(TDocPages::TypeMime, items.first()->text().toUtf8());
        return mime;
    }
    QStringList mimeTypes() const override { return {TDocPages::TypeMime}; }
};

// Our scanner dialog: SANE has no driver dialog.
bool AskScanOptions(TSaneScanner& scanner, int& dpi, QWidget* parent) {
    // Works on the opened scanner and on dpi as input and output. Both are changed only after OK,
    // so a cancelled dialog leaves the device and the caller's resolution as they were.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Scanner: %1").arg(scanner.DeviceName()));
    auto* form = new QFormLayout(&dialog);
    auto* resolution = new QComboBox(&dialog);
    for (int value : {200, 300, 400, 500})
        resolution->addItem(QStringLiteral("%1 DPI").arg(value), value);
    // Turns a resolution into a row by whole division: 300 gives row 1, 250 gives row 0, and 600
    // gives 4, which is held to row 3, the 500 DPI entry.
    resolution->setCurrentIndex(qBound(0, (dpi - 200) / 100, 3));
    auto* mode = new QComboBox(&dialog);
    mode->addItems(scanner.Modes());
    // On a list that cannot be edited, setCurrentText has no effect when the text is missing, so a
    // device without this mode keeps its first one selected.
    mode->setCurrentText(QStringLiteral("Color"));
    auto* source = new QComboBox(&dialog);
    source->addItems(scanner.Sources());
    source->setCurrentText(scanner.Source());
    form->addRow(QStringLiteral("Resolution:"), resolution);
    form->addRow(QStringLiteral("Mode:"), mode);
    form->addRow(QStringLiteral("Source:"), source);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dpi = resolution->currentData().toInt();
    // A device that reports no modes or no sources leaves its combo box empty; the count checks
    // keep an empty name from being set as an option.
    if (mode->count() > 0)
        scanner.SetMode(mode->currentText());
    if (source->count() > 0)
        scanner.SetSource(source->currentText());
    return true;
}
} // namespace

TframeDocImaging::TframeDocImaging(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frameDocImaging1"));
    Build();
}

TframeDocImaging::~TframeDocImaging() = default;

// Called once from the constructor. Widgets are created first and the signals of buttons, slider
// and lists are connected at the end, so filling in ranges and texts here runs none of the
// handlers. Qt parents own the widgets, so nothing is deleted by hand.
void TframeDocImaging::Build() {
    Pages = new TDocPages(this);
    auto* outer = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("spl1"));
    outer->addWidget(splitter, 1);

    pnl1 = new QWidget(splitter);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    auto* typeLayout = new QVBoxLayout(pnl1);
    auto* lbl1 = new QLabel(QStringLiteral("Doc Types (Drag && Drop)"), pnl1);
    lbl1->setTextFormat(Qt::PlainText);
    lbl1->setText(QStringLiteral("Doc Types (Drag & Drop)"));
    // The page fits beside the program's side panel on a 1024x768 screen.
    lbl1->setWordWrap(true);
    edtSearch = new QLineEdit(pnl1);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Search doc types.."));
    lstDocTypes = new TDocTypeListWidget(pnl1);
    lstDocTypes->setObjectName(QStringLiteral("lstDocTypes"));
    lstDocTypes->setDragEnabled(true);
    lstDocTypes->setDragDropMode(QAbstractItemView::DragOnly);
    lstDocTypes->setToolTip(QStringLiteral("Drag and drop doc type label over  image."));
    // Types alike in their first words ("PROOF OF ...") are told apart by their last: a name
    // wider than the panel takes more lines rather than being cut.
    lstDocTypes->setWordWrap(true);
    lstDocTypes->setTextElideMode(Qt::ElideNone);
    // Adjust lays the list out again when its width changes, so the wrapped names follow the
    // splitter.
    lstDocTypes->setResizeMode(QListView::Adjust);
    typeLayout->addWidget(lbl1);
    typeLayout->addWidget(edtSearch);
    typeLayout->addWidget(lstDocTypes, 1);
    pnl1->setMinimumWidth(0);

    auto* middle = new QWidget(splitter);
    auto* middleLayout = new QHBoxLayout(middle);
    pnlSplToggle = Button(QStringLiteral("pnlSplToggle"), QStringLiteral("<<"), middle);
    pnlSplToggle->setFixedSize(30, 21);
    auto* toggleColumn = new QVBoxLayout;
    toggleColumn->addWidget(pnlSplToggle);
    toggleColumn->addStretch(1);
    middleLayout->addLayout(toggleColumn);
    IEMVImageView = new QListView(middle);
    IEMVImageView->setObjectName(QStringLiteral("IEMVImageView"));
    IEMVImageView->setModel(Pages);
    IEMVImageView->setViewMode(QListView::IconMode);
    IEMVImageView->setFlow(QListView::TopToBottom);
    IEMVImageView->setWrapping(false);
    IEMVImageView->setMovement(QListView::Snap);
    IEMVImageView->setIconSize(QSize(TDocPages::ThumbSize, TDocPages::ThumbSize));
    IEMVImageView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    IEMVImageView->setDragDropMode(QAbstractItemView::DragDrop);
    IEMVImageView->setDefaultDropAction(Qt::MoveAction);
    IEMVImageView->setDropIndicatorShown(true);
    IEMVImageView->setAcceptDrops(true);
    IEMVImageView->setFixedWidth(TDocPages::ThumbSize + 40);
    middleLayout->addWidget(IEMVImageView);

    auto* viewColumn = new QVBoxLayout;
    Scene = new QGraphicsScene(this);
    IEVImageLoader = new QGraphicsView(Scene, middle);
    IEVImageLoader->setObjectName(QStringLiteral("IEVImageLoader"));
    IEVImageLoader->setBackgroundBrush(Qt::gray);
    // Mouse, resize and show events of the drawing area arrive at the viewport, not at the view
    // itself, so the filter for cropping and fitting has to sit there.
    IEVImageLoader->viewport()->installEventFilter(this);
    // One pixmap item serves for the life of the frame; ShowLargeImage swaps its picture. The
    // scene owns it.
    ViewItem = Scene->addPixmap(QPixmap());
    ViewItem->setTransformationMode(Qt::SmoothTransformation);
    viewColumn->addWidget(IEVImageLoader, 1);
    auto* navRow = new QHBoxLayout;
    btnPrevPage = Button(QStringLiteral("btnPrevPage"), QStringLiteral("<"), middle);
    btnNextPage = Button(QStringLiteral("btnNextPage"), QStringLiteral(">"), middle);
    btnPrevPage->setToolTip(QStringLiteral("Previous page (Shift: first page)"));
    btnNextPage->setToolTip(QStringLiteral("Next page (Shift: last page)"));
    navRow->addStretch(1);
    navRow->addWidget(btnPrevPage);
    navRow->addWidget(btnNextPage);
    navRow->addStretch(1);
    viewColumn->addLayout(navRow);
    middleLayout->addLayout(viewColumn, 1);

    auto* tools = new QWidget(this);
    auto* toolLayout = new QVBoxLayout(tools);
    auto group = [tools, toolLayout](const QString& name, const QString& caption) {
        auto* box = new QGroupBox(caption, tools);
        box->setObjectName(name);
        toolLayout->addWidget(box);
        return box;
    };
    // Lays widgets out side by side in box.
    auto row = [](QGroupBox* box, std::initializer_list<QWidget*> widgets) {
        auto* layout = new QHBoxLayout(box);
        for (QWidget* w : widgets)
            layout->addWidget(w);
    };
    auto* gbTraverse = group(QStringLiteral("gbTraverse"), QStringLiteral("Traverse"));
    bbUp = Button(QStringLiteral("bbUp"), QStringLiteral("Prev"), gbTraverse);
    edCurrentPage = new QLineEdit(gbTraverse);
    edCurrentPage->setObjectName(QStringLiteral("edCurrentPage"));
    edCurrentPage->setMaxLength(5);
    edCurrentPage->setFixedWidth(48);
    edCurrentPage->installEventFilter(this);
    edImgCount = new QLineEdit(gbTraverse);
    edImgCount->setObjectName(QStringLiteral("edImgCount"));
    edImgCount->setReadOnly(true);
    edImgCount->setFixedWidth(48);
    bbDown = Button(QStringLiteral("bbDown"), QStringLiteral("Next"), gbTraverse);
    row(gbTraverse, {bbUp, edCurrentPage, edImgCount, bbDown});

    auto* gbFile = group(QStringLiteral("gbFile"), QStringLiteral("Document Source"));
    bbFile = Button(QStringLiteral("bbFile"), QStringLiteral("File"), gbFile);
    bbScan = Button(QStringLiteral("bbScan"), QStringLiteral("Scan"), gbFile);
    row(gbFile, {bbFile, bbScan});

    auto* gbImageType = group(QStringLiteral("gbImageType"), QStringLiteral("Doc Type"));
    mcbDocType = new TMapComboBox(gbImageType);
    mcbDocType->setObjectName(QStringLiteral("mcbDocType"));
    mcbDocType->SetDelimiter(QStringLiteral("|"));
    mcbDocType->SetDroppedWidth(400);
    row(gbImageType, {mcbDocType});

    auto* gbMoveImage = group(QStringLiteral("gbMoveImage"), QStringLiteral("Order Images"));
    bbMoveUp = Button(QStringLiteral("bbMoveUp"), QStringLiteral("Move Up"), gbMoveImage);
    bbMoveDown = Button(QStringLiteral("bbMoveDown"), QStringLiteral("Move Down"), gbMoveImage);
    row(gbMoveImage, {bbMoveUp, bbMoveDown});

    auto* gbImageOperation = group(QStringLiteral("gbImageOperation"), QStringLiteral("Document Operation"));
    bbDelete = Button(QStringLiteral("bbDelete"), QStringLiteral("Delete"), gbImageOperation);
    bbSaveImages = Button(QStringLiteral("bbSaveImages"), QStringLiteral("Save"), gbImageOperation);
    bbPrint = Button(QStringLiteral("bbPrint"), QStringLiteral("Print"), gbImageOperation);
    row(gbImageOperation, {bbDelete, bbSaveImages, bbPrint});

    auto* gbRotation = group(QStringLiteral("gbRotation"), QStringLiteral("Rotation"));
    auto* rotation = new QGridLayout(gbRotation);
    trkRotate = new QSlider(Qt::Vertical, gbRotation);
    trkRotate->setObjectName(QStringLiteral("trkRotate"));
    trkRotate->setRange(-180, 180);
    trkRotate->setFixedHeight(90);
    lblDegrees = new QLabel(QStringLiteral("0°"), gbRotation);
    lblDegrees->setObjectName(QStringLiteral("lblDegrees"));
    bbRotateLeft = Button(QStringLiteral("bbRotateLeft"), QStringLiteral("Left 90°"), gbRotation);
    bbRotateRight = Button(QStringLiteral("bbRotateRight"), QStringLiteral("Right 90°"), gbRotation);
    rotation->addWidget(trkRotate, 0, 0, 2, 1);
    rotation->addWidget(lblDegrees, 0, 1);
    rotation->addWidget(bbRotateLeft, 1, 1);
    rotation->addWidget(bbRotateRight, 1, 2);

    auto* gbZoom = group(QStringLiteral("gbZoom"), QStringLiteral("Zoom"));
    btnZoomOut = Button(QStringLiteral("btnZoomOut"), QStringLiteral("-"), gbZoom);
    bbZoomIn = Button(QStringLiteral("bbZoomIn"), QStringLiteral("+"), gbZoom);
    bbZoomReset = Button(QStringLiteral("bbZoomReset"), QStringLiteral("100%"), gbZoom);
    row(gbZoom, {btnZoomOut, bbZoomIn, bbZoomReset});

    auto* gbCropping = group(QStringLiteral("gbCropping"), QStringLiteral("Cropping"));
    bbCrop = Button(QStringLiteral("bbCrop"), QStringLiteral("Crop"), gbCropping);
    row(gbCropping, {bbCrop});
    bbApplyEdits = Button(QStringLiteral("bbApplyEdits"), QStringLiteral("Apply"), tools);
    bbUndo = Button(QStringLiteral("bbUndo"), QStringLiteral("Undo"), tools);
    toolLayout->addWidget(bbApplyEdits);
    toolLayout->addWidget(bbUndo);
    toolLayout->addStretch(1);
    // The tool buttons as wide as their captions, so that the page fits a 1024x768 screen.
    for (QPushButton* button : {btnPrevPage, btnNextPage, bbUp, bbDown, bbFile, bbScan, bbMoveUp, bbMoveDown, bbDelete,
                                bbSaveImages, bbPrint, bbRotateLeft, bbRotateRight, btnZoomOut, bbZoomIn, bbZoomReset})
        button->setMaximumWidth(std::max(button->fontMetrics().horizontalAdvance(button->text()) + 24, 32));
    // Stays off until there is something to apply: the slider, the 90° turns and Crop switch it
    // on.
    bbApplyEdits->setEnabled(false);
    outer->addWidget(tools);
    // Extra width goes to the middle part, index 1, so the type panel keeps its size when the
    // window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({241, 800});

    // The owner sees (and may wrap) every button that changes the bundle or the view.
    auto wire = [this](QPushButton* button, const QString& handler, void (TframeDocImaging::*action)()) {
        connect(button, &QPushButton::clicked, this, [this, handler, action] { Forward(handler, action); });
    };
    wire(bbSaveImages, QStringLiteral("bbSaveImagesClick"), &TframeDocImaging::bbSaveImagesClick);
    wire(bbDelete, QStringLiteral("bbDeleteClick"), &TframeDocImaging::bbDeleteClick);
    wire(bbFile, QStringLiteral("bbFileClick"), &TframeDocImaging::bbFileClick);
    wire(bbScan, QStringLiteral("bbScanClick"), &TframeDocImaging::bbScanClick);
    wire(bbMoveUp, QStringLiteral("bbMoveUpClick"), &TframeDocImaging::bbMoveUpClick);
    wire(bbMoveDown, QStringLiteral("bbMoveDownClick"), &TframeDocImaging::bbMoveDownClick);
    wire(bbApplyEdits, QStringLiteral("bbApplyEditsClick"), &TframeDocImaging::bbApplyEditsClick);
    wire(bbCrop, QStringLiteral("bbCropClick"), &TframeDocImaging::bbCropClick);
    wire(bbPrint, QStringLiteral("bbPrintClick"), &TframeDocImaging::bbPrintClick);
    wire(bbRotateLeft, QStringLiteral("bbRotateLeftClick"), &TframeDocImaging::bbRotateLeftClick);
    wire(bbRotateRight, QStringLiteral("bbRotateRightClick"), &TframeDocImaging::bbRotateRightClick);
    wire(bbUndo, QStringLiteral("bbUndoClick"), &TframeDocImaging::bbUndoClick);
    wire(bbUp, QStringLiteral("bbUpClick"), &TframeDocImaging::bbUpClick);
    wire(bbDown, QStringLiteral("bbDownClick"), &TframeDocImaging::bbDownClick);
    wire(bbZoomReset, QStringLiteral("bbZoomResetClick"), &TframeDocImaging::bbZoomResetClick);
    // The two factors cancel out, 1.25 * 0.8 = 1, so one press of each returns to the same scale.
    // Zooming calls ZoomBy directly and does not pass through the owner.
    connect(bbZoomIn, &QPushButton::clicked, this, [this] { ZoomBy(1.25); });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] { ZoomBy(0.8); });
    // valueChanged also fires when the program moves the slider, which is why code that resets it
    // blocks its signals first.
    connect(trkRotate, &QSlider::valueChanged, this, &TframeDocImaging::trkRotateChange);
    connect(pnlSplToggle, &QPushButton::clicked, this, &TframeDocImaging::pnlSplToggleClick);
    connect(edtSearch, &QLineEdit::textChanged, this, &TframeDocImaging::edtSearchChange);
    connect(lstDocTypes, &QListWidget::itemDoubleClicked, this, [this] { lstDocTypesDblClick(); });
    connect(mcbDocType, &TMapComboBox::Change, this, [this] {
        if (Owner)
            Owner->FrameButtonClicked(QStringLiteral("mcbDocTypeChange"), [this] { mcbDocTypeChange(); });
        else
            mcbDocTypeChange();
    });
    // Covers clicks and keyboard moves in the strip as well as changes made by SelectPage; an
    // invalid index empties the large view.
    connect(IEMVImageView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ShowPage(current.isValid() ? current.row() : -1); });
    // A type dropped on a thumbnail goes to the page under the drop, whichever page is selected.
    connect(Pages, &TDocPages::TypeDropped, this, [this](const QString& text, int row) {
        AssignType(CodeOfDisplayText(text), row);
    });
    // The model only reports the drop; the move is made here. A negative result means there is
    // nothing to select or report, otherwise the selection follows the pages to where they landed.
    connect(Pages, &TDocPages::PagesDropped, this, [this](QList<int> rows, int insertPos) {
        const int at = Pages->MovePages(rows, insertPos);
        if (at >= 0) {
            EditMade();
            SelectPage(at);
        }
    });
    // Steps from the selected page and stops at the ends: with 5 pages, Next on index 4 stays on
    // 4. With nothing selected the index is -1, so both directions land on the first page. Shift
    // jumps to the first or last page.
    auto step = [this](bool forward) {
        const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
        if (Pages->Count() == 0)
            return;
        const int current = SelectedIndex();
        SelectPage(shift ? (forward ? Pages->Count() - 1 : 0) : qBound(0, current + (forward ? 1 : -1), Pages->Count() - 1));
    };
    connect(btnPrevPage, &QPushButton::clicked, this, [step] { step(false); });
    connect(btnNextPage, &QPushButton::clicked, this, [step] { step(true); });
}

// With an owner, the action is handed over as a callback together with the handler's name, and it
// runs when the owner calls it. Without one it runs at once.
void TframeDocImaging::Forward(const QString& handler, void (TframeDocImaging::*action)()) {
    if (Owner)
        Owner->FrameButtonClicked(handler, [this, action] { (this->*action)(); });
    else
        (this->*action)();
}

void TframeDocImaging::EditMade() { emit FilesChanged(); }

// --- settings and loading ---------------------------------------------------------------------

TDocBundleStore::TContext TframeDocImaging::StoreContext() const {
    // Built anew for each use, so it carries the services and scanner settings of that moment. Its
    // callbacks hold this frame's pointer, so neither the context nor a store made from it may
    // outlive the frame.
    const TDocServices& services = TDocServices::Current();
    TGlobal* settings = services.Settings ? services.Settings() : nullptr;
    TDocBundleStore::TContext context;
    context.ImageDataPath = services.Path(services.ImageDataPath);
    context.ImageDataIniFile = services.Path(services.ImageDataIniFile);
    // Without program settings the format falls back to JPEG. Trimming and upper case make the
    // configured name comparable whatever way it was typed.
    context.Format = settings ? settings->DOCIMAGETYPE().trimmed().toUpper() : QStringLiteral("JPEG");
    context.Quality = aDocImageSetting.fQuality;
    context.Dpi = aDocImageSetting.fDPI;
    context.SaveToFile = settings && settings->SaveToFile();
    context.Log = services.Log;
    context.RegTbl = RegTbl;
    // Reads the flag at the time of the call, not when the context is made, so a store already at
    // work can notice that the form is closing.
    context.Closing = [this] { return FIsFormClosing.load(); };
    context.UpdateDocumentStatus = [this](int status) {
        if (Owner)
            Owner->UpdateDocumentStatus(status);
    };
    return context;
}

TDocPageImport::TLimits TframeDocImaging::Limits() const {
    // Gives the import the same format, quality and resolution that StoreContext gives the store.
    // The maximum dimension and size come from the program settings, with 2000 and 1024 when there
    // are none.
    const TDocServices& services = TDocServices::Current();
    TGlobal* settings = services.Settings ? services.Settings() : nullptr;
    TDocPageImport::TLimits limits;
    limits.Format = settings ? settings->DOCIMAGETYPE().trimmed().toUpper() : QStringLiteral("JPEG");
    limits.Quality = aDocImageSetting.fQuality;
    limits.Dpi = aDocImageSetting.fDPI;
    limits.MaxDimension = settings ? settings->MaxDocDimension() : 2000;
    limits.MaxSize = settings ? settings->MaxDocSize() : 1024;
    return limits;
}

void TframeDocImaging::ReadScannerSettings() {
    // Without a configured ini path the settings go back to the defaults of TDocImageSetting
    // instead of keeping the old values.
    const QString path = TDocServices::Current().Path(TDocServices::Current().DocImageScanIniFile);
    aDocImageSetting = path.isEmpty() ? TDocImageSetting() : TDocImageSetting::ReadScannerSettings(TProfileIniFile(path));
}

void TframeDocImaging::LoadDocumentTypes(const TProfileIniFile& docTypes) {
    lstDocTypes->clear();
    mcbDocType->clear();
    const QStringList items = TDocTypeItems::ComboItems(docTypes);
    // Filling the combo box and clearing its index can raise its Change signal; with the flag up
    // mcbDocTypeChange returns at once and does not type the selected page.
    IsLoadingDocs = true;
    mcbDocType->addItems(items);
    mcbDocType->setCurrentIndex(-1);
    IsLoadingDocs = false;
    // FList keeps the unfiltered texts. The search filters from it each time, so shortening the
    // search text brings rows back.
    FList = TDocTypeItems::DisplayTexts(items);
    RebuildTypeList(FList);
}

void TframeDocImaging::RebuildTypeList(const QStringList& texts) {
    lstDocTypes->clear();
    for (int i = 0; i < texts.size(); ++i) {
        // The item adds itself to the list given to its constructor, which then owns it.
        auto* item = new QListWidgetItem(texts[i], lstDocTypes);
        item->setToolTip(texts[i]);
        // The stripes count the rows being shown, so they keep alternating after a search has
        // removed some: rows 0, 2 and 4 are blue.
        item->setBackground(i % 2 == 0 ? QBrush(RowColour) : palette().base());
    }
}

// Loads the bundle of sControlNum into Pages in three stages: prepare the frame, let the store
// read, show the result. Steps that touch widgets go through onUi when it is given, and a false
// from it makes the load return false; without onUi they run directly.
bool TframeDocImaging::LoadDocImage(const QString& sControlNum,
                                    const std::function<bool(const std::function<void()>&)>& onUi) {
    auto run = [&onUi](const std::function<void()>& step) {
        if (onUi)
            return onUi(step);
        step();
        return true;
    };
    fControlNum = sControlNum;
    TDocBundleStore::TContext context;
    // The scanner settings come first because StoreContext copies quality and resolution from
    // them. The loading flag goes up here and comes down in the last step, so it covers the whole
    // read.
    if (!run([this, &context] {
            ReadScannerSettings();
            context = StoreContext();
            IsLoadingDocs = true;
            ShowLargeImage(QImage());
        }))
        return false;
    context.OnUi = onUi;
    TDocBundleStore store(context);
    QString bundle;
    const bool finished = store.LoadBundle(sControlNum, *Pages, bundle);
    // Reached by an unfinished load too: the pages that did arrive are shown and the loading flag
    // is dropped, but sbundleID changes only when the load finished. The overall result needs both
    // this step and the read to succeed.
    return run([this, bundle, finished] {
               if (finished)
                   sbundleID = bundle;
               if (Pages->Count() > 0)
                   SelectPage(0);
               IsLoadingDocs = false;
               IEVImageLoader->setEnabled(!ViewImage.isNull());
           }) &&
           finished;
}

// --- pages ----------------------------------------------------------------------------------

int TframeDocImaging::SelectedIndex() const {
    // clearSelection leaves the current index in place, so the current page counts only while it
    // is also selected. Returns -1 when there is none, and callers rely on that.
    const QModelIndex current = IEMVImageView->selectionModel()->currentIndex();
    return current.isValid() && IEMVImageView->selectionModel()->isSelected(current) ? current.row() : -1;
}

void TframeDocImaging::SelectPage(int index) {
    // An index outside the strip is a valid request to select nothing; it clears the selection and
    // empties the large view.
    if (index < 0 || index >= Pages->Count()) {
        IEMVImageView->selectionModel()->clearSelection();
        ShowPage(-1);
        return;
    }
    const QModelIndex idx = Pages->index(index);
    // ClearAndSelect reduces a selection of several thumbnails to this single page.
    IEMVImageView->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    IEMVImageView->scrollTo(idx);
    // currentChanged stays silent when the row was already current, although a swap, delete or
    // insert may have put another page there. Showing the page explicitly covers that case.
    ShowPage(index);
}

// Starts the large view afresh for one page. Preview angle, cropping and undo steps belong to the
// page shown before, so undo reaches back only as far as the last call of this method.
void TframeDocImaging::ShowPage(int index) {
    // With its signals on, the slider would call trkRotateChange, which would enable Apply
    // although nothing was edited.
    trkRotate->blockSignals(true);
    trkRotate->setValue(0);
    trkRotate->blockSignals(false);
    lblDegrees->setText(QStringLiteral("0°"));
    PreviewAngle = 0;
    Cropping = false;
    UndoStack.clear();
    // Emptied before the range check, so an index outside the strip leaves no old page on view.
    ShowLargeImage(QImage());
    if (index < 0 || index >= Pages->Count())
        return;
    ShowLargeImage(Pages->Page(index).Image);
    IEVImageLoader->setEnabled(true);
    edImgCount->setText(QStringLiteral("/  ") + QString::number(Pages->Count()));
    // The field counts from 1 while the model counts from 0: index 0 of 5 pages shows as 1 beside
    // "/  5".
    edCurrentPage->setText(QString::number(index + 1));
    edCurrentPage->setEnabled(true);
    // The old value is restored rather than set to false, because this also runs in the middle of
    // a load or scan, where the flag must stay up.
    const bool was = IsLoadingDocs;
    IsLoadingDocs = true;
    const int item = TMapComboBox::FindItem(mcbDocType, QString(), Pages->Page(index).Info.DocType);
    mcbDocType->setCurrentIndex(item);
    IsLoadingDocs = was;
}

void TframeDocImaging::ShowLargeImage(const QImage& image) {
    ViewImage = image;
    ViewItem->setPixmap(QPixmap::fromImage(image));
    ViewItem->setRotation(0);
    // The item turns about this point, and it depends on the size of the picture, so it is set
    // again for each new image.
    ViewItem->setTransformOriginPoint(ViewItem->boundingRect().center());
    if (CropItem) {
        // Deleting a graphics item also takes it out of its scene; the pointer is cleared so that
        // SetCropRect makes a new one.
        delete CropItem;
        CropItem = nullptr;
    }
    // The item lies at the scene's origin, so scene coordinates are image pixels. The crop
    // rectangle depends on this, as it is used unconverted to cut the image.
    Scene->setSceneRect(ViewItem->boundingRect());
    FitPending = !image.isNull();
    FitLargeImage();
}

void TframeDocImaging::FitLargeImage() {
    // Starting from an unscaled view means a small image is not enlarged: 800x600 in a 1000x700
    // viewport stays at 100%, while 1000x1400 is shrunk to about half.
    IEVImageLoader->resetTransform();
    Zoom = 1.0;
    // Large pages are shown shrunk to fit; a hidden view has no size of its own yet, so the fit
    // is made again whenever the view is shown or resized, until the user zooms.
    const QWidget* viewport = IEVImageLoader->viewport();
    if (FitPending && IEVImageLoader->isVisible() &&
        (ViewImage.width() > viewport->width() || ViewImage.height() > viewport->height()))
        IEVImageLoader->fitInView(ViewItem, Qt::KeepAspectRatio);
}

void TframeDocImaging::GoToPage(int n) {
    // n counts from 1. With 5 pages, 3 selects index 2 and 9 goes to the last page. Zero does
    // nothing, and neither does text that is not a number, which toInt turns into 0.
    if (n >= 1 && n <= Pages->Count()) {
        SelectPage(n - 1);
    } else if (n > Pages->Count() && Pages->Count() > 0) {
        SelectPage(Pages->Count() - 1);
        edCurrentPage->setText(QString::number(Pages->Count()));
    }
}

void TframeDocImaging::bbUpClick() {
    // Counts from the number in the page field, not from the selection. Page 3 gives index 1,
    // which is page 2; on page 1, or with an empty field, nothing happens.
    const int n = edCurrentPage->text().toInt();
    if (n >= 2 && n <= Pages->Count())
        SelectPage(n - 2);
}

void TframeDocImaging::bbDownClick() {
    const int n = edCurrentPage->text().toInt();
    // The field counts from 1, so its number is already the index of the next page: 3 selects
    // index 3, page 4. The last page has no next one and is left out by the upper limit.
    if (n >= 1 && n <= Pages->Count() - 1)
        SelectPage(n);
}

void TframeDocImaging::bbMoveUpClick() {
    const int at = SelectedIndex();
    // Stops both for the first page and for -1, no selection.
    if (at <= 0)
        return;
    Pages->Swap(at, at - 1);
    // The selection follows the moved page, so repeated presses carry the same page further up.
    SelectPage(at - 1);
    EditMade();
}

void TframeDocImaging::bbMoveDownClick() {
    const int at = SelectedIndex();
    if (at < 0 || at >= Pages->Count() - 1)
        return;
    Pages->Swap(at, at + 1);
    SelectPage(at + 1);
    EditMade();
}

void TframeDocImaging::bbDeleteClick() {
    const int at = SelectedIndex();
    if (at < 0)
        return;
    // Name and type are read before Remove, because afterwards the same index holds the next page
    // or none.
    const QString fileName = Pages->Page(at).Info.FileName();
    const bool typed = !Pages->Page(at).Info.DocType.isEmpty();
    Pages->Remove(at);
    if (Pages->Count() == 0)
        SelectPage(-1);
    else
        SelectPage(qMin(at, Pages->Count() - 1));
    // A page without a type is only taken out of the strip. For a typed page the store is also
    // asked to delete its file, which needs the control number.
    if (typed && !fControlNum.isEmpty())
        TDocBundleStore(StoreContext()).DeletePageFile(fControlNum, fileName);
    EditMade();
}

// The lookup goes through the combo box, so the types must have been loaded before a drop or
// double click can be turned into a code.
QString TframeDocImaging::CodeOfDisplayText(const QString& displayText) const {
    return mcbDocType->GetComboValue(displayText);
}

bool TframeDocImaging::AssignType(const QString& code, int target) {
    if (Owner)
        Owner->SetFilesUploaded(true);
    if (target < 0 || target >= Pages->Count() || code.isEmpty())
        return false;
    // A type may stand on one page of the bundle only, so a code already found in the strip is
    // refused.
    if (Pages->FindInfoText(code) >= 0) {
        TMessages::Instance().MessageDlg(DuplicateTypeMessage, TMsgKind::Error, TMsgButtons::Ok);
        // The combo box may already show the refused type; showing the page again sets it back to
        // the type the page really has.
        if (target == SelectedIndex())
            ShowPage(target);
        return false;
    }
    Pages->SetDocType(target, code);
    return true;
}

void TframeDocImaging::mcbDocTypeChange() {
    // ShowPage, loading and scanning set the combo box themselves; without this check, showing a
    // page would assign its own type again and raise the duplicate message.
    if (IsLoadingDocs)
        return;
    if (Owner)
        Owner->SetFilesUploaded(true);
    const int target = SelectedIndex();
    if (target < 0)
        return;
    AssignType(mcbDocType->CurrentCode(), target);
}

void TframeDocImaging::lstDocTypesDblClick() {
    const int target = SelectedIndex();
    if (target < 0 || lstDocTypes->count() == 0 || !lstDocTypes->currentItem())
        return;
    AssignType(CodeOfDisplayText(lstDocTypes->currentItem()->text()), target);
}

void TframeDocImaging::edtSearchChange(const QString& text) { RebuildTypeList(TDocTypeItems::Filter(FList, text)); }

void TframeDocImaging::pnlSplToggleClick() {
    const bool collapse = pnl1->isVisible();
    pnl1->setVisible(!collapse);
    pnlSplToggle->setText(collapse ? QStringLiteral(">>") : QStringLiteral("<<"));
}

// --- editing the large view ------------------------------------------------------------------

void TframeDocImaging::trkRotateChange(int angle) {
    // Only the item on screen is turned; the pixels of ViewImage stay as they are until Apply. The
    // angle is absolute, not added up: moving the slider to 10 and then to 15 gives 15.
    PreviewAngle = angle;
    ViewItem->setTransformOriginPoint(ViewItem->boundingRect().center());
    ViewItem->setRotation(angle);
    lblDegrees->setText(QString::number(angle) + QStringLiteral("°"));
    bbApplyEdits->setEnabled(true);
}

void TframeDocImaging::bbRotateLeftClick() {
    if (ViewImage.isNull())
        return;
    // The turn changes ViewImage at once but not the page in the strip, which gets it from Apply.
    // The image before the turn is kept for Undo.
    UndoStack << ViewImage;
    // A quarter turn moves whole pixels, so the fast method loses nothing. With y pointing down, a
    // negative angle turns to the left.
    const QImage turned = ViewImage.transformed(QTransform().rotate(-90), Qt::FastTransformation);
    const QList<QImage> undo = UndoStack;
    ShowLargeImage(turned);
    UndoStack = undo;
    bbApplyEdits->setEnabled(true);
}

void TframeDocImaging::bbRotateRightClick() {
    if (ViewImage.isNull())
        return;
    UndoStack << ViewImage;
    const QImage turned = ViewImage.transformed(QTransform().rotate(90), Qt::FastTransformation);
    const QList<QImage> undo = UndoStack;
    ShowLargeImage(turned);
    UndoStack = undo;
    bbApplyEdits->setEnabled(true);
}

void TframeDocImaging::bbCropClick() {
    if (ViewImage.isNull())
        return;
    Cropping = true;
    // An empty rectangle means nothing has been drawn yet, and Apply then cuts nothing. Apply and
    // Undo end the mode, give back the cursor and switch the button on again.
    CropRect = QRect();
    IEVImageLoader->viewport()->setCursor(Qt::CrossCursor);
    bbCrop->setEnabled(false);
    bbApplyEdits->setEnabled(true);
}

void TframeDocImaging::SetCropRect(const QRect& rect) {
    // A drag up or to the left has negative width or height, which normalized() puts right: from
    // (300, 200) to (100, 50) gives about 200 by 150 starting near (100, 50). The intersection
    // cuts off what lies outside the image.
    CropRect = rect.normalized().intersected(ViewImage.rect());
    // A pen of width 0 is drawn one pixel thick at whatever zoom, so the frame stays visible on a
    // large page shrunk to fit.
    if (!CropItem)
        CropItem = Scene->addRect(QRectF(), QPen(Qt::red, 0, Qt::DashLine));
    CropItem->setRect(CropRect);
}

void TframeDocImaging::bbApplyEditsClick() {
    if (ViewImage.isNull())
        return;
    QImage result = ViewImage;
    // A drawn crop takes precedence over the slider's angle. A mere click leaves a rectangle too
    // small to pass and is ignored. When neither applies, the result is ViewImage itself, which is
    // how finished 90° turns reach the page.
    if (Cropping && CropRect.width() > 1 && CropRect.height() > 1) {
        result = ViewImage.copy(CropRect);
    } else if (PreviewAngle != 0) {
        // Free rotation fills the new corners white.
        QImage rotated = ViewImage.convertToFormat(QImage::Format_ARGB32).transformed(QTransform().rotate(PreviewAngle),
                                                                                     Qt::SmoothTransformation);
        // The turned image is larger than the old one, about 1414x1414 for 1000x1000 at 45°, and
        // its corners are transparent thanks to the alpha format. Drawing it on an opaque white
        // image fills them.
        QImage flat(rotated.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, rotated);
        // A newly made QImage does not know the resolution of its source; without these two lines
        // the page would lose it.
        flat.setDotsPerMeterX(ViewImage.dotsPerMeterX());
        flat.setDotsPerMeterY(ViewImage.dotsPerMeterY());
        result = flat;
    }
    QList<QImage> undo = UndoStack;
    // Adds an undo step only if the pixels changed here. A 90° turn has already put its own step
    // on the stack, so applying it does not add a second one.
    if (result != ViewImage)
        undo << ViewImage;
    Cropping = false;
    IEVImageLoader->viewport()->unsetCursor();
    ShowLargeImage(result);
    UndoStack = undo;
    // Must follow ShowLargeImage, since the commit stores ViewImage, which that call has just set.
    CommitLargeImage();
    trkRotate->blockSignals(true);
    trkRotate->setValue(0);
    trkRotate->blockSignals(false);
    PreviewAngle = 0;
    lblDegrees->setText(QStringLiteral("0°"));
    bbCrop->setEnabled(true);
}

void TframeDocImaging::CommitLargeImage() {
    // Writes the large view back to the selected page and reports the change; without a selected
    // page the edit stays on screen only.
    const int at = SelectedIndex();
    if (at < 0)
        return;
    Pages->SetImage(at, ViewImage);
    EditMade();
}

void TframeDocImaging::bbUndoClick() {
    // Undo also ends crop mode, so this part runs even when there is no step to take back.
    bbCrop->setEnabled(true);
    Cropping = false;
    IEVImageLoader->viewport()->unsetCursor();
    if (UndoStack.isEmpty())
        return;
    // The step is taken off the stack, shown and written to the page at once, without waiting for
    // Apply.
    const QImage previous = UndoStack.takeLast();
    const QList<QImage> undo = UndoStack;
    ShowLargeImage(previous);
    UndoStack = undo;
    CommitLargeImage();
}

void TframeDocImaging::ZoomBy(double factor) {
    // From here on resizing no longer refits the page, so the user's zoom is kept until another
    // image is shown.
    FitPending = false;
    Zoom *= factor;
    IEVImageLoader->scale(factor, factor);
}

void TframeDocImaging::bbZoomResetClick() {
    FitPending = false;
    IEVImageLoader->resetTransform();
    Zoom = 1.0;
}

void TframeDocImaging::bbPrintClick() {
    const int at = SelectedIndex();
    if (at < 0)
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Prints the page as stored in the strip; a turn or crop not yet applied is not on the paper.
    const QImage image = Pages->Page(at).Image;
    QPainter painter(&printer);
    const QRect area = painter.viewport();
    // Fits the image to the printable area and centres it. On an area of 800x1000, a 1000x1000
    // image becomes 800x800 with 100 left above and below.
    const QSize fitted = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(area.x() + (area.width() - fitted.width()) / 2,
                                   area.y() + (area.height() - fitted.height()) / 2),
                            fitted),
                      image);
}

bool TframeDocImaging::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key and false lets the field have it. Enter jumps to the page,
    // editing keys and the listed Ctrl shortcuts pass, and of the rest only digits get through.
    if (watched == edCurrentPage && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            GoToPage(edCurrentPage->text().toInt());
            return true;
        }
        const bool control = key->modifiers() & Qt::ControlModifier;
        if (control && (key->key() == Qt::Key_C || key->key() == Qt::Key_V || key->key() == Qt::Key_X || key->key() == Qt::Key_Z))
            return false;
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
            key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab)
            return false;
        const QString text = key->text();
        // Keys that produce no text are swallowed along with letters and signs, so 7 passes while
        // "a" and a function key do not.
        return text.isEmpty() || !text.at(0).isDigit();
    }
    // Fits the page now that the viewport has a real size. The event is not consumed here, so the
    // view still handles it itself.
    if (watched == IEVImageLoader->viewport() && FitPending &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        FitLargeImage();
    if (watched == IEVImageLoader->viewport() && Cropping) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Mapping to the scene gives image pixels, so the crop is right at whatever zoom and
            // scroll position. Returning true keeps the view from treating the drag as its own.
            CropStart = IEVImageLoader->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) {
            const QPointF end = IEVImageLoader->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Redrawn on each move, and the release sets the final corner. The rectangle only
            // takes effect with Apply.
            SetCropRect(QRectF(CropStart, end).toRect());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- saving ---------------------------------------------------------------------------------

void TframeDocImaging::bbSaveImagesClick() {
    // Reports through these two fields instead of a message box, so the caller reads them
    // afterwards. Both are reset first so that an earlier result cannot be taken for this one.
    FDocsSavedSucessfully = false;
    FDocsErrorMessage.clear();
    if (Pages->Count() == 0) {
        FDocsErrorMessage = QStringLiteral("No documents found to save.");
        return;
    }
    if (!Pages->AllTyped()) {
        FDocsErrorMessage =
            QStringLiteral("Some documents are not assigned with Doc Type\r\nFor saving images it is mandatory to have Doc type");
        return;
    }
    // Set only after the early returns and taken back below the catch block, so this override is
    // matched by one restore whether Save returns or throws a standard exception.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TDocBundleStore store(StoreContext());
    QString error;
    try {
        FDocsSavedSucessfully = store.Save(fControlNum, *Pages, sbundleID, error);
    } catch (const std::exception& e) {
        // A page or ini file that cannot be written fails the save; the pages stay in the strip.
        FDocsSavedSucessfully = false;
        error = QStringLiteral("Image save failed \r\n") + QString::fromUtf8(e.what());
    }
    FDocsErrorMessage = error;
    QApplication::restoreOverrideCursor();
}

// --- adding pages ---------------------------------------------------------------------------

void TframeDocImaging::InsertPages(const QList<QImage>& images) {
    // An empty list, such as after a cancelled scan, neither changes the strip nor reports an
    // edit.
    if (images.isEmpty())
        return;
    const TDocServices& services = TDocServices::Current();
    TGlobal* settings = services.Settings ? services.Settings() : nullptr;
    TDocImageInfo info;
    // The new pages get only a file extension here; the user assigns the type later, and saving
    // insists on it.
    info.FileExt = TDocPageCodec::FileExt(settings ? settings->DOCIMAGETYPE() : QStringLiteral("JPEG"));
    const int selected = SelectedIndex();
    int at = 0;
    // With no page selected the new ones go in front of the strip, and the insert position setting
    // is not asked.
    if (selected < 0) {
        at = 0;
    } else {
        bool replace = false;
        // The setting decides the position and whether the selected page is replaced. That page is
        // removed before the new ones come in, so the position counts in the shortened strip.
        at = TDocPages::InsertIndex(aDocImageSetting.fINSERTIMAGEPLACE, selected, Pages->Count(), replace);
        if (replace)
            Pages->Remove(selected);
    }
    for (const QImage& image : images)
        Pages->Insert(at++, image, info);
    // Keeps the same position selected, held to the last page; with nothing selected before, it
    // shows the first new page.
    SelectPage(selected < 0 ? 0 : qMin(qMax(selected, 0), Pages->Count() - 1));
    EditMade();
}

void TframeDocImaging::bbFileClick() {
    const QStringList names = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Open"), QString(),
        QStringLiteral("Images and documents (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.pdf *.JPG *.JPEG *.PNG *.BMP *.TIF *.TIFF *.PDF);;All files (*)"));
    if (names.isEmpty())
        return;
    AddFiles(names);
}

namespace {
// The owner's wait window around one piece of work, ended also when it fails.
class TWorking {
public:
    explicit TWorking(const std::function<void(bool)>& working) : Working(working) {
        if (Working)
            Working(true);
    }
    ~TWorking() {
        if (Working)
            Working(false);
    }

private:
    // Held by reference, so the function passed in must outlive this object; here it is a member
    // of the frame.
    const std::function<void(bool)>& Working;
};
} // namespace

void TframeDocImaging::AddFiles(const QStringList& names) {
    // The guard lives until ImportFiles has returned, so the window also stays up while the pages
    // are inserted.
    TWorking working(Working);
    ImportFiles(names);
}

void TframeDocImaging::ImportFiles(const QStringList& names) {
    const TDocServices& services = TDocServices::Current();
    // The images are gathered first and inserted in one go, so the insert position is worked out
    // once and FilesChanged is sent once for the whole choice of files.
    QList<QImage> images;
    TDocPageImport::ImportFiles(names, Limits(), services.Path(services.ProgramFolder), services.Path(services.ImgTempPath),
                                [&images](const QImage& image) { images << image; });
    InsertPages(images);
}

void TframeDocImaging::bbScanClick() {
    // Finds and opens the device, offering the options once if that fails, then scans into a local
    // list and only inserts the pages at the end.
    if (TSaneScanner::Devices().isEmpty()) {
        Inform(QStringLiteral("No scanning device connected"));
        return;
    }
    ReadScannerSettings();
    TSaneScanner scanner;
    if (aDocImageSetting.fNAME.isEmpty() || !scanner.Open(aDocImageSetting.fNAME)) {
        Inform(QStringLiteral("Scanner settings are different than connected scanner.\r\nPlease update scanner options"));
        {
            // The options' test scan keeps the device open: the window goes before it is opened here.
            TfrmDocImageOptions options(this);
            options.exec();
        }
        // The options dialog keeps its choices in the ini file, so they have to be read again
        // before the second attempt to open the device.
        ReadScannerSettings();
        if (aDocImageSetting.fNAME.isEmpty() || !scanner.Open(aDocImageSetting.fNAME)) {
            Inform(QStringLiteral("No scanning device connected"));
            return;
        }
    }
    // Up until the new pages are shown, so that changes of the combo box in between are not taken
    // for a choice of type.
    IsLoadingDocs = true;
    int dpi = aDocImageSetting.fDPI;
    QString failure;
    QList<QImage> scanned;
    const int limit = Limits().MaxDimension;
    // The source stays the device's own (or the scanner dialog's): a flatbed gives one page a
    // press, and only a feeder is read until it says it is empty. Both sides need the feeder.
    if (scanner.SupportsDuplex() && scanner.DuplexSelected() != aDocImageSetting.fDUPLEXSCAN)
        scanner.SelectFeeder(aDocImageSetting.fDUPLEXSCAN);
    // Set before the scanner dialog, so that a mode chosen there replaces this default.
    scanner.SetMode(QStringLiteral("Color"));
    scanner.SetOption(QStringLiteral("depth"), QStringLiteral("8"));
    bool go = true;
    if (aDocImageSetting.fSHOWSCANNERDIALOG)
        go = AskScanOptions(scanner, dpi, this);
    if (go) {
        TWorking working(Working);
        // Comes after the dialog, which may have changed dpi for this one scan; the stored
        // settings stay as they are.
        scanner.SetResolution(dpi);
        // Read after the scanner dialog, where the clerk may have chosen another source.
        const bool feeder = scanner.FeederSelected();
        for (;;) {
            QImage page;
            // Starts as the requested resolution and is handed to ScanPage, so the value used
            // afterwards can differ from dpi and belongs to this page alone.
            int pageDpi = dpi;
            const TSaneScanner::TScanResult result = scanner.ScanPage(page, pageDpi);
            // An empty feeder is the normal end of the stack and leaves failure empty, so no
            // message follows.
            if (result == TSaneScanner::srNoMoreDocuments)
                break;
            if (result == TSaneScanner::srFailed) {
                // Fetched before Cancel below and shown only once the pages are in the strip.
                failure = scanner.ErrorText();
                break;
            }
            FScannedImgDPI = pageDpi;
            // The page is brought to the resolution of the settings and the size limit, so a
            // higher resolution picked in the dialog is still measured against fDPI.
            scanned << TDocPageImport::DownsizeScanned(page, pageDpi, aDocImageSetting.fDPI, limit);
            if (!feeder)
                break;
        }
        // Reached from each way out of the loop, so the device is released after the single
        // flatbed page, an empty feeder and a failure alike.
        scanner.Cancel();
    }
    // Pages scanned before a failure are kept.
    InsertPages(scanned);
    if (Pages->Count() > 0)
        SelectPage(LAcqImgIndex);
    IsLoadingDocs = false;
    if (!failure.isEmpty())
        TMessages::Instance().MessageDlg(failure, TMsgKind::Error, TMsgButtons::Ok);
}
