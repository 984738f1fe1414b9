/*
 * Runs whole-table and whole-folder operations against real SQLite files and checks what is left
 * behind. The TDatabaseOpsTest cases start from a database whose QzOwner holds owners 1 "A" and 2
 * "B", act on it, then read ids back through a table cursor or look at the table definition. Cases
 * that need a second database open one on another folder below the temporary root. The permission
 * case uses the plain engine fixture and makes its own databases.
 */
#include "EngineFixture.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include "database/engine/Query.h"

// What the old engine did to table files, done to tables of a folder's database.
class TDatabaseOpsTest : public TEngineTest {
protected:
    // The base call comes first because it creates Db. The cursor is local, so it is gone before a
    // test body drops, renames or restructures QzOwner.
    void SetUp() override {
        TEngineTest::SetUp();
        Db->CreateTable(OwnerDef());
        TTable t;
        t.SetDatabase(Db.get());
        t.SetTableName("QzOwner");
        t.Open();
        AddOwner(t, 1, "A");
        AddOwner(t, 2, "B");
    }
    // Uses a new cursor for each call, so the result reflects what the table holds now. An empty
    // table gives an empty list.
    QList<int> IdsOf(TDatabase& db, const QString& table) {
        TTable t;
        t.SetDatabase(&db);
        t.SetTableName(table);
        t.Open();
        return Ids(t);
    }
};

TEST_F(TDatabaseOpsTest, EachFolderHoldsOneDatabaseFile) {
    EXPECT_TRUE(QFile::exists(TempPath("db/Tables.sqlite")));
    EXPECT_EQ(Db->FilePath(), TDatabase::FilePathFor(TempPath("db")));
    EXPECT_EQ(Db->TableNames(), QStringList({"QzOwner"}));  // layout tables stay hidden
    // Table names match whatever their case.
    EXPECT_TRUE(Db->TableExists("qzowner"));
    EXPECT_FALSE(Db->TableExists("pw_layout"));
}

TEST_F(TDatabaseOpsTest, CreateOverwritesAnExistingTable) {
    // QzOwner already holds two rows; creating it again does not raise, and the rows are
    // discarded.
    Db->CreateTable(OwnerDef());
    EXPECT_TRUE(IdsOf(*Db, "QzOwner").isEmpty());
}

TEST_F(TDatabaseOpsTest, CopyKeepsLayoutAndRowsAndRefusesAnExistingTarget) {
    Db->CopyTable("QzOwner", "Bkp_QzOwner");
    EXPECT_EQ(IdsOf(*Db, "Bkp_QzOwner"), QList<int>({1, 2}));
    EXPECT_EQ(Db->TableDefinition("Bkp_QzOwner").Field("Name")->Size, 10);
    // Catching the exception by hand gives access to its kind. FAIL leaves the test at once if the
    // second copy goes through.
    try {
        Db->CopyTable("QzOwner", "Bkp_QzOwner");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), EDatabaseError::TKind::AlreadyExists);
    }
    // The false argument copies the layout without the rows.
    Db->CopyTable("QzOwner", "Empty", false);
    EXPECT_TRUE(IdsOf(*Db, "Empty").isEmpty());
}

TEST_F(TDatabaseOpsTest, MoveIntoAnotherFolderLeavesItThereOnly) {
    TDatabase ark(QString(), TempPath("db/ARK"));
    ark.CreateTable(OwnerDef());  // an older copy there is replaced
    // A QzOwner already in the target does not stop the move, whereas CopyTable raises on an
    // existing target.
    Db->MoveTableTo("QzOwner", ark);
    EXPECT_FALSE(Db->TableExists("QzOwner"));
    EXPECT_EQ(IdsOf(ark, "QzOwner"), QList<int>({1, 2}));
    EXPECT_EQ(ark.TableDefinition("QzOwner").Field("City")->Size, 15);
    // and back again, keeping the rows
    ark.CopyTableTo("QzOwner", *Db, "QzOwner");
    EXPECT_EQ(IdsOf(*Db, "QzOwner"), QList<int>({1, 2}));
    // QzOwner now exists on both sides, and the final false forbids replacing it, so the copy
    // raises.
    EXPECT_THROW(ark.CopyTableTo("QzOwner", *Db, "QzOwner", true, false), EDatabaseError);
}

TEST_F(TDatabaseOpsTest, RenameDropAndAppendRows) {
    TTableDef d = OwnerDef("Other");
    TIndexDef ix;
    // SQLite index names are unique per database, not per table. If the rename left the old index
    // name taken, the second CreateTable with this definition would collide.
    ix.Name = "ByName";
    ix.Fields = {"Name"};
    d.Indexes = {ix};
    Db->CreateTable(d);
    Db->RenameTable("Other", "Renamed");
    EXPECT_FALSE(Db->TableExists("Other"));
    // The name is free again, indexes included.
    Db->CreateTable(d);
    // The source comes first, then the target. The result is the number of rows added, here 2 into
    // an empty table.
    EXPECT_EQ(Db->AppendRows("QzOwner", "Renamed"), 2);
    EXPECT_EQ(IdsOf(*Db, "Renamed"), QList<int>({1, 2}));
    // A rename never replaces another table. Renamed survives the failed attempt, so the first
    // drop below finds it and the second reports false without raising.
    EXPECT_THROW(Db->RenameTable("Renamed", "QzOwner"), EDatabaseError);
    EXPECT_TRUE(Db->DropTable("Renamed"));
    EXPECT_FALSE(Db->DropTable("Renamed"));
}

TEST_F(TDatabaseOpsTest, ColumnsAreAddedDroppedAndNarrowed) {
    TFieldDef ver;
    ver.Name = "Ver10A";
    ver.Type = TFieldType::Alpha;
    ver.Size = 1;
    Db->AddField("QzOwner", ver);
    EXPECT_TRUE(Db->TableDefinition("QzOwner").HasField("Ver10A"));
    Db->DropField("QzOwner", "City");
    EXPECT_FALSE(Db->TableDefinition("QzOwner").HasField("City"));
    // The stored names "A" and "B" fit the width of 1, and both rows survive the change.
    Db->ChangeAlphaWidth("QzOwner", "Name", 1);
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    EXPECT_EQ(Ids(t), QList<int>({1, 2}));
    t.Append();
    // The new width applies on assignment: the field reads "L" before any post.
    t.FieldByName("Name").SetAsString("LONG");
    EXPECT_EQ(t.FieldByName("Name").AsString(), "L");
    t.Cancel();
    // Id is an Integer column, so it has no alpha width to change.
    EXPECT_THROW(Db->ChangeAlphaWidth("QzOwner", "Id", 3), EDatabaseError);
}

TEST_F(TDatabaseOpsTest, RestructureConvertsValuesByFieldName) {
    // The positions are 0 Id, 1 Name, 2 City. Removing position 2 does not shift the two before
    // it, so Fields[0] is still Id afterwards.
    TTableDef d = OwnerDef();
    d.Fields[1].Type = TFieldType::Memo;  // Name: Alpha -> Memo, as the encryption migration does
    d.Fields.removeAt(2);                 // City dropped
    d.Fields[0].Type = TFieldType::Alpha; // Id: Integer -> Alpha
    d.Fields[0].Size = 5;
    Db->Restructure("QzOwner", d);
    TQuery q;
    q.SetDatabase(Db.get());
    // Sorting by rowid makes the result independent of the new text type of Id.
    q.SetSQL("SELECT Id, Name FROM QzOwner ORDER BY rowid");
    q.Open();
    EXPECT_EQ(q.FieldByName("Id").DataType(), TFieldType::Alpha);
    EXPECT_EQ(q.FieldByName("Id").AsString(), "1");
    EXPECT_EQ(q.FieldByName("Name").DataType(), TFieldType::Memo);
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(TDatabaseOpsTest, CountAndMaxHelpers) {
    EXPECT_EQ(Db->RowCount("QzOwner"), 2);
    EXPECT_EQ(Db->RowCount("QzOwner", "Name = :n", {{"n", "B"}}), 1);
    EXPECT_EQ(Db->MaxValue("QzOwner", "Id").toLongLong(), 2);
    Db->EmptyTable("QzOwner");
    // The maximum of no rows is an invalid QVariant, not 0, so test isValid() before converting
    // it.
    EXPECT_FALSE(Db->MaxValue("QzOwner", "Id").isValid());
    EXPECT_THROW(Db->RowCount("QzNone"), EDatabaseError);
}

TEST_F(TDatabaseOpsTest, RepointingReopensOpenTablesOnTheNewFolder) {
    TDatabase company("dbCompanyTest", TempPath("Company 1"));
    company.CreateTable(OwnerDef());
    {
        // The block ends this cursor before the repointing, which leaves byName as the table to be
        // reopened.
        TTable t;
        t.SetDatabase(&company);
        t.SetTableName("QzOwner");
        t.Open();
        AddOwner(t, 11, "ONE");
    }
    TDatabase second(QString(), TempPath("Company 2"));
    second.CreateTable(OwnerDef());
    {
        TTable t;
        t.SetDatabase(&second);
        t.SetTableName("QzOwner");
        t.Open();
        AddOwner(t, 21, "TWO");
        AddOwner(t, 22, "TWO");
    }
    TTable byName;
    // Finds company through the name given to its constructor, not through a pointer.
    byName.SetDatabaseName("dbCompanyTest");
    byName.SetTableName("QzOwner");
    int opened = 0;
    byName.Events.AfterOpen = [&](TDataSet&) { ++opened; };
    byName.Open();
    EXPECT_EQ(Ids(byName), QList<int>({11}));
    // Changing the folder closes byName and opens it again on the new file. AfterOpen therefore
    // counts 2, one for Open and one for this call, and row 11 gives way to 21 and 22.
    company.SetFolder(TempPath("Company 2"));
    EXPECT_TRUE(byName.Active());
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Ids(byName), QList<int>({21, 22}));
}

TEST_F(TDatabaseOpsTest, AFolderPathNamesASharedDatabase) {
    TTable t;
    // A path serves as a database name here. It leads to the same file that Db has open, so the
    // rows from SetUp are visible.
    t.SetDatabaseName(TempPath("db"));
    t.SetTableName("QzOwner");
    t.Open();
    EXPECT_EQ(Ids(t), QList<int>({1, 2}));
    t.Close();
    TDatabase::Release(TempPath("db"));
}

TEST_F(TDatabaseOpsTest, AClosedTableOutlivingItsDatabaseForgetsIt) {
    const QString folder = TempPath("shared");
    TDatabase::ForFolder(folder).CreateTable(OwnerDef());
    // Held by pointer so that the table can be destroyed at a chosen moment, after its database
    // has been released.
    auto t = std::make_unique<TTable>();
    t->SetDatabase(&TDatabase::ForFolder(folder));
    t->SetTableName("QzOwner");
    t->Open();
    t->Close();
    TDatabase::Release(folder);
    // Release clears the pointer held by the closed table, so a later Open raises instead of
    // reaching a dead object.
    EXPECT_EQ(t->Database(), nullptr);
    EXPECT_THROW(t->Open(), EDatabaseError);
    t.reset(); // must not touch the released database
}

TEST_F(TEngineTest, DatabaseFolderAndFilesAreOwnerOnly) {
    // Returns the permission bits without the file type, or -1 if stat fails, so a missing file
    // cannot match an expected mode.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    for (const bool existedReadable : {false, true}) {
        SCOPED_TRACE(existedReadable ? "file of an older station, world-readable" : "new file");
        const QString folder = TempPath(existedReadable ? "old" : "new");
        if (existedReadable) {
            QDir().mkpath(folder);
            // SQLite accepts an empty file as an empty database, so creating the file is enough to
            // stand for an existing one.
            QFile f(folder + "/" + TDatabase::FileName());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            // Qt uses one hex digit each for owner, current user, group and others: 0x6644 amounts
            // to mode 0644, and 0x7755 to 0755.
            QFile::setPermissions(f.fileName(), QFileDevice::Permissions(0x6644));
            QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
        }
        TDatabase db(QString(), folder);
        db.CreateTable(OwnerDef());
        // Writing while db stays open leaves the write-ahead log on disk for the checks below.
        db.ExecSQL("INSERT INTO QzOwner (Id) VALUES (1)");
        EXPECT_EQ(mode(folder), 0700);
        for (const QString& suffix : {QString(), QString("-wal"), QString("-shm")}) {
            const QString file = folder + "/" + TDatabase::FileName() + suffix;
            if (QFile::exists(file))
                EXPECT_EQ(mode(file), 0600) << file.toStdString();
        }
        // The loop skips absent files, so this makes sure the -wal file was really there to be
        // checked.
        EXPECT_TRUE(QFile::exists(folder + "/" + TDatabase::FileName() + "-wal"));
    }
}
