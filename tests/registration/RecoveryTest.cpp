#include "hostlink/sender/Host.h"
#include <QMap>
#include <QQueue>
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "database/engine/Query.h"
#include "database/modules/ModulesFixture.h"
#include "database/modules/RegRecord.h"
#include "common/HostSession.h"
#include "hostlink/HostDataset.h"
#include "registration/recovery/InvConvert.h"
#include "registration/recovery/RecoverStore.h"
#include "registration/recovery/Recovery.h"
#include "registration/recovery/frmRLst.h"
#include "registration/recovery/frmRecover.h"
#include "shell/forms/HoverHelp.h"
#include "common/HoverProbe.h"

// --- code conversion ---------------------------------------------------------------------------

TEST(InvConvertTest, TableHasTheStatesPairsInOrder) {
    TInvConvert convert;
    ASSERT_EQ(convert.OldCodes().size(), 96);
    ASSERT_EQ(convert.NewCodes().size(), 96);
    EXPECT_EQ(convert.FindInvCode("42A"), "CLR");
    EXPECT_EQ(convert.FindInvCode(" 73 "), "FSR");   // plain 73 converts, trimmed
    EXPECT_EQ(convert.FindInvCode("73S"), "73S");    // not in the table: as given
    EXPECT_EQ(convert.FindInvCode("88A"), "FAR");
    EXPECT_EQ(convert.FindInvCode("01"), "01");      // successor unknown: kept
    EXPECT_EQ(convert.FindInvCode("17"), "SVR");
    EXPECT_EQ(convert.FindInvCode("ZZ "), "ZZ ");    // untrimmed when unknown
}

struct TConvertCase {
    const char* Name;
    const char* Code;
    const char* Expected;
};

class ConvertInvCodeTest : public ::testing::TestWithParam<TConvertCase> {};

TEST_P(ConvertInvCodeTest, Converts) {
    TInvConvert convert;
    EXPECT_EQ(convert.ConvertInvCode(QString::fromLatin1(GetParam().Code)), QString::fromLatin1(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertInvCodeTest,
    ::testing::Values(TConvertCase{"Empty", "", ""}, TConvertCase{"RegularTypeSuffix00", "Y260 00", "Y2RGS00"},
                      TConvertCase{"RegularType213Suffix00", "Y221300", "Y2RGS00"},
                      TConvertCase{"SuffixAboveZeroBecomes01", "Y260 05", "Y2RGR01"},
                      TConvertCase{"ShortCodeConvertsType", "Y291", "Y2ARR"},
                      TConvertCase{"UnknownTypeKept", "Y2ABC", "Y2ABC"},
                      TConvertCase{"NonDigitSuffixUnchanged", "Y260 AB", "Y260 AB"},
                      TConvertCase{"TypeWithLetter", "Y292T", "Y2TBR"}),
    [](const ::testing::TestParamInfo<TConvertCase>& info) { return std::string(info.param.Name); });

// --- filter groups -----------------------------------------------------------------------------

struct TFilterCase {
    const char* Name;
    const char* Filter;
    const char* OwnType;
    const char* Code;
    const char* Make;
    bool Expected;
};

class RecoveryFilterTest : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(RecoveryFilterTest, Matches) {
    const TFilterCase& c = GetParam();
    EXPECT_EQ(TRecovery::FilterMatches(c.Filter, c.OwnType, "", c.Code, c.Make), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, RecoveryFilterTest,
    ::testing::Values(TFilterCase{"GroupWithMakeCopies", "I,,N,,FORD", "I", "N", "FORD", true},
                      TFilterCase{"GroupOtherMakeRefused", "I,,N,,FORD", "I", "N", "CHEV", false},
                      TFilterCase{"ExcludedMakeRefused", "I,,N,TRUE,FORD", "I", "N", "FORD", false},
                      TFilterCase{"ExcludeOtherMakeCopies", "I,,N,TRUE,FORD", "I", "N", "CHEV", true},
                      TFilterCase{"ExcludeFlagExactOnly", "I,,N,true,FORD", "I", "N", "CHEV", false},
                      TFilterCase{"EmptyFilterRecoversNothing", "", "I", "N", "FORD", false},
                      TFilterCase{"SecondGroupMatches", "C,,S,,,I,,N,,", "I", "N", "FORD", true},
                      TFilterCase{"EmptyGroupSkipped", ",,,TRUE,,I,,,,", "I", "X", "", true}),
    [](const ::testing::TestParamInfo<TFilterCase>& info) { return std::string(info.param.Name); });

// --- runs over the company tables ------------------------------------------------------------

namespace {
struct TReply {
    int Result = 1;
    QMap<QString, QString> Fields;  // the reply's values, the record code and control number added
    QString Raw;                    // else this reply text as it came
};
} // namespace

class RecoveryRunTest : public TModulesTest {
protected:
    void SetUp() override {
        TModulesTest::SetUp();
        for (TEncTable* t : {&Rcvr, &Rcvr2, &Reg, &Reg2})
            t->SetDatabase(&CompanyDb());
        Rcvr.SetTableName("QzRegtCm");
        Rcvr2.SetTableName("QzRegt2Cm");
        Reg.SetTableName("QzRegt");
        Reg2.SetTableName("QzRegt2");
        for (TEncTable* t : {&Rcvr, &Rcvr2, &Reg, &Reg2})
            t->Open();
        Services.SendReceive = [this](QString& err, THostDataset* build, THostDataset* reply, THostDataset* build2,
                                      THostDataset* reply2, int, int) {
            const QString control = build->Row().GetText("Control");
            Asked << control;
            if (Replies[control].isEmpty())
                return 0;
            const TReply r = Replies[control].dequeue();
            if (r.Result == 2) {
                err = "LINK ERROR";
                return 2;
            }
            if (r.Result != 1)
                return r.Result;
            if (!r.Raw.isEmpty())
                return HostStoreReply(err, r.Raw, build, reply, build2, reply2, rtTitle);
            return StoreHostReply(err, build, reply, build2, reply2, r.Fields);
        };
        Services.InvUpdate = [this](const QString& status, const QString& serial, const QString& type, const QDateTime&,
                                    const QString& control, const QString&) {
            InvCalls << QStringList{status, serial, type, control}.join('/');
            return false;
        };
        Services.FindDetailId = [](const QString& serial, const QString&) { return serial.isEmpty() ? 0 : 7; };
        Services.StationType = [this] { return Station; };
        Services.RemoteTC = [this] { return Filter; };
        Services.DoingOfflineSync = [this] { return Offline; };
        TRecoveryServices::Set(Services);
    }
    void TearDown() override {
        ReleaseRecoveryTables();
        TRecoveryServices::Set(TRecoveryServices());
        for (TEncTable* t : {&Rcvr, &Rcvr2, &Reg, &Reg2})
            t->Close();
        TModulesTest::TearDown();
    }

    void Ask(const QString& control) {
        Rcvr.Append();
        Rcvr.FieldByName("Control").SetAsString(control);
        Rcvr.FieldByName("TransType").SetAsString("RCVR");
        Rcvr.FieldByName("Msg10").SetAsString("Unsent");
        Rcvr.Post();
    }
    void Local(const QString& control, const QList<std::pair<QString, QString>>& values) {
        Reg.Append();
        Reg.FieldByName("Control").SetAsString(control);
        for (const auto& [k, v] : values)
            Reg.FieldByName(k).SetAsString(v);
        Reg.Post();
        Reg2.Append();
        Reg2.FieldByName("Control").SetAsString(control);
        Reg2.Post();
    }
    QString Col(TEncTable& t, const QString& control, const QString& column) {
        t.Refresh();
        if (!t.Locate("Control", control))
            return "<none>";
        return t.FieldByName(column).AsString();
    }
    bool Run() {
        PrepareRecoveryTables(Rcvr, Reg, Rcvr2, Reg2);
        return RecoverRegistrations();
    }

    TEncTable Rcvr, Rcvr2, Reg, Reg2;
    TRecoveryServices Services;
    QMap<QString, QQueue<TReply>> Replies;
    QStringList Asked, InvCalls;
    int Station = 0;
    QString Filter;
    bool Offline = false;
};

struct TStatusCase {
    const char* Name;
    const char* TransStat;
    const char* PlateTagCode;
    const char* Letter;    // recovery row TransactionStatus afterwards
    const char* Type;      // and TransType
    const char* Msg10;
    bool Copied;
};

class RecoveryStatusTest : public RecoveryRunTest, public ::testing::WithParamInterface<TStatusCase> {};

TEST_P(RecoveryStatusTest, SetsLetterTypeAndMessage) {
    const TStatusCase& c = GetParam();
    Ask("C0000001");
    Replies["C0000001"] << TReply{1, {{"TransStat", c.TransStat}, {"PlateTagCode", c.PlateTagCode},
                                      {"Msg1", "NO SUCH DEAL"}, {"VehVIN", "1FTEW1E55JFA00001"},
                                      {"Plate", "ABC123"}, {"TradeMake", "NEW999"}, {"PlateType", "PC"}}};
    EXPECT_FALSE(Run());
    EXPECT_EQ(Col(Rcvr, "C0000001", "TransactionStatus"), c.Letter);
    EXPECT_EQ(Col(Rcvr, "C0000001", "TransType"), c.Type);
    EXPECT_EQ(Col(Rcvr, "C0000001", "Msg10"), c.Msg10);
    EXPECT_EQ(Col(Reg, "C0000001", "Control") == "C0000001", c.Copied);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, RecoveryStatusTest,
    ::testing::Values(
        TStatusCase{"PendingRecovered", "0P", "N", "P", "REGT", "Pending Registration Successfully Recovered", true},
        TStatusCase{"CompletedRegistration", "0R", "N", "T", "REGT", "Completed Registration Successfully Recovered", true},
        TStatusCase{"CompletedRenewal", "0R", "S", "T", "RENC", "Completed Registration Successfully Recovered", true},
        TStatusCase{"CompletedReplacement", "0R", "SR", "T", "RENC", "Completed Registration Successfully Recovered", true},
        TStatusCase{"Voided", "0X", "N", "Y", "VOID", "Pending voided Registration Successfully Recovered", true},
        TStatusCase{"RejectedWithMessage", "1", "N", "", "RCVR", "Failure: NO SUCH DEAL", false},
        TStatusCase{"RejectedPending", "1P", "N", "N", "PEND", "Unsent", false},
        TStatusCase{"RejectedRegistered", "1R", "N", "O", "PEND", "Unsent", false},
        TStatusCase{"HostNotAvailable", "2", "N", "", "RCVR", "Unsent", false}),
    [](const ::testing::TestParamInfo<TStatusCase>& info) { return std::string(info.param.Name); });

// A deal a stopped send marked for recovery: the host's accepted copy replaces it, mark and all;
// a host that holds none ("1") lets it be sent again; a host that cannot answer keeps the mark.
TEST_F(RecoveryRunTest, TheRecoveryMarkOfAStoppedSendGoesOnceTheHostAnswers) {
    const QList<std::tuple<QString, QString, bool>> cases = {
        {"C0000011", "0R", false}, {"C0000012", "1", false}, {"C0000013", "2", true}};
    for (const auto& [control, status, kept] : cases) {
        Local(control, {{THost::MarkColumn, THost::RecoverMark}, {"Msg1", THost::RecoverText}, {"TransactionStatus", "O"}});
        Ask(control);
        Replies[control] << TReply{1, {{"TransStat", status}, {"PlateTagCode", "N"}, {"VehVIN", "1FTEW1E55JFA00001"}}};
    }
    EXPECT_FALSE(Run());
    for (const auto& [control, status, kept] : cases) {
        EXPECT_EQ(Col(Reg, control, THost::MarkColumn), kept ? THost::RecoverMark : QString()) << status.toStdString();
        EXPECT_EQ(Col(Reg, control, "Msg1") == THost::RecoverText, kept) << status.toStdString();
    }
}

// A recovery reply is taken only when it is the whole record of the deal asked for, as the
// sender takes its replies: otherwise it is dropped and logged as there, the rows keep what they
// held, the deal is asked for again, and after three such answers the run fails. A deal waiting
// for recovery keeps its mark.
TEST_F(RecoveryRunTest, AReplyThatIsNotTheWholeRecordOfTheDealIsNotTaken) {
    QStringList logged;
    THostLinkContext link;
    link.LogError = [&logged](const QString& line) { logged << line; };
    HostSetContext(link);
    const QString owners = "^1$ANA$$RIV$ERA";
    const struct {
        const char* Behaviour;
        TReply Reply;
        const char* Logged;
    } cases[] = {
        {"cut before its closing %", TReply{1, {}, "QZ01$$$$$RCVR$0R^^^^$$C0000020"}, "closing"},
        {"for another control number", TReply{1, {{"TransStat", "0R"}, {"Control", "C0000099"}}}, "another control number"},
        {"without a host status", TReply{1, {{"PlateTagCode", "N"}}}, "without a host status"},
        {"of another record code", TReply{1, {{"TransStat", "0R"}, {"StateCode", "QZ02"}}}, "another record code"},
        {"a value too many in its owner section",
         TReply{1, {}, "QZ01$$$$$RCVR$0R^1$ANA$$RIVERA" + QString(55, '$') + "$M1$0^^^$$C0000020%"}, "more values"},
        {"a \"$\" inside a value of a short owner section", TReply{1, {}, "QZ01$$$$$RCVR$0R" + owners + "^^^$$C0000020%"},
         "longer than its column Own1Type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        for (TEncTable* t : {&Rcvr, &Rcvr2, &Reg, &Reg2}) {
            t->First();
            while (!t->IsEmpty())
                t->Delete();
        }
        logged.clear();
        Asked.clear();
        Local("C0000020", {{THost::MarkColumn, THost::RecoverMark}, {"Msg1", THost::RecoverText},
                           {"TransactionStatus", "O"}, {"Own1LastName", "RIVERA"}});
        Ask("C0000020");
        Replies["C0000020"] << c.Reply << c.Reply << c.Reply;
        EXPECT_TRUE(Run());
        EXPECT_EQ(Asked, QStringList(3, "C0000020"));
        EXPECT_EQ(Col(Rcvr, "C0000020", "TransStat"), "");
        EXPECT_EQ(Col(Rcvr, "C0000020", "Own1LastName"), "");
        EXPECT_TRUE(Col(Rcvr, "C0000020", "Msg10").startsWith("Failure: reply ")) << Col(Rcvr, "C0000020", "Msg10").toStdString();
        EXPECT_EQ(Col(Reg, "C0000020", "Own1LastName"), "RIVERA");
        EXPECT_EQ(Col(Reg, "C0000020", "TransactionStatus"), "O");
        EXPECT_EQ(Col(Reg, "C0000020", THost::MarkColumn), THost::RecoverMark);
        ASSERT_EQ(logged.size(), 3) << logged.join('\n').toStdString();
        EXPECT_TRUE(logged[0].startsWith("Host reply dropped: ") && logged[0].contains(c.Logged)) << logged[0].toStdString();
        EXPECT_FALSE(logged.join('\n').contains("RIV"));
    }
    // A malformed answer and then a sound one: the sound one is taken.
    Replies["C0000021"] << cases[0].Reply << TReply{1, {{"TransStat", "0R"}, {"PlateTagCode", "N"}}};
    Local("C0000021", {{THost::MarkColumn, THost::RecoverMark}, {"Msg1", THost::RecoverText}});
    Ask("C0000021");
    Replies["C0000020"] << TReply{1, {{"TransStat", "1"}, {"Msg1", "NO SUCH DEAL"}}};
    EXPECT_FALSE(Run());
    EXPECT_EQ(Col(Reg, "C0000021", "TransactionStatus"), "T");
    EXPECT_EQ(Col(Reg, "C0000021", THost::MarkColumn), "");
    HostSetContext({});
}

TEST_F(RecoveryRunTest, ReplacementPlateMovesAndInventoryFollows) {
    Ask("C0000002");
    Replies["C0000002"] << TReply{1, {{"TransStat", "0R"}, {"PlateTagCode", "SR"}, {"Plate", "OLD111"},
                                      {"TradeMake", "NEW222"}, {"PlateType", "PC"}, {"Sticker", "D5"},
                                      {"TradeAmount", "Y260 05"}}};
    EXPECT_FALSE(Run());
    EXPECT_EQ(Col(Reg, "C0000002", "RepPlate"), "OLD111");
    EXPECT_EQ(Col(Reg, "C0000002", "Plate"), "NEW222");
    EXPECT_EQ(Col(Reg, "C0000002", "TradeMake"), "");
    EXPECT_EQ(Col(Reg, "C0000002", "TradeAmount"), "Y2RGR01");
    EXPECT_EQ(InvCalls, (QStringList{"T/OLD111/PC/C0000002", "T/D5/Y2RGR01/C0000002"}));
}

TEST_F(RecoveryRunTest, DecalLeftAloneForTransferOrEmissionFlag) {
    Ask("C0000003");
    Ask("C0000004");
    Replies["C0000003"] << TReply{1, {{"TransStat", "0P"}, {"PlateTagCode", "T"}, {"Sticker", "D1"}, {"TradeAmount", "Y2"}}};
    Replies["C0000004"] << TReply{1, {{"TransStat", "0P"}, {"PlateTagCode", "S"}, {"Sticker", "D2"},
                                      {"TradeAmount", "Y2"}, {"PlateEmissionCode", "Y"}}};
    EXPECT_FALSE(Run());
    EXPECT_TRUE(InvCalls.isEmpty()) << InvCalls.join(", ").toStdString();
}

TEST_F(RecoveryRunTest, ExistingDealKeepsItsMarlowL1AndCompanionIsOverwritten) {
    Local("C0000005", {{"MarlowL1", "LOCAL|CMF"}, {"VehVIN", "OLDVIN"}});
    Ask("C0000005");
    Replies["C0000005"] << TReply{1, {{"TransStat", "0P"}, {"PlateTagCode", "N"}, {"VehVIN", "1FTEW1E55JFA00001"},
                                      {"MarlowL1", "HOST"}, {"2:Own_misc3", "THIRD"}}};
    EXPECT_FALSE(Run());
    EXPECT_EQ(Col(Reg, "C0000005", "MarlowL1"), "LOCAL|CMF");
    EXPECT_EQ(Col(Reg, "C0000005", "VehVIN"), "1FTEW1E55JFA00001");
    EXPECT_EQ(Col(Reg2, "C0000005", "Own_misc3"), "THIRD");
}

TEST_F(RecoveryRunTest, ErrorTextTwiceThenReplyCountsAsReply) {
    Ask("C0000006");
    Replies["C0000006"] << TReply{2, {}} << TReply{2, {}} << TReply{1, {{"TransStat", "0P"}, {"PlateTagCode", "N"}}};
    EXPECT_FALSE(Run());
    EXPECT_EQ(Asked.size(), 3);
    EXPECT_EQ(Col(Reg, "C0000006", "TransactionStatus"), "P");
}

TEST_F(RecoveryRunTest, ThreeErrorTextsOrNoReplyStopTheRun) {
    Ask("C0000007");
    Ask("C0000008");
    Ask("C0000009");
    Replies["C0000007"] << TReply{1, {{"TransStat", "0P"}, {"PlateTagCode", "N"}}};
    // C0000008 gets nothing back
    EXPECT_TRUE(Run());
    EXPECT_EQ(Asked, (QStringList{"C0000007", "C0000008"}));
    EXPECT_EQ(Col(Rcvr, "C0000009", "Msg10"), "Unsent");
    Asked.clear();
    Replies["C0000008"] << TReply{2, {}} << TReply{2, {}} << TReply{2, {}};
    EXPECT_TRUE(Run());  // C0000007 is no longer RCVR: skipped
    EXPECT_EQ(Asked, (QStringList{"C0000008", "C0000008", "C0000008"}));
}

TEST_F(RecoveryRunTest, RemoteClerkFilterRefusesExcludedMake) {
    Station = 3;
    Filter = "I,,N,TRUE,FORD";
    Ask("C0000010");
    Ask("C0000011");
    Replies["C0000010"] << TReply{1, {{"TransStat", "0P"}, {"PlateTagCode", "N"}, {"Own1Type", "I"}, {"VehMake", "FORD"}}};
    Replies["C0000011"] << TReply{1, {{"TransStat", "0P"}, {"PlateTagCode", "N"}, {"Own1Type", "I"}, {"VehMake", "CHEV"}}};
    EXPECT_FALSE(Run());
    EXPECT_EQ(Col(Rcvr, "C0000010", "Msg10"), "Can't recover. Check filters.");
    EXPECT_EQ(Col(Reg, "C0000010", "Control"), "<none>");
    EXPECT_EQ(Col(Reg, "C0000011", "Control"), "C0000011");
}

TEST_F(RecoveryRunTest, OfflineSyncCopiesRejectionOnlyWhenItCarriesTheDeal) {
    Offline = true;
    Local("C0000012", {{"VehVIN", "KEEPME"}, {"TransactionStatus", "F"}});
    Local("C0000013", {{"VehVIN", "OLD"}, {"TransactionStatus", "F"}});
    Ask("C0000012");
    Ask("C0000013");
    Replies["C0000012"] << TReply{1, {{"TransStat", "1P"}, {"PlateTagCode", "N"}}};  // no deal data
    Replies["C0000013"] << TReply{1, {{"TransStat", "1R"}, {"PlateTagCode", "N"}, {"VehVIN", "1FTEW1E55JFA00001"}}};
    EXPECT_FALSE(Run());
    EXPECT_EQ(Col(Reg, "C0000012", "VehVIN"), "KEEPME");
    EXPECT_EQ(Col(Reg, "C0000012", "TransactionStatus"), "F");
    EXPECT_EQ(Col(Reg, "C0000013", "VehVIN"), "1FTEW1E55JFA00001");
    EXPECT_EQ(Col(Reg, "C0000013", "TransactionStatus"), "O");
}

TEST_F(RecoveryRunTest, DocumentStatusRunCopiesChangedOrClearedStatus) {
    Local("C0000014", {{"VehRecallInd", "1"}});
    Local("C0000015", {{"VehRecallInd", "2"}});
    Local("C0000016", {{"VehRecallInd", "3"}, {"Msg1", "KEEP"}});
    Ask("C0000014");
    Ask("C0000015");
    Ask("C0000016");
    Replies["C0000014"] << TReply{1, {{"TransStat", "0P"}, {"VehRecallInd", "3"}, {"Msg1", "APPROVED BY DMV"}}};
    Replies["C0000015"] << TReply{1, {{"TransStat", "0P"}, {"VehRecallInd", ""}}};
    Replies["C0000016"] << TReply{1, {{"TransStat", "0P"}, {"VehRecallInd", "3"}, {"Msg1", "OTHER"}}};
    PrepareRecoveryTables(Rcvr, Reg, Rcvr2, Reg2);
    EXPECT_FALSE(RecoverDocumentStatus());
    EXPECT_EQ(Col(Reg, "C0000014", "VehRecallInd"), "3");
    EXPECT_EQ(Col(Reg, "C0000014", "Msg1"), "APPROVED BY DMV");
    EXPECT_EQ(Col(Reg, "C0000015", "VehRecallInd"), "");
    EXPECT_EQ(Col(Reg, "C0000016", "Msg1"), "KEEP");
}

TEST_F(RecoveryRunTest, PrepareGivesMissingCompanions) {
    Ask("C0000017");
    PrepareRecoveryTables(Rcvr, Reg, Rcvr2, Reg2);
    EXPECT_EQ(Col(Rcvr2, "C0000017", "Control"), "C0000017");
}

// --- the recovery window ---------------------------------------------------------------------

class RecoverFormTest : public RecoveryRunTest {
protected:
    void SetUp() override {
        RecoveryRunTest::SetUp();
        Module();  // names the company database
    }
};

TEST_F(RecoverFormTest, ToolButtonsOfBothWindowsShowHoverHelp) {
    {
        TfrmRecover recover;
        recover.show();
        ExpectHoverOnToolButtons(recover, [&] { recover.reject(); });
    }
    TfrmRLst list;
    list.show();
    ExpectHoverOnToolButtons(list, [&] { list.reject(); });
}

TEST_F(RecoverFormTest, CreatingEmptiesTheCommunicationTables) {
    Ask("OLD00001");
    Rcvr2.Append();
    Rcvr2.FieldByName("Control").SetAsString("OLD00001");
    Rcvr2.Post();
    TfrmRecover form;
    EXPECT_EQ(form.RcvrTbl.RecordCount(), 0);
    EXPECT_EQ(form.RcvrTbl2.RecordCount(), 0);
    EXPECT_EQ(form.RcvrGrid->rowCount(), 0);
}

TEST_F(RecoverFormTest, RecoverListRowsGetDefaultsAndDeleteTakesTheCompanion) {
    TfrmRecover form;
    form.SetRecoverList({"A0000001", "A0000002"});
    ASSERT_EQ(form.RcvrGrid->rowCount(), 2);
    ASSERT_TRUE(form.RcvrTbl.Locate("Control", "A0000001"));
    EXPECT_EQ(form.RcvrTbl.FieldByName("TransType").AsString(), "RCVR");
    EXPECT_EQ(form.RcvrTbl.FieldByName("StateCode").AsString(), "QZ01");
    EXPECT_EQ(form.RcvrTbl.FieldByName("CompanyCode").AsString(), "MC000001");
    EXPECT_EQ(form.RcvrTbl.FieldByName("Msg10").AsString(), "Unsent");
    EXPECT_EQ(form.RcvrTbl.FieldByName("MarlowLevel").AsString(), "3");
    form.RcvrGrid->setCurrentCell(1, 0);
    Messages.QueueAnswer(mrYes);
    form.DeleteRow();
    EXPECT_FALSE(form.RcvrTbl.Locate("Control", "A0000002"));
    EXPECT_FALSE(form.RcvrTbl2.Locate("Control", "A0000002"));
    EXPECT_TRUE(form.RcvrTbl2.Locate("Control", "A0000001"));
}

// A number typed while the grid has the keys (no box open yet) is not lost: it starts a row.
TEST_F(RecoverFormTest, ANumberTypedBeforeABoxIsOpenStartsARow) {
    TfrmRecover form;
    form.show();
    form.RcvrGrid->setFocus();
    QTest::keyClick(form.RcvrGrid, Qt::Key_C);
    ASSERT_EQ(form.RcvrGrid->rowCount(), 1);
    auto* editor = form.RcvrGrid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "1234567");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the box commits after the key
    EXPECT_EQ(form.RcvrGrid->item(0, 0)->text(), "C1234567");
    EXPECT_TRUE(form.RcvrTbl.Locate("Control", "C1234567"));
    form.reject();
}

TEST_F(RecoverFormTest, RowWithoutControlIsRefused) {
    TfrmRecover form;
    form.NewRow();
    form.RcvrGrid->item(0, 0)->setText("   ");
    EXPECT_EQ(Messages.Texts(), QStringList{"Control number required for recovery"});
    EXPECT_EQ(form.RcvrTbl.RecordCount(), 0);
    form.RcvrGrid->item(0, 0)->setText("b0000001");
    EXPECT_TRUE(form.RcvrTbl.Locate("Control", "B0000001"));
}

TEST_F(RecoverFormTest, TransmitRunsTheRecoveryAndWarnsOnFailure) {
    int opened = 0, closed = 0;
    Services.HostOpen = [&](const QString& code, bool unattended) {
        EXPECT_EQ(code, "MC000001");
        EXPECT_TRUE(unattended);
        ++opened;
        return 0;
    };
    Services.HostClose = [&] { ++closed; };
    TRecoveryServices::Set(Services);
    TfrmRecover form;
    form.SetRecoverList({"D0000001", "D0000002"});
    Replies["D0000001"] << TReply{1, {{"TransStat", "0P"}, {"PlateTagCode", "N"}}};
    form.actTransmit->setData(1);
    form.actTransmitExecute();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Messages.Texts(), QStringList{"Problem during recovery processing"});
    EXPECT_EQ(form.RcvrGrid->item(0, 1)->text(), "Pending Registration Successfully Recovered");
    EXPECT_EQ(Col(Reg, "D0000001", "TransactionStatus"), "P");
}

// --- the recovery window's store -------------------------------------------------------------

class RecoverStoreTest : public RecoveryRunTest {
protected:
    // Rows of a control number in a table, counted in the database.
    int Rows(const char* table, const QString& control) {
        return CompanyDb()
            .SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Control = :c").arg(QLatin1String(table)),
                         {{"c", control}})
            .toInt();
    }
    TRecoverStore Store{Rcvr, Rcvr2};
};

TEST_F(RecoverStoreTest, AddWritesARequestWithItsValuesAndOneCompanion) {
    Rcvr2.Append();
    Rcvr2.FieldByName("Control").SetAsString("A0000002");
    Rcvr2.Post();
    Store.Add("A0000001");
    Store.Add("A0000002");
    EXPECT_EQ(Rows("QzRegtCm", "A0000001"), 1);
    EXPECT_EQ(Rows("QzRegt2Cm", "A0000001"), 1);
    EXPECT_EQ(Rows("QzRegt2Cm", "A0000002"), 1) << "a companion already there is not doubled";
    EXPECT_EQ(Col(Rcvr, "A0000001", "TransType"), "RCVR");
    EXPECT_EQ(Col(Rcvr, "A0000001", "Msg10"), "Unsent");
    EXPECT_EQ(Col(Rcvr, "A0000001", "CompanyCode"), "MC000001");
    EXPECT_EQ(Col(Rcvr, "A0000001", "Version"), "V5000");
}

TEST_F(RecoverStoreTest, ARequestWithoutControlNumberIsRefusedAndLeavesNothing) {
    EXPECT_THROW(Store.Add("   "), EControlNumberRequired);
    EXPECT_EQ(Rcvr.State(), TDataSetState::Browse);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT COUNT(*) FROM QzRegtCm").toInt(), 0);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT COUNT(*) FROM QzRegt2Cm").toInt(), 0);
    Store.Add("A0000001");
    EXPECT_EQ(Rows("QzRegtCm", "A0000001"), 1) << "the refused row blocks no later one";
}

TEST_F(RecoverStoreTest, RenameMovesBothRowsOrOnlyTheRequestWithoutCompanion) {
    Store.Add("A0000001");
    EXPECT_TRUE(Store.Rename("A0000001", "B0000001"));
    EXPECT_EQ(Rows("QzRegtCm", "B0000001"), 1);
    EXPECT_EQ(Rows("QzRegt2Cm", "B0000001"), 1);
    EXPECT_EQ(Rows("QzRegtCm", "A0000001") + Rows("QzRegt2Cm", "A0000001"), 0);
    Rcvr2.Locate("Control", "B0000001");
    Rcvr2.Delete();
    EXPECT_TRUE(Store.Rename("B0000001", "C0000001"));
    EXPECT_EQ(Rows("QzRegtCm", "C0000001"), 1);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT COUNT(*) FROM QzRegt2Cm").toInt(), 0);
}

TEST_F(RecoverStoreTest, RenameOfANumberNotAskedForChangesNothing) {
    Store.Add("A0000001");
    EXPECT_FALSE(Store.Rename("Z0000009", "B0000001"));
    EXPECT_EQ(Rows("QzRegtCm", "A0000001"), 1);
    EXPECT_EQ(Rows("QzRegtCm", "B0000001"), 0);
}

TEST_F(RecoverStoreTest, RemoveTakesBothRowsOfThatNumberOnly) {
    Store.Add("A0000001");
    Store.Add("A0000002");
    Store.Remove("A0000002");
    Store.Remove("Z0000009");  // not there: nothing happens
    EXPECT_EQ(Rows("QzRegtCm", "A0000002") + Rows("QzRegt2Cm", "A0000002"), 0);
    EXPECT_EQ(Rows("QzRegtCm", "A0000001"), 1);
    EXPECT_EQ(Rows("QzRegt2Cm", "A0000001"), 1);
}

TEST(RecoverKeysTest, PunctuationSwallowedLettersUpperCased) {
    struct {
        QChar In;
        bool Passes;
        QChar Out;
    } cases[] = {{u'a', true, u'A'}, {u'Z', true, u'Z'}, {u'7', true, u'7'}, {u'#', true, u'#'},
                 {u'&', true, u'&'}, {u'\'', false, u'\''}, {u';', false, u';'}, {u'-', false, u'-'},
                 {u' ', true, u' '}, {QChar(0xE9), true, QChar(0xE9)}};
    for (auto c : cases) {
        QChar ch = c.In;
        EXPECT_EQ(TfrmRecover::FilterChar(ch), c.Passes) << QString(c.In).toStdString();
        if (c.Passes)
            EXPECT_EQ(ch, c.Out);
    }
}
