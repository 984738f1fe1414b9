#pragma once
#include <QString>

// Turns every page of a PDF file into one page of a multi-page, JPEG-compressed TIFF (the image
// the document imaging stores as a scanned document). Pages are rendered at Dpi; a page so large
// that it would pass MaxPixels on its longer side is rendered at a lower resolution instead.
// The target's type follows its extension: ".tif" and ".tiff" (any case); another extension
// writes nothing. An existing target is replaced only by a completely written file.
class TPdfTiffConverter {
public:
    enum TResult { crWritten, crNoSource, crUnreadable, crUnsupportedTarget, crWriteFailed };

    static constexpr double DefaultDpi = 200.0;
    static constexpr int DefaultJpegQuality = 75;
    static constexpr int MaxPixels = 8000;

    explicit TPdfTiffConverter(double dpi = DefaultDpi, int jpegQuality = DefaultJpegQuality);

    // A source that is not an existing file gives crNoSource and writes nothing.
    TResult ConvertPDFToTiff(const QString& source, const QString& dest);
    const QString& Error() const { return FError; }

private:
    double FDpi;
    int FQuality;
    QString FError;
};
