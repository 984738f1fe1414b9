/*
 * Checks how the editors for companies, owners, consolidated dealers, lienholders and insurers
 * open, save and delete their records. The usual order is Open with a key, or with 0 or an empty
 * string for a new row, then Save with a map of fields, then a count of the rows. Save reports
 * saved, missing or refused, and the last two leave the table as it was. Consolidated dealers are
 * kept in the company database, the other four in the data database. Saving a company also reaches
 * the application through the callbacks in Services, and saving a lienholder or an insurer
 * rewrites a text file in the data folder.
 */
#include "EditorsFixture.h"

#include "database/catalogue/CatalogueServices.h"
#include "database/editors/CompMaintRules.h"
#include "database/editors/ConsDealerMaintRules.h"
#include "database/editors/InsCoMaintRules.h"
#include "database/editors/LienMaintRules.h"
#include "database/editors/OwnerMaintRules.h"

namespace {

class MasterRulesTest : public TEditorsTest {};

// Fills the four fields that a company must have, so a test can save it as it stands or blank one
// of them.
TFieldValues Company(const QString& code, const QString& name = "ACME MOTORS") {
    return {{"Name1", name}, {"MarlowCode", code}, {"CompType", "D"}, {"DMVLicense", "L123"}, {"State", "QZ"}};
}

// --- required fields ------------------------------------------------------------------------

struct TRequiredCase {
    const char* Behaviour;
    const char* Blank;
};

// WithParamInterface is used because TestWithParam brings its own testing::Test base, and
// TEditorsTest already has one.
class CompanyRequiredFields : public TEditorsTest, public ::testing::WithParamInterface<TRequiredCase> {};

TEST_P(CompanyRequiredFields, AMissingRequiredFieldRefusesTheSaveAndWritesNothing) {
    TCompMaintRules rules(Module());
    rules.Open(0);
    TFieldValues values = Company("MC1");
    // Two blanks and not an empty string, so the case also shows that blanks do not count as a
    // value.
    values[GetParam().Blank] = "  ";
    EXPECT_EQ(rules.Save(values, true), msrMissing);
    EXPECT_EQ(DataDb().RowCount("QzCompny"), 0);
    EXPECT_EQ(Messages.Texts(), QStringList{TMaintRules::RequiredMessage});
    // A refused save stays on the new row, so the same rules object can save it once the field is
    // filled.
    EXPECT_TRUE(rules.IsNew());
}

INSTANTIATE_TEST_SUITE_P(EachRequired, CompanyRequiredFields,
                         ::testing::Values(TRequiredCase{"Name", "Name1"}, TRequiredCase{"Code", "MarlowCode"},
                                           TRequiredCase{"Type", "CompType"},
                                           TRequiredCase{"Licence", "DMVLicense"}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(MasterRulesTest, OwnerWithOnlyANameSavesAndOneWithoutNeverDoes) {
    TOwnerMaintRules rules(Module());
    rules.Open(0);
    // The other fields do not make up for a missing last name.
    EXPECT_EQ(rules.Save({{"LastName", ""}, {"MailCity", "SPRINGFIELD"}, {"MailZIP", "12345"}}, true), msrMissing);
    EXPECT_EQ(DataDb().RowCount("QzOwner"), 0);
    EXPECT_EQ(rules.Save({{"LastName", "DOE"}}, true), msrSaved);
    EXPECT_EQ(DataDb().RowCount("QzOwner", "LastName = 'DOE'"), 1);
}

TEST_F(MasterRulesTest, ConsolidatedDealerNeedsACmfNumberOfExactlyEightCharacters) {
    TConsDealerMaintRules rules(Module());
    rules.Open(0);
    const TFieldValues seven{{"DealerName", "NORTH"}, {"DealerNo", "1234567"}, {"CMFNo", "D1"}};
    EXPECT_FALSE(rules.FieldValid("DealerNo", "1234567"));
    EXPECT_EQ(rules.Save(seven, true), msrMissing);
    // Every box is filled: the message names the box that is wrong and the length it wants.
    EXPECT_EQ(Messages.Texts().value(0), TMaintRules::RequiredMessage +
                                              "\r\rCMF Number: exactly 8 characters needed, 7 entered.");
    // Emptied so that value(0) is the text of the next save and not of the last one.
    Messages.Clear();
    // Two wrong boxes still give one message, with a part for each after a carriage return. An
    // empty number is reported by its length, 0 entered, and not as required.
    EXPECT_EQ(rules.Save({{"DealerName", ""}, {"DealerNo", ""}, {"CMFNo", "D1"}}, true), msrMissing);
    EXPECT_EQ(Messages.Texts().value(0), TMaintRules::RequiredMessage +
                                              "\r\rDealer Name: required.\rCMF Number: exactly 8 characters needed, 0 entered.");
    EXPECT_EQ(CompanyDb().RowCount("QzCnsdlr"), 0);
    TFieldValues eight = seven;
    eight["DealerNo"] = "12345678";
    EXPECT_EQ(rules.Save(eight, true), msrSaved);
    // The table was empty until now, so the first dealer gets id 1.
    EXPECT_EQ(CompanyDb().RowCount("QzCnsdlr", "DealerNo = '12345678' AND DealerId = 1"), 1);
}

// --- new ids --------------------------------------------------------------------------------

TEST_F(MasterRulesTest, NewCompaniesOwnersAndDealersTakeTheLowestFreeId) {
    // The gaps decide the ids expected below: companies 1 and 3 leave 2, owners 1, 2 and 4 leave
    // 3, dealers 1 and 3 leave 2.
    for (int id : {1, 3})
        Insert(DataDb(), "QzCompny", {{"CompanyId", QString::number(id)}, {"MarlowCode", QString("C%1").arg(id)}});
    for (int id : {1, 2, 4})
        Insert(DataDb(), "QzOwner", {{"OwnerId", QString::number(id)}, {"LastName", "X"}});
    for (int id : {1, 3})
        Insert(CompanyDb(), "QzCnsdlr", {{"DealerId", QString::number(id)}});
    // Stands for a station that already has an active company. With 0 here, the save would make
    // the new company the active one.
    ActiveId = 1;

    TCompMaintRules company(Module());
    company.Open(0);
    ASSERT_EQ(company.Save(Company("NEW1"), true), msrSaved);
    EXPECT_EQ(company.NewCompanyId(), 2);
    EXPECT_EQ(DataDb().RowCount("QzCompny", "CompanyId = 2 AND MarlowCode = 'NEW1'"), 1);

    TOwnerMaintRules owner(Module());
    owner.Open(0);
    ASSERT_EQ(owner.Save({{"LastName", "ROE"}}, true), msrSaved);
    EXPECT_EQ(DataDb().RowCount("QzOwner", "OwnerId = 3 AND LastName = 'ROE'"), 1);

    TConsDealerMaintRules dealer(Module());
    dealer.Open(0);
    // The dealer number must have eight characters but they need not be digits.
    ASSERT_EQ(dealer.Save({{"DealerName", "D"}, {"DealerNo", "ABCDEFGH"}, {"CMFNo", "1"}}, true), msrSaved);
    EXPECT_EQ(CompanyDb().RowCount("QzCnsdlr", "DealerId = 2"), 1);
}

TEST_F(MasterRulesTest, ANewLienholderTakesTheLargestIdPlusOne) {
    // Lienholders do not fill gaps as the other tables do: 3 is free, yet the new row gets 7 + 1 =
    // 8.
    for (int id : {1, 2, 7})
        Insert(DataDb(), "QzLienhd", {{"LienholderId", QString::number(id)}, {"LastName", "BANK"}});
    TLienMaintRules rules(Module());
    rules.Open(QString());
    ASSERT_EQ(rules.Save({{"LastName", "NEW BANK"}}, true), msrSaved);
    EXPECT_EQ(DataDb().RowCount("QzLienhd", "LienholderId = 8 AND LastName = 'NEW BANK'"), 1);
}

// --- codes that must stay unique --------------------------------------------------------------

TEST_F(MasterRulesTest, ACompanyCodeAnotherCompanyHoldsIsRefusedForNewAndExistingRows) {
    Insert(DataDb(), "QzCompny", {{"CompanyId", "1"}, {"MarlowCode", "MC1"}, {"Name1", "ONE"}});
    Insert(DataDb(), "QzCompny", {{"CompanyId", "2"}, {"MarlowCode", "MC2"}, {"Name1", "TWO"}});
    ActiveId = 1;
    TCompMaintRules rules(Module());
    rules.Open(0);
    // The code is compared without regard to case or trailing blanks, so "mc1 " collides with MC1.
    EXPECT_EQ(rules.Save(Company("mc1 "), true), msrRefused);
    EXPECT_EQ(DataDb().RowCount("QzCompny"), 2);

    // The same rules object now edits row 2, so the next save tests the check on an existing row.
    // MC1 belongs to row 1 and is refused.
    ASSERT_TRUE(rules.Open(2));
    EXPECT_EQ(rules.Save(Company("MC1", "TWO"), true), msrRefused);
    EXPECT_EQ(Messages.Texts().count(TCompMaintRules::DuplicateMessage), 2);
    EXPECT_EQ(rules.Save(Company("MC2", "TWO RENAMED"), true), msrSaved) << "its own code is no conflict";
    EXPECT_EQ(DataDb().RowCount("QzCompny", "CompanyId = 2 AND Name1 = 'TWO RENAMED'"), 1);
}

TEST_F(MasterRulesTest, LienholderCustomerNumbersStayUniqueButEmptyOnesMayRepeat) {
    TLienMaintRules rules(Module());
    rules.Open(QString());
    ASSERT_EQ(rules.Save({{"LastName", "A"}}, true), msrSaved);
    // Save leaves the editor on the row it wrote. Without StartNew the next Save would change that
    // row instead of adding one.
    rules.StartNew();
    ASSERT_EQ(rules.Save({{"LastName", "B"}}, true), msrSaved) << "two empty numbers";
    rules.StartNew();
    ASSERT_EQ(rules.Save({{"LastName", "C"}, {"CustNo", "00123"}}, true), msrSaved);
    rules.StartNew();
    ASSERT_EQ(rules.Save({{"LastName", "D"}, {"CustNo", "456"}}, true), msrSaved);

    // The leading zeros belong to the number, because it is compared as text and not as an
    // integer.
    ASSERT_TRUE(rules.Open(QStringLiteral("00123"))) << "found by the number as text";
    EXPECT_EQ(rules.Values().value("LastName"), "C");
    EXPECT_EQ(rules.Save({{"LastName", "C"}, {"CustNo", "00123"}}, true), msrSaved) << "own number";
    // 456 belongs to lienholder D, so C cannot take it, and the count below still finds one row
    // with it.
    EXPECT_EQ(rules.Save({{"LastName", "C"}, {"CustNo", "456"}}, true), msrRefused);
    EXPECT_TRUE(Messages.Texts().contains(TLienMaintRules::DuplicateMessage));
    EXPECT_EQ(DataDb().RowCount("QzLienhd", "CustNo = '456'"), 1);
}

TEST_F(MasterRulesTest, AnInsurerCodeAnotherRowHoldsIsRefused) {
    Insert(DataDb(), "QzInsCo", {{"Code", "100"}, {"Name", "FIRST"}});
    TInsCoMaintRules rules(Module());
    rules.Open(QString());
    EXPECT_EQ(rules.Save({{"Code", "100"}, {"Name", "SECOND"}}, true), msrRefused);
    EXPECT_EQ(DataDb().RowCount("QzInsCo"), 1);
    EXPECT_TRUE(Messages.Texts().contains(TInsCoMaintRules::DuplicateMessage));
    // Opening the row by its code turns the same save into an update, and the row's own code is no
    // longer a conflict.
    ASSERT_TRUE(rules.Open(QStringLiteral("100")));
    EXPECT_EQ(rules.Save({{"Code", "100"}, {"Name", "FIRST RENAMED"}}, true), msrSaved);
}

// --- favourites files ----------------------------------------------------------------------

TEST_F(MasterRulesTest, EverySaveRewritesLienPrivWithTheFavouritesOnly) {
    TLienMaintRules rules(Module());
    rules.Open(QString());
    ASSERT_EQ(rules.Save({{"LastName", "FAV BANK"}, {"CustNo", "111"}, {"Favorite", "Y"}, {"ELTInd", "Y"}}, true),
              msrSaved);
    const QString header = "LienholderId@CustNo@LastName@Address@City@State@Zip@LienCode@Favorite";
    // The nine fields are joined with @ and empty ones keep their place: the five from Address to
    // LienCode are blank, which leaves six @ signs between the name and Y.
    EXPECT_EQ(FileLines("LienPriv.txt"), (QStringList{header, "1@111@FAV BANK@@@@@@Y"}));
    // ELTInd is stored in the table although the file has no column for it.
    EXPECT_EQ(DataDb().RowCount("QzLienhd", "ELTInd = 'Y'"), 1);

    // No StartNew came before, so this updates the same row. With the favourite gone, only the
    // header is left in the file.
    ASSERT_EQ(rules.Save({{"LastName", "FAV BANK"}, {"CustNo", "111"}, {"Favorite", "N"}}, true), msrSaved);
    EXPECT_EQ(FileLines("LienPriv.txt"), QStringList{header});

    // The file is removed first, so finding it again proves that the refused save wrote it.
    QFile::remove(QDir(Env.DataPath).filePath("LienPriv.txt"));
    EXPECT_EQ(rules.Save({{"LastName", ""}}, true), msrMissing);
    EXPECT_EQ(FileLines("LienPriv.txt"), QStringList{header}) << "a refused save rewrites it too";
}

TEST_F(MasterRulesTest, EveryInsurerSavedHasALineInInsCoPriv) {
    // Inserted directly and not through Save, so it carries no mark of a user's change and must
    // stay out of the file.
    Insert(DataDb(), "QzInsCo", {{"Code", "900"}, {"Name", "REFERENCE ROW"}});
    TInsCoMaintRules rules(Module());
    rules.Open(QString());
    ASSERT_EQ(rules.Save({{"Code", "1&#"}, {"Name", "PLAIN"}, {"Favorite", "N"}}, true), msrSaved);
    rules.StartNew();
    ASSERT_EQ(rules.Save({{"Code", "200"}, {"Name", "LIKED"}, {"Favorite", "Y"}}, true), msrSaved);
    // Being saved by the user puts a row in the file, favourite or not. That is the difference
    // from LienPriv.txt, which lists favourites only. The N of the first row comes out as an empty
    // field.
    EXPECT_EQ(FileLines("InsCoPriv.txt"),
              (QStringList{"Code@Name@Favorite@UserChanged", "1&#@PLAIN@@Y", "200@LIKED@Y@Y"}));
    EXPECT_EQ(DataDb().RowCount("QzInsCo", "Code = '1&#' AND (Favorite IS NULL OR Favorite = '')"), 1)
        << "an unticked favourite is empty, not N";
}

TEST_F(MasterRulesTest, InsCoPrivHoldsOnlyItsHeaderWhenNoRowIsMarked) {
    Insert(DataDb(), "QzInsCo", {{"Code", "900"}, {"Name", "REFERENCE ROW"}});
    TInsCoMaintRules rules(Module());
    rules.Open(QString());
    // Even a refused save writes the file. Row 900 has no mark, so nothing follows the header.
    EXPECT_EQ(rules.Save({{"Code", ""}, {"Name", ""}}, true), msrMissing);
    EXPECT_EQ(FileLines("InsCoPriv.txt"), QStringList{"Code@Name@Favorite@UserChanged"});
}

// --- deletes ---------------------------------------------------------------------------------

struct TDeleteCase {
    const char* Behaviour;
    int Answer;
    // Counted out of the two owners the test inserts: Yes leaves 1, No leaves 2.
    qint64 RowsLeft;
};

class OwnerDelete : public TEditorsTest, public ::testing::WithParamInterface<TDeleteCase> {};

TEST_P(OwnerDelete, DeletesOnlyWhenTheUserSaysYes) {
    Insert(DataDb(), "QzOwner", {{"OwnerId", "1"}, {"LastName", "KEEP"}});
    Insert(DataDb(), "QzOwner", {{"OwnerId", "2"}, {"LastName", "GO"}});
    TOwnerMaintRules rules(Module());
    ASSERT_TRUE(rules.Open(2));
    // Queued before Delete, which asks its question while it runs and returns true only for Yes.
    Messages.QueueAnswer(GetParam().Answer);
    EXPECT_EQ(rules.Delete(), GetParam().Answer == mrYes);
    EXPECT_EQ(Messages.Texts(), QStringList{"Delete owner?"});
    EXPECT_EQ(DataDb().RowCount("QzOwner"), GetParam().RowsLeft);
    EXPECT_EQ(DataDb().RowCount("QzOwner", "LastName = 'KEEP'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, OwnerDelete,
                         ::testing::Values(TDeleteCase{"Yes", mrYes, 1}, TDeleteCase{"No", mrNo, 2}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(MasterRulesTest, ANewRowIsNeverDeleted) {
    Insert(DataDb(), "QzLienhd", {{"LienholderId", "1"}, {"CustNo", "5"}});
    TLienMaintRules rules(Module());
    // Numbers are matched as text, so 0005 does not find the row with 5. Open returns false and
    // leaves the editor on a new row.
    EXPECT_FALSE(rules.Open(QStringLiteral("0005"))) << "an unknown number opens a new lienholder";
    EXPECT_TRUE(rules.IsNew());
    // There is no stored row to remove, so Delete returns false without asking, and the message
    // list stays empty.
    EXPECT_FALSE(rules.Delete());
    EXPECT_EQ(DataDb().RowCount("QzLienhd"), 1);
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

TEST_F(MasterRulesTest, CompanyDeleteGoesThroughTheCompanyRecord) {
    Insert(DataDb(), "QzCompny", {{"CompanyId", "1"}, {"MarlowCode", "MC1"}});
    int asked = 0;
    // Delete hands over the table already standing on the open company. The callback removes the
    // row itself and its result tells Delete whether that was done.
    Services.DeleteCompany = [&](TDataSet& table) {
        ++asked;
        EXPECT_EQ(table.FieldByName(u"CompanyId").AsInteger(), 1);
        table.Delete();
        return true;
    };
    // Installed again so that the rules see the callback just added.
    TEditorServices::Set(Services);
    TCompMaintRules rules(Module());
    ASSERT_TRUE(rules.Open(1));
    EXPECT_TRUE(rules.Delete());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rules.RowCount(), 0);
}

// --- company folder and current company --------------------------------------------------------

class TTestCatalogue : public TCatalogueServices {
public:
    TTestCatalogue(const TModuleEnvironment& env, const QString& population) : Env(env), Population(population) {}
    QString PopulationPath() const override { return Population; }
    QString DataPath() const override { return Env.DataPath; }
    QString TblsPath() const override { return Env.TblsPath; }
    QString BasePath() const override { return Env.BasePath; }
    // The same version the folder test passes to Layout, so the tables it looks for are the ones
    // created from this catalogue.
    QString TableVersion() const override { return "Ver5000"; }
    QList<TCompanyFolder> Companies() const override { return {}; }
    bool MigrateRegt2Data() const override { return false; }
    void SetMigrateRegt2Data(bool) override {}
    // Held by reference, so the environment must outlive the catalogue. The fixture's Env does.
    const TModuleEnvironment& Env;
    QString Population;
};

TEST_F(MasterRulesTest, TheFirstCompanyGetsItsFolderTablesAndBecomesCurrent) {
    TTestCatalogue catalogue(Env, BinFolder() + "/TBLS");
    // Connects the callback to the real table builder, so the save below creates actual tables in
    // the new company's folder. The lambda refers to the local catalogue, which must live until
    // the save is done.
    Services.CreateCompanyTables = [&](const QString& folder) {
        TCompMaintRules::CreateCompanyTables(catalogue, folder);
    };
    TEditorServices::Set(Services);
    TCompMaintRules rules(Module());
    EXPECT_FALSE(rules.Open(0));
    // Set before Save, which passes it on under the company's code. It ends up in DealerIds with
    // the key FIRST1.
    rules.OstrelDealerId = "DLR-77";
    ASSERT_EQ(rules.Save(Company("FIRST1"), true), msrSaved);

    EXPECT_EQ(rules.NewCompanyId(), 1);
    const QString folder = Env.CompanyFolder(1);
    for (const char* sub : {"Backup", "Logs", "Printer"})
        EXPECT_TRUE(QDir(folder).exists(sub)) << sub;
    TDatabase& db = TDatabase::ForFolder(folder);
    Folders << folder;
    // Both ends are included, and the loop counts on every number between them being a table kind
    // that has a layout.
    for (int kind = ttReg; kind <= ttInvPoComm; ++kind)
        EXPECT_TRUE(db.TableExists(TMarlowLayouts::Layout(kind, "Ver5000").Name)) << kind;
    EXPECT_TRUE(db.TableExists(TMarlowLayouts::Layout(ttQADebitFee, "Ver5000").Name));
    // ActiveId was 0 before the save, so the first company becomes both active and current with
    // its new id 1.
    EXPECT_EQ(ActiveId, 1);
    EXPECT_EQ(CurrentId, 1);
    EXPECT_EQ(DealerIds.value("FIRST1"), "DLR-77");
}

TEST_F(MasterRulesTest, AfterDeletingCompanyTwoOfThreeTheNextNewCompanyGetsTwo) {
    for (int id : {1, 2, 3})
        Insert(DataDb(), "QzCompny", {{"CompanyId", QString::number(id)}, {"MarlowCode", QString("C%1").arg(id)}});
    // Deleted by SQL, past the rules, just to leave the gap at 2.
    DataDb().ExecSQL("DELETE FROM QzCompny WHERE CompanyId = 2");
    ActiveId = 3;
    TCompMaintRules rules(Module());
    rules.Open(0);
    ASSERT_EQ(rules.Save(Company("NEXT"), true), msrSaved);
    EXPECT_EQ(rules.NewCompanyId(), 2);
    // The folder goes by the id, so the company that fills the gap gets the folder of number 2.
    EXPECT_TRUE(QDir(Env.CompanyFolder(2)).exists());
    EXPECT_EQ(CurrentId, 3) << "the active company is reloaded, not changed";
}

} // namespace
