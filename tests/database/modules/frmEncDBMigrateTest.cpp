/*
 * Tests the window that runs the encryption migration: it has to appear for the run, move its
 * picture from table to table, hide at the end and report whether the database is valid. The
 * fixture hooks the migration's table callback and notes the table names, the window's visibility
 * and the picture's position there. Tests prepare a table if needed, start the run and then look
 * at what was collected.
 */
#include "ModulesFixture.h"
#include "database/modules/frmEncDBMigrate.h"

#include <QLabel>
#include <QProgressBar>
#include <QSet>

namespace {

class frmEncDBMigrateTest : public TModulesTest {
protected:
    void SetUp() override {
        TModulesTest::SetUp();
        Insert(DataDb(), "QzCompny", {{"CompanyId", "1"}});
        Form.Migration().SetLogFolder(TempPath("logs"));
        Form.Migration().OnTable = [this](const QString&, const QString& table) {
            Tables << table;
            // Once the window is found hidden the flag stays false for the rest of the run. It
            // starts as true, so a run without tables would pass; a test has to check that Tables
            // is not empty first.
            VisibleDuringRun = VisibleDuringRun && Form.isVisible();
            Frames.insert(Form.Animation->value());
        };
    }
    // QzRegt with Own1ID still a plain text column, as an older station kept it.
    void OldRegistrationTable() {
        // Starts from the current layout and takes it back: Own1ID becomes a 40-character text
        // column and no column is marked encrypted, which gives the migration something to
        // convert.
        TTableDef def = TMarlowLayouts::Layout(ttReg, QString::fromLatin1(Ver));
        for (TFieldDef& f : def.Fields) {
            if (f.Name == QLatin1String("Own1ID")) {
                f.Type = TFieldType::Alpha;
                f.Size = 40;
            }
            f.Encrypted = false;
        }
        CompanyDb().CreateTable(def);
        Insert(CompanyDb(), "QzRegt", {{"Control", "A0000001"}, {"Own1ID", "123-45-6789"}});
    }

    // Built before SetUp runs, from the base fixture's Init, which as a base class member already
    // exists by then.
    TfrmEncDBMigrate Form{Init.EncBase()};
    QStringList Tables;
    QSet<int> Frames;
    bool VisibleDuringRun = true;
};

} // namespace

TEST_F(frmEncDBMigrateTest, ShowsItsTitleWithoutCaptionWhileTheRunWorksAndClosesWhenItEnds) {
    OldRegistrationTable();
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Form.windowTitle().isEmpty());
    EXPECT_EQ(Form.lblTitle->text(), QStringLiteral("Securing data please wait.."));
    Form.SetVerifyMigration(true);
    Form.MigrateTableForEncryption();
    ASSERT_FALSE(Tables.isEmpty());
    EXPECT_TRUE(VisibleDuringRun);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Form.IsItValidDB());
    // The text column has become a memo, so the run converted the table and did not just pass over
    // it.
    EXPECT_EQ(CompanyDb().TableDefinition("QzRegt").Field("Own1ID")->Type, TFieldType::Memo);
}

TEST_F(frmEncDBMigrateTest, ThePictureMovesAsTheRunGoesFromTableToTable) {
    Form.MigrateTableForEncryption();
    // Every migrated table of the company, data and base folders passes by.
    EXPECT_GE(Tables.size(), TEncDBMigrate::MigratedTables().size());
    EXPECT_GT(Frames.size(), 1);
}

TEST_F(frmEncDBMigrateTest, AFailedValidationStillClosesTheFormAndReportsTheDatabaseInvalid) {
    TTableDef def = TMarlowLayouts::Layout(ttInquiry, QString::fromLatin1(Ver));
    // A layout without this column cannot pass the validation that SetVerifyMigration asks for.
    def.Fields.removeAt(def.FieldIndex("CustomerID"));
    DataDb().CreateTable(def);
    EncDBUpdtVer = 1;
    Form.SetVerifyMigration(true);
    Form.MigrateTableForEncryption();
    EXPECT_FALSE(Form.IsItValidDB());
    EXPECT_FALSE(Form.isVisible());
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts().first().startsWith("Release upgrade failed."));
}

TEST_F(frmEncDBMigrateTest, TheCallersTableCallbackIsKeptAfterTheRun) {
    Form.MigrateTableForEncryption();
    const auto before = Tables.size();
    Form.Migration().VerifyMigration = false;
    // Run without the form: the caller's callback alone is called.
    Form.Migration().MigrateTableForEncryption();
    // During its own run the form also needs the table callback to move the picture. The list
    // grows here only if the caller's callback is in place again afterwards.
    EXPECT_GT(Tables.size(), before);
    EXPECT_FALSE(Form.isVisible());
}
