/*
 * Runs real child programs through the server object. The first test has the helper echo a line
 * back over a loopback socket, and the second has a child that exits without listening.
 */
#include "common/ChildServer.h"
#include "common/TempRoot.h"

#include <QTcpSocket>

class ChildServerTest : public TTempRootTest {};

TEST_F(ChildServerTest, StartsOnAFreePortAndStops) {
    TChildServer server;
    // The port that Start puts in place of {port} must be the one Port() gives, or the connection
    // below fails.
    ASSERT_TRUE(server.Start(TestsFolder() + "/pw_testhelper", {"echo", "{port}"})) << server.ErrorText().toStdString();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.Port());
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("ping\n");
    ASSERT_TRUE(socket.waitForReadyRead(2000));
    EXPECT_EQ(socket.readAll(), "ping\n");
    socket.abort();
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(TChildServer::CanConnect(server.Port()));
}

TEST_F(ChildServerTest, ServerThatNeverListensIsReported) {
    TChildServer server;
    // The child's stderr has to reach ErrorText, or the reason would be lost with the process.
    EXPECT_FALSE(server.Start("/bin/sh", {"-c", "echo cannot bind >&2; exit 1"}, 2000));
    EXPECT_TRUE(server.ErrorText().contains("cannot bind"));
}
