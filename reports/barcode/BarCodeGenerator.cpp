/*
 * Turns the text and settings of a generator into a black-on-white picture. The constructor sets
 * the starting values of a symbology, and Image() has zint encode Text, then paints the set
 * modules of the resulting matrix itself. Zint decides which modules are dark, while the dots they
 * cover are worked out here from BarWidth, BarHeight and DPI. Each call of Image() first resets
 * the error text and the row and column counts, so they describe the latest call.
 */
#include "reports/barcode/BarCodeGenerator.h"

#include <QPainter>
#include <memory>
#include <zint.h>

namespace {

// Variants without a zint code of their own here share one: BC_CODE128A and BC_CODE128C both
// become BARCODE_CODE128. The switch has no default, so a compiler can warn when a new enumerator
// is not mapped.
int ZintType(TBarCodeType type) {
    switch (type) {
    case BC_UPCA: return BARCODE_UPCA;
    case BC_UPCE: case BC_UPCE0: case BC_UPCE1: return BARCODE_UPCE;
    case BC_EANJAN13: case BC_EANJAN8: return BARCODE_EANX;
    case BC_CODE39: return BARCODE_CODE39;
    case BC_EXT39: return BARCODE_EXCODE39;
    case BC_INT25: return BARCODE_C25INTER;
    case BC_CODE128: case BC_CODE128A: case BC_CODE128C: return BARCODE_CODE128;
    case BC_CODE128B: return BARCODE_CODE128B;
    case BC_CODABAR: return BARCODE_CODABAR;
    case BC_ZIP: return BARCODE_POSTNET;
    case BC_MSIPLESSEY: return BARCODE_MSI_PLESSEY;
    case BC_CODE93: case BC_EXT93: return BARCODE_CODE93;
    case BC_UCC128: return BARCODE_GS1_128;
    case BC_HIBC: return BARCODE_HIBC_128;
    case BC_PDF417: return BARCODE_PDF417;
    case BC_CODE49: return BARCODE_CODE49;
    case BC_CODE16KAUTO: case BC_CODE16KA: case BC_CODE16KB: case BC_CODE16KC: return BARCODE_CODE16K;
    case BC_MAXICODE: return BARCODE_MAXICODE;
    }
    return BARCODE_CODE128;
}

// Zint packs eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
bool ModuleSet(const zint_symbol& s, int row, int col) {
    return (s.encoded_data[row][col >> 3] >> (col & 7)) & 1;
}

struct TSymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

// Symbologies without a case keep the member defaults from the header. BC_ZIP at 85 DPI and
// BarWidth 1 gives a module of 0.85 dots, rounded to 1.
TBarCodeGenerator::TBarCodeGenerator(TBarCodeType aBarCodeType) : BarCodeType(aBarCodeType) {
    switch (aBarCodeType) {
    case BC_CODE39:
        BarWidth = 2; BarHeight = 95; HumanWhere = 2; HumanFace = "OCR A Extended"; Ratio = 25;
        break;
    case BC_EXT39:
        BarWidth = 2; BarHeight = 95; HumanWhere = 5; HumanFace = "Arial"; HumanStyle = 1; Ratio = 20;
        break;
    case BC_CODE128:
        BarWidth = 2; BarHeight = 48; HumanWhere = 2; HumanFace = "OCR A Extended"; Ratio = 25;
        break;
    case BC_ZIP:
        DPI = 85; BarWidth = 1; BarHeight = 1; Ratio = 0;
        break;
    case BC_PDF417:
        BarWidth = 1; BarHeight = 1; Ratio = 0; pdfSecurity = 8; ForcedRows = 27; ForcedCols = 13;
        break;
    default:
        break;
    }
}

QImage TBarCodeGenerator::Image() {
    Error.clear();
    Rows = Columns = 0;
    if (Text.isEmpty()) {
        Error = QStringLiteral("No data to encode.");
        return QImage();
    }
    std::unique_ptr<zint_symbol, TSymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        Error = QStringLiteral("Out of memory.");
        return QImage();
    }
    // Clears the symbol first because a second attempt reuses it. Out-of-range PDF417 settings
    // become -1 or 0, which leave the choice to zint.
    auto encode = [&](int rows) {
        ZBarcode_Clear(symbol.get());
        symbol->symbology = ZintType(BarCodeType);
        symbol->input_mode = DATA_MODE;
        if (BarCodeType == BC_PDF417) {
            symbol->option_1 = pdfSecurity >= 0 && pdfSecurity <= 8 ? pdfSecurity : -1;
            symbol->option_2 = ForcedCols > 0 && ForcedCols <= 30 ? ForcedCols : 0;
            symbol->option_3 = rows;
        }
        return ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(Text.constData()),
                               int(Text.size()));
    };
    int rc = encode(BarCodeType == BC_PDF417 && ForcedRows >= 3 && ForcedRows <= 90 ? ForcedRows : 0);
    if (rc >= ZINT_ERROR && BarCodeType == BC_PDF417 && ForcedRows > 0)
        rc = encode(0);  // the forced rows cannot hold the text: zint's rows
    // Return codes below ZINT_ERROR are warnings and still leave a symbol to draw.
    if (rc >= ZINT_ERROR) {
        Error = QString::fromLatin1(symbol->errtxt);
        return QImage();
    }
    // Module size in dots: BarWidth hundredths of an inch at DPI.
    const int module = qMax(1, qRound(qMax(1, BarWidth) * DPI / 100.0));
    // With BarWidth 2 at 300 DPI a module is 6 dots and this margin 12 dots on each side.
    const int quiet = 2 * module;
    const int width = symbol->width;
    int height = 0;
    QList<int> rowHeights;
    for (int r = 0; r < symbol->rows; ++r) {
        // A single row takes BarHeight but at least ten modules: 48 at 300 DPI is 144 dots.
        // Stacked symbols other than PDF417 scale zint's own row heights.
        int h;
        if (BarCodeType == BC_PDF417)
            h = 3 * module;
        else if (symbol->rows == 1)
            h = qMax(module * 10, qRound(BarHeight * DPI / 100.0));
        else
            h = qMax(1, qRound(symbol->row_height[r] * module));
        rowHeights << h;
        height += h;
    }
    QImage image(width * module + 2 * quiet, height + 2 * quiet, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Qt stores dots per metre: 300 DPI becomes 11811.
    image.setDotsPerMeterX(qRound(DPI / 0.0254));
    image.setDotsPerMeterY(qRound(DPI / 0.0254));
    QPainter painter(&image);
    int y = quiet;
    for (int r = 0; r < symbol->rows; ++r) {
        for (int c = 0; c < width; ++c)
            if (ModuleSet(*symbol, r, c))
                painter.fillRect(quiet + c * module, y, module, rowHeights[r], Qt::black);
        y += rowHeights[r];
    }
    painter.end();
    if (BarCodeType == BC_PDF417) {
        // Read from the finished symbol, so after the fallback this is zint's row count and not
        // ForcedRows.
        Rows = symbol->rows;
        Columns = symbol->option_2;
    }
    return image;
}
