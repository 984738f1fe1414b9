#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <stdexcept>

// The filters of a lienholder search (all text).
struct TLienHolderQZELTReadRequest {
    QString filterCompanyName, filterCustId, filterAddress1, filterCity, filterState, filterZipCode, filterELT;
};

// One lienholder as the service answers it.
struct TLienHolderQZELTReadRecord {
    QString Cust_Id, Company, Address, City, State, ZipCode, ELT;
};

// A failed call: a SOAP fault, an unreadable answer, a refused address, a transport error or
// the time-out. The message is shown to the user; it never holds the token.
class ELienHolderSoapError : public std::runtime_error {
public:
    explicit ELienHolderSoapError(const QString& message)
        : std::runtime_error(message.toStdString()), Text(message) {}
    const QString& Message() const { return Text; }

private:
    QString Text;
};

// The lienholder web service (SOAP 1.1, document style, namespace "Marlow.LH.WS"), reached
// over HTTPS with the certificate checked; plain http is accepted only for a loopback address
// (the simulator). One blocking call with one time-out; the caller shows the hourglass.
class TLienHolderSoap {
public:
    static inline const QString Namespace = QStringLiteral("Marlow.LH.WS");
    static inline const QString Operation = QStringLiteral("TokenQZELTLienHolders");

    explicit TLienHolderSoap(const QUrl& address, int timeoutMs = 30000);

    QList<TLienHolderQZELTReadRecord> TokenQZELTLienHolders(const QString& region, const QString& token,
                                                            const TLienHolderQZELTReadRequest& request);

    // The request envelope and the reading of an answer (tests drive them directly).
    static QByteArray BuildEnvelope(const QString& region, const QString& token,
                                    const TLienHolderQZELTReadRequest& request);
    // Raises ELienHolderSoapError for a fault or an unreadable answer.
    static QList<TLienHolderQZELTReadRecord> ParseAnswer(const QByteArray& body);
    // An address the program may send the token to.
    static bool AddressAllowed(const QUrl& address);

private:
    QUrl Address;
    int TimeoutMs;
};

// The service interface with the configured address (GetLienHolderSoap of the program: no
// service description, the configured address, a client made here).
TLienHolderSoap GetLienHolderSoap(const QString& addr = QString());
// The configured address; tests and the composition root set it.
void SetLienHolderServiceAddress(const std::function<QString()>& address);
