/*
 * Resolves the service's file locations and keeps its countdown switches and its one sign-on user,
 * all on top of the ini file class it derives from. Paths are worked out from the ini file's
 * folder on each call, so another ini file brings its own data along.
 */
#include "external/Gatewire/GatewireSettings.h"

#include <QDir>

namespace {
// Storing and checking share this count, since PBKDF2 gives a different hash for a different
// number of iterations.
constexpr int Iterations = 20000;
} // namespace

TGatewireSettings::TGatewireSettings() : TStandInIni(DefaultPath()) {}

QString TGatewireSettings::DefaultPath() { return TStandInIni::DefaultPath("GATEWIRE_INI", "Gatewire/Gatewire.ini"); }

// A counter of 2 gives true, true, then false as it falls to 0. A negative one is never written
// back, so it stays true until someone changes it.
bool TGatewireSettings::Consume(const QString& service, const QString& name) {
    const QString key = service + "/" + name;
    const int left = Number(key, 0);
    if (left == 0)
        return false;
    if (left > 0)
        SetValue(key, left - 1);
    return true;
}

QString TGatewireSettings::VinTablePath() const { return QDir(Folder()).filePath("VinTable.csv"); }
QString TGatewireSettings::DocStoreFolder() const { return QDir(Folder()).filePath("DocStore"); }
QString TGatewireSettings::OstrelFolder() const { return QDir(Folder()).filePath("Ostrel"); }

QString TGatewireSettings::DealFolder() const {
    const QString folder = Text("OrvinDealImport/DealFolder");
    return folder.isEmpty() ? QDir(Folder()).filePath("Deals") : folder;
}

// Names are stored trimmed, but the password is taken as it is, spaces included. The writes stop
// at the first that fails, so false can come back with the names already stored.
bool TGatewireSettings::SetOstrelUser(const QString& customerName, const QString& userName, const QString& password) {
    if (customerName.trimmed().isEmpty() || userName.trimmed().isEmpty() || password.isEmpty())
        return false;
    return SetValue("Ostrel/CustomerName", customerName.trimmed()) && SetValue("Ostrel/UserName", userName.trimmed()) &&
           SetPasswordHash("Ostrel/", password, Iterations);
}

bool TGatewireSettings::VerifyOstrelUser(const QString& customerName, const QString& userName,
                                         const QString& password) const {
    if (Text("Ostrel/CustomerName").compare(customerName.trimmed(), Qt::CaseInsensitive) != 0 ||
        Text("Ostrel/UserName").compare(userName.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    return VerifyPasswordHash("Ostrel/", password, Iterations);
}
