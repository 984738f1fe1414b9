/*
 * Checks how TGenTable creates, fills, converts and indexes the database tables in the shared and
 * company folders. The tests seed folders with text files or hand-made old tables, call TGenTable
 * on them, then read the result back through TDatabase and TTable. Expected structures come from
 * TMarlowLayouts and many row counts from the population files themselves. Problems are read from
 * the scripted Messages, and replaced tables from the ARK subfolder.
 */
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "database/catalogue/GenTable.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/PopulationFile.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"

namespace {

class GenTable : public TCatalogueTest {
protected:
    // Reads the file with TPopulationFile, so the expected counts move with the shipped text. The
    // separator has to match the file: a colon for QzMake, a comma for the others here.
    int ShippedRows(const QString& table, QChar separator = QLatin1Char(',')) {
        TPopulationFile file;
        QString error;
        EXPECT_TRUE(TPopulationFile::Read(Services.Tbls + table + ".txt", separator, file, error)) << error.toStdString();
        return file.Rows.size();
    }

    // Compares a created table with the layout of its kind: count, order, types, widths.
    void ExpectLayout(TDatabase& db, int type) {
        const TTableDef expected = TMarlowLayouts::Layout(type, Services.Version);
        const TTableDef actual = db.TableDefinition(expected.Name);
        // The field counts must agree before the loop indexes both lists by the same i; ASSERT
        // leaves this helper at once, but the calling test carries on.
        ASSERT_EQ(actual.Fields.size(), expected.Fields.size()) << expected.Name.toStdString();
        for (int i = 0; i < expected.Fields.size(); ++i) {
            EXPECT_EQ(actual.Fields[i].Name, expected.Fields[i].Name) << expected.Name.toStdString();
            EXPECT_EQ(int(actual.Fields[i].Type), int(expected.Fields[i].Type)) << expected.Fields[i].Name.toStdString();
            EXPECT_EQ(actual.Fields[i].Size, expected.Fields[i].Size) << expected.Fields[i].Name.toStdString();
            EXPECT_EQ(actual.Fields[i].Required, expected.Fields[i].Required);
        }
        EXPECT_EQ(actual.Indexes.size(), expected.Indexes.size()) << expected.Name.toStdString();
    }

    // Reads one field from first record to last, so comparing the result with a list checks row
    // order as well as content.
    QStringList Column(TDatabase& db, const QString& table, const QString& field) {
        TTable t;
        t.SetDatabase(&db);
        t.SetTableName(table);
        t.Open();
        QStringList values;
        for (t.First(); !t.Eof(); t.Next())
            values << t.FieldByName(field).AsString();
        return values;
    }

    // An old lienholder table: the layout without the current version column.
    void MakeOldLienTable(const QList<QStringList>& rows) {
        TTableDef old = TMarlowLayouts::Layout(ttLien, Services.Version);
        // Position 1 holds the version column, named after Services.Version; without it the table
        // looks out of date to ConvertTbl. If the layout's order changes, this index must follow.
        old.Fields.removeAt(1);
        Db(Services.Data).CreateTable(old);
        TTable t;
        t.SetDatabase(&Db(Services.Data));
        t.SetTableName("QzLienhd");
        t.Open();
        for (const QStringList& r : rows) {
            t.Append();
            t.FieldByName("LienholderId").SetAsString(r[0]);
            t.FieldByName("LastName").SetAsString(r[1]);
            t.FieldByName("CustNo").SetAsString(r[2]);
            t.FieldByName("Favorite").SetAsString(r[3]);
            t.Post();
        }
    }
};

TEST_F(GenTable, FreshStationGetsEveryTableOfEachPlace) {
    TGenTable gen(Services);
    gen.PrepareSharedTables();

    TDatabase& data = Db(Services.Data);
    // The loops walk ranges of the kind ordinals, so the order of the tt constants decides which
    // tables are expected in a folder; a kind inserted inside a range is then expected there too.
    for (int type = ttCompany; type <= ttInvuList; ++type)
        ExpectLayout(data, type);
    EXPECT_EQ(data.TableNames().size(), 10);

    TDatabase& tbls = Db(Services.Tbls);
    for (int type = ttBody; type <= ttMakeMap; ++type)
        ExpectLayout(tbls, type);
    QStringList names = tbls.TableNames();
    names.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, (QStringList{"QzBodMap", "QzBody", "QzMake", "QzMakMap", "QzStateCds", "ZipCodes"}));

    TDatabase& base = Db(Services.Base);
    for (int type = ttCompany; type <= ttInvPoComm; ++type)
        ExpectLayout(base, type);
    ExpectLayout(base, ttQADebitFee);
    EXPECT_EQ(base.TableNames().size(), 36);

    EXPECT_EQ(data.RowCount("QzInsCo"), ShippedRows("QzInsCo"));
    EXPECT_EQ(data.RowCount("QzIvSelect"), ShippedRows("QzIvSelect"));
    EXPECT_EQ(data.RowCount("QzIvMask"), ShippedRows("QzIvMask"));
    EXPECT_EQ(data.RowCount("QzLienhd"), ShippedRows("QzLienhd"));
    EXPECT_EQ(data.RowCount("QzCompny"), 0);
    EXPECT_EQ(tbls.RowCount("QzMake"), ShippedRows("QzMake", QLatin1Char(':')));
    EXPECT_EQ(tbls.RowCount("ZipCodes"), ShippedRows("ZipCodes"));
    EXPECT_EQ(tbls.RowCount("QzStateCds"), ShippedRows("QzStateCds"));
    EXPECT_EQ(base.RowCount("QzDfTmpl"), ShippedRows("QzDfTmpl"));
    EXPECT_EQ(base.RowCount("QzStations"), ShippedRows("QzStations"));
    EXPECT_EQ(Column(base, "QzStations", "Name").value(0), "THIS STATION") << "station 1 is this station";
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("\n").toStdString();
    // Nothing was converted: no table went to ARK.
    EXPECT_FALSE(QDir(Services.Data + "ARK").exists());
}

// Three changes made between two starts tell rebuilding from keeping: the bogus make must vanish,
// the owner row must survive, and the emptied insurance table must stay empty, because a table
// with the current layout is not refilled.
TEST_F(GenTable, MakeTableIsRebuiltAtEveryStartOthersStay) {
    TGenTable gen(Services);
    gen.PrepareSharedTables();
    Db(Services.Tbls).ExecSQL("INSERT INTO QzMake (MarlowName, FullName) VALUES ('ZZZZ', 'BOGUS')");
    Db(Services.Data).ExecSQL("INSERT INTO QzOwner (OwnerId, LastName) VALUES (1, 'KEPT')");
    Db(Services.Data).ExecSQL("DELETE FROM QzInsCo");

    gen.PrepareSharedTables();
    EXPECT_FALSE(Column(Db(Services.Tbls), "QzMake", "MarlowName").contains("ZZZZ"));
    EXPECT_EQ(Db(Services.Tbls).RowCount("QzMake"), ShippedRows("QzMake", QLatin1Char(':')));
    EXPECT_EQ(Column(Db(Services.Data), "QzOwner", "LastName"), QStringList{"KEPT"});
    EXPECT_EQ(Db(Services.Data).RowCount("QzInsCo"), 0); // current layout: left alone
}

// Merges three row sources: the comma-separated reference file in TBLS, the private file in DATA
// with @ between values, and the archived old table. CustNo decides whether a private row edits or
// is appended and whether an archived row is already known.
TEST_F(GenTable, OldLienholderTableIsConvertedKeepingUserRows) {
    WriteFile(Services.Tbls + "QzLienhd.txt",
              "LienholderId,LastName,CustNo,Favorite\n"
              "1,REF ONE,C1,N\n"
              "2,REF TWO,C2,N\n");
    WriteFile(Services.Data + "LienPriv.txt",
              "LienholderId@CustNo@LastName@Address@City@State@Zip@LienCode@Favorite\n"
              "77@C2@MY BANK@1 MAIN@HARROW BAY@QZ@00110@MB@Y\n"
              "78@@BLANK KEY@@@@@@Y\n");
    // C1 is already in the reference file, L9 is not, and two rows have no key, one a favourite
    // and one not. Two of the four should return.
    MakeOldLienTable({{"5", "OLD REF ONE", "C1", "N"},
                      {"6", "OLD LOCAL", "L9", "N"},
                      {"7", "OLD NO KEY FAV", "", "Y"},
                      {"8", "OLD NO KEY", "", "N"}});
    // Without this the table would count as current, the conversion would be skipped and the
    // checks below would test nothing.
    ASSERT_FALSE(Db(Services.Data).TableDefinition("QzLienhd").HasField("Ver1234"));

    TGenTable gen(Services);
    // The two reference rows take ids 1 and 2; the private edit of C2 (id 77) moves that row to 3;
    // BLANK KEY gets 4, then OLD LOCAL and OLD NO KEY get 5 and 6, so 2 is left unused.
    EXPECT_TRUE(gen.ConvertTbl(Services.Data, ttLien, "Ver1234", true, true, false));

    TDatabase& data = Db(Services.Data);
    EXPECT_TRUE(data.TableDefinition("QzLienhd").HasField("Ver1234"));
    // The old table stays in the ARK folder as it was.
    EXPECT_EQ(Db(Services.Data + "ARK").RowCount("QzLienhd"), 4);
    EXPECT_FALSE(Db(Services.Data + "ARK").TableDefinition("QzLienhd").HasField("Ver1234"));

    // Reference rows; C2 edited by the favourite; the blank key appended; then the archived
    // rows not found by CustNo (the favourite without key dropped).
    EXPECT_EQ(Column(data, "QzLienhd", "LastName"),
              (QStringList{"REF ONE", "MY BANK", "BLANK KEY", "OLD LOCAL", "OLD NO KEY"}));
    // Every id from a file or the archive is replaced by the next free one.
    EXPECT_EQ(Column(data, "QzLienhd", "LienholderId"), (QStringList{"1", "3", "4", "5", "6"}));
    EXPECT_EQ(Column(data, "QzLienhd", "Favorite"), (QStringList{"N", "Y", "Y", "N", "N"}));
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

// A table that already has the version column is left alone and ConvertTbl still returns true.
// With the last argument true the same table is converted anyway.
TEST_F(GenTable, CurrentTableIsNotConvertedUnlessAutodownload) {
    TGenTable gen(Services);
    gen.CreateMarlowTable(Services.Data, ttLien, false);
    const qint64 rows = Db(Services.Data).RowCount("QzLienhd");
    ASSERT_GT(rows, 0);
    EXPECT_TRUE(gen.ConvertTbl(Services.Data, ttLien, "Ver1234", true, false, false));
    EXPECT_EQ(Db(Services.Data).RowCount("QzLienhd"), rows);

    // The updater's forced conversion leaves an empty lienholder table.
    EXPECT_TRUE(gen.ConvertTbl(Services.Data, ttLien, "Ver1234", false, false, true));
    EXPECT_EQ(Db(Services.Data).RowCount("QzLienhd"), 0);
    EXPECT_EQ(Db(Services.Data + "ARK").RowCount("QzLienhd"), rows);
}

TEST_F(GenTable, MissingTableIsNotConverted) {
    TGenTable gen(Services);
    EXPECT_FALSE(gen.ConvertTbl(Services.Data, ttInsco, "Ver1234", true, true, false));
    EXPECT_FALSE(Db(Services.Data).TableExists("QzInsCo"));
}

// The old table has VerOld1 as its version column, so it needs converting, and the removed
// population file makes filling the new one fail. The old structure and row must then be back in
// place, with false returned and one message shown.
TEST_F(GenTable, FailedConversionPutsTheOldTableBack) {
    TTableDef old = TMarlowLayouts::Layout(ttInsco, "VerOld1");
    Db(Services.Data).CreateTable(old);
    Db(Services.Data).ExecSQL("INSERT INTO QzInsCo (Code, Name) VALUES ('11', 'KEEP ME')");
    QFile::remove(Services.Tbls + "QzInsCo.txt"); // the new table cannot be filled

    TGenTable gen(Services);
    EXPECT_FALSE(gen.ConvertTbl(Services.Data, ttInsco, "Ver1234", true, true, false));
    TDatabase& data = Db(Services.Data);
    ASSERT_TRUE(data.TableExists("QzInsCo"));
    EXPECT_TRUE(data.TableDefinition("QzInsCo").HasField("VerOld1"));
    EXPECT_EQ(Column(data, "QzInsCo", "Name"), QStringList{"KEEP ME"});
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].startsWith("Unable to convert table QzInsCo.db"));
}

// The old table is described field by field instead of taken from a layout. Its row must come
// through in both the base and the company folder.
TEST_F(GenTable, ConsolidatedDealersWithoutVer54AAreConvertedEverywhere) {
    const QString company = AddCompany(3);
    for (const QString& folder : {Services.Base, company}) {
        TTableDef old;
        old.Name = "QzCnsdlr";
        old.Fields = {Field("DealerId", TFieldType::Short), Field("DealerName", TFieldType::Alpha, 30),
                      Field("CMFNo", TFieldType::Alpha, 14), Field("Obsolete", TFieldType::Alpha, 5)};
        Db(folder).CreateTable(old);
        Db(folder).ExecSQL("INSERT INTO QzCnsdlr (DealerId, DealerName, CMFNo, Obsolete) VALUES (4, 'NORTH', 'C77', 'x')");
    }
    TGenTable gen(Services);
    gen.PrepareSharedTables();
    gen.PrepareCompanyTables();
    for (const QString& folder : {Services.Base, company}) {
        TDatabase& db = Db(folder);
        ExpectLayout(db, ttConsDealer);
        EXPECT_EQ(Column(db, "QzCnsdlr", "DealerName"), QStringList{"NORTH"});
        EXPECT_EQ(Column(db, "QzCnsdlr", "CMFNo"), QStringList{"C77"});
        EXPECT_EQ(Column(db, "QzCnsdlr", "DealerId"), QStringList{"4"});
    }
}

TEST_F(GenTable, CompanyFoldersGetTheirKindsAndTheActiveCompanyReturns) {
    const QString one = AddCompany(1);
    const QString two = AddCompany(2);
    Services.Active = 1;  // not the last one visited
    TGenTable gen(Services);
    gen.PrepareCompanyTables();
    for (const QString& folder : {one, two}) {
        TDatabase& db = Db(folder);
        for (int type = ttReg; type <= ttAIPostStatus; ++type)
            ExpectLayout(db, type);
        ExpectLayout(db, ttQADebitFee);
        EXPECT_EQ(db.TableNames().size(), 32);
        EXPECT_EQ(db.RowCount("AIPostTmpltDef"), ShippedRows("AIPostTmpltDef"));
    }
    // Companies are visited in list order, each made current in turn, and the one active at the
    // start is made current last: 1, 2, then back to 1.
    EXPECT_EQ(Services.MadeCurrent, (QList<int>{1, 2, 1}));
    EXPECT_EQ(Services.Active, 1);
    EXPECT_EQ(Services.Primed, (QStringList{Db(one).Folder(), Db(two).Folder()}));
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("\n").toStdString();
}

// A dot in the folder name must not be taken for the start of a file extension. Two old tables lie
// side by side; only QzInsCo may go to ARK, and QzIvMask keeps its old version column.
TEST_F(GenTable, ConversionInAFolderWithADotMovesOnlyItsOwnTable) {
    const QString folder = DataRoot() + "/DATA.V2/";
    QDir().mkpath(folder);
    Db(folder).CreateTable(TMarlowLayouts::Layout(ttInsco, "VerOld1"));
    Db(folder).CreateTable(TMarlowLayouts::Layout(ttInvMask, "VerOld1"));
    Db(folder).ExecSQL("INSERT INTO QzInsCo (Code, Name) VALUES ('17', 'OLD ONLY')");
    TGenTable gen(Services);
    EXPECT_TRUE(gen.ConvertTbl(folder, ttInsco, "Ver1234", true, true, false));
    EXPECT_EQ(Db(folder + "ARK").TableNames(), QStringList{"QzInsCo"});
    EXPECT_TRUE(Db(folder).TableDefinition("QzIvMask").HasField("VerOld1"));
    EXPECT_TRUE(Column(Db(folder), "QzInsCo", "Name").contains("OLD ONLY"));
    // This folder is not in the list that Folders() gives to TearDown, so its databases are
    // released here, before the temporary root is deleted.
    TDatabase::Release(folder + "ARK");
    TDatabase::Release(folder);
}

// 46 lies outside the kinds: creation does nothing and throws nothing, and conversion returns
// false.
TEST_F(GenTable, OrdinalOutsideTheKindsDoesNothing) {
    TGenTable gen(Services);
    gen.CreateMarlowTable(Services.Data, 46, false);
    EXPECT_FALSE(gen.ConvertTbl(Services.Data, 46, "Ver1234", true, true, false));
    EXPECT_TRUE(Db(Services.Data).TableNames().isEmpty());
}

// The new table is filled from its population file, which already supplies SeqNo 1, so posting
// another 1 must break the unique key.
TEST_F(GenTable, PostingDefinitionsRefuseADuplicateSequenceNumber) {
    const QString company = AddCompany(1);
    TGenTable gen(Services);
    gen.CreateMarlowTable(company, ttAIPostTmpltDef, false);
    TTable t;
    t.SetDatabase(&Db(company));
    t.SetTableName("AIPostTmpltDef");
    t.Open();
    t.Append();
    t.FieldByName("SeqNo").SetAsInteger(1);
    try {
        t.Post();
        FAIL() << "duplicate SeqNo accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), EDatabaseError::TKind::KeyViolation);
    }
    t.Cancel();
}

struct TPopulationCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* Behaviour;
    const char* File;
    QStringList Codes;
    QStringList Names;
    int Messages;
};

// Population of the insurance table from files with odd lines.
const TPopulationCase PopulationCases[] = {
    {"SurplusValuesAreIgnored", "Code,Name\n101,ONE,EXTRA,MORE\n", {"101"}, {"ONE"}, 0},
    {"MissingValuesLeaveFieldsEmpty", "Code,Name,Favorite\n101\n", {"101"}, {""}, 0},
    {"BlankLinesAreSkipped", "Code,Name\n\n101,ONE\n   \n102,TWO\n", {"101", "102"}, {"ONE", "TWO"}, 0},
    {"UnknownFieldIsReportedRowStillAdded", "Code,Nonsense,Name\n101,x,ONE\n", {"101"}, {"ONE"}, 1},
    {"HeaderOnlyGivesNoRows", "Code,Name\n", {}, {}, 0},
};

class Population : public TCatalogueTest, public ::testing::WithParamInterface<TPopulationCase> {};

TEST_P(Population, FillsTheTableAsTheFileSays) {
    const TPopulationCase& c = GetParam();
    // Replaces the shipped file copied by SetUp. This must come before CreateMarlowTable, which
    // fills the new table as it creates it.
    WriteFile(Services.Tbls + "QzInsCo.txt", c.File);
    TGenTable gen(Services);
    gen.CreateMarlowTable(Services.Data, ttInsco, false);
    TTable t;
    t.SetDatabase(&Db(Services.Data));
    t.SetTableName("QzInsCo");
    t.Open();
    QStringList codes, names;
    for (t.First(); !t.Eof(); t.Next()) {
        codes << t.FieldByName("Code").AsString();
        names << t.FieldByName("Name").AsString();
    }
    EXPECT_EQ(codes, c.Codes);
    EXPECT_EQ(names, c.Names);
    EXPECT_EQ(Messages.Texts().size(), c.Messages);
    if (c.Messages) {
        EXPECT_TRUE(Messages.Texts()[0].startsWith("Failed to copy field from : QzInsCo"));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Population, ::testing::ValuesIn(PopulationCases),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// abc is no number for IvSelectIdCode, so that field is reported and left out, yet the row is
// added with its tag RP3 and the next line loads normally.
TEST_F(GenTable, BadValueIsReportedAndTheRestOfTheRowKept) {
    WriteFile(Services.Tbls + "QzIvSelect.txt", "IvSelectIdCode,IvTagCode\nabc,RP3\n7,SR\n");
    TGenTable gen(Services);
    gen.CreateMarlowTable(Services.Data, ttInvSel, false);
    EXPECT_EQ(Column(Db(Services.Data), "QzIvSelect", "IvTagCode"), (QStringList{"RP3", "SR"}));
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].startsWith("Failed to copy field from : QzIvSelect"));
}

TEST_F(GenTable, MissingPopulationFileFailsTheCreationButLeavesTheEmptyTable) {
    QFile::remove(Services.Tbls + "QzStations.txt");
    const QString company = AddCompany(1);
    TGenTable gen(Services);
    // The table is created before it is filled, so the exception leaves an empty table behind, and
    // a later PopulateTable can still fill it.
    EXPECT_THROW(gen.CreateMarlowTable(company, ttStations, false), EDatabaseError);
    EXPECT_TRUE(Db(company).TableExists("QzStations"));
    EXPECT_EQ(Db(company).RowCount("QzStations"), 0);
    EXPECT_FALSE(gen.PopulateTable(company, "QzStations.db", false));
    // The different case in name and extension shows that the file is found regardless of case,
    // also on a case-sensitive file system.
    WriteFile(Services.Tbls + "qzstations.TXT", "Name\nBACK OFFICE\n");
    EXPECT_TRUE(gen.PopulateTable(company, "QzStations.db", false));
    EXPECT_EQ(Column(Db(company), "QzStations", "Name"), QStringList{"BACK OFFICE"});
}

// Rows are on offer from both the shipped file and the private one; with the last argument true
// neither is loaded.
TEST_F(GenTable, AutodownloadKeepsANewLienholderTableEmpty) {
    WriteFile(Services.Data + "LienPriv.txt", "LienholderId@CustNo@LastName\n1@C9@FAV\n");
    TGenTable gen(Services);
    gen.CreateMarlowTable(Services.Data, ttLien, true);
    EXPECT_EQ(Db(Services.Data).RowCount("QzLienhd"), 0);
}

// The private file matches on Code: 102 exists, so its row is edited in place, and 109 does not,
// so it is appended. ONE has an empty UserChanged because the reference file has no such column.
TEST_F(GenTable, InsurancePrivateRowsEditByCodeOrAppend) {
    WriteFile(Services.Tbls + "QzInsCo.txt", "Code,Name,Favorite\n101,ONE,N\n102,TWO,N\n");
    WriteFile(Services.Data + "InsCoPriv.txt", "Code@Name@Favorite@UserChanged\n102@TWO MINE@Y@Y\n109@NEW@Y@Y\n");
    TGenTable gen(Services);
    gen.CreateMarlowTable(Services.Data, ttInsco, false);
    EXPECT_EQ(Column(Db(Services.Data), "QzInsCo", "Name"), (QStringList{"ONE", "TWO MINE", "NEW"}));
    EXPECT_EQ(Column(Db(Services.Data), "QzInsCo", "UserChanged"), (QStringList{"", "Y", "Y"}));
}

// The first call creates the table, with nothing to back up. The second copies VIN1 to the backup
// and empties the table. The third backs up the now empty table, which leaves the backup with no
// rows.
TEST_F(GenTable, SuspenseResetKeepsABackupAndEmptiesTheTable) {
    TGenTable gen(Services);
    gen.DoWorkWithSuspenseRptTable();
    TDatabase& data = Db(Services.Data);
    ASSERT_TRUE(data.TableExists("QzSuspenseRpt"));
    EXPECT_FALSE(data.TableExists("QzSuspenseRptBackup"));

    data.ExecSQL("INSERT INTO QzSuspenseRpt (SuspenseCode, VIN) VALUES ('S01', 'VIN1')");
    gen.DoWorkWithSuspenseRptTable();
    EXPECT_EQ(data.RowCount("QzSuspenseRpt"), 0);
    EXPECT_EQ(Column(data, "QzSuspenseRptBackup", "VIN"), QStringList{"VIN1"});

    // A second reset replaces the old backup.
    gen.DoWorkWithSuspenseRptTable();
    EXPECT_EQ(data.RowCount("QzSuspenseRptBackup"), 0);
}

// Adds deals to the company tables for the tests of the one-time step that gives deals in QzRegt a
// row in QzRegt2.
class CompanionMigration : public GenTable {
protected:
    void AddDeals(const QString& folder, const QStringList& controls) {
        for (const QString& c : controls)
            Db(folder).ExecSQL("INSERT INTO QzRegt (Control) VALUES (:c)", {{"c", c}});
    }
};

TEST_F(CompanionMigration, EveryDealGetsACompanionRowOnce) {
    const QString one = AddCompany(1);
    const QString two = AddCompany(2);
    TGenTable gen(Services);
    gen.PrepareCompanyTables();
    AddDeals(one, {"00000001", "00000002"});
    AddDeals(two, {"00000009"});

    gen.MigrateCompanionRowsOnce();
    EXPECT_FALSE(Services.Migrate);
    EXPECT_EQ(Column(Db(one), "QzRegt2", "Control"), (QStringList{"00000001", "00000002"}));
    EXPECT_EQ(Column(Db(two), "QzRegt2", "Control"), QStringList{"00000009"});

    gen.MigrateCompanionRowsOnce(); // the setting is off now
    EXPECT_EQ(Db(one).RowCount("QzRegt2"), 2);
}

// Companies without deals count as done, so the setting is cleared and the step does not run
// again.
TEST_F(CompanionMigration, NoDealsStillTurnsTheSettingOff) {
    AddCompany(1);
    TGenTable gen(Services);
    gen.PrepareCompanyTables();
    gen.MigrateCompanionRowsOnce();
    EXPECT_FALSE(Services.Migrate);
}

TEST_F(CompanionMigration, FailureInOneCompanyAppendsNothingAnywhere) {
    const QString one = AddCompany(1);
    const QString two = AddCompany(2);
    TGenTable gen(Services);
    gen.PrepareCompanyTables();
    AddDeals(one, {"00000001"});
    // The table goes missing in the second company, while the first has a deal that could be
    // migrated. No row may stay there, and the setting must stay on, so that a later call can do
    // the whole step.
    Db(two).DropTable("QzRegt2");

    EXPECT_THROW(gen.MigrateCompanionRowsOnce(), EDatabaseError);
    EXPECT_TRUE(Services.Migrate);
    EXPECT_EQ(Db(one).RowCount("QzRegt2"), 0);
}

} // namespace

// The table is made from the layout with its indexes cleared, so that preparation has to add them
// and keep the row entered before.
TEST_F(GenTable, ItemTablesMadeBeforeTheirIndexesGetThemWithTheirRows) {
    const QString company = AddCompany(1);
    TTableDef old = TMarlowLayouts::Layout(ttIvDetail, QString());
    old.Indexes.clear();
    Db(company).CreateTable(old);
    Db(company).ExecSQL("INSERT INTO QzIvDetail (IvMasterID, IvSerial, IvStat) VALUES (3, 'ABC1234', 'A')");
    TGenTable gen(Services);
    gen.PrepareCompanyTables();
    QStringList names;
    for (const TIndexDef& index : Db(company).TableDefinition("QzIvDetail").Indexes)
        names << index.Name;
    EXPECT_EQ(names, (QStringList{"IvMasterSerial", "IvStatIndex", "IvMasterStatSerial"}));
    EXPECT_EQ(Column(Db(company), "QzIvDetail", "IvSerial"), QStringList{"ABC1234"});
}

TEST_F(GenTable, DealTablesMadeBeforeTheControlIndexGetItWithTheirRows) {
    const QString company = AddCompany(1);
    for (int kind : {int(ttReg), int(ttReg2)}) {
        TTableDef old = TMarlowLayouts::Layout(kind, QString());
        // Takes out the indexes under test and leaves the others. The same filter serves both
        // kinds, though MarkIndex belongs to QzRegt alone.
        old.Indexes.removeIf([](const TIndexDef& index) { return index.Name == u"ControlIndex" || index.Name == u"MarkIndex"; });
        Db(company).CreateTable(old);
    }
    // Entered before the indexes exist, so building them has to cope with rows already in place;
    // Warranty shows that a field other than Control survives as well.
    Db(company).ExecSQL("INSERT INTO QzRegt (Control, Warranty) VALUES ('A0000001', 'W1')");
    Db(company).ExecSQL("INSERT INTO QzRegt2 (Control) VALUES ('A0000001')");
    TGenTable gen(Services);
    gen.PrepareCompanyTables();
    for (const char* table : {"QzRegt", "QzRegt2"}) {
        QStringList names;
        for (const TIndexDef& index : Db(company).TableDefinition(table).Indexes)
            names << index.Name;
        EXPECT_TRUE(names.contains("ControlIndex")) << table;
        // Both sides are true for QzRegt and false for QzRegt2, so an unwanted MarkIndex fails as
        // well as a lacking one.
        EXPECT_EQ(names.contains("MarkIndex"), QByteArray(table) == "QzRegt") << table;
        EXPECT_EQ(Column(Db(company), table, "Control"), QStringList{"A0000001"}) << table;
    }
    EXPECT_EQ(Column(Db(company), "QzRegt", "Warranty"), QStringList{"W1"});
}
