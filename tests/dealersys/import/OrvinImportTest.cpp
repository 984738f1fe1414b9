#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "database/engine/Table.h"
#include "common/ModalCloser.h"
#include "database/catalogue/ImportBounds.h"
#include "dealersys/import/GetDeals.h"
#include "dealersys/import/OrvinDirectImport.h"
#include "dealersys/import/OrvinImportParser.h"
#include "dealersys/import/frmOrvinDirectImport.h"
#include "hostlink/webservices/OrvinParams.h"
#include "DealImportFixture.h"
#include "platform/DiskSpace.h"

namespace {

using TDeal = QMap<QString, QString>;

TEST(OrvinCalcFields, ComputeTheirValues) {
    struct TCase {
        const char* Name;
        QString Function;
        QStringList Params;
        TDeal Deal;
        QDate Today;
        bool Sets;
        QString Value;
    };
    const QDate today(2026, 12, 17);
    const QList<TCase> cases = {
        {"tradeAmountInExactCents", "ComputeTradeAmount", {"A", "B"}, {{"A", "10.5"}, {"B", "2"}}, today, true, "1250"},
        {"tradeAmountEmptyCountsZero", "ComputeTradeAmount", {"A", "B"}, {{"A", "0.1"}}, today, true, "10"},
        {"costInExactCents", "ComputeCost", {"A"}, {{"A", "18250.29"}}, today, true, "1825029"},
        {"costEmptySetsNothing", "ComputeCost", {"A"}, {{"A", " "}}, today, false, ""},
        {"largestCost", "ComputeCost", {"A"}, {{"A", "-999999999999999.99"}}, today, true, "-99999999999999999"},
        {"largestTradeAmount", "ComputeTradeAmount", {"A", "B"}, {{"A", "999999999999999.99"}, {"B", "999999999999999.99"}},
         today, true, "199999999999999998"},
        {"leadingZerosDoNotCount", "ComputeCost", {"A"}, {{"A", "0000000000000000000012.5"}}, today, true, "1250"},
        {"isoDateToDigits", "ConvertDateSTD", {"D", "YYYY-MM-DD", "YYYYMMDD"}, {{"D", "2026-12-01"}}, today, true, "20261201"},
        {"usDateToDigits", "ConvertDateSTD", {"D", "MMDDYYYY", "YYYYMMDD"}, {{"D", "12012026"}}, today, true, "20261201"},
        {"otherOutputUnchanged", "ConvertDateSTD", {"D", "YYYY-MM-DD", "MM/DD"}, {{"D", "2026-12-01"}}, today, true, "2026-12-01"},
        {"yearToToday", "YearToCurrDateStr", {"Y", "YYYYMMDD"}, {{"Y", "2027"}}, today, true, "20271217"},
        {"leapDayInOtherYear", "YearToCurrDateStr", {"Y", "YYYYMMDD"}, {{"Y", "2027"}}, QDate(2028, 2, 29), true, "20270228"},
        {"yearOtherFormatEmpty", "YearToCurrDateStr", {"Y", "MMDD"}, {{"Y", "2027"}}, today, true, ""},
        {"lastNameOfCompany", "GetLastName", {"T", "A", "B"}, {{"T", "C"}, {"A", "x"}, {"B", "ACME"}}, today, true, "ACME"},
        {"lastNameOfPerson", "GetLastName", {"T", "A", "B"}, {{"T", "I"}, {"A", "DOE"}, {"B", "ACME"}}, today, true, "DOE"},
        {"concatenate", "StrConcatinate", {"A", "B", "C"}, {{"A", "1"}, {"B", "2"}, {"C", "3"}}, today, true, "1 2 3"},
        {"zipWithoutHyphen", "FormatZip", {"Z"}, {{"Z", "55410-2231"}}, today, true, "554102231"},
        {"secondOwnerZipOfLessee", "FormatSecondOwnerZip", {"Z", "T"}, {{"Z", "5-5"}, {"T", "L"}, {"IsLeaseDeal", "True"}}, today, true, "55"},
        {"secondOwnerZipOtherwiseEmpty", "FormatSecondOwnerZip", {"Z", "T"}, {{"Z", "5-5"}, {"T", "L"}}, today, true, ""},
        {"unknownFunction", "Whatever", {"A"}, {{"A", "1"}}, today, false, ""},
    };
    for (const TCase& c : cases) {
        QString value;
        EXPECT_EQ(TOrvinImportParser::CalcField(c.Function, c.Params, c.Deal, c.Today, value), c.Sets) << c.Name;
        if (c.Sets) {
            EXPECT_EQ(value, c.Value) << c.Name;
        }
    }
}

// Amounts of a quadrillion dollars and more (19 digits and more overflowed the cents) are
// refused as any other text that is not an amount.
TEST(OrvinCalcFields, OutsizedAmountsAreRefused) {
    const QDate today(2026, 12, 17);
    for (const QString& amount : {QString("1000000000000000"), QString("9223372036854775807"),
                                  QString("-92233720368547758.08"), QString(40, '9') + ".99"}) {
        QString value;
        EXPECT_THROW(TOrvinImportParser::CalcField("ComputeCost", {"A"}, {{"A", amount}}, today, value),
                     std::invalid_argument)
            << amount.toStdString();
        EXPECT_THROW(TOrvinImportParser::CalcField("ComputeTradeAmount", {"A", "B"}, {{"A", "1"}, {"B", amount}}, today,
                                                   value),
                     std::invalid_argument)
            << amount.toStdString();
    }
}

TEST(OrvinImportParser, LeaseAndPurchaseTakeTheirOwnSections) {
    TOrvinImportParser parser;
    parser.SetMapping({{"FieldMap", {{"DealNumber", "Control"}}},
                       {"LeaseOwner", {{"CoLessee", "Own2LastName"}}},
                       {"CoOwner1", {{"CoBuyer", "Own2LastName"}}},
                       {"CalcFields", {{"Lien1Amount", "ComputeCost,Amt"}, {"Bad", "ComputeCost"}}}});
    ASSERT_TRUE(parser.BuildKVList({{"DealNumber", "1"}, {"IsLeaseDeal", "True"}, {"CoLessee", "L"}, {"CoBuyer", "B"},
                                    {"Amt", "5"}},
                                   QDate(2026, 12, 17)));
    EXPECT_EQ(parser.Pairs, (TOrvinImportParser::TPairs{{"Control", "1"}, {"Own2LastName", "L"}, {"Lien1Amount", "500"}}));
    ASSERT_TRUE(parser.BuildKVList({{"DealNumber", "2"}, {"CoLessee", "L"}, {"CoBuyer", "B"}}, QDate(2026, 12, 17)));
    EXPECT_EQ(parser.Pairs, (TOrvinImportParser::TPairs{{"Control", "2"}, {"Own2LastName", "B"}}));
    EXPECT_FALSE(parser.BuildKVList({{"Amt", "12abc"}}, QDate(2026, 12, 17))) << "a value that is no amount fails";
}

TEST(OrvinImportParser, DealLinesAreCommaTexts) {
    const TDeal deal = TOrvinImportParser::ParseDeal("DealNumber=7,\"Name=DOE, \"\"JR\"\"\",Empty=,IsLeaseDeal=False");
    EXPECT_EQ(deal.value("Name"), "DOE, \"JR\"");
    EXPECT_EQ(deal.value("DealNumber"), "7");
    EXPECT_TRUE(deal.contains("Empty"));
}

TEST(OrvinDirectImportForm, NumbersAreLettersAndDigitsByCommaOrLine) {
    QString joined;
    EXPECT_TRUE(TfrmOrvinDirectImport::JoinNumbers("A1\nB2,C3\n", joined));
    EXPECT_EQ(joined, "A1,B2,C3");
    EXPECT_FALSE(TfrmOrvinDirectImport::JoinNumbers("A-1", joined));
    EXPECT_FALSE(TfrmOrvinDirectImport::JoinNumbers("A 1", joined));
}

// The direct route through the driver, the service answering from the stand-in's sample deals.
class DirectImportRun : public TDealImportTest {
protected:
    void SetUp() override {
        TDealImportTest::SetUp();
        QFile::copy(QStringLiteral(PLATEWELL_DEALIMPORT_SOURCE "/dealersys/import/OrvinImport.ini"),
                    ProgramFolder() + "/OrvinImport.ini");
        Config.ImportOrvinType = "D";
        Config.DirectImpDefaultImportTransType = "S";
        Config.StateCodeforOrvin = "QZ";
        Services.OrvinSettings = [](const QString& cmf, QString& enterprise, QString& store, QString& dms) {
            enterprise = "E-" + cmf;
            store = "S1";
            dms = "KPX";
        };
        Services.OrvinRequest = [this](TOrvinParams& p) {
            Requests << p.DealIdType + ":" + p.dealIdsOrStockNumbers + ":" + p.EnterpriseID + ":" + p.IsAsync;
            p.Result = ServiceUp;
            if (!ServiceUp) {
                p.Messages = "The deal import service is not available";
                return;
            }
            for (const QString& id : p.dealIdsOrStockNumbers.split(',')) {
                const QDir samples(QStringLiteral(PLATEWELL_DEALIMPORT_SOURCE "/external/Gatewire/SampleDeals"));
                bool found = false;
                for (const QString& name : samples.entryList({"*.deal"})) {
                    QFile f(samples.filePath(name));
                    f.open(QIODevice::ReadOnly);
                    QStringList items;
                    bool match = false;
                    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
                        QString item = line.trimmed();
                        match = match || item == "DealNumber=" + id;
                        if (item.contains(' ') || item.contains(','))
                            item = "\"" + item + "\"";
                        items << item;
                    }
                    if (match) {
                        p.ResultList << items.join(',');
                        found = true;
                    }
                }
                if (!found)
                    p.DealExceptionList << "Deal number " + id + " was not found";
            }
        };
        Reinstall();
    }
    // The mapping takes the buyer's customer number into Own1ID, a memo column.
    void MapBuyerCustomerNumber() {
        QFile ini(ProgramFolder() + "/OrvinImport.ini");
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QByteArray mapping = ini.readAll();
        ini.close();
        mapping.replace("[FieldMap]\n", "[FieldMap]\nBuyerCustomerNumber=Own1ID\n");
        WriteFile(ProgramFolder() + "/OrvinImport.ini", mapping);
    }
    QStringList RunWith(const QString& numbers) {
        auto answer = TModalCloser::AnswerNext<TfrmOrvinDirectImport>([numbers](TfrmOrvinDirectImport& form) {
            form.Numbers()->setPlainText(numbers);
            form.ImportClick();
        });
        TfGetDeals driver;
        driver.Execute();
        return driver.ControlList;
    }
    QStringList Requests;
    bool ServiceUp = true;
};

TEST_F(DirectImportRun, DealsAreMappedCopiedAndListed) {
    Config.DirectImpDefaultImportBy = "DN";
    Reinstall();
    Messages.QueueAnswer(mrOk);
    const QStringList controls = RunWith("10021\n10022,10024\n99999");
    EXPECT_EQ(controls, (QStringList{"10021", "10022", "10024"}));
    EXPECT_EQ(Requests, QStringList{"DealNumber:10021,10022,10024,99999:E-MC000001:True"});
    EXPECT_EQ(Messages.Texts(), QStringList{"Deal number 99999 was not found"});
    const auto rows = Rows("QzRegt", {"Own1LastName", "Own2LastName", "OwnNames", "OwnZIP", "LienNames", "Lien1Amount",
                                      "NotaryDate", "TradeAmount", "LeaseName", "Lease2Name", "LeaseNameType",
                                      "PlateTagCode", "TradeMake", "VehOdomStatus", "Mark", "TransactionStatus", "MsgInd"});
    ASSERT_EQ(rows.size(), 3);
    const auto purchase = rows["10021"];
    EXPECT_EQ(purchase["Own2LastName"], "WHITFIELD");
    EXPECT_EQ(purchase["OwnNames"], "2");
    EXPECT_EQ(purchase["OwnZIP"], "554102231");
    EXPECT_EQ(purchase["LienNames"], "1");
    EXPECT_EQ(purchase["Lien1Amount"], "1825050");
    EXPECT_EQ(purchase["NotaryDate"], "20261201");
    EXPECT_EQ(purchase["TradeAmount"], "1250");
    EXPECT_EQ(purchase["PlateTagCode"], "S");
    EXPECT_EQ(purchase["VehOdomStatus"], "A");
    EXPECT_EQ(purchase["Mark"], "M");
    EXPECT_EQ(purchase["TransactionStatus"], "I");
    EXPECT_EQ(purchase["MsgInd"], "");
    const auto lease = rows["10022"];
    EXPECT_EQ(lease["Own1LastName"], "QUILL AUTO LEASING") << "the lessor becomes owner 1";
    EXPECT_EQ(lease["LeaseName"], "ASHGROVE");
    EXPECT_EQ(lease["LeaseNameType"], "I");
    EXPECT_EQ(lease["Lease2Name"], "ASHGROVE");
    EXPECT_EQ(lease["Own2LastName"], "") << "the co-buyer section is skipped on a lease";
    EXPECT_EQ(lease["LienNames"], "N");
    EXPECT_EQ(rows["10024"]["PlateTagCode"], "T") << "a deal with a plate";
    EXPECT_EQ(rows["10024"]["TradeMake"], "QZK2041");
    EXPECT_EQ(Count("QzRegImport"), 0);
}

// A deal with a value beyond its column's bound is not stored and named with the reason; the
// other deals are.
TEST_F(DirectImportRun, ADealBeyondTheMemoBoundIsRefusedWithTheReason) {
    MapBuyerCustomerNumber();
    const auto sampleRequest = Services.OrvinRequest;
    Services.OrvinRequest = [sampleRequest](TOrvinParams& p) {
        sampleRequest(p);
        for (QString& deal : p.ResultList)
            if (deal.contains("DealNumber=10021"))
                deal += ",BuyerCustomerNumber=" + QString(TImportBounds::MemoChars + 1, '7');
    };
    Reinstall();
    Messages.QueueAnswer(mrOk);
    EXPECT_EQ(RunWith("10021,10024"), QStringList{"10024"});
    EXPECT_EQ(Messages.Texts().join("|").toStdString(),
              "These deals could not be stored: ST10021 (Deal 10021: Own1ID holds 1025 characters, more than "
              "the 1024 an imported memo value may hold)");
    EXPECT_EQ(Count("QzRegt"), 1);
}

// A full disk while the fetched deals are written is told once, with the folder whose disk is
// full and what is free, the deal it stopped at named with the ones after it.
TEST_F(DirectImportRun, AFullDiskWhileTheDealsAreWrittenIsToldOnceWithItsFolder) {
    MapBuyerCustomerNumber();
    const auto sampleRequest = Services.OrvinRequest;
    Services.OrvinRequest = [this, sampleRequest](TOrvinParams& p) {
        sampleRequest(p);
        for (QString& deal : p.ResultList)
            deal += ",BuyerCustomerNumber=" + QString(TImportBounds::MemoChars, '7');
        // The disk fills as the answer comes in.
        TDatabase& db = TDatabase::ForFolder(Company);
        db.ExecSQL(QStringLiteral("PRAGMA max_page_count = %1").arg(db.SelectValue("PRAGMA page_count").toLongLong()));
    };
    Reinstall();
    TDiskSpace::SetProbe([](const QString&) { return qint64(0); });
    const auto restore = qScopeGuard([] {
        TDiskSpace::SetProbe({});
        TDatabase::ForFolder(TModuleEnvironment::Current().CurrentCompanyPath()).ExecSQL("PRAGMA max_page_count = 1073741823");
    });
    Messages.QueueAnswer(mrOk);
    Messages.QueueAnswer(mrOk);
    // The deals written before the disk filled come in whole; the rest are named.
    const QStringList stored = RunWith("10021,10022,10024");
    EXPECT_EQ(QStringList(Rows("QzRegt", {"Control"}).keys()), stored);
    EXPECT_FALSE(stored.contains("10024"));
    ASSERT_FALSE(Messages.Texts().isEmpty());
    const QString told = Messages.Texts()[0];
    EXPECT_TRUE(told.startsWith("These deals could not be stored: ") && told.contains("ST10024") &&
                told.endsWith("The disk of the folder\n" + Company + "\nwhere the deals are stored is full: 0 KB free."))
        << told.toStdString();
    EXPECT_EQ(told.count("disk of the folder"), 1);
}

TEST_F(DirectImportRun, AFailedServiceLeavesTheImportTable) {
    ServiceUp = false;
    Messages.QueueAnswer(mrOk);
    Messages.QueueAnswer(mrOk);
    EXPECT_TRUE(RunWith("10021").isEmpty());
    EXPECT_EQ(Messages.Texts(), (QStringList{"The deal import service is not available", "Direct import Failed!"}));
    EXPECT_EQ(Count("QzRegt"), 0);
}

TEST_F(DirectImportRun, InvalidNumbersKeepTheDialogOpen) {
    TDealImportParams params;
    TfrmOrvinDirectImport form(params, Company);
    form.ImportClick();
    EXPECT_EQ(form.ErrorLabel()->text(), "Stock/Deal Number(s) is not entered.");
    form.Numbers()->setPlainText("10-21");
    form.ImportClick();
    EXPECT_EQ(form.ErrorLabel()->text(), "Stock/Deal Number(s) entered not valid.");
    EXPECT_FALSE(form.Imported());
    EXPECT_TRUE(Requests.isEmpty());
}

TEST_F(DirectImportRun, AConsolidatedDealerIsChosenFirst) {
    Config.CompanyType = "C";
    Reinstall();
    TDatabase& db = TDatabase::ForFolder(Company);
    db.CreateTable(TMarlowLayouts::Layout(ttConsDealer, "Ver5000"));
    db.ExecSQL("INSERT INTO QzCnsdlr (DealerId, DealerName, DealerNo) VALUES (4, 'RIVERBEND MOTORS', 'CD000777')");
    QString stored;
    Services.SetDirectImpConsolidated = [&stored](const QString& name) { stored = name; };
    Reinstall();
    TEncTable import;
    import.SetDatabaseName(Company);
    import.SetTableName("QzRegImport");
    TDealImportParams params;
    params.DestnTable = &import;
    TfrmOrvinDirectImport form(params, Company);
    EXPECT_FALSE(form.ImportButton()->isEnabled());
    form.Dealers()->setCurrentIndex(0);
    EXPECT_TRUE(form.ImportButton()->isEnabled());
    form.Numbers()->setPlainText("10023");
    form.ImportClick();
    EXPECT_EQ(Requests, QStringList{"StockNumber:10023:E-CD000777:True"});
    EXPECT_EQ(stored, "RIVERBEND MOTORS");
    TTable rows;
    rows.SetDatabaseName(Company);
    rows.SetTableName("QzRegImport");
    rows.Open();
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.FieldByName("MarlowL1").AsString(), "RIVERBEND MOTORS");
    EXPECT_EQ(rows.FieldByName("Dealer2").AsString(), "CD000777");
}

} // namespace
