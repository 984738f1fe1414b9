/*
 * Checks that the encrypting table and query classes store listed Memo columns enciphered and show
 * them in clear. The fixture installs a TInitEnc; on opening, a table finds its cipher and field
 * list there by its name, and a query by its SQL. It must therefore be installed before the open.
 * Values are enciphered on the way to the database, and a failure there refuses the post. Raw
 * reads the same column by plain SQL, past the encrypting classes, which lets a test compare the
 * stored text with the text shown.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "common/TempRoot.h"
#include "database/crypto/CipherError.h"
#include "database/crypto/EncQuery.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/StoredForm.h"

namespace {

// The type of Own1ID is the variable part: as Memo the column can hold enciphered text, as Alpha
// it stands for an older table whose identifiers remain plain.
TTableDef RegLike(const QString& name, TFieldType idType) {
    TTableDef def;
    def.Name = name;
    auto field = [](const char* name, TFieldType type, int size) {
        TFieldDef f;
        f.Name = QString::fromLatin1(name);
        f.Type = type;
        f.Size = size;
        return f;
    };
    def.Fields = {field("Control", TFieldType::Alpha, 8), field("Own1ID", idType, idType == TFieldType::Memo ? 1 : 40),
                  field("Own1LastName", TFieldType::Alpha, 45), field("InsEffDate", TFieldType::Memo, 1)};
    return def;
}

class EncTableTest : public TTempRootTest {
protected:
    // Two tables have Own1ID as Memo and one has it as Alpha. QzRegt and QzRegtPg use the
    // registration list, QzRegt2 the companion list, so the tests can vary the list and the column
    // type separately.
    void SetUp() override {
        TTempRootTest::SetUp();
        Folder = TempPath("company");
        Db = &TDatabase::ForFolder(Folder);
        Db->CreateTable(RegLike("QzRegt", TFieldType::Memo));
        Db->CreateTable(RegLike("QzRegt2", TFieldType::Memo));
        Db->CreateTable(RegLike("QzRegtPg", TFieldType::Alpha));
        // Install returns the set-up that was active before, kept here so that TearDown can put it
        // back.
        Previous = TInitEnc::Install(&Init);
    }
    // Init is a member of the fixture and is destroyed with it, so the earlier set-up has to be
    // back in place before then.
    void TearDown() override {
        TInitEnc::Install(Previous);
        TDatabase::Release(Folder);
        TTempRootTest::TearDown();
    }
    // Goes straight to the database and returns the column as stored, enciphered or not. It
    // fetches a single row and asks for no order.
    QVariant Raw(const QString& table, const QString& column) {
        return Db->SelectValue(QStringLiteral("SELECT \"%1\" FROM \"%2\" LIMIT 1").arg(column, table));
    }
    // Own1LastName gets a fixed text in a column outside the lists, which serves as the clear
    // counterpart to Own1ID.
    void AddRow(TTable& t, const QString& control, const QString& id) {
        t.Append();
        t.FieldByName(u"Control").SetAsString(control);
        t.FieldByName(u"Own1ID").SetAsString(id);
        t.FieldByName(u"Own1LastName").SetAsString(QStringLiteral("SMITH"));
        t.Post();
    }

    QString Folder;
    TDatabase* Db = nullptr;
    TInitEnc Init{QStringLiteral("0011223344556677")};
    TInitEnc* Previous = nullptr;
};

// The table is named with ".db" here and still gets the list for QzRegt. No cipher is set by hand:
// opening the table attaches the one from Init.
TEST_F(EncTableTest, ListedMemoColumnIsStoredEncipheredAndReadInClear) {
    TEncTable t;
    t.SetDatabase(Db);
    t.SetTableName(QStringLiteral("QzRegt.db"));
    t.Open();
    EXPECT_EQ(t.EncBase(), &Init.EncBase());
    // The blanks around the value are trimmed when it is stored, and the field shows the trimmed
    // text right after the post.
    AddRow(t, "C1", QStringLiteral("  123-45-6789 "));
    EXPECT_EQ(t.FieldByName(u"Own1ID").AsString(), QStringLiteral("123-45-6789"));
    const QString raw = Raw("QzRegt", "Own1ID").toString();
    EXPECT_TRUE(TEncBase::IsStoredForm(raw)) << qPrintable(raw);
    EXPECT_EQ(Init.EncBase().DecryptString(raw), QStringLiteral("123-45-6789"));
    EXPECT_EQ(Raw("QzRegt", "Own1LastName").toString(), QStringLiteral("SMITH"));
    // Closing and opening again makes the table read the row anew, so the clear text must come
    // from deciphering the stored value.
    t.Close();
    t.Open();
    EXPECT_EQ(t.FieldByName(u"Own1ID").AsString(), QStringLiteral("123-45-6789"));
}

// The cipher works on 8-bit text: such a value would read back with "?" in place of letters.
TEST_F(EncTableTest, TextTheCipherCannotCarryIsRefusedNamingTheFieldAndNothingIsStored) {
    TEncTable t;
    t.SetDatabase(Db);
    t.SetTableName(QStringLiteral("QzRegt"));
    t.Open();
    // Named holds the characters that do not fit, in their order and without the ones that do: of
    // the first value just the omega and the two ideographs. The second is a pair of QChars in a
    // QString and must be named as one character.
    const struct {
        const char* Behaviour;
        const char* Value;
        const char* Named;
    } cases[] = {
        {"greek_and_cjk", "\u03a9mega \u5c71\u7530 123-45-6789", "\u03a9\u5c71\u7530"},
        {"beyond_sixteen_bits", "ID \U0001F600", "\U0001F600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        t.Append();
        t.FieldByName(u"Control").SetAsString(QStringLiteral("C1"));
        t.FieldByName(u"Own1ID").SetAsString(QString::fromUtf8(c.Value));
        try {
            t.Post();
            ADD_FAILURE() << "posted";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains("Own1ID")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Named))) << e.Message().toStdString();
        }
        // The refused row is still being edited. Cancel drops it, so that the next pass can append
        // a new one.
        t.Cancel();
        EXPECT_EQ(Db->RowCount("QzRegt"), 0);
    }
    // The same text in a clear column, and Latin-1 text in the enciphered one, are kept.
    t.Append();
    t.FieldByName(u"Control").SetAsString(QStringLiteral("C2"));
    t.FieldByName(u"Own1ID").SetAsString(QString::fromUtf8("M\u00fcller"));
    t.FieldByName(u"Own1LastName").SetAsString(QString::fromUtf8("\u5c71\u7530"));
    t.Post();
    EXPECT_EQ(t.FieldByName(u"Own1ID").AsString(), QString::fromUtf8("M\u00fcller"));
    EXPECT_EQ(Raw("QzRegt", "Own1LastName").toString(), QString::fromUtf8("\u5c71\u7530"));
}

// When the cryptography library fails, a listed column is never written in clear: the post is
// refused naming the field, and nothing is stored. The failure is real: the test runs itself
// again in a child whose OpenSSL configuration offers no cipher at all.
TEST_F(EncTableTest, ACipherFailureRefusesThePostAndStoresNothing) {
    // The parent sets this variable for the child, which then skips this block and runs the real
    // test below. Without it the child would start a child of its own.
    if (!qEnvironmentVariableIsSet("PW_CIPHER_UNAVAILABLE")) {
        const QString conf = TempPath("no-cipher.cnf");
        QFile file(conf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Activates just OpenSSL's null provider, which offers no algorithms.
        file.write("openssl_conf = openssl_init\n[openssl_init]\nproviders = provider_sect\n"
                   "[provider_sect]\nnull = null_sect\n[null_sect]\nactivate = 1\n");
        file.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // OpenSSL reads its configuration when it starts up in a process, so the setting needs a
        // new process to take effect.
        env.insert("OPENSSL_CONF", conf);
        env.insert("PW_CIPHER_UNAVAILABLE", "1");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=EncTableTest.ACipherFailureRefusesThePostAndStoresNothing"});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // An exit code of 0 could also come from a filter that matched no test, so the output must
        // show that one test ran and passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    // Confirms that the cipher really fails here; otherwise the refusal below would prove nothing.
    EXPECT_THROW(Init.EncBase().EncryptString(QStringLiteral("123-45-6789")), ECipherError);
    TEncTable t;
    t.SetDatabase(Db);
    t.SetTableName(QStringLiteral("QzRegt"));
    t.Open();
    ASSERT_EQ(t.EncBase(), &Init.EncBase());
    t.Append();
    t.FieldByName(u"Control").SetAsString(QStringLiteral("C1"));
    t.FieldByName(u"Own1ID").SetAsString(QStringLiteral("123-45-6789"));
    try {
        t.Post();
        ADD_FAILURE() << "posted";
    } catch (const EDatabaseError& e) {
        // The message has to name the field and carry the reason, since the caller sees a database
        // error and not the cipher's own.
        EXPECT_TRUE(e.Message().startsWith("The Own1ID field could not be stored: ")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("could not be enciphered")) << e.Message().toStdString();
    }
    t.Cancel();
    EXPECT_EQ(Db->RowCount("QzRegt"), 0);
    // A column outside the list still posts.
    AddRow(t, "C2", QString());
    EXPECT_EQ(Db->RowCount("QzRegt"), 1);
    EXPECT_TRUE(Raw("QzRegt", "Own1ID").isNull() || Raw("QzRegt", "Own1ID").toString().isEmpty());
}

// A column is enciphered when it is on its table's list and is also a Memo. Each table here meets
// one condition and misses the other, and both do have a cipher attached, so the plain text is not
// due to a missing set-up.
TEST_F(EncTableTest, ColumnsOutsideTheListAndOldTextColumnsStayPlain) {
    TEncTable companion;  // its own family, which does not list Own1ID
    companion.SetDatabase(Db);
    companion.SetTableName(QStringLiteral("QzRegt2"));
    companion.Open();
    EXPECT_EQ(companion.EncBase(), &Init.EncBase());
    AddRow(companion, "C1", QStringLiteral("999"));
    EXPECT_EQ(Raw("QzRegt2", "Own1ID").toString(), QStringLiteral("999"));

    TEncTable purge;  // registration family, but Own1ID still a text column
    purge.SetDatabase(Db);
    purge.SetTableName(QStringLiteral("QzRegtPg"));
    purge.Open();
    EXPECT_EQ(purge.EncBase(), &Init.EncBase());
    AddRow(purge, "C1", QStringLiteral("888"));
    EXPECT_EQ(Raw("QzRegtPg", "Own1ID").toString(), QStringLiteral("888"));
}

// The list is chosen afresh at each opening, by the name the table has then. If the companion list
// survived the change to QzRegt, Own1ID would be written there in clear. Closing drops both the
// cipher and the list.
TEST_F(EncTableTest, ReopeningUnderAnotherNameAsksForThatTablesList) {
    TEncTable t;
    t.SetDatabase(Db);
    t.SetTableName(QStringLiteral("QzRegt2"));
    t.Open();
    EXPECT_EQ(t.EncryptFields(), TInitEnc::CompanionFields());
    t.Close();
    t.SetTableName(QStringLiteral("QzRegt"));
    t.Open();
    EXPECT_EQ(t.EncryptFields(), TInitEnc::RegistrationFields());
    t.Close();
    EXPECT_EQ(t.EncBase(), nullptr);
    EXPECT_TRUE(t.EncryptFields().isEmpty());
}

// The set-up is removed before the table opens, since the table looks for it at that moment.
// Own1ID is a listed Memo here and still stays plain.
TEST_F(EncTableTest, WithoutSetUpTheTableWorksInClear) {
    TInitEnc::Install(nullptr);
    TEncTable t;
    t.SetDatabase(Db);
    t.SetTableName(QStringLiteral("QzRegt"));
    t.Open();
    AddRow(t, "C1", QStringLiteral("777"));
    EXPECT_EQ(Raw("QzRegt", "Own1ID").toString(), QStringLiteral("777"));
}

// The value enters by SQL, past the encrypting table, and is not a stored form. It is shown as
// text with its trailing blank removed, not refused.
TEST_F(EncTableTest, PlainOrBrokenValuesInAnEncipheredColumnAreReadAsTheyAre) {
    Db->ExecSQL(QStringLiteral("INSERT INTO QzRegt (Control, Own1ID) VALUES ('C1', :v)"),
                {{QStringLiteral("v"), QStringLiteral("A=B ")}});
    TEncTable t;
    t.SetDatabase(Db);
    t.SetTableName(QStringLiteral("QzRegt"));
    t.Open();
    EXPECT_EQ(t.FieldByName(u"Own1ID").AsString(), QStringLiteral("A=B"));
    t.Edit();
    // Writing the same text back is enough: the post stores it enciphered, so an old plain value
    // is converted the first time its field is written.
    t.FieldByName(u"Own1ID").SetAsString(QStringLiteral("A=B"));
    t.Post();
    EXPECT_TRUE(TEncBase::IsStoredForm(Raw("QzRegt", "Own1ID").toString()));
    EXPECT_EQ(t.FieldByName(u"Own1ID").AsString(), QStringLiteral("A=B"));
}

// The query is given neither cipher nor list. It finds both through the table named in the SQL,
// and the filter works because Control is stored plain.
TEST_F(EncTableTest, QueryGetsTheFamilyListFromItsSql) {
    TEncTable t;
    t.SetDatabase(Db);
    t.SetTableName(QStringLiteral("QzRegt"));
    t.Open();
    AddRow(t, "C1", QStringLiteral("555-12"));
    TEncQuery q;
    q.SetDatabase(Db);
    q.SetSQL(QStringLiteral("SELECT Control, Own1ID FROM QzRegt WHERE Control = :C"));
    q.SetParam(QStringLiteral("C"), QStringLiteral("C1"));
    q.Open();
    EXPECT_EQ(q.EncBase(), &Init.EncBase());
    EXPECT_EQ(q.FieldByName(u"Own1ID").AsString(), QStringLiteral("555-12"));
}

// Cipher and list are set by hand before opening, and the table keeps them instead of looking up
// its own. A column marked D gets a second field named after it with "Calc" appended; one marked S
// does not.
TEST_F(EncTableTest, DateColumnsOfKindDGetACalcView) {
    TEncTable t;
    t.SetDatabase(Db);
    t.SetTableName(QStringLiteral("QzRegt"));
    t.SetEncBase(&Init.EncBase());
    t.SetEncryptFields({QStringLiteral("Own1ID=S"), QStringLiteral("InsEffDate=D")});
    t.Open();
    ASSERT_EQ(t.CalcField(QStringLiteral("Own1IDCalc")), nullptr);
    TEncDateTimeField* calc = t.CalcField(QStringLiteral("InsEffDateCalc"));
    ASSERT_NE(calc, nullptr);
    t.Append();
    t.FieldByName(u"Control").SetAsString(QStringLiteral("C1"));
    EXPECT_TRUE(calc->IsNull());
    // Eight digits are read as month, day and year: 12, 17, 2026. The four digits set further down
    // are no full date and give an invalid one instead of an error.
    t.FieldByName(u"InsEffDate").SetAsString(QStringLiteral("12172026"));
    EXPECT_EQ(calc->AsDateTime().date(), QDate(2026, 12, 17));
    t.FieldByName(u"InsEffDate").SetAsString(QStringLiteral("2026"));
    EXPECT_FALSE(calc->AsDateTime().isValid());
    // Writing works the other way round: the date goes into InsEffDate as text in the stored date
    // format, and the view is read from there again.
    calc->SetAsDateTime(QDateTime(QDate(2027, 1, 2), QTime(0, 0)));
    t.Post();
    EXPECT_EQ(t.FieldByName(u"InsEffDate").AsString(), QDate(2027, 1, 2).toString(TStoredForm::DateTextFormat()));
    EXPECT_EQ(calc->AsDateTime().date(), QDate(2027, 1, 2));
}

} // namespace

// A forward read of an encrypting query reads listed Memo columns in clear, leaves columns the
// layout keeps as plain text as they are stored, and lets the cipher go afterwards.
TEST_F(EncTableTest, ForwardReadOfAQueryFollowsTheCipherRules) {
    // Both tables get the same two rows. C2 has no Own1ID, so the read below also meets a null in
    // the listed column.
    for (const char* table : {"QzRegt", "QzRegtPg"}) {
        TEncTable t;
        t.SetDatabase(Db);
        t.SetTableName(QString::fromLatin1(table));
        t.Open();
        AddRow(t, "C1", QStringLiteral("555-12"));
        t.Append();
        t.FieldByName(u"Control").SetAsString(QStringLiteral("C2"));
        t.Post();
    }
    const struct {
        const char* Table;
        bool Enciphered;
    } cases[] = {{"QzRegt", true}, {"QzRegtPg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Table);
        // Makes sure the two tables really differ in storage; the rows read below must be the same
        // for both.
        EXPECT_EQ(TEncBase::IsStoredForm(Raw(QString::fromLatin1(c.Table), "Own1ID").toString()), c.Enciphered);
        TEncQuery q;
        q.SetDatabase(Db);
        q.SetSQL(QStringLiteral("SELECT Control, Own1ID, Own1LastName FROM %1 ORDER BY Control").arg(c.Table));
        QStringList read;
        // Positions in the row follow the list given to ReadForward, not the SELECT: 0 is Own1ID
        // and 1 is Control, although the SQL names Control first.
        q.ReadForward({QStringLiteral("Own1ID"), QStringLiteral("Control")}, [&](const TQueryRow& row) {
            read << row.AsString(1) + "=" + (row.IsNull(0) ? QStringLiteral("<null>") : row.AsString(0));
        });
        EXPECT_EQ(read, (QStringList{"C1=555-12", "C2=<null>"}));
        // The read leaves the query closed and without a cipher, as closing a table does.
        EXPECT_EQ(q.EncBase(), nullptr);
        EXPECT_FALSE(q.Active());
    }
}
