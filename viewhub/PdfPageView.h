#pragma once
#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPointer>

#include "viewhub/PdfDocument.h"

// The PDF view of the manager window: every page of a document one below the other as one
// continuous, scrolling document on a grey background, with zoom (steps, fit to height, fit to
// width, Ctrl + mouse wheel), the found text marked, rectangle text selection (copied with
// Ctrl+C), links reported by LinkClicked, and form fields edited in place (text, check box,
// choice). The document is not owned and must outlive the view or be detached first.
class TPdfPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum TFitMode { fmNone, fmHeight, fmWidth };

    explicit TPdfPageView(QWidget* parent = nullptr);

    void SetDocument(TPdfDocument* document);
    TPdfDocument* Document() const { return FDocument; }

    // Zoom in percent; 100 shows a page at its printed size on the screen.
    double Zoom() const { return FZoom; }
    void SetZoom(double percent);
    void ZoomIn();
    void ZoomOut();
    // Fit one page to the height ("Shrink") or the widest page to the width ("Stretch"); kept when
    // the view is resized until the zoom is set otherwise.
    void FitHeight();
    void FitWidth();
    TFitMode FitMode() const { return FFit; }

    int CurrentPage() const;
    void GoToPage(int index);
    // Shows and marks a found text.
    void ShowHit(const TPdfHit& hit);
    const TPdfHit& Highlight() const { return FHighlight; }
    QString SelectedText() const { return FSelectedText; }

    // Where a page lies in viewport coordinates, and a normalised point of a page there.
    QRect PageRect(int index) const;
    QPoint PointOnPage(int index, const QPointF& normalised) const;
    // Finishes an open field editor (as leaving the field does).
    void CommitEditor();
    bool IsEditing() const { return FEditor != nullptr; }

    static const QList<double>& ZoomSteps();
    static constexpr double MinZoom = 5;
    static constexpr double MaxZoom = 1600;

signals:
    // The page, the zoom or the scroll position changed.
    void ViewChanged();
    // A form field got a new value.
    void FormChanged();
    void LinkClicked(const TPdfLink& link, const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double Scale() const;
    void UpdateLayout();
    void ApplyFit();
    void SetZoomKeepingCentre(double percent);
    int PageAt(const QPoint& position, QPointF* normalised = nullptr) const;
    QPoint ContentOffset() const;
    const TPdfLink* LinkAt(int page, const QPointF& point, QList<TPdfLink>& links) const;
    bool FieldAt(int page, const QPointF& point, TPdfField& field) const;
    void StartEditor(int page, const TPdfField& field);
    void FinishEditor(bool keep);
    void FinishSelection();
    QRect ToViewport(int page, const QRectF& normalised) const;
    void DropRendered(int page = -1);

    TPdfDocument* FDocument = nullptr;
    double FZoom = 100;
    TFitMode FFit = fmNone;
    double FScreenDpi = 96;
    QList<QRect> FPages; // content coordinates
    QSize FContentSize;
    QHash<int, QImage> FRendered;
    TPdfHit FHighlight;

    QPoint FPressPos;
    bool FPressed = false;
    bool FDragging = false;
    QRect FSelection; // content coordinates
    QString FSelectedText;

    QPointer<QWidget> FEditor;
    int FEditPage = -1;
    TPdfField FEditField;
};
