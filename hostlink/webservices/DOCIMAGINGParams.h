#pragma once
#include <QString>

#include "hostlink/webservices/AuthenticatedParams.h"

enum TDocImageServiceMethod : quint8 {
    smGet = 0,
    smSaveEach = 1,
    smSave = 2,
    smDelete = 3,
    smUpdateBundleTransactionStatus = 4,
    smGetBundleStatus = 5
};

// The document-imaging request record (export DocImageService): save, get and delete a deal's
// document bundle and ask for its status. Messages empty after a request means success; the
// service's message otherwise (also shown in an error box). FileNames, DocumentTypes and
// DocumentIds are comma-separated. One record may run several operations (Delete, then Save).
class TDOCIMAGINGParams : public TAuthenticatedParams {
public:
    explicit TDOCIMAGINGParams(TCacheValues& cache);

    QString commVersion, Messages, DocumentIds, DocumentTypes, FileNames, DocumentPath, BundleId, CompanyName,
        LocationName, UserName, UserRole, ControlNo, TransactionName, TransactionType, TransactionStatus,
        LastUpdateDateTime, NumberOfSavedDocuments, ErrorMessage;
    TDocImageServiceMethod DocImageOperationType = smGet;
    qint32 DocumentSizeKb = 0;
    bool IsSuccessful = false;
    bool logEvent = false;

    // The outer call with the operation set by the caller.
    void Execute();
    void Save();
    void Get();
    void Delete();
    void GetBundleStatus();

private:
    friend void CallDocImageService(TDOCIMAGINGParams& params);
    TCallRules Rules();
    void Run(TDocImageServiceMethod method, bool busyCursor);
    void CallExport() override;
};

void CallDocImageService(TDOCIMAGINGParams& params);
