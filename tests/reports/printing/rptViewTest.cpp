// The saved-report viewer: a saved file is shown without printing; a missing one is reported.
#include <QApplication>
#include <QTimer>
#include <QToolButton>

#include "common/TempRoot.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportMemoryData.h"
#include "reports/engine/frmPreview.h"
#include "reports/printing/rptView.h"

namespace {

class rptViewTest : public TTempRootTest {
protected:
    // Saves a report whose detail band starts a new page per row, so the number of rows is the
    // number of pages. The rows and the report are destroyed on return, which leaves the viewer
    // nothing but the file to show.
    QString SaveBundle(int pages) {
        TReportMemoryData rows({"Name"});
        for (int i = 0; i < pages; ++i)
            rows.AppendRow({QString("ROW%1").arg(i)});
        TReport report;
        report.Title = "Reserved Transaction Report";
        report.DataSet = &rows;
        TReportBand* detail = report.AddBand(TBandKind::Detail, 20);
        detail->ForceNewPage = true;
        detail->AddDBText(0, 0, 200, 16, "Name");
        const QString file = TempPath("20261216Reserved.rpt");
        EXPECT_TRUE(report.SaveToFile(file));
        return file;
    }
};

TEST_F(rptViewTest, ShowsTheSavedFileWithoutPrinting) {
    TrptView view;
    view.SetFilename(SaveBundle(2));
    view.sAppName = "Platewell";
    // A QPointer turns null when its window is destroyed, which is how the last check sees the
    // deletion.
    QPointer<TfrmPreview> window = view.Open();
    ASSERT_FALSE(window.isNull());
    QApplication::processEvents();
    EXPECT_EQ(window->windowTitle(), "Reserved Transaction Report - 2 pages");
    EXPECT_FALSE(window->CanPrint());
    EXPECT_FALSE(window->findChild<QToolButton*>("Print")->isVisible());
    EXPECT_FALSE(window->findChild<QToolButton*>("PrintSetup")->isVisible());
    EXPECT_TRUE(window->findChild<QToolButton*>("Save")->isVisible());
    window->close();
    QApplication::processEvents();
    // Deferred deletions are not reliably delivered by processEvents here, so they are sent
    // explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window frees itself on close";
}

// Preview has to return after the message instead of waiting for a window that never opened.
TEST_F(rptViewTest, MissingFileIsReportedAndOpensNothing) {
    TrptView view;
    const QString missing = TempPath("20261216Void.rpt");
    view.SetFilename(missing);
    view.Preview();
    EXPECT_EQ(Messages.Texts(), QStringList{"Unable to load : " + missing});
}

TEST_F(rptViewTest, PreviewReturnsWhenTheWindowCloses) {
    TrptView view;
    view.SetFilename(SaveBundle(1));
    bool seen = false;
    // Preview blocks until its window closes, so the closing is scheduled beforehand and runs
    // inside its event loop. Without the close call the test would hang.
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<TfrmPreview*>(w); preview && preview->isVisible()) {
                seen = preview->windowTitle() == "Reserved Transaction Report - 1 page";
                preview->close();
            }
    });
    view.Preview();
    EXPECT_TRUE(seen);
}

} // namespace
