#include <functional>

#include "SenderFixture.h"
#include "database/catalogue/MarlowTableType.h"
#include "hostlink/sender/StockGate.h"

// End to end through the stand-in communications library and the state-host simulator.
class HostSend : public TSenderTest {};

TEST_F(HostSend, AcceptedOneStepDealCompletesWithFeesAndTransactionId) {
    StartHost();
    Deal("C0001", {{"MarlowL1", "N|"}, {"PlateId", "77"}});
    EXPECT_TRUE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "T");
    EXPECT_EQ(Col("C0001", "TransStat"), "0R");
    EXPECT_TRUE(Col("C0001", "Section9").startsWith("TTL|33.00;REG|45.00@"));
    EXPECT_EQ(Col("C0001", "EFTAmount"), "7800");
    EXPECT_EQ(Col("C0001", "Fee4").size(), 9);
    EXPECT_EQ(Col("C0001", "EmisInsExpDate").size(), 8);
    EXPECT_EQ(Col("C0001", "PlateId"), "");   // the copy-back empties it
    EXPECT_EQ(Col("C0001", "MarlowL1"), "N|");  // kept
    ASSERT_EQ(Moved.size(), 1u);
    EXPECT_EQ(Moved[0].Status, "T");
    EXPECT_EQ(PrintedOf(hrPullTicket), QStringList{"C0001"});
    EXPECT_EQ(PrintedOf(hrRegDecal), QStringList{"C0001"});
    EXPECT_EQ(PrintedOf(hrCoverSheet), QStringList{"C0001"});
    EXPECT_TRUE(PrintedOf(hrTempTag).isEmpty());
    Module().RegCommTbl.Open();
    EXPECT_TRUE(Module().RegCommTbl.IsEmpty());
}

TEST_F(HostSend, TwoStepDealBecomesPendingRegt) {
    StartHost();
    Deal("C0001", {{"TransactionStatus", "N"}, {"TransType", "PEND"}});
    Deal("C0002", {{"TransactionStatus", "N"}, {"TransType", "PEND"}, {"TradeAmount", "A"}});
    EXPECT_TRUE(Send({"C0002", "C0001"}));
    for (const char* c : {"C0001", "C0002"}) {
        EXPECT_EQ(Col(c, "TransactionStatus"), "P") << c;
        EXPECT_EQ(Col(c, "TransType"), "REGT") << c;
    }
    ASSERT_EQ(Moved.size(), 2u);
    EXPECT_EQ(Moved[0].Status, "P");
    EXPECT_EQ(PrintedOf(hrPullTicket), (QStringList{"C0001", "C0002"}));  // sorted by TradeAmount first
}

TEST_F(HostSend, VinRejectThenOverrideIsAccepted) {
    StartHost();
    Deal("C0001", {{"VehVIN", BadVin}});
    EXPECT_FALSE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "O");
    EXPECT_EQ(Col("C0001", "TransStat"), "3");
    EXPECT_TRUE(Col("C0001", "Msg1").contains("CHECK DIGIT"));
    EXPECT_TRUE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "VINOverride"), "Y");
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "T");
}

TEST_F(HostSend, RejectionKeepsTheLetterAndShowsTheMessages) {
    StartHost("REGT:C0001 TransStat=1|Msg1=OWNER NAME MISSING|Msg2=SEE MANUAL\n");
    Deal("C0001");
    EXPECT_FALSE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "O");
    EXPECT_EQ(Col("C0001", "Msg1"), "OWNER NAME MISSING");
    EXPECT_EQ(Col("C0001", "Msg2"), "SEE MANUAL");
    EXPECT_TRUE(Moved.empty());
    EXPECT_TRUE(Printed.empty());
}

TEST_F(HostSend, ClosedHostStopsTheList) {
    StartHost("REGT:C0001 TransStat=A\n");
    Deal("C0001");
    Deal("C0002", {{"Msg1", "EARLIER"}});
    EXPECT_FALSE(Send({"C0001", "C0002"}));
    EXPECT_EQ(Col("C0002", "TransactionStatus"), "O");
    EXPECT_EQ(Col("C0002", "Msg1"), "EARLIER");  // never prepared
    EXPECT_TRUE(Messages.Texts().contains("The DMV is closed and not available at this time."));
}

TEST_F(HostSend, StoppedHostChangesNothingAndTheNextSendGoesThrough) {
    Deal("C0001", {{"Msg1", "EARLIER"}});
    EXPECT_FALSE(Send({"C0001"}));
    EXPECT_TRUE(THost::LastOpenFailed());
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "O");
    EXPECT_EQ(Col("C0001", "Msg1"), "EARLIER");
    StartHost();
    EXPECT_TRUE(Send({"C0001"}));
    EXPECT_FALSE(THost::LastOpenFailed());
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "T");
}

// The host's sound refusal to take a deal now ("2R") reserves it, and the next send goes
// through; a deal the link never carried (the link closed after the first deal's time-out) stays
// as it was and goes later.
TEST_F(HostSend, ReservedOrNeverSentDealsGoAgainLater) {
    StartHost("REGT:C0001#1 TransStat=2R\nREGT:C0002#1 !LATE\n");
    Deal("C0001");
    Deal("C0002");
    Deal("C0003", {{"Msg1", "EARLIER"}});
    EXPECT_FALSE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "W");
    EXPECT_EQ(Col("C0001", THost::MarkColumn), "");
    EXPECT_TRUE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "T");
    EXPECT_FALSE(Send({"C0002", "C0003"}));
    EXPECT_EQ(Sends("C0003"), 0);
    EXPECT_EQ(Col("C0003", "TransactionStatus"), "O");
    EXPECT_EQ(Col("C0003", "Msg1"), "EARLIER");
    EXPECT_EQ(Col("C0003", THost::MarkColumn), "");
    EXPECT_TRUE(Send({"C0003"}));
    EXPECT_EQ(Col("C0003", "TransactionStatus"), "T");
    EXPECT_EQ(Taken("C0001"), 1);
    EXPECT_EQ(Taken("C0003"), 1);
}

// Whenever the request may have reached the host and no sound answer came back, the deal is
// marked for recovery, kept as it was, and never sent again: the host keeps each deal it took
// once. (Such deals used to be reserved or left ready, and the next send registered them twice.)
TEST_F(HostSend, AnUncertainAnswerMarksTheDealForRecoveryAndItIsNotSentAgain) {
    const struct {
        const char* Behaviour;
        const char* Script;  // for the deal, "<control>#1 ..."
        int Taken;           // by the host
        const char* Logged;
    } cases[] = {
        {"reply cut before its closing %, after the host took the deal", "!CUT", 1, "closing"},
        {"reply lost on the way, after the host took the deal", "!LOST", 1, "link failed after"},
        {"link closed without a reply, after the host took the deal", "!CLOSE", 1, "link failed after"},
        {"no reply in time, after the host took the deal", "!LATE", 1, "No reply from the host in time"},
        {"reply for another control number", "!RAW QZ01$MC000001$$CLERK1$$REGT$0R^^^^$$C0009%", 0, "another control number"},
        {"reply without its closing %", "!RAW QZ01$MC000001$$CLERK1$$REGT$0R$", 0, "closing"},
        {"reply that is no frame", "!GARBAGE", 0, "link failed after"},
        {"half a frame", "!DROP", 0, "link failed after"},
        {"the host's error text", "!ERROR HOST COULD NOT BUILD ITS REPLY", 0, "HOST COULD NOT BUILD ITS REPLY"},
    };
    QString script;
    for (int i = 0; i < int(std::size(cases)); ++i)
        script += QString("C%1#1 %2\n").arg(i + 1, 4, 10, QChar('0')).arg(cases[i].Script);
    StartHost(script);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString c = QString("C%1").arg(i + 1, 4, 10, QChar('0'));
        SCOPED_TRACE(cases[i].Behaviour);
        Deal(c, {{"Msg1", "EARLIER"}});
        Logged.clear();
        Messages.Clear();
        EXPECT_FALSE(Send({c}));
        EXPECT_EQ(Col(c, THost::MarkColumn), THost::RecoverMark);
        EXPECT_EQ(Col(c, "Msg1"), THost::RecoverText);
        EXPECT_EQ(Col(c, "TransactionStatus"), "O");
        EXPECT_EQ(Col(c, "TransStat"), "");
        EXPECT_EQ(Col(c, "Own1LastName"), "RIVERA");
        EXPECT_EQ(Col(c, "VehVIN"), GoodVin);
        EXPECT_TRUE(Logged.join('\n').contains(cases[i].Logged)) << Logged.join('\n').toStdString();
        EXPECT_FALSE(Logged.join('\n').contains("RIVERA"));
        EXPECT_EQ(Messages.Texts(), QStringList{THost::AwaitRecoveryText + "\r\n" + c});
        Module().RegCommTbl.Open();
        EXPECT_TRUE(Module().RegCommTbl.IsEmpty());
        // Sent again, the deal stays at the station; the clerk is told again.
        Messages.Clear();
        EXPECT_FALSE(Send({c}));
        EXPECT_EQ(Sends(c), 1);
        EXPECT_EQ(Taken(c), cases[i].Taken);
        EXPECT_EQ(Messages.Texts(), QStringList{THost::AwaitRecoveryText + "\r\n" + c});
    }
}

// A reply the station could not store may be the host's acceptance: the deal waits for
// recovery, and the reply tables hold nothing half-written.
TEST_F(HostSend, AReplyThatCouldNotBeStoredMarksTheDealForRecovery) {
    StartHost();
    Deal("C0001");
    TQuery q;
    q.SetDatabase(&CompanyDb());
    q.SetSQL("CREATE TRIGGER RefuseReplies BEFORE INSERT ON QzRegtCm BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    q.ExecSQL();
    EXPECT_FALSE(Send({"C0001"}));
    q.SetSQL("DROP TRIGGER RefuseReplies");
    q.ExecSQL();
    EXPECT_EQ(Col("C0001", THost::MarkColumn), THost::RecoverMark);
    EXPECT_TRUE(Col("C0001", "Msg2").startsWith("The host reply could not be stored")) << Col("C0001", "Msg2").toStdString();
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "O");
    EXPECT_EQ(Taken("C0001"), 1);
    Module().RegCommTbl.Open();
    Module().RegCommTbl.Refresh();
    EXPECT_TRUE(Module().RegCommTbl.IsEmpty());
    EXPECT_FALSE(Send({"C0001"}));
    EXPECT_EQ(Sends("C0001"), 1);
}

// A reply whose sections do not follow the layout (a "$" inside a value shifted what follows)
// is malformed: dropped, logged, and the deal marked for recovery. The owner section here is
// shorter than its table, so only the shifted value that no longer fits its column shows it.
TEST_F(HostSend, AReplyValueHoldingTheFieldDelimiterIsMalformed) {
    const QString head = "QZ01$MC000001$D12345$CLERK1$$REGT$0R$20261218$$V5000^";
    const struct {
        const char* Behaviour;
        QString Owners;
        const char* Logged;
    } cases[] = {
        {"the owner section filled to its last position, its last value split",
         "1$ANA$$RIVERA" + QString(55, '$') + "$M1$0", "section 2 holds more values than its field table"},
        {"the owner name split in a short owner section", "1$ANA$$RIV$ERA", "longer than its column Own1Type"},
    };
    QString script;
    for (int i = 0; i < int(std::size(cases)); ++i)
        script += QString("REGT:C000%1#1 !RAW %2%3^^^$$C000%1^^^^%\n").arg(i + 1).arg(head, cases[i].Owners);
    StartHost(script);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].Behaviour);
        const QString c = QString("C000%1").arg(i + 1);
        Deal(c);
        EXPECT_FALSE(Send({c}));
        EXPECT_EQ(Col(c, "Own1LastName"), "RIVERA");
        EXPECT_EQ(Col(c, "Own1Type"), "");
        EXPECT_EQ(Col(c, "TransStat"), "");
        EXPECT_EQ(Col(c, THost::MarkColumn), THost::RecoverMark);
        EXPECT_TRUE(Logged.join('\n').contains(cases[i].Logged)) << Logged.join('\n').toStdString();
        EXPECT_FALSE(Send({c}));
        EXPECT_EQ(Sends(c), 1);
    }
}

// A value this side cannot send leaves nothing at the host: the deal keeps its letter with the
// reason in its messages and is sent once corrected.
TEST_F(HostSend, ARecordRefusedBeforeItLeftKeepsTheDealReady) {
    StartHost();
    Deal("C0001", {{"Own1LastName", "RIV$ERA"}});
    EXPECT_FALSE(Send({"C0001"}));
    EXPECT_EQ(Sends("C0001"), 0);
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "O");
    EXPECT_EQ(Col("C0001", THost::MarkColumn), "");
    EXPECT_TRUE(Col("C0001", "Msg1").contains("Own1LastName")) << Col("C0001", "Msg1").toStdString();
    Deal("C0001", {{"Own1LastName", "RIVERA"}});
    EXPECT_TRUE(Send({"C0001"}));
    EXPECT_EQ(Taken("C0001"), 1);
}

// The sender itself refuses a deal the host already took, whatever list names it: a completed
// deal, and a pending one whose first step the host accepted (its second step goes once the
// clerk made it ready).
TEST_F(HostSend, ADealTheHostTookIsNeverSentAgain) {
    StartHost();
    Deal("C0001");
    Deal("C0002", {{"TransactionStatus", "N"}, {"TransType", "PEND"}});
    ASSERT_TRUE(Send({"C0001", "C0002"}));
    ASSERT_EQ(Col("C0001", "TransactionStatus"), "T");
    ASSERT_EQ(Col("C0002", "TransactionStatus"), "P");
    EXPECT_FALSE(Send({"C0001", "C0002", "C0001"}));
    EXPECT_EQ(Sends("C0001"), 1);
    EXPECT_EQ(Sends("C0002"), 1);
    EXPECT_EQ(Taken("C0001"), 1);
    EXPECT_TRUE(Logged.join('\n').contains("the host already took it")) << Logged.join('\n').toStdString();
    Deal("C0002", {{"TransactionStatus", "R"}});
    EXPECT_TRUE(Send({"C0002"}));
    EXPECT_EQ(Col("C0002", "TransactionStatus"), "T");
    EXPECT_EQ(Taken("C0002", "PEND"), 1);
    EXPECT_EQ(Taken("C0002", "REGT"), 1);
}

// One message after the send names every deal of it that waits for recovery: those refused for
// their mark, those marked in this send, and those a stopped send left with the host; the others
// go as usual.
TEST_F(HostSend, TheClerkIsToldWhichDealsWaitForRecovery) {
    StartHost("REGT:C0002#1 !CUT\n");
    Deal("C0001", {{THost::MarkColumn, THost::RecoverMark}, {"Msg1", THost::RecoverText}});
    Deal("C0002");
    Deal("C0003");
    Deal("C0004", {{THost::MarkColumn, THost::SendingMark}});
    EXPECT_TRUE(Send({"C0001", "C0002", "C0003", "C0004"}));
    EXPECT_EQ(Messages.Texts(), QStringList{THost::AwaitRecoveryText + "\r\nC0001, C0002, C0004"});
    EXPECT_EQ(Sends("C0001"), 0);
    EXPECT_EQ(Sends("C0004"), 0);
    EXPECT_EQ(Col("C0004", THost::MarkColumn), THost::RecoverMark);
    EXPECT_EQ(Col("C0003", "TransactionStatus"), "T");
}

TEST_F(HostSend, RenewalReplacementPlatesNeverStaySwapped) {
    StartHost("REGT:C0002#1 !DROP\n");
    for (const char* c : {"C0001", "C0002"})
        Deal(c, {{"PlateTagCode", "SR"}, {"Plate", "OLD1"}, {"RepPlate", "NEW1"}});
    EXPECT_TRUE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "Plate"), "OLD1");
    EXPECT_EQ(Col("C0001", "RepPlate"), "NEW1");
    EXPECT_FALSE(Send({"C0002"}));
    EXPECT_EQ(Col("C0002", "Plate"), "OLD1");
    EXPECT_EQ(Col("C0002", "RepPlate"), "NEW1");
    EXPECT_EQ(Col("C0002", "TradeMake"), "");
}

TEST_F(HostSend, DealCarryingATemporaryTagGetsItMadeAndSentInTheSameCall) {
    StartHost();
    Deal("C0001", {{"VehTransmissionType", "Y"}, {"Warranty", "C0001T"}});
    QStringList list{"C0001"};
    EXPECT_TRUE(THost::SendToHost(list));
    ASSERT_EQ(list.size(), 2);
    const QString tag = list[1];
    EXPECT_EQ(Col("C0001", "RegCertFee"), tag);
    EXPECT_EQ(Col(tag, "PlateTagCode"), "X");
    EXPECT_EQ(Col(tag, "RegCertFee"), "N@C0001");
    EXPECT_EQ(Col(tag, "TransactionStatus"), "T");
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "T");
}

// A deal whose certificate number came from elsewhere (a template, an import) while another
// deal already carries that tag is refused with the reason; neither deal changes and no tag is
// made, so the other deal keeps its certificate.
TEST_F(HostSend, ADealWithACertificateAnotherDealCarriesIsNotSent) {
    StartHost();
    Deal("C0001", {{"VehTransmissionType", "Y"}, {"Warranty", "12345678"}});
    QStringList first{"C0001"};
    ASSERT_TRUE(THost::SendToHost(first));
    ASSERT_EQ(first.size(), 2);
    const QString tag = first[1];
    ASSERT_EQ(Col(tag, "Warranty"), "12345678");

    Deal("C0002", {{"VehTransmissionType", "Y"}, {"Warranty", "12345678"}});
    Messages.Clear();
    QStringList second{"C0002"};
    EXPECT_FALSE(THost::SendToHost(second));
    const QString told = THost::CertificateTakenText.arg("12345678", "C0001");
    EXPECT_TRUE(Messages.Texts().contains(told)) << Messages.Texts().join(" / ").toStdString();
    EXPECT_EQ(second, QStringList{"C0002"}) << "no tag was made";
    EXPECT_EQ(Col("C0002", "TransactionStatus"), "O");
    EXPECT_TRUE(Col("C0002", "Msg1").startsWith("Temporary tag certificate 12345678")) << Col("C0002", "Msg1").toStdString();
    EXPECT_EQ(Col("C0001", "RegCertFee"), tag);
    EXPECT_EQ(Col("C0001", "Warranty"), "12345678");
    EXPECT_EQ(Col(tag, "RegCertFee"), "N@C0001");
}

// A tag the host already took keeps the transaction id it was given when its deal is
// accepted afterwards; a tag not taken yet gets the deal's.
TEST_F(HostSend, ATagTheHostTookKeepsItsOwnTransactionId) {
    StartHost();
    for (const char* parent : {"C0005", "C0006"}) {
        const QString tag = QString(parent) + "T";
        const bool taken = QString(parent) == "C0005";
        Deal(parent, {{"TransactionStatus", "F"}, {"TransType", "PEND"}, {"VehTransmissionType", "Y"},
                      {"Warranty", tag}, {"RegCertFee", tag}});
        Deal(tag, {{"PlateTagCode", "X"}, {"TransactionStatus", taken ? "T" : "E"}, {"RegCertFee", QString("N@") + parent},
                   {"Warranty", tag}, {"OwnState", "NY"}, {"Fee4", "100000007"}});
        QStringList list{parent};
        EXPECT_TRUE(THost::SendToHost(list)) << parent;
        ASSERT_EQ(Col(parent, "TransactionStatus"), "P") << parent;
        if (taken)
            EXPECT_EQ(Col(tag, "Fee4"), "100000007");
        else
            EXPECT_NE(Col(tag, "Fee4"), "100000007");
    }
}

TEST_F(HostSend, TemporaryTagMeetingHostDownGoesOfflineAndIsAcceptedLater) {
    StartHost("REGT:C0009#1 TransStat=2\n");
    Deal("C0009", {{"PlateTagCode", "X"}, {"OwnState", "NY"}});
    EXPECT_TRUE(Send({"C0009"}));  // taken offline counts
    EXPECT_EQ(Col("C0009", "TransactionStatus"), "E");
    EXPECT_TRUE(Messages.Texts().contains("The DMV is not available at this time."));
    EXPECT_TRUE(Messages.Texts().contains(THost::DmvDownTempTagText));
    EXPECT_EQ(PrintedOf(hrTempTag), QStringList{"C0009"});
    EXPECT_TRUE(Send({"C0009"}));
    EXPECT_EQ(Col("C0009", "TransactionStatus"), "T");
}

// A two-step deal carrying a temporary tag meets the host down: it goes offline (F), its tag is
// made, printed and goes offline too (E). Once the host is back, the clerk sends the deal (alone,
// with its tag, or the tag first): the deal's answer is applied before the tag goes, so the tag
// is not refused as a tag without parent; each goes once, the tag gets the deal's tag fee and
// is not printed a second time.
TEST_F(HostSend, OfflineTemporaryTagGoesAfterItsParentOnceTheHostIsBack) {
    const struct {
        const char* Behaviour;
        QString Deal;
        QStringList Sent;  // "TAG" stands for the tag's control number
    } cases[] = {
        {"the deal alone", "C0001", {"C0001"}},
        {"the deal, then its tag", "C0002", {"C0002", "TAG"}},
        {"the tag, then its deal", "C0003", {"TAG", "C0003"}},
    };
    QString script;
    for (const auto& c : cases)
        script += QString("%1#1 TransStat=2\n").arg(c.Deal);
    StartHost(script);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        Printed.clear();
        Messages.Clear();
        Deal(c.Deal, {{"TransactionStatus", "N"}, {"TransType", "PEND"}, {"VehTransmissionType", "Y"},
                      {"Warranty", c.Deal + "T"}});
        QStringList first{c.Deal};
        EXPECT_TRUE(THost::SendToHost(first));
        ASSERT_EQ(first.size(), 2);
        const QString tag = first[1];
        EXPECT_EQ(Col(c.Deal, "TransactionStatus"), "F");
        EXPECT_EQ(Col(tag, "TransactionStatus"), "E");
        EXPECT_EQ(Col(tag, "RegCertFee"), "N@" + c.Deal);
        EXPECT_EQ(PrintedOf(hrTempTag), QStringList{tag});
        EXPECT_TRUE(Messages.Texts().contains(THost::DmvDownTempTagText));

        Printed.clear();
        Messages.Clear();
        const int parentSends = Sends(c.Deal), tagSends = TagSends(c.Deal);
        QStringList again;
        for (const QString& control : c.Sent)
            again << (control == "TAG" ? tag : control);
        EXPECT_TRUE(Send(again));
        EXPECT_FALSE(Messages.Texts().join("\n").contains("An Internal error occured"))
            << Messages.Texts().join("|").toStdString();
        EXPECT_EQ(Col(c.Deal, "TransactionStatus"), "P");
        EXPECT_EQ(Col(tag, "TransactionStatus"), "T");
        EXPECT_EQ(Sends(c.Deal) - parentSends, 1);
        EXPECT_EQ(TagSends(c.Deal) - tagSends, 1);
        EXPECT_EQ(Taken(tag), 1);
        EXPECT_FALSE(Col(tag, "Section9").isEmpty());
        EXPECT_TRUE(PrintedOf(hrTempTag).isEmpty()) << "printed when it went offline";
        EXPECT_EQ(PrintedOf(hrPullTicket), QStringList{c.Deal});
    }
}

// While the host is still down the offline tag of an offline deal is not sent without it.
TEST_F(HostSend, OfflineTagWaitsWhileItsParentStaysOffline) {
    StartHost("C0001#2 TransStat=2\nC0001T#2 TransStat=2\n");
    Deal("C0001", {{"TransactionStatus", "N"}, {"TransType", "PEND"}, {"VehTransmissionType", "Y"},
                   {"Warranty", "C0001T"}});
    QStringList first{"C0001"};
    THost::SendToHost(first);
    ASSERT_EQ(first.size(), 2);
    const QString tag = first[1];
    Messages.Clear();
    const int tagSends = TagSends("C0001");
    EXPECT_TRUE(Send({"C0001", tag}));
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "F");
    EXPECT_EQ(Col(tag, "TransactionStatus"), "E");
    EXPECT_EQ(TagSends("C0001"), tagSends);
    EXPECT_FALSE(Messages.Texts().join("\n").contains("An Internal error occured"));
}

// The state hears of a temporary tag only after its deal was accepted. While the deal is offline
// its tag goes offline on the station (printed once for the customer, letter E) and the host
// holds no record of it, though the host would take it: on the deal's first send meeting the
// host down, and when a tag made for an offline deal is sent alone. Once the deal is accepted
// its tag goes, and each keeps the transaction id the host gave it.
TEST_F(HostSend, ATemporaryTagReachesTheHostOnlyAfterItsDeal) {
    const struct {
        const char* Road;
        QString Deal;
        bool HostDown;  // the host answers the deal's first send "not available"
    } cases[] = {
        {"the deal's first send meets the host down", "C0001", true},
        {"a tag made for an offline deal is sent alone", "C0002", false},
    };
    StartHost("C0001#1 TransStat=2\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Road);
        Printed.clear();
        Messages.Clear();
        const QString certificate = c.Deal + "T";
        QString tag;
        if (c.HostDown) {
            Deal(c.Deal, {{"TransactionStatus", "N"}, {"TransType", "PEND"}, {"VehTransmissionType", "Y"},
                          {"Warranty", certificate}});
            QStringList first{c.Deal};
            EXPECT_TRUE(THost::SendToHost(first));
            ASSERT_EQ(first.size(), 2);
            tag = first[1];
            EXPECT_TRUE(Messages.Texts().contains(THost::DmvDownTempTagText)) << Messages.Texts().join("|").toStdString();
        } else {
            tag = certificate;
            Deal(c.Deal, {{"TransactionStatus", "F"}, {"TransType", "PEND"}, {"VehTransmissionType", "Y"},
                          {"Warranty", certificate}, {"RegCertFee", tag}});
            Deal(tag, {{"PlateTagCode", "X"}, {"RegCertFee", "N@" + c.Deal}, {"Warranty", certificate},
                       {"OwnState", "NY"}, {"Plate", ""}, {"Sticker", ""}});
            EXPECT_TRUE(Send({tag}));
        }
        EXPECT_EQ(Col(tag, "Msg1"), THost::TagWaitsForDealText.arg(c.Deal));
        EXPECT_EQ(Col(c.Deal, "TransactionStatus"), "F");
        EXPECT_EQ(Col(tag, "TransactionStatus"), "E");
        EXPECT_EQ(Col(tag, "TransStat"), "2");
        EXPECT_EQ(Col(tag, "RegCertFee"), "N@" + c.Deal);
        EXPECT_EQ(TagSends(c.Deal), 0);
        EXPECT_EQ(HostHolds(tag, "Fee4"), "<none>") << "the host holds no tag";
        EXPECT_EQ(HostHolds(c.Deal, "Fee4"), "<none>");
        EXPECT_EQ(PrintedOf(hrTempTag), QStringList{tag}) << "its offline tag prints";

        Printed.clear();
        Messages.Clear();
        EXPECT_TRUE(Send({c.Deal}));
        EXPECT_EQ(Col(c.Deal, "TransactionStatus"), "P");
        EXPECT_EQ(Col(tag, "TransactionStatus"), "T");
        EXPECT_EQ(Taken(c.Deal, "PEND"), 1);
        EXPECT_EQ(Taken(tag), 1);
        const QList<int> dealLines = SendLines(Naming(c.Deal)), tagLines = SendLines(TagOf(c.Deal));
        ASSERT_EQ(tagLines.size(), 1);
        ASSERT_FALSE(dealLines.isEmpty());
        EXPECT_GT(tagLines.first(), dealLines.last()) << "the tag goes after its deal";
        const QString dealId = Col(c.Deal, "Fee4"), tagId = Col(tag, "Fee4");
        EXPECT_FALSE(dealId.isEmpty());
        EXPECT_NE(dealId, tagId);
        EXPECT_EQ(HostHolds(c.Deal, "Fee4"), dealId);
        EXPECT_EQ(HostHolds(tag, "Fee4"), tagId);
        EXPECT_TRUE(PrintedOf(hrTempTag).isEmpty()) << "printed once, when it went offline";
    }
}

// An offline tag sent with its deal while the host refuses the deal waits offline without the
// error box of a tag that lost its deal: the host holds neither; once the deal is mended and
// accepted the tag follows it.
TEST_F(HostSend, AnOfflineTagWaitsWhileTheHostRefusesItsDeal) {
    StartHost();
    const QString tag = "C0001T";
    Deal("C0001", {{"TransactionStatus", "F"}, {"TransType", "PEND"}, {"VehTransmissionType", "Y"},
                   {"Warranty", tag}, {"RegCertFee", tag}});
    Deal(tag, {{"PlateTagCode", "X"}, {"TransactionStatus", "E"}, {"RegCertFee", "N@C0001"}, {"Warranty", tag},
               {"OwnState", "NY"}, {"Plate", ""}, {"Sticker", ""}});
    auto setVin = [this](const QString& vin) {
        TEncTable& reg = Module().RegTbl;
        ASSERT_TRUE(reg.Locate("Control", "C0001"));
        reg.Edit();
        reg.FieldByName(u"VehVIN").SetAsString(vin);
        reg.Post();
    };
    setVin(BadVin);
    EXPECT_FALSE(Send({"C0001", tag}));
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "N");
    EXPECT_TRUE(Col("C0001", "Msg1").contains("FAILS THE CHECK DIGIT")) << Col("C0001", "Msg1").toStdString();
    EXPECT_EQ(Col(tag, "TransactionStatus"), "E");
    EXPECT_EQ(TagSends("C0001"), 0);
    EXPECT_EQ(HostHolds(tag, "Control"), "<none>");
    EXPECT_FALSE(Messages.Texts().join("\n").contains("An Internal error occured")) << "it waits, it is not lost";
    setVin(GoodVin);
    EXPECT_TRUE(Send({"C0001", tag}));
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "P");
    EXPECT_EQ(Col(tag, "TransactionStatus"), "T");
    EXPECT_EQ(Taken(tag), 1);
}

TEST_F(HostSend, ChecksSkipOnlyTheFailingDeal) {
    StartHost();
    Deal("C0001", {{"NotaryDate", "20241118"}});                       // documents not approved
    Deal("C0002", {{"PlateTagCode", "X"}, {"OwnState", "QZ"}});        // in-state stand-alone tag
    Deal("C0003", {{"NotaryDate", "20241117"}});
    EXPECT_TRUE(Send({"C0001", "C0002", "C0003"}));
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "O");
    EXPECT_EQ(Col("C0002", "TransactionStatus"), "O");
    EXPECT_EQ(Col("C0003", "TransactionStatus"), "T");
    EXPECT_TRUE(Messages.Texts().contains("Cannot Transmit until documents are approved."));
}

TEST_F(HostSend, BackoutOfACompletedDealReturnsItToTheDesk) {
    StartHost();
    Deal("C0001");
    ASSERT_TRUE(Send({"C0001"}));
    TEncTable& reg = Module().RegTbl;
    ASSERT_TRUE(reg.Locate("Control", "C0001"));
    reg.Edit();
    reg.FieldByName("TransactionStatus").SetAsString("X");
    reg.FieldByName("TransType").SetAsString("BACK");
    reg.Post();
    EXPECT_TRUE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "N");
    EXPECT_EQ(Col("C0001", "TransType"), "PEND");
    // A second backout finds nothing at the host.
    reg.Locate("Control", "C0001");
    reg.Edit();
    reg.FieldByName("TransactionStatus").SetAsString("X");
    reg.FieldByName("TransType").SetAsString("BACK");
    reg.Post();
    EXPECT_FALSE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "Msg1"), "NO TRANSACTION TO BACK OUT");
}

TEST_F(HostSend, SendAllEndingOnABackoutStillAppliesTheOtherReplies) {
    StartHost();
    Deal("C0001");
    ASSERT_TRUE(Send({"C0001"}));
    TEncTable& reg = Module().RegTbl;
    ASSERT_TRUE(reg.Locate("Control", "C0001"));
    reg.Edit();
    reg.FieldByName("TransactionStatus").SetAsString("X");
    reg.FieldByName("TransType").SetAsString("BACK");
    reg.Post();
    Deal("C0002");
    EXPECT_TRUE(Send({"C0002", "C0001"}));
    EXPECT_EQ(Col("C0002", "TransactionStatus"), "T");
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "N");
}

TEST_F(HostSend, DocumentStatusOutcomesLeaveTheStoredDealAlone) {
    StartHost("DOCU:C0002 VehRecallInd=4|Msg1=TITLE NOT SIGNED|Msg2=ODOMETER MISSING\n");
    Deal("C0001");
    Deal("C0002");
    ASSERT_TRUE(Send({"C0001", "C0002"}));
    const QString section9 = Col("C0001", "Section9");
    TEncTable& reg = Module().RegTbl;
    reg.Locate("Control", "C0001");
    EXPECT_EQ(THost::SendDocumentToHost("C0001", "BUNDLE7"), "Pass");
    reg.Locate("Control", "C0001");
    EXPECT_EQ(THost::SendDocumentToHost("C0001", "BUNDLE8"), "Failed\r\n9999F DUPLICATE DOCUMENT/S FOUND");
    reg.Locate("Control", "C0001");
    EXPECT_EQ(THost::SendDocumentToHost("C0001", "DocsStatus"), "Pass2");
    EXPECT_EQ(Col("C0001", "Section9"), section9);
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "T");
    EXPECT_EQ(Col("C0001", "TransStat"), "0R");
    THost::RejectionReasons().clear();
    reg.Locate("Control", "C0002");
    EXPECT_EQ(THost::SendDocumentToHost("C0002", "DocsStatus"), "Pass4");
    EXPECT_EQ(THost::RejectionReasons(), (QStringList{"TITLE NOT SIGNED", "ODOMETER MISSING"}));
    reg.Locate("Control", "C0009");
    Host.Stop();
    reg.Locate("Control", "C0001");
    EXPECT_EQ(THost::SendDocumentToHost("C0001", "DocsStatus"), "");
}

TEST_F(HostSend, ASendStartedWhileOneRunsIsRefused) {
    StartHost();
    Deal("C0001");
    Deal("C0002");
    bool inner = true;
    THostServices s = THostServices::Current();
    s.PrintReport = [&inner](THostReport, const THostReportSelection&, bool) {
        QStringList again{"C0002"};
        inner = THost::SendToHost(again);
    };
    THostServices::Set(s);
    EXPECT_TRUE(Send({"C0001"}));
    EXPECT_FALSE(inner);
    EXPECT_TRUE(Messages.Texts().contains(THost::BusyText));
    EXPECT_EQ(Col("C0002", "TransactionStatus"), "O");
    EXPECT_FALSE(THost::IsSending());
}

// While a send prints, its replies wait unapplied in the reply tables: nothing else may take
// them (a document request, a recovery run clearing them); the send then applies its reply.
TEST_F(HostSend, TheReplyTablesOfARunningSendAreNotTaken) {
    struct TCase {
        const char* Behaviour;
        QString Control;
        std::function<bool()> Take;  // true when the tables were taken
    } cases[] = {
        {"document request", "C0001", [] { return !THost::SendDocumentToHost("C0001", "DocsStatus").isEmpty(); }},
        {"recovery clearing the tables", "C0002", [] { return THost::ClearReplyTables(); }},
    };
    StartHost();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        Deal(c.Control);
        bool taken = true;
        qint64 waiting = -1;
        THostServices s = THostServices::Current();
        s.PrintReport = [&](THostReport, const THostReportSelection&, bool) {
            if (waiting >= 0)
                return;
            waiting = CompanyDb().RowCount("QzRegtCm", QString("Control = '%1'").arg(c.Control));
            taken = c.Take();
        };
        THostServices::Set(s);
        EXPECT_TRUE(Send({c.Control}));
        EXPECT_EQ(waiting, 1);
        EXPECT_FALSE(taken);
        EXPECT_EQ(Col(c.Control, "TransactionStatus"), "T");
        EXPECT_EQ(Col(c.Control, THost::MarkColumn), "");
        EXPECT_EQ(CompanyDb().RowCount("QzRegtCm"), 0);
    }
}

// An error text the library got back after the request left does not say whether the host took
// the deal: the text is kept beside the recovery mark, and the deal is not sent again.
TEST_F(HostSend, LibraryErrorTextAfterTheRequestLeftIsKeptWithTheRecoveryMark) {
    StartHost("REGT:C0001#2 !ERROR HOST BUSY TRY LATER\n");
    Deal("C0001");
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Send({"C0001"}));
        EXPECT_EQ(Col("C0001", "Msg1"), THost::RecoverText);
        EXPECT_EQ(Col("C0001", "Msg2"), "HOST BUSY TRY LATER");
        EXPECT_EQ(Col("C0001", "TransactionStatus"), "O");
    }
    EXPECT_EQ(Sends("C0001"), 1);
}

TEST_F(HostSend, AcceptedInReserveCountsAsAccepted) {
    StartHost("PEND:C0001#1 TransStat=1R\n");
    Deal("C0001", {{"TransactionStatus", "N"}, {"TransType", "PEND"}});
    EXPECT_TRUE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "P");
    EXPECT_EQ(Col("C0001", "TransType"), "REGT");
    ASSERT_EQ(Moved.size(), 1u);
    EXPECT_EQ(Moved[0].Status, "P");
}

TEST_F(HostSend, PrintingFailureIsShownAndTheRepliesStillApply) {
    StartHost();
    PrintThrows = true;
    // The box always says why: a failure that gave no words of its own says that.
    const struct {
        const char *Raised, *Told;
    } cases[] = {{"printer on fire", "printer on fire"}, {"", "the printer gave no reason; nothing was printed."}};
    int n = 0;
    for (const auto& c : cases) {
        const QString control = QString("C000%1").arg(++n);
        PrintFailure = c.Raised;
        Messages.Clear();
        Deal(control);
        EXPECT_TRUE(Send({control}));
        EXPECT_EQ(Col(control, "TransactionStatus"), "T");
        const QString told = Messages.Texts().join('\n');
        EXPECT_TRUE(told.contains("Printing failed with the following exception")) << told.toStdString();
        EXPECT_TRUE(told.contains(c.Told)) << told.toStdString();
    }
}

// A renewal keyed on a deal that still holds another owner, address and vehicle (a template's
// leftovers): the deal and its papers take the state's record of the renewed plate.
TEST_F(HostSend, ARenewalTakesTheStatesRecordOfThePlateNotTheDealsLeftovers) {
    StartHost();
    Deal("C0001", {{"Plate", "QZR0001"}, {"TradeToName", "CAMRY SE"}, {"Own1Type", "I"}});
    ASSERT_TRUE(Send({"C0001"}));
    Deal("C0002", {{"TransType", "RENC"},        {"PlateTagCode", "S"},           {"Plate", "QZR0001"},
                   {"VehVIN", GoodVin.right(4)}, {"TradeToName", "ACCORD"},       {"VehMake", "HOND"},
                   {"Own1LastName", ""},         {"Own1FirstName", ""},           {"OwnAddress1", "9 TEMPLATE ST"},
                   {"OwnCity", "TEMPLATETON"}});
    ASSERT_TRUE(Send({"C0002"})) << Messages.Texts().join("|").toStdString();
    EXPECT_EQ(Col("C0002", "TransactionStatus"), "T");
    const struct {
        const char *Field, *Value;
    } taken[] = {{"Own1LastName", "RIVERA"}, {"Own1FirstName", "ANA"},   {"OwnAddress1", "12 ELM ST"},
                 {"OwnCity", "ELMTOWN"},     {"TradeToName", "CAMRY SE"}, {"VehMake", "FORD"}};
    for (const auto& t : taken)
        EXPECT_EQ(Col("C0002", t.Field), t.Value) << t.Field;
    EXPECT_EQ(Col("C0002", "VehVIN"), GoodVin);
}

// The one gate of the station's stock: a deal goes to the state only with the plate and decal
// stock holds for it and no other live deal carries, whichever road put them on it.
class HostSendStock : public HostSend {
protected:
    void SetUp() override {
        HostSend::SetUp();
        Create(CompanyPath, {ttIvMaster, ttIvDetail});
        Series("RP3", {"AAA0001", "AAA0002"});
        Series("Y27", {"2000001", "2000002"});
    }
    void Series(const QString& tagCode, const QStringList& serials) {
        Insert(CompanyDb(), "QzIvMaster", {{"IvTagCode", tagCode}, {"IvTagType", "P"}});
        const QString master = CompanyDb().SelectValue("SELECT MAX(MasterIdCode) FROM QzIvMaster").toString();
        for (const QString& serial : serials)
            Insert(CompanyDb(), "QzIvDetail", {{"IvMasterID", master}, {"IvSerial", serial}, {"IvStat", "A"}});
    }
    void Hold(const QString& serial, const QString& status, const QString& control) {
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = :st, IvControlID = :c WHERE IvSerial = :s",
                            {{"st", status}, {"c", control.isEmpty() ? QVariant() : QVariant(control)}, {"s", serial}});
    }
    // A deal with a plate and decal of stock, both held for it.
    void StockDeal(const QString& control, const QString& plate, const QString& decal,
                   const QList<std::pair<QString, QString>>& more = {}) {
        QList<std::pair<QString, QString>> values{
            {"Plate", plate}, {"PlateType", "RP3"}, {"Sticker", decal}, {"TradeAmount", "Y27"}};
        Deal(control, values + more);
        Hold(plate, "V", control);
        Hold(decal, "V", control);
    }
};

TEST_F(HostSendStock, ADealWhosePlateOrDecalIsNotItsOwnIsRefusedWithTheReason) {
    struct TCase {
        const char* Name;
        std::function<void()> Arrange;
        QString Told;  // "" = sent; %1 the deal
    };
    const TCase cases[] = {
        {"held for it", [] {}, ""},
        {"an older reservation naming no deal", [this] { Hold("AAA0001", "V", ""); }, ""},
        {"plate gone back to stock",
         [this] { Hold("AAA0001", "A", ""); },
         TStockGate::NotHeldText.arg("Plate", "AAA0001", "RP3", "%1", "free")},
        {"decal held for another deal",
         [this] { Hold("2000001", "V", "C0009"); },
         TStockGate::NotHeldText.arg("Decal", "2000001", "Y27", "%1", "held for deal C0009")},
        {"plate carried by another live deal",
         [this] { Deal("C0009", {{"Plate", "AAA0001"}, {"PlateType", "RP3"}}); },
         TStockGate::CarriedText.arg("Plate", "AAA0001", "RP3", "C0009")},
        {"a void deal carries it no more",
         [this] {
             Deal("C0009", {{"Plate", "AAA0001"}, {"PlateType", "RP3"}, {"TransactionStatus", "Y"}});
         },
         ""},
    };
    StartHost();
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString control = QStringLiteral("C01%1").arg(++n, 2, 10, QLatin1Char('0'));
        CompanyDb().ExecSQL("DELETE FROM QzRegt WHERE Control = 'C0009'");
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = 'A', IvControlID = NULL");
        Module().RegTbl.Refresh();
        StockDeal(control, "AAA0001", "2000001");
        c.Arrange();
        Messages.Clear();
        const bool sent = Send({control});
        if (c.Told.isEmpty()) {
            EXPECT_TRUE(sent) << Messages.Texts().join(" / ").toStdString();
            EXPECT_EQ(Col(control, "TransactionStatus"), "T");
            CompanyDb().ExecSQL("UPDATE QzRegt SET TransactionStatus = 'Y' WHERE Control = :c", {{"c", control}});
            continue;
        }
        const QString told = c.Told.contains("%1") ? c.Told.arg(control) : c.Told;
        EXPECT_FALSE(sent);
        EXPECT_TRUE(Messages.Texts().contains(told)) << Messages.Texts().join(" / ").toStdString();
        EXPECT_EQ(Col(control, "TransactionStatus"), "O") << "not sent";
        EXPECT_TRUE(told.startsWith(Col(control, "Msg1"))) << "the reason stays on the deal";
        CompanyDb().ExecSQL("UPDATE QzRegt SET TransactionStatus = 'Y' WHERE Control = :c", {{"c", control}});
    }
}

// A renewal's plate the state issued long ago is no stock item; a temporary tag's row carrying
// its deal's decal counts with that deal.
TEST_F(HostSendStock, ItemsOutsideStockAndATagsCopyOfItsDealsDecalPass) {
    StartHost();
    Deal("C0001", {{"Plate", "QZA1001"}, {"PlateType", "RP3"}});
    Deal("C0002", {{"Plate", "QZA1001"}, {"PlateType", "RP3"}});
    EXPECT_TRUE(Send({"C0001"}));
    StockDeal("C0003", "AAA0002", "2000002", {{"VehTransmissionType", "Y"}, {"Warranty", "12345678"}});
    QStringList list{"C0003"};
    ASSERT_TRUE(THost::SendToHost(list)) << Messages.Texts().join(" / ").toStdString();
    ASSERT_EQ(list.size(), 2) << "the tag was made";
    EXPECT_EQ(Col(list[1], "Sticker"), "2000002");
    EXPECT_NE(Col(list[1], "TransactionStatus"), "O") << "the tag went too";
}
