#pragma once
#include <QAbstractListModel>
#include <QImage>
#include <QList>

#include "registration/documents/DocImageInfo.h"

// The pages of the deal's document strip, in order, each an image with its TDocImageInfo. The
// strip (an icon-mode list view) shows them as thumbnails with the type code below; pages are
// dragged within the strip to reorder them and document types are dropped on them from the type
// list. The model only reports drops; the frame decides (duplicate types are refused there).
// User-interface thread only.
class TDocPages : public QAbstractListModel {
    Q_OBJECT
public:
    static inline const QString PagesMime = QStringLiteral("application/x-platewell-docpages");
    static inline const QString TypeMime = QStringLiteral("application/x-platewell-doctype");
    static constexpr int ThumbSize = 120;

    struct TPage {
        QImage Image;
        TDocImageInfo Info;
    };

    explicit TDocPages(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int Count() const { return int(Pages.size()); }
    const TPage& Page(int index) const { return Pages[index]; }
    TDocImageInfo& Info(int index) { return Pages[index].Info; }
    void Clear();
    // Inserts at index (clamped to 0..Count); returns the index used.
    int Insert(int index, const QImage& image, const TDocImageInfo& info);
    void Remove(int index);
    void Swap(int a, int b);
    // Moves the listed pages (in their order) so that they stand before insertPos of the old order.
    // Returns the new index of the first moved page.
    int MovePages(QList<int> rows, int insertPos);
    void SetImage(int index, const QImage& image);
    void SetDocType(int index, const QString& code);
    // The index of a page whose info text equals code, -1 when none.
    int FindInfoText(const QString& code) const;
    bool AllTyped() const;

    // Where new pages go for a place (TInsertImagePlace) with the selected page (-1 for none):
    // the index to insert at; replace is set for "Replace Current Image" with a page selected.
    static int InsertIndex(int place, int selected, int count, bool& replace);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    QStringList mimeTypes() const override { return {PagesMime, TypeMime}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    void PagesDropped(QList<int> rows, int insertPos);
    void TypeDropped(QString displayText, int row);

private:
    QList<TPage> Pages;
    mutable QList<QImage> Thumbs;
};
