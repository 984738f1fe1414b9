#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

#include "../webservices/WebServiceFixture.h"
#include "hostlink/webservices/VinParams.h"
#include "hostlink/vin/ActiveVinExplosion.h"
#include "hostlink/vin/MarlowVINExplosion.h"
#include "hostlink/vin/VINExplosion.h"

namespace {

const char* Accord = "1HGCM82633A004352";
const char* Corolla = "2T1BURHEXJC043821";
// Its check digit fits, so it gets past that check and is refused for its pattern.
const char* UnknownPattern = "1G1JC5SH7C4123456";

// Both decoders of a form over the built stand-ins: the web service (libGatewire.so) and the
// local decoder (Polk/libRLPOLK32.so).
class ActiveVinExplosionTest : public TWebServiceTest {
protected:
    // The folders, the library and the logon are in place before either decoder is created, so a
    // new step they depend on belongs above the last two lines.
    void SetUp() override {
        TWebServiceTest::SetUp();
        TPolkVIN::SetFolders(BinFolder(), DataRoot());
        ASSERT_TRUE(Library.Load(BinFolder() + "/libGatewire.so")) << Library.ErrorText().toStdString();
        TGatewireLibrary::Install(&Library);
        CacheLogon();
        LocalEngine = std::make_unique<TVINExplosion>();
        WebEngine = std::make_unique<TMarlowVINExplosion>();
    }
    // Undoes SetUp from the end: the decoders go before the library they may use, and the
    // installed pointer is withdrawn before the library is unloaded, as it points to a member of
    // this fixture.
    void TearDown() override {
        LocalEngine.reset();
        WebEngine.reset();
        TGatewireLibrary::Install(nullptr);
        Library.Unload();
        TPolkVIN::SetFolders({}, {});
        TWebServiceTest::TearDown();
    }
    // Counts the probe too, so a front end that has decoded one VIN stands at 2. The count reads 0
    // before the first call.
    int Requests() const { return GatewireIni.Number("Calls/Vintelligence", 0); }
    // A failed assertion here leaves just this helper; the calling test goes on.
    void Ineffective() { ASSERT_TRUE(GatewireIni.SetValue("Vintelligence/Ineffective", 1)); }

    TGatewireLibrary Library;
    std::unique_ptr<TVINExplosion> LocalEngine;
    std::unique_ptr<TMarlowVINExplosion> WebEngine;
    // The fixture owns both decoders and the front end gets plain pointers. Each front end is a
    // local of its test, so it is gone before TearDown frees them.
    TVINExplosion& Local() { return *LocalEngine; }
    TMarlowVINExplosion& Web() { return *WebEngine; }
};

TEST_F(ActiveVinExplosionTest, CreatingSendsOneProbeAndChoosesTheWeb) {
    TActiveVinExplosion active(&Local(), &Web());
    EXPECT_EQ(Requests(), 1);
    EXPECT_EQ(active.Exploder(), veVintelligence);
    EXPECT_EQ(active.getVinExplosionPoweredBy(), "VIN Explosion powered by Vintelligence");
}

// The probe and the first Accord make 2 requests. The same VIN with blanks around it adds none, so
// it is trimmed before being compared; the Corolla makes 3.
TEST_F(ActiveVinExplosionTest, SameVinAsksTheServiceOnce) {
    TActiveVinExplosion active(&Local(), &Web());
    active.SetVIN(Accord);
    active.SetVIN(QString(" ") + Accord + " ");
    EXPECT_EQ(Requests(), 2);
    active.SetVIN(Corolla);
    EXPECT_EQ(Requests(), 3);
    EXPECT_EQ(active.Make(), "TOYT");
}

TEST_F(ActiveVinExplosionTest, GoodWebDecodeIsCompletelyValid) {
    TActiveVinExplosion active(&Local(), &Web());
    active.SetVIN(Accord);
    // A good decode leaves a row of zeros here, not an empty text, so a test for empty would take
    // it for an error.
    EXPECT_EQ(Web().VINError(), "00000000000000000000");
    EXPECT_TRUE(active.CompletelyValid());
    EXPECT_TRUE(active.CheckSumValid());
    EXPECT_EQ(active.Make(), "HOND");
    EXPECT_EQ(active.Body(), "4D");
    EXPECT_EQ(active.Year(), "2003");
    EXPECT_EQ(active.Weight(), 3197);
    EXPECT_EQ(active.FullModel(), "ACCORD");
}

// An undecoded VIN keeps the web decoder in charge. The blank weight then depends on the decoder,
// 0 or 9999, so code looking for a missing weight must allow for both.
TEST_F(ActiveVinExplosionTest, FailedWebDecodeIsNotCompletelyValid) {
    TActiveVinExplosion active(&Local(), &Web());
    active.SetVIN(UnknownPattern);
    EXPECT_EQ(active.Exploder(), veVintelligence);
    EXPECT_EQ(Web().VINError(), "Unable to collect VIN information");
    EXPECT_FALSE(active.CompletelyValid());
    EXPECT_EQ(active.Weight(), 0) << "the web decoder's blank weight";
    Local().SetVIN(UnknownPattern);
    EXPECT_EQ(Local().Weight(), 9999) << "the local decoder's blank weight";
}

// The probe VIN is no vehicle: creating the front end shows nothing. A VIN the service cannot
// decode is told once, with the reason that applies.
TEST_F(ActiveVinExplosionTest, TheProbeShowsNoBoxAndAnUndecodedVinIsToldOnceWithItsReason) {
    TActiveVinExplosion active(&Local(), &Web());
    EXPECT_EQ(Requests(), 1);
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
    EXPECT_TRUE(active.LastError().isEmpty());
    active.SetVIN(UnknownPattern);
    // The repeated VIN must not bring up a second box.
    active.SetVIN(UnknownPattern);
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_EQ(Messages.Texts().front(), "VIN pattern not found\rWeb Service VIN Request was unsuccessful");
}

// Quiet, the front end leaves the reason to its caller: the one the service gave for the VIN.
TEST_F(ActiveVinExplosionTest, QuietDecodingKeepsTheServicesReasonForTheCaller) {
    // One front end runs through all the cases, so the good VIN at the end also proves that an
    // earlier reason is cleared. In the second VIN the ninth character is 0, but the weighted sum
    // is 311, which leaves 3 when divided by 11. In the third the check digit 1 does fit (320
    // leaves 1), so the refusal is for the U in the year position.
    TActiveVinExplosion active(&Local(), &Web());
    active.SetQuiet(true);
    const struct {
        const char* Vin;
        const char* Reason;
    } cases[] = {{UnknownPattern, "VIN pattern not found"},
                 {"1HGCM82603A004352", "VIN check digit is not valid"},
                 {"1HGCM8261UA004352", "VIN model year character is not valid"},
                 {"1HGCM8263", "VIN must be 17 letters and digits (no I, O or Q)"},
                 {Accord, ""}};
    for (const auto& c : cases) {
        active.SetVIN(c.Vin);
        EXPECT_EQ(active.LastError(), c.Reason) << c.Vin;
        // An empty reason is the mark of a good decode, so the expected validity is derived from
        // it.
        EXPECT_EQ(active.CompletelyValid(), !*c.Reason) << c.Vin;
    }
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
}

// The switch happens inside the first SetVIN, with no box shown. The year 03 instead of 2003 shows
// that the local decoder supplied the values, and the unchanged count after the Corolla shows that
// the service is no longer asked.
TEST_F(ActiveVinExplosionTest, IneffectiveServiceMovesTheFirstRealVinToTheLocalDecoder) {
    Ineffective();
    TActiveVinExplosion active(&Local(), &Web());
    EXPECT_EQ(active.Exploder(), veVintelligence) << "the probe alone does not decide";
    active.SetVIN(Accord);
    EXPECT_EQ(active.Exploder(), vePolk);
    EXPECT_EQ(active.getVinExplosionPoweredBy(), "VIN Explosion powered by Polk");
    // That VIN was decoded again locally.
    EXPECT_EQ(active.Make(), "HOND");
    EXPECT_EQ(active.Year(), "03");
    EXPECT_TRUE(active.CompletelyValid());
    const int requests = Requests();
    active.SetVIN(Corolla);
    EXPECT_EQ(Requests(), requests) << "the local decoder stays";
    EXPECT_EQ(active.Make(), "TOYT");
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

TEST_F(ActiveVinExplosionTest, RaisingRequestFallsBackToTheLocalDecoder) {
    int calls = 0;
    // The third argument stands in for the request function. Call 1 is the probe and is passed on;
    // call 2, for the Corolla, raises. SetVIN must catch that itself, or the test would end there.
    TActiveVinExplosion active(&Local(), &Web(), [&calls](TVinParams& params) {
        if (++calls > 1)
            throw std::runtime_error("service gone");
        RequestVintelligence(params);
    });
    active.SetVIN(Corolla);
    EXPECT_EQ(active.Exploder(), vePolk);
    EXPECT_EQ(active.Make(), "TOYT");
    EXPECT_EQ(active.Year(), "18");
}

// The fallback belongs to the front end, not to the decoders: both objects share the same two, yet
// the second starts on the web again. The service is made effective in between, otherwise the
// Corolla would move the second one to the local decoder as well.
TEST_F(ActiveVinExplosionTest, NewFrontEndTriesTheWebAgain) {
    Ineffective();
    {
        TActiveVinExplosion first(&Local(), &Web());
        first.SetVIN(Accord);
        ASSERT_EQ(first.Exploder(), vePolk);
    }
    ASSERT_TRUE(GatewireIni.SetValue("Vintelligence/Ineffective", 0));
    TActiveVinExplosion second(&Local(), &Web());
    second.SetVIN(Corolla);
    EXPECT_EQ(second.Exploder(), veVintelligence);
    EXPECT_EQ(second.Year(), "2018");
}

} // namespace
