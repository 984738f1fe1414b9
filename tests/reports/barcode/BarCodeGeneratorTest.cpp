/*
 * Checks the bar code generator by reading its pictures back: a test sets the type, text and
 * options, takes the image, and Decode hands it to ZXing, whose bytes must equal the text put in.
 * The presets are checked straight after construction, and texts that cannot be encoded must give
 * a null image.
 */
#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include "common/QtPrinters.h"
#include "reports/barcode/BarCodeGenerator.h"

namespace {

QList<QByteArray> Decode(const QImage& image, ZXing::BarcodeFormat format) {
    // ImageView only points at the pixels, so this copy must outlive the read. Qt pads each line
    // to a multiple of four bytes, so the line length is passed too: 101 grey pixels take 104
    // bytes.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    QList<QByteArray> found;
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
        if (r.isValid())
            found << QByteArray(reinterpret_cast<const char*>(r.bytes().data()), qsizetype(r.bytes().size()));
    return found;
}

TEST(BarCodeGenerator, PresetsBySymbology) {
    struct TCase {
        TBarCodeType Type;
        int Dpi, Width, Height, Human, Ratio, Security, Rows, Cols;
    };
    const TCase cases[] = {
        {BC_CODE39, 300, 2, 95, 2, 25, 0, 0, 0}, {BC_EXT39, 300, 2, 95, 5, 20, 0, 0, 0},
        {BC_CODE128, 300, 2, 48, 2, 25, 0, 0, 0}, {BC_ZIP, 85, 1, 1, 0, 0, 0, 0, 0},
        {BC_PDF417, 300, 1, 1, 0, 0, 8, 27, 13}, {BC_UPCA, 300, 2, 50, 0, 25, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        // Nothing is set after construction, so the values compared are the constructor's own for
        // that type.
        const TBarCodeGenerator g(c.Type);
        EXPECT_EQ(g.DPI, c.Dpi) << c.Type;
        EXPECT_EQ(g.BarWidth, c.Width) << c.Type;
        EXPECT_EQ(g.BarHeight, c.Height) << c.Type;
        EXPECT_EQ(g.HumanWhere, c.Human) << c.Type;
        EXPECT_EQ(g.Ratio, c.Ratio) << c.Type;
        EXPECT_EQ(g.pdfSecurity, c.Security) << c.Type;
        EXPECT_EQ(g.ForcedRows, c.Rows) << c.Type;
        EXPECT_EQ(g.ForcedCols, c.Cols) << c.Type;
        EXPECT_EQ(g.HumanSize, 10) << c.Type;
    }
    EXPECT_EQ(TBarCodeGenerator(BC_CODE39).HumanFace, "OCR A Extended");
    EXPECT_EQ(BC_PDF417 + 1, 16) << "the old library's type code";
}

TEST(BarCodeGenerator, Pdf417CarriesLatin1BytesAndTheAamvaSeparators) {
    TBarCodeGenerator g(BC_PDF417);
    g.pdfSecurity = 5;
    g.ForcedCols = 11;
    g.ForcedRows = 0;
    g.DPI = 100;
    // The byte \xd1 lies outside ASCII, which is why Decode compares raw bytes and not text. The O
    // after it is no hex digit, so the escape ends there.
    const QByteArray text("@\n\x1c\rAAMVA RBDMU\xd1OZ\nRBU\n\r");
    g.Text = text;
    const QImage image = g.Image();
    ASSERT_FALSE(image.isNull()) << g.LastError().toStdString();
    EXPECT_EQ(g.SymbolColumns(), 11);
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 100, 1);
    // Scaling by three without smoothing turns each dot into a block of 3 by 3, giving the reader
    // enough pixels per bar at this low resolution.
    EXPECT_EQ(Decode(image.scaled(image.size() * 3), ZXing::BarcodeFormat::PDF417), QList<QByteArray>{text});
}

TEST(BarCodeGenerator, ForcedRowsThatCannotHoldTheTextAreLeftToZint) {
    TBarCodeGenerator g(BC_PDF417);  // 27 rows x 13 columns at security 8 hold less than the codewords
    g.Text = QByteArray(120, 'A');
    const QImage image = g.Image();
    ASSERT_FALSE(image.isNull()) << g.LastError().toStdString();
    // The forced size has 27 x 13 = 351 places, while security level 8 alone takes 512 correction
    // codewords, so the symbol has to grow.
    EXPECT_GT(g.SymbolRows(), 27);
    EXPECT_EQ(Decode(image, ZXing::BarcodeFormat::PDF417), QList<QByteArray>{g.Text});
}

TEST(BarCodeGenerator, LinearCodesAndFailures) {
    TBarCodeGenerator code128(BC_CODE128);
    code128.Text = "CTRL-000123";
    EXPECT_EQ(Decode(code128.Image(), ZXing::BarcodeFormat::Code128), QList<QByteArray>{"CTRL-000123"});

    TBarCodeGenerator empty(BC_PDF417);
    EXPECT_TRUE(empty.Image().isNull());
    EXPECT_FALSE(empty.LastError().isEmpty());

    TBarCodeGenerator upc(BC_UPCA);
    upc.Text = "NOT DIGITS";
    EXPECT_TRUE(upc.Image().isNull()) << "characters the symbology lacks give no picture";
}

} // namespace
