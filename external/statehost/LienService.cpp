/*
 * Serves a lienholder search over HTTP, one request per connection. Incoming bytes gather on the
 * socket until the headers and the announced body are complete; the body then goes to Answer,
 * which parses it, filters the list in memory and returns the SOAP text with its status. The reply
 * is written and the connection closed. Answer needs no socket, so it can also be called directly
 * with a request body.
 */
#include "external/statehost/LienService.h"

#include <QFile>
#include <QMap>
#include <QTcpSocket>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
const QString SoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
// Requests must use this namespace for the operation element, and the reply's own elements are
// written in it.
const QString Ns = QStringLiteral("Marlow.LH.WS");
// Limits both the buffered bytes, headers included, and the body length a request announces.
constexpr qsizetype MaxRequest = 64 * 1024;

QByteArray Fault(const QString& text) {
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(SoapEnv, QStringLiteral("soap"));
    xml.writeStartElement(SoapEnv, QStringLiteral("Envelope"));
    xml.writeStartElement(SoapEnv, QStringLiteral("Body"));
    xml.writeStartElement(SoapEnv, QStringLiteral("Fault"));
    xml.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("soap:Client"));
    xml.writeTextElement(QStringLiteral("faultstring"), text);
    // Ending the document also closes the elements still open, here Fault, Body and Envelope.
    xml.writeEndDocument();
    return body;
}

// A blank filter lets every value through. Blanks around the filter are dropped, so " bram "
// matches "BRAMBLE FALLS".
bool Starts(const QString& value, const QString& filter) {
    return filter.trimmed().isEmpty() || value.startsWith(filter.trimmed(), Qt::CaseInsensitive);
}
} // namespace

TLienService::TLienService(QObject* parent) : QObject(parent) {
    connect(&Server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = Server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool TLienService::LoadList(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = "cannot open the lienholder list";
        return false;
    }
    // Cleared only once the file is open, so a failed load keeps the previous list.
    Liens.clear();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split('|');
        // A line with fewer than seven fields is accepted, and the missing ones at its end become
        // empty. The indexes follow the member order of TLien.
        auto field = [&f](int i) { return i < f.size() ? f[i].trimmed() : QString(); };
        Liens << TLien{field(0), field(1), field(2), field(3), field(4), field(5), field(6)};
    }
    return true;
}

bool TLienService::Listen(const QString& address, quint16 port) { return Server.listen(QHostAddress(address), port); }

QByteArray TLienService::Answer(const QByteArray& request, int& status) const {
    QMap<QString, QString> values;
    QXmlStreamReader xml(request);
    bool operation = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Elements before the operation are passed over. After it, each element is taken as a
        // parameter by its local name, except the "request" wrapper, which is stepped into so that
        // its children are seen. A repeated parameter keeps its last value.
        if (xml.name() == u"TokenQZELTLienHolders" && xml.namespaceUri() == Ns)
            operation = true;
        else if (operation && xml.name() != u"request")
            values[xml.name().toString()] = xml.readElementText(QXmlStreamReader::SkipChildElements);
    }
    // SOAP 1.1 sends faults over HTTP with status 500, so this stands until all the checks have
    // passed.
    status = 500;
    if (xml.hasError())
        return Fault(QStringLiteral("Bad request: ") + xml.errorString());
    if (!operation)
        return Fault(QStringLiteral("Unknown operation"));
    if (values.value("token").trimmed().isEmpty())
        return Fault(QStringLiteral("Invalid token"));
    status = 200;
    QByteArray body;
    QXmlStreamWriter out(&body);
    out.writeStartDocument();
    out.writeNamespace(SoapEnv, QStringLiteral("soap"));
    out.writeStartElement(SoapEnv, QStringLiteral("Envelope"));
    out.writeStartElement(SoapEnv, QStringLiteral("Body"));
    out.writeDefaultNamespace(Ns);
    out.writeStartElement(Ns, QStringLiteral("TokenQZELTLienHoldersResponse"));
    out.writeStartElement(Ns, QStringLiteral("TokenQZELTLienHoldersResult"));
    for (const TLien& l : Liens) {
        // All filters must match; a parameter absent from the request reads as empty and so
        // excludes nothing.
        if (!Starts(l.Company, values.value("filterCompanyName")) || !Starts(l.CustId, values.value("filterCustId")) ||
            !Starts(l.Address, values.value("filterAddress1")) || !Starts(l.City, values.value("filterCity")) ||
            !Starts(l.State, values.value("filterState")) || !Starts(l.Zip, values.value("filterZipCode")))
            continue;
        // Any filter value other than Y, in either case, leaves the list unrestricted. The flag in
        // the list itself has to be a capital "Y" to count.
        if (values.value("filterELT").trimmed().compare("Y", Qt::CaseInsensitive) == 0 && l.ELT != u"Y")
            continue;
        out.writeStartElement(Ns, QStringLiteral("LienHolderQZELTReadRecord"));
        out.writeTextElement(Ns, QStringLiteral("Cust_Id"), l.CustId);
        out.writeTextElement(Ns, QStringLiteral("Company"), l.Company);
        out.writeTextElement(Ns, QStringLiteral("Address"), l.Address);
        out.writeTextElement(Ns, QStringLiteral("City"), l.City);
        out.writeTextElement(Ns, QStringLiteral("State"), l.State);
        out.writeTextElement(Ns, QStringLiteral("ZipCode"), l.Zip);
        out.writeTextElement(Ns, QStringLiteral("ELT"), l.ELT);
        out.writeEndElement();
    }
    out.writeEndDocument();
    return body;
}

void TLienService::Read(QTcpSocket* socket) {
    // A request can arrive over several reads, so the unfinished part is kept as a property of its
    // socket and goes away with it.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (buffer.size() > MaxRequest) {
        socket->disconnectFromHost();
        return;
    }
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    // Without a Content-Length header, or with one that is not a number, the body counts as empty.
    qsizetype length = 0;
    for (const QByteArray& line : buffer.left(headerEnd).split('\n'))
        if (line.trimmed().toLower().startsWith("content-length:"))
            length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    // Checked before the length enters the sum below, which keeps that sum small and positive.
    if (length < 0 || length > MaxRequest) {
        socket->disconnectFromHost();
        return;
    }
    // The 4 is the blank line's "\r\n\r\n": headers ending at 100 with a length of 50 need 154
    // bytes in the buffer.
    if (buffer.size() < headerEnd + 4 + length) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    int status = 500;
    const QByteArray body = Answer(buffer.mid(headerEnd + 4, length), status);
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Internal Server Error") +
                       "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) +
                       "\r\nConnection: close\r\n\r\n" + body;
    socket->write(reply);
    // Closing waits until the pending reply has been written.
    socket->disconnectFromHost();
}
