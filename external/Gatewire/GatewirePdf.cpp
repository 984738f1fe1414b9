/*
 * Builds a complete PDF in memory, first the page's drawing commands, then five numbered objects,
 * then the table of their byte offsets, and saves it in one go. The objects refer to each other by
 * fixed numbers, so their order in the array matters.
 */
#include "external/Gatewire/GatewirePdf.h"

#include <QSaveFile>
#include <vector>

namespace {

QByteArray Escaped(const QString& text) {
    QByteArray out;
    for (char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return out;
}

} // namespace

bool TGatewirePdf::WriteText(const QString& path, const QString& title, const QStringList& lines) {
    QByteArray content = "BT\n/F1 16 Tf\n50 760 Td\n(" + Escaped(title) + ") Tj\n/F1 11 Tf\n16 TL\nT*\n";
    // Each ' operator moves down 16 points and prints. The title stands at 760 and T* moves to
    // 744, so the first line is at 728 and the fortieth at 104, still on the page; further lines
    // are dropped.
    for (const QString& line : lines.mid(0, 40))
        content += "(" + Escaped(line) + ") '\n";
    content += "ET\n";

    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    int number = 1;
    for (const QByteArray& object : objects) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(number++) + " 0 obj\n" + object + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the required free entry, so five objects give a size of 6. Every entry must be
    // exactly 20 bytes long, hence the padding and the space before the newline.
    pdf += "xref\n0 " + QByteArray::number(number) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(number) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";

    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit();
}
