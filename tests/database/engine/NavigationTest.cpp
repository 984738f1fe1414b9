/*
 * Checks how a table cursor moves, where it stops, and where it lands after deletes, inserts,
 * cancels and refreshes. The fixture gives each test a fresh set of five rows with the open table
 * T on the first. Bof and Eof are states of the cursor and not positions of their own: at either
 * end the current row stays readable. Two tests write from a second thread to see how T copes with
 * rows committed through another connection.
 */
#include "EngineFixture.h"

// Cursor movement over a table of five owners, ids 1 to 5 in insertion order.
class TNavigationTest : public TEngineTest {
protected:
    void SetUp() override {
        TEngineTest::SetUp();
        Db->CreateTable(OwnerDef());
        T.SetDatabase(Db.get());
        T.SetTableName("QzOwner");
        T.Open();
        for (int i = 1; i <= 5; ++i)
            AddOwner(T, i, QStringLiteral("N%1").arg(i));
        // Adding rows leaves the cursor on the last one posted, so the tests rely on this to begin
        // on row 1.
        T.First();
    }
    int Id() { return int(T.FieldByName("Id").AsInteger()); }
    TTable T;
};

TEST_F(TNavigationTest, NextWalksEveryRowAndStopsOnTheLastWithEof) {
    // Ids walks T itself, so the checks that follow see the state a full walk leaves behind.
    EXPECT_EQ(Ids(T), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_TRUE(T.Eof());
    EXPECT_EQ(Id(), 5);  // Eof stays on the last row
    T.Next();
    EXPECT_EQ(Id(), 5);
}

TEST_F(TNavigationTest, PriorWalksBackAndStopsOnTheFirstWithBof) {
    T.Last();
    EXPECT_TRUE(T.Eof());
    QList<int> ids;
    // Arriving on row 1 does not yet set Bof; the Prior that finds nothing before it does. That is
    // why 1 is still collected before the loop ends.
    while (!T.Bof()) {
        ids.append(Id());
        T.Prior();
    }
    EXPECT_EQ(ids, QList<int>({5, 4, 3, 2, 1}));
    EXPECT_EQ(Id(), 1);
}

TEST_F(TNavigationTest, FirstSetsBofAndNextClearsIt) {
    T.Last();
    T.First();
    // First sets Bof at once, without a failed step backwards.
    EXPECT_TRUE(T.Bof());
    EXPECT_FALSE(T.Eof());
    T.Next();
    EXPECT_FALSE(T.Bof());
    EXPECT_EQ(Id(), 2);
}

TEST_F(TNavigationTest, MoveByCountsTheRowsActuallyMoved) {
    EXPECT_EQ(T.MoveBy(3), 3);
    EXPECT_EQ(Id(), 4);
    EXPECT_EQ(T.RecNo(), 4);
    // From row 4 only one step is left, so 5 asked gives 1 moved. The way back from row 5 gives 4:
    // the count is positive in both directions.
    EXPECT_EQ(T.MoveBy(5), 1);
    EXPECT_TRUE(T.Eof());
    EXPECT_EQ(T.MoveBy(-10), 4);
    EXPECT_TRUE(T.Bof());
    EXPECT_EQ(T.RecordCount(), 5);
}

TEST_F(TNavigationTest, DeleteMovesToTheNextRowAndOnTheLastToThePreviousWithEof) {
    T.MoveBy(1);  // on 2
    T.Delete();
    EXPECT_EQ(Id(), 3);
    EXPECT_FALSE(T.Eof());
    T.Last();
    T.Delete();
    EXPECT_EQ(Id(), 4);
    EXPECT_TRUE(T.Eof());
    EXPECT_EQ(T.RecordCount(), 3);
    EXPECT_EQ(Ids(T), QList<int>({1, 3, 4}));
}

TEST_F(TNavigationTest, DeletingEveryRowOfAFilteredLoopEndsEmpty) {
    T.SetFilter("Id >= 2");
    T.SetFiltered(true);
    int deleted = 0;
    // The loop has no Next because Delete already brings up the following row; an extra step would
    // skip every second one. It ends because deleting the last row sets Eof.
    for (T.First(); !T.Eof();) {
        T.Delete();
        ++deleted;
    }
    EXPECT_EQ(deleted, 4);
    T.SetFiltered(false);
    EXPECT_EQ(Ids(T), QList<int>({1}));
}

TEST_F(TNavigationTest, MovingWhileEditingPostsTheEdit) {
    T.Edit();
    T.FieldByName("Name").SetAsString("CHANGED");
    T.Next();
    EXPECT_EQ(T.State(), TDataSetState::Browse);
    // Leaving the row and coming back shows that the value was stored and not just held in the
    // edit.
    T.First();
    EXPECT_EQ(T.FieldByName("Name").AsString(), "CHANGED");
}

TEST_F(TNavigationTest, CancelledInsertReturnsToTheRowBefore) {
    T.MoveBy(2);
    T.Append();
    T.FieldByName("Id").SetAsInteger(99);
    T.Cancel();
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(T.RecordCount(), 5);
}

TEST_F(TNavigationTest, PostedInsertBecomesTheCurrentRow) {
    AddOwner(T, 42, "NEW");
    EXPECT_EQ(Id(), 42);
    T.Prior();
    // The new row sorts by insertion, so row 5 lies directly before it.
    EXPECT_EQ(Id(), 5);
    EXPECT_EQ(T.RecordCount(), 6);
}

TEST_F(TNavigationTest, RowsOfAnotherConnectionAppearAfterRefresh) {
    T.MoveBy(1);
    // The engine works with a connection per thread, so this thread's insert is committed outside
    // T's connection. The release has to run in the same thread, after its table is closed.
    std::thread other([&] {
        TTable o;
        o.SetDatabase(Db.get());
        o.SetTableName("QzOwner");
        o.Open();
        AddOwner(o, 6, "OTHER");
        o.Close();
        Db->ReleaseThreadConnection();
    });
    other.join();
    T.Refresh();
    // Refresh picks up the sixth row but keeps the cursor on the row it was on.
    EXPECT_EQ(Id(), 2);
    EXPECT_EQ(T.RecordCount(), 6);
}

TEST_F(TNavigationTest, EmptyTableHasEofAndBofAndReadsNull) {
    T.EmptyTable();
    EXPECT_TRUE(T.IsEmpty());
    EXPECT_TRUE(T.Eof());
    EXPECT_TRUE(T.Bof());
    EXPECT_TRUE(T.FieldByName("Name").IsNull());
    EXPECT_EQ(T.RecordCount(), 0);
    EXPECT_THROW(T.Delete(), EDatabaseError);
}

TEST_F(TNavigationTest, EditOnAnEmptyTableAppends) {
    T.EmptyTable();
    T.Edit();
    EXPECT_EQ(T.State(), TDataSetState::Insert);
}

TEST_F(TNavigationTest, WritingOutsideEditIsRefused) {
    try {
        T.FieldByName("Name").SetAsString("X");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), EDatabaseError::TKind::State);
    }
}

TEST_F(TNavigationTest, AWalkDoesNotHoldAnOldSnapshotAgainstLaterWrites) {
    T.Next();  // a walk keeps one read snapshot for its rows
    std::thread other([&] {
        Db->ExecSQL("UPDATE QzOwner SET City = 'ELSEWHERE' WHERE Id = 5");
        Db->ReleaseThreadConnection();
    });
    other.join();
    // Writing after another connection committed must not fail on the walk's old snapshot.
    T.Edit();
    T.FieldByName("Name").SetAsString("POSTED");
    T.Post();
    EXPECT_EQ(Db->RowCount("QzOwner", "City = 'ELSEWHERE'"), 1);
    // Row 5 was changed after the walk had begun; reading the new city shows that the old snapshot
    // is gone once the edit is posted.
    T.Last();
    EXPECT_EQ(T.FieldByName("City").AsString(), "ELSEWHERE");
}
