#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// How a document page is stored: the image encoded in the station's storage format ("JPEG",
// "PNG" or "PDF") and the encoded bytes as base64 text in lines of 76 characters, each line
// ended by CR LF. The page files are shared with the document-image service and the cover-sheet
// report, which writes them as one line; both read back.
namespace TDocPageCodec {
// ".JPEG", ".PNG" or ".PDF" for a storage format; empty for any other format.
QString FileExt(const QString& format);
QByteArray ToBase64Lines(const QByteArray& data);
// Empty when the text holds anything but base64 characters and line ends.
QByteArray FromBase64Text(const QByteArray& text);
// JPEG at quality with dpi; PNG as 8-bit grey at level 9 with dpi; PDF as one A4 page with the
// image (white behind transparency) compressed as JPEG 70. Empty for another format or a null image.
QByteArray Encode(const QImage& image, const QString& format, int quality, int dpi);
// The first page of a PDF, the image of a JPEG or PNG; null when the bytes are not one.
QImage Decode(const QByteArray& data, const QString& format, int pdfDpi = 150);
// Every page of a PDF rendered at dpi.
QList<QImage> PdfPages(const QByteArray& data, int dpi);
// The image's horizontal resolution in dots per inch (rounded), 0 when the image has none.
int DpiOf(const QImage& image);
void SetDpi(QImage& image, int dpi);
// Resampled without filter so the longer side is limit (landscape: the width).
QImage FitLongerSide(const QImage& image, int limit);
} // namespace TDocPageCodec
