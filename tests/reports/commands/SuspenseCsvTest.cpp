/*
 * Checks how suspense rows become a CSV file: one row to a quoted line, the whole query to a list
 * of lines, the chosen name to one with an extension, and the lines to disk. The row tests fill
 * the suspense table first and then call OpenSuspense, because the line builders read from an open
 * Rpt->Query. Naming and saving need no query.
 */
#include "CommandsFixture.h"

#include <QFile>

#include "database/modules/ModuleDatabases.h"
#include "reports/commands/ReportSelections.h"
#include "reports/commands/SuspenseCsv.h"

namespace {

class SuspenseCsvTest : public TCommandsTest {
protected:
    void OpenSuspense() {
        TEncQuery& q = Rpt->Query;
        q.Close();
        q.SetDatabaseName(TModuleDatabases::DataName);
        // The range covers the whole year, so the dates the tests use affect the row order but
        // leave no row out.
        TReportSelections::Suspense(QDate(2026, 1, 1), QDate(2026, 12, 31), "000012345").ApplyTo(q);
        q.Open();
    }
};

TEST_F(SuspenseCsvTest, LineQuotesEveryValueAndWritesTheThreeDatesAsShortDates) {
    AddSuspense("000012345", "20261201", "123",
                {{"SuspenseDesc", "MISSING \"ODOMETER\", RESUBMIT"},
                 {"DealerName", "SMITH, JONES & CO"},
                 {"VIN", "1HGCM82633A004352"},
                 {"TitleNumber", "T100"},
                 {"TitleStatus", "S"},
                 {"ServiceDate", ""},
                 {"VehicleNo", "42"},
                 {"PurchaseDate", "20261130"},
                 {"TitleComment", "LINE"}});
    OpenSuspense();
    ASSERT_FALSE(Rpt->Query.IsEmpty());
    // Quotes inside a value are doubled, and each value is followed by a comma, the last one too.
    // The empty ServiceDate stays an empty quoted value so that the columns keep their places.
    EXPECT_EQ(TSuspenseCsv::SuspenseCsvLine(Rpt->Query),
              "\"123\",\"MISSING \"\"ODOMETER\"\", RESUBMIT\",\"000012345\",\"SMITH, JONES & CO\",\"12/01/2026\","
              "\"1HGCM82633A004352\",\"T100\",\"S\",\"\",\"42\",\"11/30/2026\",\"LINE\",");
}

TEST_F(SuspenseCsvTest, ADateColumnThatIsNoDateIsKeptAsStored) {
    AddSuspense("000012345", "20261201", "123", {{"ServiceDate", "UNKNOWN"}, {"PurchaseDate", "00000000"}});
    OpenSuspense();
    // Splitting at quote, comma, quote leaves the line's outer quotes on the first and last cells,
    // so the checks use cells in between: 8 is ServiceDate and 10 is PurchaseDate.
    const QStringList cells = TSuspenseCsv::SuspenseCsvLine(Rpt->Query).split("\",\"");
    ASSERT_EQ(cells.size(), 12);
    EXPECT_EQ(cells.at(8), "UNKNOWN");
    EXPECT_EQ(cells.at(10), "") << "an all-zero date is no date";
}

TEST_F(SuspenseCsvTest, FileHasTitleRunTimeHeaderRowsAndCount) {
    AddSuspense("000012345", "20261202", "B");
    AddSuspense("000012345", "20261201", "A");
    OpenSuspense();
    // The run time is passed in, which keeps the second line predictable. Title, run time, blank,
    // header, two rows and count make the seven lines.
    const QStringList lines = TSuspenseCsv::Lines(Rpt->Query, QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7)));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.at(0), ",,,,,TITLE SUSPENSE REPORT");
    EXPECT_TRUE(lines.at(1).startsWith("RUN DATE & TIME:,12/17/2026 ")) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(1).endsWith(","));
    EXPECT_EQ(lines.at(2), "");
    EXPECT_EQ(lines.at(3), TSuspenseCsv::Header);
    EXPECT_TRUE(lines.at(4).startsWith("\"A\",")) << "rows in the query's order";
    EXPECT_TRUE(lines.at(5).startsWith("\"B\","));
    EXPECT_EQ(lines.at(6), "RECORD COUNT:,2");
}

TEST_F(SuspenseCsvTest, CsvExtensionIsAddedOnlyWhenMissing) {
    const struct {
        const char *Chosen, *Written;
    } cases[] = {{"/tmp/suspense", "/tmp/suspense.csv"},
                 {"/tmp/suspense.csv", "/tmp/suspense.csv"},
                 {"/tmp/SUSPENSE.CSV", "/tmp/SUSPENSE.CSV"},  // any case
                 {"/tmp/suspense.txt", "/tmp/suspense.txt.csv"},
                 {"/tmp/suspense.csv.bak", "/tmp/suspense.csv.bak.csv"}};
    for (const auto& c : cases)
        EXPECT_EQ(TSuspenseCsv::WithExtension(c.Chosen), c.Written) << c.Chosen;
}

TEST_F(SuspenseCsvTest, SaveWritesLinesWithCrLfAndFailsWithoutLeavingAFile) {
    const QString good = TempPath("out.csv");
    QString error;
    ASSERT_TRUE(TSuspenseCsv::Save({"a", "b"}, good, &error)) << error.toStdString();
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a\r\nb\r\n"));

    // The missing folder makes the write fail; the caller gets false and a reason in error.
    const QString bad = TempPath("no-such-folder/out.csv");
    EXPECT_FALSE(TSuspenseCsv::Save({"a"}, bad, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(bad));
}

} // namespace
