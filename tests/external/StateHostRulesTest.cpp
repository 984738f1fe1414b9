#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "external/statehost/StateHostRules.h"
#include "hostlink/MapHostRow.h"
#include "hostlink/Parse.h"

namespace {

const char* GoodVin = "1M8GDM9AXKP042788";  // a VIN with a correct check digit

TMapHostRow Row(int type) { return TMapHostRow(THostFieldTables::FieldNames(type)); }

QByteArray Record(int type, const QMap<QString, QString>& values) {
    TMapHostRow row = Row(type);
    for (auto it = values.begin(); it != values.end(); ++it)
        row.SetText(it.key(), it.value());
    QString text;
    EXPECT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, type));
    return text.toLatin1();
}

TMapHostRow Reply(const TStateHostRules::TAnswer& answer, int type) {
    EXPECT_EQ(answer.Kind, TStateHostRules::Reply) << answer.Text.constData();
    TMapHostRow row = Row(type);
    TParse::HublinkParseIncoming(&row, nullptr, QString::fromLatin1(answer.Text), type);
    return row;
}

QByteArray Registration(const QString& control, const QString& type = "REGT", const QString& vin = GoodVin,
                        const QString& company = "COMP1") {
    return Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", company}, {"TransType", type}, {"Control", control},
                            {"VehVIN", vin}, {"PlateTagCode", "N"}, {"VehYear", "2019"}});
}

} // namespace

TEST(StateHostRules, VinCheckDigit) {
    const struct {
        const char* Vin;
        bool Valid;
    } cases[] = {{GoodVin, true}, {"1M8GDM9AYKP042788", false}, {"11111111111111111", true},
                 {"1M8GDM9AXKP04278", false}, {"1M8GDM9AXKP04278I", false}};
    for (const auto& c : cases)
        EXPECT_EQ(TStateHostRules::IsValidVin(c.Vin), c.Valid) << c.Vin;
}

TEST(StateHostRules, RegistrationsAreAcceptedWithFeesOrRejectedWithAMessage) {
    const struct {
        const char* Behaviour;
        QByteArray Request;
        const char* Status;
        const char* Message;
    } cases[] = {
        {"OneStepIsRegistered", Registration("10000001"), "0R", ""},
        {"TwoStepIsPending", Registration("10000002", "PEND"), "0P", ""},
        {"WrongCheckDigitRejected", Registration("10000003", "REGT", "1M8GDM9AYKP042788"), "1",
         "VIN 1M8GDM9AYKP042788 FAILS THE CHECK DIGIT"},
        {"MissingControlRejected", Registration(""), "1", "CONTROL NUMBER REQUIRED"},
        {"MissingCompanyRejected", Registration("10000004", "REGT", GoodVin, ""), "1", "COMPANY CODE REQUIRED"},
    };
    for (const auto& c : cases) {
        TStateHostRules rules(QDate(2026, 12, 17));
        const TMapHostRow reply = Reply(rules.Answer(c.Request), rtTitle);
        EXPECT_EQ(reply.GetText("TransStat"), c.Status) << c.Behaviour;
        EXPECT_EQ(reply.GetText("Msg1"), c.Message) << c.Behaviour;
        if (QByteArray(c.Status).startsWith('0')) {
            EXPECT_EQ(reply.GetText("TitleFee"), "3300") << c.Behaviour;
            EXPECT_EQ(reply.GetText("DMVDate"), "20261217") << c.Behaviour;
            EXPECT_EQ(reply.GetText("Control"), c.Behaviour == QString("OneStepIsRegistered") ? "10000001" : "10000002");
        }
    }
}

TEST(StateHostRules, KeptDealsAnswerRecoveryBackoutAndInquiries) {
    TStateHostRules rules(QDate(2026, 12, 17));
    rules.Answer(Registration("20000001"));
    auto recovery = [&](const QString& control) {
        return Reply(rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"},
                                                   {"TransType", "RCVR"}, {"Control", control}})),
                     rtTitle);
    };
    TMapHostRow r = recovery("20000001");
    EXPECT_EQ(r.GetText("TransStat"), "0R");
    EXPECT_EQ(r.GetText("VehVIN"), GoodVin);
    EXPECT_EQ(r.GetText("TransType"), "RCVR");
    EXPECT_EQ(recovery("29999999").GetText("TransStat"), "1");

    const QByteArray back = Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", "BACK"},
                                             {"Control", "20000001"}});
    EXPECT_EQ(Reply(rules.Answer(back), rtTitle).GetText("TransStat"), "0X");
    EXPECT_EQ(Reply(rules.Answer(back), rtTitle).GetText("TransStat"), "1");
    EXPECT_EQ(recovery("20000001").GetText("TransStat"), "0X");

    auto inquiry = [&](const QString& key) {
        return Reply(rules.Answer(Record(rtInquiry, {{"StateCode", "QZ02"}, {"TranType", "TINQ"},
                                                     {"Reference", "R1"}, {"Request", key}})),
                     rtInquiry);
    };
    EXPECT_EQ(inquiry(GoodVin).GetText("Status"), "0");
    EXPECT_EQ(inquiry(GoodVin).GetText("ModelYear"), "2019");
    EXPECT_EQ(inquiry("NOSUCHVIN").GetText("Status"), "1");
    EXPECT_EQ(inquiry("NOSUCHVIN").GetText("Msg1"), "NO RECORD FOUND");
}

TEST(StateHostRules, ListRequestsPageWithContinuation) {
    TStateHostRules rules(QDate(2026, 12, 17));
    rules.SetPageSize(2);
    for (const char* c : {"30000001", "30000002", "30000003"})
        rules.Answer(Registration(c));
    rules.Answer(Registration("39999999", "REGT", GoodVin, "OTHER"));
    auto list = [&](const QString& from, const QString& continuation, const QString& type = "A") {
        return Reply(rules.Answer(Record(rtRecovery, {{"StateCode", "QZ04"}, {"CompanyCode", "COMP1"},
                                                      {"TransType", "RLST"}, {"ReqTransType", type},
                                                      {"FromDate", from}, {"ToDate", "20261217"},
                                                      {"RegCertFee", continuation}})),
                     rtRecovery);
    };
    TMapHostRow first = list("20261201", "");
    EXPECT_EQ(first.GetText("TransStat"), "4");
    EXPECT_EQ(first.GetText("ControlBlob"), "3000000130000002");
    EXPECT_EQ(first.GetText("RegCertFee"), "2");
    TMapHostRow second = list("20261201", "2");
    EXPECT_EQ(second.GetText("TransStat"), "0");
    EXPECT_EQ(second.GetText("ControlBlob"), "30000003");
    EXPECT_EQ(list("20261218", "").GetText("TransStat"), "3");
    EXPECT_EQ(list("20261201", "", "P").GetText("TransStat"), "3");
}

TEST(StateHostRules, InventoryOrderGetsAPurchaseOrderNumber) {
    TStateHostRules rules(QDate(2026, 12, 17));
    const TMapHostRow order = Reply(
        rules.Answer(Record(rtInvPO, {{"StateCode", "QZ07"}, {"TransType", "INVO"}, {"INVUList", "$$$$$PL$20$$$$$T1$$"}})),
        rtInvPO);
    EXPECT_EQ(order.GetText("PO1Status"), "0");
    const QStringList fields = order.GetText("INVUList").split('$');
    EXPECT_EQ(fields.value(0), "0");
    EXPECT_EQ(fields.value(1), "10000001");
    EXPECT_EQ(fields.value(2), "20261217");
    const TMapHostRow open =
        Reply(rules.Answer(Record(rtInvPO, {{"StateCode", "QZ07"}, {"TransType", "INVQ"}, {"INVUList", "$$$$"}})), rtInvPO);
    EXPECT_EQ(open.GetText("PO1"), "10000001");
}

TEST(StateHostRules, ScriptedCasesOverrideTheRules) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cases.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# scripted answers\n"
            "40000001 TransStat=2|Msg1=DMV DOWN\n"
            "40000002 !ERROR COMMUNICATIONS ERROR 17\n"
            "40000003 !SILENT\n"
            "type:RLST TransStat=1\n");
    f.close();
    TStateHostRules rules;
    QString error;
    ASSERT_TRUE(rules.LoadScript(path, &error)) << error.toStdString();
    const TMapHostRow down = Reply(rules.Answer(Registration("40000001")), rtTitle);
    EXPECT_EQ(down.GetText("TransStat"), "2");
    EXPECT_EQ(down.GetText("Msg1"), "DMV DOWN");
    const auto err = rules.Answer(Registration("40000002"));
    EXPECT_EQ(err.Kind, TStateHostRules::ErrorText);
    EXPECT_EQ(err.Text, "COMMUNICATIONS ERROR 17");
    EXPECT_EQ(rules.Answer(Registration("40000003")).Kind, TStateHostRules::Silent);
    EXPECT_EQ(Reply(rules.Answer(Record(rtRecovery, {{"StateCode", "QZ04"}, {"TransType", "RLST"}})), rtRecovery)
                  .GetText("TransStat"),
              "1");
    EXPECT_EQ(rules.Answer("XX99$A%").Kind, TStateHostRules::ErrorText);

    QFile bad(dir.filePath("bad.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("40000001 TransStat=0\nnokeyonly\n");
    bad.close();
    EXPECT_FALSE(rules.LoadScript(bad.fileName(), &error));
    EXPECT_TRUE(error.contains("line 2"));
}

TEST(StateHostRules, ScriptValuesEscapeTheSeparatorAndUseCountsRunOut) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cases.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("REGT:40000001#2 TransStat=2|Msg1=A\\|B \\\\ C\n"
            "40000001 Msg1=BY CONTROL\n"
            "40000009#0 TransStat=1\n");
    f.close();
    TStateHostRules rules;
    QString error;
    EXPECT_FALSE(rules.LoadScript(path, &error));
    EXPECT_TRUE(error.contains("line 3")) << error.toStdString();

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("REGT:40000001#2 TransStat=2|Msg1=A\\|B \\\\ C\n"
            "40000001 Msg1=BY CONTROL\n");
    f.close();
    ASSERT_TRUE(rules.LoadScript(path, &error)) << error.toStdString();
    for (int round = 0; round < 2; ++round) {
        const TMapHostRow scripted = Reply(rules.Answer(Registration("40000001")), rtTitle);
        EXPECT_EQ(scripted.GetText("TransStat"), "2") << round;
        EXPECT_EQ(scripted.GetText("Msg1"), "A|B \\ C") << round;
    }
    // Spent: the less specific key answers from now on.
    EXPECT_EQ(Reply(rules.Answer(Registration("40000001")), rtTitle).GetText("Msg1"), "BY CONTROL");
}
