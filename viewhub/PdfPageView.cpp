/*
 * Shows a document as one centred column of pages that can be scrolled, zoomed, selected from and
 * filled in. UpdateLayout places the pages in content pixels, and the scroll bar values turn those
 * into viewport positions for painting and mouse input. Links, fields and hits use coordinates
 * normalised to the page, so they hold at any zoom. Rendered pages are cached until the zoom, the
 * document or a form value changes. One field editor at most lies over the page, and it is closed
 * before scrolling, resizing or zooming would leave it misplaced.
 */
#include "viewhub/PdfPageView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr int Margin = 10;
constexpr int Gap = 10;
// Pages up to this many pixels are rendered whole and kept; larger ones (high zoom) are
// rendered piece by piece as they scroll into sight.
constexpr qint64 WholePagePixels = 12'000'000;
constexpr int KeptPages = 8;
} // namespace

// Mouse tracking delivers moves without a pressed button, which the cursor changes over links and
// fields depend on. Strong focus lets the view take keys after a click as well as by tabbing.
TPdfPageView::TPdfPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("ImageEnView1"));
    QPalette grey = viewport()->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    viewport()->setPalette(grey);
    viewport()->setAutoFillBackground(true);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    FScreenDpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

// The steps must stay in ascending order, since ZoomIn takes the first larger one and ZoomOut
// searches from the back for the first smaller one.
const QList<double>& TPdfPageView::ZoomSteps() {
    static const QList<double> steps{5, 10, 25, 33, 50, 66, 75, 100, 125, 150, 200, 300, 400, 600, 800, 1200, 1600};
    return steps;
}

// An open edit is discarded before the pointer changes, so its value cannot land in the new
// document. A null document gives an empty layout. The view keeps using the pointer for painting
// and input, so the document must outlive its use here.
void TPdfPageView::SetDocument(TPdfDocument* document) {
    FinishEditor(false);
    FDocument = document;
    FHighlight = TPdfHit();
    FSelection = QRect();
    FSelectedText.clear();
    DropRendered();
    UpdateLayout();
    ApplyFit();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit ViewChanged();
}

// Viewport pixels per point. At zoom 100 and 96 dpi this is 96 / 72 = 1.333, so a page 612 points
// wide takes 816 pixels.
double TPdfPageView::Scale() const { return FZoom / 100.0 * FScreenDpi / 72.0; }

void TPdfPageView::UpdateLayout() {
    FPages.clear();
    const int count = FDocument ? FDocument->PageCount() : 0;
    int width = 0;
    QList<QSize> sizes;
    for (int i = 0; i < count; ++i) {
        const QSizeF points = FDocument->PageSize(i);
        // At least one pixel each way, which keeps the divisions by page width and height in
        // PageAt and FinishSelection valid.
        const QSize pixels(std::max(1, int(std::lround(points.width() * Scale()))),
                           std::max(1, int(std::lround(points.height() * Scale()))));
        sizes << pixels;
        width = std::max(width, pixels.width());
    }
    // Pages are centred in the viewport or in the widest page plus margins, whichever is wider, so
    // narrow pages line up on the same axis as wide ones.
    const int contentWidth = std::max(width + 2 * Margin, viewport()->width());
    int y = Margin;
    for (const QSize& size : sizes) {
        FPages << QRect(QPoint((contentWidth - size.width()) / 2, y), size);
        y += size.height() + Gap;
    }
    // The gap added after the last page is replaced by the bottom margin. Two pages 1056 pixels
    // high start at 10 and 1076, y ends at 2142, and the content height is 2142 - 10 + 10 = 2142.
    FContentSize = QSize(width + 2 * Margin, count ? y - Gap + Margin : 0);
    horizontalScrollBar()->setRange(0, std::max(0, FContentSize.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, FContentSize.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

QPoint TPdfPageView::ContentOffset() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRect TPdfPageView::PageRect(int index) const {
    if (index < 0 || index >= FPages.size())
        return QRect();
    return FPages[index].translated(-ContentOffset());
}

QPoint TPdfPageView::PointOnPage(int index, const QPointF& normalised) const {
    const QRect page = PageRect(index);
    return QPoint(page.x() + int(normalised.x() * page.width()), page.y() + int(normalised.y() * page.height()));
}

// Rounds outward to whole pixels, so the result covers the full area.
QRect TPdfPageView::ToViewport(int page, const QRectF& normalised) const {
    const QRect rect = PageRect(page);
    return QRectF(rect.x() + normalised.x() * rect.width(), rect.y() + normalised.y() * rect.height(),
                  normalised.width() * rect.width(), normalised.height() * rect.height())
        .toAlignedRect();
}

// Returns -1 in margins and gaps and then leaves normalised untouched. LinkAt and FieldAt accept
// that -1 and find nothing.
int TPdfPageView::PageAt(const QPoint& position, QPointF* normalised) const {
    const QPoint content = position + ContentOffset();
    for (int i = 0; i < FPages.size(); ++i) {
        if (FPages[i].contains(content)) {
            if (normalised)
                *normalised = QPointF(double(content.x() - FPages[i].x()) / FPages[i].width(),
                                      double(content.y() - FPages[i].y()) / FPages[i].height());
            return i;
        }
    }
    return -1;
}

int TPdfPageView::CurrentPage() const {
    if (FPages.isEmpty())
        return -1;
    // The page under the middle of the window, or the last one above it in a gap.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
    int current = 0;
    // Page tops ascend, so the last match wins. With tops at 10 and 1076, a middle of 1070 lies in
    // the gap and still counts as the first page.
    for (int i = 0; i < FPages.size(); ++i)
        if (FPages[i].top() <= middle)
            current = i;
    // At the end of the document the last page counts once it shows.
    if (verticalScrollBar()->value() >= verticalScrollBar()->maximum() && verticalScrollBar()->maximum() > 0)
        current = FPages.size() - 1;
    return current;
}

void TPdfPageView::GoToPage(int index) {
    if (index < 0 || index >= FPages.size())
        return;
    CommitEditor();
    // Scrolling to just above the page keeps the margin in sight; the scroll bar limits the value
    // near the end of the document.
    verticalScrollBar()->setValue(FPages[index].top() - Margin);
    viewport()->update();
    // Emitted here as well because a scroll bar already at the wanted value does not call
    // scrollContentsBy.
    emit ViewChanged();
}

void TPdfPageView::ShowHit(const TPdfHit& hit) {
    FHighlight = hit;
    if (hit.Found() && hit.PageIndex < FPages.size()) {
        const QRect page = FPages[hit.PageIndex];
        const int y = page.y() + int(hit.Area.center().y() * page.height());
        const int x = page.x() + int(hit.Area.center().x() * page.width());
        verticalScrollBar()->setValue(y - viewport()->height() / 2);
        horizontalScrollBar()->setValue(x - viewport()->width() / 2);
    }
    viewport()->update();
    emit ViewChanged();
}

// Remembers the page and normalised point under the centre before the layout is rebuilt, then
// scrolls that point back. A point a quarter down a 1056 pixel page lies 264 pixels below its top,
// and 528 after doubling the zoom. If the centre is on no page, the relative height in the content
// is kept instead.
void TPdfPageView::SetZoomKeepingCentre(double percent) {
    percent = std::clamp(percent, MinZoom, MaxZoom);
    CommitEditor();
    // The point under the window's centre stays there.
    const QPoint centre(viewport()->width() / 2, viewport()->height() / 2);
    QPointF at;
    const int page = PageAt(centre, &at);
    const double ratio = FContentSize.height() > 0
                             ? double(verticalScrollBar()->value() + centre.y()) / FContentSize.height()
                             : 0;
    FZoom = percent;
    DropRendered();
    UpdateLayout();
    if (page >= 0) {
        const QRect rect = FPages[page];
        horizontalScrollBar()->setValue(rect.x() + int(at.x() * rect.width()) - centre.x());
        verticalScrollBar()->setValue(rect.y() + int(at.y() * rect.height()) - centre.y());
    } else {
        verticalScrollBar()->setValue(int(ratio * FContentSize.height()) - centre.y());
    }
    viewport()->update();
    emit ViewChanged();
}

// Choosing a zoom ends any fit mode; otherwise the next resize would replace it with a fitted one.
void TPdfPageView::SetZoom(double percent) {
    FFit = fmNone;
    SetZoomKeepingCentre(percent);
}

void TPdfPageView::ZoomIn() {
    // The half percent of tolerance skips a step that is practically the present zoom. From 100
    // this goes to 125, but from a fitted 124.7 it goes to 150. Above the last step nothing
    // happens.
    for (double step : ZoomSteps())
        if (step > FZoom + 0.5)
            return SetZoom(step);
}

void TPdfPageView::ZoomOut() {
    const QList<double>& steps = ZoomSteps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < FZoom - 0.5)
            return SetZoom(*it);
}

void TPdfPageView::FitHeight() {
    FFit = fmHeight;
    ApplyFit();
}

void TPdfPageView::FitWidth() {
    FFit = fmWidth;
    ApplyFit();
}

void TPdfPageView::ApplyFit() {
    if (FFit == fmNone || !FDocument || FDocument->PageCount() == 0)
        return;
    // Read before the layout changes, because the scroll position identifies a page only in the
    // old layout.
    const int current = std::max(0, CurrentPage());
    const double pixelsPerPoint = FScreenDpi / 72.0;
    double zoom = FZoom;
    if (FFit == fmHeight) {
        // For a viewport 876 pixels high and a page of 792 points at 96 dpi, this gives 856 /
        // 1056, about 81 percent.
        const double height = FDocument->PageSize(current).height();
        if (height > 0)
            zoom = (viewport()->height() - 2 * Margin) / (height * pixelsPerPoint) * 100;
    } else {
        double widest = 0;
        for (int i = 0; i < FDocument->PageCount(); ++i)
            widest = std::max(widest, FDocument->PageSize(i).width());
        // Leave room for the vertical scroll bar, which a fitted width nearly always brings.
        const int room = viewport()->width() - 2 * Margin -
                         (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width());
        if (widest > 0)
            zoom = room / (widest * pixelsPerPoint) * 100;
    }
    FZoom = std::clamp(zoom, MinZoom, MaxZoom);
    DropRendered();
    UpdateLayout();
    if (current < FPages.size())
        verticalScrollBar()->setValue(FPages[current].top() - Margin);
    viewport()->update();
    emit ViewChanged();
}

// A negative page empties the cache. That is needed after a zoom change, as images are stored by
// page index alone and would otherwise be drawn at the old size.
void TPdfPageView::DropRendered(int page) {
    if (page < 0)
        FRendered.clear();
    else
        FRendered.remove(page);
}

void TPdfPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    if (!FDocument)
        return;
    const QRect visible = event->rect();
    const double dpr = devicePixelRatioF();
    // Rendering is in device pixels while the layout is in logical ones. At zoom 100, 96 dpi and a
    // ratio of 2, the page is rendered at 192 dpi, and setDevicePixelRatio makes it draw at its
    // layout size.
    const double dpi = Scale() * 72.0 * dpr;
    for (int i = 0; i < FPages.size(); ++i) {
        const QRect rect = PageRect(i);
        if (!rect.intersects(visible))
            continue;
        painter.fillRect(rect, Qt::white);
        // The 64-bit product cannot overflow at high zoom. At ratio 1, a page of 816 x 1056 is
        // cached whole, while at four times the zoom its 3264 x 4224 pixels, about 13.8 million,
        // exceed the limit.
        const qint64 pixels = qint64(rect.width() * dpr) * qint64(rect.height() * dpr);
        if (pixels <= WholePagePixels) {
            auto it = FRendered.find(i);
            if (it == FRendered.end()) {
                // A full cache is emptied completely rather than trimmed, so pages still in sight
                // are rendered again when next painted.
                if (FRendered.size() >= KeptPages)
                    FRendered.clear();
                QImage image = FDocument->RenderPage(i, dpi);
                image.setDevicePixelRatio(dpr);
                it = FRendered.insert(i, image);
            }
            painter.drawImage(rect.topLeft(), *it);
        } else {
            // Only the part of a very large page that shows.
            const QRect part = rect.intersected(visible);
            const QPoint inPage = part.topLeft() - rect.topLeft();
            // The offset and size are scaled from logical to device pixels, the unit
            // RenderPagePart expects at this dpi.
            QImage image = FDocument->RenderPagePart(i, dpi, QRect(QPointF(inPage * dpr).toPoint(), part.size() * dpr));
            image.setDevicePixelRatio(dpr);
            painter.drawImage(part.topLeft(), image);
        }
        painter.setPen(QColor(64, 64, 64));
        // A one pixel outline reaches one pixel beyond the given rectangle, so it is shrunk to
        // stay on the page.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        if (FHighlight.PageIndex == i) {
            const QRect hit = ToViewport(i, FHighlight.Area).adjusted(-2, -2, 2, 2);
            painter.fillRect(hit, QColor(255, 200, 0, 110));
            painter.setPen(QColor(230, 120, 0));
            painter.drawRect(hit);
        }
    }
    if (!FSelection.isNull()) {
        painter.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
        painter.fillRect(FSelection.translated(-ContentOffset()), QColor(0, 90, 200, 40));
        painter.drawRect(FSelection.translated(-ContentOffset()));
    }
}

void TPdfPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The editor sits at fixed viewport coordinates and must be closed before the pages move.
    CommitEditor();
    if (FFit != fmNone) {
        ApplyFit();
    } else {
        UpdateLayout();
        emit ViewChanged();
    }
}

// Runs for each change of a scroll bar, also those made by code. The viewport is repainted in full
// instead of shifting its pixels.
void TPdfPageView::scrollContentsBy(int, int) {
    CommitEditor();
    viewport()->update();
    emit ViewChanged();
}

void TPdfPageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Only the direction counts: each wheel event with Ctrl moves one zoom step, whatever its
        // delta.
        if (event->angleDelta().y() > 0)
            ZoomIn();
        else if (event->angleDelta().y() < 0)
            ZoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// The result points into links, so the caller's list must live and stay unchanged while the
// pointer is used.
const TPdfLink* TPdfPageView::LinkAt(int page, const QPointF& point, QList<TPdfLink>& links) const {
    if (!FDocument || page < 0)
        return nullptr;
    links = FDocument->Links(page);
    for (const TPdfLink& link : links)
        if (link.Area.contains(point))
            return &link;
    return nullptr;
}

// Read-only fields and those of kind fkOther are passed over, so a click there is handled as if no
// field were present. The field argument is written only on success.
bool TPdfPageView::FieldAt(int page, const QPointF& point, TPdfField& field) const {
    if (!FDocument || page < 0)
        return false;
    for (const TPdfField& candidate : FDocument->Fields(page)) {
        if (candidate.Area.contains(point) && !candidate.ReadOnly && candidate.Kind != TPdfField::fkOther) {
            field = candidate;
            return true;
        }
    }
    return false;
}

void TPdfPageView::mousePressEvent(QMouseEvent* event) {
    // Commits first, so that the field looked up below already carries the value just typed.
    CommitEditor();
    if (event->button() != Qt::LeftButton || !FDocument)
        return QAbstractScrollArea::mousePressEvent(event);
    setFocus();
    QPointF at;
    const int page = PageAt(event->position().toPoint(), &at);
    TPdfField field;
    if (FieldAt(page, at, field)) {
        if (field.Kind == TPdfField::fkCheck) {
            if (FDocument->SetFieldChecked(page, field.Id, !field.Checked)) {
                DropRendered(page);
                viewport()->update();
                emit FormChanged();
            }
        } else {
            StartEditor(page, field);
        }
        return;
    }
    FPressed = true;
    FDragging = false;
    FPressPos = event->position().toPoint();
    FSelection = QRect();
    viewport()->update();
}

void TPdfPageView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (FPressed) {
        if (!FDragging && (position - FPressPos).manhattanLength() >= QApplication::startDragDistance())
            FDragging = true;
        if (FDragging) {
            // Held in content coordinates, so the selection stays on its text when the view
            // scrolls.
            FSelection = QRect(FPressPos + ContentOffset(), position + ContentOffset()).normalized();
            viewport()->update();
        }
        return;
    }
    QPointF at;
    const int page = PageAt(position, &at);
    QList<TPdfLink> links;
    TPdfField field;
    if (LinkAt(page, at, links))
        viewport()->setCursor(Qt::PointingHandCursor);
    else if (FieldAt(page, at, field))
        viewport()->setCursor(field.Kind == TPdfField::fkText ? Qt::IBeamCursor : Qt::PointingHandCursor);
    else
        viewport()->setCursor(Qt::ArrowCursor);
}

void TPdfPageView::mouseReleaseEvent(QMouseEvent* event) {
    if (!FPressed || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    FPressed = false;
    if (FDragging) {
        FDragging = false;
        FinishSelection();
        return;
    }
    QPointF at;
    const int page = PageAt(event->position().toPoint(), &at);
    QList<TPdfLink> links;
    if (const TPdfLink* link = LinkAt(page, at, links)) {
        const TPdfLink clicked = *link;
        if (clicked.Kind == TPdfLink::lkPage)
            GoToPage(clicked.PageIndex);
        else
            emit LinkClicked(clicked, event->position().toPoint());
    }
}

// Collects the text page by page, since TextIn takes an area of a single page. Each overlap is
// normalised to its page, and pages without text add no blank line.
void TPdfPageView::FinishSelection() {
    FSelectedText.clear();
    QStringList parts;
    for (int i = 0; i < FPages.size(); ++i) {
        const QRect overlap = FSelection.intersected(FPages[i]);
        if (overlap.isEmpty())
            continue;
        const QRect& page = FPages[i];
        const QRectF area(double(overlap.x() - page.x()) / page.width(), double(overlap.y() - page.y()) / page.height(),
                          double(overlap.width()) / page.width(), double(overlap.height()) / page.height());
        const QString text = FDocument->TextIn(i, area).trimmed();
        if (!text.isEmpty())
            parts << text;
    }
    FSelectedText = parts.join(QLatin1Char('\n'));
}

void TPdfPageView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        if (!FSelectedText.isEmpty())
            QApplication::clipboard()->setText(FSelectedText);
        return;
    }
    if (event->key() == Qt::Key_Home && FDocument)
        return GoToPage(0);
    // For a document without pages this passes -1, which GoToPage ignores.
    if (event->key() == Qt::Key_End && FDocument)
        return GoToPage(FDocument->PageCount() - 1);
    QAbstractScrollArea::keyPressEvent(event);
}

void TPdfPageView::StartEditor(int page, const TPdfField& field) {
    FinishEditor(true);
    FEditPage = page;
    // This copy keeps the original value, which FinishEditor compares with to see whether anything
    // changed.
    FEditField = field;
    const QRect area = ToViewport(page, field.Area);
    if (field.Kind == TPdfField::fkChoice) {
        auto* combo = new QComboBox(viewport());
        combo->addItems(field.Choices);
        combo->setCurrentIndex(field.Choice);
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this] { FinishEditor(true); });
        FEditor = combo;
    } else {
        auto* line = new QLineEdit(field.Text, viewport());
        QFont font = line->font();
        // The text takes 60 percent of the field's height but at least 8 pixels; a field 20 pixels
        // high gets 12.
        font.setPixelSize(std::max(8, int(area.height() * 0.6)));
        line->setFont(font);
        line->setFrame(false);
        connect(line, &QLineEdit::returnPressed, this, [this] { FinishEditor(true); });
        FEditor = line;
    }
    FEditor->setObjectName(QStringLiteral("FieldEditor"));
    FEditor->installEventFilter(this);
    FEditor->setGeometry(area);
    FEditor->show();
    FEditor->setFocus();
}

void TPdfPageView::CommitEditor() { FinishEditor(true); }

void TPdfPageView::FinishEditor(bool keep) {
    if (!FEditor)
        return;
    QWidget* editor = FEditor;
    // Cleared before the editor is hidden: hiding can take its focus, and a nested call then
    // returns at the check above instead of committing twice.
    FEditor = nullptr;
    editor->removeEventFilter(this);
    bool changed = false;
    if (keep && FDocument) {
        // An unchanged value never reaches the document, so merely opening and leaving a field
        // causes no rendering and no FormChanged.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            changed = line->text() != FEditField.Text && FDocument->SetFieldText(FEditPage, FEditField.Id, line->text());
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            changed = combo->currentIndex() != FEditField.Choice &&
                      FDocument->SetFieldChoice(FEditPage, FEditField.Id, combo->currentIndex());
    }
    editor->hide();
    // Deletion is deferred because this may run inside one of the editor's own signals or events.
    editor->deleteLater();
    if (changed) {
        DropRendered(FEditPage);
        viewport()->update();
        emit FormChanged();
    }
}

bool TPdfPageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FEditor) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            FinishEditor(false);
            return true;
        }
        // A combo box loses focus when its list drops down, and committing then would close it
        // before a choice is made. It is finished by activated or by CommitEditor instead.
        if (event->type() == QEvent::FocusOut && !qobject_cast<QComboBox*>(FEditor)) {
            FinishEditor(true);
            return false;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
