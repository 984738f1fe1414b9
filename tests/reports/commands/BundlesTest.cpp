/*
 * Tests the list of daily report bundles and the form that prints or shows them. Touch puts empty
 * files into the company's Printer folder, TBundleList turns their names into one entry per day,
 * and the form passes each selected day to a callback. Most form tests record those calls in Runs
 * instead of running reports, while the last one connects the form to the real dispatcher. Files
 * must be in place before the form is made, since the tests expect its list to be filled from the
 * start.
 */
#include "CommandsFixture.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <stdexcept>

#include "reports/commands/BundleList.h"
#include "reports/commands/frmBundles.h"

namespace {

class BundlesTest : public TCommandsTest {
protected:
    QString Printer() const { return CompanyPath + "/Printer"; }
    void Touch(const QString& name) {
        QDir().mkpath(Printer());
        QFile file(Printer() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList Entries() { return TBundleList::Entries(TBundleList::Scan(Printer())); }
    // The form over the company's folder, recording each bundle asked for.
    std::unique_ptr<TfrmBundles> Form() {
        // Each run is recorded as a letter for the destination and the day, such as "P 20261216",
        // so one list shows the order, the number and the target of the calls.
        return std::make_unique<TfrmBundles>(Cmd, [this](TDestination dest, const QString& day) {
            Runs << QString(dest == toPrinter ? "P " : dest == toWindow ? "W " : "F ") + day;
        });
    }
    static void Select(TfrmBundles& form, std::initializer_list<int> rows) {
        // The form opens with its newest day selected, which would otherwise be added to the rows
        // asked for.
        form.ReportList->clearSelection();
        for (int row : rows)
            form.ReportList->item(row)->setSelected(true);
    }
    QStringList Runs;
};

TEST_F(BundlesTest, OneEntryPerDayNewestFirstMarkedByItsCompleteFiles) {
    for (const char* name : {"20261214Void.rpt",                                    // none: no mark
                             "20261215Complete.rpt", "20261215Void.rpt",            // one: C
                             "20261216Complete.rpt", "20261216TempComplete.RPT",    // two: D (any case)
                             "20261216Reserved.rpt", "20261217COMPLETE.rpt", "20261217TempComplete.rpt",
                             "20261217Complete.rpt.rpt"})                           // three: CD
        Touch(name);
    // The mark follows how many complete files a day has, not which ones. The 16th has three
    // files, but Reserved does not count, which leaves two and gives D.
    EXPECT_EQ(Entries(), QStringList({"12/17/2026 CD", "12/16/2026 D", "12/15/2026 C", "12/14/2026"}));
}

TEST_F(BundlesTest, FilesThatAreNoBundleOfADayAreLeftOut) {
    // Each name fails in its own way: no date, a letter in the day, month 13, another extension,
    // and a date cut short.
    for (const char* name : {"notes.rpt", "2026121XComplete.rpt", "20261332Void.rpt", "20261216Void.txt", "2026.rpt"})
        Touch(name);
    // A folder is left out even when its name looks like a bundle file's.
    QDir().mkpath(Printer() + "/20261216sub.rpt");
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join("|").toStdString();
}

TEST_F(BundlesTest, MarksAndDaysOfEntries) {
    const struct {
        int Count;
        const char* Mark;
    } marks[] = {{0, ""}, {1, " C"}, {2, " D"}, {3, " CD"}, {5, " CD"}};
    for (const auto& m : marks)
        EXPECT_EQ(TBundleList::Mark(m.Count), m.Mark) << m.Count;
    // The mark is dropped and the date turned round, giving back the eight digits that file names
    // start with.
    EXPECT_EQ(TBundleList::DayOfEntry("12/16/2026 D"), "20261216");
    EXPECT_EQ(TBundleList::DayOfEntry("01/02/2027"), "20270102");
    EXPECT_TRUE(TBundleList::Scan(TempPath("absent")).isEmpty());
}

TEST_F(BundlesTest, FormListsTheDaysWithTheNewestSelected) {
    Touch("20261215Void.rpt");
    Touch("20261216Complete.rpt");
    auto form = Form();
    EXPECT_EQ(form->windowTitle(), "Bundle Reports");
    // An assertion, because the lines below use the items of both rows without testing for null.
    ASSERT_EQ(form->ReportList->count(), 2);
    EXPECT_EQ(form->ReportList->item(0)->text(), "12/16/2026 C");
    EXPECT_TRUE(form->ReportList->item(0)->isSelected());
    EXPECT_FALSE(form->ReportList->item(1)->isSelected());
    EXPECT_EQ(form->CopiesBox->minimum(), 1);
    EXPECT_EQ(form->CopiesBox->maximum(), 5);
    EXPECT_EQ(form->CopiesBox->value(), 1);
}

TEST_F(BundlesTest, DisplayShowsEachSelectedDayOnceWhateverTheCopies) {
    for (const char* name : {"20261214Void.rpt", "20261215Void.rpt", "20261216Void.rpt", "20261217Void.rpt"})
        Touch(name);
    auto form = Form();
    form->CopiesBox->setValue(4);
    Select(*form, {0, 1, 3});
    form->DisplayBtn->click();
    // Rows 0, 1 and 3 are the 17th, 16th and 14th. The four copies apply to printing only, so each
    // day is shown once.
    EXPECT_EQ(Runs, QStringList({"W 20261217", "W 20261216", "W 20261214"}));
    EXPECT_TRUE(form->ReportList->selectedItems().isEmpty()) << "nothing stays selected";
    EXPECT_TRUE(form->PrintBtn->isEnabled());
}

TEST_F(BundlesTest, PrintSendsEachSelectedDayCopiesTimesInListOrder) {
    for (const char* name : {"20261215Void.rpt", "20261216Void.rpt"})
        Touch(name);
    auto form = Form();
    form->CopiesBox->setValue(2);
    // Selected from the bottom up to show that the order of selection does not matter: the runs
    // follow the list, with both copies of a day together.
    Select(*form, {1, 0});
    form->PrintBtn->click();
    EXPECT_EQ(Runs, QStringList({"P 20261216", "P 20261216", "P 20261215", "P 20261215"}));
}

TEST_F(BundlesTest, NoSelectionSaysSoAndRunsNothing) {
    Touch("20261216Void.rpt");
    auto form = Form();
    form->ReportList->clearSelection();
    form->PrintBtn->click();
    form->DisplayBtn->click();
    EXPECT_TRUE(Runs.isEmpty());
    EXPECT_EQ(Messages.Texts(), QStringList({"No bundle date selected", "No bundle date selected"}));
}

TEST_F(BundlesTest, AFailedBundleGivesTheButtonsBackAndClearsTheSelection) {
    Touch("20261216Void.rpt");
    TfrmBundles form(Cmd, [](TDestination, const QString&) { throw std::runtime_error("Printing failed: x"); });
    // Called directly and not through a click, so the exception reaches the test without passing
    // through Qt's signal delivery. The form must restore its state before letting it out.
    EXPECT_THROW(form.RunBundles(toPrinter), std::runtime_error);
    for (QPushButton* b : {form.PrintBtn, form.DisplayBtn, form.ExitBtn})
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(form.ReportList->selectedItems().isEmpty());
}

TEST_F(BundlesTest, ExitClosesWithOneAndHelpOpensTheHelp) {
    auto form = Form();
    form->HelpBtn->click();
    EXPECT_EQ(Calls, QStringList({"help"}));
    form->ExitBtn->click();
    EXPECT_EQ(form->result(), 1);
}

// The dispatcher's own bundle run writes the day's files; the list marks the day and Display
// replays its files.
TEST_F(BundlesTest, BundleRunFilesAreListedAndReplayed) {
    for (int group = 1; group <= 4; ++group)
        SetGroup(group, 0, 0);
    LastProcessed = QDate(2026, 12, 16);
    AddDeal("A1", {{"MultiDate", "20261216"}});
    AddDeal("T1", {{"MultiDate", "20261216"}, {"PlateTagCode", "X"}});
    // Writes the files the list is to find. The two deals differ in T1's PlateTagCode, and the day
    // must end up with both a Complete and a TempComplete file, hence the mark D below.
    Rpt->RunBundleReports(toFile, "20261216");
    ASSERT_TRUE(QFile::exists(Printer() + "/20261216Complete.rpt"));
    ASSERT_TRUE(QFile::exists(Printer() + "/20261216TempComplete.rpt"));
    // Display now goes back into the dispatcher with the day taken from the entry, and must show
    // the files already written, Complete first.
    TfrmBundles form(Cmd, [this](TDestination dest, const QString& day) { Rpt->RunBundleReports(dest, day); });
    ASSERT_EQ(form.ReportList->count(), 1);
    EXPECT_EQ(form.ReportList->item(0)->text(), "12/16/2026 D");
    form.DisplayBtn->click();
    EXPECT_EQ(ShownFiles, QStringList({Printer() + "/20261216Complete.rpt", Printer() + "/20261216TempComplete.rpt"}));
}

} // namespace
