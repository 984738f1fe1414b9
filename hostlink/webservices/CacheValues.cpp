/*
 * Holds the credentials, token and ticket in one shared object and keeps them consistent with each
 * other. Writing a changed credential drops token and ticket, so a caller that writes several
 * values has to write those two after the credentials they belong to. The token's life is measured
 * by a deadline, checked on each public read and write, and by a timer that clears it in a running
 * event loop. The static Reset functions work on the instance CacheValues() returns and fetch
 * through Library(); their failures end as empty values or false.
 */
#include "hostlink/webservices/CacheValues.h"

#include <QCoreApplication>
#include <QTimer>

#include "hostlink/HublinkLibrary.h"
#include "platform/Clock.h"

namespace {

// Not owned: SetLibrary() stores just the pointer, so the object must live as long as it is set
// here. Null selects the default library.
THublinkLibrary* UsedLibrary = nullptr;
std::unique_ptr<TCacheValues> Single;

// A library call that fails gives an empty value.
template <class F>
QString Safely(F call) {
    try {
        return call();
    } catch (...) {
        return {};
    }
}

} // namespace

void TCacheValues::SetLibrary(THublinkLibrary* library) { UsedLibrary = library; }

THublinkLibrary& TCacheValues::Library() { return UsedLibrary ? *UsedLibrary : THublinkLibrary::Instance(); }

TCacheValues& CacheValues() {
    if (!Single)
        Single = std::make_unique<TCacheValues>(QString(), QString(), QString(), QString(), QString(), 0, QString(),
                                                QString(), QString());
    return *Single;
}

// The next CacheValues() call builds a new, empty object. References to the old one, such as the
// Cache member of a parameter record, must not be used after this.
void FreeCacheValues() { Single.reset(); }

TCacheValues::TCacheValues(const QString& thisVersion, const QString& thisUserId, const QString& thisJurisdiction,
                           const QString& thisCMF, const QString& thisHublinkToken, int thisTimeOutValue,
                           const QString& thisHublinkTicket, const QString& thisPassword,
                           const QString& thisAppRootKey) {
    // Timers need the program's event loop; without one the cache keeps tokens until replaced.
    if (QCoreApplication::instance()) {
        Timer = std::make_unique<QTimer>();
        Timer->setSingleShot(true);
        // The timer is its own context object, so the connection ends with it and the lambda
        // cannot run after the cache has destroyed its timer.
        QObject::connect(Timer.get(), &QTimer::timeout, Timer.get(), [this] { SetHublinkToken(QString()); });
    }
    SetTimeOutValue(thisTimeOutValue);
    FPreviousPassword.clear();
    SetVersion(thisVersion);
    SetUserId(thisUserId);
    SetJurisdiction(thisJurisdiction);
    SetCMF(thisCMF);
    SetHublinkToken(thisHublinkToken);
    SetHublinkTicket(thisHublinkTicket);
    SetPassword(thisPassword);
    SetAppRootKey(thisAppRootKey);
}

TCacheValues::~TCacheValues() {
    if (Timer)
        Timer->stop();
    for (QString* text : {&FAppRootKey, &FCMF, &FJurisdiction, &FPassword, &FPreviousPassword, &FUserId, &FVersion,
                          &FHublinkTicket, &FHublinkToken})
        text->clear();
}

// Emptying the token also stops the running count, through EvaluateTimer().
void TCacheValues::ForgetTokenAndTicket() {
    SetHublinkToken(QString());
    SetHublinkTicket(QString());
}

// The comparison is made on trimmed text, so writing "12 " over "12" changes nothing and keeps
// token and ticket. Password has a setter of its own because it also feeds FPreviousPassword.
#define PW_CREDENTIAL_SETTER(Name)                   \
    void TCacheValues::Set##Name(const QString& value) { \
        const QString text = value.trimmed();        \
        if (text != F##Name) {                       \
            F##Name = text;                          \
            ForgetTokenAndTicket();                  \
        }                                            \
    }
PW_CREDENTIAL_SETTER(Version)
PW_CREDENTIAL_SETTER(UserId)
PW_CREDENTIAL_SETTER(Jurisdiction)
PW_CREDENTIAL_SETTER(CMF)
PW_CREDENTIAL_SETTER(AppRootKey)
#undef PW_CREDENTIAL_SETTER

void TCacheValues::SetPassword(const QString& value) {
    // FPreviousPassword keeps the last non-empty password. Setting "a" and then an empty text
    // leaves FPassword empty and FPreviousPassword at "a", which PreAuthenticate() and
    // ResetPassword() fall back on.
    const QString text = value.trimmed();
    if (text != FPassword) {
        FPassword = text;
        ForgetTokenAndTicket();
    }
    if (text != FPreviousPassword)
        SetPreviousPassword(text);
}

void TCacheValues::SetPreviousPassword(const QString& value) {
    const QString text = value.trimmed();
    // An empty value is ignored here; otherwise clearing the password would also lose the
    // fallback.
    if (!text.isEmpty() && text != FPreviousPassword)
        FPreviousPassword = text;
}

void TCacheValues::SetHublinkTicket(const QString& value) {
    const QString text = value.trimmed();
    if (text != FHublinkTicket)
        FHublinkTicket = text;
}

QString TCacheValues::HublinkToken() const {
    // Checked on reading because the timer needs the event loop: while that is blocked, an overdue
    // token would otherwise still be handed out.
    ExpireToken();
    return FHublinkToken;
}

void TCacheValues::SetHublinkToken(const QString& value) {
    // An overdue count has to be cleared before the new token is stored; otherwise EvaluateTimer()
    // would find the old deadline still valid and the new token would expire at the next read.
    // With a time-out of 60 a token set at 10:00:00 and replaced at 10:00:30 ends at 10:01:00, but
    // one written at 10:01:05 lasts until 10:02:05.
    ExpireToken();
    const QString text = value.trimmed();
    if (text != FHublinkToken)
        FHublinkToken = text;
    EvaluateTimer(false);
}

void TCacheValues::SetTimeOutValue(int value) {
    // Without a timer the time-out stays 0, so no deadline is set and TimeOutValue() reports 0
    // whatever was asked for.
    if (!Timer)
        value = 0;
    const bool changed = value != FTimeOutValue;
    if (changed) {
        FTimeOutValue = value;
        if (Timer) {
            Timer->stop();
            // The time-out is in seconds and QTimer counts milliseconds: 60 becomes 60000.
            Timer->setInterval(value * 1000);
        }
    }
    EvaluateTimer(changed);
}

// The count runs exactly while a token is held and a time-out is set. restart: a changed
// time-out starts the count again; a token write only starts a count that is not running.
void TCacheValues::EvaluateTimer(bool restart) {
    if (FHublinkToken.isEmpty() || FTimeOutValue <= 0) {
        if (Timer)
            Timer->stop();
        TokenDeadline = QDateTime();
        return;
    }
    // A valid deadline means the count is running; a token write leaves it alone.
    if (TokenDeadline.isValid() && !restart)
        return;
    TokenDeadline = TClock::Instance().Now().addSecs(FTimeOutValue);
    if (Timer)
        Timer->start();
}

// Clears the fields directly, not through SetHublinkToken(), which itself begins by calling this
// method. It is const so that the getter can use it, hence the mutable token and deadline. The
// token is already expired at the exact moment of the deadline.
void TCacheValues::ExpireToken() const {
    if (TokenDeadline.isValid() && TClock::Instance().Now() >= TokenDeadline) {
        FHublinkToken.clear();
        TokenDeadline = QDateTime();
        if (Timer)
            Timer->stop();
    }
}

bool TCacheValues::PreAuthenticate(const QString& thisCMF, const QString& thisUserId, const QString& thisPassword,
                                   const QString& thisVersion, const QString& thisAppRootKey) {
    // An argument of blanks only counts as empty and takes the cached value. The values given are
    // used for this call and not stored in the cache.
    auto pick = [](const QString& given, const QString& cached) {
        const QString text = given.trimmed();
        return text.isEmpty() ? cached : text;
    };
    const QString password = pick(thisPassword, FPassword.isEmpty() ? FPreviousPassword : FPassword);
    bool result = false;
    try {
        result = Library().PreAuthenticate(pick(thisCMF, FCMF), pick(thisUserId, FUserId), password,
                                           pick(thisVersion, FVersion), pick(thisAppRootKey, FAppRootKey));
    } catch (...) {
        result = false;
    }
    // A library call that raised counts as a refusal, so the flag stays set until a later
    // pre-authentication succeeds.
    FDoPreAuthenticate = !result;
    return result;
}

bool TCacheValues::ResetValues(const QString& thisVersion, const QString& thisUserId, const QString& thisJurisdiction,
                               const QString& thisCMF, const QString& thisHublinkToken, int thisTimeOutValue,
                               const QString& thisHublinkTicket, const QString& thisPassword,
                               const QString& thisAppRootKey) {
    TCacheValues& c = CacheValues();
    try {
        // The password in effect is FPassword or, when that is empty, the previous one; the
        // comparison below uses the same choice as PreAuthenticate().
        const QString oldPassword = c.FPassword.isEmpty() ? c.FPreviousPassword : c.FPassword;
        const QString version = thisVersion.trimmed(), userId = thisUserId.trimmed(),
                      jurisdiction = thisJurisdiction.trimmed(), cmf = thisCMF.trimmed(),
                      token = thisHublinkToken.trimmed(), ticket = thisHublinkTicket.trimmed(),
                      rootKey = thisAppRootKey.trimmed();
        QString password = thisPassword.trimmed();
        // All comparisons are made before any setter runs. The credential setters empty token and
        // ticket, so a later comparison would be made against values already dropped.
        const bool versionChanged = version != c.FVersion, userChanged = userId != c.FUserId,
                   jurisdictionChanged = jurisdiction != c.FJurisdiction, cmfChanged = cmf != c.FCMF,
                   tokenChanged = token != c.HublinkToken(), ticketChanged = ticket != c.FHublinkTicket,
                   rootKeyChanged = rootKey != c.FAppRootKey;
        bool passwordChanged = password != oldPassword;
        // A missing password is looked for in the library and then in the old one. With an empty
        // argument, no library password and "b" in effect, password becomes "b" again and
        // passwordChanged turns false, so nothing is written and no pre-authentication is caused.
        if (passwordChanged) {
            if (password.isEmpty())
                password = Safely([] { return Library().GetLastPassword(); }).trimmed();
            if (password.isEmpty() && !oldPassword.isEmpty())
                password = oldPassword;
            passwordChanged = password != oldPassword;
        }
        if (thisTimeOutValue != c.FTimeOutValue)
            c.SetTimeOutValue(thisTimeOutValue);
        if (versionChanged)
            c.SetVersion(version);
        if (userChanged)
            c.SetUserId(userId);
        if (jurisdictionChanged)
            c.SetJurisdiction(jurisdiction);
        if (cmfChanged)
            c.SetCMF(cmf);
        if (tokenChanged)
            c.SetHublinkToken(token);
        if (ticketChanged)
            c.SetHublinkTicket(ticket);
        if (passwordChanged)
            c.SetPassword(password);
        if (rootKeyChanged)
            c.SetAppRootKey(rootKey);
        // Jurisdiction, token and ticket do not call for pre-authentication. PreAuthenticate()
        // without arguments reads the cached values, so it must follow the setters; it then sets
        // the flag to match its own outcome.
        c.FDoPreAuthenticate = versionChanged || userChanged || cmfChanged || passwordChanged || rootKeyChanged;
        return c.FDoPreAuthenticate ? c.PreAuthenticate() : true;
    } catch (...) {
        return false;
    }
}

QString TCacheValues::ResetCMF(bool RegenerateValue) {
    TCacheValues& c = CacheValues();
    // A failed library call empties the stored CMF. If the value differs from the stored one, the
    // setter drops token and ticket as well.
    c.SetCMF(RegenerateValue ? Safely([] { return Library().GetCMF(); }).trimmed() : QString());
    return c.FCMF;
}

QString TCacheValues::ResetJurisdiction(bool RegenerateValue) {
    TCacheValues& c = CacheValues();
    c.SetJurisdiction(RegenerateValue ? Safely([] { return Library().GetJurisdiction(); }).trimmed() : QString());
    return c.FJurisdiction;
}

QString TCacheValues::ResetPassword(bool RegenerateValue) {
    TCacheValues& c = CacheValues();
    QString password;
    if (RegenerateValue) {
        password = Safely([] { return Library().GetLastPassword(); }).trimmed();
        // When the library has no password, the last non-empty one is restored. Without
        // RegenerateValue the password is emptied, but FPreviousPassword stays.
        if (password.isEmpty())
            password = c.FPreviousPassword;
    }
    c.SetPassword(password);
    return c.FPassword;
}

QString TCacheValues::ResetHublinkToken(bool RegenerateValue) {
    TCacheValues& c = CacheValues();
    // The request uses the cached CMF, version and user id, so these must be up to date first. The
    // time-out is not looked at here; Reconcile() checks it before calling.
    c.SetHublinkToken(RegenerateValue ? Safely([&c] {
                                            return Library().GetToken(c.FCMF, c.FVersion, c.FUserId);
                                        }).trimmed()
                                      : QString());
    return c.HublinkToken();
}

QString TCacheValues::ResetHublinkTicket(bool RegenerateValue) {
    TCacheValues& c = CacheValues();
    c.SetHublinkTicket(RegenerateValue ? Safely([] { return QString::fromLatin1(Library().GetTicket("POLK")); })
                                       : QString());
    return c.FHublinkTicket;
}
