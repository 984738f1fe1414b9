/*
 * Converts small PDFs to TIFF and reads the result back to check page count, compression, size and
 * resolution. The failure tests compare the returned result code and make sure that no target file
 * appears, or that an earlier one stays as it was.
 */
#include "common/TempRoot.h"
#include "TestPdf.h"
#include "TiffRead.h"
#include "viewhub/PdfTiffConverter.h"

#include <QDir>
#include <tiffio.h>

class PdfTiffConverterTest : public TTempRootTest {
protected:
    // The source is in.pdf each time, so a second call in one test overwrites the first.
    QString Pdf(const QStringList& pages) {
        const QString path = TempPath("in.pdf");
        EXPECT_TRUE(TestPdf::WritePages(path, pages));
        return path;
    }
    QStringList FolderFiles(const QString& folder) { return QDir(folder).entryList(QDir::Files); }
    TPdfTiffConverter Converter;
};

TEST_F(PdfTiffConverterTest, EveryPageBecomesOneJpegPageOfTheTiff) {
    const QString dest = TempPath("IMGTEMP/TEMP.TIFF");
    // The target's folder is made beforehand, because the converter fails when it is missing.
    QDir().mkpath(TempPath("IMGTEMP"));
    ASSERT_EQ(Converter.ConvertPDFToTiff(Pdf({"Alpha", "Bravo", "Charlie"}), dest), TPdfTiffConverter::crWritten)
        << qPrintable(Converter.Error());
    const QList<TTiffPage> pages = ReadTiffPages(dest);
    ASSERT_EQ(pages.size(), 3);
    // The size follows from inches times resolution, with 2 pixels allowed for rounding. At 100
    // dpi, for example, a letter page would be 850 by 1100.
    for (const TTiffPage& page : pages) {
        EXPECT_EQ(page.Compression, COMPRESSION_JPEG);
        // Letter size at the default resolution.
        EXPECT_NEAR(page.Width, 8.5 * TPdfTiffConverter::DefaultDpi, 2);
        EXPECT_NEAR(page.Height, 11 * TPdfTiffConverter::DefaultDpi, 2);
        EXPECT_FLOAT_EQ(page.XResolution, TPdfTiffConverter::DefaultDpi);
        // The page's text is in the picture: not blank, not black.
        const double dark = DarkShare(page.Image);
        // Between 0.05 and 5 percent of the picture has to be dark.
        EXPECT_GT(dark, 0.0005);
        EXPECT_LT(dark, 0.05);
    }
    EXPECT_EQ(FolderFiles(TempPath("IMGTEMP")), QStringList{"TEMP.TIFF"}); // no temporary file left
}

TEST_F(PdfTiffConverterTest, MissingSourceWritesNothing) {
    const QString dest = TempPath("out.tiff");
    EXPECT_EQ(Converter.ConvertPDFToTiff(TempPath("nowhere.pdf"), dest), TPdfTiffConverter::crNoSource);
    // A null path and a folder count as a missing source too.
    EXPECT_EQ(Converter.ConvertPDFToTiff(QString(), dest), TPdfTiffConverter::crNoSource);
    EXPECT_EQ(Converter.ConvertPDFToTiff(TempPath(""), dest), TPdfTiffConverter::crNoSource); // a folder
    EXPECT_FALSE(QFile::exists(dest));
}

TEST_F(PdfTiffConverterTest, AnExistingTargetIsReplacedOnlyByAGoodResult) {
    const QString dest = TempPath("out.tif");
    ASSERT_EQ(Converter.ConvertPDFToTiff(Pdf({"One", "Two"}), dest), TPdfTiffConverter::crWritten);
    ASSERT_EQ(ReadTiffPages(dest).size(), 2);

    // An unreadable PDF leaves the earlier file as it was.
    QFile bad(TempPath("bad.pdf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The header looks like a PDF, so the file passes as a source and fails only when it is read.
    bad.write("%PDF-1.4\nthis is no pdf at all\n");
    bad.close();
    EXPECT_EQ(Converter.ConvertPDFToTiff(bad.fileName(), dest), TPdfTiffConverter::crUnreadable);
    EXPECT_EQ(ReadTiffPages(dest).size(), 2);

    // A good one replaces it.
    ASSERT_EQ(Converter.ConvertPDFToTiff(Pdf({"Only"}), dest), TPdfTiffConverter::crWritten);
    // One page instead of two proves that the new file took the old one's place.
    EXPECT_EQ(ReadTiffPages(dest).size(), 1);
    // No ".part" file may remain, neither from the failed run nor from the good ones.
    EXPECT_EQ(FolderFiles(TempPath("")).filter(".part").size(), 0);
}

TEST_F(PdfTiffConverterTest, TargetsThatAreNoTiffOrCannotBeWrittenFail) {
    const QString source = Pdf({"Page"});
    // The target's extension is refused before anything is written.
    EXPECT_EQ(Converter.ConvertPDFToTiff(source, TempPath("out.png")), TPdfTiffConverter::crUnsupportedTarget);
    EXPECT_FALSE(QFile::exists(TempPath("out.png")));
    // With a TIFF name but no folder to write into, the result is a write failure with an error
    // text.
    EXPECT_EQ(Converter.ConvertPDFToTiff(source, TempPath("no/such/folder/out.tiff")), TPdfTiffConverter::crWriteFailed);
    EXPECT_FALSE(Converter.Error().isEmpty());
}
