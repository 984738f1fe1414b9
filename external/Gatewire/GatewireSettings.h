#pragma once
#include <QString>
#include <QVariant>

#include "external/common/StandInIni.h"

// The stand-in web-service library's settings and data: one ini file, by default
// <data root>/Gatewire/Gatewire.ini ($GATEWIRE_INI overrides the path; the data root is
// $PLATEWELL_DATA_ROOT, else the user's data folder). Its folder holds the VIN table, the
// document store, the deal files of the direct import and the online deal service's pages.
// Values are read fresh on every call, so tests and the demo can flip a switch between calls.
// Each export counts its calls in section "Calls" (Calls/Vintelligence=n); the library holds a
// count a moment instead of syncing the file per call (TGatewireCallCounter), and any reader of
// the file in the same process sees it at once.
//
// Per-service switches live in the section named after the export ("Vintelligence", ...):
//   Ineffective=1   the service is not in effect for the customer ("INEFFECTIVE")
//   Fail=1          the service answers with a failure
//   RefuseTicket=n  the next n calls refuse the ticket (-1: every call)
//   RefuseToken=n   the next n calls refuse the token (-1: every call)
// Section "DocImageService" also knows FailGet, FailSave, FailDelete, FailStatus and FailUpdate
// (one operation fails), DelayMs=n (every call waits n ms) and GetFileName=<name> (Get names
// that file in place of the bundle's first one).
// The online deal service's one user keeps a salted PBKDF2 hash, never the clear password.
class TGatewireSettings : public TStandInIni {
public:
    TGatewireSettings();
    explicit TGatewireSettings(const QString& iniPath) : TStandInIni(iniPath) {}

    static QString DefaultPath();

    bool Switch(const QString& service, const QString& name) const { return Number(service + "/" + name, 0) != 0; }
    // True when the counter service/name is not zero; a positive counter is counted down.
    bool Consume(const QString& service, const QString& name);

    QString VinTablePath() const;     // extra rows of the VIN table (CSV), optional
    QString DocStoreFolder() const;   // one folder per bundle id
    QString DealFolder() const;       // deal files of the direct import ("OrvinDealImport/DealFolder")
    QString OstrelFolder() const;     // pages the deal send returns

    bool SetOstrelUser(const QString& customerName, const QString& userName, const QString& password);
    // Names compared without case, the password exactly.
    bool VerifyOstrelUser(const QString& customerName, const QString& userName, const QString& password) const;
};
