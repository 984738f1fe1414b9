#include <functional>

#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <xlsxwriter.h>

#include "RegEntryFixture.h"
#include "common/ModalCloser.h"
#include "RegStockFixture.h"
#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/dlgImportXLS.h"
#include "registration/list/DealImport.h"

namespace {

// The import folder, a template to import into, and the import services Get Deals reads, filled
// as the program fills them; the spreadsheet dialog imports every row it lists.
template <class TBase>
class TSheetImportTest : public TBase {
protected:
    // afterImport sees the dialog once its rows are imported.
    void SetUpImport(std::function<int()> regProcType, std::function<void(TdlgImportXLS&)> afterImport = {}) {
        ImportDir = this->TempPath("import");
        QDir().mkpath(ImportDir);
        this->Insert(this->CompanyDb(), "QzDfTmpl", {{"Id", "1"}, {"Description", "Standard"}});
        TRegImportServices import;
        import.ImportExt = [] { return QStringLiteral("XLS"); };
        import.ImportDir = [this] { return ImportDir; };
        import.ImportPath = [] { return TBase::BinFolder() + QStringLiteral("/IMPORT"); };
        import.VersionText = [] { return QStringLiteral("5.0.1"); };
        import.RegProcType = std::move(regProcType);
        import.ImportDialogSelection = [] { return QStringLiteral("Control,Own1LastName,VehVIN"); };
        import.ImportXls = [this, afterImport](const QString& folder, const QString& columns) {
            auto answer = TModalCloser::AnswerNext<TdlgImportXLS>([afterImport](TdlgImportXLS& dialog) {
                dialog.List()->selectAll();
                dialog.ImportSelected();
                if (afterImport)
                    afterImport(dialog);
            });
            const QStringList copied = TdlgImportXLS::ExecuteImportXLS(folder, {}, columns);
            answer.reset();
            if (!copied.isEmpty())
                this->Module().XLSControlList = copied;
        };
        TRegImportServices::Set(import);
    }
    void TearDown() override {
        TRegImportServices::Set(TRegImportServices());
        TBase::TearDown();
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

// The inventory as the program wires it into the import.
TDealImportServices StockServices(TInvDM& inv) {
    TDealImportServices deals;
    deals.InvGet = [&inv](const QString& tagCode, QString& serial, QString& itemId, bool presearch) {
        return inv.InvGet(tagCode, serial, itemId, presearch);
    };
    deals.InvUpdate = [&inv](const QString& status, const QString& serial, const QString& tagCode,
                             const QDateTime& when, const QString& control, const QString& reason) {
        return inv.InvUpdate(status, serial, tagCode, when, control, reason);
    };
    deals.InvFind = [&inv](const QString& serial, bool plate, QString& tagCode, QString& status, QString& holder) {
        if (!inv.FindItem(serial, plate, tagCode, status))
            return false;
        holder = inv.DealHolding(serial, tagCode);
        return true;
    };
    return deals;
}

// Get Deals with the spreadsheet plug-in beside the program: the workbook goes through the
// plug-in and the spreadsheet dialog into the registration table, and the entry form opens on
// the imported deals.
class SheetImport : public TSheetImportTest<TRegStockTest> {
protected:
    void SetUp() override {
        TRegStockTest::SetUp();
        SetUpImport([this] { return RegProcType; });
        TDealImportServices::Set(StockServices(*Inv));
    }
    void TearDown() override {
        TDealImportServices::Set(TDealImportServices());
        TSheetImportTest::TearDown();
    }
};

// A sheet without a number of owners or a status: the owners it brings show in the form and are
// still in the deal after the form is left.
TEST_F(SheetImport, TheOwnersOfAnImportedDealSurviveOpeningAndLeavingIt) {
    Workbook({"Control", "Own1Type", "Own1LastName", "Own1FirstName", "VehVIN", "VehYear", "VehMake", "Plate",
              "Sticker"},
             {{"300001", "I", "NORTH", "NINA", "1FTBW3XM5GKA00001", "2016", "FORD", "ABC123", "7000001"}});
    AddSeries(15, "Y", "Y27", 7000001, 1);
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

// Get Deals of a workbook over the real inventory, wired as the program wires it.
class SheetImportStock : public TSheetImportTest<TRegStockTest> {
protected:
    void SetUp() override {
        TRegStockTest::SetUp();
        SetUpImport([] { return 1; }, [](TdlgImportXLS& dialog) {
            for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
                Shown << dialog.List()->topLevelItem(i)->text(3);
        });
        TDealImportServices deals = StockServices(*Inv);
        deals.Config = [this] {
            TDealImportConfig config;
            config.ImportDir = ImportDir;
            return config;
        };
        TDealImportServices::Set(deals);
    }
    void TearDown() override {
        TDealImportServices::Set(TDealImportServices());
        TSheetImportTest::TearDown();
    }
    static inline QStringList Shown;
};

// Decals in stock but no plates: every row fails, no deal is left of them, the decal each one
// took is back in stock, and the next Get Deals opens nothing.
TEST_F(SheetImportStock, RowsWithoutAPlateLeaveNoDealAndGiveTheirDecalBack) {
    AddSeries(16, "Y", "Y28", 7000001, 3);
    Workbook({"Control", "Own1Type", "Own1LastName", "VehVIN", "PlateType", "PlateIssueDate"},
             {{"300002", "I", "NORTH", "1FTBW3XM5GKA00001", "RP3", "20261201"},
              {"300003", "I", "SOUTH", "1FTBW3XM5GKA00002", "RP3", "20261201"}});
    Shown.clear();
    TImportPlugin library;
    const QStringList controls = TDealImport(Module(), library).GetDeals();
    EXPECT_TRUE(controls.isEmpty());
    EXPECT_EQ(Shown, (QStringList{"Failed", "Failed"}));
    // In the run's one summary, not in a box of its own under the progress window.
    EXPECT_TRUE(Messages.Texts().join("|").contains("Deal 300002: Plate/Sticker for (300002) is not available. Kindly check Inventory"))
        << Messages.Texts().join("|").toStdString();
    EXPECT_EQ(Column("300002", "TransactionStatus"), "<missing>");
    EXPECT_EQ(Column("300003", "TransactionStatus"), "<missing>");
    EXPECT_EQ(CompanyDb().RowCount("QzRegt"), 0);
    for (const char* serial : {"7000001", "7000002", "7000003"})
        EXPECT_EQ(ItemStatus(serial), "A") << serial;

    Messages.Clear();
    Shown.clear();
    EXPECT_TRUE(TDealImport(Module(), library).GetDeals().isEmpty());
    EXPECT_EQ(CompanyDb().RowCount("QzRegt"), 0);
}

// The whole road of unsent spreadsheet deals: the dialog takes a plate and a decal for each, Get
// Deals opens them, and the entry form closed untouched gives both back, so that stock and deals
// agree: no deal keeps an item the stock shows available, no item stays reserved to a deal
// that no longer names it.
TEST_F(SheetImportStock, ClosingTheFormGivesBackThePlateAndTheDecalOfEveryImportedDeal) {
    AddSeries(1, "P", "RP3", 1000001, 3);
    AddSeries(16, "Y", "Y28", 7000001, 3);
    Workbook({"Control", "Own1Type", "Own1LastName", "VehVIN", "PlateType", "PlateIssueDate"},
             {{"300011", "I", "NORTH", "1FTBW3XM5GKA00001", "RP3", "20261201"},
              {"300012", "I", "SOUTH", "1FTBW3XM5GKA00002", "RP3", "20261201"},
              {"300013", "I", "EAST", "1FTBW3XM5GKA00003", "RP3", "20261201"}});
    Shown.clear();
    TImportPlugin library;
    const QStringList controls = TDealImport(Module(), library).GetDeals();
    ASSERT_EQ(controls, (QStringList{"300011", "300012", "300013"})) << Messages.Texts().join("|").toStdString();
    for (const QString& control : controls) {
        const QString plate = Column(control, "Plate"), sticker = Column(control, "Sticker");
        EXPECT_EQ(ItemStatus(plate), "V") << control.toStdString();
        EXPECT_EQ(ItemField(plate, "IvControlID"), control);
        EXPECT_EQ(ItemStatus(sticker), "V") << control.toStdString();
        EXPECT_EQ(ItemField(sticker, "IvControlID"), control);
        EXPECT_EQ(Column(control, "TradeAmount"), "Y28") << "the decal's type is kept with it";
    }

    TfrmRegEntry& form = Open(controls);
    form.close();
    for (const QString& control : controls) {
        EXPECT_EQ(Column(control, "Plate"), "") << control.toStdString();
        EXPECT_EQ(Column(control, "PlateType"), "RP3") << "the dealer's plate type is no stock: " << control.toStdString();
        EXPECT_EQ(Column(control, "Sticker"), "") << control.toStdString();
        EXPECT_EQ(Column(control, "TradeAmount"), "") << control.toStdString();
    }
    EXPECT_EQ(CompanyDb().SelectValue("SELECT COUNT(*) FROM QzIvDetail WHERE IvStat <> 'A'").toInt(), 0)
        << "every plate and decal is back in stock";

    // Opened again, the deal still asks for a plate of the type it came with.
    TfrmRegEntry& again = Open({controls[0]});
    EXPECT_EQ(again.Fields().PlateType, "RP3");
    again.close();
    EXPECT_EQ(Column(controls[0], "PlateType"), "RP3");
    EXPECT_EQ(CompanyDb().SelectValue("SELECT COUNT(*) FROM QzIvDetail WHERE IvStat <> 'A'").toInt(), 0);
}

// Rows whose value their column cannot hold (letters in a money column, a name longer than its
// column) are refused: they stay in the import table as "Failed" with nothing cut or stored as
// it is, take no plate or decal, and the one summary names each with its reason. An empty VIN
// is the clerk's to key later: that deal is imported.
TEST_F(SheetImportStock, RowsAColumnCannotHoldAreRefusedNamedAndKept) {
    AddSeries(1, "P", "RP3", 1000001, 5);
    AddSeries(16, "Y", "Y28", 7000001, 5);
    const QString longName = QString(200, u'L');
    Workbook({"Control", "Own1Type", "Own1LastName", "VehVIN", "PlateType", "PlateIssueDate", "Cost"},
             {{"300021", "I", "NORTH", "1FTBW3XM5GKA00001", "RP3", "20261201", "1255000"},
              {"300022", "I", "SOUTH", "1FTBW3XM5GKA00002", "RP3", "20261201", "12A50.0O"},
              {"300023", "I", longName, "1FTBW3XM5GKA00003", "RP3", "20261201", ""},
              {"300024", "I", "WEST", "", "RP3", "20261201", ""}});
    Shown.clear();
    Messages.QueueAnswer(mrNo);  // the summary's offer to show the log
    TImportPlugin library;
    const QStringList controls = TDealImport(Module(), library).GetDeals();
    EXPECT_EQ(controls, (QStringList{"300021", "300024"}));
    EXPECT_EQ(Shown, (QStringList{"Successful", "Failed", "Failed", "Successful"}));
    EXPECT_EQ(Column("300021", "Cost"), "1255000");
    EXPECT_EQ(Column("300024", "VehVIN"), "");
    for (const char* refused : {"300022", "300023"})
        EXPECT_EQ(Column(refused, "TransactionStatus"), "<missing>") << refused;
    EXPECT_EQ(CompanyDb().RowCount("QzRegImport"), 2) << "the refused rows stay in the import table";
    EXPECT_EQ(CompanyDb().SelectValue("SELECT COUNT(*) FROM QzIvDetail WHERE IvStat = 'V'").toInt(), 4)
        << "only the two imported deals hold a plate and a decal";
    const QString summary = Messages.Texts().join("|");
    EXPECT_TRUE(summary.contains("Deal 300022: Cost holds \"12A50.0O\", not a whole number of cents; the row stays in "
                                 "the import table"))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains("Deal 300023: Own1LastName holds 200 characters, more than its 45"))
        << summary.toStdString();
    EXPECT_EQ(Messages.Texts().filter("not imported").size(), 1) << "one summary";
    QFile logFile(ImportDir + "/ImpError.log");
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QByteArray log = logFile.readAll();
    EXPECT_TRUE(log.contains("Deal 300022: Cost holds")) << log.toStdString();
    EXPECT_TRUE(log.contains("Deal 300023: Own1LastName holds 200 characters")) << log.toStdString();
}

// Get Deals of the spreadsheet road with no workbook and no waiting row says so instead of
// opening an empty dialog.
TEST_F(SheetImportStock, NoWorkbookIsSaidSo) {
    TModalCloser::CloseLater(2000);
    TImportPlugin library;
    EXPECT_TRUE(TDealImport(Module(), library).GetDeals().isEmpty());
    EXPECT_TRUE(Messages.Texts().contains(
        QStringLiteral("No spreadsheet deals to import: no workbook (*.xlsx) was found in %1.").arg(ImportDir)))
        << Messages.Texts().join("|").toStdString();
}

// A workbook that is no workbook (random bytes) is named by the one summary; the clerk is not
// told first that no workbook was found.
TEST_F(SheetImportStock, AnUnreadableWorkbookIsNamedAndNotSaidMissing) {
    QFile book(ImportDir + "/noise.xlsx");
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    book.write(noise);
    book.close();
    Messages.QueueAnswer(mrNo);  // the summary's offer to show the log
    TModalCloser::CloseLater(2000);
    TImportPlugin library;
    EXPECT_TRUE(TDealImport(Module(), library).GetDeals().isEmpty());
    const QStringList texts = Messages.Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join("|").toStdString();
    EXPECT_TRUE(texts[0].contains("noise.xlsx")) << texts[0].toStdString();
    EXPECT_FALSE(texts[0].contains("no workbook")) << texts[0].toStdString();
}

} // namespace
