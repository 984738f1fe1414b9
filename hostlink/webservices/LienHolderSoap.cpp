/*
 * Sends one lienholder search as a SOAP request and turns the XML answer into records. The address
 * is fixed when the client object is made, but it is checked only when the search runs, before
 * anything is sent. The search then builds the envelope, posts it, waits in a local event loop
 * under a single time-out and passes the body to the parser. Failures found along the way are
 * raised as ELienHolderSoapError, so an empty list means that the service answered and found
 * nothing.
 */
#include "hostlink/webservices/LienHolderSoap.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// The function is held in a local static, so it is created on first use and can be set or read at
// any point of start-up. Until it is set it is empty, which the caller has to test before calling
// it.
std::function<QString()>& ConfiguredAddress() {
    static std::function<QString()> address;
    return address;
}

const QString SoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
} // namespace

void SetLienHolderServiceAddress(const std::function<QString()>& address) { ConfiguredAddress() = address; }

TLienHolderSoap GetLienHolderSoap(const QString& addr) {
    QString address = addr;
    // An address passed in wins over the configured one. With neither, the URL stays empty; no
    // error arises here, but AddressAllowed refuses it when the search is run.
    if (address.isEmpty() && ConfiguredAddress())
        address = ConfiguredAddress()();
    return TLienHolderSoap(QUrl(address.trimmed()));
}

TLienHolderSoap::TLienHolderSoap(const QUrl& address, int timeoutMs) : Address(address), TimeoutMs(timeoutMs) {}

bool TLienHolderSoap::AddressAllowed(const QUrl& address) {
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    // The name is compared as text because QHostAddress below parses only numeric addresses and
    // would give null for "localhost".
    if (address.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress host(address.host());
    return !host.isNull() && host.isLoopback();
}

QByteArray TLienHolderSoap::BuildEnvelope(const QString& region, const QString& token,
                                          const TLienHolderQZELTReadRequest& request) {
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(SoapEnv, QStringLiteral("soap"));
    xml.writeStartElement(SoapEnv, QStringLiteral("Envelope"));
    xml.writeStartElement(SoapEnv, QStringLiteral("Body"));
    // The operation declares the service's namespace as the default for itself and its parts.
    xml.writeStartElement(Operation);
    xml.writeAttribute(QStringLiteral("xmlns"), Namespace);
    xml.writeTextElement(QStringLiteral("region"), region);
    xml.writeTextElement(QStringLiteral("token"), token);
    xml.writeStartElement(QStringLiteral("request"));
    // An empty filter is still written, as an empty element, so the request has the same seven
    // elements in the same order each time. The pointers refer to the caller's request, which
    // outlives the loop.
    const std::pair<const char*, const QString*> filters[] = {
        {"filterCompanyName", &request.filterCompanyName}, {"filterCustId", &request.filterCustId},
        {"filterAddress1", &request.filterAddress1},       {"filterCity", &request.filterCity},
        {"filterState", &request.filterState},             {"filterZipCode", &request.filterZipCode},
        {"filterELT", &request.filterELT}};
    for (const auto& [name, value] : filters)
        xml.writeTextElement(QLatin1String(name), *value);
    xml.writeEndElement();  // request
    xml.writeEndElement();  // operation
    xml.writeEndElement();  // Body
    xml.writeEndElement();  // Envelope
    xml.writeEndDocument();
    return body;
}

QList<TLienHolderQZELTReadRecord> TLienHolderSoap::ParseAnswer(const QByteArray& body) {
    QList<TLienHolderQZELTReadRecord> records;
    QXmlStreamReader xml(body);
    // These flags tell an answer with no records from XML that is well formed but is no answer,
    // such as an HTML page; only the former may return an empty list.
    bool sawBody = false, sawResponse = false;
    QString faultString, faultCode;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == u"Body" && xml.namespaceUri() == SoapEnv) {
            sawBody = true;
        } else if (name == u"Fault") {
            // Reads on to the closing Fault tag, so the code and the text are both collected
            // whichever comes first.
            while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == u"Fault")) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"faultstring")
                    faultString = xml.readElementText();
                else if (xml.isStartElement() && xml.name() == u"faultcode")
                    faultCode = xml.readElementText();
            }
            // A fault that breaks off midway leaves the loop for the shared error check below and
            // is reported as unreadable, not as a half-read fault.
            if (xml.hasError())
                break;
            throw ELienHolderSoapError(faultString.isEmpty() ? QStringLiteral("SOAP fault ") + faultCode : faultString);
        } else if (name == Operation + QStringLiteral("Response")) {
            sawResponse = true;
        } else if (name == u"LienHolderQZELTReadRecord") {
            TLienHolderQZELTReadRecord record;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"LienHolderQZELTReadRecord")
                    break;
                if (!xml.isStartElement())
                    continue;
                const QString field = xml.name().toString();
                // This reads up to the field's own end tag, so the next readNext moves on to the
                // following field. Nested elements are skipped instead of raising an error, and a
                // field with an unknown name is read and dropped.
                const QString value = xml.readElementText(QXmlStreamReader::SkipChildElements);
                if (field == u"Cust_Id")
                    record.Cust_Id = value;
                else if (field == u"Company")
                    record.Company = value;
                else if (field == u"Address")
                    record.Address = value;
                else if (field == u"City")
                    record.City = value;
                else if (field == u"State")
                    record.State = value;
                else if (field == u"ZipCode")
                    record.ZipCode = value;
                else if (field == u"ELT")
                    record.ELT = value;
            }
            records << record;
        }
    }
    // A reading error also ends the loops above, so it must be checked before returning; records
    // gathered up to that point are discarded, not handed out as a complete list.
    if (xml.hasError())
        throw ELienHolderSoapError(QStringLiteral("The lienholder service's answer could not be read: ") +
                                   xml.errorString());
    if (!sawBody || !sawResponse)
        throw ELienHolderSoapError(QStringLiteral("The lienholder service gave no answer to the search."));
    return records;
}

QList<TLienHolderQZELTReadRecord> TLienHolderSoap::TokenQZELTLienHolders(const QString& region, const QString& token,
                                                                         const TLienHolderQZELTReadRequest& request) {
    if (!AddressAllowed(Address))
        throw ELienHolderSoapError(QStringLiteral("The lienholder service address \"%1\" is not an https address.")
                                       .arg(Address.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    QNetworkAccessManager manager;
    QNetworkRequest http(Address);
    http.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    // The header value carries its own quotation marks, as SOAP 1.1 expects:
    // "Marlow.LH.WS/TokenQZELTLienHolders".
    http.setRawHeader("SOAPAction", QStringLiteral("\"%1/%2\"").arg(Namespace, Operation).toUtf8());
    // Redirects are not followed, so the token is not posted on to an address that AddressAllowed
    // has not seen.
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager.post(http, BuildEnvelope(region, token, request));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    // Aborting makes the reply emit finished, which ends the loop below; the flag is what later
    // tells a time-out from other transport errors.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(TimeoutMs);
    // If the reply is already finished, its signal may have gone out before the connection was
    // made, and the loop would then wait for the timer.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // An aborted reply can be closed and no longer readable, in which case the body counts as
    // empty.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    // Tested before the transport error, because the abort sets an error of its own whose text
    // would hide the real reason.
    if (timedOut)
        throw ELienHolderSoapError(QStringLiteral("The lienholder service did not answer in time."));
    // A SOAP fault comes with HTTP 500; its body says why.
    if (error != QNetworkReply::NoError && body.isEmpty())
        throw ELienHolderSoapError(errorText);
    // Error replies that have a body come here too; one that holds no SOAP answer ends in one of
    // ParseAnswer's own errors.
    return ParseAnswer(body);
}
