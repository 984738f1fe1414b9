/* The web-service library (libGatewire.so) as the station calls it: seven exports, each taking
 * the address of one parameter record, with no result. The export reads the request fields,
 * runs its service and writes the reply into the same record. Plain C, so the program looks
 * each export up with dlsym.
 *
 * Record layout (shared by the program and the library):
 *   - one pointer-sized word naming the record's class (a NUL-ended text such as "TVinParams";
 *     an export leaves a record of another class untouched, so its Result stays false);
 *   - the text fields, in the order of the lists below (head first, then the credential
 *     block where the class has one, then the class's own texts);
 *   - the class's trailing fields (Booleans and enumerations one byte, integers four bytes on a
 *     four-byte boundary, string lists one pointer), with natural padding only.
 *
 * A text field is a GwText: a pointer to UTF-16 characters preceded by a 32-bit byte count
 * and followed by a NUL (the BSTR form); NULL is the empty text. Texts are allocated with
 * GwTextAlloc and freed with GwTextFree (both malloc/free of the one C library of the process).
 * The caller owns every text of the record before and after the call; an export that replaces a
 * field frees the old text and stores a new one. String-list fields belong to the caller and
 * the library never reads them. */
#ifndef PLATEWELL_GATEWIRE_API_H
#define PLATEWELL_GATEWIRE_API_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(GATEWIRE_BUILDING)
#define GW_API __attribute__((visibility("default")))
#else
#define GW_API
#endif

typedef uint16_t GwChar;
typedef GwChar* GwText;
typedef uint8_t GwBool;

static inline GwText GwTextAlloc(const GwChar* chars, uint32_t count) {
    uint32_t* block = (uint32_t*)malloc(sizeof(uint32_t) + ((size_t)count + 1) * sizeof(GwChar));
    if (!block)
        return NULL;
    block[0] = count * (uint32_t)sizeof(GwChar);
    GwText text = (GwText)(block + 1);
    if (count)
        memcpy(text, chars, (size_t)count * sizeof(GwChar));
    text[count] = 0;
    return text;
}
static inline uint32_t GwTextLength(const GwChar* text) {
    return text ? ((const uint32_t*)(const void*)text)[-1] / (uint32_t)sizeof(GwChar) : 0;
}
static inline void GwTextFree(GwText text) {
    if (text)
        free(((uint32_t*)(void*)text) - 1);
}

/* Class names written into the first word of each record. */
#define GW_CLASS_NMVTIS "TNMVTISParams"
#define GW_CLASS_VIN "TVinParams"
#define GW_CLASS_JEX "TJEXParams"
#define GW_CLASS_ORVIN "TOrvinParams"
#define GW_CLASS_DOCIMAGING "TDOCIMAGINGParams"
#define GW_CLASS_OSTREL "TOstrelParams"

/* Text field lists, in record order. X(name) is applied to each. */
#define GW_HEAD_TEXTS(X) \
    X(TestRegion) X(ShowXML) X(UseProxyServer) X(ProxyServer) X(ProxyPort) X(ProxyByPass) X(ProxyUserName) \
    X(ProxyPassword)

#define GW_CREDENTIAL_TEXTS(X) \
    X(Jurisdiction) X(StateCode) X(UserId) X(Version) X(CMF) X(Password) X(AppRootKey) X(HublinkTicket) \
    X(HublinkToken)

#define GW_NMVTIS_TEXTS(X) \
    X(Jurisdiction) X(CMF) X(CompName) X(UserId) X(HardwareId) X(HublinkToken) X(HublinkTicket) X(Version) X(VIN) \
    X(JSIFormat) X(TitleBrandFormat) X(ReportFormat) X(Override) X(BatchNumber) X(RequestedBy) X(IPAddress) \
    X(PortNumber) X(ConsentSiteURL) X(Status) X(Message_)

#define GW_VIN_TEXTS(X) \
    X(UserId) X(CMF) X(Password) X(HublinkTicket) X(HublinkToken) X(Status) X(LogEvent) X(VehicleType) X(VIN) \
    X(Make) X(Model) X(Series) X(SeriesName) X(ModelYear) X(Body) X(Doors) X(Fuel) X(Cylinders) X(Displacement) \
    X(BaseWeight) X(BaseListPrice) X(GVW) X(Wheels) X(TonRating) X(CID) X(ElapsedTime) X(TicketStatus) \
    X(TicketErrorMessage) X(VINError) X(VINErrorMessage) X(VINVersion) X(AppRootKey) X(Jurisdiction) X(Version) \
    X(Message_)

#define GW_JEX_TEXTS(X) X(Status) X(LogEvent) X(XMLPathNameRequest) X(XMLPathNameResponse) X(Messages)

#define GW_ORVIN_TEXTS(X) \
    X(Status) X(LogEvent) X(DMS) X(EnterpriseID) X(StoreId) X(CMFNum) X(dealIdsOrStockNumbers) X(DealIdType) \
    X(JobID) X(CustomerType) X(IsAsync) X(Messages)

#define GW_DOCIMAGING_TEXTS(X) \
    X(commVersion) X(Messages) X(DocumentIds) X(DocumentTypes) X(FileNames) X(DocumentPath) X(BundleId) \
    X(CompanyName) X(LocationName) X(UserName) X(UserRole) X(ControlNo) X(TransactionName) X(TransactionType) \
    X(TransactionStatus) X(Status) X(LastUpdateDateTime) X(NumberOfSavedDocuments) X(ErrorMessage)

#define GW_OSTREL_TEXTS(X) \
    X(commVersion) X(VIN) X(CustomerType) X(DMS) X(StoreId) X(TransactionFields) X(EnterpriseId) X(ErrorMessage) \
    X(OutputQueueGid) X(OstrelUserId) X(Url) X(ReturnUnchangedDeals) X(ImportJobGid) X(DealerId) \
    X(ExceptionMessages) X(Messages) X(Status) X(OstrelCustomerName) X(OstrelUserName) X(OstrelPassword)

#define GW_TEXT_MEMBER(name) GwText name;

typedef struct GwNMVTISParams {
    const char* ClassName;
    GW_HEAD_TEXTS(GW_TEXT_MEMBER)
    GW_NMVTIS_TEXTS(GW_TEXT_MEMBER)
    GwBool Result;
    int32_t RequestID;
} GwNMVTISParams;

typedef struct GwVinParams {
    const char* ClassName;
    GW_HEAD_TEXTS(GW_TEXT_MEMBER)
    GW_VIN_TEXTS(GW_TEXT_MEMBER)
    GwBool Result;
} GwVinParams;

typedef struct GwJEXParams {
    const char* ClassName;
    GW_HEAD_TEXTS(GW_TEXT_MEMBER)
    GW_CREDENTIAL_TEXTS(GW_TEXT_MEMBER)
    GW_JEX_TEXTS(GW_TEXT_MEMBER)
    GwBool Result;
} GwJEXParams;

typedef struct GwOrvinParams {
    const char* ClassName;
    GW_HEAD_TEXTS(GW_TEXT_MEMBER)
    GW_CREDENTIAL_TEXTS(GW_TEXT_MEMBER)
    GW_ORVIN_TEXTS(GW_TEXT_MEMBER)
    GwBool Result;
    void* ResultList;        /* the caller's; never read by the library */
    void* DealExceptionList; /* the caller's; never read by the library */
} GwOrvinParams;

/* DocImageOperationType values. */
enum { GW_smGet = 0, GW_smSaveEach = 1, GW_smSave = 2, GW_smDelete = 3, GW_smUpdateBundleTransactionStatus = 4,
       GW_smGetBundleStatus = 5 };

typedef struct GwDOCIMAGINGParams {
    const char* ClassName;
    GW_HEAD_TEXTS(GW_TEXT_MEMBER)
    GW_CREDENTIAL_TEXTS(GW_TEXT_MEMBER)
    GW_DOCIMAGING_TEXTS(GW_TEXT_MEMBER)
    uint8_t DocImageOperationType;
    int32_t DocumentSizeKb;
    GwBool IsSuccessful;
    GwBool logEvent;
    GwBool Result;
} GwDOCIMAGINGParams;

typedef struct GwOstrelParams {
    const char* ClassName;
    GW_HEAD_TEXTS(GW_TEXT_MEMBER)
    GW_CREDENTIAL_TEXTS(GW_TEXT_MEMBER)
    GW_OSTREL_TEXTS(GW_TEXT_MEMBER)
    GwBool IsSuccessful;
    GwBool Result;
    GwBool DirectOstrel;
} GwOstrelParams;

/* The seven exports. */
GW_API void NMVTIS(GwNMVTISParams* params);
GW_API void Vintelligence(GwVinParams* params);
GW_API void JEXPostRnR(GwJEXParams* params);
GW_API void OrvinDealImport(GwOrvinParams* params);
GW_API void DocImageService(GwDOCIMAGINGParams* params);
GW_API void SSOInOstrel(GwOstrelParams* params);
GW_API void SendToOstrel(GwOstrelParams* params);

#ifdef __cplusplus
}
#endif

#endif
