/*
 * Tests the cached logon values of the web services: which writes drop the Hublink token and
 * ticket, when a token expires, and how the static Reset functions refill the shared cache from
 * the Hublink library. Setters forget the token only for a value that differs, and a refused
 * pre-authentication leaves a mark that DoPreAuthenticate reports. Expiry is tested once by moving
 * Clock and once by really waiting.
 */
#include <QTest>

#include "WebServiceFixture.h"

using TCacheValuesTest = TWebServiceTest;

TEST_F(TCacheValuesTest, CredentialWritesForgetTokenAndTicketOnlyWhenTheValueChanges) {
    const struct {
        const char* Behaviour;
        std::function<void(TCacheValues&)> Write;
        bool Forgets;
    } cases[] = {
        {"SameCMFKeeps", [](TCacheValues& c) { c.SetCMF("CMF01"); }, false},
        {"SameCMFWithBlanksKeeps", [](TCacheValues& c) { c.SetCMF("  CMF01 "); }, false},
        {"OtherCMFForgets", [](TCacheValues& c) { c.SetCMF("CMF02"); }, true},
        {"OtherUserForgets", [](TCacheValues& c) { c.SetUserId("OTHER"); }, true},
        {"OtherVersionForgets", [](TCacheValues& c) { c.SetVersion("2.0"); }, true},
        {"OtherJurisdictionForgets", [](TCacheValues& c) { c.SetJurisdiction("ZZ"); }, true},
        {"OtherRootKeyForgets", [](TCacheValues& c) { c.SetAppRootKey("other"); }, true},
        {"OtherPasswordForgets", [](TCacheValues& c) { c.SetPassword("secret2"); }, true},
        {"SamePasswordKeeps", [](TCacheValues& c) { c.SetPassword("secret1"); }, false},
        {"TimeOutKeeps", [](TCacheValues& c) { c.SetTimeOutValue(60); }, false},
    };
    for (const auto& c : cases) {
        // Each case gets its own cache. The token is set afterwards because a password given to
        // the constructor empties a token passed along with it.
        TCacheValues cache("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "secret1", "root");
        cache.SetHublinkToken(" TOKEN ");
        cache.SetHublinkTicket("TICKET");
        ASSERT_EQ(cache.HublinkToken(), "TOKEN") << c.Behaviour;
        c.Write(cache);
        EXPECT_EQ(cache.HublinkToken().isEmpty(), c.Forgets) << c.Behaviour;
        EXPECT_EQ(cache.HublinkTicket().isEmpty(), c.Forgets) << c.Behaviour;
    }
}

TEST_F(TCacheValuesTest, CreationEmptiesATokenGivenWithAPassword) {
    TCacheValues cache("1.0", "CLERK", "QZ", "CMF01", "TOKEN", 0, "TICKET", "secret1", "");
    EXPECT_TRUE(cache.HublinkToken().isEmpty());
    EXPECT_TRUE(cache.HublinkTicket().isEmpty());
    EXPECT_EQ(cache.PreviousPassword(), "secret1");
}

// PreviousPassword is the last non-empty password, which can be the current one: creation with
// secret1 already sets it.
TEST_F(TCacheValuesTest, PreviousPasswordKeepsTheLastNonEmptyPassword) {
    TCacheValues& cache = CacheValues();
    cache.SetPassword("first");
    cache.SetPassword("second");
    cache.SetPassword("");
    EXPECT_EQ(cache.Password(), "");
    EXPECT_EQ(cache.PreviousPassword(), "second");
}

TEST_F(TCacheValuesTest, TokenIsForgottenTimeOutSecondsAfterItWasFirstSet) {
    TCacheValues& cache = CacheValues();
    ASSERT_TRUE(cache.HasTimer());
    // The count starts with FIRST at 10:00 and SECOND does not restart it, so 1800 seconds end at
    // 10:30 and not at 10:50. At 10:29:59 the token is still there.
    Clock.Set(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    cache.SetTimeOutValue(1800);
    cache.SetHublinkToken("FIRST");
    Clock.Set(QDateTime(QDate(2026, 12, 17), QTime(10, 20)));
    cache.SetHublinkToken("SECOND");
    Clock.Set(QDateTime(QDate(2026, 12, 17), QTime(10, 29, 59)));
    EXPECT_EQ(cache.HublinkToken(), "SECOND");
    Clock.Set(QDateTime(QDate(2026, 12, 17), QTime(10, 30)));
    EXPECT_TRUE(cache.HublinkToken().isEmpty());

    cache.SetHublinkToken("THIRD");
    Clock.AdvanceSecs(1799);
    EXPECT_EQ(cache.HublinkToken(), "THIRD") << "a new token after expiry starts a new count";
    // THIRD has one second left at this point. The new time-out counts 60 seconds from now, so the
    // token lasts 59 more seconds and is gone at the 60th.
    cache.SetTimeOutValue(60);
    Clock.AdvanceSecs(59);
    EXPECT_EQ(cache.HublinkToken(), "THIRD") << "a changed time-out restarts the count";
    Clock.AdvanceSecs(1);
    EXPECT_TRUE(cache.HublinkToken().isEmpty());
}

TEST_F(TCacheValuesTest, TheRunningProgramsTimerForgetsTheToken) {
    TCacheValues& cache = CacheValues();
    cache.SetTimeOutValue(1);
    cache.SetHublinkToken("TOKEN");
    // Clock is not moved in this test. The wait runs the event loop for 1.5 seconds, which lets
    // the one-second timer fire.
    QTest::qWait(1500);
    EXPECT_TRUE(cache.HublinkToken().isEmpty());
}

TEST_F(TCacheValuesTest, ZeroTimeOutKeepsTheTokenUntilReplaced) {
    // A new cache has a time-out of 0, which means no expiry.
    TCacheValues& cache = CacheValues();
    cache.SetHublinkToken("TOKEN");
    Clock.AdvanceDays(30);
    EXPECT_EQ(cache.HublinkToken(), "TOKEN");
}

TEST_F(TCacheValuesTest, PreAuthenticateFallsBackOnCachedValues) {
    ASSERT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "secret1", "root"));
    TCacheValues& cache = CacheValues();
    EXPECT_TRUE(cache.PreAuthenticate());
    EXPECT_FALSE(cache.DoPreAuthenticate());
    // Empty arguments take the cached values, so only the password is wrong here.
    EXPECT_FALSE(cache.PreAuthenticate("", "", "wrong"));
    EXPECT_TRUE(cache.DoPreAuthenticate());

    cache.SetPassword("");
    ASSERT_EQ(cache.PreviousPassword(), "secret1");
    EXPECT_TRUE(cache.PreAuthenticate()) << "an empty cached password uses the previous one";
}

TEST_F(TCacheValuesTest, ResetValuesPreAuthenticatesOnlyForIdentityChanges) {
    ASSERT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "secret1", "root"));
    // A password the library refuses shows whether a pre-authentication ran.
    CacheValues().SetPassword("wrongpw");
    EXPECT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "ZZ", "CMF01", "", 0, "", "wrongpw", "root"))
        << "a new jurisdiction alone does not pre-authenticate";
    // The password is as wrong as in the call before; only the changed user id makes ResetValues
    // try it and return the refusal.
    EXPECT_FALSE(TCacheValues::ResetValues("1.0", "NOBODY", "ZZ", "CMF01", "", 0, "", "wrongpw", "root"))
        << "a new user id pre-authenticates and gives its result";
    EXPECT_TRUE(CacheValues().DoPreAuthenticate());
    // The user changes back from NOBODY, so a pre-authentication runs again; this time it succeeds
    // and clears the mark.
    EXPECT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "secret1", "root"));
    EXPECT_FALSE(CacheValues().DoPreAuthenticate());
}

TEST_F(TCacheValuesTest, ResetValuesWithoutPasswordTakesTheLibrarysLastPassword) {
    ASSERT_TRUE(Logon());
    // An empty password argument makes ResetValues ask the library, which knows secret1 from
    // Logon; the cached one must not win.
    CacheValues().SetPassword("stale");
    EXPECT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "", "root"));
    EXPECT_EQ(CacheValues().Password(), "secret1");
}

TEST_F(TCacheValuesTest, ResetOperationsFetchFromTheLibraryOrEmpty) {
    HublinkIni.SetValue("Station/Jurisdiction", "QZ");
    ASSERT_TRUE(Logon());
    // True returns the library's value, false an empty one.
    EXPECT_EQ(TCacheValues::ResetCMF(true), "CMF01");
    EXPECT_EQ(TCacheValues::ResetJurisdiction(true), "QZ");
    // The token is compared with the one for this CMF, version and user, so the cache must hold
    // the same three first.
    ASSERT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "secret1", "root"));
    EXPECT_EQ(TCacheValues::ResetHublinkToken(true), Hublink.GetToken("CMF01", "1.0", "CLERK"));
    EXPECT_TRUE(TCacheValues::ResetHublinkTicket(true).startsWith("POLK-"));
    EXPECT_TRUE(TCacheValues::ResetHublinkTicket(false).isEmpty());
    EXPECT_TRUE(TCacheValues::ResetCMF(false).isEmpty());
    EXPECT_EQ(TCacheValues::ResetPassword(true), "secret1");
}

TEST_F(TCacheValuesTest, ResetPasswordWithoutALibraryPasswordGivesThePreviousOne) {
    // A library that did not load has no password to give, which leaves the previous password as
    // the only source.
    THublinkLibrary missing;
    EXPECT_FALSE(missing.Load(TempPath("nothing/libHublink32.so")));
    TCacheValues::SetLibrary(&missing);
    CacheValues().SetPassword("earlier");
    CacheValues().SetPassword("");
    EXPECT_EQ(TCacheValues::ResetPassword(true), "earlier");
    EXPECT_TRUE(TCacheValues::ResetPassword(false).isEmpty());
    EXPECT_TRUE(TCacheValues::ResetHublinkTicket(true).isEmpty()) << "no library, no ticket";
}

TEST_F(TCacheValuesTest, FreeingEmptiesEverything) {
    CacheLogon(1800);
    ASSERT_FALSE(CacheValues().Password().isEmpty());
    FreeCacheValues();
    // A reference to the cache has to be taken anew after FreeCacheValues.
    TCacheValues& fresh = CacheValues();
    EXPECT_TRUE(fresh.Password().isEmpty());
    EXPECT_TRUE(fresh.PreviousPassword().isEmpty());
    EXPECT_TRUE(fresh.HublinkTicket().isEmpty());
    EXPECT_TRUE(fresh.CMF().isEmpty());
    EXPECT_EQ(fresh.TimeOutValue(), 0);
}
