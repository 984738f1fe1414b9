/*
 * Tests the form list with its printer choices, and the PDF printing and viewing behind it. The
 * list tests build a frame from a generated CSV and fake printers, hand it a configuration, then
 * drive its widgets and check the notices sent to the owner. The print tests install a setup hook
 * that turns the job into a PDF file, so the output can be loaded and its pages counted without a
 * real printer.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>

#include "StateFormsFixture.h"
#include "reports/stateforms/DealTypeList.h"
#include "reports/stateforms/PdfDirectPrint.h"
#include "reports/stateforms/fraList.h"
#include "reports/stateforms/frmViewer.h"
#include "viewhub/PdfDocument.h"

namespace {
// Runs the event loop until the condition holds or the time is up. The condition is asked once
// more at the end, so one that came true in the last round still counts as success.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class FramesTest : public TStateFormsTest {
protected:
    void SetUp() override {
        TStateFormsTest::SetUp();
        Printers.Names = {"Fiction Printer", "Other"};
        Printers.Bins["Fiction Printer"] = {{"Tray 1", 257}, {"Manual", 4}};
        Printers.Bins["Other"] = {{"Upper", 1}};
        // The set is loaded from the fake printers, so their names and bins have to be filled in
        // before this.
        PrinterSet = TStateFormPrinters::LoadPrinters(Printers);
    }
    // The CSV holds a header and one line per row, such as "F0,Form 0". The frame is built on
    // references to fixture members, so it must not outlive the test. Its notices are stored as
    // copies and can be checked after the widgets have moved on.
    std::unique_ptr<TfraReports> Frame(int rows) {
        QByteArray csv = "File,Title\r\n";
        for (int i = 0; i < rows; ++i)
            csv += "F" + QByteArray::number(i) + ",Form " + QByteArray::number(i) + "\r\n";
        WriteFile(TempPath("Forms.csv"), csv);
        Reports.ReadFile(TempPath("Forms.csv"));
        auto frame = std::make_unique<TfraReports>(Reports, *PrinterSet, Printers);
        frame->SetOnConfigChange([this](TNotifyReason why, const TChoiceItem& chc) { Notices << qMakePair(int(why), chc); });
        return frame;
    }
    // Ids run from 0 and the captions match the titles that Frame writes, so the choice count
    // should equal the row count given there.
    void Fill(TConfig& config, const QList<bool>& selected) {
        for (int i = 0; i < selected.size(); ++i) {
            TChoiceItem& c = config.Choices.AddChoice();
            c.Id = i;
            c.Selected = selected[i];
            c.Caption = QStringLiteral("Form %1").arg(i);
            c.Printer = "Fiction Printer";
            c.PaperBin = "Manual";
            c.Copies = 1;
        }
    }

    TFakePrinters Printers;
    std::unique_ptr<TPrinterSet> PrinterSet;
    TReportList Reports;
    QList<QPair<int, TChoiceItem>> Notices;
};

TEST_F(FramesTest, SelectAllBoxFollowsTheRows) {
    // With no rows the box is checked, not unchecked: having nothing unselected counts as
    // everything selected.
    struct TCase {
        const char* Name;
        QList<bool> Selected;
        Qt::CheckState State;
    } cases[] = {{"all checked", {true, true, true}, Qt::Checked},
                 {"some checked", {true, false, true}, Qt::PartiallyChecked},
                 {"none checked", {false, false, false}, Qt::Unchecked},
                 {"no rows", {}, Qt::Checked}};
    for (const TCase& c : cases) {
        auto frame = Frame(int(c.Selected.size()));
        TConfig config;
        Fill(config, c.Selected);
        frame->SetConfig(&config);
        EXPECT_EQ(frame->chkSelectAll->checkState(), c.State) << c.Name;
        // Loading a configuration sets the widgets from code and must not look like a user's
        // change. Notices is not cleared between cases, so one stray notice would fail the later
        // ones too.
        EXPECT_TRUE(Notices.isEmpty()) << c.Name;
    }
}

TEST_F(FramesTest, ClickOnAGrayedBoxChecksEveryRowWithANoticePerChangedRow) {
    auto frame = Frame(3);
    TConfig config;
    Fill(config, {true, false, false});
    frame->SetConfig(&config);
    ASSERT_EQ(frame->chkSelectAll->checkState(), Qt::PartiallyChecked);
    frame->chkSelectAll->click();
    // Row 0 was already selected, so only rows 1 and 2 report a change, in row order.
    ASSERT_EQ(Notices.size(), 2);
    EXPECT_EQ(Notices[0].first, NRSelected);
    EXPECT_EQ(Notices[0].second.Id, 1);
    EXPECT_TRUE(Notices[1].second.Selected);
    EXPECT_EQ(frame->chkSelectAll->checkState(), Qt::Checked);
    EXPECT_FALSE(config.Choices.GetChoice(1).Selected);  // the owner copies it back, not the frame
}

TEST_F(FramesTest, PaperChangeReachesTheOwnerWithTheNewBin) {
    auto frame = Frame(1);
    TConfig config;
    Fill(config, {true});
    frame->SetConfig(&config);
    TfraPrinter* row = frame->fraList1->GetFrame(0);
    EXPECT_EQ(row->cbxPaper->currentText(), "Manual");
    row->cbxPaper->setCurrentIndex(row->cbxPaper->findText("Tray 1"));
    ASSERT_EQ(Notices.size(), 1);
    EXPECT_EQ(Notices[0].first, NRPaper);
    EXPECT_EQ(Notices[0].second.PaperBin, "Tray 1");
    row->cbxPrinter->setCurrentIndex(row->cbxPrinter->findText("Other"));
    // Changing the printer also refills the bins, yet the owner gets one notice, not a second one
    // for paper. It already carries "Upper", the only bin of the new printer, in place of "Tray
    // 1".
    ASSERT_EQ(Notices.size(), 2);
    EXPECT_EQ(Notices[1].first, NRPrinter);
    EXPECT_EQ(Notices[1].second.PaperBin, "Upper");
}

TEST_F(FramesTest, UnknownPrinterIsSaidOncePerRowAndKeepsTheRowsValues) {
    auto frame = Frame(2);
    TConfig first;
    Fill(first, {true, true});
    first.Choices.GetChoice(0).Copies = 4;
    frame->SetConfig(&first);
    TConfig second;
    Fill(second, {false, true});
    second.Choices.GetChoice(0).Printer = "Ghost";
    second.Choices.GetChoice(0).Copies = 9;
    frame->SetConfig(&second);
    // Row 0 names a printer that is not in the set. Its selection still follows the second
    // configuration, but its copies stay at the 4 from the first and do not become 9.
    EXPECT_EQ(Messages.Texts(), QStringList{"Invalid printer selection:\rGhost"});
    TfraPrinter* row = frame->fraList1->GetFrame(0);
    EXPECT_EQ(row->cbxPrinter->currentIndex(), -1);
    EXPECT_EQ(row->seCopies->value(), 4);
    EXPECT_FALSE(row->chkReport->isChecked());
    EXPECT_TRUE(Notices.isEmpty());
}

class DirectPrintTest : public TStateFormsTest {
protected:
    void SetUp() override {
        TStateFormsTest::SetUp();
        // The hook notes the paper source before it redirects the printer, so the recorded value
        // is the one the print code had set by then. The former hook is kept for TearDown.
        Old = TPdfDirectPrint::InstallPrinterSetup([this](QPrinter& printer, const TPrtInfo& prn) {
            Seen << prn;
            Sources << printer.paperSource();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(TempPath("printed.pdf"));
        });
        WriteFile(TempPath("two.pdf"), PlainPdf(2));
    }
    void TearDown() override {
        // The installed hook captures this fixture, so it has to be taken out before the fixture
        // goes away.
        TPdfDirectPrint::InstallPrinterSetup(Old);
        TStateFormsTest::TearDown();
    }
    TPdfDirectPrint::TPrinterSetup Old;
    QList<TPrtInfo> Seen;
    QList<QPrinter::PaperSource> Sources;
};

TEST_F(DirectPrintTest, CopiesAreCollatedSetsInOneDocument) {
    QString error;
    const QByteArray three = TPdfDirectPrint::CollatedCopies(PlainPdf(2), 3, error);
    TPdfDocument doc;
    ASSERT_TRUE(doc.LoadFromData(three, error)) << error.toStdString();
    QStringList order;
    for (int p = 0; p < doc.PageCount(); ++p)
        order << doc.TextIn(p, QRectF(0, 0, 1, 0.2)).simplified();
    // Collated means whole sets one after another: 1, 2, 1, 2, 1, 2 and not 1, 1, 1, 2, 2, 2.
    EXPECT_EQ(order, (QStringList{"Page 1", "Page 2", "Page 1", "Page 2", "Page 1", "Page 2"}));
}

TEST_F(DirectPrintTest, PrintsCopiesAsOneJobOfOneCopyFromTheBin) {
    // Three copies of a two-page file must come out as 6 pages. Tray 4 is the number of the
    // "Manual" bin in Windows terms, and 65535 matches no bin, so the source falls back to Auto.
    struct TCase {
        const char* Name;
        int Copies;
        quint16 Tray;
        int Pages;
        QPrinter::PaperSource Source;
    } cases[] = {{"three copies from the manual bin", 3, 4, 6, QPrinter::Manual},
                 {"unknown bin prints from the default source", 1, 65535, 2, QPrinter::Auto}};
    for (const TCase& c : cases) {
        Seen.clear();
        Sources.clear();
        TPrtInfo prn;
        prn.PrtName = "Fiction Printer";
        prn.Copies = c.Copies;
        prn.TrayIdx = c.Tray;
        ASSERT_TRUE(TPdfDirectPrint::PrintPdfDirect(TempPath("two.pdf"), prn)) << c.Name;
        TPdfDocument printed;
        QString error;
        ASSERT_TRUE(printed.LoadFromFile(TempPath("printed.pdf"), error)) << c.Name;
        EXPECT_EQ(printed.PageCount(), c.Pages) << c.Name;
        // The hook ran once, so the copies are pages within one job and not three separate jobs.
        ASSERT_EQ(Sources.size(), 1) << c.Name;
        EXPECT_EQ(Sources.first(), c.Source) << c.Name;
    }
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

TEST_F(DirectPrintTest, UnreadableFileSaysSo) {
    TPrtInfo prn;
    EXPECT_FALSE(TPdfDirectPrint::PrintPdfDirect(TempPath("none.pdf"), prn));
    EXPECT_EQ(Messages.Texts(), QStringList{"Unable to load PDF form file: " + TempPath("none.pdf")});
}

TEST_F(DirectPrintTest, ViewerPagesThroughTheFileAndCloseOrPrintEndIt) {
    TfrmViewer viewer(TempPath("two.pdf"));
    viewer.show();
    // The wait covers a file that is loaded from the event loop after show().
    ASSERT_TRUE(WaitFor([&] { return viewer.PageCount() == 2; }));
    // Widgets are looked up by object name, so renaming one in the form gives a null pointer here
    // and not a failed check.
    EXPECT_EQ(viewer.findChild<QLineEdit*>("edtOf")->text(), "2");
    ASSERT_NE(viewer.Frame(), nullptr);
    EXPECT_EQ(viewer.Frame()->Image().isNull(), false);
    EXPECT_EQ(viewer.Frame()->size(), QSize(753 + 10, 974 + 10));
    // Paging stops at both ends: Prev on page 1 stays there, and the second Next stays on page 2.
    viewer.findChild<QPushButton*>("btnPrev")->click();
    EXPECT_EQ(viewer.Page(), 1);
    viewer.findChild<QPushButton*>("btnNext")->click();
    viewer.findChild<QPushButton*>("btnNext")->click();
    EXPECT_EQ(viewer.Page(), 2);
    EXPECT_EQ(viewer.findChild<QLineEdit*>("edtPage")->text(), "2");
    viewer.findChild<QPushButton*>("btnClose")->click();
    EXPECT_EQ(viewer.result(), QDialog::Rejected);
    // Closing drops the loaded pages, and the empty Seen shows that it started no print job.
    EXPECT_EQ(viewer.PageCount(), 0);
    EXPECT_TRUE(Seen.isEmpty());

    TfrmViewer missing(TempPath("none.pdf"));
    missing.show();
    ASSERT_TRUE(WaitFor([&] { return !Messages.Texts().isEmpty(); }));
    EXPECT_EQ(Messages.Texts(), QStringList{"Unable to load PDF form file: " + TempPath("none.pdf")});
}
}  // namespace
