/* The calls the station makes of the communications library (libHublink32.so), with their
 * argument order and results. Plain C, so the program can look each one up with dlsym.
 *
 * Texts pass as short strings: a length byte followed by up to 255 8-bit (Latin-1)
 * characters. An "in" short string is read, never changed; an "out" short string must point
 * at a buffer of HL_SHORTSTRING_SIZE bytes, which the library fills. Booleans are one byte,
 * 0 false and 1 true. */
#ifndef PLATEWELL_HUBLINK32_API_H
#define PLATEWELL_HUBLINK32_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HL_SHORTSTRING_SIZE 256
#define HL_HOST_BUFFER_SIZE 4096

#if defined(HUBLINK32_BUILDING)
#define HL_API __attribute__((visibility("default")))
#else
#define HL_API
#endif

typedef const unsigned char* HlIn;  /* in short string */
typedef unsigned char* HlOut;       /* out short string, HL_SHORTSTRING_SIZE bytes */
typedef uint8_t HlBool;

/* Host link. HostOpen: 0 = open; 1 = host not reachable; 2 = user not authenticated in this
 * process; 3 = host refused the link. HostSendRcv: buffer holds the NUL-ended request
 * (HL_HOST_BUFFER_SIZE bytes), length the request length in, the reply length out;
 * result 1 = reply in buffer, 2 = error text in buffer, 3 = no reply in time, 4 = no link
 * open, 5 = request empty or too long, 9 = link failed (connection lost or garbled). */
HL_API uint8_t HublinkMarlowHostOpen(HlBool unattended, HlIn userId, HlIn productCode);
HL_API uint8_t HublinkMarlowHostSendRcv(char* buffer, uint16_t* length, HlIn sessionCode, HlIn tag);
HL_API void HublinkMarlowHostClose(void);
HL_API HlBool HublinkMessagePending(void);
HL_API void HublinkUpdatePending(HlOut updateText);
HL_API void HublinkEnableMessage(HlIn hostCode);
/* A line of the caller's (how far a run of exchanges has come) shown in the link's status
 * window under the host's address while the link is open; a window the clerk closed comes back.
 * Nothing while no link is open. */
HL_API void HublinkShowProgress(HlIn text);

/* Terminal, logon and credentials. */
HL_API uint8_t HublinkInitTerminal2(HlIn companyCode, HlIn version, HlIn appRootKey, HlIn reserved1, HlIn terminalId,
                                    HlIn reserved2);
HL_API uint8_t HublinkInit(HlIn reserved1, HlIn reserved2, HlIn reserved3);
HL_API uint8_t HublinkInitialize(void* application, HlIn appRootKey, HlIn reserved1, HlIn reserved2);
HL_API HlBool HublinkPreAuthenticate(HlIn cmf, HlIn userId, HlIn password, HlIn version, HlIn appRootKey,
                                     HlIn reserved1, HlIn terminalId, HlIn reserved3);
HL_API void HublinkGetToken(HlIn cmf, HlIn version, HlIn userId, HlOut token);
HL_API void HublinkClearToken(void);
/* A NUL-ended 8-bit ticket text owned by the library, valid until the next call for the same
 * name; empty when no user is authenticated. Names: "NMVTIS", "POLK". */
HL_API const char* HublinkGetTicket(HlIn ticketName);
HL_API void HublinkGetCMF(HlOut cmf);
HL_API void HublinkGetJurisdiction(HlOut jurisdiction);
HL_API void HublinkGetLastPassword(HlOut password);
HL_API void HublinkGetRegion(HlOut region);
HL_API HlBool HublinkGetUseProxyServer(void);
HL_API int32_t HublinkGetProxyPort(void);
HL_API void HublinkGetProxyServer(HlOut server);
HL_API void HublinkGetProxyUser(HlOut user);
HL_API void HublinkGetProxyPassword(HlOut password);
HL_API void HublinkSetTerminalID(HlIn terminalId);
HL_API void HublinkPCID(HlOut securityCode);

/* The library's own dialogs (need a running QApplication; otherwise they do nothing).
 * HostUpdatePw: 0 updated, 3 aborted by the user, 4 failed. ResetPassword: kind "A" (by
 * authorisation code) or "P" (by support); message receives what was done. */
HL_API void HublinkConfiguration(void);
HL_API uint8_t HublinkMarlowResetPassword(HlIn kind, HlIn cmf, HlIn userId, HlIn reserved1, HlIn version,
                                          HlIn appRootKey, HlIn reserved2, HlIn reserved3, HlIn reserved4,
                                          HlOut message);
HL_API uint8_t HublinkMarlowHostUpdatePw(HlIn companyCode, HlIn version, HlIn reserved);
HL_API HlBool HublinkIsAuthPrefExist(void);
HL_API void HublinkMarlowAuthPref(void);
HL_API void HublinkViewMsg(void);
HL_API void HublinkViewLog(void);

/* Logos and file transfer from the library's served folder. ListLogo: ids joined by "|".
 * GetLogo: 0 = copied. GetFile: the local path when fetched, else empty. */
HL_API void HublinkListLogo(HlBool defaults, HlOut logoIds);
HL_API uint8_t HublinkGetLogo(HlIn logoId, HlIn path, HlBool isDefault);
HL_API void HublinkGetFileDateTimeString(HlIn remote, HlOut dateTime);
HL_API void HublinkGetFile(HlIn remote, HlIn localPath, HlOut fetchedPath);

/* Dealer-system socket (one at a time). ReadUntil returns a buffer the caller frees with
 * HublinkFreeBuffer, or NULL when the time ran out; length receives its size. */
HL_API HlBool HublinkSocketOpen(HlIn address, HlIn port);
HL_API HlBool HublinkSocketWrite(const char* data, int32_t length);
HL_API char* HublinkSocketReadUntil(HlIn delimiter, int32_t timeoutSeconds, int32_t* length);
HL_API void HublinkFreeBuffer(char* buffer);
HL_API HlBool HublinkSocketWriteFromFileDelim(HlIn path, HlIn delimiter);
HL_API HlBool HublinkSocketReadUntilToFileDelim(HlIn path, HlIn delimiter, int32_t timeoutSeconds, HlIn delimiter2);
HL_API void HublinkSocketClose(void);

/* Accounting posting requests and account-table transfer: 0 = done; 1 processing error;
 * 2 and 3 application errors; message explains. */
HL_API int32_t HublinkGeneratePosting(HlIn cmf, HlIn voucherDate, HlIn kind, HlIn validUserPath, HlIn startPath,
                                      HlIn detailPath, HlIn documentPath, HlIn commitPath, HlIn errorPath,
                                      HlOut message);
HL_API int32_t HublinkSendAcctTable(HlIn cmf, HlIn transferCode, HlIn path, HlOut message);
HL_API int32_t HublinkGetAcctTable(HlIn cmf, HlIn transferCode, HlIn path, HlOut message);

#ifdef __cplusplus
}
#endif

#endif
