#include "registration/documents/DocImageSetting.h"

#include <QtGlobal>

#include "shell/ProfileIniFile.h"

TDocImageSetting TDocImageSetting::ReadScannerSettings(const TProfileIniFile& ini) {
    TDocImageSetting setting;
    // An index outside the lists would give a resolution or quality no control offers.
    setting.fDPI = DpiOfIndex(qBound(0, ini.ReadInteger(Section, QStringLiteral("DPI"), 0), 3));
    setting.fQuality = QualityOfIndex(qBound(0, ini.ReadInteger(Section, QStringLiteral("QUALITY"), 0), 3));
    if (ini.SectionExists(Section))
        setting.fNAME = ini.ReadString(Section, QStringLiteral("NAME"));
    if (!setting.fNAME.isEmpty()) {
        setting.fDUPLEXSCAN = ini.ReadString(Section, QStringLiteral("DUPLEXSCAN")) == u"1";
        setting.fSHOWSCANNERDIALOG = ini.ReadString(Section, QStringLiteral("SHOWSCANNERDIALOG")) == u"1";
        setting.fDELETEBLANK = ini.ReadBool(Section, QStringLiteral("DELETEBLANK"), true);
    }
    // Pages added from files go by the stored place too, so it counts without a device.
    setting.fINSERTIMAGEPLACE = qBound(
        0, ini.ReadInteger(Section, QStringLiteral("INSERTIMAGEPLACE"), setting.fNAME.isEmpty() ? 0 : 4), 4);
    return setting;
}
