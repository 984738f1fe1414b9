#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// The symbologies, in their fixed order; the old library's type code is the ordinal plus 1.
enum TBarCodeType {
    BC_UPCA, BC_UPCE, BC_EANJAN13, BC_EANJAN8, BC_CODE39, BC_EXT39, BC_INT25, BC_CODE128, BC_CODABAR,
    BC_ZIP, BC_MSIPLESSEY, BC_CODE93, BC_EXT93, BC_UCC128, BC_HIBC, BC_PDF417, BC_UPCE0, BC_UPCE1,
    BC_CODE128A, BC_CODE128B, BC_CODE128C, BC_CODE49, BC_CODE16KAUTO, BC_CODE16KA, BC_CODE16KB,
    BC_CODE16KC, BC_MAXICODE,
};

// Makes barcode pictures with zint. Create sets the preset of the symbology (resolution, bar
// width, bar height, PDF417 security level, rows and columns); callers may change any setting
// before asking for the picture. The picture is handed over in memory (never through the
// system clipboard, so personal data stays in the program).
//
// Sizes: BarWidth is the narrow module in hundredths of an inch and the picture is drawn at
// DPI dots per inch (a 1/100-inch module is 3 dots at 300 dpi); PDF417 rows are three modules
// high. Rows 0 lets zint choose the rows; forced rows that cannot hold the text are dropped
// and zint's rows used. Image() gives a null picture when the text cannot be encoded (empty,
// too long, characters the symbology lacks); LastError says why.
class TBarCodeGenerator {
public:
    explicit TBarCodeGenerator(TBarCodeType aBarCodeType);

    TBarCodeType BarCodeType;
    int Rotation = 0, Color = 0, BarWidth = 2, BarHeight = 50, HumanWhere = 0;
    QString HumanFace;
    int HumanSize = 10, HumanStyle = 0, Supplement = 0, Ratio = 25, CheckSum = 0;
    int pdfSecurity = 0, ForcedRows = 0, ForcedCols = 0, AddDotsToSpace = 0, AddDotsToBar = 0;
    QByteArray Text;  // 8-bit (Latin-1) data
    int DPI = 300;

    QImage Image();
    const QString& LastError() const { return Error; }
    // Rows and columns of the last PDF417 picture made (0 before).
    int SymbolRows() const { return Rows; }
    int SymbolColumns() const { return Columns; }

private:
    QString Error;
    int Rows = 0, Columns = 0;
};
