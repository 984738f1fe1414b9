/*
 * Runs the encryption migration against real SQLite files of a temporary station and compares what
 * lies in the file with what the application reads back. A test brings tables or log files into
 * the state an older station had, calls MigrateTableForEncryption, then looks at the raw columns,
 * the deciphered values and the text of the run's log. The update counter EncDBUpdtVer belongs to
 * the fixture and is reached by the migration through the module environment, so a test can preset
 * it as well as read it. Log folder, flags and old rows have to be in place before the run, as the
 * checks all look at its results.
 */
#include "database/modules/EncDBMigrate.h"
#include "ModulesFixture.h"
#include "common/AtRest.h"
#include "database/crypto/EncTable.h"
#include "database/modules/TemplateDefaults.h"
#include "platform/Clock.h"
#include "shell/LocaleFormats.h"
#include "shell/LogFile.h"
#include <QFileInfo>

#include <QFile>
#include <sqlite3.h>

namespace {

// Reads one column of every row straight from the SQLite file, past every layer of ours.
QStringList RawColumn(const QString& folder, const QString& table, const QString& column) {
    sqlite3* db = nullptr;
    QStringList values;
    if (sqlite3_open_v2(TDatabase::FilePathFor(folder).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // Table and column names cannot be bound as parameters, so they are put into the text as
        // quoted identifiers. Ordering by rowid gives the values in the order the rows were
        // inserted, which lets callers compare them by position.
        const QByteArray sql = QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY rowid").arg(column, table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                // SQL NULL arrives as a null pointer and becomes a null QString, which compares
                // equal to an empty one. A column that was not filled in can therefore be expected
                // as "".
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                values << (text ? QString::fromUtf8(text) : QString());
            }
        }
        // Also reached when the prepare failed; finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
    }
    // Stands outside the success branch because SQLite usually hands out a handle even when
    // opening fails, and that handle must be closed too.
    sqlite3_close(db);
    return values;
}

// Adds to the station one company row and a migration object whose logs go under the temporary
// root. The helpers build the old registration table and read the log of the fixture's own run.
class EncDBMigrateTest : public TModulesTest {
protected:
    void SetUp() override {
        TModulesTest::SetUp();
        // The company list is what leads the migration to company 1, whose folder the base fixture
        // has just filled. The test that drops QzCompny shows that nothing is migrated without it.
        Insert(DataDb(), "QzCompny", {{"CompanyId", "1"}});
        Migrate.SetLogFolder(TempPath("logs"));
    }
    // QzRegt as an older station kept it: Own1ID plain text, InsAgent a 240-byte memo.
    void OldRegistrationTable() {
        // Starts from the current layout and turns back only what differed, so all other columns
        // keep their present types and sizes.
        TTableDef def = TMarlowLayouts::Layout(ttReg, QString::fromLatin1(Ver));
        for (TFieldDef& f : def.Fields) {
            if (f.Name == QLatin1String("Own1ID")) {
                f.Type = TFieldType::Alpha;
                f.Size = 40;
            } else if (f.Name == QLatin1String("InsAgent")) {
                f.Size = 240;
            }
            // Cleared for every field, not just the two above, so the table is created with no
            // column marked as enciphered.
            f.Encrypted = false;
        }
        CompanyDb().CreateTable(def);
        // The rows differ on purpose: a complete one, one with an empty Control, and one whose
        // Own1ID contains an equals sign. All three values must survive the conversion unchanged.
        Insert(CompanyDb(), "QzRegt", {{"Control", "A0000001"}, {"Own1ID", "123-45-6789"}, {"InsAgent", "AGENT ONE"},
                                       {"OwnSupp1", "DL-1"}});
        Insert(CompanyDb(), "QzRegt", {{"Control", ""}, {"Own1ID", "999-99-9999"}});
        Insert(CompanyDb(), "QzRegt", {{"Control", "A0000003"}, {"Own1ID", "X=Y"}});
    }
    // Gives an empty text when the log cannot be opened. Checks that a line is present then fail
    // as they should, but a check that a line is absent would pass for nothing; such a test must
    // assert the opening itself.
    QString LogText() {
        QFile file(Migrate.LogFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    // Constructed before SetUp runs. Init is a member of the base class, so it already exists when
    // its EncBase is taken here.
    TEncDBMigrate Migrate{Init.EncBase()};
};

TEST_F(EncDBMigrateTest, PlainColumnsBecomeEncipheredMemoColumnsAndStayReadable) {
    OldRegistrationTable();
    Migrate.VerifyMigration = true;
    Migrate.MigrateTableForEncryption();
    EXPECT_TRUE(Migrate.IsItValidDB());
    // The counter starts at 0 in the fixture and stands at 1 after a good run.
    EXPECT_EQ(EncDBUpdtVer, 1);

    const TTableDef def = CompanyDb().TableDefinition("QzRegt");
    // Own1ID changes from a text column of 40 to a memo of size 1. InsAgent was a memo already, so
    // only its size drops from 240 to 1.
    EXPECT_EQ(def.Field("Own1ID")->Type, TFieldType::Memo);
    EXPECT_EQ(def.Field("Own1ID")->Size, 1);
    EXPECT_EQ(def.Field("InsAgent")->Size, 1);

    const QStringList raw = RawColumn(CompanyPath, "QzRegt", "Own1ID");
    // Three values mean that no row was lost, not even the one without Control.
    ASSERT_EQ(raw.size(), 3);
    for (const QString& value : raw)
        EXPECT_TRUE(TEncBase::IsStoredForm(value)) << qPrintable(value);
    // Joining the rows lets one search cover the whole column.
    EXPECT_FALSE(RawColumn(CompanyPath, "QzRegt", "InsAgent").join(',').contains("AGENT"));

    // Reads through the enciphering table class, so equal plain texts here, together with the
    // stored form seen above, prove the round trip.
    TEncTable t;
    t.SetDatabase(&CompanyDb());
    t.SetTableName("QzRegt");
    t.Open();
    QStringList plain;
    for (t.First(); !t.Eof(); t.Next())
        plain << t.FieldByName(u"Own1ID").AsString();
    EXPECT_EQ(plain, (QStringList{"123-45-6789", "999-99-9999", "X=Y"})) << "the row without Control keeps its value";
    ASSERT_TRUE(t.Locate("Control", "A0000001"));
    EXPECT_EQ(t.FieldByName(u"InsAgent").AsString(), QStringLiteral("AGENT ONE"));
    EXPECT_EQ(t.FieldByName(u"OwnSupp1").AsString(), QStringLiteral("DL-1"));

    // The working copies and backups of the conversion must be gone once it has succeeded.
    for (const QString& table : CompanyDb().TableNames())
        EXPECT_FALSE(table.contains("TableCopy") || table.startsWith("Bkp_")) << qPrintable(table);
    const QString log = LogText();
    EXPECT_TRUE(log.contains("Migrating the table...")) << qPrintable(log);
    EXPECT_TRUE(log.contains("Skiped Migration - No String field found"));
    EXPECT_TRUE(log.contains("Validation passed"));
    // Written through the log component: its caption line first, then lines of the error type
    // stamped in the program's date and time format.
    const QStringList lines = log.split("\r\n", Qt::SkipEmptyParts);
    // Guards the two index accesses below.
    ASSERT_GE(lines.size(), 2);
    // The caption is compared with the time read now, so the clock must still give the same text
    // as it did during the run.
    EXPECT_EQ(lines[0], "Encryption DB Upgrade Log - " + TLocaleFormats::DateTimeToStr(TClock::Instance().Now()));
    EXPECT_EQ(lines[1], TLogFile().FormatLine(Migrate.VerifyMigration ? "VerifyMigration is ON" : "VerifyMigration is OFF",
                                              QLatin1Char('E'), true));
}

TEST_F(EncDBMigrateTest, CompanionRowsOfOwnersThreeAndFourAreEncipheredOnTheNextStart) {
    // The companion table as stations kept it before: the packed owner columns in clear text.
    TTableDef def = TMarlowLayouts::Layout(ttReg2, QString::fromLatin1(Ver));
    // Only the columns that the current layout marks as enciphered go back to plain text; the
    // longest value stored below has 28 characters and fits into 45. The mark is cleared after the
    // test of it, since the branch depends on it.
    for (TFieldDef& f : def.Fields) {
        if (f.Encrypted) {
            f.Type = TFieldType::Alpha;
            f.Size = 45;
        }
        f.Encrypted = false;
    }
    // SetUp has already created this table in its current layout, so it has to make way for the
    // old one.
    CompanyDb().DropTable("QzRegt2");
    CompanyDb().CreateTable(def);
    // Own_misc5 is packed with bars like the other two but is not an enciphered column. It serves
    // as the counter-check.
    Insert(CompanyDb(), "QzRegt2", {{"Control", "A0000001"}, {"Own_misc1", "Y|1234|I|123456789|987654321"},
                                    {"Own_misc2", "ANN|19800102|JR"}, {"Own_misc5", "1 MAIN|00101|QZ"}});
    Migrate.VerifyMigration = true;
    Migrate.MigrateTableForEncryption();
    EXPECT_TRUE(Migrate.IsItValidDB());
    for (const char* column : {"Own_misc1", "Own_misc2"}) {
        const QStringList raw = RawColumn(CompanyPath, "QzRegt2", column);
        ASSERT_EQ(raw.size(), 1);
        EXPECT_TRUE(TEncBase::IsStoredForm(raw[0])) << column;
    }
    // Still in clear after the run: the conversion goes by column, not by table or by the look of
    // the value.
    EXPECT_EQ(RawColumn(CompanyPath, "QzRegt2", "Own_misc5"), QStringList{"1 MAIN|00101|QZ"});
    TEncTable t;
    t.SetDatabase(&CompanyDb());
    t.SetTableName("QzRegt2");
    t.Open();
    ASSERT_TRUE(t.Locate("Control", "A0000001"));
    EXPECT_EQ(t.FieldByName(u"Own_misc1").AsString(), QStringLiteral("Y|1234|I|123456789|987654321"));
    EXPECT_EQ(t.FieldByName(u"Own_misc2").AsString(), QStringLiteral("ANN|19800102|JR"));
}

TEST_F(EncDBMigrateTest, SecondRunFindsNothingToConvert) {
    OldRegistrationTable();
    Migrate.MigrateTableForEncryption();
    // The raw cipher texts are kept, not the plain values, so that a needless second enciphering
    // or rewriting could show up as a difference.
    const QStringList first = RawColumn(CompanyPath, "QzRegt", "Own1ID");
    TEncDBMigrate again(Init.EncBase());
    // The log's name is made from the clock, so a second run at the same clock time needs a folder
    // of its own to keep the two logs apart.
    again.SetLogFolder(TempPath("logs2"));
    again.VerifyMigration = true;
    again.MigrateTableForEncryption();
    EXPECT_EQ(RawColumn(CompanyPath, "QzRegt", "Own1ID"), first);
    QFile file(again.LogFile());
    // Must be asserted, because an unopened file would read as empty and satisfy the negative
    // check below.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromLatin1(file.readAll()).contains("Migrating the table..."));
}

TEST_F(EncDBMigrateTest, MissingListedColumnFailsTheValidationWithTheEscalatingMessage) {
    TTableDef def = TMarlowLayouts::Layout(ttInquiry, QString::fromLatin1(Ver));
    // Takes out a column that the migration has on its list, while the rest of the inquiry layout
    // stays as it is.
    def.Fields.removeAt(def.FieldIndex("CustomerID"));
    DataDb().CreateTable(def);
    // Starting at 1 instead of the fixture's 0 shows that a failed run raises the counter further,
    // here to 2.
    EncDBUpdtVer = 1;
    Migrate.VerifyMigration = true;
    Migrate.MigrateTableForEncryption();
    EXPECT_FALSE(Migrate.IsItValidDB());
    EXPECT_EQ(EncDBUpdtVer, 2);
    // One message only, however many problems the log lists; just its beginning is compared.
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts().first().startsWith("Release upgrade failed. Please relaunch the application to retry."));
    EXPECT_TRUE(LogText().contains("Error: Field is Nil"));
    EXPECT_TRUE(LogText().contains("Validation failed"));
}

TEST_F(EncDBMigrateTest, WithoutCompanyTableNothingIsMigratedAndTheDatabaseCountsValid) {
    OldRegistrationTable();
    // The old registration table stays in the company folder, so there would be work to do if the
    // company could be found.
    DataDb().DropTable("QzCompny");
    Migrate.VerifyMigration = true;
    Migrate.MigrateTableForEncryption();
    EXPECT_TRUE(Migrate.IsItValidDB());
    // Still the old text column, which shows that the table was left alone and not converted
    // silently.
    EXPECT_EQ(CompanyDb().TableDefinition("QzRegt").Field("Own1ID")->Type, TFieldType::Alpha);
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

// The log's name carries the month and the day (not the seconds where the day belongs).
TEST_F(EncDBMigrateTest, TheLogIsNamedAfterTheMonthDayYearAndTime) {
    // Month 12, day 24 and second 54 all differ, so a mix-up of the parts would change the name.
    // The expected digits are 12242026 for the date, 175054 for the time and 115 for the
    // milliseconds.
    Clock.Set(QDateTime(QDate(2026, 12, 24), QTime(17, 50, 54, 115)));
    Migrate.MigrateTableForEncryption();
    EXPECT_EQ(QFileInfo(Migrate.LogFile()).fileName(), "EncUpdtDB_12242026175054115.Log");
}

TEST_F(EncDBMigrateTest, OldMigrationLogsAreRemoved) {
    // No run has created the folder yet, and QFile does not create missing folders when it opens a
    // file for writing.
    QDir().mkpath(TempPath("logs"));
    const QString old = TempPath("logs/EncUpdtDB_old.Log");
    const QString young = TempPath("logs/EncUpdtDB_young.Log");
    for (const QString& path : {old, young}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        // The inner scope closes both files before the migration runs, so that no open handle can
        // hinder the removal or touch the times again.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Eight days is past the limit and six days is within it, which puts the limit between the
        // two. The times are counted from the test clock, and setFileTime needs the file to be
        // open.
        f.setFileTime(Clock.Now().addDays(-8), QFileDevice::FileModificationTime);
        QFile g(young);
        ASSERT_TRUE(g.open(QIODevice::ReadWrite));
        g.setFileTime(Clock.Now().addDays(-6), QFileDevice::FileModificationTime);
    }
    Migrate.MigrateTableForEncryption();
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(young));
    // The log written by this very run must not fall to the clean-up.
    EXPECT_TRUE(QFile::exists(Migrate.LogFile()));
}

// Templates saved by older versions keep the owners' numbers in clear: the next start enciphers
// those values (and only those) where they lie, leaves no clear copy in the database file or
// its log, and a deal made from the template still gets the numbers in clear.
TEST_F(EncDBMigrateTest, TemplateValuesOfEncipheredColumnsAreEncipheredOnTheNextStart) {
    // The order matters: the first five belong to enciphered columns and the last two do not, and
    // the loop over the raw values relies on that. Own2Id is read back as Own2ID further down, so
    // the case of a field name must not matter.
    const QList<std::pair<QString, QString>> values = {{"Own1ID", "987654321"},    {"Own2Id", "123456789"},
                                                       {"Lease1Id", "555443333"},  {"OwnSupp1", "D7654321"},
                                                       {"Own3CustNo", "C3000003"}, {"OwnCity", "ELMTOWN"},
                                                       {"VehMake", "FORD"}};
    const QStringList secrets{"987654321", "123456789", "555443333", "D7654321", "C3000003"};
    for (const auto& [field, value] : values)
        Insert(
            CompanyDb(), "QzDefault",
            {{"TemplateId", "2"}, {"TableName", "QZREGT.DB"}, {"FieldName", field}, {"DefaultValue", value}});
    // Proves first that the search finds all five numbers. Without this, the empty result after
    // the run would say nothing.
    ASSERT_EQ(AtRest::InClear(AtRest::DatabaseBytes(CompanyPath), secrets), secrets.join(',').toStdString())
        << "the old station's state";

    Migrate.VerifyMigration = true;
    Migrate.MigrateTableForEncryption();
    EXPECT_TRUE(Migrate.IsItValidDB());
    // Looks at the bytes of the database instead of its rows, because SQLite can leave old content
    // in freed pages where no query would show it.
    EXPECT_EQ(AtRest::InClear(AtRest::DatabaseBytes(CompanyPath), secrets), "");
    const QStringList fields = RawColumn(CompanyPath, "QzDefault", "FieldName");
    const QStringList raw = RawColumn(CompanyPath, "QzDefault", "DefaultValue");
    ASSERT_EQ(raw.size(), values.size());
    // The values are enciphered in place, so the rows keep their order and index 0 to 4 are the
    // five sensitive ones.
    for (int i = 0; i < raw.size(); ++i)
        EXPECT_EQ(TEncBase::IsStoredForm(raw[i]), i < 5)
            << qPrintable(fields[i]) << " " << qPrintable(raw[i]);
    EXPECT_TRUE(LogText().contains("Template values enciphered = 5")) << qPrintable(LogText());

    TRegDataModule& dm = NewDeal("A0000001");
    // Template values land in either of the two rows, so both have to be in edit state before the
    // defaults are filled in.
    dm.RegTbl.Edit();
    dm.RegtTbl2.Edit();
    // The closing 2 is the TemplateId under which the rows were inserted above.
    GetTemplateDefaults(CompanyPath, dm.RegTbl, &dm.RegtTbl2, false, 2);
    EXPECT_EQ(dm.RegTbl.FieldByName(u"Own1ID").AsString(), "987654321");
    EXPECT_EQ(dm.RegTbl.FieldByName(u"Own2ID").AsString(), "123456789");
    EXPECT_EQ(dm.RegTbl.FieldByName(u"Lease1Id").AsString(), "555443333");
    EXPECT_EQ(dm.RegTbl.FieldByName(u"OwnSupp1").AsString(), "D7654321");
    EXPECT_EQ(dm.RegTbl.FieldByName(u"VehMake").AsString(), "FORD");
    // Own3CustNo has no column of its own here: it arrives as the second of the five parts packed
    // into Own_misc1, and the other four stay empty.
    EXPECT_EQ(dm.RegtTbl2.FieldByName(u"Own_misc1").AsString(), "|C3000003|||");
    // Nothing of the filled-in deal is to be written to the table.
    dm.RegTbl.Cancel();
    dm.RegtTbl2.Cancel();

    // The next start finds them enciphered and writes nothing.
    TEncDBMigrate again{Init.EncBase()};
    again.SetLogFolder(TempPath("logs2"));
    again.MigrateTableForEncryption();
    EXPECT_EQ(RawColumn(CompanyPath, "QzDefault", "DefaultValue"), raw);
    QFile log(again.LogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Template values enciphered = 0"));
}

// Host messages that older versions kept as the host sent them lose the owners' numbers they
// quote on the next start; the clerk still reads the rest of each message.
TEST_F(EncDBMigrateTest, HostMessagesKeptInClearAreMaskedOnTheNextStart) {
    // The first row mixes messages with a nine-digit number and one with only the four digits
    // 0123, which must stay as it is.
    Insert(CompanyDb(), "QzRegt",
           {{"Control", "A0000001"},
            {"Msg1", "OWNER 123456780 NOT ON FILE"},
            {"Msg2", "0123 VIN NOT ON FILE"},
            {"Msg10", "SSN 900112222"}});
    // Neither the control number nor the eight-digit date may be mistaken for an owner's number.
    Insert(CompanyDb(), "QzRegt", {{"Control", "A0000002"}, {"Msg1", "DEAL A0000002 EXPIRES 20261225"}});
    Insert(CompanyDb(), "QzRegtCm", {{"Control", "A0000001"}, {"Msg1", "OWNER 123456780 NOT ON FILE"}});
    Insert(CompanyDb(), "QzInq", {{"Reference", "R1"}, {"Msg1", "CUSTOMER 100200301 NOT ON FILE"}});
    const QStringList numbers{"123456780", "900112222", "100200301"};
    ASSERT_EQ(AtRest::InClear(AtRest::DatabaseBytes(CompanyPath), numbers), numbers.join(',').toStdString());

    Migrate.MigrateTableForEncryption();
    EXPECT_EQ(AtRest::InClear(AtRest::DatabaseBytes(CompanyPath), numbers), "");
    // A masked number keeps its last four digits behind five asterisks: 123456780 becomes
    // *****6780.
    EXPECT_EQ(RawColumn(CompanyPath, "QzRegt", "Msg1"),
              (QStringList{"OWNER *****6780 NOT ON FILE", "DEAL A0000002 EXPIRES 20261225"}));
    // The second row never had a Msg2, and its NULL reads as an empty text.
    EXPECT_EQ(RawColumn(CompanyPath, "QzRegt", "Msg2"), (QStringList{"0123 VIN NOT ON FILE", ""}));
    EXPECT_EQ(RawColumn(CompanyPath, "QzRegt", "Msg10"), (QStringList{"SSN *****2222", ""}));
    EXPECT_EQ(RawColumn(CompanyPath, "QzRegtCm", "Msg1"), QStringList{"OWNER *****6780 NOT ON FILE"});
    EXPECT_EQ(RawColumn(CompanyPath, "QzInq", "Msg1"), QStringList{"CUSTOMER *****0301 NOT ON FILE"});
    // Messages are counted, not rows: Msg1 and Msg10 of the same deal make the 2.
    EXPECT_TRUE(LogText().contains("Host messages masked in QzRegt = 2")) << qPrintable(LogText());
}

} // namespace
