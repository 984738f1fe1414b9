/*
 * Brings scanned pages and chosen files within the limits for resolution, side length and byte
 * size. For files, a PDF is first converted to a TIFF, each TIFF page is encoded, shrunk if needed
 * and decoded again, and other images go through the codec only when they exceed a limit; the
 * results reach the caller through the insert callback. Scanned pages take a separate path that
 * works on pixels alone, without encoding.
 */
#include "registration/documents/DocPageImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>
#include <tiffio.h>

#include "platform/DynamicLibrary.h"
#include "registration/documents/DocPageCodec.h"
#include "viewhub/ViewhubApi.h"

namespace {
QImage Resized(const QImage& image, int width, int height) {
    // A very narrow image could round to a side of 0, for which scaling gives a null image; at
    // least one pixel is kept.
    QImage scaled = image.scaled(qMax(1, width), qMax(1, height), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scaled.setDotsPerMeterX(image.dotsPerMeterX());
    scaled.setDotsPerMeterY(image.dotsPerMeterY());
    return scaled;
}

// Brings image to resolution target (when resample is set) and the longer side to at most limit.
QImage Shrunk(QImage image, int resolution, int target, int limit, bool resample) {
    // 3400 pixels at 400 dpi become 1700 at a target of 200. It works upwards too: 1500 pixels at
    // 150 dpi become 2000.
    if (resample && resolution > 0 && target > 0 && resolution != target)
        image = Resized(image, int(std::lround(double(image.width()) * target / resolution)),
                        int(std::lround(double(image.height()) * target / resolution)));
    if (resample)
        TDocPageCodec::SetDpi(image, target);
    // The side limit comes after resampling, so it applies to the final size. The comparison is
    // needed because FitLongerSide would enlarge a smaller image.
    if (qMax(image.width(), image.height()) > limit)
        image = TDocPageCodec::FitLongerSide(image, limit);
    return image;
}
} // namespace

QImage TDocPageImport::DownsizeScanned(const QImage& page, int scanDpi, int targetDpi, int maxDimension) {
    if (page.isNull())
        return page;
    // A 2550 x 3300 scan at 300 dpi would be 1700 x 2200 at 200. If maxDimension is 2000, the page
    // is scaled straight from the scan to 1545 x 2000, so its pixels are resampled only once.
    // Either way it is marked with the target resolution.
    if (scanDpi > targetDpi && targetDpi > 0) {
        const int width = int(std::lround(double(page.width()) * targetDpi / scanDpi));
        const int height = int(std::lround(double(page.height()) * targetDpi / scanDpi));
        QImage result;
        if (qMax(width, height) > maxDimension)
            result = width > height ? page.scaledToWidth(maxDimension, Qt::FastTransformation)
                                    : page.scaledToHeight(maxDimension, Qt::FastTransformation);
        else
            result = page.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        TDocPageCodec::SetDpi(result, targetDpi);
        return result;
    }
    // The scan is no finer than the target here, so only the side limit applies and the page keeps
    // the scan resolution.
    if (page.width() > maxDimension || page.height() > maxDimension) {
        QImage result = TDocPageCodec::FitLongerSide(page, maxDimension);
        TDocPageCodec::SetDpi(result, scanDpi);
        return result;
    }
    return page;
}

// False covers both a file that already fits and one that cannot be read or encoded; ImportFiles
// then reads the file directly.
bool TDocPageImport::ShrinkFileImage(const QString& fileName, const TLimits& limits, QByteArray& out) {
    const qint64 size = QFileInfo(fileName).size();
    if (size <= 0)
        return false;
    QImageReader reader(fileName);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    const int resolution = TDocPageCodec::DpiOf(image);
    // Either limit is enough to go on: a 150 dpi file under a limit of 200 is left alone while it
    // is small, but is encoded again once its bytes reach MaxSize.
    if (resolution <= limits.Dpi && size < limits.MaxSize)
        return false;
    // A file without a resolution is taken as already at the target.
    const QImage shrunk = Shrunk(image, resolution > 0 ? resolution : limits.Dpi, limits.Dpi, limits.MaxDimension, true);
    out = TDocPageCodec::Encode(shrunk, limits.Format, limits.Quality, limits.Dpi);
    return !out.isEmpty();
}

// The stream is replaced only after a successful encoding, so on false the caller still holds its
// original bytes.
bool TDocPageImport::ShrinkPageStream(QByteArray& stream, const TLimits& limits) {
    if (stream.size() <= 0)
        return false;
    const QImage image = TDocPageCodec::Decode(stream, limits.Format, limits.Dpi);
    if (image.isNull())
        return false;
    const int resolution = TDocPageCodec::DpiOf(image);
    if (resolution <= limits.Dpi && stream.size() < limits.MaxSize)
        return false;
    // Unlike ShrinkFileImage, this never resamples upwards: a page at or below the limit keeps its
    // resolution and is only capped in side length and encoded again.
    const QImage shrunk = Shrunk(image, resolution, limits.Dpi, limits.MaxDimension, resolution > limits.Dpi);
    const QByteArray encoded = TDocPageCodec::Encode(shrunk, limits.Format, limits.Quality,
                                                     resolution > limits.Dpi ? limits.Dpi : qMax(resolution, 1));
    if (encoded.isEmpty())
        return false;
    stream = encoded;
    return true;
}

QList<QImage> TDocPageImport::ReadTiffPages(const QString& fileName) {
    QList<QImage> pages;
    TIFF* tiff = TIFFOpen(QFile::encodeName(fileName).constData(), "r");
    if (!tiff)
        return pages;
    do {
        uint32_t width = 0, height = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        // In this loop continue still evaluates the while condition, so a skipped page moves on to
        // the next TIFF directory. The product is taken in 64 bits so that large sides cannot
        // overflow; the bound of 200 million pixels means at most 800 MB per page at four bytes
        // each.
        if (width == 0 || height == 0 || qint64(width) * height > 200'000'000)
            continue;
        // This format has four bytes per pixel and no padding between rows, so libtiff can fill
        // the buffer as a single raster.
        QImage image(int(width), int(height), QImage::Format_ARGB32);
        if (!TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(image.bits()), ORIENTATION_TOPLEFT, 0))
            continue;
        // libtiff packs ABGR; Qt's ARGB32 wants the red and blue channels swapped.
        image = image.rgbSwapped().convertToFormat(QImage::Format_RGB32);
        float xres = 0;
        uint16_t unit = RESUNIT_INCH;
        if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres) && xres > 0) {
            // The unit falls back to the TIFF default when the tag is absent. A value of 100 per
            // centimetre becomes 254 dpi.
            TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
            TDocPageCodec::SetDpi(image, int(std::lround(unit == RESUNIT_CENTIMETER ? xres * 2.54 : xres)));
        }
        pages << image;
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}

QString TDocPageImport::ConvertPdfToTiffFile(const QString& source, const QString& programFolder,
                                             const QString& imgTempFolder) {
    TDynamicLibrary library;
    if (!library.Load(QDir(programFolder).filePath(QStringLiteral(VIEWHUB_LIBRARY_FILE))))
        return {};
    auto convert = reinterpret_cast<TConvertPDFToTiffProc>(library.Symbol(VIEWHUB_CONVERT_PDF_TO_TIFF));
    if (!convert)
        return {};
    QDir().mkpath(imgTempFolder);
    const QString target = QDir(imgTempFolder).filePath(QStringLiteral("TEMP.TIFF"));
    // The target name is fixed, so a file left by an earlier conversion would otherwise be read as
    // this document if the conversion wrote nothing. For the same reason the pages must be read
    // before the next PDF is converted.
    QFile::remove(target);
    convert(reinterpret_cast<const char16_t*>(source.utf16()), reinterpret_cast<const char16_t*>(target.utf16()));
    return target;
}

void TDocPageImport::ImportFiles(const QStringList& names, const TLimits& limits, const QString& programFolder,
                                 const QString& imgTempFolder, const std::function<void(const QImage&)>& insert) {
    for (const QString& name : names) {
        // A name that is no existing file ends the whole import, with earlier pages already
        // inserted, while a PDF that cannot be converted is just skipped.
        if (!QFileInfo(name).isFile())
            break;
        QString file = name;
        const QString suffix = QFileInfo(name).suffix().toUpper();
        if (suffix == u"PDF") {
            file = ConvertPdfToTiffFile(name, programFolder, imgTempFolder);
            if (file.isEmpty())
                continue;
        }
        // Taken from the converted file, so a PDF goes through the TIFF branch.
        const QString kind = QFileInfo(file).suffix().toUpper();
        if (kind == u"TIF" || kind == u"TIFF") {
            for (const QImage& page : ReadTiffPages(file)) {
                QByteArray stream = TDocPageCodec::Encode(page, limits.Format, limits.Quality,
                                                          qMax(1, TDocPageCodec::DpiOf(page)));
                // The result can be ignored because the stream stays usable either way. Decoding
                // it afterwards hands over the page as the storage format renders it.
                ShrinkPageStream(stream, limits);
                const QImage image = TDocPageCodec::Decode(stream, limits.Format, limits.Dpi);
                if (!image.isNull())
                    insert(image);
            }
            continue;
        }
        QByteArray stream;
        QImage image;
        // A file within the limits is read as it is, which spares it another lossy encoding at
        // this point.
        if (ShrinkFileImage(file, limits, stream))
            image = TDocPageCodec::Decode(stream, limits.Format, limits.Dpi);
        else
            image = QImageReader(file).read();
        if (!image.isNull())
            insert(image);
    }
}
