#pragma once
#include <QString>

class THublinkLibrary;
class TGatewireLibrary;

// The common head of every web-service parameter record: test region and proxy settings taken
// from the communications library. A record shows the hourglass cursor from its creation (the
// classes say when they set it back) until it is freed. Nothing of a record is logged.
class TWebServiceParams {
public:
    virtual ~TWebServiceParams();
    TWebServiceParams(const TWebServiceParams&) = delete;
    TWebServiceParams& operator=(const TWebServiceParams&) = delete;

    QString TestRegion;  // "0" when the library's region is "PROD", else "1"
    QString ShowXML;
    QString UseProxyServer;  // "1" / "0"
    QString ProxyServer;
    QString ProxyPort;  // decimal text
    QString ProxyByPass;  // always empty
    QString ProxyUserName;
    QString ProxyPassword;

protected:
    TWebServiceParams();
    void FillTestRegion();
    // The rest of the head: proxy settings (and the test region when not filled yet).
    void FillHead();
    void SetBusyCursor(bool busy);
    static THublinkLibrary& Hublink();
    static TGatewireLibrary& Gatewire();

private:
    bool Busy = false;
    bool RegionFilled = false;
};

// The decimal text of a byte ("0", "1").
void ByteToWideStr(quint8 value, QString& text);
