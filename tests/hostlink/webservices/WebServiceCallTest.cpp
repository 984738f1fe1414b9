/*
 * Exercises the outer calls around the web services: when a ticket or token is renewed and the
 * call repeated, how the outcome becomes a status, message and box, and what is written back to
 * the cache. A parameter record takes its credentials from the cache and the logon library at
 * creation, so each test prepares the logon first, then creates the record, then runs the call.
 * The scripted library supplies the replies and keeps what each call carried. The last tests
 * replace it with a library that could not be loaded.
 */
#include "WebServiceFixture.h"
#include "hostlink/webservices/DOCIMAGINGParams.h"
#include "hostlink/webservices/JEXParams.h"
#include "hostlink/webservices/NMVTISParams.h"
#include "hostlink/webservices/OrvinParams.h"
#include "hostlink/webservices/OstrelParams.h"
#include "hostlink/webservices/VinParams.h"

namespace {

// Selects the record type and outer call in RunRequest, so that one table can cover services with
// different interfaces.
enum TKind { kVin, kJex, kOrvin, kDocImaging, kOstrel };

// Status is "0" for success, "1" for failure and "3" for an ineffective service. The values are
// copied out because the record is gone when RunRequest returns.
struct TOutcome {
    QString Status, Message;
    bool Result;
};

// Creates the record of a kind, runs its outer call and reports what the caller sees.
TOutcome RunRequest(TKind kind) {
    // Each branch creates its record from the cache as it stands at that moment, so the caller
    // must have cached a logon before.
    switch (kind) {
    case kVin: {
        TVinParams p(CacheValues());
        p.VIN = "1HGCM82633A004352";
        RequestVintelligence(p);
        return {p.Status, p.Message_, p.Result};
    }
    case kJex: {
        TJEXParams p(CacheValues());
        RequestJEXPostRnR(p);
        return {p.Status, p.Messages, p.Result};
    }
    case kOrvin: {
        TOrvinParams p(CacheValues());
        RequestOrvinDealImport(p);
        return {p.Status, p.Messages, p.Result};
    }
    case kDocImaging: {
        TDOCIMAGINGParams p(CacheValues());
        p.GetBundleStatus();
        return {p.Status, p.Messages, p.Result};
    }
    case kOstrel: {
        TOstrelParams p(CacheValues());
        p.SignOn();
        return {p.Status, p.Messages, p.Result};
    }
    }
    // Reached only for a value outside the enumeration, since each branch returns; the empty
    // status then matches no expected one.
    return {};
}

} // namespace

class TWebServiceCallTest : public TWebServiceTest {
protected:
    void SetUp() override {
        TWebServiceTest::SetUp();
        TGatewireLibrary::Install(&Library);
    }
    // Exports, Tickets and Tokens gain an entry per call, so an index is the number of the call,
    // starting at zero. They keep growing until a test clears them.
    TScriptedGatewire Library;
};

TEST_F(TWebServiceCallTest, RenewsAnExpiredTicketOnceAndARefusedTokenOnce) {
    const auto ok = Reply::Messages("", true);
    const auto vinOk = Reply::Vin("VALID", "", true);
    // For the VIN service an expired ticket shows in the status, while a refused token comes with
    // a valid status and shows only in the message. The posting services report both through the
    // message text.
    const auto expired = Reply::Vin("EXPIRED", "ticket expired", false);
    const auto refused = Reply::Vin("VALID", "Authentication Error", false);
    const auto failedAuth = Reply::Messages("Failed to authenticate", false);
    const struct {
        const char* Behaviour;
        TKind Kind;
        // A script may be shorter than the number of calls: the single refusal of the deal import
        // is given again for all four calls.
        std::initializer_list<TScriptedGatewire::TReply> Replies;
        // Four is the upper limit because a token renewal allows one more ticket renewal. With
        // expired, refused, expired, accepted, the ticket is renewed after call 1, the token after
        // call 2 and the ticket again after call 3, and call 4 succeeds. Two expiries in a row
        // stop at 2 calls.
        int Calls;
        // For document imaging the message decides and not the result flag: "Bundle is locked"
        // with a true result gives "1", and an empty message with a false result gives "0".
        const char* Status;
        int Boxes;
    } cases[] = {
        {"VinTicketExpiredOnceThenAccepted", kVin, {expired, vinOk}, 2, "0", 0},
        {"VinTicketExpiredTwiceFails", kVin, {expired, expired}, 2, "1", 1},
        {"VinTokenRefusedOnceThenAccepted", kVin, {refused, vinOk}, 2, "0", 0},
        {"VinTokenRefusedTwiceFails", kVin, {refused, refused}, 2, "1", 1},
        {"VinTicketAndTokenBothRenewed", kVin, {expired, refused, expired, vinOk}, 4, "0", 0},
        {"VinIneffectiveIsStatus3", kVin, {Reply::Vin("Ineffective", "service INEFFECTIVE", false)}, 1, "3", 0},
        {"PostingTicketExpiredOnce", kJex, {Reply::Messages("Ticket is expired", false), ok}, 2, "0", 0},
        {"PostingIneffectiveIsStatus3", kJex, {Reply::Messages("INEFFECTIVE", false)}, 1, "3", 0},
        {"DealImportAtMostFourCalls", kOrvin, {failedAuth}, 4, "1", 1},
        {"DealImportRefusedThenAccepted", kOrvin, {failedAuth, failedAuth, ok}, 3, "0", 0},
        {"DocImagingMessageMeansFailureEvenWithResult", kDocImaging, {Reply::Messages("Bundle is locked", true)}, 1, "1", 1},
        {"DocImagingEmptyMessageIsSuccess", kDocImaging, {Reply::Messages("", false)}, 1, "0", 0},
        {"DocImagingIneffective", kDocImaging, {Reply::Messages("INEFFECTIVE", false)}, 1, "3", 0},
        {"DocImagingExceptionIsFailure", kDocImaging, {Reply::Throws("socket closed")}, 1, "1", 1},
        {"OnlineDealsExceptionIsFailure", kOstrel, {Reply::Throws("socket closed")}, 1, "1", 1},
        {"OnlineDealsAtMostFourCalls", kOstrel, {failedAuth}, 4, "1", 1},
        {"VinExceptionIsFailure", kVin, {Reply::Throws("socket closed")}, 1, "1", 1},
    };
    for (const auto& c : cases) {
        // The time-out matters, because without one no token is fetched and the cases about
        // refused tokens would have nothing to renew.
        CacheLogon(1800);
        // Emptied so that the count below covers only this case.
        Library.Exports.clear();
        Library.Script(c.Replies);
        Messages.Clear();
        const TOutcome outcome = RunRequest(c.Kind);
        EXPECT_EQ(Library.Exports.size(), c.Calls) << c.Behaviour;
        EXPECT_EQ(outcome.Status, c.Status) << c.Behaviour;
        EXPECT_EQ(Messages.Shown().size(), c.Boxes) << c.Behaviour;
        // Quiet covers success and also an ineffective service: status "3" shows no box and leaves
        // no text behind.
        if (c.Boxes == 0)
            EXPECT_TRUE(outcome.Message.isEmpty()) << c.Behaviour << ": a quiet outcome empties the message";
        else
            EXPECT_EQ(Messages.Shown().front().Kind, TMsgKind::Error) << c.Behaviour;
        // Drops credentials renewed in this round, so that the next case does not start with them.
        FreeCacheValues();
    }
}

TEST_F(TWebServiceCallTest, AFailedCallLeavesItsReasonForCallersThatReadOnlyTheMessage) {
    CacheLogon();
    Library.Script({Reply::Throws("socket closed")});
    TDOCIMAGINGParams p(CacheValues());
    p.ControlNo = "C0000001";
    p.Save();
    EXPECT_EQ(p.Status, "1");
    // The box has already been shown at this point; the text must stay in the record all the same,
    // unlike after a quiet outcome.
    EXPECT_EQ(p.Messages, "socket closed");
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_EQ(Messages.Texts().front(), "socket closed");
}

TEST_F(TWebServiceCallTest, VinErrorBoxNamesTheFailedRequest) {
    CacheLogon();
    // The status is valid and the text is no refusal of the token, so the one scripted reply is
    // final.
    Library.Script({Reply::Vin("VALID", "VIN NOT FOUND", false)});
    TVinParams p(CacheValues());
    RequestVintelligence(p);
    ASSERT_EQ(Messages.Texts().size(), 1);
    // The service's text comes first, joined to the fixed sentence by a carriage return alone.
    EXPECT_EQ(Messages.Texts().front(), "VIN NOT FOUND\rWeb Service VIN Request was unsuccessful");
}

TEST_F(TWebServiceCallTest, AnIncompleteIdentityKeepsTheStatusAndRenewsNoToken) {
    ASSERT_TRUE(Logon());
    // The empty second argument is the user id, without which no token can be renewed; the
    // time-out is set, so that is not the reason.
    TCacheValues::ResetValues("1.0", "", "QZ", "CMF01", "", 1800, "", "secret1", "root");
    Library.Script({Reply::Messages("FAILED TO AUTHENTICATE", false)});
    TOrvinParams p(CacheValues());
    ASSERT_TRUE(p.UserId.isEmpty());
    RequestOrvinDealImport(p);
    EXPECT_EQ(p.Status, "1") << "a refused request is not reported as success";
    // With a full identity the same refusal leads to four calls. Here it is the first call plus
    // one with a new ticket, and then the request gives up.
    EXPECT_EQ(Library.Exports.size(), 2) << "the ticket is renewed once, the token not at all";
}

TEST_F(TWebServiceCallTest, CreationReconcilesTheCacheWithTheLibrary) {
    ASSERT_TRUE(Logon());
    // A cache that knows nothing yet: every credential comes from the library.
    TVinParams p(CacheValues());
    EXPECT_EQ(p.CMF, "CMF01");
    EXPECT_EQ(p.Jurisdiction, "QZ");
    EXPECT_EQ(p.Password, "secret1");
    EXPECT_TRUE(p.HublinkTicket.startsWith("POLK-"));
    EXPECT_TRUE(p.HublinkToken.isEmpty()) << "no time-out: no token";
    EXPECT_EQ(p.TestRegion, "1");
    EXPECT_EQ(p.UseProxyServer, "0");
    EXPECT_EQ(p.ShowXML, "0");
    // Creating the record also writes to the cache: the customer, password and ticket found in the
    // library are now there for later records.
    TCacheValues& cache = CacheValues();
    EXPECT_EQ(cache.CMF(), "CMF01");
    EXPECT_EQ(cache.Password(), "secret1");
    EXPECT_EQ(cache.HublinkTicket(), p.HublinkTicket);
}

TEST_F(TWebServiceCallTest, CreationPrefersTheLibrarysCustomerAndPassword) {
    ASSERT_TRUE(Logon());
    HublinkIni.SetValue("Station/Region", "PROD");
    // State, customer and password all disagree with the logon above, so each value taken from the
    // library can be told from a cached one.
    TCacheValues::ResetValues("1.0", "CLERK", "ZZ", "CMF99", "", 1800, "", "stale", "root");
    TJEXParams p(CacheValues());
    EXPECT_EQ(p.CMF, "CMF01");
    EXPECT_EQ(p.Jurisdiction, "QZ");
    EXPECT_EQ(p.Password, "secret1");
    EXPECT_EQ(p.TestRegion, "0");
    EXPECT_EQ(p.HublinkToken, Hublink.GetToken("CMF01", "1.0", "CLERK")) << "a time-out set: the token is fetched";
    EXPECT_TRUE(p.HublinkTicket.startsWith("POLK-"));
    // The stale entries are overwritten, not merely bypassed by the new record.
    EXPECT_EQ(CacheValues().CMF(), "CMF01");
    EXPECT_EQ(CacheValues().Password(), "secret1");
    EXPECT_EQ(CacheValues().HublinkToken(), p.HublinkToken);
}

TEST_F(TWebServiceCallTest, TheCacheKeepsARenewedTicketOnlyAfterSuccess) {
    // Every ticket request yields a new ticket, so a renewed one differs from the cached one.
    HublinkIni.SetValue("Security/TicketLifetimeSeconds", 0);
    // Another logon in between drops the library's tickets of earlier tests.
    ASSERT_TRUE(THublinkUsers(HublinkIni).AddUser("CMF01", "OTHER", "secret2"));
    ASSERT_TRUE(Hublink.PreAuthenticate("CMF01", "OTHER", "secret2", "1.0", "root"));
    for (const bool succeeds : {true, false}) {
        CacheLogon();
        const QString cached = CacheValues().HublinkTicket();
        Library.Exports.clear();
        // Emptied so that entries 0 and 1 are the two calls of this round.
        Library.Tickets.clear();
        Library.Script({Reply::Vin("EXPIRED", "", false), Reply::Vin("VALID", "", succeeds)});
        TVinParams p(CacheValues());
        RequestVintelligence(p);
        ASSERT_EQ(Library.Tickets.size(), 2);
        EXPECT_NE(Library.Tickets[1], Library.Tickets[0]) << "the second call carries a fresh ticket";
        // After success the cache holds the ticket of the second call. After failure it holds none
        // at all: neither the renewed ticket nor the one it started with.
        EXPECT_EQ(CacheValues().HublinkTicket(), succeeds ? Library.Tickets[1] : QString()) << succeeds;
        EXPECT_NE(CacheValues().HublinkTicket(), cached);
        FreeCacheValues();
    }
}

TEST_F(TWebServiceCallTest, ARefusedTokenIsReplacedFromTheLibrary) {
    CacheLogon(1800);
    // The first refusal renews the ticket and the second the token, so the third call is the
    // earliest that can carry a new token.
    Library.Script({Reply::Messages("FAILED TO AUTHENTICATE", false), Reply::Messages("FAILED TO AUTHENTICATE", false),
                    Reply::Messages("", true)});
    Hublink.ClearToken();
    TOrvinParams p(CacheValues());
    const QString first = p.HublinkToken;
    ASSERT_FALSE(first.isEmpty());
    // The library hands out the same token again while it holds one. Clearing it after the record
    // took its copy forces the renewal to produce a different token.
    Hublink.ClearToken();
    RequestOrvinDealImport(p);
    EXPECT_EQ(p.Status, "0");
    ASSERT_EQ(Library.Tokens.size(), 3);
    EXPECT_EQ(Library.Tokens[0], first);
    EXPECT_NE(Library.Tokens[2], first) << "the third call carries the renewed token";
    // The renewed token reaches the cache because the request succeeded in the end.
    EXPECT_EQ(CacheValues().HublinkToken(), Library.Tokens[2]);
}

TEST_F(TWebServiceCallTest, AMissingLibraryIsAFailedRequest) {
    TGatewireLibrary::Install(nullptr);
    TGatewireLibrary missing;
    EXPECT_FALSE(missing.Load(TempPath("nothing/libGatewire.so")));
    // Installing a library that failed to load is allowed; the load error surfaces at the first
    // request, as status "1" with its text in the message, and not as an exception.
    TGatewireLibrary::Install(&missing);
    CacheLogon();
    TOstrelParams p(CacheValues());
    p.SignOn();
    EXPECT_EQ(p.Status, "1");
    EXPECT_FALSE(p.Result);
    EXPECT_TRUE(p.Messages.contains("Unable to load")) << p.Messages.toStdString();
}

TEST_F(TWebServiceCallTest, TitleHistoryCallPassesLibraryErrorsUnlessSafe) {
    TGatewireLibrary missing;
    EXPECT_FALSE(missing.Load(TempPath("nothing/libGatewire.so")));
    TGatewireLibrary::Install(&missing);
    ASSERT_TRUE(Logon());
    // This record gets its identity from arguments and not from the cache.
    TNMVTISParams p("CMF01", "1.0", "QZ", "CLERK", "HW000001");
    // The plain call lets the library's exception through to its caller, whereas the other form
    // catches it and leaves a false result as the only sign checked here.
    EXPECT_THROW(CallNMVTIS(p), EGatewireError);
    EXPECT_NO_THROW(CallNMVTISSafe(p));
    EXPECT_FALSE(p.Result);
}
