/*
 * Keeps the recovery requests and their companion rows in step by control number, writing the
 * request first and the companion second. The constructor puts the row rules into the tables'
 * events, so the methods only set the control number and leave the other request values to those
 * handlers.
 */
#include "registration/recovery/RecoverStore.h"

#include "database/crypto/EncTable.h"
#include "database/engine/Field.h"
#include "database/modules/ModuleEnvironment.h"

TRecoverStore::TRecoverStore(TEncTable& requests, TEncTable& companions) : Requests(requests), Companions(companions) {
    auto requireControl = [](TDataSet& ds) {
        if (ds.FieldByName(u"Control").AsString().trimmed().isEmpty())
            throw EControlNumberRequired();
    };
    // The handlers capture nothing of this object, so they stay usable on the caller's tables
    // after the store is gone.
    Requests.Events.BeforePost = requireControl;
    Companions.Events.BeforePost = requireControl;
    Requests.Events.OnNewRecord = [](TDataSet& ds) {
        const TModuleEnvironment& env = TModuleEnvironment::Current();
        ds.FieldByName(u"StateCode").SetAsString(QStringLiteral("QZ01"));
        ds.FieldByName(u"TransType").SetAsString(QStringLiteral("RCVR"));
        ds.FieldByName(u"CompanyCode").SetAsString(env.CurrentMarlowCode());
        ds.FieldByName(u"Msg10").SetAsString(QStringLiteral("Unsent"));
        // CommVer may be unset; the version is left empty then.
        ds.FieldByName(u"Version").SetAsString(env.CommVer ? env.CommVer() : QString());
        ds.FieldByName(u"MarlowLevel").SetAsString(QStringLiteral("3"));
    };
}

void TRecoverStore::Add(const QString& control) {
    Requests.Append();
    Requests.FieldByName(u"Control").SetAsString(control);
    try {
        Requests.Post();
    } catch (...) {
        // Drops the row that was refused, so the table is not left in the middle of an insert. The
        // exception leaves before the companion is touched.
        Requests.Cancel();
        throw;
    }
    if (!Companions.Locate(QStringLiteral("Control"), control)) {
        Companions.Append();
        Companions.FieldByName(u"Control").SetAsString(control);
        Companions.Post();
    }
}

bool TRecoverStore::Rename(const QString& old, const QString& control) {
    if (!Requests.Locate(QStringLiteral("Control"), old))
        return false;
    // Looked up before anything is renamed. A missing companion is tolerated: the request is
    // renamed alone and the result is still true.
    const bool companion = Companions.Locate(QStringLiteral("Control"), old);
    Requests.Edit();
    Requests.FieldByName(u"Control").SetAsString(control);
    Requests.Post();
    if (companion) {
        Companions.Edit();
        Companions.FieldByName(u"Control").SetAsString(control);
        Companions.Post();
    }
    return true;
}

void TRecoverStore::Remove(const QString& control) {
    if (Requests.Locate(QStringLiteral("Control"), control))
        Requests.Delete();
    if (Companions.Locate(QStringLiteral("Control"), control))
        Companions.Delete();
}
