#pragma once
#include <QDir>
#include <QString>

#include "common/HostSession.h"
#include "external/Gatewire/GatewireSettings.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/GatewireLibrary.h"
#include "registration/documents/DocServices.h"

// The deal documents of an entry form through the stand-in web-service library (libGatewire.so)
// and the document folders under a program folder: what a fixture needs for the Documents page
// to load, save and hand in. Needs the communications library of the host session loaded and
// the user on it; its steps assert, so call them inside ASSERT_NO_FATAL_FAILURE.
class TRegDocsSession {
public:
    void StartDocs(THostSessionFixture& session, const QString& dataRoot, const QString& binFolder,
                   const QString& programFolder) {
        GatewireIni = TGatewireSettings(dataRoot + "/Gatewire/Gatewire.ini");
        TCacheValues::SetLibrary(&session.Lib);
        ASSERT_TRUE(Gatewire.Load(binFolder + "/libGatewire.so"));
        TGatewireLibrary::Install(&Gatewire);
        ASSERT_TRUE(session.Lib.PreAuthenticate("CMF01", "CLERK", "secret1", "1.0", "root"));
        ASSERT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "secret1", "root"));
        TCacheValues::ResetHublinkTicket(true);
        Program = programFolder;
        QDir().mkpath(Program);
        Docs.ImageDataPath = [this] { return Program + "ImageData/"; };
        Docs.ImageDataIniFile = [this] { return Program + "ImageData.Ini"; };
        Docs.DocImageScanIniFile = [this] { return Program + "DOCIMAGESCAN.INI"; };
        Docs.ImgTempPath = [this] { return Program + "IMGTEMP/"; };
        Docs.ProgramFolder = [this] { return ProgramBin; };
        TDocServices::Set(Docs);
    }
    void StopDocs(THostSessionFixture& session) {
        TDocServices::Set(TDocServices());
        FreeCacheValues();
        TCacheValues::SetLibrary(nullptr);
        TGatewireLibrary::Install(nullptr);
        Gatewire.Unload();
        session.Lib.Unload();
    }

    TGatewireSettings GatewireIni;
    TGatewireLibrary Gatewire;
    TDocServices Docs;
    QString Program, ProgramBin;
};
