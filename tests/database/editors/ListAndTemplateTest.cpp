/*
 * Checks the template rules, the lienholder search and sort statements, and the store that keeps
 * default values for a template. Templates are rows of QzDfTmpl and their values are rows of
 * QzDefault, tied by TemplateId, so the tests count both tables after a change. Answers to
 * questions are queued before the call that asks them. The SQL builders are static, while the
 * store works on the defaults table of a TTemDataModule that must be created first.
 */
#include "EditorsFixture.h"
#include "common/AtRest.h"
#include "database/crypto/EncBase.h"

#include "database/editors/DefTemplateStore.h"
#include "database/editors/MaintViewRules.h"
#include "database/editors/TemDataModule.h"
#include "database/modules/Abort.h"

namespace {

class ListAndTemplateTest : public TEditorsTest {
protected:
    // Each id gets one template row and one value row, so a delete that misses either table shows
    // in the counts. The names T1, T2 and so on are what the name-in-use test types again.
    void Templates(std::initializer_list<int> ids) {
        for (int id : ids) {
            Insert(CompanyDb(), "QzDfTmpl", {{"Id", QString::number(id)}, {"Description", QString("T%1").arg(id)}});
            Insert(CompanyDb(), "QzDefault", {{"TemplateId", QString::number(id)}, {"TableName", "QZREGT.DB"},
                                              {"FieldName", "VehMake"}, {"DefaultValue", "FORD"}});
        }
    }
};

TEST_F(ListAndTemplateTest, DeletingTemplateTwoLeavesTheOthersAndTheirValues) {
    Templates({1, 2, 3});
    TMaintViewRules rules(Module());
    Messages.QueueAnswer(mrOk);
    EXPECT_TRUE(rules.DeleteTemplate(2));
    EXPECT_EQ(CompanyDb().RowCount("QzDfTmpl"), 2);
    EXPECT_EQ(CompanyDb().RowCount("QzDfTmpl", "Id = 2"), 0);
    EXPECT_EQ(CompanyDb().RowCount("QzDefault"), 2);
    EXPECT_EQ(CompanyDb().RowCount("QzDefault", "TemplateId = 2"), 0);
}

TEST_F(ListAndTemplateTest, TheStandardTemplateAndACancelledDeleteKeepEverything) {
    Templates({1, 2});
    TMaintViewRules rules(Module());
    EXPECT_FALSE(rules.DeleteTemplate(1));
    // The list holds exactly one text, so template 1 was refused without a question, which is why
    // no answer is queued for it.
    EXPECT_EQ(Messages.Texts(), QStringList{TMaintViewRules::StandardTemplateMessage});
    Messages.QueueAnswer(mrCancel);
    EXPECT_FALSE(rules.DeleteTemplate(2));
    EXPECT_EQ(CompanyDb().RowCount("QzDfTmpl"), 2);
    EXPECT_EQ(CompanyDb().RowCount("QzDefault"), 2);
}

TEST_F(ListAndTemplateTest, ANewTemplateTakesTheLowestFreeIdAndAnUpperCaseName) {
    Templates({1, 3});
    TMaintViewRules rules(Module());
    // Ids 1 and 3 are taken, so the gap at 2 is filled before 4 would be used.
    EXPECT_EQ(rules.NewTemplate("used cars"), 2);
    EXPECT_EQ(CompanyDb().RowCount("QzDfTmpl", "Id = 2 AND Description = 'USED CARS'"), 1);
    // A name of blanks returns 0 and adds no row: the two from Templates and USED CARS make three.
    EXPECT_EQ(rules.NewTemplate("   "), 0);
    EXPECT_EQ(CompanyDb().RowCount("QzDfTmpl"), 3);
}

TEST_F(ListAndTemplateTest, ANameInUseOffersToOpenTheExistingTemplateAndNeverAddsOne) {
    Templates({1, 2});
    TMaintViewRules rules(Module());
    Messages.QueueAnswer(mrYes);
    // The name matches T2 whatever its case. Yes returns the id of the existing template, No
    // returns 0.
    EXPECT_EQ(rules.NewTemplate("t2"), 2);
    Messages.QueueAnswer(mrNo);
    EXPECT_EQ(rules.NewTemplate("T2"), 0);
    EXPECT_EQ(Messages.Texts().count(TMaintViewRules::TemplateExistsQuestion), 2);
    EXPECT_EQ(CompanyDb().RowCount("QzDfTmpl"), 2);
}

TEST_F(ListAndTemplateTest, TheLienSearchBindsTheTypedTextAsAValue) {
    Insert(DataDb(), "QzLienhd", {{"LienholderId", "1"}, {"LastName", "O'BRIEN BANK"}, {"CustNo", "123"}});
    Insert(DataDb(), "QzLienhd", {{"LienholderId", "2"}, {"LastName", "CREDIT UNION"}, {"CustNo", "456"}});
    QVariantMap params;
    // The apostrophe would end a quoted SQL literal, so the text must travel in params and not in
    // the statement.
    const QString sql = TMaintViewRules::LienSearchSql(1, "O'BRIEN", params);
    EXPECT_FALSE(sql.contains("O'BRIEN"));
    TQuery query;
    query.SetDatabase(&DataDb());
    query.SetSQL(sql);
    query.SetParams(params);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName(u"LienholderId").AsInteger(), 1);
    query.Close();
    // Search 0 looks in the customer number and matches inside it: 5 finds 456 but not 123. The
    // statement is built before SetParams runs, so params already holds the new value.
    query.SetSQL(TMaintViewRules::LienSearchSql(0, "5", params));
    query.SetParams(params);
    query.Open();
    EXPECT_EQ(query.FieldByName(u"CustNo").AsString(), "456");
}

struct TSortCase {
    const char* Behaviour;
    const char* Current;
    const char* Field;
    const char* Expected;
};

class LienSort : public ::testing::TestWithParam<TSortCase> {};

// The sort direction is kept nowhere but in the statement itself: a current ASC on the clicked
// column turns to DESC, and DESC turns back. The search case loses its WHERE clause, so no :item
// is left that would need a value.
TEST_P(LienSort, ClickingATitleOrdersTheGrid) {
    EXPECT_EQ(TMaintViewRules::LienSortSql(GetParam().Current, GetParam().Field), GetParam().Expected);
}

// Behaviour becomes part of the test name, so it must be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Titles, LienSort,
    ::testing::Values(
        TSortCase{"FirstClickAscends", "SELECT * FROM QzLienhd", "LastName", "SELECT * FROM QzLienhd ORDER BY LastName ASC"},
        TSortCase{"SecondClickDescends", "SELECT * FROM QzLienhd ORDER BY LastName ASC", "LastName",
                  "SELECT * FROM QzLienhd ORDER BY LastName DESC"},
        TSortCase{"ThirdClickAscends", "SELECT * FROM QzLienhd ORDER BY LastName DESC", "LastName",
                  "SELECT * FROM QzLienhd ORDER BY LastName ASC"},
        TSortCase{"AfterANameSearchShowsAllByName", "SELECT * FROM QzLienhd WHERE LastName LIKE :item", "LastName",
                  "SELECT * FROM QzLienhd ORDER BY LastName ASC"}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// --- stored default values -------------------------------------------------------------------

TEST_F(ListAndTemplateTest, DefaultValuesAreStoredTrimmedAndRemovedWhenCleared) {
    TTemDataModule tem;
    TDefTemplateStore store(tem.DefaultsTbl);
    // Set before the first Store, since the value rows are written under this id.
    store.TemplateId = 2;
    store.Store("Fee1", "1234");
    // The _X ending is cut from the field name and the trailing blanks from the value, so the row
    // reads VehMake and FORD.
    store.Store("VehMake_X", "FORD  ");
    EXPECT_EQ(CompanyDb().RowCount("QzDefault", "TemplateId = 2 AND FieldName = 'VehMake' AND DefaultValue = 'FORD'"), 1);
    EXPECT_EQ(store.Value("vehmake"), "FORD") << "found without regard to case";
    // Blanks trim to nothing, which counts as clearing the field and deletes its row.
    store.Store("VehMake", "   ");
    EXPECT_EQ(CompanyDb().RowCount("QzDefault", "FieldName = 'VehMake'"), 0);
    store.Store("Fee1", "");
    EXPECT_EQ(CompanyDb().RowCount("QzDefault"), 0);
    store.Store("Fee1", "");
    EXPECT_EQ(CompanyDb().RowCount("QzDefault"), 0) << "clearing a field without a row writes nothing";
}

// The default-values editor keeps an owner's number enciphered, as the deal table does, and
// shows it in clear.
TEST_F(ListAndTemplateTest, DefaultValuesOfEncipheredColumnsAreStoredEnciphered) {
    TTemDataModule tem;
    TDefTemplateStore store(tem.DefaultsTbl);
    store.TemplateId = 2;
    store.Store("Own1ID", "987654321");
    store.Store("Own3DL_X", "D7654321");
    store.Store("OwnCity", "ELMTOWN");
    EXPECT_EQ(store.Value("own1id"), "987654321");
    EXPECT_EQ(store.Value("Own3DL"), "D7654321");
    // Looks through the bytes of the database and not just the column, so a clear number left
    // elsewhere in them would count too.
    EXPECT_EQ(AtRest::InClear(AtRest::DatabaseBytes(CompanyPath), {"987654321", "D7654321"}), "");
    // OwnCity is not an enciphered column, so its value can still be matched in SQL.
    EXPECT_EQ(CompanyDb().RowCount("QzDefault", "FieldName = 'OwnCity' AND DefaultValue = 'ELMTOWN'"), 1);
    EXPECT_TRUE(TEncBase::IsStoredForm(
        CompanyDb().SelectValue("SELECT DefaultValue FROM QzDefault WHERE FieldName = 'Own1ID'").toString()));
}

TEST_F(ListAndTemplateTest, TheTemplateModuleGuardsTheStandardTemplateAndNumbersNewOnes) {
    Templates({1, 3});
    TTemDataModule tem;
    EXPECT_EQ(TTemDataModule::Instance(), &tem);
    // With template 1 current, Edit shows the warning and then throws EAbort, so the row never
    // enters edit state.
    tem.SetCurrentDefaultTemplate(1);
    EXPECT_THROW(tem.DefTemplateTbl.Edit(), EAbort);
    EXPECT_EQ(Messages.Texts(), QStringList{TRegDataModule::StandardTemplateWarning});
    // The id is given on Append, before any post: 1 and 3 are taken, so the new row shows 2.
    // Cancel drops it again.
    tem.DefTemplateTbl.Append();
    EXPECT_EQ(tem.DefTemplateTbl.FieldByName(u"Id").AsInteger(), 2);
    tem.DefTemplateTbl.Cancel();
    Insert(DataDb(), "QzOwner", {{"OwnerId", "1"}});
    EXPECT_EQ(tem.GetNewOwnerId(), 2);
    tem.OpenTemplateEditorTables();
    EXPECT_TRUE(tem.sqLienName1.Active());
    tem.CloseTemplateEditorTables();
    EXPECT_FALSE(tem.sqLienName1.Active());
}

} // namespace
