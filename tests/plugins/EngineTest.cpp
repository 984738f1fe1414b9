/*
 * Runs whole imports against a test database and import folder, then checks what reached the
 * registrations table, which files stayed behind, and what the messages and the import log say. A
 * test puts sample or altered deal files in the folder, queues answers for expected dialogs and
 * calls the fixture's Run, which starts the engine with a stub VIN decoder. Parameterized suites
 * take each sample flavour through the normal path, and the other tests each damage one thing.
 * Tables, messages and folder belong to the fixture, so tests that loop over cases have to clear
 * them in between.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "database/catalogue/ImportBounds.h"
#include "database/crypto/DealFileScrambler.h"
#include "platform/PlatformFolders.h"
#include "plugins/engine/Flavour.h"
#include "plugins/engine/VinDecoder.h"

using namespace CUImport;

namespace {

// Knows a single VIN, so expected vehicle data does not depend on a real decoder. Any other VIN
// gives an empty result, and the vehicle columns then hold what the deal file supplied.
class TOneVinDecoder : public TImportVinDecoder {
public:
    TVinDecoding Decode(const QString& vin) override {
        if (vin == QLatin1String("1FTFW1ET9DFC10312"))
            return {true, "13", "FORD", "PK", "F150 SUPERCREW"};
        return {};
    }
};

class ImportEngine : public TImportFixture {
protected:
    TImportRun Run(const QString& ext, qint32 procType = 1, const QString& definitionFolder = QString(),
                   std::function<QString(const QString&, const QString&)> pick = {}) {
        TImportArgs args{Tables, Company, "DLR00042", ImportDir, "2.4.1", procType};
        TVinDecoderFactory decoders = [](const QString&) { return std::make_unique<TOneVinDecoder>(); };
        // The result of Find is dereferenced at once, so ext has to name a known flavour.
        return RunImportFiles(*TFlavour::Find(ext), args,
                              definitionFolder.isEmpty() ? DefinitionFolder() : definitionFolder, Messages, decoders,
                              pick);
    }
    QString WorkFolder() const { return TPlatformFolders::WorkFolder(); }
};

// Controls serves twice: as the list the run returns and as the content of the registrations
// table, so its order matters.
struct TFlavourCase {
    const char* Ext;
    QStringList Files;
    QStringList Controls;
};

// ImportEngine is already a fixture class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class ImportEachFlavour : public ImportEngine, public ::testing::WithParamInterface<TFlavourCase> {};

TEST_P(ImportEachFlavour, SampleFolderEndsInTheRegistrationsWithTheFilesGone) {
    const TFlavourCase& c = GetParam();
    QStringList copied;
    for (const QString& f : c.Files)
        copied << CopyFixture(c.Ext, f);
    // QStringList::value(0) gives an empty string for an empty list, where indexing would be out
    // of range.
    const TImportRun run = Run(c.Ext, 1, QString(), [&](const QString&, const QString&) { return copied.value(0); });
    EXPECT_EQ(run.Controls, c.Controls);
    EXPECT_TRUE(run.FailedFiles.isEmpty());
    EXPECT_TRUE(ImportFolderFiles().isEmpty()) << ImportFolderFiles().join(",").toStdString();
    EXPECT_EQ(ControlsIn("QzRegt"), c.Controls);
    // Deals pass through QzRegtCm on their way to QzRegt, so a finished import must leave it
    // empty. The one-step test shows the opposite case, where they stay there.
    EXPECT_TRUE(ControlsIn("QzRegtCm").isEmpty());
    EXPECT_TRUE(QDir(WorkFolder()).entryList(QDir::Files).isEmpty());
    const auto rows = Rows("QzRegt", {"TransactionStatus", "TransType", "CompanyCode", "Version", "Mark"});
    for (const auto& row : rows) {
        EXPECT_EQ(row["TransactionStatus"], "I");
        EXPECT_EQ(row["TransType"], "PEND");
        EXPECT_EQ(row["CompanyCode"], "DLR00042");
        EXPECT_EQ(row["Version"], "2.4.1");
        EXPECT_EQ(row["Mark"], "M");
    }
    EXPECT_EQ(Messages.Unanswered(), 0) << Messages.Texts().join("|").toStdString();
}

// KPX lists just kx200002.kpx. Its companion kx200001.kpx is refused for its odometer value and
// would stay in the folder, which breaks the check that the folder ends up empty.
INSTANTIATE_TEST_SUITE_P(
    Flavours, ImportEachFlavour,
    ::testing::Values(TFlavourCase{"ARG", {"DEAL0412.ARG"}, {"AR100001", "AR100002", "AR100003"}},
                      TFlavourCase{"GEN", {"DEALS01.GEN"}, {"GN100001", "GN100002", "GN100003"}},
                      TFlavourCase{"LSD", {"LSD1201.LSD"}, {"LS100001", "LS100002", "LS100003"}},
                      TFlavourCase{"KPX", {"kx200002.kpx"}, {"KX200002"}},
                      TFlavourCase{"AUM", {"DEALS.AUM"}, {"AU100001", "AU100002", "AU100003"}},
                      TFlavourCase{"REY", {"DEALS.REY"}, {"RY100001", "RY100002", "RY100003"}},
                      TFlavourCase{"ALL", {"DEALS.ALL"}, {"AL100001", "AL100002", "AL100003"}},
                      TFlavourCase{"UCS", {"EXPORT01.UCS"}, {"UC300001", "UC300002"}},
                      TFlavourCase{"ARK", {"DEALS.ARK"}, {"AK100001", "AK100002", "AK100003"}}),
    [](const auto& info) { return std::string(info.param.Ext); });

// Every owner a sample deal file names reaches its deal: as owner, co-owner or lessee (a lease's
// lienholder becomes the owner). The one owner left out on purpose is the co-buyer of a deal
// whose "Owner check" column says B (buyer only): the generic mapping drops the second owner
// then, without moving anything (that is why GN100003 and its copies in the other generic
// samples lose EDITH; the ARG sample has no such column and keeps her).
struct TOwnerCase {
    const char* Ext;
    QStringList Files;
    QList<std::pair<QString, QStringList>> Owners;  // deal -> "FIRST LAST" names kept
    QList<std::pair<QString, QString>> Dropped;     // deal -> name left out on purpose
};

class SampleOwners : public ImportEngine, public ::testing::WithParamInterface<TOwnerCase> {};

TEST_P(SampleOwners, EveryOwnerTheFileNamesIsKept) {
    const TOwnerCase& c = GetParam();
    QStringList copied;
    for (const QString& f : c.Files)
        copied << CopyFixture(c.Ext, f);
    Run(c.Ext, 1, QString(), [&](const QString&, const QString&) { return copied.value(0); });
    // The four places a name can end up in. An owner counts as kept in any of them, because a
    // lease moves the buyers to the lessee columns and puts the lienholder in the owner's place.
    const QList<std::pair<const char*, const char*>> pairs = {{"Own1FirstName", "Own1LastName"},
                                                              {"Own2FirstName", "Own2LastName"},
                                                              {"LeaseFirstName", "LeaseName"},
                                                              {"Lease2FirstName", "Lease2Name"}};
    QStringList fields;
    for (const auto& [first, last] : pairs)
        fields << first << last;
    const auto rows = Rows("QzRegt", fields);
    // Joins first and last name with a space and trims the result, so a company that has no first
    // name compares as "MARLOW AUTO LEASING". Slots with neither name are left out.
    const auto names = [&](const QString& deal) {
        QStringList held;
        for (const auto& [first, last] : pairs) {
            const QString name = (rows[deal][first] + " " + rows[deal][last]).trimmed();
            if (!name.isEmpty())
                held << name;
        }
        return held;
    };
    for (const auto& [deal, owners] : c.Owners) {
        // Stops the test when a deal is absent. The check on dropped names below relies on this: a
        // name is trivially missing from a deal that was never stored.
        ASSERT_TRUE(rows.contains(deal)) << deal.toStdString();
        for (const QString& owner : owners)
            EXPECT_TRUE(names(deal).contains(owner))
                << deal.toStdString() << " lost " << owner.toStdString() << ": " << names(deal).join(", ").toStdString();
    }
    for (const auto& [deal, owner] : c.Dropped)
        EXPECT_FALSE(names(deal).contains(owner)) << deal.toStdString();
}

// Names as stored: the value handler takes the punctuation out of text (OKAFOR-LYLE).
const QList<std::pair<QString, QStringList>> GenericOwners(const QString& prefix) {
    // The generic samples hold the same three deals under their own prefixes: "GN" gives GN100001
    // to GN100003, "AU" gives AU100001 to AU100003.
    return {{prefix + "100001", {"MARGARET FERRIDAY"}},
            {prefix + "100002", {"DESMOND OKAFORLYLE", "PRIYA OKAFORLYLE", "MARLOW AUTO LEASING"}},
            {prefix + "100003", {"WALTER PRYCE"}}};
}

// The owner lists are minimum sets: a further stored name does not fail a case, but a listed name
// that is missing does, and so does a Dropped name that is present.
INSTANTIATE_TEST_SUITE_P(
    Samples, SampleOwners,
    ::testing::Values(
        TOwnerCase{"GEN", {"DEALS01.GEN"}, GenericOwners("GN"), {{"GN100003", "EDITH PRYCE"}}},
        TOwnerCase{"AUM", {"DEALS.AUM"}, GenericOwners("AU"), {{"AU100003", "EDITH PRYCE"}}},
        TOwnerCase{"REY", {"DEALS.REY"}, GenericOwners("RY"), {{"RY100003", "EDITH PRYCE"}}},
        TOwnerCase{"ALL", {"DEALS.ALL"}, GenericOwners("AL"), {{"AL100003", "EDITH PRYCE"}}},
        TOwnerCase{"ARK", {"DEALS.ARK"}, GenericOwners("AK"), {{"AK100003", "EDITH PRYCE"}}},
        TOwnerCase{"ARG",
                   {"DEAL0412.ARG"},
                   {{"AR100001", {"MARGARET FERRIDAY"}},
                    {"AR100002", {"DESMOND OKAFORLYLE", "PRIYA OKAFORLYLE", "MARLOW AUTO LEASING"}},
                    {"AR100003", {"WALTER PRYCE", "EDITH PRYCE"}}},
                   {}},
        TOwnerCase{"LSD",
                   {"LSD1201.LSD"},
                   {{"LS100001", {"MARGARET FERRIDAY"}}, {"LS100002", {"DESMOND OKAFORLYLE"}}, {"LS100003", {"WALTER PRYCE"}}},
                   {}},
        // KX200001's odometer "12A" is no number: that deal is refused (ScrambledAndTagged...).
        TOwnerCase{"KPX",
                   {"kx200002.kpx"},
                   {{"KX200002", {"RAFAEL BOURNE", "CLAIRE BOURNE", "MARLOW AUTO LEASING"}}},
                   {}},
        TOwnerCase{"UCS",
                   {"EXPORT01.UCS"},
                   {{"UC300001", {"PETER HALVERSEN"}}, {"UC300002", {"KENJI NAKAMURA", "EMI NAKAMURA", "MARLOW AUTO LEASING"}}},
                   {}}),
    [](const auto& info) { return std::string(info.param.Ext); });

TEST_F(ImportEngine, GenericDealsAreMappedAndDecoded) {
    CopyFixture("GEN", "DEALS01.GEN");
    Run("GEN", 0);
    const auto rows = Rows("QzRegt", {"TransactionStatus", "TransType", "VehGVW", "VehYear", "VehMake", "TradeToName",
                                      "NotaryDate", "VehOdom", "Cost", "Marlow1", "Own1LastName", "LeaseName",
                                      "LeaseNames", "OwnNames", "Own2FirstName", "OwnAddress1"});
    const auto& first = rows["GN100001"];
    EXPECT_EQ(first["TransactionStatus"], "J");
    EXPECT_EQ(first["TransType"], "REGT");
    EXPECT_EQ(first["NotaryDate"], "20261201");
    EXPECT_EQ(first["VehGVW"], "120126");
    // The stub decoder returns the two-digit year "13", which is stored as 2013. The model text it
    // returns lands in TradeToName.
    EXPECT_EQ(first["VehYear"], "2013");
    EXPECT_EQ(first["TradeToName"], "F150 SUPERCREW");
    EXPECT_EQ(first["VehOdom"], "512");
    EXPECT_EQ(first["Cost"], "2899500");
    EXPECT_EQ(first["Marlow1"], "");
    const auto& lease = rows["GN100002"];
    // On a lease the lienholder takes the owner columns and both buyers move to the lessee
    // columns, so LeaseNames counts 2.
    EXPECT_EQ(lease["Own1LastName"], "MARLOW AUTO LEASING");
    EXPECT_EQ(lease["LeaseName"], "OKAFORLYLE");
    EXPECT_EQ(lease["LeaseNames"], "2");
    // The stub knows no year but 13, so this one does not come from the decoder.
    EXPECT_EQ(lease["VehYear"], "2020");
    // The count has to follow the dropped co-buyer: with the second owner left out, OwnNames is 1
    // and the second name stays blank.
    EXPECT_EQ(rows["GN100003"]["OwnNames"], "1");
    EXPECT_EQ(rows["GN100003"]["Own2FirstName"], "");
}

TEST_F(ImportEngine, ScrambledAndTaggedFlavoursMapTheirOwnWay) {
    CopyFixture("KPX", "kx200001.kpx");
    CopyFixture("KPX", "kx200002.kpx");
    Run("KPX");
    auto kpx = Rows("QzRegt", {"VehOdom", "Lien1Date", "Own1LastName", "LeaseName", "LienNames", "VehFuel", "OwnCity"});
    // An odometer of "12A" is no number: the deal is refused by name, not stored with a made-up 0.
    EXPECT_FALSE(kpx.contains("KX200001"));
    // Refusing a record keeps its file in the folder, so that the deal can be corrected and
    // imported again.
    EXPECT_TRUE(ImportFolderFiles().contains("kx200001.kpx"));
    EXPECT_TRUE(ReadAll(ImportDir + "/ImpError.log")
                    .contains("Deal KX200001 (record 1): VehOdom holds '12A', not a whole number; the record is not "
                              "imported, the file is kept"))
        << ReadAll(ImportDir + "/ImpError.log").toStdString();
    EXPECT_EQ(kpx["KX200002"]["Own1LastName"], "MARLOW AUTO LEASING");
    EXPECT_EQ(kpx["KX200002"]["OwnCity"], "DALEFORD");
    EXPECT_EQ(kpx["KX200002"]["LeaseName"], "BOURNE");
    EXPECT_EQ(kpx["KX200002"]["LienNames"], "P");

    // The rows of the KPX run are still in the table. That does no harm, because the checks below
    // look deals up by their UC control numbers.
    CopyFixture("UCS", "EXPORT01.UCS");
    Run("UCS");
    auto ucs = Rows("QzRegt", {"Dealer", "NotaryDate", "Own1LastName", "Own1FirstName", "Own1MiddleName",
                               "Own1Character", "LeaseName", "Lease2Name"});
    EXPECT_EQ(ucs["UC300001"]["Dealer"], "D1047");
    EXPECT_EQ(ucs["UC300001"]["NotaryDate"], "20251201");
    // One buyer's name is spread over four columns: last, first and middle name, and the suffix
    // JR.
    EXPECT_EQ(ucs["UC300001"]["Own1LastName"], "HALVERSEN");
    EXPECT_EQ(ucs["UC300001"]["Own1FirstName"], "PETER");
    EXPECT_EQ(ucs["UC300001"]["Own1MiddleName"], "LARS");
    EXPECT_EQ(ucs["UC300001"]["Own1Character"], "JR");
    // UC300001 is no lease, so its buyer stays in the owner columns. UC300002 below is one, and
    // its buyers become lessees.
    EXPECT_EQ(ucs["UC300001"]["LeaseName"], "");
    EXPECT_EQ(ucs["UC300002"]["Own1LastName"], "MARLOW AUTO LEASING");
    EXPECT_EQ(ucs["UC300002"]["LeaseName"], "NAKAMURA");
    EXPECT_EQ(ucs["UC300002"]["Lease2Name"], "NAKAMURA");
}

TEST_F(ImportEngine, AFailingFileStaysAsDeliveredWithItsEarlierRecordsKept) {
    // The second deal's sale date is not a date: the first deal stays, the file stays scrambled.
    const TDealFileScrambler scrambler;
    QByteArray clear = ReadAll(Fixture("deals/AUM/clear.txt"));
    // Day 32 makes the date invalid while the text keeps its length, so nothing else in the record
    // shifts.
    clear.replace("\"12/02/2026\"", "\"12/32/2026\"");
    // The key is 12 characters long, the size the header-key hook strips from the front of the
    // file.
    const QByteArray delivered = scrambler.ScrambleHeaderKey(clear, "0123456789AB");
    WriteImportFile("BAD.AUM", delivered);
    CopyFixture("AUM", "DEALS.AUM", "GOOD.AUM");
    // Answers are used in the order they are queued: mrOk closes the message about the bad date in
    // BAD.AUM, then mrYes accepts the override that GOOD.AUM asks for.
    Messages.QueueAnswer(mrOk);
    Messages.QueueAnswer(mrYes);
    const TImportRun run = Run("AUM");
    // AU100001 is listed twice, once for each file that stored it: BAD.AUM imported it before its
    // second deal failed, and GOOD.AUM then replaced it. The list is not reduced to distinct
    // numbers.
    EXPECT_EQ(run.Controls, (QStringList{"AU100001", "AU100001", "AU100002", "AU100003"}))
        << run.Controls.join(",").toStdString() << " | " << Messages.Texts().join("|").toStdString();
    EXPECT_EQ(ImportFolderFiles(), (QStringList{"BAD.AUM", "ImpError.log"}));
    EXPECT_EQ(ReadAll(ImportDir + "/BAD.AUM"), delivered);
    EXPECT_EQ(run.FailedFiles.size(), 1);
    EXPECT_TRUE(Messages.Texts().contains("Importing a record Failed.\r\nError - '12/32/2026' is not a valid date"))
        << Messages.Texts().join("|").toStdString();
    // The good file met the first deal again and asked before replacing it.
    EXPECT_TRUE(Messages.Texts().contains("(AU100001) Registration exists!, Ok to override it?"));
    // The unscrambled work copies have to go after a failure as well, since they hold the deals as
    // clear text.
    EXPECT_TRUE(QDir(WorkFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(ImportEngine, ReplacementOfAnExistingRegistration) {
    struct {
        const char* Name;
        const char* Status;
        int Answer;  // 0: no question expected
        bool Replaced;
    } cases[] = {{"CompletedNeverReplaced", "T", 0, false},
                 {"EmptyStatusNeverReplaced", "", 0, false},
                 {"IncompleteReplacedOnYes", "I", mrYes, true},
                 {"StatusJKeptOnNo", "J", mrNo, false}};
    for (const auto& c : cases) {
        // All cases share one database and message recorder, so the rows and texts of the previous
        // case must go first.
        TDatabase::ForFolder(Company).EmptyTable("QzRegt");
        Messages.Clear();
        AddRegistration("GN100001", c.Status, "EXISTING");
        // A case without a question still shows a notice that the row cannot be replaced, and the
        // queued mrOk closes it.
        Messages.QueueAnswer(c.Answer ? c.Answer : int(mrOk));
        CopyFixture("GEN", "DEALS01.GEN");
        const TImportRun run = Run("GEN");
        EXPECT_EQ(run.Controls.contains("GN100001"), c.Replaced) << c.Name;
        EXPECT_EQ(Rows("QzRegt", {"Own1LastName"})["GN100001"]["Own1LastName"], c.Replaced ? "FERRIDAY" : "EXISTING")
            << c.Name;
        // The count is the same either way: GN100001, replaced or kept, plus the newly imported
        // GN100002 and GN100003.
        EXPECT_EQ(ControlsIn("QzRegt").size(), 3) << c.Name;
        EXPECT_TRUE(ImportFolderFiles().isEmpty()) << c.Name;  // a refused deal does not fail its file
        if (!c.Answer)
            EXPECT_TRUE(Messages.Texts().contains("(GN100001) Registration exists and cannot be replaced.")) << c.Name;
        EXPECT_EQ(Messages.Unanswered(), 0) << c.Name;
    }
}

TEST_F(ImportEngine, ADealWhoseCopyWasUndoneIsNotListed) {
    // The registrations table refuses the second deal's copy: that record is undone whole.
    TDatabase::ForFolder(Company).ExecSQL(
        "CREATE TRIGGER RefuseCopy BEFORE INSERT ON QzRegt WHEN NEW.Control = 'GN100002' "
        "BEGIN SELECT RAISE(ABORT, 'copy refused'); END");
    CopyFixture("GEN", "DEALS01.GEN");
    const TImportRun run = Run("GEN");
    // GN100003 is missing as well, although the trigger does not name it: the failure ends the
    // file at the second deal, and the first one stays stored.
    EXPECT_EQ(ControlsIn("QzRegt"), QStringList{"GN100001"});
    EXPECT_EQ(run.Controls, QStringList{"GN100001"});
    EXPECT_EQ(run.FailedFiles.size(), 1);
}

// A GEN definition whose last column carries the buyer's customer number (a memo column), or
// names a field the tables lack; the sample deals with such a column.
class ImportBounded : public ImportEngine {
protected:
    // Trimming the stock definition removes its final line break, so the added line follows
    // directly without a blank one between. The function returns a value, which rules out gtest's
    // ASSERT macros, hence EXPECT. The file is flushed and closed when f goes out of scope, before
    // a caller can start the import.
    QString Definitions(const QString& lastLine) {
        const QString defs = TempPath("defs");
        QDir().mkpath(defs);
        QFile f(defs + "/QZ_GEN.CSV");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ReadAll(DefinitionFolder() + "/QZ_GEN.CSV").trimmed() + "\r\n" + lastLine.toLatin1() + "\r\n");
        return defs;
    }
    // The sample deals, the third with a customer number of length characters.
    QByteArray Deals(int length) {
        // Index 0 is the column title row, so i == 3 is the third deal, GN100003, and gets length
        // sevens. Other rows get "C" and their index; the first deal ends in ,"C1". Trimming drops
        // the '\r', and each row is ended with the bare '\n' that the definition names as record
        // delimiter.
        QList<QByteArray> lines = ReadAll(Fixture("deals/GEN/DEALS01.GEN")).split('\n');
        QByteArray out;
        for (int i = 0; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            if (line.isEmpty())
                continue;
            out += line + ",\"" + (i == 3 ? QByteArray(length, '7') : QByteArray("C") + QByteArray::number(i)) + "\"\n";
        }
        return out;
    }
};

TEST_F(ImportBounded, AMemoValueBeyondItsBoundRefusesTheWholeFileAndKeepsIt) {
    const QString defs = Definitions("Customer number,S,Own1ID,,,,,");
    // The limit is inclusive: 1024 characters are stored, 1025 are refused. The 7900 case still
    // fits the 8192-byte record buffer, so it is the memo limit that refuses it and not the record
    // length.
    struct {
        const char* Name;
        int Length;
        bool Refused;
    } cases[] = {{"atTheBound", TImportBounds::MemoChars, false}, {"beyondTheBound", TImportBounds::MemoChars + 1, true},
                 {"nearlyARecord", 7900, true}};
    for (const auto& c : cases) {
        TDatabase::ForFolder(Company).EmptyTable("QzRegt");
        // The log lives in the import folder, so removing it ties the log check of each case to
        // its own run.
        QFile::remove(ImportDir + "/ImpError.log");
        Messages.Clear();
        const QByteArray deals = Deals(c.Length);
        // The stored file has to equal what Deals builds for 1025 characters, so a change to the
        // sample or to Deals means regenerating memo-bound.txt.
        if (c.Length == TImportBounds::MemoChars + 1)
            EXPECT_EQ(deals, ReadAll(Fixture("deals/GEN/memo-bound.txt"))) << "the seed of the record fuzzers";
        WriteImportFile("DEALS01.GEN", deals);
        const TImportRun run = Run("GEN", 1, defs);
        if (!c.Refused) {
            EXPECT_EQ(run.Controls, (QStringList{"GN100001", "GN100002", "GN100003"})) << c.Name;
            EXPECT_EQ(Rows("QzRegt", {"Own1ID"})["GN100003"]["Own1ID"].size(), c.Length) << c.Name;
            EXPECT_TRUE(ImportFolderFiles().isEmpty()) << c.Name;
            continue;
        }
        // This is stricter than a bad date, which keeps the deals before it: here GN100001 and
        // GN100002 are undone although their own values fit.
        EXPECT_TRUE(run.Controls.isEmpty()) << c.Name;
        EXPECT_TRUE(ControlsIn("QzRegt").isEmpty()) << c.Name << " the deals before the long one are undone too";
        EXPECT_TRUE(ControlsIn("QzRegtCm").isEmpty()) << c.Name;
        EXPECT_EQ(run.FailedFiles.size(), 1) << c.Name;
        EXPECT_EQ(ReadAll(ImportDir + "/DEALS01.GEN"), deals) << c.Name << " the file stays as delivered";
        const QString reason = QStringLiteral("Deal GN100003: Own1ID holds %1 characters, more than the 1024 an "
                                              "imported memo value may hold; the file is refused and kept")
                                   .arg(c.Length);
        EXPECT_TRUE(QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log")).contains(reason)) << c.Name;
        EXPECT_TRUE(Messages.Texts().join("|").contains(reason)) << c.Name;
    }
}

// A value that cannot be stored (a field the tables lack) is told; its deals are imported and
// the file stays for the value it lost.
TEST_F(ImportBounded, AFileThatLostAValueIsKept) {
    const QString defs = Definitions("Customer number,S,NoSuchField,,,,,");
    WriteImportFile("DEALS01.GEN", Deals(10));
    // Three answers for the three sample deals, since each of them carries a value for the unknown
    // field.
    Messages.QueueAnswer(mrOk);
    Messages.QueueAnswer(mrOk);
    Messages.QueueAnswer(mrOk);
    const TImportRun run = Run("GEN", 1, defs);
    // A deal that would lose a value is not stored without it: each is refused by name.
    EXPECT_TRUE(run.Controls.isEmpty());
    EXPECT_EQ(ImportFolderFiles(), (QStringList{"DEALS01.GEN", "ImpError.log"}));
    // Such a file is reported in IncompleteFiles: its records could be read, but something in them
    // could not be stored.
    EXPECT_EQ(run.IncompleteFiles.size(), 1);
    // Record numbers include the column title row, so GN100002, the second deal, is record 3.
    EXPECT_TRUE(ReadAll(ImportDir + "/ImpError.log")
                    .contains("Deal GN100002 (record 3): its value of NoSuchField could not be stored; the record is not "
                              "imported, the file is kept"))
        << ReadAll(ImportDir + "/ImpError.log").toStdString();
}

TEST_F(ImportEngine, OneStepModeNeverDeletesARegistration) {
    QString gen = QString::fromLatin1(ReadAll(DefinitionFolder() + "/QZ_GEN.CSV"));
    // The seventh header field is the one-step switch; changing it from 0 to 1 is the sole
    // difference from the stock definition.
    gen.replace("#10,1,0,", "#10,1,1,");
    const QString defs = TempPath("defs");
    QDir().mkpath(defs);
    QFile f(defs + "/QZ_GEN.CSV");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gen.toLatin1());
    // f stays in scope until the test ends, so without an explicit close the engine could read a
    // file whose data is still buffered.
    f.close();
    AddRegistration("GN100001", "I", "EXISTING");
    CopyFixture("GEN", "DEALS01.GEN");
    const TImportRun run = Run("GEN", 1, defs);
    // GN100001 is left out because it already has a registration, which this mode neither replaces
    // nor deletes. No question is queued for it.
    EXPECT_EQ(run.Controls, (QStringList{"GN100002", "GN100003"}));
    EXPECT_EQ(Rows("QzRegt", {"Own1LastName"})["GN100001"]["Own1LastName"], "EXISTING");
    // In one-step mode the deals stay in QzRegtCm, GN100001 included, and QzRegt keeps just the
    // row that was there before.
    EXPECT_EQ(ControlsIn("QzRegtCm"), (QStringList{"GN100001", "GN100002", "GN100003"}));
    EXPECT_EQ(ControlsIn("QzRegt"), QStringList{"GN100001"});
}

TEST_F(ImportEngine, MissingDefinitionTouchesNothingAndGivesAnEmptyList) {
    CopyFixture("GEN", "DEALS01.GEN");
    const TImportRun run = Run("GEN", 1, TempPath("nowhere"));
    // A missing definition has its own flag, so a caller can tell it from a run that found nothing
    // to import.
    EXPECT_TRUE(run.DefinitionMissing);
    EXPECT_TRUE(run.Controls.isEmpty());
    EXPECT_EQ(Messages.Texts(), QStringList{"Data definition file not found."});
    EXPECT_EQ(ImportFolderFiles(), QStringList{"DEALS01.GEN"});
}

TEST_F(ImportEngine, NoMatchingFileIsReported) {
    // The folder is not empty, but its one file belongs to another flavour and must not count as a
    // match.
    CopyFixture("AUM", "DEALS.AUM");
    const TImportRun run = Run("GEN");
    EXPECT_TRUE(run.Controls.isEmpty());
    EXPECT_EQ(Messages.Texts(), QStringList{"No *.GEN import files found in " + ImportDir + "/."});
}

TEST_F(ImportEngine, ExtensionsAndDefinitionNamesIgnoreCase) {
    // The copy gets a lower-case name, which a case-sensitive file system would not match against
    // an upper-case *.GEN pattern.
    CopyFixture("GEN", "DEALS01.GEN", "deals01.gen");
    const TImportRun run = Run("GEN");
    EXPECT_EQ(run.Controls.size(), 3);
}

TEST_F(ImportEngine, HeaderRecordsAreSkippedInEachFile) {
    CopyFixture("GEN", "DEALS01.GEN", "A.GEN");
    QByteArray second = ReadAll(Fixture("deals/GEN/DEALS01.GEN"));
    // The three control numbers differ in the last digit alone, so replacing "GN10000" renames
    // them all. Without new numbers the second file would meet the deals of the first and ask
    // whether to override them.
    second.replace("GN10000", "GN20000");
    WriteImportFile("B.GEN", second);
    EXPECT_EQ(Run("GEN").Controls.size(), 6);
    // "Deal number" is the title of the first column. It would turn up as a control number if the
    // title row were skipped just once per run and not once per file.
    EXPECT_FALSE(ControlsIn("QzRegt").contains("Deal number"));
}

TEST_F(ImportEngine, ARecordLongerThanTheBufferFailsItsFile) {
    QByteArray data = ReadAll(Fixture("deals/GEN/DEALS01.GEN"));
    // The tail of 9000 bytes has no line feed and so cannot fit the 8192-byte buffer. The three
    // complete deals before it are read first and stay imported, although the file fails.
    data.append(QByteArray(9000, 'x'));
    WriteImportFile("LONG.GEN", data);
    const TImportRun run = Run("GEN");
    EXPECT_EQ(run.Controls.size(), 3);
    EXPECT_EQ(ImportFolderFiles(), (QStringList{"ImpError.log", "LONG.GEN"}));
    EXPECT_TRUE(Messages.Texts().contains(
        "Importing a record Failed.\r\nError - Record exceeds 8192 bytes without a record delimiter."));
}

TEST_F(ImportEngine, RefusedRecordsAreReportedAndTheFileKept) {
    QByteArray clear = ReadAll(Fixture("deals/REY/clear.txt"));
    // Eight blanks replace eight characters, so the record keeps its length and loses nothing but
    // its control number.
    clear.replace("RY100002", "        ");
    WriteImportFile("NOCTL.REY", TDealFileScrambler().ScrambleHeaderKey(clear, "abcdefghijkl"));
    const TImportRun run = Run("REY");
    // A refused record does not end the file: RY100003 after it is still imported, whereas an
    // invalid date stops the file at that record.
    EXPECT_EQ(run.Controls, (QStringList{"RY100001", "RY100003"}));
    // The file stays for the record it refused, named in the import log.
    EXPECT_EQ(ImportFolderFiles(), (QStringList{"ImpError.log", "NOCTL.REY"}));
    EXPECT_TRUE(ReadAll(ImportDir + "/ImpError.log").contains("Record 2: the record is refused by its mapping"));
    EXPECT_EQ(Messages.Texts(), (QStringList{"Control number is missing.\r\nImport record rejected!",
                                             "Before Post Event Failed."}));
}

// Damaged bytes are no deal file, scrambled or clear: nothing of it is imported (never junk deals
// named by control characters), it stays in the folder and the reason goes to the import log.
TEST_F(ImportEngine, ADamagedFileIsRefusedWholeAndKept) {
    QByteArray junk;
    // A fixed seed and unsigned arithmetic that wraps modulo 2^32 give the same 3000 bytes on each
    // run and platform. Bits 16 to 23 of the state form each byte.
    quint32 seed = 65;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        junk += char((seed >> 16) & 0xFF);
    }
    // ALL goes through the header-key hook and GEN is read as clear text, so the refusal is
    // checked with and without unscrambling.
    for (const char* ext : {"ALL", "GEN"}) {
        SCOPED_TRACE(ext);
        const QString name = QStringLiteral("DEALS.%1").arg(QLatin1String(ext));
        WriteImportFile(name, junk);
        const TImportRun run = Run(ext);
        EXPECT_TRUE(run.Controls.isEmpty());
        EXPECT_TRUE(ControlsIn("QzRegt").isEmpty());
        EXPECT_TRUE(ImportFolderFiles().contains(name));
        EXPECT_EQ(ReadAll(ImportDir + "/" + name), junk) << "kept as delivered";
        const QByteArray log = ReadAll(ImportDir + "/ImpError.log");
        // The log carries over from the first pass to the second, so the file name shows that this
        // pass wrote its own entry.
        EXPECT_TRUE(log.contains(name.toLatin1() + " ")) << log.toStdString();
        EXPECT_TRUE(log.contains("which no deal record holds: it does not read as deal records; the file is refused "
                                 "and kept, nothing of it was imported"))
            << log.toStdString();
        QFile::remove(ImportDir + "/" + name);
    }
}

// A record whose control number is empty or holds a character no control number has is not
// imported (named in the import log); the records beside it are, and the file is kept for it.
TEST_F(ImportEngine, RecordsWithoutAUsableControlNumberAreLeftOutAndTheFileKept) {
    QByteArray data = ReadAll(Fixture("deals/GEN/DEALS01.GEN"));
    data.replace("\"GN100002\"", "\"\"");
    // The literal is split because a hex escape takes in all hex digits that follow, so "\xE90003"
    // would be read as one oversized character. The result GN1, byte E9, 0003 is as long as
    // GN100003.
    data.replace("\"GN100003\"", "\"GN1\xE9" "0003\"");
    WriteImportFile("BADCTL.GEN", data);
    const TImportRun run = Run("GEN");
    EXPECT_EQ(run.Controls, QStringList{"GN100001"});
    EXPECT_EQ(ControlsIn("QzRegt"), QStringList{"GN100001"});
    EXPECT_TRUE(ImportFolderFiles().contains("BADCTL.GEN"));
    const QByteArray log = ReadAll(ImportDir + "/ImpError.log");
    EXPECT_TRUE(log.contains("Record 3: the control number is empty; the record is not imported, the file is kept"))
        << log.toStdString();
    // The title row is record 1, which makes GN100003 record 4.
    EXPECT_TRUE(log.contains("(record 4): the control number holds a character a control number cannot have (0xe9)"))
        << log.toStdString();
}

TEST_F(ImportEngine, ArgImportsOnlyThePickedFileAndCancelImportsNothing) {
    const QString picked = CopyFixture("ARG", "DEAL0412.ARG");
    CopyFixture("ARG", "DEAL0412.ARG", "OTHER.ARG");
    // An empty path from the callback means cancel: nothing is imported and both files stay, where
    // other flavours would take each matching file in the folder.
    EXPECT_TRUE(Run("ARG", 1, QString(), [](const QString&, const QString&) { return QString(); }).Controls.isEmpty());
    EXPECT_EQ(ImportFolderFiles().size(), 2);
    // The callback is handed the folder with its trailing slash and the bare extension, without a
    // dot or wildcard.
    EXPECT_EQ(Run("ARG", 1, QString(), [&](const QString& folder, const QString& ext) {
                  EXPECT_EQ(folder, ImportDir + "/");
                  EXPECT_EQ(ext, "ARG");
                  return picked;
              }).Controls.size(),
              3);
    // OTHER.ARG holds the same deals and matches the extension, yet it stays because it was not
    // picked.
    EXPECT_EQ(ImportFolderFiles(), QStringList{"OTHER.ARG"});
}

} // namespace
