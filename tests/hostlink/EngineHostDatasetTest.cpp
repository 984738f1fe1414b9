#include "common/TempRoot.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/crypto/EncBase.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/Database.h"
#include "hostlink/EngineHostDataset.h"
#include "hostlink/HostFieldTables.h"
#include "hostlink/Parse.h"

// A deal pair in the real registration layouts travels to the host and back through the
// engine's tables, enciphered columns in clear on the wire and enciphered at rest.
class EngineHostDatasetTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Folder = TempPath("company");
        Db = &TDatabase::ForFolder(Folder);
        for (int kind : {ttReg, ttReg2, ttRegComm, ttReg2Comm})
            Db->CreateTable(TMarlowLayouts::Layout(kind, QStringLiteral("Ver1234")));
        Previous = TInitEnc::Install(&Init);
    }
    void TearDown() override {
        TInitEnc::Install(Previous);
        TDatabase::Release(Folder);
        TTempRootTest::TearDown();
    }
    void OpenTable(TEncTable& t, const QString& name) {
        t.SetDatabase(Db);
        t.SetTableName(name);
        t.Open();
    }
    QString Raw(const QString& table, const QString& column) {
        return Db->SelectValue(QStringLiteral("SELECT \"%1\" FROM \"%2\" LIMIT 1").arg(column, table)).toString();
    }

    QString Folder;
    TDatabase* Db = nullptr;
    TInitEnc Init{QStringLiteral("0011223344556677")};
    TInitEnc* Previous = nullptr;
};

TEST_F(EngineHostDatasetTest, DealPairTravelsInClearAndIsStoredEnciphered) {
    TEncTable reg, reg2;
    OpenTable(reg, "QzRegt");
    OpenTable(reg2, "QzRegt2");
    reg.Append();
    reg.FieldByName(u"Control").SetAsString("A0001234");
    reg.FieldByName(u"CompanyCode").SetAsString("DEMO01");
    reg.FieldByName(u"Own1LastName").SetAsString("HALVORSEN");
    reg.FieldByName(u"Own1ID").SetAsString("K12345678");
    reg.Post();
    reg2.Append();
    reg2.FieldByName(u"Control").SetAsString("A0001234");
    reg2.Post();

    TEngineHostRow row(reg), row2(reg2);
    EXPECT_TRUE(row.IsEncrypted("Own1ID"));
    EXPECT_FALSE(row.IsEncrypted("Own1LastName"));
    QString text;
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&row, &row2, text, rtTitle));
    EXPECT_TRUE(text.contains("$K12345678^")) << qPrintable(text);
    EXPECT_TRUE(text.contains("HALVORSEN$"));
    EXPECT_TRUE(text.endsWith('%'));

    TEncTable comm, comm2;
    OpenTable(comm, "QzRegtCm");
    OpenTable(comm2, "QzRegt2Cm");
    TEngineHostDataset target(comm), target2(comm2);
    target.Append();
    target2.Append();
    TParse::HublinkParseIncoming(&target.Row(), &target2.Row(), text, rtTitle);
    QString error;
    ASSERT_TRUE(target.Post(&error)) << qPrintable(error);
    ASSERT_TRUE(target2.Post(&error)) << qPrintable(error);

    EXPECT_EQ(comm.FieldByName(u"Control").AsString(), "A0001234");
    EXPECT_EQ(comm.FieldByName(u"Own1LastName").AsString(), "HALVORSEN");
    EXPECT_EQ(comm.FieldByName(u"Own1ID").AsString(), "K12345678");
    const QString stored = Raw("QzRegtCm", "Own1ID");
    EXPECT_NE(stored, "K12345678");
    EXPECT_TRUE(TEncBase::IsStoredForm(stored)) << qPrintable(stored);
}

TEST_F(EngineHostDatasetTest, ValueThatWouldShiftTheRecordIsRefused) {
    TEncTable reg, reg2;
    OpenTable(reg, "QzRegt");
    OpenTable(reg2, "QzRegt2");
    reg.Append();
    reg.FieldByName(u"Control").SetAsString("A0001235");
    reg.FieldByName(u"Own1LastName").SetAsString("SMITH$JONES");
    reg.Post();
    reg2.Append();
    reg2.Post();
    TEngineHostRow row(reg), row2(reg2);
    QString text;
    EXPECT_FALSE(TParse::HublinkBuildOutgoing(&row, &row2, text, rtTitle));
}

TEST_F(EngineHostDatasetTest, DatesTravelAsYyyymmddAndMissingFieldsAreSkipped) {
    TEncTable reg;
    OpenTable(reg, "QzRegt");
    reg.Append();
    TEngineHostRow row(reg);
    row.SetText("ProcessingDate", "20261217");
    EXPECT_EQ(row.GetText("ProcessingDate"), "20261217");
    row.SetText("ProcessingDate", "not a date");
    EXPECT_EQ(row.GetText("ProcessingDate"), "");
    EXPECT_FALSE(row.HasField("NoSuchColumn"));
    row.SetText("NoSuchColumn", "x");
    EXPECT_EQ(row.GetText("NoSuchColumn"), "");
    reg.Cancel();
}

TEST_F(EngineHostDatasetTest, FailedPostIsReportedAndDeleteAllEmptiesTheTable) {
    TTableDef def;
    def.Name = "ListReq";
    def.Fields = {{"SeqNo", TFieldType::Integer, 0, true, 0, false, {}}, {"Control", TFieldType::Alpha, 8, false, 0, false, {}}};
    Db->CreateTable(def);
    TEncTable t;
    OpenTable(t, "ListReq");
    TEngineHostDataset data(t);
    data.Append();
    data.Row().SetText("Control", "A1");
    QString error;
    EXPECT_FALSE(data.Post(&error));
    EXPECT_TRUE(error.contains("SeqNo")) << qPrintable(error);
    data.Row().SetText("SeqNo", "1");
    ASSERT_TRUE(data.Post(&error)) << qPrintable(error);
    data.Append();
    data.Row().SetText("SeqNo", "2");
    ASSERT_TRUE(data.Post());
    EXPECT_EQ(t.RecordCount(), 2);
    data.DeleteAll();
    EXPECT_EQ(Db->RowCount("ListReq"), 0);
}
