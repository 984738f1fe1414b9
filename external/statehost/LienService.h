#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// The simulator's lienholder web service: a SOAP 1.1 endpoint over plain HTTP on loopback
// answering TokenQZELTLienHolders from a fictional list. A request without a token gets a
// SOAP fault; the filters match from the start of each field, without regard to case, and
// "Y" as ELT filter keeps ELT lienholders only. List file lines: "custid|company|address|
// city|state|zip|elt" ("#" comments).
class TLienService : public QObject {
    Q_OBJECT
public:
    struct TLien {
        QString CustId, Company, Address, City, State, Zip, ELT;
    };

    explicit TLienService(QObject* parent = nullptr);
    bool LoadList(const QString& path, QString* error);
    void SetList(const QList<TLien>& list) { Liens = list; }
    bool Listen(const QString& address, quint16 port);
    quint16 Port() const { return Server.serverPort(); }
    QString ErrorText() const { return Server.errorString(); }

    // The HTTP status and body answering one SOAP request body.
    QByteArray Answer(const QByteArray& request, int& status) const;

private:
    void Read(QTcpSocket* socket);

    QTcpServer Server;
    QList<TLien> Liens;
};
