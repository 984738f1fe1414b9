#pragma once
#include "dispatch/ReportsFixture.h"

#include <QCoreApplication>
#include <QStringList>

#include "common/PrivateCups.h"

// The reports fixture with a private CUPS scheduler and a queue of its own, named after the
// process; the test skips where no private scheduler can run. Each such test is its own
// executable: the CUPS library keeps the first server a process talks to.
class TCupsReportsTest : public TReportsTest {
protected:
    // name: the queue's name before the process id; trays: its InputSlot choices.
    explicit TCupsReportsTest(const QString& name, const QStringList& trays = {})
        : Queue(name + QStringLiteral("_%1").arg(QCoreApplication::applicationPid())), Trays(trays) {}
    void SetUp() override {
        TReportsTest::SetUp();
        if (!Cups.Start(Queue, Trays)) {
            Services = TReportServices();
            GTEST_SKIP() << "no private CUPS here: " << Cups.Reason().toStdString();
        }
    }
    void TearDown() override {
        Cups.Stop();
        TReportsTest::TearDown();
    }
    // The dispatcher prints to the queue instead of to numbered files.
    void PrintThroughTheQueue() {
        Services.PrintFileName = nullptr;
        Rpt->SetServices(Services);
    }

    const QString Queue;
    TPrivateCups Cups;

private:
    const QStringList Trays;
};
