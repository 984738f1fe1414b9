#pragma once
#include <QFile>
#include <QStringList>

#include "InventoryFixture.h"
#include "common/ChildServer.h"
#include "external/Hublink32/HublinkUsers.h"
#include "hostlink/HostLink.h"
#include "hostlink/HublinkLibrary.h"

// The inventory station against the state-host simulator over the stand-in communications
// library, company host code MC000001.
class TInventoryHostTest : public TInventoryTest {
protected:
    // Signs the stand-in library in and points the host link at it (from SetUp, which returns
    // on a fatal failure).
    void ConnectHostLink() {
        Settings = THublinkSettings(DataRoot() + "/Hublink32/Hublink32.ini");
        ASSERT_TRUE(THublinkUsers(Settings).AddUser("CMF01", "CLERK", "secret1"));
        Settings.SetValue("Host/ReplyTimeoutSeconds", 1);
        ASSERT_TRUE(Lib.Load(BinFolder() + "/libHublink32.so")) << Lib.ErrorText().toStdString();
        ASSERT_TRUE(Lib.PreAuthenticate("CMF01", "CLERK", "secret1", "1.0", "root"));
        THostLinkContext context;
        context.Library = &Lib;
        context.ProductCode = [] { return QString("QZ PLATEWELL 1.0"); };
        context.UserId = [] { return QString("CLERK"); };
        context.ActiveCompanyCode = [] { return QString("MC000001"); };
        context.CommVer = [] { return QString("V5000"); };
        HostSetContext(context);
    }
    void TearDown() override {
        HostSetContext({});
        Host.Stop();
        TInventoryTest::TearDown();
    }
    // Starts the simulator, with a script when given, and points the library at its port.
    void StartHost(const QString& script = QString()) {
        QStringList args{"--port", "{port}"};
        args << HostArgs;
        if (!script.isEmpty()) {
            const QString path = TempPath("script.txt");
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(script.toLatin1());
            f.close();
            args << "--script" << path;
        }
        ASSERT_TRUE(Host.Start(BinFolder() + "/statehost", args)) << Host.ErrorText().toStdString();
        Settings.SetValue("Host/Port", Host.Port());
    }

    THublinkSettings Settings;
    THublinkLibrary Lib;
    TChildServer Host;
    // Further arguments of the simulator.
    QStringList HostArgs;
};
