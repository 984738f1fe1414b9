#include <QFile>

#include "database/crypto/DealFileScrambler.h"
#include "database/engine/DatabaseError.h"
#include "dealersys/import/MarlowImport.h"
#include "DealImportFixture.h"

namespace {

struct TSplitCase {
    const char* Name;
    QByteArray Record;
    bool Quoted;
    QList<QByteArray> Fields;
};

class SplitFields : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitFields, GivesTheValues) {
    const TSplitCase& c = GetParam();
    EXPECT_EQ(TMarlowImport::SplitFields(c.Record, ',', '\n', c.Quoted), c.Fields);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFields,
    ::testing::Values(
        TSplitCase{"plain", "a,b,c", false, {"a", "b", "c"}},
        TSplitCase{"quotedDelimiterStaysInValue", "\"Smith, John\",b", true, {"Smith, John", "b"}},
        TSplitCase{"emptyQuotedMiddle", "\"a\",\"\",\"c\"", true, {"a", "", "c"}},
        TSplitCase{"emptyPlainMiddle", "a,,c", false, {"a", "", "c"}},
        TSplitCase{"quotesKeptWhenNotQuoted", "\"a\",b", false, {"\"a\"", "b"}},
        TSplitCase{"singleCharacterLastField", "ab,c", false, {"ab", "c"}},
        TSplitCase{"recordDelimiterEndsField", "a,b\n", false, {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SplitRecords, BlankLinesAndTrailingDelimitersAreDropped) {
    bool tooLong = true;
    const auto records = TMarlowImport::SplitRecords("a,b,\r\n\r\nc,d\n\n", 0, ',', '\n', &tooLong);
    EXPECT_EQ(records, (QList<QByteArray>{"a,b", "c,d"}));
    EXPECT_FALSE(tooLong);
}

TEST(SplitRecords, AWindowWithoutDelimiterIsTooLong) {
    bool tooLong = false;
    const QByteArray data = QByteArray("x,y\n") + QByteArray(9000, 'z');
    const auto records = TMarlowImport::SplitRecords(data, 0, ',', '\n', &tooLong);
    EXPECT_TRUE(tooLong);
    EXPECT_EQ(records, QList<QByteArray>{"x,y"});
    // The file's last record may fill the window exactly.
    TMarlowImport::SplitRecords(QByteArray(8192, 'z'), 0, ',', '\n', &tooLong);
    EXPECT_FALSE(tooLong);
}

TEST(ExtractStr, CountsFromOne) {
    EXPECT_EQ(TMarlowImport::ExtractStr("Deal number,N,VehVIN", 2, ','), "N");
    EXPECT_EQ(TMarlowImport::ExtractStr("Deal number,N,VehVIN", 3, ','), "VehVIN");
    EXPECT_EQ(TMarlowImport::ExtractStr("a,b", 0, ','), "");
    EXPECT_EQ(TMarlowImport::ExtractStr("a,b", 3, ','), "");
}

class MarlowImportRun : public TDealImportTest {
protected:
    void SetUp() override {
        TDealImportTest::SetUp();
        Def = WriteFile(ImportDir + "/def.csv", "Deal number,S,Control\nLast name,S,Own1LastName\nVIN,N,VehVIN\n");
        Import.DataDefFilename = Def;
        Import.FieldsQuoted = true;
        Table.SetDatabaseName(Company);
        Table.SetTableName("QzRegImport");
        Import.Table = &Table;
    }
    QString ErrorLog() { return QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log")); }

    QString Def;
    TMarlowImport Import;
    TEncTable Table;
};

TEST_F(MarlowImportRun, ImportsEachRecordAndRestoresTheTableState) {
    Import.ImportFileName = WriteFile(ImportDir + "/deals.tst", "\"C1\",\"Smith, Jr\",\"1FTEX\"\n\"C2\",\"Doe\",\"\",\n\n");
    QList<QChar> types;
    Import.OnChangeFieldValue = [&types](QString&, QString&, QChar type) { types << type; };
    ASSERT_TRUE(Import.Execute());
    EXPECT_FALSE(Table.Active());
    const auto rows = Rows("QzRegImport", {"Own1LastName", "VehVIN"});
    ASSERT_EQ(rows.keys(), (QStringList{"C1", "C2"}));
    EXPECT_EQ(rows["C1"]["Own1LastName"], "Smith, Jr");
    EXPECT_EQ(rows["C2"]["VehVIN"], "");
    EXPECT_EQ(types.mid(0, 3), (QList<QChar>{'S', 'S', 'N'}));
    EXPECT_TRUE(QFile::exists(Import.ImportFileName));
}

TEST_F(MarlowImportRun, ARefusedFieldIsLoggedAndTheRecordStillPosted) {
    WriteFile(Def, "Deal number,S,Control\nOdd,S,NoSuchField\n");
    Import.ImportFileName = WriteFile(ImportDir + "/deals.tst", "C1,x\n");
    EXPECT_TRUE(Import.Execute());
    EXPECT_EQ(Count("QzRegImport"), 1);
    EXPECT_TRUE(ErrorLog().startsWith("deals.tst 12/17/2026 ")) << ErrorLog().toStdString();
    EXPECT_TRUE(ErrorLog().contains("NoSuchField"));
}

TEST_F(MarlowImportRun, ARecordThatCannotPostFailsTheFile) {
    Table.Events.BeforePost = [](TDataSet& t) {
        if (t.FieldByName("Control").AsString() == "BAD")
            throw EDatabaseError("refused");
    };
    Import.ImportFileName = WriteFile(ImportDir + "/deals.tst", "BAD,x\nC2,ok\n");
    EXPECT_FALSE(Import.Execute());
    EXPECT_EQ(Rows("QzRegImport", {}).keys(), QStringList{"C2"});
    EXPECT_FALSE(ErrorLog().isEmpty());
}

TEST_F(MarlowImportRun, ARecordTooLongFailsTheFile) {
    Import.ImportFileName = WriteFile(ImportDir + "/deals.tst", "C1,a\n" + QByteArray(9000, 'x'));
    EXPECT_FALSE(Import.Execute());
    EXPECT_EQ(Count("QzRegImport"), 1);
    EXPECT_TRUE(ErrorLog().contains("Record longer than 8192 bytes without a record delimiter at byte 5"));
}

TEST_F(MarlowImportRun, ARecordTooLongBeforeItsDelimiterSaysSo) {
    Import.ImportFileName = WriteFile(ImportDir + "/deals.tst", "C1,a\n" + QByteArray(9000, 'x') + "\nC2,b\n");
    EXPECT_FALSE(Import.Execute());
    EXPECT_TRUE(ErrorLog().contains("Record longer than 8192 bytes before its record delimiter at byte 5"))
        << ErrorLog().toStdString();
    EXPECT_FALSE(ErrorLog().contains("without a record delimiter"));
}

TEST_F(MarlowImportRun, MissingFilesAreLoggedAndNothingAppended) {
    Import.ImportFileName = ImportDir + "/none.tst";
    Import.DataDefFilename = ImportDir + "/none.csv";
    EXPECT_FALSE(Import.Execute());
    EXPECT_TRUE(ErrorLog().contains("Import file not found: " + ImportDir + "/none.tst"));
    EXPECT_TRUE(ErrorLog().contains("Data definition file not found:" + ImportDir + "/none.csv"));
    EXPECT_EQ(Count("QzRegImport"), 0);
}

TEST_F(MarlowImportRun, ScrambledFilesAreReadByTheirExtensionsRule) {
    for (const QString name : {"deal.kpx", "deal.rey", "dealfile.tst"}) {
        QByteArray data = "\"" + name.section('.', 1).toLatin1().toUpper().left(1) + "1\",\"Roe\"\n";
        if (name.endsWith(".rey"))
            data = QByteArray("0123456789AB") + data;
        TDealFileScrambler().Scramble(data, name);
        Import.ImportFileName = WriteFile(ImportDir + "/" + name, data);
        Import.Encrypted = true;
        EXPECT_TRUE(Import.Execute()) << name.toStdString();
        EXPECT_EQ(ReadAll(Import.ImportFileName), data) << "the file on disk is not changed";
    }
    EXPECT_EQ(Rows("QzRegImport", {}).keys(), (QStringList{"K1", "R1", "T1"}));
}

// A scrambled file is judged as it reads once unscrambled: control bytes there (random bytes, a
// damaged file) are no deal records; the file is refused whole and kept as it was.
TEST_F(MarlowImportRun, AScrambledFileHoldingControlBytesOnceUnscrambledIsRefusedAndKept) {
    const struct {
        const char* Name;
        QByteArray Plain;
        const char* Offset;
    } cases[] = {
        {"deal.kpx", QByteArray("\"K1\",\"Roe\"\n\"K2\",\"Ro\x01") + "e\"\n", "offset 19"},
        {"deal.rey", QByteArray("0123456789AB\"R1\",\"Roe\"\n\"R2\x02\",\"Doe\"\n"), "offset 14"},
    };
    for (const auto& c : cases) {
        QFile::remove(ImportDir + "/ImpError.log");
        QByteArray data = c.Plain;
        TDealFileScrambler().Scramble(data, c.Name);
        Import.ImportFileName = WriteFile(ImportDir + "/" + c.Name, data);
        Import.Encrypted = true;
        EXPECT_FALSE(Import.Execute()) << c.Name;
        EXPECT_EQ(Count("QzRegImport"), 0) << c.Name;
        EXPECT_EQ(ReadAll(Import.ImportFileName), data) << c.Name;
        EXPECT_TRUE(ErrorLog().contains(QStringLiteral("the file holds the byte 0x0%1 at %2")
                                            .arg(c.Name == QLatin1String("deal.kpx") ? 1 : 2)
                                            .arg(QLatin1String(c.Offset))))
            << c.Name << ": " << ErrorLog().toStdString();
        EXPECT_TRUE(ErrorLog().contains("the file is refused and kept, nothing of it was imported")) << c.Name;
    }
}

} // namespace
