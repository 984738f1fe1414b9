#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

#include "platform/TerminationSignal.h"

// SIGTERM reaches the program as an event of its own loop, not as the end of the process.
TEST(TerminationSignal, SigtermArrivesAsReceivedOnTheEventLoop) {
    TTerminationSignal signal;
    int received = 0;
    QObject::connect(&signal, &TTerminationSignal::Received, [&] { ++received; });
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(received, 0) << "nothing runs inside the signal handler";
    QElapsedTimer waited;
    waited.start();
    while (received == 0 && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, 1);
}

// Once the object is gone, SIGTERM does what it did before (here: a handler of the test's own).
TEST(TerminationSignal, ThePreviousHandlerComesBack) {
    static int previousCalls = 0;
    struct sigaction own {};
    own.sa_handler = [](int) { ++previousCalls; };
    sigemptyset(&own.sa_mask);
    struct sigaction before {};
    ::sigaction(SIGTERM, &own, &before);
    { TTerminationSignal signal; }
    ::raise(SIGTERM);
    EXPECT_EQ(previousCalls, 1);
    ::sigaction(SIGTERM, &before, nullptr);
}
