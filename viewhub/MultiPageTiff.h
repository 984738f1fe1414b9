#pragma once
#include <QImage>
#include <QString>

struct tiff;

// Writes one multi-page TIFF file, every page an RGB image compressed as JPEG. Pages go to a
// temporary file beside the target; Commit() puts it in the target's place (replacing an existing
// file) and only a committed file is ever seen under the target name. Without Commit() the
// temporary file is removed. Every call returns false once something failed; Error() says what.
class TMultiPageTiff {
public:
    explicit TMultiPageTiff(const QString& fileName, int jpegQuality = 75);
    ~TMultiPageTiff();
    TMultiPageTiff(const TMultiPageTiff&) = delete;
    TMultiPageTiff& operator=(const TMultiPageTiff&) = delete;

    bool AddPage(const QImage& page, double dpi);
    bool Commit();

    int PageCount() const { return FPages; }
    const QString& Error() const { return FError; }

private:
    static int OnTiffError(tiff* file, void* self, const char* module, const char* format, va_list args);
    bool Fail(const QString& error);

    QString FFileName;
    QString FTempName;
    int FQuality;
    tiff* FTiff = nullptr;
    int FPages = 0;
    bool FFailed = false;
    QString FError;
};
