/*
 * Covers checking, rebuilding, snapshotting and restoring a database, and what happens when
 * another thread holds its lock. The TUpkeepTest tests start from Fill, damage or change the
 * result with raw SQL or file writes, and compare what TTableUpkeep reports. Two tests run a
 * second thread on the same TDatabase; they coordinate through atomics, and each thread releases
 * its own connection before it ends.
 */
#include "EngineFixture.h"

#include <QFile>
#include <atomic>
#include <thread>

#include "database/engine/TableUpkeep.h"
#include "database/engine/Transaction.h"

class TUpkeepTest : public TEngineTest {
protected:
    // Creates the table as well as filling it, so call it once per test. Ids run from 1 to rows
    // and names are distinct, while cities repeat every seven rows: row 8 gets "CITY 1" just as
    // row 1 does. All rows go in under one transaction.
    void Fill(int rows) {
        Db->CreateTable(OwnerDef());
        TTable t;
        t.SetDatabase(Db.get());
        t.SetTableName("QzOwner");
        t.Open();
        TTransaction tx(*Db);
        for (int i = 1; i <= rows; ++i)
            AddOwner(t, i, QStringLiteral("N%1").arg(i), QStringLiteral("CITY %1").arg(i % 7));
        tx.Commit();
    }
};

TEST_F(TUpkeepTest, SoundDatabaseChecksClean) {
    Fill(50);
    TTableUpkeep u(*Db);
    const TVerifyResult file = u.CheckFile();
    EXPECT_EQ(file.ErrorLevel, 0) << file.Messages.join('\n').toStdString();
    const TVerifyResult table = u.CheckTable("QzOwner");
    EXPECT_EQ(table.ErrorLevel, 0);
    EXPECT_EQ(table.Records, 50);
    EXPECT_TRUE(table.ValidHeader);
    // A table that does not exist gets level 4, the same level as a file that is no database at
    // all.
    EXPECT_EQ(u.CheckTable("QzNone").ErrorLevel, 4);
}

TEST_F(TUpkeepTest, OverwrittenBytesInACopyAreFoundByTheIntegrityCheck) {
    Fill(3000);
    Db->Close();  // checkpoints the log into the file
    const QString copy = TempPath("copy.sqlite");
    ASSERT_TRUE(QFile::copy(Db->FilePath(), copy));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Makes sure that the block overwritten next, bytes 20480 to 24575, lies inside the file and
    // does not extend it. This is why the test needs thousands of rows.
    ASSERT_GT(f.size(), 4096 * 8);
    f.seek(4096 * 5);
    f.write(QByteArray(4096, char(0x5A)));
    f.close();
    const TVerifyResult r = TTableUpkeep::CheckFileAt(copy);
    // Only a lower bound is checked, since the level depends on what the overwritten page happened
    // to hold.
    EXPECT_GE(r.ErrorLevel, 1);
    EXPECT_FALSE(r.Messages.isEmpty());
    // A file that is no database at all is beyond rebuild.
    QFile junk(TempPath("junk.sqlite"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    EXPECT_EQ(TTableUpkeep::CheckFileAt(TempPath("junk.sqlite")).ErrorLevel, 4);
}

TEST_F(TUpkeepTest, ColumnsThatDifferFromTheLayoutNeedTheLayoutToRebuild) {
    Fill(3);
    // Raw SQL changes the real columns without touching the layout the engine keeps, so the two
    // disagree. The definition passed in further down lacks Stray too, and gives the same level.
    Db->ExecSQL("ALTER TABLE QzOwner ADD COLUMN Stray TEXT");
    const TVerifyResult r = TTableUpkeep(*Db).CheckTable("QzOwner");
    EXPECT_EQ(r.ErrorLevel, 3);
    EXPECT_FALSE(r.ValidHeader);
    TTableDef expected = OwnerDef();
    const TVerifyResult againstGiven = TTableUpkeep(*Db).CheckTable("QzOwner", &expected);
    EXPECT_EQ(againstGiven.ErrorLevel, 3);
}

// Of the four rows, row 2 has a City that cannot become a number and goes to PROBLEMS. Rows 3 and
// 4 share a name under a unique index, so one stays and the other goes to KEYVIOL. That leaves two
// kept and two aside, with all four originals in the backup table.
TEST_F(TUpkeepTest, RebuildKeepsGoodRowsAndPutsTheOthersAside) {
    Fill(4);
    Db->ExecSQL("UPDATE QzOwner SET City = 'not a number' WHERE Id = 2");
    Db->ExecSQL("UPDATE QzOwner SET Name = 'DUP' WHERE Id IN (3, 4)");
    TTableDef target = OwnerDef();
    // Addressed by position, so City has to remain the third field of OwnerDef.
    target.Fields[2].Type = TFieldType::Integer;  // City becomes a number
    target.Fields[2].Size = 0;
    // Fill gave these rows texts such as "CITY 1", which are no numbers either. With '17' they
    // convert, leaving row 2 as the only bad value.
    Db->ExecSQL("UPDATE QzOwner SET City = '17' WHERE Id <> 2");
    TIndexDef unique;
    unique.Name = "ByName";
    unique.Unique = true;
    unique.Fields = {"Name"};
    target.Indexes = {unique};
    TRebuildOptions o;
    o.BackupTable = "_QzOwner";
    const TRebuildResult r = TTableUpkeep(*Db).Rebuild("QzOwner", target, o);
    EXPECT_EQ(r.RowsKept, 2);
    EXPECT_EQ(r.RowsAside, 2);
    EXPECT_EQ(Db->RowCount("PROBLEMS"), 1);
    EXPECT_EQ(Db->SelectValue("SELECT Id FROM PROBLEMS").toInt(), 2);
    EXPECT_EQ(Db->RowCount("KEYVIOL"), 1);
    EXPECT_EQ(Db->RowCount("_QzOwner"), 4);
    EXPECT_EQ(Db->TableDefinition("QzOwner").Field("City")->Type, TFieldType::Integer);
    EXPECT_EQ(TTableUpkeep(*Db).CheckTable("QzOwner").ErrorLevel, 0);
}

TEST_F(TUpkeepTest, SnapshotTakenWhileAnotherThreadWritesIsConsistent) {
    Fill(10);
    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    std::thread writer([&] {
        TTable t;
        t.SetDatabase(Db.get());
        t.SetTableName("QzOwner");
        t.Open();
        int id = 1000;
        while (!stop) {
            TTransaction tx(*Db);
            for (int i = 0; i < 10; ++i)
                AddOwner(t, ++id, "W");
            tx.Commit();
            ++batches;
        }
        t.Close();
        Db->ReleaseThreadConnection();
    });
    // Waiting for three committed batches guarantees the snapshot at least 10 + 3 * 10 = 40 rows,
    // the bound checked at the end.
    while (batches < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const QString snap = TempPath("snap/Tables.sqlite");
    TTableUpkeep(*Db).Snapshot(snap);
    const int after = batches;
    stop = true;
    // Joined before the first ASSERT, which may return early: destroying a std::thread that is
    // still joinable terminates the program.
    writer.join();
    ASSERT_GE(after, 3);

    const TVerifyResult r = TTableUpkeep::CheckFileAt(snap);
    EXPECT_EQ(r.ErrorLevel, 0) << r.Messages.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(snap + ".tmp"));
    TDatabase copy(QString(), TempPath("snap"));
    const qint64 rows = copy.RowCount("QzOwner");
    EXPECT_EQ(rows % 10, 0);  // whole transactions only
    EXPECT_GE(rows, 40);
}

TEST_F(TUpkeepTest, RestoringASnapshotBringsTheRowsBack) {
    Fill(5);
    TTableUpkeep u(*Db);
    u.Snapshot(TempPath("before.sqlite"));
    // Emptied and then dropped, so the restore has to bring back the table itself and not just its
    // rows.
    Db->EmptyTable("QzOwner");
    Db->DropTable("QzOwner");
    u.RestoreSnapshot(TempPath("before.sqlite"));
    EXPECT_EQ(Db->RowCount("QzOwner"), 5);
    u.Vacuum();
    EXPECT_EQ(u.CheckFile().ErrorLevel, 0);
}

TEST_F(TEngineTest, ABusyDatabaseIsWaitedForThenReported) {
    Db->CreateTable(OwnerDef());
    const int old = TDatabase::BusyTimeoutMs();
    TDatabase::SetBusyTimeoutMs(200);
    Db->ReleaseThreadConnection();  // new connections take the short wait
    // 0 while the holder starts, 1 once it has its transaction, 2 when it may let go. The main
    // thread sets 2 only after its first Post has failed, so that Post is certain to meet the
    // lock.
    std::atomic<int> phase{0};
    std::thread holder([&] {
        {
            TTransaction tx(*Db);
            phase = 1;
            while (phase < 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        Db->ReleaseThreadConnection();
    });
    while (phase < 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    t.Append();
    t.FieldByName("Id").SetAsInteger(1);
    try {
        t.Post();
        FAIL() << "posted into a locked database";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), EDatabaseError::TKind::Busy);
    }
    EXPECT_EQ(t.State(), TDataSetState::Insert);  // nothing lost: try again
    phase = 2;
    holder.join();
    // The holder has been joined, so its transaction is over. The same pending row is posted again
    // without being typed anew.
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);
    // The timeout is a static setting, not one of this Db, so it is put back for the tests that
    // follow.
    TDatabase::SetBusyTimeoutMs(old);
}
