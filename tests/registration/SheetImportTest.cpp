#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <xlsxwriter.h>

#include "RegEntryFixture.h"
#include "dealersys/import/dlgImportXLS.h"
#include "registration/list/DealImport.h"

namespace {

// Get Deals with the spreadsheet plug-in beside the program: the workbook goes through the
// plug-in and the spreadsheet dialog into the registration table, and the entry form opens on
// the imported deals.
class SheetImport : public TRegEntryTest {
protected:
    void SetUp() override {
        TRegEntryTest::SetUp();
        ImportDir = TempPath("import");
        QDir().mkpath(ImportDir);
        Insert(CompanyDb(), "QzDfTmpl", {{"Id", "1"}, {"Description", "Standard"}});
        TRegImportServices import;
        import.ImportExt = [] { return QStringLiteral("XLS"); };
        import.ImportDir = [this] { return ImportDir; };
        import.ImportPath = [] { return BinFolder() + QStringLiteral("/IMPORT"); };
        import.VersionText = [] { return QStringLiteral("5.0.1"); };
        import.RegProcType = [this] { return RegProcType; };
        import.ImportDialogSelection = [] { return QStringLiteral("Control,Own1LastName,VehVIN"); };
        import.ImportXls = [this](const QString& folder, const QString& columns) {
            TdlgImportXLS::RunHook() = [](TdlgImportXLS& dialog) {
                dialog.List()->selectAll();
                dialog.ImportSelected();
            };
            const QStringList copied = TdlgImportXLS::ExecuteImportXLS(folder, {}, columns);
            TdlgImportXLS::RunHook() = nullptr;
            if (!copied.isEmpty())
                Module().XLSControlList = copied;
        };
        TRegImportServices::Set(import);
    }
    void TearDown() override {
        TRegImportServices::Set(TRegImportServices());
        TRegEntryTest::TearDown();
    }

    // One workbook in the import folder: a header row and the rows given.
    void Workbook(const QStringList& header, const QList<QStringList>& rows) {
        lxw_workbook* book = workbook_new(QFile::encodeName(ImportDir + "/deals.xlsx").constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Deals");
        QList<QStringList> all{header};
        all << rows;
        for (int r = 0; r < all.size(); ++r)
            for (int c = 0; c < all[r].size(); ++c)
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), all[r][c].toUtf8().constData(), nullptr);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }

    QString ImportDir;
};

// A sheet without a number of owners or a status: the owners it brings show in the form and are
// still in the deal after the form is left.
TEST_F(SheetImport, TheOwnersOfAnImportedDealSurviveOpeningAndLeavingIt) {
    Workbook({"Control", "Own1Type", "Own1LastName", "Own1FirstName", "VehVIN", "VehYear", "VehMake", "Plate",
              "Sticker"},
             {{"300001", "I", "NORTH", "NINA", "1FTBW3XM5GKA00001", "2016", "FORD", "ABC123", "0001234"}});
    TImportPlugin library;
    const QStringList controls = TDealImport(Module(), library).GetDeals();
    ASSERT_EQ(controls, QStringList{"300001"}) << Messages.Texts().join("|").toStdString();
    EXPECT_EQ(Column("300001", "TransactionStatus"), QString("I"));
    EXPECT_EQ(Column("300001", "OwnNames"), QString("1"));

    TfrmRegEntry& form = Open(controls);
    EXPECT_EQ(Combo("cbOwn1LastName")->currentText(), "NORTH");
    EXPECT_TRUE(Map("mcbOwn1Type")->isEnabled());
    form.Actions["actExit"]->trigger();
    EXPECT_EQ(Column("300001", "Own1Type"), "I");
    EXPECT_EQ(Column("300001", "Own1LastName"), "NORTH");
    EXPECT_EQ(Column("300001", "Own1FirstName"), "NINA");
}

} // namespace
