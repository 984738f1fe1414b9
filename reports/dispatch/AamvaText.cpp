/*
 * Encodes one deal row as the byte record for a registration card's bar code. The subfile is put
 * together as text first and converted to Latin-1 before the header is written, because the header
 * carries its length in bytes. The order of the elements is the order of the appends.
 */
#include "reports/dispatch/AamvaText.h"

#include "platform/Latin1.h"
#include "reports/engine/ReportDataSet.h"
#include "reports/forms/ReportFormat.h"

namespace {

// Fills up with spaces on the right but never cuts: a longer value passes through whole.
QString Padded(const QString& value, int width) {
    return value.size() >= width ? value : value.leftJustified(width);
}

} // namespace

QByteArray TAamvaText::Build(const TReportDataSet& row, const QString& issuerId) {
    auto f = [&row](const char* name) { return row.FieldText(QLatin1String(name)); };
    auto element = [](const char* id, const QString& value) { return QLatin1String(id) + value + QLatin1Char('\n'); };

    QString plate = Padded(f("Plate"), 9);
    // A temporary registration has no plate to show yet; the seven characters of "ONORDR!" get two
    // spaces to reach the width of nine.
    if (TReportFormat::IsTempRegistration(row, QLatin1Char('P')))
        plate = Padded(QStringLiteral("ONORDR!"), 9);
    const QString expiry = f("PlateExpDate").trimmed().isEmpty() ? QStringLiteral("20991231") : f("PlateExpDate");
    const QString decal = f("Fee2").trimmed().isEmpty() ? QStringLiteral("20991231") : f("Fee2");

    QString subfile = QStringLiteral("RG");
    subfile += element("RBB", f("PlateIssueDate"));
    subfile += element("RAG", expiry);
    subfile += element("RAM", plate);
    subfile += element("RBD", f("Own1LastName"));
    subfile += element("RBE", f("Own1FirstName"));
    subfile += element("RBI", f("OwnAddress1") + QLatin1Char(' ') + f("OwnAddress2"));
    subfile += element("RBK", f("OwnCity"));
    subfile += element("RBL", f("OwnState"));
    subfile += element("RBM", f("OwnZip"));
    subfile += element("VAD", Padded(f("VehVin"), 17));
    subfile += element("VAK", Padded(f("VehMake"), 4));
    subfile += element("VAL", Padded(f("VehYear"), 4));
    subfile += element("VAO", Padded(f("VehBody"), 2));
    subfile += element("RBT", decal);
    subfile += element("RBU", QString());
    // Any type other than "I" takes this branch, an empty one included.
    if (f("Own1Type") != QLatin1String("I"))
        subfile += QStringLiteral("BBC") + f("Own1LastName") + f("Own1FirstName");

    const QByteArray body = TLatin1::FromText(subfile);
    QByteArray text;
    text += '@';
    text += '\n';
    text += char(0x1C);
    text += '\r';
    text += "AAMVA";
    // An issuer of "1234" becomes "001234"; a longer text is cut to its first six characters.
    text += TLatin1::FromText(issuerId.left(6).rightJustified(6, QLatin1Char('0')));
    text += "01";
    text += "01";
    // The offset is 19 header bytes plus the 10 of this designator ("RG", four digits of offset,
    // four of length), so the subfile starts at byte 29.
    text += "RG0029";
    // A subfile of 312 bytes is written as "0312".
    text += QByteArray::number(body.size()).rightJustified(4, '0');
    text += body;
    text += '\r';
    return text;
}
