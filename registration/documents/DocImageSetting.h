#pragma once
#include <QString>

class TProfileIniFile;

// The scanner and image settings of the document frame, read from DOCIMAGESCAN.INI section
// "SCANNER". Resolution and quality are stored as indexes (resolution = index x 100 + 200,
// quality = index x 10 + 70). The device options are read only when a device is named; the
// place of new pages is read whenever it is stored (0 when neither it nor a device is).
class TDocImageSetting {
public:
    static inline const QString Section = QStringLiteral("SCANNER");

    int fDPI = 200;
    int fQuality = 70;
    QString fNAME;
    bool fDUPLEXSCAN = false;
    bool fSHOWSCANNERDIALOG = false;
    bool fDELETEBLANK = false;
    int fINSERTIMAGEPLACE = 0;

    static TDocImageSetting ReadScannerSettings(const TProfileIniFile& ini);
    static int DpiOfIndex(int index) { return index * 100 + 200; }
    static int QualityOfIndex(int index) { return index * 10 + 70; }
};

// Where new pages go (the items of "New Image Place", in order).
enum TInsertImagePlace { ipBeforeCurrent = 0, ipAfterCurrent = 1, ipReplaceCurrent = 2, ipTop = 3, ipBottom = 4 };
