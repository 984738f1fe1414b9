#pragma once
#include <QFile>
#include <QStringList>

#include "InventoryFixture.h"
#include "common/HostSession.h"

// The inventory station against the state-host simulator over the stand-in communications
// library, company host code MC000001.
class TInventoryHostTest : public TInventoryTest, protected THostSessionFixture {
protected:
    // Signs the stand-in library in and points the host link at it (from SetUp, which returns
    // on a fatal failure).
    void ConnectHostLink() {
        ASSERT_NO_FATAL_FAILURE(SignIn(DataRoot()));
        HostSetContext(LinkContext("MC000001", "V5000"));
    }
    void TearDown() override {
        EndSession();
        TInventoryTest::TearDown();
    }
    // Starts the simulator, with a script when given, and points the library at its port.
    void StartHost(const QString& script = QString()) { StartSimulator(HostArgs + ScriptArgs(TempPath("script.txt"), script)); }

    // Further arguments of the simulator.
    QStringList HostArgs;
};
