/*
 * Follows an exception from where it is caught to what the user and the log files show. Guarded
 * runs and event dispatch catch it, describe it and pass it to one installed handler, on the main
 * thread even if a worker threw it. The plain handler writes a single log line, while the
 * exception dialog builds a full report and appends it to the verbose log. The last part covers
 * the viewer that shows and clears those logs. Each test works in its own temp folders, and
 * recorded messages stand in for message boxes.
 */
#include "ShellTest.h"
#include "common/ModalCloser.h"
#include "shell/AppErrorHandler.h"
#include "shell/Errors.h"
#include "shell/ExceptionDialog.h"
#include "shell/ExceptionHandling.h"
#include "shell/ExceptionReport.h"
#include "shell/Global.h"
#include "shell/LogFile.h"
#include "shell/LogViewerForm.h"
#include "shell/SimpleExceptionLog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QThread>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
class ErrorTest : public TShellTest {
protected:
    QString LogDir() const { return DataRoot() + "/Platewell/LOGS/"; }
    // The base set-up comes first because the log folder lies under its data root. The folder has
    // to exist before a log is opened in it.
    void SetUp() override {
        TShellTest::SetUp();
        QDir().mkpath(LogDir());
        TExceptionDialog::SetLogFolder(LogDir());
    }
    void TearDown() override {
        // The handler is shared by the whole process, and the tests install lambdas that refer to
        // their own local variables. It is removed here so that no later exception reaches a dead
        // one.
        TExceptionHandling::SetHandler(nullptr);
        TShellTest::TearDown();
    }
};

struct TLineCase {
    const char* Behaviour;
    QString Message;
    QString Sender;
    QString Expected;
};

const TLineCase LineCases[] = {
    {"PlainMessage", "List index out of bounds (3)", "TfrmRegList", "QZ: List index out of bounds (3) :in: TfrmRegList"},
    {"CarriageReturnBecomesBlank", "first\r\nsecond", "TMainForm", "QZ: first \nsecond :in: TMainForm"},
    {"LoneLineFeedStays", "a\nb", "TApplication", "QZ: a\nb :in: TApplication"},
};

class ErrorLogLineTest : public ErrorTest, public ::testing::WithParamInterface<TLineCase> {};

// A carriage return becomes a blank and a line feed is left alone, so "first\r\nsecond" turns into
// "first \nsecond" and the log text still breaks at the same place.
TEST_P(ErrorLogLineTest, BuildsErrorLogText) {
    EXPECT_EQ(TAppErrorHandler::ErrorLogText(GetParam().Sender, GetParam().Message), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, ErrorLogLineTest, ::testing::ValuesIn(LineCases),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(ErrorTest, PlainHandlerWritesErrorLogLineQuietly) {
    TGlobal global;
    TLogFile log;
    log.SetLogFileRoot(LogDir());
    log.SetLogFileName("Error.log");
    TAppErrorHandler handler(log, global);
    handler.OnAppException("TfrmRegEntry", "bad\r\nthing");
    // The line is held as a temporary record until this call, so the file is read only after it.
    log.FlushTempRecords();
    EXPECT_EQ(ReadFile(LogDir() + "Error.log"), "12/17/2026 9:00:00 AM  E  QZ: bad \nthing :in: TfrmRegEntry\r\n");
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

TEST_F(ErrorTest, PlainHandlerShowsWarningWhenVerbose) {
    TGlobal global;
    // With message display on, the same call also shows a warning. It is off by default, which is
    // why the case above expects no message.
    global.SetMessageDisplay(true);
    TLogFile log;
    log.SetLogFileRoot(LogDir());
    log.SetLogFileName("Error.log");
    TAppErrorHandler(log, global).OnAppException("TMainForm", "oops");
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Text, "Error in : TMainForm : oops");
    EXPECT_EQ(Messages.Shown()[0].Kind, TMsgKind::Warning);
}

TEST_F(ErrorTest, CurrentExceptionIsDescribed) {
    auto describe = [](const std::function<void()>& thrower) {
        try {
            thrower();
        } catch (...) {
            // FromCurrent reads the exception being handled, so it has to be called inside the
            // catch block; after it there would be nothing to describe.
            return TExceptionInfo::FromCurrent("TSender");
        }
        return TExceptionInfo();
    };
    const TExceptionInfo ini = describe([] { throw EIniFileException("Unable to write to X"); });
    EXPECT_EQ(ini.ClassName, "EIniFileException");
    EXPECT_EQ(ini.Message, "Unable to write to X");
    EXPECT_EQ(ini.SenderClass, "TSender");
    EXPECT_FALSE(ini.Stack.isEmpty());
    const TExceptionInfo std = describe([] { throw std::out_of_range("index 9"); });
    EXPECT_EQ(std.ClassName, "std::out_of_range");
    EXPECT_EQ(std.Message, "index 9");
    // A thrown value that is no exception class is still described, by the name of its type.
    const TExceptionInfo other = describe([] { throw 42; });
    EXPECT_EQ(other.ClassName, "int");
}

TEST_F(ErrorTest, WorkerThreadExceptionReachesMainThreadHandler) {
    QList<TExceptionInfo> seen;
    Qt::HANDLE handledOn = nullptr;
    TExceptionHandling::SetHandler([&](const TExceptionInfo& info) {
        seen << info;
        handledOn = QThread::currentThreadId();
    });
    std::unique_ptr<QThread> worker(QThread::create([] {
        // An exception leaving a thread function would end the process, so RunGuarded catches it
        // in the worker and queues its description for the main thread.
        TExceptionHandling::RunGuarded([] { throw EInOutError("scan failed"); }, "Image loader");
    }));
    worker->start();
    // The main thread blocks here and cannot run the handler yet. The queued call is delivered by
    // processEvents below, which is why the handler sees the main thread's id.
    worker->wait();
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].Message, "scan failed");
    EXPECT_EQ(seen[0].ThreadName, "Image loader");
    EXPECT_EQ(handledOn, QThread::currentThreadId());
}

TEST_F(ErrorTest, EventDispatchHandsExceptionOnWithReceiverClass) {
    QList<TExceptionInfo> seen;
    TExceptionHandling::SetHandler([&](const TExceptionInfo& info) { seen << info; });
    QPushButton button;
    // A dispatch that throws reports false, as if the event had not been handled, and the
    // receiver's class becomes the sender name. A normal dispatch hands back the function's own
    // result.
    EXPECT_FALSE(TGuardedApplication::GuardedDispatch(&button, []() -> bool { throw EConvertError("bad date"); }));
    EXPECT_TRUE(TGuardedApplication::GuardedDispatch(&button, [] { return true; }));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].SenderClass, "QPushButton");
    EXPECT_EQ(seen[0].ClassName, "EConvertError");
}

// Dispatch runs inside Qt's event loop, which exceptions must not cross, so a failure in the
// handler itself is held back too. The receiver is null here, which must not matter either.
TEST_F(ErrorTest, FailingHandlerDoesNotEscape) {
    TExceptionHandling::SetHandler([](const TExceptionInfo&) { throw std::runtime_error("handler broke"); });
    EXPECT_NO_THROW(TGuardedApplication::GuardedDispatch(nullptr, []() -> bool { throw std::runtime_error("x"); }));
}

TEST_F(ErrorTest, GuardedRunOnMainThreadHandlesAtOnce) {
    int calls = 0;
    TExceptionHandling::SetHandler([&](const TExceptionInfo&) { ++calls; });
    EXPECT_FALSE(TExceptionHandling::RunGuarded([] { throw std::runtime_error("x"); }));
    EXPECT_TRUE(TExceptionHandling::RunGuarded([] {}));
    // No events are processed in between, so the count shows that on the main thread the handler
    // ran inside RunGuarded.
    EXPECT_EQ(calls, 1);
}

TEST_F(ErrorTest, VerboseLogBlocks) {
    const QString path = LogDir() + "Verbose_error.log";
    {
        // An empty file name selects the default name in the given folder. The inner scope closes
        // the log before the second one opens, and that one appends to the same file.
        TSimpleExceptionLog log("", LogDir());
        EXPECT_EQ(log.FileName(), path);
        log.WriteStamp(0);
        // The text is split at its line feed, each part is indented by 2 blanks and loses its
        // trailing blanks, and each line ends with CR LF.
        log.Write("first line   \nsecond", 2);
    }
    {
        TSimpleExceptionLog log("", LogDir());
        log.WriteStamp(0);
    }
    const QList<QByteArray> lines = ReadFile(path).split('\n');
    // Splitting at the line feed leaves the carriage return on each piece, so every expected line
    // ends with one. A width of 0 gives the full 100 characters.
    const QByteArray rule = QByteArray(100, '=') + "\r";
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[1], "= " + QByteArray("12/17/2026 9:00:00 AM").leftJustified(96, ' ') + " =\r");
    // The frame takes 2 characters on each side of the 96 padded ones, which makes 100, and the
    // carriage return makes 101.
    EXPECT_EQ(lines[1].size(), 101);
    EXPECT_EQ(lines[2], rule);
    EXPECT_EQ(lines[3], "  first line\r");
    EXPECT_EQ(lines[4], "  second\r");
    // An empty line separates the first block from the stamp that the second log appends.
    EXPECT_EQ(lines[5], "\r");
    EXPECT_EQ(lines[6], rule);
}

TEST_F(ErrorTest, StampWidthHasAFloor) {
    TSimpleExceptionLog log(TempPath("v.log"), "");
    log.WriteStamp(10);
    log.CloseLog();
    // A width of 10 was asked for and 20 is written. The line end right after the 20 signs rules
    // out a longer line.
    EXPECT_TRUE(ReadFile(TempPath("v.log")).startsWith(QByteArray(20, '=') + "\r\n"));
}

TEST_F(ErrorTest, ReportTextHasItsBlocks) {
    TExceptionInfo info;
    info.ClassName = "EConvertError";
    info.Message = "'abc' is not a valid integer value\nsecond line";
    // Nothing is thrown in this test, so the stack is captured here and its time set from the test
    // clock.
    info.Stack = TExceptionInfo::CaptureStack();
    info.StackTime = Clock.Now();
    QWidget form;
    form.setObjectName("frmOptions");
    auto* edit = new QLineEdit(&form);
    edit->setObjectName("edtLogSize");
    const QString report = TExceptionReport::Build(info, edit);
    // The report uses CR LF throughout, so the message's single line feed is converted, and a full
    // stop closes the message.
    EXPECT_TRUE(report.startsWith("'abc' is not a valid integer value\r\nsecond line.\r\n\r\nException class: EConvertError\r\n"));
    EXPECT_TRUE(report.contains("\r\nException address: "));
    EXPECT_TRUE(report.contains("\r\nStack list, generated 12/17/2026 9:00:00 AM\r\n"));
    EXPECT_TRUE(report.contains("\r\nList of loaded modules:\r\n"));
    EXPECT_TRUE(report.contains("\r\nProcessor: "));
    // The list starts at the given control and climbs through its parents to the window.
    EXPECT_TRUE(report.contains("Active Controls hierarchy:\r\nQLineEdit \"edtLogSize\"\r\nQWidget \"frmOptions\"\r\n"));
    info.ThreadName = "Image loader";
    // The thread line comes second and is there because the name was just set; the report built
    // above had no thread name.
    EXPECT_EQ(TExceptionReport::ExceptionBlock(info)[1], "Thread: Image loader");
    EXPECT_TRUE(TExceptionReport::ActiveControlsBlock(nullptr).isEmpty());
}

TEST_F(ErrorTest, DialogShowsReportAndLogsIt) {
    TExceptionInfo info = TExceptionInfo::FromException(EInOutError("Unable to write X"), "TMainForm");
    bool checked = false;
    // ShowException does not return until the dialog closes, so the code that answers it is set up
    // beforehand and has to stay alive during the call.
    auto answer = TModalCloser::AnswerNext<TExceptionDialog>([&](TExceptionDialog& dialog) {
        EXPECT_TRUE(dialog.windowTitle().endsWith(" - application error"));
        EXPECT_FALSE(dialog.DetailsVisible());
        EXPECT_EQ(dialog.DetailsButton()->text(), "Details >>");
        QCoreApplication::processEvents();
        dialog.DetailsButton()->click();
        EXPECT_TRUE(dialog.DetailsVisible());
        EXPECT_EQ(dialog.DetailsButton()->text(), "<< Details");
        EXPECT_TRUE(dialog.ReportAsText().contains("Exception class: EInOutError"));
        // A second exception while the dialog is up goes to the standard box.
        {
            // While the first dialog is open, any further one would be caught here and fail the
            // test. The second exception has to end up as the plain message "again".
            TModalCloser nested([](QWidget*) { ADD_FAILURE() << "nested dialog"; });
            TExceptionDialog::ShowException(TExceptionInfo::FromException(std::runtime_error("again"), "X"));
        }
        checked = true;
        dialog.accept();
    });
    TExceptionDialog::ShowException(info);
    // Had the dialog never opened, the checks inside the lambda would have been skipped silently;
    // this flag makes that a failure.
    EXPECT_TRUE(checked);
    EXPECT_EQ(Messages.Texts(), QStringList{"again"});
    const QByteArray log = ReadFile(LogDir() + "Verbose_error.log");
    EXPECT_TRUE(log.startsWith(QByteArray(100, '=')));
    EXPECT_TRUE(log.contains("Unable to write X.\r\n\r\nException class: EInOutError\r\n"));
}

struct TViewerCase {
    const char* Behaviour;
    int Kind;
    bool Enhanced;
    QString File; // relative to the temp root; empty: no file
    QString Caption;
};

// Only kind 4 depends on the enhanced setting, and only kind 1 is looked for in the company
// folder. Kinds 0 and 6 have neither file nor caption.
const TViewerCase ViewerCases[] = {
    {"RestoreInCompanyLogs", 1, false, "company/Logs/Restore.Log", "Restore Log"},
    {"Rebuild", 2, false, "logs/Rebuild.Log", "Rebuild Log"},
    {"DailyRun", 3, false, "logs/OvrNight.Log", "Daily Log"},
    {"ErrorsPlain", 4, false, "logs/Error.Log", "Error Log"},
    {"ErrorsEnhanced", 4, true, "logs/Verbose_Error.Log", "Error Log"},
    {"BackupNothing", 0, false, "", ""},
    {"UpdatesNothing", 6, false, "", ""},
};

class LogViewerTest : public ErrorTest, public ::testing::WithParamInterface<TViewerCase> {
protected:
    TLogViewerContext Context() {
        TLogViewerContext c;
        c.LogPath = TempPath("logs");
        c.CompanyPath = TempPath("company");
        c.EnhancedExceptionHandling = GetParam().Enhanced;
        return c;
    }
};

TEST_P(LogViewerTest, FileOfKind) {
    const TViewerCase& v = GetParam();
    // The empty case is handled apart, because TempPath would turn an empty name into a path. None
    // of the files exists here, so the names come back in their default spelling.
    EXPECT_EQ(LogViewerFile(v.Kind, Context()), v.File.isEmpty() ? QString() : TempPath(v.File));
    EXPECT_EQ(LogViewerCaption(v.Kind), v.Caption);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LogViewerTest, ::testing::ValuesIn(ViewerCases),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// The plain viewer tests have no parameter to read, so they use a context of their own with the
// enhanced setting left at its default.
class ViewerTest : public ErrorTest {
protected:
    TLogViewerContext Context() {
        TLogViewerContext c;
        c.LogPath = TempPath("logs");
        c.CompanyPath = TempPath("company");
        return c;
    }
};

// The default name is Error.Log, which a case-sensitive file system would not match to Error.log.
// The path returned has to carry the spelling found on disk.
TEST_F(ViewerTest, FindsLogWrittenUnderOtherCase) {
    QDir().mkpath(TempPath("logs"));
    WriteFile(TempPath("logs/Error.log"), "x\r\n");
    EXPECT_EQ(LogViewerFile(4, Context()), TempPath("logs/Error.log"));
}

TEST_F(ViewerTest, MissingFileSaysNoInformation) {
    bool opened = false;
    // The answer would run if a viewer opened, so an unset flag proves that only the message
    // appeared.
    auto answer = TModalCloser::AnswerNext<TLogViewerForm>([&](TLogViewerForm&) { opened = true; });
    ShowLogViewer(3, Context());
    EXPECT_FALSE(opened);
    EXPECT_EQ(Messages.Texts(), QStringList{"No log information available"});
}

TEST_F(ViewerTest, ExitKeepsAndClearDeletes) {
    QDir().mkpath(TempPath("logs"));
    WriteFile(TempPath("logs/Rebuild.Log"), "line 1\r\nline 2\r\n");
    auto answer = TModalCloser::AnswerNext<TLogViewerForm>([](TLogViewerForm& f) {
        EXPECT_EQ(f.windowTitle(), "Rebuild Log");
        EXPECT_EQ(f.LogViewMemo->toPlainText(), "line 1\nline 2\n");
        EXPECT_EQ(f.ExitBtn->toolTip(), "Close window");
        f.ExitBtn->click();
    });
    ShowLogViewer(2, Context());
    EXPECT_TRUE(QFile::exists(TempPath("logs/Rebuild.Log")));
    // A new answer is set up for each showing. This one clears the log, so the third showing finds
    // no file and gives the message instead of a window.
    answer = TModalCloser::AnswerNext<TLogViewerForm>([](TLogViewerForm& f) { f.ClearBtn->click(); });
    ShowLogViewer(2, Context());
    EXPECT_FALSE(QFile::exists(TempPath("logs/Rebuild.Log")));
    answer = TModalCloser::AnswerNext<TLogViewerForm>([](TLogViewerForm&) {});
    ShowLogViewer(2, Context());
    EXPECT_EQ(Messages.Texts(), QStringList{"No log information available"});
}

// The Rebuild log grows with every run: the viewer opens at the newest run's first line, with
// the older runs still above it.
TEST_F(ViewerTest, RebuildLogOpensAtTheNewestRun) {
    QDir().mkpath(TempPath("logs"));
    QByteArray log;
    for (int run = 1; run <= 3; ++run) {
        log += "12/25/2026 8:0" + QByteArray::number(run) + ":00 AM  I  " + RebuildRunHeader.toLatin1() + "MOTORS " +
               QByteArray::number(run) + "\r\n";
        // The 120 lines after each header make the text long enough to scroll the last header to
        // the top of the view.
        for (int line = 0; line < 120; ++line)
            log += "12/25/2026 8:00:00 AM  I  VERIFYING TABLE            :QzRegt" + QByteArray::number(line) + "\r\n";
    }
    WriteFile(TempPath("logs/Rebuild.Log"), log);
    QString top, cursorLine;
    int scrolled = -1;
    auto answer = TModalCloser::AnswerNext<TLogViewerForm>([&](TLogViewerForm& f) {
        // The text position just inside the top left corner tells which line is the first visible
        // one; the text cursor is checked separately, as it could stand elsewhere.
        top = f.LogViewMemo->cursorForPosition(QPoint(2, 2)).block().text();
        cursorLine = f.LogViewMemo->textCursor().block().text();
        scrolled = f.LogViewMemo->verticalScrollBar()->value();
        f.ExitBtn->click();
    });
    ShowLogViewer(2, Context());
    EXPECT_TRUE(top.endsWith(RebuildRunHeader + "MOTORS 3")) << top.toStdString();
    EXPECT_TRUE(cursorLine.endsWith(RebuildRunHeader + "MOTORS 3")) << cursorLine.toStdString();
    // The scroll bar of a QPlainTextEdit counts lines. Each run is 1 header and 120 lines, so the
    // third one starts after 2 * 121 = 242 lines.
    EXPECT_EQ(scrolled, 2 * 121);
}

// Lines still waiting in the log's companion file (not yet merged) are shown with the log, and
// Clear Log removes them too.
TEST_F(ViewerTest, LinesWaitingInTheCompanionFileAreShown) {
    QDir().mkpath(TempPath("logs"));
    // Only the companion file exists at first. That is enough to open the viewer instead of giving
    // the message that there is no information.
    WriteFile(TempPath("logs/Error.log~"), "\t\t\tE  waiting\r\n");
    QString shown;
    auto answer = TModalCloser::AnswerNext<TLogViewerForm>([&](TLogViewerForm& f) { shown = f.LogViewMemo->toPlainText(); });
    ShowLogViewer(4, Context());
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
    EXPECT_EQ(shown, "\t\t\tE  waiting\n");
    WriteFile(TempPath("logs/Error.log"), "merged\r\n");
    answer = TModalCloser::AnswerNext<TLogViewerForm>([&](TLogViewerForm& f) {
        shown = f.LogViewMemo->toPlainText();
        f.ClearBtn->click();
    });
    ShowLogViewer(4, Context());
    // Merged lines come first and waiting ones after them, in the order they would have in the log
    // once merged.
    EXPECT_EQ(shown, "merged\n\t\t\tE  waiting\n");
    EXPECT_FALSE(QFile::exists(TempPath("logs/Error.log")));
    EXPECT_FALSE(QFile::exists(TempPath("logs/Error.log~")));
}

TEST_F(ViewerTest, CommunicationsKindOpensLibraryViewer) {
    int calls = 0;
    TLogViewerContext c = Context();
    // Kind 5 has no file to show and is passed to this callback. Kinds 0 and 6 do nothing at all,
    // not even the message about missing information.
    c.HublinkViewLog = [&] { ++calls; };
    ShowLogViewer(5, c);
    ShowLogViewer(0, c);
    ShowLogViewer(6, c);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Messages.Shown().isEmpty());
}
} // namespace
