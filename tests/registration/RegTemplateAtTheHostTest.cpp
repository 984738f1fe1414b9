// A deal keyed as a clerk does it (owner 1 from the customer number), saved as a template and
// then sent to the state-host simulator: the stored deal, the template and the record the host
// received each hold what the form showed.
#include <QAction>
#include <QFile>
#include <QLineEdit>

#include "RegEntryHostFixture.h"
#include "database/engine/Query.h"

namespace {

class TTemplateAtTheHost : public TRegEntryHostTest {
protected:
    void SetUp() override {
        TRegEntryHostTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignIn(DataRoot(), "CLERK", "secret1", 2));
        Log = TempPath("statehost.log");
        ASSERT_NO_FATAL_FAILURE(ConnectEntryToHost({"--log", Log}));
        TRegEntryServices::Set(Services);
        // The seed's customer 100200301 as the host's name inquiry gives it.
        InquiryAnswer = Individual("LEE", "ANN");
        InquiryAnswer->CustNo = "100200301";
        InquiryAnswer->MiddleName = "B";
        InquiryAnswer->Suffix = "JR";
        InquiryAnswer->Addr1 = "12 HARBOR LN";
        InquiryAnswer->Zip = "00101";
        InquiryAnswer->City = "ELMTOWN";
        InquiryAnswer->State = "QZ";
    }
    void TearDown() override {
        DisconnectEntryFromHost();
        TRegEntryHostTest::TearDown();
    }

    // A ready one-step deal without its owner.
    TfrmRegEntry& OpenDeal() {
        // The owner is in the station's owner table too (the last-name list offers it).
        Insert(DataDb(), "QzOwner", {{"OwnerId", "1"}, {"LastName", "LEE"}, {"OwnerIDNo", "100200301"}});
        Deal("O0000001", {{"TransactionStatus", "O"}, {"TransType", "REGT"}, {"PlateTagCode", "N"},
                          {"VehVIN", "1M8GDM9AXKP042788"}, {"VehYear", "2019"}, {"VehMake", "FORD"},
                          {"VehBody", "4D"}, {"NotaryDate", "20241101"}, {"OwnNames", "1"},
                          {"Plate", "ABC123"}, {"Sticker", "D100"}});
        return Open({"O0000001"});
    }

    // Owner 1 from the customer number (the licence keyed first goes, as a customer number
    // takes its place), then the clerk tabs on through the owner's boxes.
    void KeyOwnerByCustomerNumber(TfrmRegEntry& form) {
        Map("mcbOwn1Type")->SetComboValue("I");
        Edit("edOwn1DL")->setText("123456789");
        Edit("edOwn1CustNo")->setText("100200301");
        form.UpdateOwnerInformation(Edit("edOwn1CustNo"));
        ASSERT_EQ(Combo("cbOwn1LastName")->currentText(), "LEE");
        ASSERT_EQ(Edit("edOwn1Suffix")->text(), "JR");
        form.UpdateOwnerInformation(Combo("cbOwn1LastName"));
        form.UpdateOwnerInformation(Edit("edOwn1FirstName"));
        ASSERT_EQ(Edit("edOwn1DL")->text(), "");
    }

    void ExpectOwnerStored(const char* when) {
        EXPECT_EQ(Column("O0000001", "Own1LastName"), "LEE") << when;
        EXPECT_EQ(Column("O0000001", "Own1FirstName"), "ANN") << when;
        EXPECT_EQ(Column("O0000001", "Own1Character"), "JR") << when;
        EXPECT_EQ(Column("O0000001", "OwnSupp1"), "") << when << ": the form shows no licence";
        EXPECT_EQ(Column("O0000001", "Own1ID"), "100200301") << when;
    }

    QMap<QString, QString> TemplateRows(const QString& name) {
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL("SELECT d.FieldName, d.DefaultValue FROM QzDefault d JOIN QzDfTmpl t ON t.Id = d.TemplateId "
                 "WHERE t.Description = :name");
        q.SetParam("name", name);
        q.Open();
        QMap<QString, QString> rows;
        for (q.First(); !q.Eof(); q.Next())
            rows[q.FieldByName(u"FieldName").AsString()] = q.FieldByName(u"DefaultValue").AsString();
        return rows;
    }

    // The registration records the simulator was sent.
    QStringList SentRecords() {
        QFile f(Log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList sent;
        for (const QString& line : QString::fromLatin1(f.readAll()).split('\n'))
            if (line.startsWith("SEND ") && line.contains("O0000001"))
                sent << line;
        return sent;
    }

    QString Log;
};

TEST_F(TTemplateAtTheHost, ADealSavedAsATemplateAndThenSentKeepsEveryOwnerValue) {
    TfrmRegEntry& form = OpenDeal();
    ASSERT_NO_FATAL_FAILURE(KeyOwnerByCustomerNumber(form));

    Messages.QueueInput("demo");
    form.SaveAsTemplate();
    ExpectOwnerStored("after the template save");
    const QMap<QString, QString> rows = TemplateRows("DEMO");
    EXPECT_EQ(rows.value("Own1LastName"), "LEE");
    EXPECT_EQ(rows.value("Own1FirstName"), "ANN");
    EXPECT_EQ(rows.value("Own1Character"), "JR");  // the suffix column holds the suffix
    EXPECT_FALSE(rows.contains("OwnSupp1"));  // no licence beside a customer number

    // A second save (the deal left, or Transmit) writes nothing else over it.
    ASSERT_TRUE(form.SaveCurrentDeal());
    ExpectOwnerStored("after the next save");

    form.StatusValGroupValChange(true);
    form.Actions["actTransmit"]->trigger();
    EXPECT_EQ(Column("O0000001", "TransactionStatus"), "T") << Messages.Texts().join("; ").toStdString();
    const QStringList sent = SentRecords();
    ASSERT_FALSE(sent.isEmpty()) << "the deal reached the host";
    for (const char* value : {"LEE", "ANN", "JR", "100200301"})
        EXPECT_TRUE(sent.last().contains(value)) << value << " in " << sent.last().toStdString();
    ExpectOwnerStored("after the send");
}

// Without any template: each save stores what the form shows, the licence the first time too.
TEST_F(TTemplateAtTheHost, EverySaveOfTheCustomerNumberRouteStoresWhatTheFormShows) {
    TfrmRegEntry& form = OpenDeal();
    ASSERT_NO_FATAL_FAILURE(KeyOwnerByCustomerNumber(form));
    ASSERT_TRUE(form.SaveCurrentDeal());
    ExpectOwnerStored("after the first save");
    form.UpdateOwnerInformation(Combo("cbOwn1LastName"));
    ASSERT_TRUE(form.SaveCurrentDeal());
    ExpectOwnerStored("after the second save");
    form.Actions["actExit"]->trigger();
    ExpectOwnerStored("after Exit");
}

} // namespace
