/*
 * Wraps one Poppler document for loading, rendering, reading the outline, links and fields,
 * editing fields, searching and saving. Both loaders end in Adopt, which drops the old document
 * before it judges the new one. The page methods check the index, fetch the page for the length of
 * the call and copy what they need into plain structures. Edits pass through EditField, which sets
 * FModified, and they reach a file only through SaveToData. Page indexes count from 0, and areas
 * handed in or out are fractions of the page.
 */
#include "viewhub/PdfDocument.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>
#include <poppler-form.h>
#include <poppler-qt6.h>

namespace {
// Calls itself for the children, so the result has the same nesting as the outline. An entry
// without a destination keeps the default PageIndex.
QList<TPdfBookmark> ToBookmarks(const QVector<Poppler::OutlineItem>& items) {
    QList<TPdfBookmark> bookmarks;
    for (const Poppler::OutlineItem& item : items) {
        TPdfBookmark bookmark;
        bookmark.Title = item.name();
        // Destinations count pages from 1; 0 means none.
        if (const auto destination = item.destination())
            bookmark.PageIndex = destination->pageNumber() - 1;
        bookmark.Children = ToBookmarks(item.children());
        bookmarks << bookmark;
    }
    return bookmarks;
}

// Turns points into fractions of the page, so an area stays right at any zoom: on a 612 by 792
// page the point (153, 198) becomes (0.25, 0.25). An empty page size gives an empty area and
// avoids dividing by zero.
QRectF Normalised(const QRectF& points, const QSizeF& page) {
    if (page.isEmpty())
        return QRectF();
    return QRectF(points.x() / page.width(), points.y() / page.height(), points.width() / page.width(),
                  points.height() / page.height());
}
} // namespace

TPdfDocument::TPdfDocument() = default;
TPdfDocument::~TPdfDocument() = default;

// Takes ownership of the document. Clearing comes first, so after a failed load the object is
// empty and doesn't go on showing the previous file.
bool TPdfDocument::Adopt(std::unique_ptr<Poppler::Document> document, QString& error) {
    Clear();
    if (!document) {
        error = QStringLiteral("The file is not a PDF document or is damaged.");
        return false;
    }
    // A locked document has been opened but its pages can't be used without the password, so it is
    // refused before it is stored.
    if (document->isLocked()) {
        error = QStringLiteral("The document is protected by a password.");
        return false;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    FDocument = std::move(document);
    return true;
}

bool TPdfDocument::LoadFromFile(const QString& fileName, QString& error) {
    // Checked separately so a missing file has its own message. The old document is cleared here
    // too, to match the failures in Adopt.
    if (!QFileInfo(fileName).isFile()) {
        Clear();
        error = QStringLiteral("File not found: %1").arg(fileName);
        return false;
    }
    return Adopt(Poppler::Document::load(fileName), error);
}

bool TPdfDocument::LoadFromData(const QByteArray& data, QString& error) {
    return Adopt(Poppler::Document::loadFromData(data), error);
}

void TPdfDocument::Clear() {
    FDocument.reset();
    FModified = false;
}

// Gives 0 without a document. The index checks in the other methods rely on this: no index is
// below 0 pages, so they return before touching a null FDocument.
int TPdfDocument::PageCount() const { return FDocument ? FDocument->numPages() : 0; }

QSizeF TPdfDocument::PageSize(int index) const {
    if (index < 0 || index >= PageCount())
        return QSizeF();
    const std::unique_ptr<Poppler::Page> page = FDocument->page(index);
    // Poppler can fail to deliver a page even for a valid index; the caller then gets an empty
    // size. The other page methods make the same check.
    return page ? page->pageSizeF() : QSizeF();
}

QImage TPdfDocument::RenderPage(int index, double dpi) const {
    if (index < 0 || index >= PageCount())
        return QImage();
    const std::unique_ptr<Poppler::Page> page = FDocument->page(index);
    // The image measures points * dpi / 72 pixels, so a 612 by 792 page at 144 dpi becomes 1224 by
    // 1584.
    return page ? page->renderToImage(dpi, dpi) : QImage();
}

QImage TPdfDocument::RenderPagePart(int index, double dpi, const QRect& part) const {
    if (index < 0 || index >= PageCount() || part.isEmpty())
        return QImage();
    const std::unique_ptr<Poppler::Page> page = FDocument->page(index);
    // The part is given in pixels at this dpi, not in points: the right half of a 612 point wide
    // page at 144 dpi starts at x = 612.
    return page ? page->renderToImage(dpi, dpi, part.x(), part.y(), part.width(), part.height()) : QImage();
}

QList<TPdfBookmark> TPdfDocument::Bookmarks() const {
    return FDocument ? ToBookmarks(FDocument->outline()) : QList<TPdfBookmark>();
}

QList<TPdfLink> TPdfDocument::Links(int index) const {
    QList<TPdfLink> links;
    if (index < 0 || index >= PageCount())
        return links;
    const std::unique_ptr<Poppler::Page> page = FDocument->page(index);
    if (!page)
        return links;
    for (const std::unique_ptr<Poppler::Link>& link : page->links()) {
        TPdfLink out;
        // Ensures that width and height are positive, whichever corners the file names first.
        out.Area = link->linkArea().normalized();
        if (link->linkType() == Poppler::Link::Browse) {
            out.Kind = TPdfLink::lkAddress;
            out.Address = static_cast<const Poppler::LinkBrowse*>(link.get())->url();
        } else if (link->linkType() == Poppler::Link::Goto) {
            const auto* go = static_cast<const Poppler::LinkGoto*>(link.get());
            // A jump into another file is left out, since its page number says nothing about this
            // document.
            if (go->isExternal())
                continue;
            out.Kind = TPdfLink::lkPage;
            // Poppler counts pages from 1, so page 2 becomes index 1.
            out.PageIndex = go->destination().pageNumber() - 1;
        } else {
            continue;
        }
        links << out;
    }
    return links;
}

QList<TPdfField> TPdfDocument::Fields(int index) const {
    QList<TPdfField> fields;
    if (index < 0 || index >= PageCount())
        return fields;
    const std::unique_ptr<Poppler::Page> page = FDocument->page(index);
    if (!page)
        return fields;
    for (const std::unique_ptr<Poppler::FormField>& field : page->formFields()) {
        // Hidden fields are left out, so positions in the result needn't match those in the page's
        // own list; fields are to be addressed by Id.
        if (!field->isVisible())
            continue;
        TPdfField out;
        out.Id = field->id();
        out.Name = field->fullyQualifiedName();
        out.Area = field->rect().normalized();
        out.ReadOnly = field->isReadOnly();
        switch (field->type()) {
        case Poppler::FormField::FormText:
            out.Kind = TPdfField::fkText;
            out.Text = static_cast<const Poppler::FormFieldText*>(field.get())->text();
            break;
        case Poppler::FormField::FormButton: {
            const auto* button = static_cast<const Poppler::FormFieldButton*>(field.get());
            // A push button has no state to report. It is still listed, with its name and area but
            // the default Kind.
            if (button->buttonType() != Poppler::FormFieldButton::Push) {
                out.Kind = TPdfField::fkCheck;
                out.Checked = button->state();
                out.OnState = button->caption();
                out.Radio = button->buttonType() == Poppler::FormFieldButton::Radio;
            }
            break;
        }
        case Poppler::FormField::FormChoice: {
            const auto* choice = static_cast<const Poppler::FormFieldChoice*>(field.get());
            out.Kind = TPdfField::fkChoice;
            out.Choices = choice->choices();
            const QList<int> current = choice->currentChoices();
            // Only the first selected entry is reported, even if the field allows several; -1
            // stands for no selection.
            out.Choice = current.isEmpty() ? -1 : current.first();
            break;
        }
        default:
            break;
        }
        fields << out;
    }
    return fields;
}

// Shared path of the three setters: finds the field by id on the page, checks its type and hands
// it to edit. The edit returns whether it changed something, and only then is the document marked
// as modified. The result tells whether an editable field of that type was found, so setting a
// text it already has returns true and leaves FModified alone.
template <class TField, class TEdit>
bool TPdfDocument::EditField(int index, int fieldId, TEdit edit) {
    if (index < 0 || index >= PageCount())
        return false;
    const std::unique_ptr<Poppler::Page> page = FDocument->page(index);
    if (!page)
        return false;
    for (const std::unique_ptr<Poppler::FormField>& field : page->formFields()) {
        if (field->id() != fieldId)
            continue;
        // An id that belongs to another kind of field gives null here, so a text can't be written
        // into a check box.
        auto* typed = dynamic_cast<TField*>(field.get());
        if (!typed || field->isReadOnly())
            return false;
        if (edit(*typed))
            FModified = true;
        return true;
    }
    return false;
}

bool TPdfDocument::SetFieldText(int index, int fieldId, const QString& text) {
    return EditField<Poppler::FormFieldText>(index, fieldId, [&](Poppler::FormFieldText& field) {
        // Writing the same text again would mark the document as modified for nothing.
        if (field.text() == text)
            return false;
        field.setText(text);
        return true;
    });
}

bool TPdfDocument::SetFieldChecked(int index, int fieldId, bool checked) {
    return EditField<Poppler::FormFieldButton>(index, fieldId, [&](Poppler::FormFieldButton& field) {
        if (field.buttonType() == Poppler::FormFieldButton::Push || field.state() == checked)
            return false;
        field.setState(checked);
        return true;
    });
}

bool TPdfDocument::SetFieldChoice(int index, int fieldId, int choice) {
    return EditField<Poppler::FormFieldChoice>(index, fieldId, [&](Poppler::FormFieldChoice& field) {
        // The comparison is with a list of exactly one entry: if entries 1 and 3 are selected,
        // choosing 1 counts as a change and leaves only 1.
        if (choice < 0 || choice >= field.choices().size() || field.currentChoices() == QList<int>{choice})
            return false;
        field.setCurrentChoices({choice});
        return true;
    });
}

QString TPdfDocument::TextIn(int index, const QRectF& area) const {
    if (index < 0 || index >= PageCount())
        return QString();
    const std::unique_ptr<Poppler::Page> page = FDocument->page(index);
    if (!page)
        return QString();
    const QSizeF size = page->pageSizeF();
    // The reverse of Normalised: a left edge of 0.5 on a 612 point wide page becomes 306.
    const QRectF points(area.x() * size.width(), area.y() * size.height(), area.width() * size.width(),
                        area.height() * size.height());
    return page->text(points);
}

// Returns the first hit after the given one, wrapping at the end of the document, or an empty hit
// if there is none. Passing each result back in steps through all pages; a default TPdfHit starts
// at the top.
TPdfHit TPdfDocument::FindNext(const QString& text, bool caseSensitive, const TPdfHit& after) const {
    const int count = PageCount();
    if (text.isEmpty() || count == 0)
        return TPdfHit();
    const Poppler::Page::SearchFlags flags =
        caseSensitive ? Poppler::Page::NoSearchFlags : Poppler::Page::SearchFlags(Poppler::Page::IgnoreCase);
    // A previous hit on a page this document doesn't have starts the search at the first page.
    const int start = after.Found() && after.PageIndex < count ? after.PageIndex : 0;
    // The start page is looked at twice: first for hits after `after`, last (on wrapping) for
    // hits before it.
    for (int step = 0; step <= count; ++step) {
        // With 3 pages and a start at index 1 the pages visited are 1, 2, 0 and 1 again.
        const int index = (start + step) % count;
        const std::unique_ptr<Poppler::Page> page = FDocument->page(index);
        if (!page)
            continue;
        const QSizeF size = page->pageSizeF();
        const QList<QRectF> hits = page->search(text, flags);
        for (const QRectF& hit : hits) {
            const QRectF area = Normalised(hit, size);
            // Only the first look filters. Without it the search would return the same hit for
            // ever; on the last look nothing is skipped, so a text that occurs once is found
            // again. The small tolerance keeps rounding in the fractions from splitting one line
            // into two.
            if (step == 0 && after.Found()) {
                // Reading order: lower on the page, or on the same line further right.
                const bool later = area.top() > after.Area.top() + 1e-6 ||
                                   (qAbs(area.top() - after.Area.top()) <= 1e-6 && area.left() > after.Area.left() + 1e-6);
                if (!later)
                    continue;
            }
            return TPdfHit{index, area};
        }
        if (step == count)
            break;
    }
    return TPdfHit();
}

// Builds the whole file in memory. An empty result means failure, with the reason in error.
// FModified isn't cleared by saving.
QByteArray TPdfDocument::SaveToData(QString& error) const {
    if (!FDocument) {
        error = QStringLiteral("No document is loaded.");
        return QByteArray();
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    const std::unique_ptr<Poppler::PDFConverter> converter = FDocument->pdfConverter();
    converter->setOutputDevice(&buffer);
    // Without this option Poppler writes the document as it was loaded, leaving out the edited
    // fields.
    converter->setPDFOptions(Poppler::PDFConverter::WithChanges);
    if (!converter->convert()) {
        error = QStringLiteral("The document could not be written.");
        return QByteArray();
    }
    return data;
}

bool TPdfDocument::SaveToFile(const QString& fileName, QString& error) const {
    const QByteArray data = SaveToData(error);
    // SaveToData has already set the error.
    if (data.isEmpty())
        return false;
    // QSaveFile writes beside the target and replaces it only on commit, so a failed save leaves
    // the existing file as it was. As the data is complete before this point, the target may be
    // the file the document was loaded from.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
