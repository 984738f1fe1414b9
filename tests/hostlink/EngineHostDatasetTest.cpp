/*
 * Checks that table records survive the trip into the host's delimited text and back. A row
 * adapter over an open table gives the builder and parser named text fields, and a dataset adapter
 * adds Append, Post and DeleteAll. In the text "$" parts values, "^" parts sections and "%" ends
 * the record, so a value's place decides its column. The fixture gives each test a company
 * database and an installed cipher setup, both of which must be in place before enciphered tables
 * are used.
 */
#include "common/TempRoot.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/crypto/EncBase.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/ColumnCodec.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "hostlink/EngineHostDataset.h"
#include "hostlink/HostFieldTables.h"
#include "hostlink/MapHostRow.h"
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
        // Installs a pointer to a fixture member and keeps the one it replaces.
        Previous = TInitEnc::Install(&Init);
    }
    void TearDown() override {
        // Init is destroyed with the fixture, so the earlier object must be put back before that
        // or the installed pointer would dangle.
        TInitEnc::Install(Previous);
        TDatabase::Release(Folder);
        TTempRootTest::TearDown();
    }
    void OpenTable(TEncTable& t, const QString& name) {
        t.SetDatabase(Db);
        t.SetTableName(name);
        t.Open();
    }
    // Reads by SQL, past the table class and its deciphering, and so returns the value as stored.
    // LIMIT 1 has no ordering, so use it on tables with a single row.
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

    // The adapters refer to the tables and read their current record, here the ones just posted.
    TEngineHostRow row(reg), row2(reg2);
    EXPECT_TRUE(row.IsEncrypted("Own1ID"));
    EXPECT_FALSE(row.IsEncrypted("Own1LastName"));
    QString text;
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&row, &row2, text, rtTitle));
    // Own1ID is the last value of its section, hence "$" before it and "^" after it; the clear
    // text shows that it was deciphered on the way out.
    EXPECT_TRUE(text.contains("$K12345678^")) << qPrintable(text);
    EXPECT_TRUE(text.contains("HALVORSEN$"));
    EXPECT_TRUE(text.endsWith('%'));

    TEncTable comm, comm2;
    OpenTable(comm, "QzRegtCm");
    OpenTable(comm2, "QzRegt2Cm");
    TEngineHostDataset target(comm), target2(comm2);
    // Both tables need an open new record before parsing, because the parser only fills fields;
    // nothing is stored until the Post calls below.
    target.Append();
    target2.Append();
    TParse::HublinkParseIncoming(&target.Row(), &target2.Row(), text, rtTitle);
    QString error;
    ASSERT_TRUE(target.Post(&error)) << qPrintable(error);
    ASSERT_TRUE(target2.Post(&error)) << qPrintable(error);

    EXPECT_EQ(comm.FieldByName(u"Control").AsString(), "A0001234");
    EXPECT_EQ(comm.FieldByName(u"Own1LastName").AsString(), "HALVORSEN");
    // Reading through the table deciphers, so this equality alone would also hold for a value
    // stored in clear. The raw read that follows tells the two apart.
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
    // Sent as it stands, the "$" would split the name into "SMITH" and "JONES" and push the values
    // after it one place on. The builder returns false instead.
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
    // Text that is no date empties the field; the date set before it does not remain.
    row.SetText("ProcessingDate", "not a date");
    EXPECT_EQ(row.GetText("ProcessingDate"), "");
    EXPECT_FALSE(row.HasField("NoSuchColumn"));
    // Writing to a column the table lacks does nothing, and reading it gives empty text, so rows
    // of differing layouts can share one field table.
    row.SetText("NoSuchColumn", "x");
    EXPECT_EQ(row.GetText("NoSuchColumn"), "");
    reg.Cancel();
}

TEST_F(EngineHostDatasetTest, FailedPostIsReportedAndDeleteAllEmptiesTheTable) {
    TTableDef def;
    def.Name = "ListReq";
    // SeqNo is required and Control is not, so a record with only Control set cannot be posted.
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
    // The refused record is still open for editing: setting the missing value and posting again is
    // enough, with no second Append.
    data.Row().SetText("SeqNo", "1");
    ASSERT_TRUE(data.Post(&error)) << qPrintable(error);
    data.Append();
    data.Row().SetText("SeqNo", "2");
    // The error argument may be left out.
    ASSERT_TRUE(data.Post());
    EXPECT_EQ(t.RecordCount(), 2);
    data.DeleteAll();
    // Counts in the database itself, not through the table object that did the deleting.
    EXPECT_EQ(Db->RowCount("ListReq"), 0);
}

// The builder and parser resolve a row's columns once per field set: a dataset reopened on
// another layout, or given another codec, is resolved again.
TEST_F(EngineHostDatasetTest, RowReopenedOnAnotherLayoutIsResolvedAgain) {
    TTableDef def;
    def.Name = "Narrow";
    // The three columns stand in another order than their places in the text, where StateCode and
    // TransType are in section 1 and Control in section 5.
    def.Fields = {{"Control", TFieldType::Alpha, 8, false, 0, false, {}},
                  {"TransType", TFieldType::Alpha, 4, false, 0, false, {}},
                  {"StateCode", TFieldType::Alpha, 4, false, 0, false, {}}};
    Db->CreateTable(def);
    TTable t;
    t.SetDatabase(Db);
    t.SetTableName("QzRegt");
    t.Open();
    t.Append();
    // This one row object serves both layouts, since it refers to t and not to a particular
    // opening of it.
    TEngineHostRow row(t);
    row.SetText("StateCode", "QZ01");
    row.SetText("TransType", "T&R");
    row.SetText("Control", "A0000001");
    QString text;
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, rtTitle));
    EXPECT_TRUE(text.startsWith("QZ01$$$$$T&R")) << qPrintable(text);
    // Parsing here makes the parser, like the builder above, resolve its columns on the first
    // layout, so a stale resolution in either would show after the reopening.
    TParse::HublinkParseIncoming(&row, nullptr, "QZ01$$$$$PEND%", rtTitle);
    t.Cancel();
    t.Close();

    t.SetTableName("Narrow");
    t.Open();
    t.Append();
    // Five "$" put DONE at position 6 of section 1; four "^" lead to section 5, where two more "$"
    // put the control number at position 3.
    TParse::HublinkParseIncoming(&row, nullptr, "QZ03$$$$$DONE^^^^$$A0000003%", rtTitle);
    EXPECT_EQ(t.FieldByName(u"StateCode").AsString(), "QZ03");
    EXPECT_EQ(t.FieldByName(u"TransType").AsString(), "DONE");
    EXPECT_EQ(t.FieldByName(u"Control").AsString(), "A0000003");
    ASSERT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, rtTitle));
    // Columns that Narrow lacks go out as empty places, and no empty values or sections trail
    // after the last filled one, so the text matches what was parsed.
    EXPECT_EQ(text, "QZ03$$$$$DONE^^^^$$A0000003%");
    t.Cancel();
}

// A value longer than its column would be cut where it lands: a "$" inside a reply value shifted
// it there (the owner "RIV$ERA" puts "ERA" into the one-character owner type). The parser names
// the first such misfit; a value past the table's last section is a surplus value.
TEST_F(EngineHostDatasetTest, AReplyValueLongerThanItsColumnIsAMisfit) {
    TTable t;
    t.SetDatabase(Db);
    t.SetTableName("QzRegt");
    t.Open();
    // Sections and positions count from 1. In the sound reply section 2 reads 1, ANA, empty,
    // RIVERA, I, so the owner type is "I" at position 5; with "RIV$ERA" that place gets "ERA". In
    // the last reply FEES is in section 9 and X in section 10.
    const struct {
        const char* Behaviour;
        const char* Reply;
        int Surplus;
        const char* Fault;
    } cases[] = {
        {"sound", "QZ01$$$$$REGT$0R^1$ANA$$RIVERA$I%", 0, ""},
        {"a delimiter inside the owner name", "QZ01$$$$$REGT$0R^1$ANA$$RIV$ERA%",  0,
         "value at section 2, position 5 is longer than its column Own1Type (1 characters)"},
        {"a value past the last section", "QZ01$$$$$REGT$0R^^^^^^^^FEES^X%", 10,
         "section 10 holds more values than its field table"},
    };
    for (const auto& c : cases) {
        t.Append();
        TEngineHostRow row(t);
        // Old text here proves that a sound reply clears the fault.
        QString fault = "stale";
        // A misfit alone returns 0, so callers must look at the fault text as well; a surplus
        // value returns its section number.
        EXPECT_EQ(TParse::HublinkParseIncoming(&row, nullptr, c.Reply, rtTitle, &fault), c.Surplus) << c.Behaviour;
        EXPECT_EQ(fault, c.Fault) << c.Behaviour;
        t.Cancel();
    }
    // Rows without widths (in memory) take any length.
    TMapHostRow plain(THostFieldTables::FieldNames(rtTitle));
    QString fault;
    TParse::HublinkParseIncoming(&plain, nullptr, "QZ01$$$$$REGT$0R^1$ANA$$RIV$ERA%", rtTitle, &fault);
    EXPECT_EQ(fault, "");
    // The same shifted reply raises no fault here, and the value is kept whole.
    EXPECT_EQ(plain.GetText("Own1Type"), "ERA");
}

namespace {
// A codec whose stored form is the plain text behind a "~". Decode drops the first character
// without looking at it.
class TMarkCodec : public TColumnCodec {
public:
    QString Encode(const QString& plain) const override { return "~" + plain; }
    QString Decode(const QString& stored) const override { return stored.mid(1); }
};
} // namespace

TEST_F(EngineHostDatasetTest, CodecGivenAfterUseMakesTheColumnTravelTrimmed) {
    TTable t;
    t.SetDatabase(Db);
    t.SetTableName("QzRegt");
    t.Open();
    t.Append();
    TEngineHostRow row(t);
    row.SetText("StateCode", "QZ01");
    row.SetText("Own1FirstName", " ANN ");
    // Builds the text anew at each call, so it shows how the column travels at that moment.
    auto firstName = [&] {
        QString text;
        EXPECT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, rtTitle));
        // Drops the closing "%", then takes the second value of the second section: "QZ01^$ ANN %"
        // gives " ANN ". A missing section or value gives empty text.
        return text.chopped(1).split('^').value(1).split('$').value(1).toStdString();
    };
    EXPECT_EQ(firstName(), " ANN ");
    // The field is not written again and the row object is the same, so the trimmed result below
    // shows that the builder noticed the codec.
    t.SetCodec(std::make_shared<TMarkCodec>(), {"Own1FirstName"});
    EXPECT_EQ(firstName(), "ANN");
    t.Cancel();
}
