/*
 * Passes each logon call straight to the THublinkLibrary the object was constructed with, under
 * the same name and with the arguments in the same order. Nothing is stored, checked or translated
 * here, so return values, and the order in which calls have to come, are a matter between the
 * caller and the library.
 */
#include "app/window/HublinkLogonLink.h"

#include "hostlink/HublinkLibrary.h"

int THublinkLogonLink::InitTerminal2(const QString& companyCode, const QString& version, const QString& appRootKey,
                                     const QString& terminalId) {
    return Library.InitTerminal2(companyCode, version, appRootKey, terminalId);
}

bool THublinkLogonLink::PreAuthenticate(const QString& cmf, const QString& userId, const QString& password,
                                        const QString& version, const QString& appRootKey,
                                        const QString& terminalId) {
    return Library.PreAuthenticate(cmf, userId, password, version, appRootKey, terminalId);
}

QString THublinkLogonLink::GetLastPassword() { return Library.GetLastPassword(); }
void THublinkLogonLink::ClearToken() { Library.ClearToken(); }
bool THublinkLogonLink::MessagePending() { return Library.MessagePending(); }
QString THublinkLogonLink::UpdatePending() { return Library.UpdatePending(); }
bool THublinkLogonLink::IsAuthPrefExist() { return Library.IsAuthPrefExist(); }
void THublinkLogonLink::MarlowAuthPref() { Library.MarlowAuthPref(); }
void THublinkLogonLink::Init() { Library.Init(); }
void THublinkLogonLink::Configuration() { Library.Configuration(); }
void THublinkLogonLink::Initialize(const QString& appRootKey) { Library.Initialize(appRootKey); }

int THublinkLogonLink::MarlowResetPassword(const QString& kind, const QString& cmf, const QString& userId,
                                           const QString& version, const QString& appRootKey) {
    return Library.MarlowResetPassword(kind, cmf, userId, version, appRootKey);
}

int THublinkLogonLink::MarlowHostUpdatePw(const QString& companyCode, const QString& version) {
    return Library.MarlowHostUpdatePw(companyCode, version);
}

// The parameters are all QString, so the compiler accepts them in the wrong order: here the
// version comes before the user id, in MarlowResetPassword after it.
QString THublinkLogonLink::GetToken(const QString& cmf, const QString& version, const QString& userId) {
    return Library.GetToken(cmf, version, userId);
}
