/*
 * Exercises lienholder lookup from the wire format up to the entry form. The first tests check the
 * SOAP envelope and answer parser on fixed text, then run the client against a TLienService
 * listening on loopback. The fixture tests put the search dialog and the lien panels over the same
 * kind of service, reached through callbacks for address, region and token. Those callbacks must
 * be set before a search and dropped before the fixture goes. What the panels store is read back
 * from QzLienhd.
 */
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QScrollBar>
#include <QApplication>
#include <gtest/gtest.h>

#include "external/statehost/LienService.h"
#include "registration/lienholder/LienHolder.h"
#include "hostlink/webservices/LienHolderSoap.h"
#include "registration/entry/LienPanels.h"
#include "registration/lienholder/frmAddLienHolder.h"
#include "RegEntryFixture.h"
#include "common/ModalCloser.h"

namespace {
// The rows are picked to tell the filters apart: two names start with FIRST, and only one of those
// carries Y in the last field. The nine-digit 001019876 serves the ZIP shortening test.
const QList<TLienService::TLien> Liens{
    {"L1000001", "FIRST ELMTOWN BANK", "100 MAIN ST", "ELMTOWN", "QZ", "001019876", "Y"},
    {"L1000002", "FIRST OAKDALE CREDIT UNION", "22 OAK AVE", "OAKDALE", "QZ", "00102", "N"},
    {"L1000003", "PINEVILLE AUTO FINANCE", "7 PINE RD", "PINEVILLE", "QZ", "00102", "Y"}};

// The inner text goes in unescaped, so the caller must pass well-formed XML. The soap prefix is
// declared here, which is why a soap:Fault can be passed without its own declaration.
QByteArray Envelope(const QByteArray& inner) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
           inner + "</soap:Body></soap:Envelope>";
}
} // namespace

TEST(LienHolderSoapTest, EnvelopeCarriesTheOperationAndFilters) {
    TLienHolderQZELTReadRequest request;
    request.filterCompanyName = "FIRST & <SONS>";
    request.filterELT = "Y";
    // Token and company name both hold markup characters. Unescaped, they would change the
    // structure of the request instead of arriving as values.
    const QString xml = QString::fromUtf8(TLienHolderSoap::BuildEnvelope("QZ1", "tok<en>", request));
    EXPECT_TRUE(xml.contains("<TokenQZELTLienHolders xmlns=\"Marlow.LH.WS\">")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<region>QZ1</region><token>tok&lt;en&gt;</token><request>"));
    EXPECT_TRUE(xml.contains("<filterCompanyName>FIRST &amp; &lt;SONS&gt;</filterCompanyName>"));
    EXPECT_TRUE(xml.contains("<filterELT>Y</filterELT>"));
    EXPECT_TRUE(xml.indexOf("filterCustId") < xml.indexOf("filterAddress1"));
}

TEST(LienHolderSoapTest, AnswersRecordsEmptyFaultAndBadXml) {
    // The second record has only an id and an unknown element with a child. The parser has to step
    // over that whole subtree and still return the record.
    const QByteArray records = Envelope(
        "<TokenQZELTLienHoldersResponse xmlns=\"Marlow.LH.WS\"><TokenQZELTLienHoldersResult>"
        "<LienHolderQZELTReadRecord><Cust_Id>L1</Cust_Id><Company>A &amp; B</Company><Address>1 X</Address>"
        "<City>C</City><State>QZ</State><ZipCode>00101</ZipCode><ELT>Y</ELT></LienHolderQZELTReadRecord>"
        "<LienHolderQZELTReadRecord><Cust_Id>L2</Cust_Id><Unknown><Deep/></Unknown></LienHolderQZELTReadRecord>"
        "</TokenQZELTLienHoldersResult></TokenQZELTLienHoldersResponse>");
    const auto list = TLienHolderSoap::ParseAnswer(records);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Company, "A & B");
    EXPECT_EQ(list[0].ZipCode, "00101");
    EXPECT_EQ(list[1].Cust_Id, "L2");
    // A response without a result element means no matches, so it gives an empty list and not an
    // error.
    EXPECT_TRUE(TLienHolderSoap::ParseAnswer(Envelope("<TokenQZELTLienHoldersResponse xmlns=\"Marlow.LH.WS\"/>")).isEmpty());
    // A plain try block is used because the message is checked too; FAIL catches the case where
    // nothing is thrown.
    try {
        TLienHolderSoap::ParseAnswer(
            Envelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Invalid token</faultstring></soap:Fault>"));
        FAIL() << "fault not raised";
    } catch (const ELienHolderSoapError& e) {
        EXPECT_EQ(e.Message(), "Invalid token");
    }
    // Broken XML and a readable page that is no SOAP answer must both raise, so neither can pass
    // for an empty result.
    EXPECT_THROW(TLienHolderSoap::ParseAnswer("<soap:Envelope><oops"), ELienHolderSoapError);
    EXPECT_THROW(TLienHolderSoap::ParseAnswer("<html>Gateway</html>"), ELienHolderSoapError);
}

TEST(LienHolderSoapTest, TokenGoesOnlyToHttpsOrLoopback) {
    EXPECT_TRUE(TLienHolderSoap::AddressAllowed(QUrl("https://lien.example.test/ws")));
    EXPECT_TRUE(TLienHolderSoap::AddressAllowed(QUrl("http://127.0.0.1:8080/ws")));
    EXPECT_TRUE(TLienHolderSoap::AddressAllowed(QUrl("http://localhost/ws")));
    // The host that is accepted over https is refused over plain http. Loopback lifts that rule
    // for http only, as the ftp line shows.
    EXPECT_FALSE(TLienHolderSoap::AddressAllowed(QUrl("http://lien.example.test/ws")));
    EXPECT_FALSE(TLienHolderSoap::AddressAllowed(QUrl("ftp://127.0.0.1/ws")));
    EXPECT_FALSE(TLienHolderSoap::AddressAllowed(QUrl("")));
    // Building the client with a refused address does not raise; the call does.
    TLienHolderSoap soap(QUrl("http://lien.example.test/ws"));
    EXPECT_THROW(soap.TokenQZELTLienHolders("R", "T", {}), ELienHolderSoapError);
}

TEST(LienHolderSoapTest, CallsTheSimulatorAndTimesOut) {
    TLienService service;
    service.SetList(Liens);
    // Port 0 lets the system choose a free port, so the address can be built only after Listen has
    // succeeded.
    ASSERT_TRUE(service.Listen("127.0.0.1", 0));
    TLienHolderSoap soap(QUrl(QString("http://127.0.0.1:%1/LienHolder.asmx").arg(service.Port())), 5000);
    TLienHolderQZELTReadRequest request;
    // Lower case on purpose: the match ignores case and finds both FIRST rows.
    request.filterCompanyName = "first";
    EXPECT_EQ(soap.TokenQZELTLienHolders("QZ", "TOKEN", request).size(), 2);
    // The name filter is still set, so the two filters combine and cut the two matches to
    // L1000001.
    request.filterELT = "Y";
    const auto elt = soap.TokenQZELTLienHolders("QZ", "TOKEN", request);
    ASSERT_EQ(elt.size(), 1);
    EXPECT_EQ(elt[0].Cust_Id, "L1000001");
    try {
        soap.TokenQZELTLienHolders("QZ", "", request);
        FAIL() << "an empty token is refused";
    } catch (const ELienHolderSoapError& e) {
        EXPECT_EQ(e.Message(), "Invalid token");
    }
    QTcpServer silent;  // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // The short limit of 300, against 5000 above, keeps the wait for the silent server brief.
    TLienHolderSoap slow(QUrl(QString("http://127.0.0.1:%1/ws").arg(silent.serverPort())), 300);
    try {
        slow.TokenQZELTLienHolders("QZ", "TOKEN", request);
        FAIL() << "no time-out";
    } catch (const ELienHolderSoapError& e) {
        EXPECT_EQ(e.Message(), "The lienholder service did not answer in time.");
    }
}

TEST(LienHolderListTest, IdsAndOwnership) {
    TLienHolderList list;
    EXPECT_EQ(list.Add(list.NewLienHolder()), 0);
    EXPECT_EQ(list.Add(list.NewLienHolder()), 1);
    list.Insert(0, list.NewLienHolder());
    // Ids follow the order of creation, not the position: the third holder made gets 3 although it
    // is inserted at index 0.
    EXPECT_EQ(list.GetLienHolder(0)->ID(), 3);
    EXPECT_EQ(list.GetLienHolder(1)->ID(), 1);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    TLienHolderDataSource source(list);
    EXPECT_EQ(source.rowCount(), 2);
    EXPECT_EQ(source.headerData(2, Qt::Horizontal).toString(), "LienHolder");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// --- the search dialog and the lien panels ----------------------------------------------------

class LienLookupTest : public TRegEntryTest {
protected:
    void SetUp() override {
        TRegEntryTest::SetUp();
        Service.SetList(Liens);
        ASSERT_TRUE(Service.Listen("127.0.0.1", 0));
        // The port and the token are read when the callbacks run, so a test can change Token after
        // the dialog has been built.
        SetLienHolderServiceAddress([this] { return QString("http://127.0.0.1:%1/ws").arg(Service.Port()); });
        TfrmAddLienHolder::SetCredentials([] { return QStringLiteral("QZ"); }, [this] { return Token; });
        // The stored name differs from the service's FIRST OAKDALE CREDIT UNION, so overwriting
        // this row would show.
        Insert(DataDb(), "QzLienhd", {{"LienholderId", "1"}, {"CustNo", "L1000002"}, {"LastName", "OAKDALE CU"}});
    }
    // The callbacks capture this fixture and must be replaced before it is destroyed.
    void TearDown() override {
        SetLienHolderServiceAddress({});
        TfrmAddLienHolder::SetCredentials({}, {});
        TRegEntryTest::TearDown();
    }
    QString Lien(const QString& custNo, const QString& column) {
        TTable t;
        t.SetDatabase(&DataDb());
        t.SetTableName("QzLienhd");
        t.Open();
        return t.Locate("CustNo", custNo) ? t.FieldByName(column).AsString() : QString("<none>");
    }
    TLienService Service;
    QString Token = "TOKEN";
};

TEST_F(LienLookupTest, DialogSearchResetAndFault) {
    TfrmAddLienHolder dialog;
    EXPECT_FALSE(dialog.btnSearch->isEnabled());
    dialog.edCity->setText("ELMTOWN");
    EXPECT_FALSE(dialog.btnSearch->isEnabled());  // only the name enables the search
    dialog.edName->setText("FIRST");
    dialog.edCity->clear();
    dialog.cbELT->setChecked(true);
    // FIRST alone would match two rows; the ELT check box leaves L1000001, which is focused
    // without a selection by the test.
    dialog.Search();
    ASSERT_EQ(dialog.LienHolderList.Count(), 1);
    EXPECT_EQ(dialog.FocusedLienHolder()->Code, "L1000001");
    Token.clear();
    dialog.Search();
    EXPECT_EQ(Messages.Texts(), QStringList{"Exception doing GetDMSImportSoap: Invalid token"});
    EXPECT_EQ(dialog.LienHolderList.Count(), 1);  // results kept
    dialog.Reset();
    EXPECT_EQ(dialog.LienHolderList.Count(), 0);
    EXPECT_TRUE(dialog.edName->text().isEmpty());
    // Reset empties the name and the results but leaves the ELT choice as it was.
    EXPECT_TRUE(dialog.cbELT->isChecked());
}

// A search that finds nobody says so; the results read whole without a sideways scroll.
TEST_F(LienLookupTest, ASearchWithNoMatchSaysSoAndResultsNeedNoSidewaysScroll) {
    TfrmAddLienHolder dialog;
    dialog.edName->setText("NOBODY BY THAT NAME");
    dialog.Search();
    EXPECT_EQ(dialog.LienHolderList.Count(), 0);
    EXPECT_EQ(Messages.Texts(), QStringList{TfrmAddLienHolder::NoMatchText});
    dialog.edName->setText("FIRST");
    dialog.Search();
    ASSERT_GE(dialog.LienHolderList.Count(), 1);
    // Messages still holds the text from the first search, so a count of 1 proves the second one
    // added none.
    EXPECT_EQ(Messages.Texts().size(), 1) << "a search with results says nothing";
    // The table must be laid out before its scroll range means anything.
    dialog.show();
    QApplication::processEvents();
    auto* table = dialog.findChild<QTableView*>("tvLienHolders");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "the results need a sideways scroll";
    // Without this limit the dialog could avoid the scroll bar just by growing wider.
    EXPECT_LE(dialog.frameGeometry().width(), 1024);
}

TEST_F(LienLookupTest, AddChosenLienholderStoresNewOnesAndMarksFavourites) {
    Deal("L0000001");
    TfrmRegEntry& form = Open({"L0000001"});
    TLienPanels& panels = *form.LienPanels;
    TLienHolder known(1);
    known.Code = "L1000002";
    known.Company = "FIRST OAKDALE CREDIT UNION";
    // The holder is recognised by its code although the names differ. The row keeps its name and
    // only gains the favourite mark.
    panels.AddChosenLienholder(1, known, true);
    EXPECT_EQ(Lien("L1000002", "LastName"), "OAKDALE CU");  // not added again
    EXPECT_EQ(Lien("L1000002", "Favorite"), "Y");
    TLienHolder fresh(2);
    fresh.Code = "L1000001";
    fresh.Company = "FIRST ELMTOWN BANK";
    fresh.Zip = "001019876";
    fresh.City = "ELMTOWN";
    panels.AddChosenLienholder(2, fresh, false);
    // Only the first five digits are stored: 001019876 becomes 00101.
    EXPECT_EQ(Lien("L1000001", "ZIP"), "00101");
    // The seeded row has id 1, so the new one gets 2.
    EXPECT_EQ(Lien("L1000001", "LienholderId"), "2");
    EXPECT_EQ(Lien("L1000001", "Favorite"), "");
}

TEST_F(LienLookupTest, LookupFromSecondLienFillsTheSecondLien) {
    Deal("L0000002");
    TfrmRegEntry& form = Open({"L0000002"});
    TLienPanels& panels = *form.LienPanels;
    static_cast<QComboBox*>(form.Control("cbLien2LastName"))->setEditText("PINEVILLE");
    QString prefilled;
    // The answer is prepared before LookupClick because the modal dialog holds the test inside
    // that call. The name is copied out while the dialog is still open.
    auto answer = TModalCloser::AnswerNext<TfrmAddLienHolder>([&](TfrmAddLienHolder& dialog) {
        prefilled = dialog.edName->text();
        dialog.Search();
        dialog.done(mrOk);
    });
    panels.LookupClick(2);
    EXPECT_EQ(prefilled, "PINEVILLE");
    // PINEVILLE matches one row, and closing with mrOk takes it into the lien whose number was
    // passed, while lien 1 stays empty.
    EXPECT_EQ(form.Code("cbLien2CustNo"), "L1000003");
    EXPECT_EQ(Lien("L1000003", "LastName"), "PINEVILLE AUTO FINANCE");
    EXPECT_TRUE(form.Code("cbLien1CustNo").isEmpty());
}
