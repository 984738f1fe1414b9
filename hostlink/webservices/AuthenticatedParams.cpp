/*
 * Brings a request record's credentials into line with the credential cache and the communications
 * library, then runs the request with limited renewals. Reconcile() loads the record from the
 * cache, takes over differing library values, refills what is empty and stores the outcome back.
 * RunOuter() compares record and cache again before each round and calls RunInner(), which sends
 * the request through the derived record's CallExport() and sets Status. RunInner() renews the
 * ticket and RunOuter() the token; both hand renewed values on through the cache.
 */
#include "hostlink/webservices/AuthenticatedParams.h"

#include "hostlink/webservices/CacheValues.h"
#include "hostlink/HublinkLibrary.h"
#include "shell/Errors.h"
#include "platform/Messages.h"

namespace {

// A raising call becomes an empty string, which the callers treat as a value the library could not
// give. The result is trimmed because the cache stores trimmed text; otherwise a trailing blank
// would look like a changed credential.
template <class F>
QString Safely(F call) {
    try {
        return call().trimmed();
    } catch (...) {
        return {};
    }
}

// Only field is put into capitals, so text must already be in capitals: "Failed to authenticate"
// matches "FAILED TO AUTHENTICATE", but a text of "Failed" would never match.
bool Holds(const QString& field, const char* text) { return field.toUpper().contains(QLatin1String(text)); }

} // namespace

TAuthenticatedParams::TAuthenticatedParams(TCacheValues& cache) : Cache(cache) {}

// Only this record's copies go; the cache keeps its own values for later records.
TAuthenticatedParams::~TAuthenticatedParams() {
    Password.clear();
    HublinkTicket.clear();
    HublinkToken.clear();
}

void TAuthenticatedParams::Reconcile(bool regenerateTicket) {
    THublinkLibrary& library = Hublink();
    CMF = Cache.CMF();
    Jurisdiction = Cache.Jurisdiction();
    UserId = Cache.UserId();
    Version = Cache.Version();
    HublinkTicket = Cache.HublinkTicket();
    HublinkToken = Cache.HublinkToken();
    Password = Cache.Password();
    AppRootKey = Cache.AppRootKey();

    const QString libraryCMF = Safely([&] { return library.GetCMF(); });
    const QString libraryJurisdiction = Safely([&] { return library.GetJurisdiction(); });
    const QString lastPassword = Safely([&] { return library.GetLastPassword(); });

    // A non-empty library password replaces a different one. An empty one, which is also what a
    // failed call gives, leaves the cached password in place.
    if (Password.isEmpty() || Password != lastPassword) {
        if (!lastPassword.isEmpty())
            Password = lastPassword;
        Cache.SetPassword(Password);
    }
    // Must be worked out before CMF is overwritten below. Since a non-empty library password has
    // been adopted by now, the password part is true only when the library gave none and the cache
    // had one.
    const bool changed = CMF != libraryCMF || Password != lastPassword;
    // Unlike the password, CMF follows the library even when that value is empty; the gap is then
    // handled by the emptyCMF branch further down.
    if (CMF.isEmpty() || CMF != libraryCMF) {
        CMF = libraryCMF;
        Cache.SetCMF(CMF);
    }
    if (Jurisdiction.isEmpty() || Jurisdiction != libraryJurisdiction) {
        Jurisdiction = libraryJurisdiction;
        Cache.SetJurisdiction(Jurisdiction);
    }
    if (HublinkToken.isEmpty()) {
        if (Cache.TimeOutValue() > 0 && !CMF.isEmpty() && !Version.isEmpty() && !UserId.isEmpty())
            HublinkToken = Safely([&] { return library.GetToken(CMF, Version, UserId); });
        Cache.SetHublinkToken(HublinkToken);
    }
    if (HublinkTicket.isEmpty()) {
        HublinkTicket = Safely([&] { return QString::fromLatin1(library.GetTicket("POLK")); });
        Cache.SetHublinkTicket(HublinkTicket);
    }

    // These flags are taken before the refills below, because later steps must still know that a
    // value was missing after CMF or Password has been filled.
    const bool emptyCMF = CMF.isEmpty(), emptyJurisdiction = Jurisdiction.isEmpty(),
               emptyPassword = Password.isEmpty(), emptyTicket = HublinkTicket.isEmpty();
    const bool regenerateToken = (HublinkToken.isEmpty() || emptyCMF) && Cache.TimeOutValue() != 0;
    const bool resetTicket = emptyTicket || emptyCMF;

    // CMF comes before the token: ResetHublinkToken() asks for a token with the CMF held in the
    // cache, which this call has just stored.
    if (emptyCMF)
        CMF = TCacheValues::ResetCMF(true);
    if (emptyPassword)
        Password = TCacheValues::ResetPassword(true);
    if (changed || emptyCMF || emptyJurisdiction || emptyPassword || regenerateToken || resetTicket) {
        try {
            Cache.PreAuthenticate(CMF, UserId, Password, Version, AppRootKey);
        } catch (...) {
        }
        if (emptyJurisdiction)
            Jurisdiction = TCacheValues::ResetJurisdiction(true);
        if (regenerateToken)
            HublinkToken = TCacheValues::ResetHublinkToken(true);
    }
    // With regenerateTicket false the ticket stays empty, and RunInner() fetches one when the
    // request is run.
    if (resetTicket)
        HublinkTicket = regenerateTicket ? TCacheValues::ResetHublinkTicket(true) : QString();
    TCacheValues::ResetValues(Version, UserId, Jurisdiction, CMF, HublinkToken, Cache.TimeOutValue(), HublinkTicket,
                              Password, AppRootKey);
}

// A call that raised has failed, whatever the service class; its reason becomes the message
// so that callers reading only the message do not take it for success.
void TAuthenticatedParams::Failed(const TCallRules& rules, const QString& reason) {
    Status = "1";
    Result = false;
    // A message the service already left is kept; one made of blanks only counts as none and is
    // replaced by the reason.
    if (rules.MessageField->trimmed().isEmpty())
        *rules.MessageField = reason.isEmpty() ? QStringLiteral("The web-service request failed") : reason;
}

// Makes at most two export calls. n is 0 until the service reports an expired ticket and 1
// afterwards, so a second expiry report ends the loop. Example: ticket "A" is refused, n becomes 1
// and GetTicket() gives "B"; the second call uses "B" and its reply is final. If GetTicket() gives
// nothing, the next pass pre-authenticates and asks once more before calling.
void TAuthenticatedParams::RunInner(const TCallRules& rules) {
    THublinkLibrary& library = Hublink();
    int n = 0;
    try {
        for (;;) {
            if (HublinkTicket.isEmpty()) {
                if (n > 0 && !CMF.isEmpty() && !UserId.isEmpty() && !Password.isEmpty() && !Version.isEmpty()) {
                    try {
                        Cache.PreAuthenticate(CMF, UserId, Password, Version, AppRootKey);
                    } catch (...) {
                    }
                }
                // Not wrapped in Safely(): if this raises, the export is not called and the
                // handlers below turn the exception into a failed request.
                HublinkTicket = QString::fromLatin1(library.GetTicket("POLK")).trimmed();
            }
            CallExport();
            if (n == 0 && Holds(*rules.SteeringField, rules.ExpiryText)) {
                n = 1;
                HublinkTicket = Safely([&] { return QString::fromLatin1(library.GetTicket("POLK")); });
                continue;
            }
            break;
        }
        // INEFFECTIVE is tested first, so such a reply gets "3" under both rules and not the "1"
        // it would get for Result false or a non-empty message.
        if (Holds(*rules.SteeringField, "INEFFECTIVE") && !Result)
            Status = "3";
        else if (rules.ByResult)
            Status = Result ? "0" : "1";
        else
            Status = rules.MessageField->isEmpty() ? "0" : "1";
    } catch (const EError& e) {
        Failed(rules, e.Message());
    } catch (const std::exception& e) {
        Failed(rules, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Failed(rules, QString());
    }
    // A ticket that differs from the cached one is kept only after success. With "A" cached and
    // "B" renewed, Status "0" stores "B", while any other status empties the cached ticket, so
    // that the next round of RunOuter() fetches a new one.
    if (HublinkTicket != Cache.HublinkTicket())
        Cache.SetHublinkTicket(Status == "0" ? HublinkTicket : QString());
}

// state is -1 before any token renewal, 1 after one and 0 when finished, so RunInner() runs at
// most twice.
void TAuthenticatedParams::RunOuter(const TCallRules& rules) {
    THublinkLibrary& library = Hublink();
    int state = -1;
    try {
        while (state != 0) {
            if (Cache.CMF().isEmpty() || Cache.CMF() != CMF)
                Cache.SetCMF(Safely([&] { return library.GetCMF(); }));
            if (CMF != Cache.CMF())
                CMF = Cache.CMF();
            // Without a CMF or a time-out no token is used. Otherwise a difference means the cache
            // has dropped or replaced the token, for example because its time ran out, and a new
            // one is fetched.
            if (CMF.isEmpty() || Cache.TimeOutValue() == 0)
                Cache.SetHublinkToken(QString());
            else if (HublinkToken != Cache.HublinkToken())
                Cache.SetHublinkToken(Safely([&] { return library.GetToken(CMF, Version, UserId); }));
            if (HublinkToken != Cache.HublinkToken())
                HublinkToken = Cache.HublinkToken();
            if (HublinkTicket != Cache.HublinkTicket())
                HublinkTicket = Cache.HublinkTicket();

            RunInner(rules);
            // Without a complete identity no renewal can help; the status stays what the call gave.
            const bool incomplete = CMF.isEmpty() || Jurisdiction.isEmpty() || Version.isEmpty() || UserId.isEmpty();

            if (Status == "0" || incomplete || !Holds(*rules.MessageField, rules.RenewalText)) {
                state = 0;
            } else if (state < 0) {
                try {
                    Cache.SetHublinkToken(Cache.TimeOutValue() != 0
                                              ? library.GetToken(CMF, Version, UserId).trimmed()
                                              : QString());
                    // Record and cache now hold the same token, so the comparison at the top of
                    // the next round does not fetch another one.
                    HublinkToken = Cache.HublinkToken();
                    state = 1;
                } catch (...) {
                    Cache.SetHublinkToken(QString());
                    state = 0;
                }
            } else {
                // The renewed token was refused as well. It is dropped from the cache, and the
                // comparison after the loop empties it in the record too.
                Cache.SetHublinkToken(QString());
                state = 0;
            }
        }
    } catch (...) {
        // A status RunInner() has already set is kept; only a failure before the first one is
        // turned into "1".
        if (Status.isEmpty())
            Status = "1";
    }
    if (CMF != Cache.CMF())
        CMF = Cache.CMF();
    if (HublinkToken != Cache.HublinkToken())
        HublinkToken = Cache.HublinkToken();

    QString& message = *rules.MessageField;
    // A request that raised is not quiet: Failed() has set Result to false, Status to "1" and a
    // message, so it passes neither rule.
    const bool quiet = rules.ByResult ? (Result || Status == "3") : (message.isEmpty() || Status == "3");
    if (quiet)
        message.clear();
    else if (!Quiet)
        TMessages::Instance().MessageDlg(message + rules.BoxSuffix, TMsgKind::Error, TMsgButtons::Ok);
}
