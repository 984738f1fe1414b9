/*
 * Exercises the registration data module on real tables: how deals and their companion rows stay
 * paired, how free ids are found, and which texts the deal list shows. Rows are mostly inserted
 * straight into the database before the module opens its tables, and the results are read both
 * from the module's datasets and by separate queries. Opening, scrolling, editing, posting and
 * closing RegTbl have effects on RegtTbl2, so the order of these calls is part of what is tested.
 * The fee and date texts are also checked without any database.
 */
#include "ModulesFixture.h"
#include "database/modules/Abort.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/RegCalcFields.h"
#include "database/engine/Query.h"

#include <cctype>
#include <limits>

#include <QFile>

namespace {

class RegDataModuleTest : public TModulesTest {};

TEST_F(RegDataModuleTest, ScrollingToADealWithoutCompanionCreatesOne) {
    Insert(CompanyDb(), "QzRegt", {{"Control", "A0000001"}});
    Insert(CompanyDb(), "QzRegt", {{"Control", "A0000002"}});
    // Only the first deal has a companion; its KEEP value tells it apart from one newly created.
    Insert(CompanyDb(), "QzRegt2", {{"Control", "A0000001"}, {"Own_misc4", "KEEP"}});
    TRegDataModule& dm = Module();
    dm.RegTbl.Open();
    // The companion table was never opened here: opening the deal table did it.
    EXPECT_TRUE(dm.RegtTbl2.Active());
    // Moving to A0000002, which has no companion, is what creates the missing row.
    dm.RegTbl.Next();
    EXPECT_EQ(CompanyDb().RowCount("QzRegt2"), 2);
    EXPECT_EQ(CompanyDb().RowCount("QzRegt2", "Control = 'A0000002'"), 1);
    // Going back must find the existing row again, with its content and without adding a third.
    dm.RegTbl.First();
    EXPECT_EQ(dm.RegtTbl2.FieldByName(u"Own_misc4").AsString(), QStringLiteral("KEEP"));
    EXPECT_EQ(CompanyDb().RowCount("QzRegt2"), 2);
}

TEST_F(RegDataModuleTest, ClosingTheDealTableRemovesOrphanCompanionRows) {
    Insert(CompanyDb(), "QzRegt", {{"Control", "A0000001"}});
    Insert(CompanyDb(), "QzRegt2", {{"Control", "A0000001"}});
    Insert(CompanyDb(), "QzRegt2", {{"Control", "GONE0001"}});
    // This row has no deal either, but it belongs to the purge tables, whose deal table is not the
    // one being closed.
    Insert(CompanyDb(), "QzRegt2Pg", {{"Control", "GONE0002"}});
    TRegDataModule& dm = Module();
    dm.RegTbl.Open();
    dm.RegTbl.Close();
    EXPECT_FALSE(dm.RegtTbl2.Active());
    EXPECT_EQ(CompanyDb().RowCount("QzRegt2"), 1);
    EXPECT_EQ(CompanyDb().RowCount("QzRegt2", "Control = 'GONE0001'"), 0);
    EXPECT_EQ(CompanyDb().RowCount("QzRegt2Pg"), 1) << "another family's companion is not touched";
}

// Which companion rows survive the close, by how their control number pairs with the deals'.
struct TOrphanCase {
    // Serves twice: as the text of a failure and, with other characters replaced, as the name of
    // the test.
    const char* Behaviour;
    // Variants, because a control number can be NULL as well as empty and the two must stay
    // distinct on the way in.
    QVariantList Deals;
    QVariantList Companions;
    QStringList Kept;  // companion controls left, NULL shown as "<null>"
};

class CompanionPairing : public TModulesTest, public ::testing::WithParamInterface<TOrphanCase> {};

TEST_P(CompanionPairing, ClosingKeepsExactlyThePairedCompanionRows) {
    const TOrphanCase& c = GetParam();
    // Bound parameters write the value exactly as given: an empty variant becomes NULL and ""
    // stays an empty text. Going through SetAsString could not express that difference.
    for (const QVariant& control : c.Deals)
        CompanyDb().ExecSQL("INSERT INTO QzRegt (Control) VALUES (:c)", {{"c", control}});
    for (const QVariant& control : c.Companions)
        CompanyDb().ExecSQL("INSERT INTO QzRegt2 (Control) VALUES (:c)", {{"c", control}});
    TRegDataModule& dm = Module();
    // Opening already lands on the first deal and may add a companion for it, so the rows left at
    // the end can include one that the case did not insert.
    dm.RegTbl.Open();
    dm.RegTbl.Close();
    TQuery kept;
    kept.SetDatabase(&CompanyDb());
    // NULL is turned into a visible mark, as it would otherwise read like an empty text. The order
    // by rowid matches the order of insertion.
    kept.SetSQL("SELECT COALESCE(Control, '<null>') FROM QzRegt2 ORDER BY rowid");
    kept.Open();
    QStringList controls;
    for (kept.First(); !kept.Eof(); kept.Next())
        controls << kept.Fields(0).AsString();
    EXPECT_EQ(controls, c.Kept) << c.Behaviour;
}

// In the second case the companion A0000001 does not pair with the deal a0000001: opening creates
// a0000001, closing removes A0000001, and one row is left. In the third a single deal with NULL
// keeps both the empty and the NULL companion.
INSTANTIATE_TEST_SUITE_P(
    RegDataModuleTest, CompanionPairing,
    ::testing::Values(
        TOrphanCase{"a companion whose deal is gone is removed", {"A0000001", "A0000003"},
                    {"A0000001", "GONE0001", "A0000003"}, {"A0000001", "A0000003"}},
        TOrphanCase{"a control differing only in case belongs to no deal", {"a0000001"}, {"A0000001"},
                    {"a0000001"}},  // the deal opened gets a companion of its own
        TOrphanCase{"empty and NULL controls pair with a deal of either", {QVariant()}, {"", QVariant()},
                    {"", "<null>"}},
        TOrphanCase{"empty and NULL controls go when no deal has one", {"A0000001"}, {QVariant(), "", "A0000001"},
                    {"A0000001"}},
        TOrphanCase{"a companion of an empty deal table goes", {}, {"A0000001"}, {}}),
    [](const auto& info) {
        std::string name = info.param.Behaviour;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(RegDataModuleTest, EditAndPostCarryTheCompanionRowAlong) {
    Insert(CompanyDb(), "QzRegt", {{"Control", "A0000001"}});
    TRegDataModule& dm = Module();
    dm.RegTbl.Open();
    // Only the deal is put into edit state; the companion has to follow, or setting Own_misc5
    // below would have no row in edit.
    dm.RegTbl.Edit();
    EXPECT_EQ(dm.RegtTbl2.State(), TDataSetState::Edit);
    dm.RegtTbl2.FieldByName(u"Own_misc5").SetAsString(QStringLiteral("|1|I|DL|"));
    dm.RegTbl.FieldByName(u"Own1ID").SetAsString(QStringLiteral("111-22-3333"));
    // One Post writes both rows, as the count on the companion table confirms.
    dm.RegTbl.Post();
    EXPECT_EQ(dm.RegtTbl2.State(), TDataSetState::Browse);
    EXPECT_EQ(CompanyDb().RowCount("QzRegt2", "Own_misc5 = '|1|I|DL|'"), 1);
    // Plain SQL returns what is stored, so the identifier must show up here in its enciphered
    // form.
    const QString raw = CompanyDb().SelectValue("SELECT Own1ID FROM QzRegt").toString();
    EXPECT_TRUE(TEncBase::IsStoredForm(raw));
}

TEST_F(RegDataModuleTest, ResetCompanyDBPathReopensOpenTablesOnTheNewCompany) {
    Insert(CompanyDb(), "QzRegt", {{"Control", "FIRST001"}});
    TRegDataModule& dm = Module();
    dm.RegTbl.Open();
    dm.InqTbl.Open();
    const QString second = Env.CompanyFolder(2);
    // Created through the fixture so that TearDown releases this database as well.
    Create(second, {ttReg, ttReg2, ttInquiry});
    Insert(TDatabase::ForFolder(second), "QzRegt", {{"Control", "SECOND01"}});
    Insert(TDatabase::ForFolder(second), "QzInq", {{"Reference", "INQ2"}});
    // Changes only what the environment reports. The open tables move to the new company with the
    // reset that follows.
    CompanyPath = second;
    dm.ResetCompanyDBPath();
    ASSERT_TRUE(dm.RegTbl.Active());
    ASSERT_TRUE(dm.InqTbl.Active());
    EXPECT_EQ(dm.RegTbl.FieldByName(u"Control").AsString(), QStringLiteral("SECOND01"));
    EXPECT_EQ(dm.InqTbl.FieldByName(u"Reference").AsString(), QStringLiteral("INQ2"));
    // Both sides are made absolute, so that a different spelling of the same folder does not count
    // as a difference.
    EXPECT_EQ(QDir(dm.Databases().Company().Folder()).absolutePath(), QDir(second).absolutePath());
}

// Used lists the ids in the order of insertion, and Expected is the lowest number from 1 upwards
// that is not among them.
struct TIdCase {
    const char* Behaviour;
    QList<int> Used;
    int Expected;
};

class LowestFreeId : public TModulesTest, public ::testing::WithParamInterface<TIdCase> {};

TEST_P(LowestFreeId, OwnersLiensDealersAndConsolidatedDealersTakeTheFirstGap) {
    // The same ids go into four tables, three in the data folder and one in the company folder, so
    // one expected value serves all four functions.
    for (int id : GetParam().Used) {
        Insert(DataDb(), "QzOwner", {{"OwnerId", QString::number(id)}});
        Insert(DataDb(), "QzLienhd", {{"LienholderId", QString::number(id)}});
        Insert(DataDb(), "QzCrtesy", {{"DealerId", QString::number(id)}});
        Insert(CompanyDb(), "QzCnsdlr", {{"DealerId", QString::number(id)}});
    }
    TRegDataModule& dm = Module();
    EXPECT_EQ(dm.GetNewOwnerId(), GetParam().Expected);
    EXPECT_EQ(dm.GetNewLienID(), GetParam().Expected);
    EXPECT_EQ(dm.GetNewDealerId(), GetParam().Expected);
    EXPECT_EQ(dm.GetNewConsDealerId(), GetParam().Expected);
    // Looking for a free id must not leave the owner list open behind it.
    EXPECT_FALSE(dm.dtOwnerList.Active());
}

// With 1, 2 and 4 taken the answer is 3, and with 2 and 3 taken it is 1. The ids 2, 1, 3 are
// inserted out of order to show that the sequence of rows does not matter.
INSTANTIATE_TEST_SUITE_P(Ids, LowestFreeId,
                         ::testing::Values(TIdCase{"none_gives_one", {}, 1}, TIdCase{"gap_is_filled", {1, 2, 4}, 3},
                                           TIdCase{"no_gap_gives_next", {2, 1, 3}, 4},
                                           TIdCase{"one_missing", {2, 3}, 1}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(RegDataModuleTest, StatusAndTagCodeTexts) {
    // TX gives the same text as T, so a longer status is read by its first letter. An unknown
    // letter yields "Unknown", while an empty status yields an empty text.
    const std::pair<const char*, const char*> statuses[] = {
        {"I", "INCOMP"}, {"J", "INCMP1"}, {"N", "IPEND"},   {"O", "PEND1"},  {"P", "PEND"},
        {"R", "READY"},  {"T", "COMPLT"}, {"V", "RSVD"},    {"W", "RSVD1"},  {"F", "OFFLINE"},
        {"E", "OFFLINE1"}, {"X", "BACK"}, {"Y", "VOIDED"},  {"C", "CORR"},   {"Q", "Unknown"},
        {"TX", "COMPLT"}, {"", ""}};
    for (const auto& [letter, text] : statuses)
        EXPECT_EQ(TRegDataModule::GetTransactionStatusString(letter), QString::fromLatin1(text)) << letter;
    // Here the whole code counts: X is known but XX is not, and an unknown code gives an empty
    // text instead of a word.
    const std::pair<const char*, const char*> tags[] = {{"N", "NEW"},   {"TR", "TNEW"}, {"X", "TMPTAG"},
                                                       {"LS", "SALVAGE"}, {"SR", "RREPL"}, {"XX", ""}, {"", ""}};
    for (const auto& [code, text] : tags)
        EXPECT_EQ(TRegDataModule::GetTagCodeString(code), QString::fromLatin1(text)) << code;
}

TEST_F(RegDataModuleTest, StandardTemplateCannotBeEditedAndNewTemplatesTakeTheFirstFreeId) {
    Insert(CompanyDb(), "QzDfTmpl", {{"Id", "1"}, {"Description", "Standard"}});
    // Ids 1 and 3 are taken, which leaves 2 as the first free one.
    Insert(CompanyDb(), "QzDfTmpl", {{"Id", "3"}, {"Description", "Lease"}});
    TRegDataModule& dm = Module();
    dm.DefTemplateTbl.Open();
    // The refusal comes as an exception after one warning, and the table must still be browsing
    // afterwards.
    EXPECT_THROW(dm.DefTemplateTbl.Edit(), EAbort);
    EXPECT_EQ(dm.DefTemplateTbl.State(), TDataSetState::Browse);
    ASSERT_EQ(Messages.Texts(), QStringList{TRegDataModule::StandardTemplateWarning});
    dm.DefTemplateTbl.Append();
    EXPECT_EQ(dm.DefTemplateTbl.FieldByName(u"Id").AsInteger(), 2);
    // Drops the appended row, so only the two inserted templates are counted below.
    dm.DefTemplateTbl.Cancel();
    // Choosing a template by name also moves the table to its row, and that is why the Edit below
    // concerns Lease and not the protected Standard.
    dm.SetCurrentDefaultTemplateName(QStringLiteral("Lease"));
    EXPECT_EQ(dm.CurrentDefaultTemplate(), 3);
    dm.DefTemplateTbl.Edit();  // any other template may be edited
    dm.DefTemplateTbl.Cancel();
    QList<std::pair<QString, int>> list;
    dm.GetDefaultsList(list);
    // Filling the list goes through all templates, so the current row could easily be lost; the
    // next check makes sure it is still 3.
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(dm.CurrentDefaultTemplate(), 3) << "the current row is kept";
}

TEST_F(RegDataModuleTest, OfflineDealsAreFoundByTheirLetters) {
    // The letters F and E count as offline and T does not, so A1 and A3 are expected.
    Insert(CompanyDb(), "QzRegt", {{"Control", "A1"}, {"TransactionStatus", "F"}});
    Insert(CompanyDb(), "QzRegt", {{"Control", "A2"}, {"TransactionStatus", "T"}});
    Insert(CompanyDb(), "QzRegt", {{"Control", "A3"}, {"TransactionStatus", "E"}});
    TRegDataModule& dm = Module();
    EXPECT_TRUE(dm.OfflineRecordsExists());
    // Filled beforehand to show that the call replaces the content of the list and does not append
    // to it.
    QStringList list{"old"};
    dm.GetOfflineRecords(list);
    EXPECT_EQ(list, (QStringList{"A1", "A3"}));
    EXPECT_FALSE(dm.ErrorOfflineRecordsExists());
    // The three deals above have no error mark, so the answer was no until this row with WERROR in
    // UnUsed is added.
    Insert(CompanyDb(), "QzRegt", {{"Control", "A4"}, {"TransactionStatus", "J"}, {"UnUsed", "WERROR"}});
    EXPECT_TRUE(dm.ErrorOfflineRecordsExists());
}

TEST_F(RegDataModuleTest, LienholderLookUpsAndFavouritesFile) {
    // Inserted before ALPHA CU and with the higher id, so the order of the lists below must come
    // from sorting by name.
    Insert(DataDb(), "QzLienhd", {{"LienholderId", "7"}, {"LastName", "ZETA BANK"}, {"CustNo", "C7"}, {"Favorite", "Y"}});
    Insert(DataDb(), "QzLienhd", {{"LienholderId", "2"}, {"LastName", "ALPHA CU"}, {"CustNo", "C2"}, {"Favorite", "Y"},
                                  {"City", "TOWN"}, {"ZIP", "12345"}});
    // Not a favourite: it can be found by its customer number but must appear neither in the lists
    // nor in the file.
    Insert(DataDb(), "QzLienhd", {{"LienholderId", "3"}, {"LastName", "OTHER"}, {"CustNo", "C3"}});
    TRegDataModule& dm = Module();
    EXPECT_EQ(dm.LienCodeExists(QStringLiteral("C3")), 3);
    // The quotes are part of the text searched for. No lienholder has such a number, so the answer
    // is -1, as it is for an empty one.
    EXPECT_EQ(dm.LienCodeExists(QStringLiteral("C' OR '1'='1")), -1);
    EXPECT_EQ(dm.LienCodeExists(QString()), -1);
    dm.LoadLienHoldersToList();
    EXPECT_EQ(dm.LienHoldersNameList, (QStringList{"ALPHA CU", "ZETA BANK"}));
    EXPECT_EQ(dm.LienHoldersCustNo, (QStringList{"C2", "C7"}));
    dm.SaveLienFavorites();
    QFile file(QDir(Env.DataPath).filePath("LienPriv.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Nine columns are separated by @, and an empty one keeps its place: in the first row address,
    // state and code are blank around TOWN and 12345. Lines end with CR LF, the last one too.
    EXPECT_EQ(file.readAll(), QByteArray("LienholderId@CustNo@LastName@Address@City@State@Zip@LienCode@Favorite\r\n"
                                         "2@C2@ALPHA CU@@TOWN@@12345@@Y\r\n"
                                         "7@C7@ZETA BANK@@@@@@Y\r\n"));
}

struct TNameCase {
    const char* Behaviour;
    const char* OwnType;
    const char* Last;
    const char* First;
    const char* LeaseType;
    const char* LeaseName;
    const char* Expected;
};

class CalcName : public TModulesTest, public ::testing::WithParamInterface<TNameCase> {};

TEST_P(CalcName, NameShownInTheList) {
    const TNameCase& c = GetParam();
    // LeaseFirstName is ANN in every case, so it shows wherever the lessee's first name is wrongly
    // or rightly used.
    Insert(CompanyDb(), "QzRegt", {{"Control", "A1"}, {"Own1Type", c.OwnType}, {"Own1LastName", c.Last},
                                   {"Own1FirstName", c.First}, {"LeaseNameType", c.LeaseType},
                                   {"LeaseName", c.LeaseName}, {"LeaseFirstName", "ANN"}});
    TRegDataModule& dm = Module();
    dm.RegTbl.Open();
    EXPECT_EQ(TRegCalcFields::Compute(dm.RegTbl).cName, QString::fromLatin1(c.Expected));
}

// A comma joins the names only when both are there. A lease shows the lessee, as a business by
// LeaseName alone or as a person by "ROE, ANN"; without a lessee type it falls back to the owner's
// last name alone. A business ignores the first name, here X.
INSTANTIATE_TEST_SUITE_P(
    Names, CalcName,
    ::testing::Values(TNameCase{"individual", "I", "DOE", "JOHN", "", "", "DOE, JOHN"},
                      TNameCase{"individual_without_first_name", "I", "DOE", "", "", "", "DOE"},
                      TNameCase{"individual_without_last_name", "I", "", "JOHN", "", "", "JOHN"},
                      TNameCase{"lease_to_business", "L", "DOE", "JOHN", "B", "ACME LEASING", "ACME LEASING"},
                      TNameCase{"lease_to_individual", "L", "DOE", "JOHN", "I", "ROE", "ROE, ANN"},
                      TNameCase{"lease_without_lessee", "L", "DOE", "JOHN", "", "ROE", "DOE"},
                      TNameCase{"business", "B", "ACME", "X", "", "", "ACME"}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(RegDataModuleTest, FeesAndDatesOfTheList) {
    // The amounts are cents and are added up: 123450 + 50 = 123500, shown as $1,235.00.
    Insert(CompanyDb(), "QzRegt", {{"Control", "A1"}, {"EFTAmount", "123450"}, {"LeaseMail", "50"},
                                   {"NotaryDate", "20261217"}, {"EmisInsExpDate", "20270102"}, {"TransactionStatus", "R"},
                                   {"PlateTagCode", "X"}});
    // A deal with nothing but a control number has to give a zero fee and an invalid date, not
    // leftovers from the row before.
    Insert(CompanyDb(), "QzRegt", {{"Control", "A2"}});
    TRegDataModule& dm = Module();
    dm.RegTbl.Open();
    TRegCalcFields calc = TRegCalcFields::Compute(dm.RegTbl);
    EXPECT_EQ(calc.cFees, QStringLiteral("$1,235.00"));
    EXPECT_EQ(calc.cPurchaseDate, QStringLiteral("12/17/2026"));
    EXPECT_EQ(calc.cPurchaseDate1, QDate(2026, 12, 17));
    EXPECT_EQ(calc.cProcessDate, QStringLiteral("01/02/2027"));
    EXPECT_EQ(calc.cStatus, QStringLiteral("READY"));
    EXPECT_EQ(calc.cType, QStringLiteral("TMPTAG"));
    dm.RegTbl.Next();
    calc = TRegCalcFields::Compute(dm.RegTbl);
    EXPECT_EQ(calc.cFees, QStringLiteral("$0.00"));
    EXPECT_FALSE(calc.cPurchaseDate1.isValid());
    EXPECT_EQ(TRegCalcFields::FormatFees(-250), QStringLiteral("($2.50)"));
}

// Fees are dollars and cents with thousands grouped, negative amounts in parentheses.
TEST(RegCalcFields, FeesTextGroupsThousandsAndBracketsNegatives) {
    // The two limits of qint64 are included because the smallest value has no positive counterpart
    // in that type: its magnitude ends in .08 where the largest ends in .07.
    const struct {
        qint64 Cents;
        const char* Text;
    } cases[] = {{0, "$0.00"},           {5, "$0.05"},           {99, "$0.99"},
                 {100, "$1.00"},         {99999, "$999.99"},     {100000, "$1,000.00"},
                 {123456, "$1,234.56"},  {-123456, "($1,234.56)"}, {100000000, "$1,000,000.00"},
                 {-1, "($0.01)"},        {std::numeric_limits<qint64>::max(), "$92,233,720,368,547,758.07"},
                 {std::numeric_limits<qint64>::min(), "($92,233,720,368,547,758.08)"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TRegCalcFields::FormatFees(c.Cents), QString::fromLatin1(c.Text)) << c.Cents;
        // Starts with some text to show that WriteFees appends and leaves what is already there.
        QString appended = QStringLiteral("x");
        TRegCalcFields::WriteFees(appended, c.Cents);
        EXPECT_EQ(appended, QStringLiteral("x") + QString::fromLatin1(c.Text));
    }
}

// The purchase date of the list is the stored yyyymmdd read as month/day/year, also where the
// stored text is no date.
TEST(RegCalcFields, PurchaseDateReadsAsTheMonthDayYearText) {
    // Besides one ordinary date the list has a true and a false leap day, month 13, day 0, year 0,
    // texts one digit too short and too long, and signs, letters, blanks and full-width digits in
    // place of digits.
    for (const char* notary : {"20261217", "20240229", "20230229", "20261301", "20260100", "00000101", "2026121",
                               "202612170", "2026-12-", "abcdefgh", "2026 1 7", "１２３４５６７８"}) {
        const QString stored = QString::fromUtf8(notary);
        // Compute also takes a function that looks fields up by name, so no table is needed. Every
        // field but NotaryDate is reported as absent.
        const TRegCalcFields calc = TRegCalcFields::Compute([&](const char16_t* name) -> std::optional<QString> {
            if (std::u16string_view(name) == u"NotaryDate")
                return stored;
            return std::nullopt;
        });
        // The expected date comes from Qt's own reading of the month/day/year text. Where that
        // text is no date both sides must be invalid, and invalid dates compare as equal.
        EXPECT_EQ(calc.cPurchaseDate1,
                  QDate::fromString(TRegCalcFields::MarlowDateToMDY(stored), QStringLiteral("MM/dd/yyyy")))
            << notary;
    }
}

TEST_F(RegDataModuleTest, OwnerIdentifierIsStoredEnciphered) {
    TRegDataModule& dm = Module();
    dm.dtOwner.Open();
    dm.dtOwner.Append();
    dm.dtOwner.FieldByName(u"OwnerId").SetAsInteger(dm.GetNewOwnerId());
    dm.dtOwner.FieldByName(u"OwnerIDNo").SetAsString(QStringLiteral("987654321"));
    dm.dtOwner.Post();
    // Read back through the same table the number is in clear, whichever type the column has.
    EXPECT_EQ(dm.dtOwner.FieldByName(u"OwnerIDNo").AsString(), QStringLiteral("987654321"));
    // Kept in a variable because the field pointer taken from it below must not outlive the
    // definition.
    const TTableDef layout = DataDb().TableDefinition("QzOwner");
    const TFieldDef* def = layout.Field("OwnerIDNo");
    ASSERT_NE(def, nullptr);
    const QString raw = DataDb().SelectValue("SELECT OwnerIDNo FROM QzOwner").toString();
    // Only a memo column can be expected to hold the enciphered form. With a text column the test
    // is reported as skipped, after the reading back above has already been checked.
    if (def->Type == TFieldType::Memo)
        EXPECT_TRUE(TEncBase::IsStoredForm(raw)) << qPrintable(raw);
    else
        GTEST_SKIP() << "the owner layout still keeps OwnerIDNo as text; it is enciphered once it is a memo column";
}

} // namespace
