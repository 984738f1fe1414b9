#include "EngineFixture.h"

#include "database/engine/ColumnCodec.h"

namespace {

// Stands in for the cipher (reversed text behind "=") and counts what it enciphers.
class TCountingCodec : public TColumnCodec {
public:
    QString Encode(const QString& plain) const override {
        ++Encoded;
        return "=" + Reversed(plain);
    }
    QString Decode(const QString& stored) const override {
        ++Decoded;
        return Prefix + Reversed(stored.mid(1));
    }
    mutable int Encoded = 0;
    mutable int Decoded = 0;
    QString Prefix;  // put before every clear text: tells two codecs apart

private:
    static QString Reversed(const QString& s) {
        QString r;
        for (auto it = s.crbegin(); it != s.crend(); ++it)
            r += *it;
        return r;
    }
};

// Opens the owner table with its Notes column enciphered by codec.
void OpenOwners(TTable& t, TDatabase* db, std::shared_ptr<TCountingCodec> codec) {
    t.SetDatabase(db);
    t.SetTableName("QzOwner");
    t.SetCodec(std::move(codec), {"Notes"});
    t.Open();
}

struct TAssignCase {
    const char* Name;
    const char* Setup;      // SQL run on the row before it is read
    const char* Column;
    const char* Before;     // assigned first in the same edit (nullptr: nothing)
    const char* Value;
    bool Assigned;
    const char* StoredAfter;  // the column as stored after the post (nullptr: NULL)
};

void PrintTo(const TAssignCase& c, std::ostream* os) { *os << c.Name; }

class FieldAssign : public TEngineTest, public ::testing::WithParamInterface<TAssignCase> {};

// One owner row: Name 'ANN', City NULL, Notes 'secret' enciphered.
TEST_P(FieldAssign, WritesOnlyAValueTheRowDoesNotHoldYet) {
    const TAssignCase& c = GetParam();
    Db->CreateTable(OwnerDef());
    Db->ExecSQL("INSERT INTO QzOwner (Id, Name, Notes) VALUES (1, 'ANN', '=terces')");
    if (*c.Setup)
        Db->ExecSQL(QString::fromLatin1(c.Setup));
    auto codec = std::make_shared<TCountingCodec>();
    TTable t;
    OpenOwners(t, Db.get(), codec);
    t.First();
    t.Edit();
    TField& field = t.FieldByName(QString::fromLatin1(c.Column));
    if (c.Before)
        field.SetAsString(QString::fromLatin1(c.Before));
    EXPECT_EQ(field.SetAsStringIfChanged(QString::fromLatin1(c.Value)), c.Assigned);
    EXPECT_TRUE(t.Modified());  // an edit that assigned the same value still counts as one
    codec->Encoded = 0;
    t.Post();

    const QVariant stored =
        Db->SelectValue(QStringLiteral("SELECT %1 FROM QzOwner WHERE Id = 1").arg(QString::fromLatin1(c.Column)));
    if (c.StoredAfter)
        EXPECT_EQ(stored.toString(), QString::fromLatin1(c.StoredAfter));
    else
        EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
    // Nothing written, nothing enciphered.
    if (!c.Assigned && QByteArray(c.Column) == "Notes")
        EXPECT_EQ(codec->Encoded, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldAssign,
    ::testing::Values(
        TAssignCase{"SameTextIsLeftAlone", "", "Name", nullptr, "ANN", false, "ANN"},
        TAssignCase{"EmptyTextOnNullIsLeftAlone", "", "City", nullptr, "", false, nullptr},
        TAssignCase{"TextEqualOnceCutToTheWidthIsLeftAlone", "UPDATE QzOwner SET Name = 'ABCDEFGHIJ'", "Name",
                    nullptr, "ABCDEFGHIJKL", false, "ABCDEFGHIJ"},
        TAssignCase{"SamePlainTextOfAnEncipheredColumnIsLeftAlone", "", "Notes", nullptr, "secret", false, "=terces"},
        TAssignCase{"OtherTextIsWritten", "", "Name", nullptr, "BOB", true, "BOB"},
        TAssignCase{"CaseCounts", "", "Name", nullptr, "Ann", true, "Ann"},
        TAssignCase{"EmptyTextOnAStoredEmptyStringBecomesNull", "UPDATE QzOwner SET City = ''", "City", nullptr, "",
                    true, nullptr},
        TAssignCase{"EmptyTextOnTextIsWrittenAsNull", "", "Name", nullptr, "", true, nullptr},
        TAssignCase{"TheRowsValueAfterAnotherInTheSameEditIsWritten", "", "Name", "BOB", "ANN", true, "ANN"},
        TAssignCase{"OtherPlainTextOfAnEncipheredColumnIsWritten", "", "Notes", nullptr, "hidden", true, "=neddih"},
        TAssignCase{"ANumberIsAlwaysAssigned", "", "Id", nullptr, "1", true, "1"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TEngineTest, AssigningIfChangedOutsideAnEditRaisesAndAnInsertedRowTakesEveryValue) {
    Db->CreateTable(OwnerDef());
    TTable t;
    t.SetDatabase(Db.get());
    t.SetTableName("QzOwner");
    t.Open();
    AddOwner(t, 1, "ANN");
    EXPECT_THROW(t.FieldByName("Name").SetAsStringIfChanged("BOB"), EDatabaseError);

    t.Append();
    t.FieldByName("Id").SetAsInteger(2);
    EXPECT_TRUE(t.FieldByName("City").SetAsStringIfChanged(""));
    EXPECT_TRUE(t.FieldByName("Name").SetAsStringIfChanged("CAL"));
    t.Post();
    EXPECT_EQ(Db->SelectValue("SELECT Name FROM QzOwner WHERE Id = 2").toString(), "CAL");
}

// A coded column keeps its clear text across reads only while the row stores the same text.
TEST_F(TEngineTest, ACodedColumnReadAgainGivesTheClearTextOfWhatIsStoredNow) {
    Db->CreateTable(OwnerDef());
    Db->ExecSQL("INSERT INTO QzOwner (Id, Name, Notes) VALUES (1, 'ANN', '=terces')");
    Db->ExecSQL("INSERT INTO QzOwner (Id, Name, Notes) VALUES (2, 'BOB', '=rehto')");
    auto codec = std::make_shared<TCountingCodec>();
    TTable t;
    OpenOwners(t, Db.get(), codec);
    auto notesOf = [&](int id) {
        EXPECT_TRUE(t.Locate("Id", id));
        return t.FieldByName("Notes").AsString();
    };
    EXPECT_EQ(notesOf(1), "secret");
    EXPECT_EQ(notesOf(2), "other");
    EXPECT_EQ(notesOf(1), "secret");
    EXPECT_EQ(codec->Decoded, 3);  // another row in between: deciphered again
    EXPECT_EQ(notesOf(1), "secret");
    t.Refresh();
    EXPECT_EQ(t.FieldByName("Notes").AsString(), "secret");
    EXPECT_EQ(codec->Decoded, 3);  // the same row storing the same text

    // Another writer changes the row, and changes it back.
    Db->ExecSQL("UPDATE QzOwner SET Notes = '=wen' WHERE Id = 1");
    EXPECT_EQ(notesOf(1), "new");
    Db->ExecSQL("UPDATE QzOwner SET Notes = '=terces' WHERE Id = 1");
    EXPECT_EQ(notesOf(1), "secret");
    // This dataset's own post.
    t.Edit();
    t.FieldByName("Notes").SetAsString("posted");
    t.Post();
    EXPECT_EQ(notesOf(1), "posted");
    Db->ExecSQL("UPDATE QzOwner SET Notes = NULL WHERE Id = 1");
    EXPECT_TRUE(t.Locate("Id", 1));
    EXPECT_TRUE(t.FieldByName("Notes").IsNull());

    // Another codec reads the same stored text its own way.
    Db->ExecSQL("UPDATE QzOwner SET Notes = '=terces' WHERE Id = 1");
    EXPECT_EQ(notesOf(1), "secret");
    auto other = std::make_shared<TCountingCodec>();
    other->Prefix = "2:";
    t.SetCodec(other, {"Notes"});
    EXPECT_EQ(notesOf(1), "2:secret");
}

} // namespace

// The texts of many fields read in one call are each field's own text, in browse and in an
// edit (values assigned, a coded column, every type of the owner table); a position out of the
// layout raises as Fields does.
TEST_F(TEngineTest, FieldTextsGiveEachFieldsOwnText) {
    Db->CreateTable(OwnerDef());
    Db->ExecSQL("INSERT INTO QzOwner (Id, Name, City, Born, Active, Fee, Notes) "
                "VALUES (7, 'ANN', NULL, '20240229', 1, '1250', '=terces')");
    TTable t;
    OpenOwners(t, Db.get(), std::make_shared<TCountingCodec>());
    t.First();
    const std::vector<int> all{6, 0, 1, 2, 3, 4, 5, 1};
    auto check = [&](const char* when) {
        std::vector<QString> texts(all.size());
        t.FieldTexts(all.data(), qsizetype(all.size()), texts.data());
        for (size_t k = 0; k < all.size(); ++k)
            EXPECT_EQ(texts[k], t.Fields(all[k]).AsString()) << when << ", field " << all[k];
    };
    check("browse");
    EXPECT_EQ(t.FieldByName("Notes").AsString(), "secret");
    t.Edit();
    t.FieldByName("Name").SetAsString("BOB");
    t.FieldByName("City").SetAsString("ELM");
    t.FieldByName("Notes").SetAsString("other");
    t.FieldByName("Fee").SetAsMoney(99);
    check("edit");
    std::vector<QString> texts(2);
    const int name = 1;
    t.FieldTexts(&name, 1, texts.data());
    EXPECT_EQ(texts[0], "BOB");
    const int outside[] = {1, 7};
    EXPECT_THROW(t.FieldTexts(outside, 2, texts.data()), EDatabaseError);
}
