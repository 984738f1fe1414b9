/*
 * Fills the settings web-service requests share, a region flag and proxy data read from the
 * Hublink library, and holds the wait cursor while the object lives. FillTestRegion may run on its
 * own first; FillHead runs it only if that has not happened.
 */
#include "hostlink/webservices/WebServiceParams.h"

#include <QCursor>
#include <QGuiApplication>

#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/HublinkLibrary.h"

TWebServiceParams::TWebServiceParams() { SetBusyCursor(true); }

TWebServiceParams::~TWebServiceParams() {
    SetBusyCursor(false);
    ProxyPassword.clear();
}

THublinkLibrary& TWebServiceParams::Hublink() { return TCacheValues::Library(); }

TGatewireLibrary& TWebServiceParams::Gatewire() { return TGatewireLibrary::Instance(); }

void TWebServiceParams::SetBusyCursor(bool busy) {
    // Qt stacks override cursors, so each set needs exactly one restore; Busy keeps them paired
    // when the same state is asked for twice. Without a GUI application there is no cursor to
    // change.
    if (busy == Busy || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    Busy = busy;
}

void TWebServiceParams::FillTestRegion() {
    TestRegion = Hublink().GetRegion().trimmed() == "PROD" ? "0" : "1";
    RegionFilled = true;
}

void TWebServiceParams::FillHead() {
    if (!RegionFilled)
        FillTestRegion();
    THublinkLibrary& library = Hublink();
    UseProxyServer = library.GetUseProxyServer() ? "1" : "0";
    ProxyServer = library.GetProxyServer().trimmed();
    ProxyPort = QString::number(library.GetProxyPort());
    ProxyByPass.clear();
    ProxyUserName = library.GetProxyUser().trimmed();
    ProxyPassword = library.GetProxyPassword().trimmed();
}

void ByteToWideStr(quint8 value, QString& text) { text = QString::number(value); }
