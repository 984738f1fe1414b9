/*
 * Decodes a TIFF with libtiff so tests can check what was really written, and measures how much of
 * an image is dark to tell a drawn page from a blank one.
 */
#include "TiffRead.h"

#include <QFile>
#include <tiffio.h>

// A file that can't be opened gives an empty list. A page whose pixels can't be decoded is still
// listed, with a null Image, so the page count stays right.
QList<TTiffPage> ReadTiffPages(const QString& path) {
    QList<TTiffPage> pages;
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return pages;
    do {
        TTiffPage page;
        uint16_t compression = 0;
        uint32_t width = 0, height = 0;
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &page.XResolution);
        page.Compression = compression;
        page.Width = static_cast<int>(width);
        page.Height = static_cast<int>(height);
        QImage image(page.Width, page.Height, QImage::Format_RGBA8888);
        // Asks for the top row first, as QImage stores it; libtiff would otherwise start at the
        // bottom.
        if (TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<uint32_t*>(image.bits()), ORIENTATION_TOPLEFT, 0))
            page.Image = image;
        pages << page;
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return pages;
}

double DarkShare(const QImage& image) {
    // Without this, a null image would divide zero by zero.
    if (image.isNull())
        return 0;
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    return double(dark) / (double(image.width()) * image.height());
}
