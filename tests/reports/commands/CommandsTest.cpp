/*
 * Runs the report commands end to end against the test databases, with their modal dialogs
 * answered by code. A command opens its dialog in a nested event loop; Answers fills it in and
 * triggers Generate or Exit, and after Generate the host services in Cmd may be asked, a selection
 * is applied to the shared Rpt->Query and the rows are previewed or exported. The tests compare
 * the traces this leaves in Titles, Calls, Filters, Previews, Messages and Errors. After a run the
 * query must be closed and back on the company database, since the next report uses the same one.
 */
#include "CommandsFixture.h"
#include "common/ModalCloser.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "database/modules/ModuleDatabases.h"
#include "reports/commands/ReportCommands.h"
#include "reports/commands/SuspenseCsv.h"
#include "reports/commands/frmBundles.h"
#include "reports/commands/frmCompleteDateRange.h"
#include "shell/ExceptionHandling.h"

namespace {

class CommandsTest : public TCommandsTest {
protected:
    void SetUp() override {
        TCommandsTest::SetUp();
        // The date-range dialog answers with 12/01..12/17 and Generate (or Exit); a dialog the
        // answer leaves open is cancelled. An error of a click goes to the handler, as the
        // program's application dispatches it.
        Answers = TModalCloser::Answer<QDialog>([this](QDialog& dialog) {
            ++Dialogs;
            TGuardedApplication::GuardedDispatch(&dialog, [&] {
                if (auto* range = qobject_cast<TfrmCompleteDateRange*>(&dialog)) {
                    Titles << range->windowTitle();
                    ExportShown = !range->chkExpot->isHidden();
                    range->edtFromDate->setDate(QDate(2026, 12, 1));
                    range->edtToDate->setDate(QDate(2026, 12, 17));
                    range->chkExpot->setChecked(Export);
                    (Generate ? range->actGenerate : range->actExit)->trigger();
                } else if (OtherDialog) {
                    OtherDialog(dialog);
                }
                return true;
            });
            // A Generate that throws leaves the dialog open; without this reject its modal loop
            // would keep the test waiting.
            if (dialog.isVisible())
                dialog.reject();
        });
        // An empty SaveAs plays the cancelled save dialog, and Filters records that the dialog was
        // asked for at all.
        Cmd.SaveFileName = [this](QWidget*, const QString& filter) {
            Filters << filter;
            return SaveAs;
        };
        OldHandler = TExceptionHandling::SetHandler([this](const TExceptionInfo& info) { Errors << info.Message; });
        // Some tests replace services in Cmd after this point, which works because the commands
        // use the fixture's Cmd and not a copy taken here.
        Commands = std::make_unique<TReportCommands>(*Rpt, Cmd, nullptr);
    }
    void TearDown() override {
        // The commands go first, since they were built on Rpt and Cmd. The old handler comes back
        // before the base teardown, so that no later error reaches a lambda holding this fixture.
        Commands.reset();
        Answers.reset();
        TExceptionHandling::SetHandler(OldHandler);
        TCommandsTest::TearDown();
    }
    // The suspense report moves the shared query to the data database, so leaving it there would
    // make the next report look for its tables in the wrong place.
    void ExpectQueryBackOnTheCompany() {
        EXPECT_FALSE(Rpt->Query.Active());
        EXPECT_EQ(Rpt->Query.DatabaseName(), TModuleDatabases::CompanyName);
    }
    QString ReadFile(const QString& name) {
        QFile file(name);
        // A file that cannot be opened yields one line of text, so a later check of the line count
        // fails with a readable reason.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
    }

    std::unique_ptr<TReportCommands> Commands;
    TExceptionHandling::THandler OldHandler;
    bool Generate = true;
    bool Export = false;
    bool ExportShown = false;
    int Dialogs = 0;
    QStringList Titles, Filters, Errors;
    QString SaveAs;
    std::function<void(QDialog&)> OtherDialog;
    std::unique_ptr<TModalCloser> Answers;
};

TEST_F(CommandsTest, DateRangeDialogStartsOnTodayAndGenerateWithoutListOnlyCloses) {
    TfrmCompleteDateRange dialog(Cmd);
    EXPECT_EQ(dialog.windowTitle(), "Complete Report Date Range");
    // The expected day is a fixed 12/17/2026, so the test holds only while the dialog takes today
    // from a clock pinned to that date.
    EXPECT_EQ(dialog.edtFromDate->date(), QDate(2026, 12, 17));
    EXPECT_EQ(dialog.edtToDate->date(), QDate(2026, 12, 17));
    EXPECT_EQ(dialog.edtFromDate->displayFormat(), "MM/dd/yyyy");
    EXPECT_TRUE(dialog.chkExpot->isHidden());
    // Station 2 with a list would ask the host, so the empty Calls below comes from RecoverList
    // being unset.
    StationType = 2;
    dialog.btnGenerate->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Calls.isEmpty()) << "no list to fill: the host is not asked";
}

// The dialog opens with the cursor behind the From date; the dates typed are taken, wherever
// the cursor stood.
TEST_F(CommandsTest, DatesTypedIntoTheRangeAreTaken) {
    TfrmCompleteDateRange dialog(Cmd);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    for (QDateEdit* box : {dialog.edtFromDate, dialog.edtToDate}) {
        box->setFocus();
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->deselect();
        // The cursor stands behind the last character. From there the eight digits must still fill
        // month, day and year in turn: 12, 01, 2026.
        edit->end(false);
        QTest::keyClicks(box, "12012026");
        EXPECT_EQ(box->date(), QDate(2026, 12, 1)) << box->objectName().toStdString();
    }
    // A part the cursor was put into is typed over.
    auto* edit = dialog.edtToDate->findChild<QLineEdit*>();
    edit->deselect();
    // Position 4 of 12/01/2026 lies inside the day, so typing 15 changes 01 to 15 and leaves month
    // and year alone.
    edit->setCursorPosition(4);
    QTest::keyClicks(dialog.edtToDate, "15");
    EXPECT_EQ(dialog.edtToDate->date(), QDate(2026, 12, 15));
    dialog.reject();
}

TEST_F(CommandsTest, SuspenseReportShowsTheDealersRowsAndExportsThemQuoted) {
    AddSuspense("000012345", "20261201", "111", {{"DealerName", "SMITH, JONES"}});
    AddSuspense("000012345", "20261217", "222");
    AddSuspense("000012345", "20261218", "333");  // after the range
    AddSuspense("000099999", "20261210", "444");  // another dealer
    Export = true;
    SaveAs = TempPath("suspense");
    Commands->actSuspenseReportsExecute();
    EXPECT_EQ(Titles, QStringList({"Suspense Report Date Range"}));
    EXPECT_TRUE(ExportShown);
    ASSERT_EQ(Previews.size(), 1);
    EXPECT_EQ(Filters, QStringList({"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*"}));
    const QStringList lines = ReadFile(TempPath("suspense.csv")).split("\r\n");
    // Two rows make seven lines: title, run time, blank, header, two rows and count. The CRLF
    // after the last one adds an empty eighth piece to the split.
    ASSERT_EQ(lines.size(), 8) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.at(4).startsWith("\"111\",\"\",\"000012345\",\"SMITH, JONES\",\"12/01/2026\","));
    EXPECT_TRUE(lines.at(5).startsWith("\"222\","));
    EXPECT_EQ(lines.at(6), "RECORD COUNT:,2");
    EXPECT_EQ(Messages.Texts(), QStringList({TReportCommands::ExportDone}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ExpectQueryBackOnTheCompany();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
}

TEST_F(CommandsTest, SuspenseExportToANameWithTheExtensionKeepsIt) {
    AddSuspense("000012345", "20261210");
    Export = true;
    SaveAs = TempPath("typed.CSV");
    Commands->actSuspenseReportsExecute();
    EXPECT_TRUE(QFile::exists(TempPath("typed.CSV")));
    EXPECT_FALSE(QFile::exists(TempPath("typed.CSV.csv")));
}

TEST_F(CommandsTest, SuspenseWithoutExportOrWithoutRowsWritesNothing) {
    AddSuspense("000012345", "20261210");
    Commands->actSuspenseReportsExecute();
    EXPECT_EQ(Previews.size(), 1);
    EXPECT_TRUE(Filters.isEmpty()) << "export not checked";

    // 54321 becomes dealer 000054321, which has no rows. Previews stays at the one from the first
    // run, and the save dialog is not opened even though Export is on.
    DMVLicense = "54321";
    Export = true;
    Commands->actSuspenseReportsExecute();
    EXPECT_EQ(Previews.size(), 1);
    EXPECT_TRUE(Filters.isEmpty());
    EXPECT_EQ(Messages.Texts(),
              QStringList({"No records found ranging between 12/01/2026 and 12/17/2026 to display."}));
    ExpectQueryBackOnTheCompany();
}

TEST_F(CommandsTest, ExportFailureIsShownAndNotReportedAsSuccess) {
    AddSuspense("000012345", "20261210");
    Export = true;
    SaveAs = TempPath("no-such-folder/suspense");
    Commands->actSuspenseReportsExecute();
    // Exactly one message means the failure box is not followed by ExportDone.
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts().at(0).startsWith("The report data could not be exported to " +
                                                  TempPath("no-such-folder/suspense.csv") + ": "));
    EXPECT_EQ(Messages.Shown().at(0).Kind, TMsgKind::Error);
}

TEST_F(CommandsTest, ExportCancelledOrWithoutRows) {
    AddSuspense("000012345", "20261210");
    Export = true;
    SaveAs.clear();  // the save dialog cancelled
    Commands->actSuspenseReportsExecute();
    EXPECT_TRUE(Messages.Texts().isEmpty());
    Commands->SuspenseReportExportToCSVFile();  // the query is closed again
    EXPECT_EQ(Messages.Texts(), QStringList({TReportCommands::NothingToExport}));
}

TEST_F(CommandsTest, AStationWithoutSuspenseTableHasNoSuspenseRows) {
    // A missing table has to be handled like an empty one, with the usual message and nothing
    // passed to the error handler.
    DataDb().ExecSQL("DROP TABLE QzSuspenseRpt");
    Export = true;
    Commands->actSuspenseReportsExecute();
    EXPECT_EQ(Messages.Texts(),
              QStringList({"No records found ranging between 12/01/2026 and 12/17/2026 to display."}));
    EXPECT_TRUE(Errors.isEmpty());
    ExpectQueryBackOnTheCompany();
}

TEST_F(CommandsTest, SuspenseQueryReturnsToTheCompanyDatabaseAfterAnError) {
    DataDb().ExecSQL("DROP TABLE QzSuspenseRpt");
    // The table exists but lacks the selected columns, so the query fails when opened, unlike the
    // missing table, which counts as empty.
    DataDb().ExecSQL("CREATE TABLE QzSuspenseRpt (Other TEXT)");
    Commands->actSuspenseReportsExecute();
    EXPECT_EQ(Errors.size(), 1);
    ExpectQueryBackOnTheCompany();
    // The next report reads the company's tables again.
    AddDeal("C1", {{"MultiDate", "20261210"}});
    Commands->actCompleteReportsExecute();
    EXPECT_EQ(Previews.size(), 1);
}

TEST_F(CommandsTest, QAFeesAtACentralStationRecoverTheHostsDealsFirst) {
    StationType = 2;
    HostList = {"A0000001", "A0000002"};
    AddRow("QzQADebitFee", {{"Control", "A0000001"}, {"DebitDate", "20261205"}, {"QAFee", "500"}});
    Commands->ActionQADebitReportExecute();
    EXPECT_EQ(Titles, QStringList({"QA Fees date range"}));
    // The link is closed once the list is in, then the purge runs, and the recovery comes last,
    // because a purge after it could remove what had just been fetched. The request carries type A
    // here and R for the complete reports.
    EXPECT_EQ(Calls, QStringList({"open MC000001", "list A silent 20261201 20261217", "close", "purge",
                                  "recover A0000001,A0000002"}));
    EXPECT_EQ(Rpt->QAFeesFromDate, "12/01/2026");
    EXPECT_EQ(Rpt->QAFeesToDate, "12/17/2026");
    EXPECT_EQ(Previews.size(), 1);
    ExpectQueryBackOnTheCompany();
}

TEST_F(CommandsTest, QAFeesElsewhereReadOnlyTheLocalTable) {
    // Each of these stations runs against an empty fee table, so three runs give three messages
    // and no service call.
    for (int station : {0, 1, 3}) {
        StationType = station;
        Commands->ActionQADebitReportExecute();
    }
    EXPECT_TRUE(Calls.isEmpty()) << Calls.join("|").toStdString();
    EXPECT_EQ(Messages.Texts().size(), 3);
    EXPECT_EQ(Messages.Texts().value(0), "No QA Fees deal(s) found ranging between 12/01/2026 and 12/17/2026 to display.");
}

TEST_F(CommandsTest, AHostThatDoesNotOpenLeavesTheListEmpty) {
    StationType = 2;
    HostOpens = false;
    HostList = {"A0000001"};
    Commands->ActionQADebitReportExecute();
    // The list request is skipped but close still runs, and with nothing listed neither purge nor
    // recovery follows, although HostList holds a control number.
    EXPECT_EQ(Calls, QStringList({"open MC000001", "close"}));
}

TEST_F(CommandsTest, AFailingListRequestStillClosesTheLinkAndGivesTheButtonsBack) {
    StationType = 2;
    Cmd.RequestRecoveryList = [this](const QString&, QStringList&, bool, const QDate&, const QDate&) -> bool {
        Calls << "list";
        throw std::runtime_error("link dropped");
    };
    TfrmCompleteDateRange dialog(Cmd);
    QStringList list;
    dialog.RecoverList = &list;
    // The slot is called directly so that the exception reaches the test instead of being caught
    // by the guarded dispatch. Close must still run, and buttons and cursor must be restored on
    // the way out.
    EXPECT_THROW(dialog.actGenerateExecute(), std::runtime_error);
    EXPECT_EQ(Calls, QStringList({"open MC000001", "list", "close"}));
    EXPECT_TRUE(dialog.actGenerate->isEnabled());
    EXPECT_TRUE(dialog.btnExit->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Here Generate is triggered inside the guarded dispatch: the error goes to Errors, the dialog
    // stays open and is rejected, and the command then stops as it does after Exit.
    Commands->actCompleteReportsExecute();  // the error reaches the handler and no report runs
    EXPECT_EQ(Errors, QStringList({"link dropped"}));
    EXPECT_TRUE(Previews.isEmpty());
}

TEST_F(CommandsTest, CompleteReportsPrintPlatesThenTemporaryTags) {
    StationType = 2;
    HostList = {"B0000001"};
    AddDeal("C1", {{"MultiDate", "20261210"}});
    AddDeal("T1", {{"MultiDate", "20261210"}, {"PlateTagCode", "X"}});
    Commands->actCompleteReportsExecute();
    EXPECT_EQ(Titles, QStringList({"Complete Report Date Range"}));
    // Unlike the QA fee command, this one asks for type R and purges nothing before recovering.
    EXPECT_EQ(Calls, QStringList({"open MC000001", "list R silent 20261201 20261217", "close", "recover B0000001"}));
    ASSERT_EQ(Previews.size(), 2);
    EXPECT_TRUE(Previews.at(0).join("\n").contains("C1"));
    EXPECT_FALSE(Previews.at(0).join("\n").contains("T1"));
    EXPECT_TRUE(Previews.at(1).join("\n").contains("T1"));
    ExpectQueryBackOnTheCompany();
}

// Both kinds empty: one box. One kind empty: its own box names the kind, so the clerk who has
// just seen two deals is not told that none was found.
TEST_F(CommandsTest, CompleteReportsWithoutDealsSayItOnceAndNameTheEmptyKind) {
    Commands->actCompleteReportsExecute();
    EXPECT_EQ(Messages.Texts(),
              QStringList({"No completed deal(s) found ranging between 12/01/2026 and 12/17/2026 to display."}));
    EXPECT_TRUE(Previews.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone again";

    const struct {
        const char* Control;
        const char* PlateTagCode;
        const char* Message;
    } cases[] = {
        {"C1", "", "No completed temporary tag deal(s) found ranging between 12/01/2026 and 12/17/2026 to display."},
        {"T1", "X", "No completed title deal(s) found ranging between 12/01/2026 and 12/17/2026 to display."}};
    for (const auto& c : cases) {
        // The previous case's deals are removed, or the kind meant to be empty would still have
        // rows.
        CompanyDb().ExecSQL("DELETE FROM QzRegt");
        AddDeal(c.Control, {{"MultiDate", "20261210"}, {"PlateTagCode", c.PlateTagCode}});
        AddDeal(QString(c.Control) + "B", {{"MultiDate", "20261211"}, {"PlateTagCode", c.PlateTagCode}});
        Messages.Clear();
        Previews.clear();
        Commands->actCompleteReportsExecute();
        ASSERT_EQ(Previews.size(), 1) << c.Control;
        EXPECT_TRUE(Previews.at(0).join("\n").contains(c.Control));
        EXPECT_EQ(Messages.Texts(), QStringList({c.Message})) << c.Control;
    }
    ExpectQueryBackOnTheCompany();
}

TEST_F(CommandsTest, CompleteReportsOnlyAtSingleAndCentralStations) {
    const struct {
        int Station;
        bool Offered;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        // Execute is called even where the command is not offered, since it must refuse by itself:
        // stations 1 and 3 open no dialog.
        StationType = c.Station;
        EXPECT_EQ(Commands->actCompleteReportsUpdate(), c.Offered) << c.Station;
        Dialogs = 0;
        Commands->actCompleteReportsExecute();
        EXPECT_EQ(Dialogs, c.Offered ? 1 : 0) << c.Station;
    }
}

TEST_F(CommandsTest, ExitRunsNoReportAndAsksNoHost) {
    Generate = false;
    StationType = 2;
    HostList = {"A0000001"};
    // A deal in range exists, so the empty Previews is due to Exit and not to missing data.
    AddDeal("C1", {{"MultiDate", "20261210"}});
    Commands->actSuspenseReportsExecute();
    Commands->ActionQADebitReportExecute();
    Commands->actCompleteReportsExecute();
    EXPECT_EQ(Dialogs, 3);
    EXPECT_TRUE(Calls.isEmpty());
    EXPECT_TRUE(Previews.isEmpty());
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

TEST_F(CommandsTest, BundleCommandShowsTheDaysAtTheGivenPlace) {
    QDir().mkpath(CompanyPath + "/Printer");
    // An empty file is enough: the list entry comes from the name, where 20261216Complete.rpt
    // becomes 12/16/2026 C.
    QFile(CompanyPath + "/Printer/20261216Complete.rpt").open(QIODevice::WriteOnly);
    Cmd.BundleOrigin = [] { return QPoint(40, 70); };
    QStringList entries;
    QPoint at;
    OtherDialog = [&](QDialog& dialog) {
        auto& form = dynamic_cast<TfrmBundles&>(dialog);
        for (int i = 0; i < form.ReportList->count(); ++i)
            entries << form.ReportList->item(i)->text();
        at = form.pos();
        // The test selects no entry, so Display must work on the one the form has chosen itself.
        form.DisplayBtn->click();
        form.ExitBtn->click();
    };
    Commands->actBundleReportsExecute();
    EXPECT_EQ(entries, QStringList({"12/16/2026 C"}));
    EXPECT_EQ(at, QPoint(40, 70));
    EXPECT_EQ(ShownFiles, QStringList({CompanyPath + "/Printer/20261216Complete.rpt"}));
}

} // namespace
