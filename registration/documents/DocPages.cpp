/*
 * Holds the strip's pages in Pages and a cache of thumbnails in Thumbs, two lists that must keep
 * the same length and order, so each change of structure touches both inside the begin/end calls
 * of the Qt model. Thumbnails start as null images and are drawn in data() when a view first asks
 * for them. A drag carries row numbers out through mimeData; the drop reads them back in
 * dropMimeData, which changes nothing itself but emits a signal, and MovePages can then do the
 * reordering.
 */
#include "registration/documents/DocPages.h"

#include <QDataStream>
#include <QIODevice>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>
#include <algorithm>

#include "registration/documents/DocImageSetting.h"

void TDocPages::Clear() {
    beginResetModel();
    Pages.clear();
    Thumbs.clear();
    endResetModel();
}

int TDocPages::Insert(int index, const QImage& image, const TDocImageInfo& info) {
    index = qBound(0, index, Count());
    beginInsertRows({}, index, index);
    Pages.insert(index, TPage{image, info});
    Thumbs.insert(index, QImage());
    endInsertRows();
    return index;
}

void TDocPages::Remove(int index) {
    if (index < 0 || index >= Count())
        return;
    beginRemoveRows({}, index, index);
    Pages.removeAt(index);
    Thumbs.removeAt(index);
    endRemoveRows();
}

void TDocPages::Swap(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count() || a == b)
        return;
    Pages.swapItemsAt(a, b);
    Thumbs.swapItemsAt(a, b);
    // The range spans both rows, so the unchanged ones between them are repainted too.
    emit dataChanged(index(qMin(a, b)), index(qMax(a, b)));
}

// Sorts the rows and drops duplicates and rows outside the list; with none left it returns -1 and
// resets nothing. Pages A B C D E with rows {3, 1} and insertPos 4: D and B are taken out, both
// stood before 4, so they go in at 4 - 2 = 2 and the result is A C B D E.
int TDocPages::MovePages(QList<int> rows, int insertPos) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= Count(); }), rows.end());
    if (rows.isEmpty())
        return -1;
    insertPos = qBound(0, insertPos, Count());
    beginResetModel();
    QList<TPage> moved;
    int before = 0;
    // Taken from the back, so that removing a page does not shift the rows still to be taken;
    // prepend restores their order.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        moved.prepend(Pages.takeAt(rows[i]));
        if (rows[i] < insertPos)
            ++before;
    }
    const int at = insertPos - before;
    for (int i = 0; i < moved.size(); ++i)
        Pages.insert(at + i, moved[i]);
    // The cache is dropped whole instead of being moved along; data() draws the thumbnails again.
    Thumbs = QList<QImage>(Pages.size());
    endResetModel();
    return at;
}

void TDocPages::SetImage(int row, const QImage& image) {
    if (row < 0 || row >= Count())
        return;
    Pages[row].Image = image;
    // A null thumbnail makes data() scale the new image; without this the old picture would stay.
    Thumbs[row] = QImage();
    emit dataChanged(index(row), index(row));
}

void TDocPages::SetDocType(int row, const QString& code) {
    if (row < 0 || row >= Count())
        return;
    Pages[row].Info.SetDocType(code);
    emit dataChanged(index(row), index(row));
}

int TDocPages::FindInfoText(const QString& code) const {
    for (int i = 0; i < Count(); ++i)
        if (Pages[i].Info.InfoText == code)
            return i;
    return -1;
}

bool TDocPages::AllTyped() const {
    // True for an empty strip as well.
    return std::all_of(Pages.begin(), Pages.end(), [](const TPage& p) { return !p.Info.DocType.isEmpty(); });
}

int TDocPages::InsertIndex(int place, int selected, int count, bool& replace) {
    replace = false;
    // An empty strip takes the page at 0 whatever the place, and replace stays false.
    if (count <= 0)
        return 0;
    switch (place) {
    case ipBeforeCurrent: return selected >= 0 ? selected : count;
    case ipAfterCurrent: return selected >= 0 ? selected + 1 : count;
    case ipReplaceCurrent:
        replace = selected >= 0;
        return selected >= 0 ? selected : count;
    case ipTop: return 0;
    default: return count;
    }
}

int TDocPages::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant TDocPages::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid() || idx.row() >= Count())
        return {};
    const TPage& page = Pages[idx.row()];
    switch (role) {
    case Qt::DisplayRole: return page.Info.InfoText.isEmpty() ? QStringLiteral("(no type)") : page.Info.InfoText;
    case Qt::ToolTipRole: return QStringLiteral("Page %1").arg(idx.row() + 1);
    case Qt::DecorationRole: {
        // Written from a const method, which is why Thumbs is mutable. A page without an image
        // keeps a null thumbnail and gets an empty icon.
        QImage& thumb = Thumbs[idx.row()];
        if (thumb.isNull() && !page.Image.isNull())
            thumb = page.Image.scaled(ThumbSize, ThumbSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QIcon(QPixmap::fromImage(thumb));
    }
    default: return {};
    }
}

Qt::ItemFlags TDocPages::flags(const QModelIndex& idx) const {
    if (!idx.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QMimeData* TDocPages::mimeData(const QModelIndexList& indexes) const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Rows are written as qint32, the type dropMimeData reads; both must change together.
    for (const QModelIndex& idx : indexes)
        out << qint32(idx.row());
    auto* mime = new QMimeData;
    mime->setData(PagesMime, bytes);
    return mime;
}

bool TDocPages::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const {
    return data && (data->hasFormat(PagesMime) || data->hasFormat(TypeMime));
}

bool TDocPages::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) {
    if (!data)
        return false;
    if (data->hasFormat(TypeMime)) {
        // A type lands on the page under the drop point; nowhere else.
        const int target = parent.isValid() ? parent.row() : -1;
        if (target >= 0)
            emit TypeDropped(QString::fromUtf8(data->data(TypeMime)), target);
        return false;
    }
    if (!data->hasFormat(PagesMime))
        return false;
    QList<int> rows;
    QDataStream in(data->data(PagesMime));
    while (!in.atEnd()) {
        qint32 r = -1;
        in >> r;
        rows << r;
    }
    // Qt gives row >= 0 for a drop between items, row -1 with a valid parent for one on an item,
    // and neither for empty space, which means the end.
    const int insertPos = row >= 0 ? row : parent.isValid() ? parent.row() : Count();
    emit PagesDropped(rows, insertPos);
    // The move is done here; the view must not remove the dragged rows itself.
    return false;
}
