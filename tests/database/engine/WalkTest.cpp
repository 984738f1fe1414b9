#include <QMap>
#include <functional>
#include <thread>

#include "EngineFixture.h"
#include "database/engine/Transaction.h"

// A forward walk over a wide table reads the rows ahead in runs. Whatever happens in the
// middle of the walk, every row must read as it would if it were fetched on its own at that
// moment: writes through this thread show at once, another connection's commits once the
// walk's snapshot is let go (Refresh), and never a row from before either.
namespace {
constexpr int RowTotal = 700;  // several runs, the last ones the longest
constexpr int ActAt = 300;     // the walk stops here for the action, in the middle of a run
constexpr int Ahead = 305;     // a row the current run already holds

struct TWalkResult {
    QList<int> Ids;
    QMap<int, QString> Names;   // last name read per id
    QMap<int, QString> Extras;  // C17, once asked for
};

struct TWalkCase {
    const char* Behaviour;
    // Runs on the walking table standing on ActAt (Other: a second cursor on the same table).
    std::function<void(TDatabase&, TTable& walk, TTable& other)> Act;
    std::function<void(const TWalkResult&)> Check;
    bool ReadsExtra = false;  // from the action on, the walk also reads C17
};

void PrintTo(const TWalkCase& c, std::ostream* os) { *os << c.Behaviour; }

QString Name(int id) { return QStringLiteral("N%1").arg(id); }

QList<int> Range(int from, int to) {
    QList<int> ids;
    for (int i = from; i <= to; ++i)
        ids.append(i);
    return ids;
}

void OtherThread(TDatabase& db, const QString& sql) {
    std::thread t([&] {
        db.ExecSQL(sql);
        db.ReleaseThreadConnection();
    });
    t.join();
}

void ExpectNamesAsWritten(const TWalkResult& r, const QMap<int, QString>& changed = {}) {
    for (auto it = r.Names.constBegin(); it != r.Names.constEnd(); ++it)
        EXPECT_EQ(it.value(), changed.value(it.key(), Name(it.key()))) << "row " << it.key();
}
} // namespace

class TWalkTest : public TEngineTest, public ::testing::WithParamInterface<TWalkCase> {
protected:
    void SetUp() override {
        TEngineTest::SetUp();
        // Wider than a table read whole, so only the columns asked for are fetched.
        TTableDef d;
        d.Name = "QzWide";
        d.Fields = {Field("Id", TFieldType::Integer), Field("Name", TFieldType::Alpha, 20)};
        for (int i = 2; i < 30; ++i)
            d.Fields.append(Field(QStringLiteral("C%1").arg(i), TFieldType::Alpha, 10));
        Db->CreateTable(d);
        TTable t;
        t.SetDatabase(Db.get());
        t.SetTableName("QzWide");
        t.Open();
        TTransaction tx(*Db);
        for (int id = 1; id <= RowTotal; ++id) {
            t.Append();
            t.FieldByName("Id").SetAsInteger(id);
            t.FieldByName("Name").SetAsString(Name(id));
            t.FieldByName("C17").SetAsString(QStringLiteral("X%1").arg(id));
            t.Post();
        }
        tx.Commit();
    }
};

TEST_P(TWalkTest, EveryRowReadsAsFetchedAlone) {
    TTable walk, other;
    for (TTable* t : {&walk, &other}) {
        t->SetDatabase(Db.get());
        t->SetTableName("QzWide");
        t->Open();
    }
    TWalkResult r;
    TField& id = walk.FieldByName("Id");
    TField& name = walk.FieldByName("Name");
    bool acted = false;
    auto read = [&] {
        const int i = int(id.AsInteger());
        r.Ids.append(i);
        r.Names[i] = name.AsString();
        if (acted && GetParam().ReadsExtra)
            r.Extras[i] = walk.FieldByName("C17").AsString();
        return i;
    };
    for (walk.First(); !walk.Eof(); walk.Next()) {
        if (read() == ActAt && !acted) {
            acted = true;
            GetParam().Act(*Db, walk, other);
            read();
        }
    }
    ASSERT_TRUE(acted);
    GetParam().Check(r);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, TWalkTest,
    ::testing::Values(
        TWalkCase{"plain_walk", [](TDatabase&, TTable&, TTable&) {},
                  [](const TWalkResult& r) {
                      QList<int> ids = Range(1, RowTotal);
                      ids.insert(ActAt, ActAt);
                      EXPECT_EQ(r.Ids, ids);
                      ExpectNamesAsWritten(r);
                  }},
        TWalkCase{"edit_ahead_through_another_cursor",
                  [](TDatabase&, TTable&, TTable& other) {
                      ASSERT_TRUE(other.Locate("Id", Ahead));
                      other.Edit();
                      other.FieldByName("Name").SetAsString("CHANGED");
                      other.Post();
                  },
                  [](const TWalkResult& r) { ExpectNamesAsWritten(r, {{Ahead, "CHANGED"}}); }},
        TWalkCase{"delete_ahead_through_another_cursor",
                  [](TDatabase&, TTable&, TTable& other) {
                      ASSERT_TRUE(other.Locate("Id", Ahead));
                      other.Delete();
                  },
                  [](const TWalkResult& r) {
                      // The walk's list still has the row; gone, it reads empty.
                      EXPECT_FALSE(r.Ids.contains(Ahead));
                      EXPECT_EQ(r.Ids.count(0), 1);
                      EXPECT_EQ(r.Names.value(0), QString());
                      EXPECT_EQ(r.Ids.size(), RowTotal + 1);
                  }},
        TWalkCase{"edit_of_the_current_row",
                  [](TDatabase&, TTable& walk, TTable&) {
                      walk.Edit();
                      walk.FieldByName("Name").SetAsString("MINE");
                      walk.Post();
                  },
                  [](const TWalkResult& r) {
                      EXPECT_EQ(r.Ids.size(), RowTotal + 1);
                      ExpectNamesAsWritten(r, {{ActAt, "MINE"}});
                  }},
        TWalkCase{"another_connection_commits_then_refresh",
                  [](TDatabase& db, TTable& walk, TTable&) {
                      OtherThread(db, QStringLiteral("UPDATE QzWide SET Name = 'FRESH' WHERE Id = %1").arg(Ahead));
                      walk.Refresh();
                  },
                  [](const TWalkResult& r) { ExpectNamesAsWritten(r, {{Ahead, "FRESH"}}); }},
        TWalkCase{"another_connection_commits_while_the_walk_holds_its_snapshot",
                  [](TDatabase& db, TTable&, TTable&) {
                      OtherThread(db, QStringLiteral("UPDATE QzWide SET Name = 'LATER' WHERE Id = %1").arg(Ahead));
                  },
                  [](const TWalkResult& r) { ExpectNamesAsWritten(r); }},
        TWalkCase{"another_connection_commits_then_a_locate_elsewhere",
                  [](TDatabase& db, TTable&, TTable& other) {
                      OtherThread(db, QStringLiteral("UPDATE QzWide SET Name = 'SEEN' WHERE Id = %1").arg(Ahead));
                      ASSERT_TRUE(other.Locate("Id", 1));
                  },
                  [](const TWalkResult& r) { ExpectNamesAsWritten(r, {{Ahead, "SEEN"}}); }},
        TWalkCase{"filter_set_mid_walk",
                  [](TDatabase&, TTable& walk, TTable&) {
                      walk.SetFilter("Id > 650");
                      walk.SetFiltered(true);
                  },
                  [](const TWalkResult& r) {
                      EXPECT_EQ(r.Ids.mid(ActAt), Range(651, RowTotal));
                      ExpectNamesAsWritten(r);
                  }},
        TWalkCase{"back_to_a_bookmark",
                  [](TDatabase&, TTable& walk, TTable& other) {
                      ASSERT_TRUE(other.Locate("Id", 40));
                      walk.GotoBookmark(other.GetBookmark());
                  },
                  [](const TWalkResult& r) {
                      EXPECT_EQ(r.Ids.mid(ActAt - 1, 3), QList<int>({ActAt, 40, 41}));
                      EXPECT_EQ(r.Ids.size(), ActAt + RowTotal - 40 + 1);
                      ExpectNamesAsWritten(r);
                  }},
        TWalkCase{"steps_back",
                  [](TDatabase&, TTable& walk, TTable&) {
                      walk.Prior();
                      walk.Prior();
                  },
                  [](const TWalkResult& r) {
                      EXPECT_EQ(r.Ids.mid(ActAt - 1, 3), QList<int>({ActAt, ActAt - 2, ActAt - 1}));
                      ExpectNamesAsWritten(r);
                  }},
        TWalkCase{"a_field_first_asked_for_mid_walk",
                  [](TDatabase&, TTable& walk, TTable&) { walk.FieldByName("C17").AsString(); },
                  [](const TWalkResult& r) {
                      ExpectNamesAsWritten(r);
                      EXPECT_EQ(r.Extras.size(), RowTotal - ActAt + 1);
                      for (auto it = r.Extras.constBegin(); it != r.Extras.constEnd(); ++it)
                          EXPECT_EQ(it.value(), QStringLiteral("X%1").arg(it.key()));
                  },
                  true},
        TWalkCase{"append_through_the_walking_cursor",
                  [](TDatabase&, TTable& walk, TTable&) {
                      walk.Append();
                      walk.FieldByName("Id").SetAsInteger(RowTotal + 1);
                      walk.FieldByName("Name").SetAsString(Name(RowTotal + 1));
                      walk.Post();
                  },
                  [](const TWalkResult& r) {
                      EXPECT_EQ(r.Ids.mid(ActAt - 1), QList<int>({ActAt, RowTotal + 1}));
                      ExpectNamesAsWritten(r);
                  }}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// The row a locate finds reads as it is then, not as an earlier read of it left it.
TEST_F(TWalkTest, LocatedRowReadsAsItIsAfterWritesAndRefresh) {
    TTable t, other;
    for (TTable* x : {&t, &other}) {
        x->SetDatabase(Db.get());
        x->SetTableName("QzWide");
        x->Open();
    }
    TField& name = t.FieldByName("Name");
    ASSERT_TRUE(t.Locate("Id", 10));
    EXPECT_EQ(name.AsString(), Name(10));

    ASSERT_TRUE(other.Locate("Id", 11));
    other.Edit();
    other.FieldByName("Name").SetAsString("EDITED");
    other.Post();
    ASSERT_TRUE(t.Locate("Id", 11));
    EXPECT_EQ(name.AsString(), "EDITED");

    OtherThread(*Db, "UPDATE QzWide SET Name = 'THREAD' WHERE Id = 12");
    ASSERT_TRUE(t.Locate("Id", 12));
    EXPECT_EQ(name.AsString(), "THREAD");

    ASSERT_TRUE(t.Locate("Id", 13));
    OtherThread(*Db, "UPDATE QzWide SET Name = 'AFTER' WHERE Id = 13");
    t.Refresh();
    EXPECT_EQ(name.AsString(), "AFTER");

    // Asked for after the locate: fetched, and the located row still reads whole.
    EXPECT_EQ(t.FieldByName("C17").AsString(), "X13");
    ASSERT_TRUE(t.Locate("Id", 14));
    EXPECT_EQ(t.FieldByName("C17").AsString(), "X14");
    EXPECT_EQ(name.AsString(), Name(14));

    // Searches whose rows are not read, then one that is.
    for (int i = 20; i < 25; ++i)
        ASSERT_TRUE(t.Locate("Id", i));
    ASSERT_TRUE(t.Locate("Id", 30));
    EXPECT_EQ(name.AsString(), Name(30));
    ASSERT_TRUE(t.Locate("Id", 31));
    EXPECT_EQ(name.AsString(), Name(31));
    EXPECT_EQ(t.FieldByName("C17").AsString(), "X31");
}
