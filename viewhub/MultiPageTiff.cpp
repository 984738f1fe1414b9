/*
 * Writes pages through libtiff into a reserved temporary file and renames it over the target at
 * the end. The order is construction, AddPage for each page, then one Commit. FFailed ties the
 * steps together: Fail() and the libtiff error handler both set it, later calls stop on it, and
 * the first message is the one that stays. The destructor closes and removes whatever wasn't
 * committed.
 */
#include "viewhub/MultiPageTiff.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdarg>
#include <cstdio>
#include <tiffio.h>

TMultiPageTiff::TMultiPageTiff(const QString& fileName, int jpegQuality)
    : FFileName(fileName), FQuality(jpegQuality) {
    if (!TIFFIsCODECConfigured(COMPRESSION_JPEG)) {
        Fail(QStringLiteral("This libtiff has no JPEG codec."));
        return;
    }
    // Reserve a unique temporary name in the target's folder, so the final rename stays on one
    // file system and replaces the target in one step.
    QTemporaryFile reserve(QFileInfo(fileName).absoluteFilePath() + QStringLiteral(".XXXXXX.part"));
    // The file must outlive this local object; from here on the destructor of TMultiPageTiff is in
    // charge of removing it.
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
        Fail(QStringLiteral("Cannot create a file in the folder of %1: %2").arg(fileName, reserve.errorString()));
        return;
    }
    // Read after opening, because only then have the X's been replaced by the unique part.
    FTempName = reserve.fileName();
    reserve.close();

    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // The handlers belong to this one file and not to the process, and the error handler gets the
    // writer itself. Returning 1 keeps libtiff from passing messages on to its global handlers.
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TMultiPageTiff::OnTiffError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(
        options, [](tiff*, void*, const char*, const char*, va_list) { return 1; }, nullptr);
    FTiff = TIFFOpenExt(QFile::encodeName(FTempName).constData(), "w", options);
    TIFFOpenOptionsFree(options);
    // If the handler has already stored libtiff's own message, that one is kept.
    if (!FTiff)
        Fail(QStringLiteral("Cannot open %1 for writing.").arg(FTempName));
}

TMultiPageTiff::~TMultiPageTiff() {
    // Null after a successful Commit or when opening failed. Closing comes before removing, since
    // closing still writes.
    if (FTiff)
        TIFFClose(FTiff);
    if (!FTempName.isEmpty())
        QFile::remove(FTempName);
}

int TMultiPageTiff::OnTiffError(tiff*, void* self, const char* module, const char* format, va_list args) {
    // Longer messages are cut to 511 characters.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    auto* writer = static_cast<TMultiPageTiff*>(self);
    writer->FFailed = true;
    if (writer->FError.isEmpty())
        writer->FError = QString::fromLocal8Bit(module ? module : "") + QStringLiteral(": ") + QString::fromLocal8Bit(text);
    return 1;
}

// Returns false so that callers can set the error and leave in one statement.
bool TMultiPageTiff::Fail(const QString& error) {
    FFailed = true;
    if (FError.isEmpty())
        FError = error;
    return false;
}

bool TMultiPageTiff::AddPage(const QImage& page, double dpi) {
    // Also covers a failed constructor, after which FTiff may be null.
    if (FFailed)
        return false;
    if (page.isNull())
        return Fail(QStringLiteral("Page %1 has no image.").arg(FPages + 1));
    // Three bytes per pixel in RGB order match the three contiguous 8-bit samples declared below.
    const QImage rgb = page.convertToFormat(QImage::Format_RGB888);
    const auto width = static_cast<uint32_t>(rgb.width());
    const auto height = static_cast<uint32_t>(rgb.height());

    TIFFSetField(FTiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(FTiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(FTiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(FTiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(FTiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(FTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(FTiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    // YCbCr is what JPEG stores; the codec converts from the RGB rows written here.
    TIFFSetField(FTiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    // The JPEG tags exist only once the compression has been set, so that call must come earlier.
    TIFFSetField(FTiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    TIFFSetField(FTiff, TIFFTAG_JPEGQUALITY, FQuality);
    // The codec chooses the strip height from the image layout, so it is asked after size, samples
    // and compression are set.
    TIFFSetField(FTiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(FTiff, 0));
    TIFFSetField(FTiff, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(FTiff, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
    TIFFSetField(FTiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Pages are numbered from 0; a total of 0 means that the number of pages isn't known.
    TIFFSetField(FTiff, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(FPages), static_cast<uint16_t>(0));

    for (uint32_t row = 0; row < height && !FFailed; ++row) {
        auto* line = const_cast<uchar*>(rgb.constScanLine(static_cast<int>(row)));
        if (TIFFWriteScanline(FTiff, line, row, 0) < 0)
            Fail(QStringLiteral("Cannot write page %1.").arg(FPages + 1));
    }
    // Finishes this page and starts an empty directory, which is why the tags are set again for
    // each page.
    if (!FFailed && !TIFFWriteDirectory(FTiff))
        Fail(QStringLiteral("Cannot finish page %1.").arg(FPages + 1));
    if (FFailed)
        return false;
    ++FPages;
    return true;
}

bool TMultiPageTiff::Commit() {
    if (FFailed)
        return false;
    if (FPages == 0)
        return Fail(QStringLiteral("There are no pages to write."));
    TIFFClose(FTiff);
    FTiff = nullptr;
    // Closing flushes the remaining data, and an error there arrives only through the handler, so
    // the flag is checked again before the target is replaced.
    if (FFailed)
        return false;
    // rename(2) replaces an existing target in one step.
    if (std::rename(QFile::encodeName(FTempName).constData(), QFile::encodeName(FFileName).constData()) != 0)
        return Fail(QStringLiteral("Cannot replace %1.").arg(FFileName));
    // The temporary name no longer exists, so the destructor has nothing to remove.
    FTempName.clear();
    return true;
}
