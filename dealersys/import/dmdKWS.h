#pragma once
#include <QString>

#include <functional>

#include "database/engine/TableDef.h"

class TDatabase;
class TEncBase;

// The web-suite data module: the connection row (KpxWebSuite), the dealer-system groups to
// search (KpxGroups) and the deal numbers to recover (KpxGetDeal), tables of the station's base
// database, each created empty when missing. Closing empties the deal list. Passwords are kept
// in their stored (enciphered) form and deciphered only where they are used.
class TdmdKWS {
public:
    // What a new connection row receives of the installation (no built-in values).
    struct TInstallation {
        QString ProductServerName;
        QString ProductServerPassword;
        // Empty: the record's standard port.
        QString PortNumber;
    };

    // basePath: the base folder; cipher: the field cipher (nullptr keeps passwords as given).
    TdmdKWS(const QString& basePath, const TEncBase* cipher, TInstallation installation = {});

    static TTableDef WebSuiteLayout();
    static TTableDef GroupsLayout();
    static TTableDef GetDealLayout();

    void Open();
    void Close();
    bool IsOpen() const { return Opened; }
    bool Enabled();
    void SetEnabled(bool enabled);

    struct TConnection {
        bool Enabled = false;
        QString LoginName, HostDmsIpAddress, ProductName, ProductServerName, PortNumber;
        int TimeOut = 30;
        QString ProductServerPassword;  // clear, for a request only
    };
    // The connection row (created with its defaults when there is none).
    TConnection Connection();
    void SaveConnection(const TConnection& c, const QString& loginPassword);
    QString LoginPassword();

    struct TGroupRow {
        qint64 Code = 0;
        QString Name;
    };
    QList<TGroupRow> GroupRows();
    void SetGroupName(qint64 code, const QString& name);
    void DeleteGroupCode(qint64 code);
    QStringList Groups();
    void AddGroup(const QString& name);
    void DeleteGroup(const QString& name);
    struct TDealRow {
        qint64 Row = 0;
        QString DealNumber, Status;
    };
    QList<TDealRow> DealRows();
    qint64 AppendDeal(const QString& dealNumber = QString());
    void SetDealNumber(qint64 row, const QString& dealNumber);
    void DeleteDealRow(qint64 row);
    QStringList DealNumbers();
    void AddDeal(const QString& dealNumber);
    void DeleteDeal(const QString& dealNumber);
    void SetStatus(const QString& dealNumber, const QString& status);
    QString Status(const QString& dealNumber);

    TDatabase& Db();

private:
    void EnsureConnectionRow();
    QString Encrypt(const QString& clear) const;
    QString Decrypt(const QString& stored) const;

    QString Base;
    const TEncBase* Cipher;
    TInstallation Installation;
    bool Opened = false;
};
