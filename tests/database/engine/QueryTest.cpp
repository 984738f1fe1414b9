/*
 * Checks queries: opening a SELECT as read-only rows, executing a statement that changes rows, and
 * reading forward through a callback without opening. The fixture fills three rows through a table
 * of its own and hands the tests an unopened query Q. Other parts cover finding fields by name in
 * several encodings, cells that stay with their row and column, and codec columns, which are
 * stored encoded and read decoded. The forward-read tests use an opened query as the reference for
 * what each row should contain.
 */
#include "EngineFixture.h"

#include "database/engine/ColumnCodec.h"
#include "database/engine/Query.h"

class TQueryTest : public TEngineTest {
protected:
    void SetUp() override {
        TEngineTest::SetUp();
        Db->CreateTable(OwnerDef());
        // The table is local to the set-up, so the tests meet the rows only through the query or
        // through tables they open themselves.
        TTable t;
        t.SetDatabase(Db.get());
        t.SetTableName("QzOwner");
        t.Open();
        AddOwner(t, 1, "SMITH", "AUSTIN", QDate(1970, 1, 1));
        AddOwner(t, 2, "JONES", "DALLAS");
        AddOwner(t, 3, "BROWN", "AUSTIN");
        Q.SetDatabase(Db.get());
    }
    TQuery Q;
};

TEST_F(TQueryTest, SelectWithParametersGivesTypedReadOnlyRows) {
    Q.SetSQL("SELECT Id, Name, Born FROM QzOwner WHERE City = :City ORDER BY Name");
    // Parameter names ignore case: the value set as "city" fills :City.
    Q.SetParam("city", "AUSTIN");
    Q.Open();
    EXPECT_EQ(Ids(Q), QList<int>({3, 1}));
    // SMITH comes last by name and is the only row with a birth date to check.
    Q.Last();
    EXPECT_EQ(Q.FieldByName("Born").DataType(), TFieldType::Date);
    EXPECT_EQ(Q.FieldByName("Born").AsDate(), QDate(1970, 1, 1));
    // City is used in the condition but not selected, so the result has no such field.
    EXPECT_EQ(Q.FindField("City"), nullptr);
    EXPECT_THROW(Q.Edit(), EDatabaseError);
    EXPECT_THROW(Q.Append(), EDatabaseError);
}

// A field is found by its name without regard to case whichever encoding the name comes in;
// a name with letters beyond ASCII compares by Unicode case folding.
TEST_F(TQueryTest, FieldsAreFoundByNameWithoutRegardToCaseInEveryEncoding) {
    // Two names longer than the short names compared in one piece, alike up to their last letter.
    const QString longA = QString(70, u'n') + "A", longB = QString(70, u'n') + "B";
    Q.SetSQL(QString::fromUtf8("SELECT Name AS OwnerName, City AS \"Größe\", Id AS %1, Id AS %2 FROM QzOwner")
                 .arg(longA, longB));
    Q.Open();
    enum TEnc { Latin1, Utf16, Utf8 };
    const QString owner = QStringLiteral("OwnerName"), size = QString::fromUtf8("Größe");
    // A comparison by byte count would go wrong for Größe, which has five letters but seven bytes
    // in UTF-8. The names that are one letter short, one letter long or different at the end guard
    // against accepting a mere common start, for short and long names alike.
    const struct {
        const char* Case;
        TEnc Enc;
        QString Name;
        QString Field;  // empty: not found
    } cases[] = {
        {"ASCII, Latin-1, other case", Latin1, "ownername", owner},
        {"ASCII, UTF-16, other case", Utf16, "OWNERNAME", owner},
        {"ASCII, UTF-8, mixed case", Utf8, "oWnErNaMe", owner},
        {"one letter short", Latin1, "OwnerNam", ""},
        {"one letter more", Utf16, "OwnerNames", ""},
        {"last letter differs", Utf8, "OwnerNamf", ""},
        {"umlaut, UTF-16, upper case", Utf16, QString::fromUtf8("GRÖßE"), size},
        {"umlaut, Latin-1, lower case", Latin1, QString::fromUtf8("größe"), size},
        {"umlaut, UTF-8 (more bytes than letters)", Utf8, QString::fromUtf8("GRÖßE"), size},
        {"spelled without umlaut", Utf16, "Groesse", ""},
        {"umlaut differs", Utf8, QString::fromUtf8("Gräße"), ""},
        {"long name, other case", Utf16, longA.toUpper(), longA},
        {"long name differing in its last letter", Latin1, longB.toLower(), longB},
        {"long name one letter short", Utf8, longA.left(70), ""},
        {"long name with another last letter", Utf16, QString(70, u'n') + "C", ""},
    };
    for (const auto& c : cases) {
        // The string views below do not own their text, so these arrays must live as long as the
        // lookup.
        const QByteArray latin1 = c.Name.toLatin1(), utf8 = c.Name.toUtf8();
        const QAnyStringView name = c.Enc == Latin1 ? QAnyStringView(QLatin1StringView(latin1))
                                    : c.Enc == Utf8 ? QAnyStringView(QUtf8StringView(utf8))
                                                    : QAnyStringView(c.Name);
        const TField* field = Q.FindField(name);
        // A field that is not found gives an empty QString, which equals the "" written in the
        // table of cases.
        EXPECT_EQ(field ? field->FieldName() : QString(), c.Field) << c.Case;
    }
}

TEST_F(TQueryTest, AggregatesAndExpressionsTakeTheirValuesType) {
    // None of these columns is a plain table column, so the type has to come from the value:
    // max(Id) is an integer and the joined text is Alpha.
    Q.SetSQL("SELECT count(*) AS N, max(Id) AS M, 'x' || Name AS T FROM QzOwner");
    Q.Open();
    EXPECT_EQ(Q.FieldByName("N").AsInteger(), 3);
    EXPECT_EQ(Q.FieldByName("M").DataType(), TFieldType::Integer);
    EXPECT_EQ(Q.FieldByName("T").DataType(), TFieldType::Alpha);
    EXPECT_EQ(Db->SelectValue("SELECT max(Id) FROM QzOwner WHERE City = :c", {{"c", "DALLAS"}}).toInt(), 2);
}

TEST_F(TQueryTest, FilterOnAQueryNarrowsItsRows) {
    Q.SetSQL("SELECT * FROM QzOwner");
    Q.Open();
    Q.SetFilter("Name = 'JONES'");
    Q.SetFiltered(true);
    // The filter applies on top of the SQL, which stays as it is; switching it off brings back all
    // three rows.
    EXPECT_EQ(Ids(Q), QList<int>({2}));
    Q.SetFiltered(false);
    EXPECT_EQ(Q.RecordCount(), 3);
    ASSERT_TRUE(Q.Locate("Name", QVariant("brown"), loCaseInsensitive));
    EXPECT_EQ(Q.FieldByName("Id").AsInteger(), 3);
}

TEST_F(TQueryTest, RowsWithNullCellsKeepEachValueInItsColumn) {
    // Jones has no birth date: the NULL between two set cells must not shift the row's values.
    Q.SetSQL("SELECT Born, Name, Id, City FROM QzOwner ORDER BY Id");
    Q.Open();
    Q.Next();
    EXPECT_TRUE(Q.FieldByName("Born").IsNull());
    EXPECT_EQ(Q.FieldByName("Name").AsString(), "JONES");
    EXPECT_EQ(Q.FieldByName("City").AsString(), "DALLAS");
    Q.Next();
    EXPECT_EQ(Q.FieldByName("Name").AsString(), "BROWN");
    EXPECT_TRUE(Q.FieldByName("Born").IsNull());
    ASSERT_TRUE(Q.Locate("Born", QVariant(QDate(1970, 1, 1)), 0));
    EXPECT_EQ(Q.FieldByName("Id").AsInteger(), 1);
    // Only row 3 fits both values: row 1 is in AUSTIN but has a birth date, and row 2 has none but
    // is in DALLAS.
    ASSERT_TRUE(Q.Locate("Born;City", QVariantList{QVariant(), "AUSTIN"}, 0));
    EXPECT_EQ(Q.FieldByName("Id").AsInteger(), 3);
    // Closing and opening again must start from a fresh result, with nothing left of the cursor or
    // the cells read before.
    Q.Close();
    Q.Open();
    EXPECT_EQ(Ids(Q), QList<int>({1, 2, 3}));
}

// A row's cells are read one column at a time, when asked: columns read in any order, rows
// visited again and a result of many rows (more cells than any one block holds) keep each
// value with its own row and column.
TEST_F(TQueryTest, CellsReadOneByOneStayWithTheirRowAndColumn) {
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    // Ids divisible by 3 get no city and those divisible by 7 get a date, so empty cells fall in
    // changing places: 21 has a date and no city, 22 a city and no date.
    for (int id = 4; id <= 300; ++id)
        AddOwner(t, id, QStringLiteral("OWNER %1").arg(id), id % 3 ? QStringLiteral("CITY %1").arg(id) : QString(),
                 id % 7 ? QDate() : QDate(2000, 1, 1).addDays(id));
    Q.SetSQL("SELECT Born, Name, Id, City FROM QzOwner WHERE Id >= 4 ORDER BY Id DESC");
    Q.Open();
    ASSERT_EQ(Q.RecordCount(), 297);
    // Reads the columns in another order than the SELECT lists them, so a cell taken by position
    // in the reading order would show up as wrong.
    auto check = [this](int id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Q.FieldByName("City").AsString(), id % 3 ? QStringLiteral("CITY %1").arg(id) : QString());
        EXPECT_EQ(Q.FieldByName("Id").AsInteger(), id);
        EXPECT_EQ(Q.FieldByName("Born").IsNull(), id % 7 != 0);
        EXPECT_EQ(Q.FieldByName("Name").AsString(), QStringLiteral("OWNER %1").arg(id));
    };
    for (int id = 300; id >= 4; --id, Q.Next())
        check(id);
    Q.Last();
    Q.Prior();
    // The order is descending: Last is on 4 and the row before it is 5.
    check(5);
    Q.First();
    EXPECT_EQ(Q.FieldByName("Name").AsString(), "OWNER 300");
    Q.MoveBy(100);
    // First is on 300, and 100 rows further on is 200.
    check(200);
}

TEST_F(TQueryTest, ExecSqlChangesRowsAndCountsThem) {
    Q.SetSQL("DELETE FROM QzOwner WHERE City = :City");
    Q.SetParam("City", "AUSTIN");
    // Rows 1 and 3 are in AUSTIN, which leaves one row in the table.
    EXPECT_EQ(Q.ExecSQL(), 2);
    EXPECT_EQ(Db->RowCount("QzOwner"), 1);
}

TEST_F(TQueryTest, BadSqlUnknownTablesAndMissingParametersAreReported) {
    Q.SetSQL("SELECT * FROM QzNothing");
    EXPECT_THROW(Q.Open(), EDatabaseError);
    Q.SetSQL("SELEC nonsense");
    EXPECT_THROW(Q.Open(), EDatabaseError);
    Q.SetSQL("SELECT * FROM QzOwner WHERE Id = :Id");
    // Makes sure that no value for :Id is set, so opening has to fail on the missing parameter.
    Q.ClearParams();
    EXPECT_THROW(Q.Open(), EDatabaseError);
    EXPECT_FALSE(Q.Active());
}

TEST_F(TQueryTest, ParameterValuesNeverBecomeSql) {
    Q.SetSQL("SELECT Id FROM QzOwner WHERE Name = :Name");
    Q.SetParam("Name", "x' OR '1'='1");
    Q.Open();
    // Pasted into the SQL text, this value would make the condition true for each row; as a bound
    // value it is just a name nobody has.
    EXPECT_TRUE(Q.IsEmpty());
}

namespace {
// Stands in for the cipher: reverses the text and marks it.
QString Reversed(const QString& s) {
    QString r;
    for (auto it = s.crbegin(); it != s.crend(); ++it)
        r += *it;
    return r;
}

class TReverseCodec : public TColumnCodec {
public:
    QString Encode(const QString& plain) const override {
        // The leading = marks encoded text, so "secret" is stored as "=terces" and Decode can tell
        // it from plain text.
        return "=" + Reversed(plain);
    }
    QString Decode(const QString& stored) const override {
        // Refuses unmarked text instead of returning it, which the last step of the codec test
        // depends on.
        if (!stored.startsWith('='))
            throw EDatabaseError("not cipher text");
        return Reversed(stored.mid(1));
    }
};
} // namespace

TEST_F(TEngineTest, CodecColumnsAreEncodedOnWriteAndDecodedOnRead) {
    Db->CreateTable(OwnerDef());
    auto codec = std::make_shared<TReverseCodec>();
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    // Column names match without regard to case, and a name the table does not have is accepted
    // without an error.
    t.SetCodec(codec, {"notes", "Nothere"});
    t.Open();
    EXPECT_TRUE(t.IsCodecColumn("Notes"));
    EXPECT_FALSE(t.IsCodecColumn("Name"));
    t.Append();
    t.FieldByName("Id").SetAsInteger(1);
    t.FieldByName("Notes").SetAsString("secret");
    t.FieldByName("Name").SetAsString("plain");
    EXPECT_EQ(t.FieldByName("Notes").AsString(), "secret");
    // The encoding happens when the field is set, so the stored form is there before Post.
    EXPECT_EQ(t.FieldByName("Notes").StoredValue().toString(), "=terces");
    t.Post();
    EXPECT_EQ(t.FieldByName("Notes").AsString(), "secret");
    // Reading through Db goes past the codec and shows what is really in the column.
    EXPECT_EQ(Db->SelectValue("SELECT Notes FROM QzOwner").toString(), "=terces");
    EXPECT_EQ(Db->SelectValue("SELECT Name FROM QzOwner").toString(), "plain");

    // A stored value copied as it is stays cipher text.
    t.Append();
    t.FieldByName("Id").SetAsInteger(2);
    // Takes the value as already encoded; sending it through Encode would encode it twice, and the
    // field would then read "=cba" instead of "abc".
    t.FieldByName("Notes").SetStoredValue("=cba");
    EXPECT_EQ(t.FieldByName("Notes").AsString(), "abc");
    t.Post();

    TQuery q;
    q.SetDatabase(Db.get());
    q.SetSQL("SELECT Id, Notes FROM QzOwner ORDER BY Id");
    // A query has a codec setting of its own; it does not take over the one given to the table.
    q.SetCodec(codec, {"Notes"});
    q.Open();
    q.Last();
    EXPECT_EQ(q.FieldByName("Notes").AsString(), "abc");

    // A stored value that is no cipher text fails the read, not silently.
    Db->ExecSQL("UPDATE QzOwner SET Notes = 'plain' WHERE Id = 1");
    // Refresh and First must get through although row 1 now holds plain text. The error belongs to
    // reading the field, where the value is decoded.
    t.Refresh();
    t.First();
    EXPECT_THROW(t.FieldByName("Notes").AsString(), EDatabaseError);
}

// --- forward read ---------------------------------------------------------------------------

// Each row handed over by a forward read reads as the same row of the opened query: typed
// fields in their text form, NULL cells, expression columns, parameters and the filter.
TEST_F(TQueryTest, ReadForwardGivesTheRowsAnOpenQueryGives) {
    {
        TTable t;
        t.SetDatabase(Db.get());
        t.SetTableName("QzOwner");
        t.Open();
        // The literal is split before the d because a hex escape takes in every hex digit that
        // follows, and d is one.
        AddOwner(t, 4, QString::fromUtf8("\xc3\x89MILE"), QString::fromUtf8("\xc5\x81\xc3\xb3" "d\xc5\xba"));
        // Row 1 gets the types the other rows leave empty, so the first case meets both set and
        // NULL cells in those columns.
        t.First();
        t.Edit();
        t.FieldByName("Active").SetAsBoolean(true);
        t.FieldByName("Fee").SetAsMoney(123456);
        t.FieldByName("Notes").SetAsString("long note");
        t.Post();
    }
    const struct {
        const char* Name;
        const char* Sql;
        const char* Filter;
    } cases[] = {
        {"every type and NULL cells", "SELECT * FROM QzOwner ORDER BY Id", nullptr},
        {"expressions typed by their values",
         "SELECT Id * 2 AS Twice, 'x' || Name AS Tagged, NULL AS NoValue, Id / 2.0 AS Half, Born FROM QzOwner", nullptr},
        {"a parameter", "SELECT Id, Name FROM QzOwner WHERE City = :City ORDER BY Name", nullptr},
        {"the filter", "SELECT Id, Name, City FROM QzOwner", "City = 'AUSTIN'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both queries are prepared by the same steps, so a difference in the rows can only come
        // from the way of reading. City is set even where the SQL has no such parameter, which the
        // query has to accept.
        auto prepare = [&](TQuery& q) {
            q.SetDatabase(Db.get());
            q.SetSQL(c.Sql);
            q.SetParam("City", "AUSTIN");
            if (c.Filter) {
                q.SetFilter(c.Filter);
                q.SetFiltered(true);
            }
        };
        TQuery open;
        prepare(open);
        open.Open();
        QStringList columns = open.FieldNames();
        QList<QStringList> wanted;
        for (open.First(); !open.Eof(); open.Next()) {
            QStringList row;
            // NULL gets a text of its own, since it would otherwise look the same as an empty
            // string.
            for (const QString& name : columns)
                row << (open.FieldByName(name).IsNull() ? QStringLiteral("<null>") : open.FieldByName(name).AsString());
            wanted << row;
        }
        open.Close();

        TQuery forward;
        prepare(forward);
        // Cell i of a forward row belongs to column i of the list asked for. As the list is
        // reversed here, the loop in the callback runs backwards to bring the values into the
        // order of the wanted rows.
        std::reverse(columns.begin(), columns.end());  // any order of the columns asked
        QList<QStringList> read;
        forward.ReadForward(columns, [&](const TQueryRow& row) {
            EXPECT_EQ(row.Count(), columns.size());
            QStringList values;
            for (int i = row.Count() - 1; i >= 0; --i) {
                // The + put in beforehand shows that AppendText adds to the text and does not
                // replace it. For a NULL cell it must return false and add just as little as
                // AsString gives.
                QString appended = QStringLiteral("+");
                const bool set = row.AppendText(i, appended);
                EXPECT_EQ(set, !row.IsNull(i));
                EXPECT_EQ(appended, QStringLiteral("+") + row.AsString(i));
                values << (row.IsNull(i) ? QStringLiteral("<null>") : row.AsString(i));
            }
            read << values;
        });
        EXPECT_FALSE(forward.Active());
        // Two empty results would be equal as well, so this keeps a case from passing without
        // having compared a row.
        EXPECT_FALSE(wanted.isEmpty());
        EXPECT_EQ(read, wanted);
    }
}

TEST_F(TQueryTest, ReadForwardOfNoRowsUnknownColumnsAndFailingCallers) {
    int calls = 0;
    Q.SetSQL("SELECT Id FROM QzOwner WHERE Id > 99");
    Q.ReadForward({"Id"}, [&](const TQueryRow&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Q.Active());

    Q.SetSQL("SELECT Id, Name FROM QzOwner");
    try {
        // City exists in the table but is not selected, so for this query it is an unknown column.
        Q.ReadForward({"Id", "City"}, [&](const TQueryRow&) { ++calls; });
        ADD_FAILURE() << "an unknown column was read";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), EDatabaseError::TKind::NotFound);
    }
    // The columns are checked before the first row is handed over, so the callback has not run
    // even once.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Q.Active());

    // A caller that gives up halfway leaves the query closed and usable.
    EXPECT_THROW(Q.ReadForward({"Name"}, [&](const TQueryRow&) { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    EXPECT_FALSE(Q.Active());
    // Opening afterwards shows that the abandoned read left no running statement in the way.
    Q.Open();
    EXPECT_EQ(Q.RecordCount(), 3);
    // Not while open: the open rows stay as they are.
    EXPECT_THROW(Q.ReadForward({"Name"}, [&](const TQueryRow&) { ++calls; }), EDatabaseError);
    EXPECT_TRUE(Q.Active());
    // The count covers the whole test: no rows, an unknown column and an open query each have to
    // end without a call to the counting callbacks.
    EXPECT_EQ(calls, 0);
}
