#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Bringing pages into the document strip: scanned pages and image files are brought down to the
// configured resolution and size; multi-page TIFF files give one page each; PDF files are turned
// into a TIFF by the PDF viewer library first. All resampling is without filter.
class TDocPageImport {
public:
    struct TLimits {
        QString Format = QStringLiteral("JPEG"); // storage format
        int Quality = 70;
        int Dpi = 200;           // target resolution T
        int MaxDimension = 2000; // M
        int MaxSize = 1024;      // S, bytes
    };

    // A scanned page of resolution scanDpi brought to the target resolution and the size limit.
    static QImage DownsizeScanned(const QImage& page, int scanDpi, int targetDpi, int maxDimension);
    // False when the file is used as it is (size 0, or resolution at most T and size below S);
    // otherwise out holds the file's image re-encoded in the storage format.
    static bool ShrinkFileImage(const QString& fileName, const TLimits& limits, QByteArray& out);
    // The same for a page already encoded in the storage format (resampled only above T).
    static bool ShrinkPageStream(QByteArray& stream, const TLimits& limits);
    // Every page of a TIFF file; empty when it cannot be read.
    static QList<QImage> ReadTiffPages(const QString& fileName);
    // Converts a PDF into imgTempFolder/TEMP.TIFF through libViewhub.so of programFolder; the
    // target's name, or empty when the library or its export is missing.
    static QString ConvertPdfToTiffFile(const QString& source, const QString& programFolder, const QString& imgTempFolder);

    // The file loop of "File": each name in turn, stopping at the first that is not an existing
    // file; every page found goes to insert (decoded from the storage format).
    static void ImportFiles(const QStringList& names, const TLimits& limits, const QString& programFolder,
                            const QString& imgTempFolder, const std::function<void(const QImage&)>& insert);
};
