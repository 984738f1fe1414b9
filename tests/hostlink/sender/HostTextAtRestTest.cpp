// The host's refusals and error texts may quote an owner's number: the station keeps and logs
// them with the number masked (the last four digits shown), and the clerk still reads them.
#include "SenderFixture.h"
#include "common/AtRest.h"
#include "shell/MessageMask.h"

namespace {

TEST(MessageMask, NumbersLongEnoughToBeAnOwnersAreMaskedButTheirLastFour) {
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"OWNER 123456780 NOT ON FILE", "OWNER *****6780 NOT ON FILE"},
        {"FEIN 820001234, SSN 900112222", "FEIN *****1234, SSN *****2222"},
        {"CUST#1002003010099", "CUST#*********0099"},
        {"0123 VIN NOT ON FILE", "0123 VIN NOT ON FILE"},
        {"9999F DUPLICATE DOCUMENT/S FOUND", "9999F DUPLICATE DOCUMENT/S FOUND"},
        {"DEAL A0000001 EXPIRES 20261225", "DEAL A0000001 EXPIRES 20261225"},
        {"12345678", "12345678"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMessageMask::Mask(QString::fromLatin1(c.In)), QString::fromLatin1(c.Out)) << c.In;
    for (const char* name : {"Msg1", "msg2", "MSG9", "Msg10"})
        EXPECT_TRUE(TMessageMask::IsMessageColumn(QString::fromLatin1(name))) << name;
    for (const char* name : {"Msg", "Msg0", "Msg11", "MsgInd", "Message1"})
        EXPECT_FALSE(TMessageMask::IsMessageColumn(QString::fromLatin1(name))) << name;
}

class HostTextAtRest : public TSenderTest {};

// A refusal in the reply's message lines: the deal and the communication copy keep it masked.
TEST_F(HostTextAtRest, ARefusalQuotingAnOwnersNumberIsKeptMasked) {
    StartHost("REGT:C0001 TransStat=1|Msg1=OWNER 123456780 NOT ON FILE|Msg2=SEE 987654321 AND 123456789\n");
    Deal("C0001", {{"Own1ID", "123456780"}});
    EXPECT_FALSE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "Msg1"), "OWNER *****6780 NOT ON FILE");
    EXPECT_EQ(Col("C0001", "Msg2"), "SEE *****4321 AND *****6789");
    EXPECT_EQ(Col("C0001", "Own1ID"), "123456780") << "the deal keeps its own number";
    EXPECT_EQ(AtRest::InClear(AtRest::DatabaseBytes(CompanyPath), {"123456780", "987654321", "123456789"}),
              "");
    EXPECT_FALSE(Logged.join('\n').contains("123456780"));
}

// An error text the link got back after the request left is kept beside the recovery mark and
// logged: both without the number.
TEST_F(HostTextAtRest, TheHostsErrorTextIsKeptAndLoggedMasked) {
    StartHost("REGT:C0001 !ERROR OWNER 123456780 NOT ON FILE\n");
    Deal("C0001");
    EXPECT_FALSE(Send({"C0001"}));
    EXPECT_EQ(Col("C0001", "Msg1"), THost::RecoverText);
    EXPECT_EQ(Col("C0001", "Msg2"), "OWNER *****6780 NOT ON FILE");
    EXPECT_EQ(AtRest::InClear(AtRest::DatabaseBytes(CompanyPath), {"123456780"}), "");
    const QString log = Logged.join('\n');
    EXPECT_TRUE(log.contains("OWNER *****6780 NOT ON FILE")) << log.toStdString();
    EXPECT_FALSE(log.contains("123456780")) << log.toStdString();
}

} // namespace
