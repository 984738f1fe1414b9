/*
 * Converts page images to stored bytes and back. JPEG and PNG share one path through Qt's image
 * writer, while PDF compresses the image as JPEG first and then paints it centred on an A4 page.
 * Decoding reverses this, with Poppler rendering PDF pages at the resolution asked for. The base64
 * functions wrap the bytes for the page files, and the resolution helpers translate between dots
 * per inch and the dots per metre a QImage holds.
 */
#include "registration/documents/DocPageCodec.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <memory>
#include <poppler-qt6.h>

namespace TDocPageCodec {

namespace {
constexpr double InchPerMetre = 39.3700787;
}

QString FileExt(const QString& format) {
    const QString upper = format.trimmed().toUpper();
    if (upper == u"JPEG" || upper == u"PNG" || upper == u"PDF")
        return QLatin1Char('.') + upper;
    return {};
}

QByteArray ToBase64Lines(const QByteArray& data) {
    const QByteArray plain = data.toBase64();
    QByteArray text;
    text.reserve(plain.size() + plain.size() / 76 * 2 + 2);
    // 100 bytes become 136 base64 characters, giving lines of 76 and 60; with two line ends that
    // is the 140 bytes reserved above.
    for (qsizetype at = 0; at < plain.size(); at += 76) {
        text += plain.mid(at, 76);
        text += "\r\n";
    }
    return text;
}

QByteArray FromBase64Text(const QByteArray& text) {
    QByteArray plain;
    plain.reserve(text.size());
    // The strict decoder below treats blanks and line ends as errors, so they are removed first.
    // Any other foreign character makes the whole result empty.
    for (const char c : text)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            plain += c;
    const auto result = QByteArray::fromBase64Encoding(plain, QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}

int DpiOf(const QImage& image) {
    // Rounding matters because the stored value is a whole number: 200 dpi is kept as 7874 dots
    // per metre, which converts back to 199.9996 and would be cut to 199.
    return image.dotsPerMeterX() > 0 ? int(std::lround(image.dotsPerMeterX() / InchPerMetre)) : 0;
}

void SetDpi(QImage& image, int dpi) {
    if (dpi <= 0)
        return;
    const int dpm = int(std::lround(dpi * InchPerMetre));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
}

// Also enlarges an image smaller than limit, so callers compare sizes first. With limit 1100, 1700
// x 2200 becomes 850 x 1100. The resolution is carried over unchanged although the pixel count
// differs.
QImage FitLongerSide(const QImage& image, int limit) {
    if (image.isNull() || limit <= 0)
        return image;
    QImage scaled = image.width() > image.height()
                        ? image.scaledToWidth(limit, Qt::FastTransformation)
                        : image.scaledToHeight(limit, Qt::FastTransformation);
    scaled.setDotsPerMeterX(image.dotsPerMeterX());
    scaled.setDotsPerMeterY(image.dotsPerMeterY());
    return scaled;
}

QByteArray Encode(const QImage& source, const QString& format, int quality, int dpi) {
    if (source.isNull())
        return {};
    const QString upper = format.trimmed().toUpper();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (upper == u"JPEG" || upper == u"PNG") {
        QImage image = upper == u"PNG" ? source.convertToFormat(QImage::Format_Grayscale8) : source;
        // JPEG has no transparency, so transparent areas are painted on white first.
        if (upper == u"JPEG" && image.hasAlphaChannel()) {
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            // The temporary painter ends with this statement, so flat is finished before it is
            // assigned.
            QPainter(&flat).drawImage(0, 0, image);
            image = flat;
        }
        SetDpi(image, dpi);
        QImageWriter writer(&buffer, upper == u"PNG" ? "png" : "jpeg");
        // Qt's PNG writer maps quality 0 to the strongest compression (level 9).
        writer.setQuality(upper == u"PNG" ? 0 : quality);
        if (!writer.write(image))
            return {};
        return bytes;
    }
    if (upper != u"PDF")
        return {};
    // The page image goes in as JPEG 70, flattened on white.
    QImage flat(source.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, source);
    QByteArray jpeg;
    {
        QBuffer jpegBuffer(&jpeg);
        jpegBuffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&jpegBuffer, "jpeg");
        writer.setQuality(70);
        writer.write(flat);
    }
    QImage page;
    page.loadFromData(jpeg, "JPEG");
    // If the JPEG cannot be read back, the uncompressed picture is used so that the page is not
    // lost.
    if (page.isNull())
        page = flat;
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // This sets the units of the viewport: at 200 dpi A4 is about 1654 x 2338. A 1700 x 2200 page
    // is fitted to 1654 x 2140, leaving about 99 units above and below.
    pdf.setResolution(dpi > 0 ? dpi : 200);
    QPainter painter(&pdf);
    const QRect area = painter.viewport();
    const QSize fitted = page.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(area.x() + (area.width() - fitted.width()) / 2,
                                   area.y() + (area.height() - fitted.height()) / 2),
                            fitted),
                      page);
    // Ending the painter completes the PDF; bytes returned before that would be an unfinished
    // document.
    painter.end();
    return bytes;
}

// A locked or unreadable document gives an empty list. Pages that fail to render are left out, so
// a list position need not equal the page number.
QList<QImage> PdfPages(const QByteArray& data, int dpi) {
    QList<QImage> pages;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(data);
    if (!document || document->isLocked())
        return pages;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    for (int i = 0; i < document->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        QImage image = page ? page->renderToImage(dpi, dpi) : QImage();
        if (image.isNull())
            continue;
        SetDpi(image, dpi);
        pages << image.convertToFormat(QImage::Format_RGB32);
    }
    return pages;
}

QImage Decode(const QByteArray& data, const QString& format, int pdfDpi) {
    const QString upper = format.trimmed().toUpper();
    if (upper == u"PDF") {
        const QList<QImage> pages = PdfPages(data, pdfDpi);
        return pages.isEmpty() ? QImage() : pages.first();
    }
    QImage image;
    // Any format other than PDF and PNG is read as JPEG; bytes that do not decode leave the image
    // null.
    image.loadFromData(data, upper == u"PNG" ? "PNG" : "JPEG");
    return image;
}

} // namespace TDocPageCodec
