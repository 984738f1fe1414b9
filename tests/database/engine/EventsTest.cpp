/*
 * Checks the order in which a table cursor raises its events, then how transactions and bookmarks
 * behave. In TEventsTest a recorder hooked to T appends the name of each raised event to Log, and
 * Take returns the log and empties it, so a comparison covers just the operations since the
 * previous Take. Some cases swap in a handler that throws or fills a new row. The transaction and
 * bookmark cases use the base fixture with tables of their own and record nothing.
 */
#include "EngineFixture.h"

#include "database/engine/Transaction.h"

// The events the data modules hook, in the order the old datasets raised them.
class TEventsTest : public TEngineTest {
protected:
    // T is left closed, so a test can still change handlers or field defaults before it opens the
    // table.
    void SetUp() override {
        TEngineTest::SetUp();
        Db->CreateTable(OwnerDef());
        T.SetDatabase(Db.get());
        T.SetTableName("QzOwner");
        // The outer call fixes the name and the inner function is the handler. Keeping the bare
        // pointer works because the names are string literals.
        auto rec = [this](const char* name) { return [this, name](TDataSet&) { Log.append(name); }; };
        T.Events.AfterOpen = rec("AfterOpen");
        T.Events.BeforeClose = rec("BeforeClose");
        T.Events.AfterClose = rec("AfterClose");
        T.Events.BeforeInsert = rec("BeforeInsert");
        T.Events.OnNewRecord = rec("OnNewRecord");
        T.Events.AfterInsert = rec("AfterInsert");
        T.Events.BeforeEdit = rec("BeforeEdit");
        T.Events.AfterEdit = rec("AfterEdit");
        T.Events.BeforePost = rec("BeforePost");
        T.Events.AfterPost = rec("AfterPost");
        T.Events.BeforeCancel = rec("BeforeCancel");
        T.Events.AfterCancel = rec("AfterCancel");
        T.Events.BeforeDelete = rec("BeforeDelete");
        T.Events.AfterDelete = rec("AfterDelete");
        T.Events.BeforeScroll = rec("BeforeScroll");
        T.Events.AfterScroll = rec("AfterScroll");
    }
    QStringList Take() {
        QStringList l = Log;
        Log.clear();
        return l;
    }
    TTable T;
    QStringList Log;
};

TEST_F(TEventsTest, EachOperationRaisesItsEventsInOrder) {
    T.Open();
    EXPECT_EQ(Take(), QStringList({"AfterOpen"}));  // empty: no scroll

    T.Append();
    // Inserting moves the cursor to the new row, so the scroll pair is interleaved with the insert
    // events. OnNewRecord comes before AfterInsert, which therefore sees the row already filled.
    EXPECT_EQ(Take(), QStringList({"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    T.FieldByName("Id").SetAsInteger(1);
    T.Post();
    EXPECT_EQ(Take(), QStringList({"BeforePost", "AfterPost"}));

    T.Edit();
    EXPECT_EQ(Take(), QStringList({"BeforeEdit", "AfterEdit"}));
    T.Cancel();
    EXPECT_EQ(Take(), QStringList({"BeforeCancel", "AfterCancel"}));

    AddOwner(T, 2, "B");
    // Throws away the events of the helper's append and post.
    Take();
    T.First();
    EXPECT_EQ(Take(), QStringList({"BeforeScroll", "AfterScroll"}));
    T.Next();
    EXPECT_EQ(Take(), QStringList({"BeforeScroll", "AfterScroll"}));

    // The cursor stands on row 2, and the delete moves it to another row, so the scroll events mix
    // with the delete events.
    T.Delete();
    EXPECT_EQ(Take(), QStringList({"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));

    T.Close();
    EXPECT_EQ(Take(), QStringList({"BeforeClose", "AfterClose"}));
    T.Open();
    // Row 1 is still there, so this open also scrolls, unlike the first one on an empty table.
    EXPECT_EQ(Take(), QStringList({"AfterOpen", "AfterScroll"}));
}

TEST_F(TEventsTest, NavigationWhileEditingPostsBeforeItScrolls) {
    T.Open();
    AddOwner(T, 1, "A");
    AddOwner(T, 2, "B");
    T.First();
    T.Edit();
    T.FieldByName("Name").SetAsString("X");
    Take();
    // Leaving a row under edit posts it first; both post events come before the first scroll
    // event.
    T.Next();
    EXPECT_EQ(Take(), QStringList({"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
}

TEST_F(TEventsTest, AThrowingBeforeHookCancelsTheOperation) {
    T.Open();
    AddOwner(T, 1, "A");
    T.Events.BeforeEdit = [](TDataSet&) { throw EDatabaseError("The standard default template cannot be renamed."); };
    // The exception reaches the caller and the state stays Browse, so a hook can veto an edit.
    EXPECT_THROW(T.Edit(), EDatabaseError);
    EXPECT_EQ(T.State(), TDataSetState::Browse);

    T.Events.BeforeEdit = nullptr;
    T.Events.BeforePost = [](TDataSet&) { throw std::runtime_error("no"); };
    T.Edit();
    T.FieldByName("Name").SetAsString("B");
    // An exception of another type passes through unchanged. The row stays in Edit with "B", and
    // only Cancel brings back the stored "A".
    EXPECT_THROW(T.Post(), std::runtime_error);
    EXPECT_EQ(T.State(), TDataSetState::Edit);
    EXPECT_EQ(T.FieldByName("Name").AsString(), "B");  // the edit is kept
    T.Cancel();
    EXPECT_EQ(T.FieldByName("Name").AsString(), "A");
}

TEST_F(TEventsTest, OnNewRecordSetsValuesThatAreNotCountedAsChanges) {
    T.Events.OnNewRecord = [](TDataSet& ds) { ds.FieldByName("City").SetAsString("AUSTIN"); };
    T.Open();
    T.Append();
    // City is already filled, yet the row counts as unmodified. Post still writes it, as the
    // record count of 1 shows.
    EXPECT_FALSE(T.Modified());
    EXPECT_EQ(T.FieldByName("City").AsString(), "AUSTIN");
    T.Post();
    EXPECT_EQ(T.RecordCount(), 1);
    EXPECT_EQ(T.FieldByName("City").AsString(), "AUSTIN");
}

TEST_F(TEventsTest, FieldDefaultsFillANewRow) {
    Db->SetFieldDefault("QzOwner", "City", "WACO");
    // The default is found although the column name is given in another case.
    EXPECT_EQ(Db->FieldDefault("QzOwner", "city"), "WACO");
    T.Open();
    T.Append();
    EXPECT_EQ(T.FieldByName("City").AsString(), "WACO");
}

TEST_F(TEngineTest, TransactionRollsBackWhenLeftByAnException) {
    Db->CreateTable(OwnerDef());
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    try {
        // No Commit is reached, so unwinding destroys tx and rolls back both owners.
        TTransaction tx(*Db);
        AddOwner(t, 1, "A");
        AddOwner(t, 2, "B");
        throw std::runtime_error("deal failed half-way");
    } catch (const std::runtime_error&) {
    }
    // The rows were added through this cursor, so it has to read the table again after the
    // rollback.
    t.Refresh();
    EXPECT_EQ(t.RecordCount(), 0);
    {
        TTransaction tx(*Db);
        AddOwner(t, 3, "C");
        {
            // Ends without a Commit inside the outer transaction: row 4 goes, while row 3 is kept
            // by the outer Commit.
            TTransaction inner(*Db);
            AddOwner(t, 4, "D");
        }  // inner rolled back alone
        tx.Commit();
    }
    t.Refresh();
    EXPECT_EQ(Ids(t), QList<int>({3}));
    TTransaction done(*Db);
    done.Commit();
    // A transaction can be committed once; a second Commit raises.
    EXPECT_THROW(done.Commit(), EDatabaseError);
}

TEST_F(TEngineTest, BookmarksSurviveInsertsDeletesAndReordering) {
    TTableDef d = OwnerDef();
    TIndexDef byName;
    byName.Name = "ByName";
    byName.Fields = {"Name"};
    d.Indexes = {byName};
    Db->CreateTable(d);
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    AddOwner(t, 1, "M");
    AddOwner(t, 2, "Q");
    // The cursor is on the row just posted, so the mark stands for id 2, "Q".
    const TBookmark mark = t.GetBookmark();
    AddOwner(t, 3, "A");
    AddOwner(t, 4, "Z");
    ASSERT_TRUE(t.Locate("Name", QVariant("A")));
    t.Delete();
    // After the delete of "A", the name order is M (1), Q (2), Z (4). Last moves away to 4, so
    // returning to id 2 must come from the mark, and Next then gives 4.
    t.SetIndexName("ByName");
    t.Last();
    ASSERT_TRUE(t.BookmarkValid(mark));
    t.GotoBookmark(mark);
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 2);
    t.Next();
    EXPECT_EQ(t.FieldByName("Id").AsInteger(), 4);
    t.GotoBookmark(mark);
    t.Delete();
    // A mark whose row is deleted turns invalid, and going to it raises instead of landing on a
    // neighbour.
    EXPECT_FALSE(t.BookmarkValid(mark));
    EXPECT_THROW(t.GotoBookmark(mark), EDatabaseError);
}
