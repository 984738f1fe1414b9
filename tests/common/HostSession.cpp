/*
 * Sets up and takes down a session between the host link, the communications library and the
 * simulator. Signing in builds on LoadLibrary, StartSimulator writes the chosen port into the same
 * settings, and LinkContext ties the link to the loaded library. EndSession undoes this from the
 * link downwards. StoreHostReply stands apart: it builds a reply text and stores it without a
 * simulator.
 */
#include "common/HostSession.h"

#include <QFile>
#include <gtest/gtest.h>

#include "common/TempRoot.h"
#include "external/Hublink32/HublinkUsers.h"
#include "hostlink/Parse.h"

void THostSessionFixture::LoadLibrary(const QString& dataRoot, const QString& user, const QString& password) {
    Settings = THublinkSettings(dataRoot + "/Hublink32/Hublink32.ini");
    ASSERT_TRUE(THublinkUsers(Settings).AddUser("CMF01", user, password));
    ASSERT_TRUE(Lib.Load(TTempRootTest::BinFolder() + "/libHublink32.so")) << Lib.ErrorText().toStdString();
}

void THostSessionFixture::SignIn(const QString& dataRoot, const QString& user, const QString& password,
                          int replyTimeoutSeconds) {
    // A failed ASSERT leaves only the function it stands in, so without this wrapper SignIn would
    // go on with a library that did not load.
    ASSERT_NO_FATAL_FAILURE(LoadLibrary(dataRoot, user, password));
    Settings.SetValue("Host/ReplyTimeoutSeconds", replyTimeoutSeconds);
    ASSERT_TRUE(Lib.PreAuthenticate("CMF01", user, password, "1.0", "root"));
}

THostLinkContext THostSessionFixture::LinkContext(const QString& companyCode, const QString& commVer, const QString& user,
                                           const QString& productCode) {
    THostLinkContext context;
    // The context holds the address of this fixture's library, so the link must be closed and the
    // context cleared before the fixture goes; EndSession does both.
    context.Library = &Lib;
    context.ProductCode = [productCode] { return productCode; };
    context.UserId = [user] { return user; };
    context.ActiveCompanyCode = [companyCode] { return companyCode; };
    context.CommVer = [commVer] { return commVer; };
    return context;
}

void THostSessionFixture::StartSimulator(const QStringList& args) {
    ASSERT_TRUE(Host.Start(TTempRootTest::BinFolder() + "/statehost", QStringList{"--port", "{port}"} + args))
        << Host.ErrorText().toStdString();
    // The port is known only once the child has started, so the setting is written after Start.
    Settings.SetValue("Host/Port", Host.Port());
}

QStringList THostSessionFixture::ScriptArgs(const QString& path, const QString& script) {
    if (script.isEmpty())
        return {};
    // The file is closed by its destructor on return, so the script is completely written before
    // the simulator is given its path.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(script.toLatin1());
    return {"--script", path};
}

void THostSessionFixture::EndSession() {
    if (HostContext().Library == &Lib)  // not the program's own library when the link never ran over this one
        HostClose();
    HostSetContext({});
    Host.Stop();
}

int StoreHostReply(QString& errText, THostDataset* build, THostDataset* reply, THostDataset* build2,
                   THostDataset* reply2, const QMap<QString, QString>& fields) {
    TMapHostRow row(THostFieldTables::FieldNames(rtTitle));
    row.SetText("StateCode", "QZ01");
    row.SetText("Control", build->Row().GetText("Control"));
    // The given fields come after the two defaults and so can override StateCode or Control. A
    // leading "2:" is cut off before the column is set.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        row.SetText(it.key().startsWith("2:") ? it.key().mid(2) : it.key(), it.value());
    QString text;
    // A reply text that cannot be built returns 2 with the reason in errText, and nothing is
    // stored.
    if (!TParse::HublinkBuildOutgoing(&row, nullptr, text, rtTitle, &errText))
        return 2;
    return HostStoreReply(errText, text, build, reply, build2, reply2, rtTitle);
}
