// The library's C entry points. Each one turns its UTF-16 arguments into QString, runs on the
// caller's thread, and lets no exception cross into the caller.
#define VIEWHUB_BUILDING
#include "viewhub/ViewhubApi.h"

#include <QDebug>
#include <QString>

#include "platform/Messages.h"
#include "viewhub/ApplicationGuard.h"
#include "viewhub/PdfTiffConverter.h"
#include "viewhub/ServiceConnect.h"
#include "viewhub/ServiceParams.h"
#include "viewhub/frmPDFManager.h"
#include "viewhub/frmShowDlg.h"

namespace {
QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// The "Data" dialog lives until the library is unloaded.
__attribute__((destructor)) void UnloadViewhub() { TfrmShowDlg::FreeInstance(); }
} // namespace

extern "C" VIEWHUB_API void OpenPDF(const char16_t* FileName) {
    try {
        TApplicationGuard application;
        if (application.HasWidgets())
            TfrmPDFManager::OpenPDF(Text(FileName));
    } catch (...) {
        qWarning("Viewhub: the PDF window failed unexpectedly");
    }
}

extern "C" VIEWHUB_API void ConvertPDFToTiff(const char16_t* Source, const char16_t* Dest) {
    try {
        TPdfTiffConverter converter;
        const TPdfTiffConverter::TResult result = converter.ConvertPDFToTiff(Text(Source), Text(Dest));
        // A missing source is the caller's normal "no file" case and stays silent.
        if (result != TPdfTiffConverter::crWritten && result != TPdfTiffConverter::crNoSource)
            qWarning().noquote() << "Viewhub: PDF to TIFF failed:" << converter.Error();
    } catch (...) {
        qWarning("Viewhub: PDF to TIFF failed unexpectedly");
    }
}

extern "C" VIEWHUB_API void ExecuteServiceConnect(const char16_t* Params) {
    try {
        TApplicationGuard application;
        TServiceConnect connect;
        if (!connect.LaunchServiceConnect(TServiceParams(Text(Params))) && application.HasWidgets())
            TMessages::Instance().MessageDlg(connect.Error(), TMsgKind::Error, TMsgButtons::Ok);
    } catch (...) {
        qWarning("Viewhub: service connect failed unexpectedly");
    }
}
