#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TGlobal;

// What the deal documents (the Documents page, its loader and the online deal export) need of
// the application object, the settings, the host link and the main window. The composition root
// fills it; tests fill the parts they drive. A function left empty does what is named beside it.
struct TDocServices {
    // The application object's document folders (each with a trailing "/"); empty: none.
    std::function<QString()> ImageDataPath, ImageDataIniFile, DocImageScanIniFile, ImgTempPath;
    // The folder of the program (Progress and libViewhub.so lie there); empty: none.
    std::function<QString()> ProgramFolder;
    // The settings facade (image settings, DocT.ini, Ostrel settings); nullptr: defaults.
    std::function<TGlobal*()> Settings;
    // Sends a DOCU record for the deal (THost.SendDocumentToHost) and gives the host's answer
    // ("Pass", "Pass2".., or a message); reasons receives the rejection reasons. Empty: the
    // answer "Document transmission is not available".
    std::function<QString(const QString& control, const QString& key, QStringList& reasons)> SendDocumentToHost;
    // The current company's host code (TCompany.MarlowCode); empty: "".
    std::function<QString()> CompanyCMF;
    // The communications library's region ("PROD", "TEST"); empty: "".
    std::function<QString()> HostRegion;
    // Opens a web address; false when it could not be opened. Empty: false.
    std::function<bool(const QString& url)> OpenUrl;
    // The error log; empty: nothing.
    std::function<void(const QString& line)> Log;

    QString Path(const std::function<QString()>& f) const { return f ? f() : QString(); }

    static const TDocServices& Current();
    static void Set(const TDocServices& services);
};
