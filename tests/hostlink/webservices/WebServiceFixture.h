#pragma once
#include <QDir>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <ostream>

#include "common/TempRoot.h"
#include "external/Gatewire/GatewireApi.h"
#include "external/Gatewire/GatewireSettings.h"
#include "external/Gatewire/GatewireText.h"
#include "external/Hublink32/HublinkSettings.h"
#include "external/Hublink32/HublinkUsers.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/HublinkLibrary.h"

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{' << list.join("\", \"").prepend('"').append('"').toStdString() << '}';
}

// Each test: its own data root with one communications-library user (CMF01 / CLERK /
// secret1), the stand-in communications library loaded for the credential cache, and the
// current folder moved into a work folder of the temporary root.
class TWebServiceTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        HublinkIni = THublinkSettings(DataRoot() + "/Hublink32/Hublink32.ini");
        ASSERT_TRUE(THublinkUsers(HublinkIni).AddUser("CMF01", "CLERK", "secret1"));
        GatewireIni = TGatewireSettings(DataRoot() + "/Gatewire/Gatewire.ini");
        ASSERT_TRUE(Hublink.Load(BinFolder() + "/libHublink32.so")) << Hublink.ErrorText().toStdString();
        TCacheValues::SetLibrary(&Hublink);
        OldCurrent = QDir::currentPath();
        QDir().mkpath(WorkFolder());
        QDir::setCurrent(WorkFolder());
    }
    void TearDown() override {
        FreeCacheValues();
        TCacheValues::SetLibrary(nullptr);
        TGatewireLibrary::Install(nullptr);
        QDir::setCurrent(OldCurrent);
        Hublink.Unload();
        TTempRootTest::TearDown();
    }
    QString WorkFolder() const { return TempPath("work"); }
    bool Logon() { return Hublink.PreAuthenticate("CMF01", "CLERK", "secret1", "1.0", "root"); }
    // The cache as the logon leaves it.
    void CacheLogon(int timeOut = 0) {
        ASSERT_TRUE(Logon());
        ASSERT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", timeOut, "", "secret1", "root"));
        TCacheValues::ResetHublinkTicket(true);
    }

    THublinkSettings HublinkIni;
    TGatewireSettings GatewireIni;
    THublinkLibrary Hublink;
    QString OldCurrent;
};

// The web-service library as a script: each call takes the next reply (the last one repeats)
// and records the export, the ticket and the token it was given.
class TScriptedGatewire : public TGatewireLibrary {
public:
    using TReply = std::function<void(void* record)>;

    void Script(std::initializer_list<TReply> replies) { Replies.assign(replies.begin(), replies.end()); }
    void Call(const char* exportName, void* record) override;

    QStringList Exports, Tickets, Tokens;
    std::deque<TReply> Replies;
};

// Replies for the scripted library.
namespace Reply {
// VIN service: ticket status, message, Result (decoded "HONDA" when Result is true).
TScriptedGatewire::TReply Vin(const QString& ticketStatus, const QString& message, bool result);
// Any record with Messages and Result (posting, deal import, document imaging, online deals).
TScriptedGatewire::TReply Messages(const QString& messages, bool result);
TScriptedGatewire::TReply Throws(const QString& why);
} // namespace Reply
