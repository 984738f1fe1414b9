/*
 * Produces the PDF files that the viewer tests read. WritePages lets Qt draw plain text pages,
 * while WriteForm joins hand-written objects into a file with links, form fields and an outline,
 * noting the byte offset of each object for the cross-reference table at the end. Both return
 * false when the file can't be written.
 */
#include "TestPdf.h"

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

bool TestPdf::WritePages(const QString& path, const QStringList& pageTexts) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // At 72 dots per inch one painter unit is one PDF point, so font position and page size share
    // a unit.
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 28));
    for (int i = 0; i < pageTexts.size(); ++i) {
        // Beginning to paint already opens the first page, so a new one is started only from the
        // second text on. An empty list therefore still gives one blank page.
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(72, 120), pageTexts[i]);
    }
    return painter.end();
}

namespace {
// Length counts just the content bytes; the line break before endstream isn't part of them.
QByteArray Stream(const QByteArray& content, const QByteArray& entries = QByteArray()) {
    return "<< " + entries + "/Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
           "\nendstream";
}
} // namespace

bool TestPdf::WriteForm(const QString& path) {
    // The position in this list is the object number: the first entry is object 1, and references
    // such as "6 0 R" rely on it. Inserting an entry shifts all later numbers, so new objects
    // belong at the end. The rectangles are repeated as areas in TestPdf.h and must change
    // together with them.
    const QList<QByteArray> objects = {
        // 1 catalog
        "<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R /AcroForm << /Fields [6 0 R 15 0 R] "
        "/DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> >> >>",
        // 2 pages
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        // 3 page 1
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> /Annots [6 0 R 8 0 R 13 0 R] >>",
        // 4 page 2
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 9 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> /Annots [15 0 R] >>",
        // 5 font
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        // 6 text field
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (OwnerName) /V (Alpha) /Rect [100 600 400 630] "
        "/P 3 0 R /DA (/Helv 12 Tf 0 g) /F 4 >>",
        // 7 page 1 content
        Stream("BT /F1 24 Tf 72 700 Td (Title page) Tj ET"),
        // 8 web link
        "<< /Type /Annot /Subtype /Link /Rect [72 500 300 530] /Border [0 0 0] "
        "/A << /S /URI /URI (https://example.test/help) >> >>",
        // 9 page 2 content
        Stream("BT /F1 24 Tf 72 700 Td (Second page) Tj ET"),
        // 10 outline root
        "<< /Type /Outlines /First 11 0 R /Last 14 0 R /Count 3 >>",
        // 11, 12, 14 outline items
        "<< /Title (Chapter One) /Parent 10 0 R /Next 12 0 R /Dest [3 0 R /XYZ 0 792 0] >>",
        "<< /Title (Chapter Two) /Parent 10 0 R /Prev 11 0 R /Next 14 0 R /Dest [4 0 R /XYZ 0 792 0] >>",
        // 13 file link
        "<< /Type /Annot /Subtype /Link /Rect [72 400 300 430] /Border [0 0 0] "
        "/A << /S /URI /URI (file:///etc/passwd) >> >>",
        "<< /Title (No Target) /Parent 10 0 R /Prev 12 0 R >>",
        // 15 check box on page 2, with its on and off pictures
        "<< /Type /Annot /Subtype /Widget /FT /Btn /T (Insured) /V /Off /AS /Off /Rect [100 600 120 620] "
        "/P 4 0 R /F 4 /AP << /N << /Yes 16 0 R /Off 17 0 R >> >> >>",
        Stream("0 g 4 4 12 12 re f", "/Type /XObject /Subtype /Form /BBox [0 0 20 20] "),
        Stream("", "/Type /XObject /Subtype /Form /BBox [0 0 20 20] "),
    };
    // The comment with four bytes above 127 marks the file as binary for programs that would
    // otherwise treat it as text.
    QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended; object 1 starts at byte 15, right
        // after the two header lines.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, because entry 0 is the head of the free
    // list: 17 objects give "0 18". Readers seek by position, so each entry must be exactly 20
    // bytes, including the blank before the line break.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size();
}
