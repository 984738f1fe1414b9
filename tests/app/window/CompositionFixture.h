#pragma once
#include <memory>

#include "StationFixture.h"
#include "app/window/Composition.h"
#include "app/window/MainForm.h"
#include "app/window/Startup.h"
#include "common/HostSession.h"
#include "hostlink/webservices/CacheValues.h"

// The program as main builds it: start-up over a fresh data root and the composition of the
// main window with every wiring object. The stand-in communications library is loaded from
// the build (it knows CMF01 / CLERK / PW1); the host link uses it in place of the program
// folder's copy.
class TCompositionTest : public TStationTest, protected THostSessionFixture {
protected:
    void SetUp() override {
        TStationTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadLibrary(DataRoot(), "CLERK", "PW1"));
        TCacheValues::SetLibrary(&Lib);
        Link.LastPassword = "PW1";
    }
    void TearDown() override {
        Program.reset();
        Startup.reset();
        HostSetContext({});
        FreeCacheValues();
        TCacheValues::SetLibrary(nullptr);
        Lib.Unload();
        TStationTest::TearDown();
    }
    void Build() {
        Startup = std::make_unique<TStartup>(&Link);
        ASSERT_TRUE(Startup->Run());
        Program = std::make_unique<TComposition>(*Startup);
        // The program's host link over the library loaded here.
        THostLinkContext context = HostContext();
        context.Library = &Lib;
        HostSetContext(context);
    }

    std::unique_ptr<TStartup> Startup;
    std::unique_ptr<TComposition> Program;
};
