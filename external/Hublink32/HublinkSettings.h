#pragma once
#include <QString>
#include <QVariant>

#include "external/common/StandInIni.h"

// The stand-in communications library's own settings: one ini file, by default
// <data root>/Hublink32/Hublink32.ini (HUBLINK32_INI overrides the path; the data root is
// $PLATEWELL_DATA_ROOT, else the user's data folder). Values are read fresh on each call so
// that changes made by the admin tool or the configuration dialog take effect at once.
// The proxy password is kept enciphered with a machine-bound key, never in clear.
// Folder() is where its logs and account tables go.
class THublinkSettings : public TStandInIni {
public:
    THublinkSettings();
    explicit THublinkSettings(const QString& iniPath) : TStandInIni(iniPath) {}

    static QString DefaultPath();

    QString HostAddress() const { return Text("Host/Address", "127.0.0.1"); }
    quint16 HostPort() const { return quint16(Number("Host/Port", 7401)); }
    int ConnectTimeoutMs() const { return Number("Host/ConnectTimeoutMs", 5000); }
    int ReplyTimeoutMs() const { return Number("Host/ReplyTimeoutSeconds", 30) * 1000; }
    QString CMF() const { return Text("Station/CMF"); }
    QString Jurisdiction() const { return Text("Station/Jurisdiction", "QZ"); }
    QString Region() const { return Text("Station/Region", "TEST"); }
    bool UseProxy() const { return Number("Proxy/Use", 0) != 0; }
    QString ProxyServer() const { return Text("Proxy/Server"); }
    int ProxyPort() const { return Number("Proxy/Port", 0); }
    QString ProxyUser() const { return Text("Proxy/User"); }
    QString ProxyPassword() const;
    bool SetProxyPassword(const QString& password);
    // Files and logos are served from here; defaults to "Served" beside the ini file.
    QString ServedFolder() const;
    int TokenLifetimeSeconds() const { return Number("Security/TokenLifetimeSeconds", 1800); }
    int TicketLifetimeSeconds() const { return Number("Security/TicketLifetimeSeconds", 3600); }

    // A machine-bound cipher for the few secrets the library must give back.
    static QString Encipher(const QString& clear);
    static QString Decipher(const QString& stored);  // empty when it does not decipher
};
