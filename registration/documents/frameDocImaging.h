#pragma once
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>

#include "registration/documents/DocBundleStore.h"
#include "registration/documents/DocImageSetting.h"
#include "registration/documents/DocPageImport.h"

class QGraphicsPixmapItem;
class TDataSet;
class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QSlider;
class QSplitter;
class TDocPages;
class TMapComboBox;
class TfrmDocImageOptions;

// What the frame needs of the form that hosts it.
class TDocFrameOwner {
public:
    virtual ~TDocFrameOwner() = default;
    virtual void UpdateDocumentStatus(int status) = 0;
    virtual void SetFilesUploaded(bool value) = 0;
    // A button of the frame was clicked: the owner prepares (edits), wraps (Save, Scan) and runs
    // action, the frame's own handler.
    virtual void FrameButtonClicked(const QString& handler, const std::function<void()>& action) = 0;
};

// The Documents page's frame: the deal's pages as a thumbnail strip, the selected page in a
// large view with rotation, crop, zoom and undo, page order, document types (list with search,
// combo, drag and drop), deleting, printing, saving to the document-image service, and adding
// pages by scanning or from files. Pages are stored by TDocBundleStore. The loader reaches
// LoadDocImage through the user-interface thread (its steps hand over); everything else runs
// on the user-interface thread.
class TframeDocImaging : public QWidget {
    Q_OBJECT
public:
    explicit TframeDocImaging(QWidget* parent = nullptr);
    ~TframeDocImaging() override;

    TDocFrameOwner* Owner = nullptr;
    // Told true when the frame starts work the clerk waits for (adding files, scanning) and false
    // when it ends; never while a dialog waits for the clerk. The owner shows its wait window.
    std::function<void(bool)> Working;
    // The registration table (deal rows by Control); set by the owner.
    TDataSet* RegTbl = nullptr;

    // --- state (names of the frame's fields) ---
    int LAcqImgIndex = 0;
    int fDragInsertPos = -1;
    QString fControlNum;
    QString sbundleID;
    int FScannedImgDPI = 0;
    TDocImageSetting aDocImageSetting;
    bool IsLoadingDocs = false;
    QStringList FList;
    std::atomic<bool> FIsFormClosing{false};
    bool FDocsSavedSucessfully = false;
    QString FDocsErrorMessage;
    QString BundleID() const { return sbundleID; }

    // --- loading ---
    // Fills the document types from DocT.ini; throws on a bad page count.
    void LoadDocumentTypes(const TProfileIniFile& docTypes);
    // Loads the deal's bundle; onUi hands table, ini and strip steps to the user-interface thread
    // (empty: runs them here). False when it stopped because the form is closing.
    bool LoadDocImage(const QString& sControlNum, const std::function<bool(const std::function<void()>&)>& onUi = {});
    void ReadScannerSettings();
    TDocBundleStore::TContext StoreContext() const;

    // --- handlers ---
    void bbSaveImagesClick();
    void bbDeleteClick();
    void bbMoveUpClick();
    void bbMoveDownClick();
    void bbUpClick();
    void bbDownClick();
    void GoToPage(int n);
    void ShowPage(int index);
    int SelectedIndex() const;
    void SelectPage(int index);
    // Assigns a type code to a page; false when refused (duplicate).
    bool AssignType(const QString& code, int target);
    // The code the combo maps a display text of the type list to.
    QString CodeOfDisplayText(const QString& displayText) const;
    void mcbDocTypeChange();
    void lstDocTypesDblClick();
    void edtSearchChange(const QString& text);
    void bbRotateLeftClick();
    void bbRotateRightClick();
    void trkRotateChange(int angle);
    void bbCropClick();
    void bbApplyEditsClick();
    void bbUndoClick();
    void ZoomBy(double factor);
    void bbZoomResetClick();
    void bbPrintClick();
    void bbScanClick();
    void bbFileClick();
    // The work of "File" once the names are chosen: the wait is shown only around it.
    void AddFiles(const QStringList& names);
    // Inserts new pages at the configured place (the file and scan paths).
    void InsertPages(const QList<QImage>& images);
    // The file loop of "File" for the chosen names.
    void ImportFiles(const QStringList& names);
    // Crops the large view's image to rect (image coordinates); for Apply in crop mode.
    void SetCropRect(const QRect& rect);
    QImage LargeImage() const { return ViewImage; }
    TDocPageImport::TLimits Limits() const;

    // --- controls ---
    TDocPages* Pages = nullptr;
    QListView* IEMVImageView = nullptr;
    QGraphicsView* IEVImageLoader = nullptr;
    QListWidget* lstDocTypes = nullptr;
    QLineEdit *edtSearch = nullptr, *edCurrentPage = nullptr, *edImgCount = nullptr;
    TMapComboBox* mcbDocType = nullptr;
    QPushButton *bbUp = nullptr, *bbDown = nullptr, *bbFile = nullptr, *bbScan = nullptr, *bbMoveUp = nullptr,
                *bbMoveDown = nullptr, *bbDelete = nullptr, *bbSaveImages = nullptr, *bbPrint = nullptr,
                *bbRotateLeft = nullptr, *bbRotateRight = nullptr, *btnZoomOut = nullptr, *bbZoomIn = nullptr,
                *bbZoomReset = nullptr, *bbCrop = nullptr, *bbApplyEdits = nullptr, *bbUndo = nullptr,
                *btnPrevPage = nullptr, *btnNextPage = nullptr, *pnlSplToggle = nullptr;
    QSlider* trkRotate = nullptr;
    QLabel* lblDegrees = nullptr;
    QWidget* pnl1 = nullptr;

signals:
    void FilesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void Forward(const QString& handler, void (TframeDocImaging::*action)());
    void ShowLargeImage(const QImage& image);
    void FitLargeImage();
    void CommitLargeImage();
    void EditMade();
    void pnlSplToggleClick();
    void RebuildTypeList(const QStringList& texts);

    QGraphicsScene* Scene = nullptr;
    QGraphicsPixmapItem* ViewItem = nullptr;
    QGraphicsRectItem* CropItem = nullptr;
    QImage ViewImage;
    QList<QImage> UndoStack;
    bool Cropping = false;
    QPointF CropStart;
    QRect CropRect;
    int PreviewAngle = 0;
    double Zoom = 1.0;
    bool FitPending = false;  // the page is to fit the view until the user zooms
};
