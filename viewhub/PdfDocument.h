#pragma once
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

namespace Poppler {
class Document;
}

// A bookmark (outline item) of the document; PageIndex counts from 0 and is -1 when the item
// leads nowhere inside the document.
struct TPdfBookmark {
    QString Title;
    int PageIndex = -1;
    QList<TPdfBookmark> Children;
};

// A link on a page. Areas are normalised to the page (0..1, origin top left).
struct TPdfLink {
    enum TKind { lkAddress, lkPage };
    TKind Kind = lkAddress;
    QString Address;
    int PageIndex = -1;
    QRectF Area;
};

// A form field on a page, as the viewer edits it.
struct TPdfField {
    enum TKind { fkText, fkCheck, fkChoice, fkOther };
    int Id = 0;
    TKind Kind = fkOther;
    QString Name;
    QRectF Area;
    QString Text;
    bool Checked = false;
    // A check box's or radio button's "on" state name.
    QString OnState;
    bool Radio = false;
    QStringList Choices;
    int Choice = -1;
    bool ReadOnly = false;
};

// Where a found text lies; PageIndex -1 means not found.
struct TPdfHit {
    int PageIndex = -1;
    QRectF Area;
    bool Found() const { return PageIndex >= 0; }
};

// One PDF document as the viewer shows it: pages, bookmarks, links, text search and editable
// form fields. Loading fails with a reason (missing file, not a PDF, password protected); all
// page routines take an index from 0 and answer empty for an index out of range. Edited form
// values are part of what SaveToData and SaveToFile write.
class TPdfDocument {
public:
    TPdfDocument();
    ~TPdfDocument();
    TPdfDocument(const TPdfDocument&) = delete;
    TPdfDocument& operator=(const TPdfDocument&) = delete;

    bool LoadFromFile(const QString& fileName, QString& error);
    bool LoadFromData(const QByteArray& data, QString& error);
    void Clear();

    bool IsLoaded() const { return FDocument != nullptr; }
    int PageCount() const;
    // Page size in points (1/72 inch).
    QSizeF PageSize(int index) const;
    QImage RenderPage(int index, double dpi) const;
    // Only the part (pixels at dpi, from the page's top left) of a page.
    QImage RenderPagePart(int index, double dpi, const QRect& part) const;

    QList<TPdfBookmark> Bookmarks() const;
    QList<TPdfLink> Links(int index) const;
    QList<TPdfField> Fields(int index) const;
    // Text inside a normalised area of a page.
    QString TextIn(int index, const QRectF& area) const;

    // The next place after `after` (from the start when not found) where text occurs, going on
    // at the first page after the last; not found when the text occurs nowhere.
    TPdfHit FindNext(const QString& text, bool caseSensitive, const TPdfHit& after = TPdfHit()) const;

    // Form edits; false when the field is missing, read-only or of another kind.
    bool SetFieldText(int index, int fieldId, const QString& text);
    bool SetFieldChecked(int index, int fieldId, bool checked);
    bool SetFieldChoice(int index, int fieldId, int choice);
    bool Modified() const { return FModified; }

    QByteArray SaveToData(QString& error) const;
    // Written to a temporary name and renamed, so a failed save leaves an existing file as it was.
    bool SaveToFile(const QString& fileName, QString& error) const;

private:
    bool Adopt(std::unique_ptr<Poppler::Document> document, QString& error);
    template <class TField, class TEdit>
    bool EditField(int index, int fieldId, TEdit edit);

    std::unique_ptr<Poppler::Document> FDocument;
    bool FModified = false;
};
