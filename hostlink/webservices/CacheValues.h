#pragma once
#include <QDateTime>
#include <QString>
#include <memory>

class QTimer;
class THublinkLibrary;

// The logon credentials and the communications library's token and ticket, held in memory
// for the whole run so that every web-service request can carry them; never written to disk
// or to a log. One instance (CacheValues()); the logon fills it, the web-service parameter
// records read it and renew values from the communications library. FreeCacheValues() empties
// it (logoff, program end).
//
// Writing a text property trims it. Changing Version, UserId, Jurisdiction, CMF, AppRootKey or
// Password forgets token and ticket. With TimeOutValue > 0 the token is forgotten that many
// seconds after it was first set (replacing it by another does not restart the count); the
// count follows the installed TClock, so tests can move time, and a timer fires at the same
// moment in a running program. 0 keeps the token until it is replaced.
//
// User-interface thread only. Library calls that fail give empty values.
class TCacheValues {
public:
    TCacheValues(const QString& thisVersion, const QString& thisUserId, const QString& thisJurisdiction,
                 const QString& thisCMF, const QString& thisHublinkToken, int thisTimeOutValue,
                 const QString& thisHublinkTicket, const QString& thisPassword, const QString& thisAppRootKey);
    ~TCacheValues();
    TCacheValues(const TCacheValues&) = delete;
    TCacheValues& operator=(const TCacheValues&) = delete;

    // The communications library used (default THublinkLibrary::Instance()); tests set their own.
    static void SetLibrary(THublinkLibrary* library);
    static THublinkLibrary& Library();

    QString AppRootKey() const { return FAppRootKey; }
    void SetAppRootKey(const QString& value);
    QString CMF() const { return FCMF; }
    void SetCMF(const QString& value);
    QString HublinkToken() const;
    void SetHublinkToken(const QString& value);
    QString HublinkTicket() const { return FHublinkTicket; }
    void SetHublinkTicket(const QString& value);
    bool DoPreAuthenticate() const { return FDoPreAuthenticate; }
    QString Jurisdiction() const { return FJurisdiction; }
    void SetJurisdiction(const QString& value);
    QString Password() const { return FPassword; }
    void SetPassword(const QString& value);
    QString PreviousPassword() const { return FPreviousPassword; }
    void SetPreviousPassword(const QString& value);
    int TimeOutValue() const { return FTimeOutValue; }
    void SetTimeOutValue(int value);
    QString UserId() const { return FUserId; }
    void SetUserId(const QString& value);
    QString Version() const { return FVersion; }
    void SetVersion(const QString& value);
    bool HasTimer() const { return Timer != nullptr; }

    // Asks the library whether the credentials hold; an empty argument takes the cached value
    // (the password: Password, else PreviousPassword). DoPreAuthenticate becomes the opposite.
    bool PreAuthenticate(const QString& thisCMF = {}, const QString& thisUserId = {}, const QString& thisPassword = {},
                         const QString& thisVersion = {}, const QString& thisAppRootKey = {});

    // On the single instance: takes the given values where they differ, pre-authenticating
    // when version, user id, customer number, password or root key changed. False when that
    // pre-authentication fails.
    static bool ResetValues(const QString& thisVersion, const QString& thisUserId, const QString& thisJurisdiction,
                            const QString& thisCMF, const QString& thisHublinkToken, int thisTimeOutValue,
                            const QString& thisHublinkTicket, const QString& thisPassword,
                            const QString& thisAppRootKey);
    // On the single instance: refetch the value from the library (RegenerateValue) or empty it;
    // the new value is returned.
    static QString ResetCMF(bool RegenerateValue);
    static QString ResetJurisdiction(bool RegenerateValue);
    static QString ResetPassword(bool RegenerateValue);
    static QString ResetHublinkToken(bool RegenerateValue);
    static QString ResetHublinkTicket(bool RegenerateValue);

private:
    void ForgetTokenAndTicket();
    void EvaluateTimer(bool restart);
    void ExpireToken() const;

    QString FAppRootKey, FCMF, FJurisdiction, FPassword, FPreviousPassword, FUserId, FVersion, FHublinkTicket;
    mutable QString FHublinkToken;
    bool FDoPreAuthenticate = false;
    int FTimeOutValue = 0;
    std::unique_ptr<QTimer> Timer;
    mutable QDateTime TokenDeadline;  // invalid while the count is not running
};

// The single instance, created empty on first use.
TCacheValues& CacheValues();
// Empties the credentials and stops the timer (logoff and program end).
void FreeCacheValues();
