#pragma once
#include <QStringList>

#include "RegEntryFixture.h"
#include "common/HostSession.h"
#include "hostlink/HostLink.h"
#include "hostlink/sender/Host.h"
#include "hostlink/sender/HostServices.h"

// The entry form against the state-host simulator over the stand-in communications library,
// company host code MC000001.
class TRegEntryHostTest : public TRegEntryTest, protected THostSessionFixture {
protected:
    // With the library signed in: starts the simulator with these arguments and points the host
    // link at it; the sender gets the station's data module and prints and moves nothing, and
    // the form sends through it (the caller installs Services). Call inside
    // ASSERT_NO_FATAL_FAILURE.
    void ConnectEntryToHost(const QStringList& args = {}) {
        ASSERT_NO_FATAL_FAILURE(StartSimulator(args));
        HostSetContext(LinkContext("MC000001", "V5000"));
        THostServices host;
        host.DataModule = &Module();
        host.PrintReport = [](THostReport, const THostReportSelection&, bool) {};
        host.ModifyInv = [](const QString&, TDataSet&) {};
        THostServices::Set(host);
        Services.SendToHost = [](QStringList& list) { return THost::SendToHost(list); };
    }
    // The form goes before the link closes and the simulator stops (from TearDown).
    void DisconnectEntryFromHost() {
        delete Form.data();
        EndSession();
        THostServices::Set({});
    }
};
