// Every window and dialog of the program on a 1024x768 screen: its frame and its buttons lie on
// the screen, a tool bar keeps its buttons out of the "»" overflow, and a page of boxes needs no
// sideways scroll. This executable's screen is 1024x768 (see main below).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QGroupBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

#include "CompositionFixture.h"
#include "common/ModalCloser.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/LoginForm.h"
#include "app/window/MainActions.h"
#include "database/modules/RegDataModule.h"
#include "dealersys/accounting/dmdAI.h"
#include "dealersys/accounting/frmAIPostTmplt.h"
#include "dealersys/accounting/frmAIPostTmpltDef.h"
#include "hostlink/inquiry/forms/InqNameViewForm.h"
#include "registration/lienholder/frmAddLienHolder.h"
#include "reports/stateforms/frmViewer.h"
#include "database/modules/RegRecord.h"
#include "registration/entry/RegEntryWidgets.h"
#include "registration/entry/frmRegEntry.h"
#include "platform/ShellOpen.h"
#include "shell/forms/ScreenFit.h"

namespace {
constexpr int ScreenWidth = 1024, ScreenHeight = 768;

QString Name(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) + " \"" + w->windowTitle() + "\"";
}

QString Text(const QRect& r) {
    return QStringLiteral("%1x%2 at (%3,%4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Whether the widget lies on a page of a scroll area within the window.
bool ScrolledPage(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        if (qobject_cast<const QScrollArea*>(w))
            return true;
    return false;
}

// What of the window lies beyond `area` (in global coordinates) or out of reach: its frame, its
// visible buttons, tool buttons pushed into a tool bar's overflow, boxes behind a sideways scroll.
QStringList OutOfReach(QWidget* window, const QRect& area) {
    QStringList faults;
    const QRect frame = window->isWindow()
                            ? window->frameGeometry()
                            : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (!area.contains(frame))
        faults << Name(window) + ": frame " + Text(frame) + " beyond " + Text(area);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || !button->isVisible() || button->window() != window->window())
            continue;
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        // A page that scrolls down holds its lower buttons below the fold; only sideways counts.
        const bool scrolled = ScrolledPage(button, window);
        if (scrolled ? at.left() < area.left() || at.right() > area.right() : !area.contains(at))
            faults << Name(window) + ": button \"" + button->text() + "\" " + Text(at) + " beyond " + Text(area);
    }
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (!bar->isVisible())
            continue;
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            if (action->isVisible() && !action->isSeparator() && button && !button->isVisible())
                faults << Name(window) + ": tool button \"" + action->text() + "\" behind the overflow";
        }
    }
    for (QScrollArea* scroll : window->findChildren<QScrollArea*>()) {
        if (!scroll->isVisible() || !scroll->widget())
            continue;
        const bool boxes = !scroll->widget()->findChildren<QLineEdit*>().isEmpty() ||
                           !scroll->widget()->findChildren<QComboBox*>().isEmpty();
        if (boxes && scroll->horizontalScrollBar()->maximum() > 0)
            faults << Name(window) + ": " + scroll->widget()->objectName() + " needs a sideways scroll of " +
                          QString::number(scroll->horizontalScrollBar()->maximum()) + " px";
    }
    return faults;
}

QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The program as main builds it and shows it, on this executable's 1024x768 screen, with
// company 1 current and the functions of a logged-on clerk.
class ScreenFitTest : public TCompositionTest {
protected:
    void SetUp() override {
        TCompositionTest::SetUp();
        ASSERT_EQ(Screen().size(), QSize(ScreenWidth, ScreenHeight));
        TShellOpen::InstallOpener([](const QUrl&) { return true; });
        Build();
        MakeFirstCompanyCurrent(Startup->App().DataPath());
        TMainForm& window = Program->Window();
        // The logon form and what its first showing raises are looked at and closed; the
        // functions are then given as after a logon.
        auto logon = std::make_unique<TModalCloser>([this](QWidget* modal) {
            Seen(modal);
            if (auto* form = qobject_cast<TLoginForm*>(modal))
                form->CancelBtn->click();
        });
        window.showMaximized();
        QApplication::processEvents();
        logon.reset();
        window.EnableFunctions(true);
        QApplication::processEvents();
    }
    void TearDown() override {
        TShellOpen::InstallOpener({});
        TCompositionTest::TearDown();
    }

    // A window shown: what of it is out of reach is a fault; an MDI child is held to the
    // window area of the main window.
    void Seen(QWidget* window) {
        if (Looked.contains(window))
            return;
        Looked << window;
        Names << Name(window);
        QRect area = Screen();
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
            QWidget* viewport = frame->mdiArea()->viewport();
            area = QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
            window = frame;
        }
        Faults += OutOfReach(window, area);
    }
    // Every window now visible: the top-level ones and the main window's children.
    void SeeOpenWindows() {
        QApplication::processEvents();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != &Program->Window() && top->windowType() != Qt::Popup &&
                top->windowType() != Qt::ToolTip)
                Seen(top);
        for (QMdiSubWindow* frame : Program->Window().MdiArea()->subWindowList())
            if (frame->isVisible() && frame->widget())
                Seen(frame->widget());
    }
    void CloseOpenWindows() {
        Program->Window().MdiArea()->closeAllSubWindows();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != &Program->Window() && top->windowType() != Qt::Popup)
                top->close();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Runs a command that opens windows; each modal one is looked at and closed, the others
    // looked at afterwards and closed.
    void Open(const std::function<void()>& command) {
        TModalCloser closer([this](QWidget* modal) {
            QApplication::processEvents();
            SeeOpenWindows();
            Seen(modal);
        });
        command();
        SeeOpenWindows();
        CloseOpenWindows();
    }

    QList<QPointer<QWidget>> Looked;
    QStringList Names, Faults;
};

// The main window's commands that do not end the session or arrange the windows.
QList<QLatin1StringView> Commands() {
    using namespace MainActions;
    QList<QLatin1StringView> commands;
    for (QLatin1StringView name : All)
        if (!QList<QLatin1StringView>{LogonAsNewUser, CloseActiveWindow, CloseAll, Exit, Cascade, Tile, Arrange,
                                      MinimizeAll}
                 .contains(name))
            commands << name;
    return commands;
}
} // namespace

TEST_F(ScreenFitTest, EveryWindowOfTheMainWindowsCommandsLiesOnTheScreen) {
    Faults += OutOfReach(&Program->Window(), Screen());
    for (QLatin1StringView name : Commands()) {
        QAction* action = Program->Window().Action(name);
        ASSERT_NE(action, nullptr) << name.data();
        Open([action] { action->trigger(); });
    }
    EXPECT_TRUE(Faults.isEmpty()) << Faults.join('\n').toStdString();
}

// The entry form on a 1024x768 screen: every page of a deal shows its boxes without a sideways
// scroll, and every tool button stands on the tool bar, not behind its overflow.
TEST_F(ScreenFitTest, EveryPageOfTheEntryFormFitsTheWindowArea) {
    TRegDataModule* dm = Startup->RegDataModule();
    ASSERT_NE(dm, nullptr);
    dm->RegTbl.Open();
    dm->RegtTbl2.Open();
    TRegRecord::InitRegRecord(dm->RegTbl, dm->RegtTbl2, "A0000001", 1, 0, 0);
    // Opened from the registration list, as the clerk opens a deal.
    Program->Window().OpenRegList(false);
    dm->RegSelList = QStringList{"A0000001"};
    Program->Window().ShowRegEntryForm(false);
    QApplication::processEvents();
    auto* form = qobject_cast<TfrmRegEntry*>(Program->Window().ChildWindows().Window(ilRegEntryForm));
    ASSERT_NE(form, nullptr);
    QTabWidget* pages = form->RegEntryPageControl;
    // Every page and every box the company's type may show.
    for (int page = 0; page < pages->count(); ++page)
        pages->setTabVisible(page, true);
    for (QGroupBox* box : form->findChildren<QGroupBox*>())
        box->setVisible(true);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        Looked.removeAll(form);
        Seen(form);
    }
    EXPECT_TRUE(Faults.isEmpty()) << Faults.join('\n').toStdString();
    // The message pane under the pages has room for four lines whatever the messages, within
    // the window area (the pages scroll instead); five messages show four at least.
    QListWidget* messages = form->MessagesListBox;
    QWidget* area = Program->Window().MdiArea()->viewport();
    for (int count : {1, 5}) {
        QStringList refused;
        for (int i = 1; i <= count; ++i)
            refused << QStringLiteral("E%1 THE STATE REFUSES THIS DEAL").arg(i);
        TRegEntryWidgets::ShowMessages(form->MessagesPanel, messages, refused);
        QApplication::processEvents();
        const QRect row = messages->visualItemRect(messages->item(0));
        EXPECT_GE(messages->viewport()->height(), 4 * row.height()) << count << " messages: room for fewer than four lines";
        const QPoint bottom = messages->viewport()->mapTo(area, QPoint(0, messages->viewport()->height()));
        EXPECT_LE(bottom.y(), area->height()) << count << " messages: the pane lies below the window area";
    }
    form->Actions["actExit"]->trigger();
    QApplication::processEvents();
}

// The dialogs the windows open from their own buttons (the posting templates from the accounting
// options, the PDF viewer from the state forms, the name search from an inquiry, the lienholder
// search from the entry form), each as the program makes it.
TEST_F(ScreenFitTest, TheDialogsOpenedFromWindowsLieOnTheScreen) {
    TMainForm& window = Program->Window();
    ASSERT_NE(Startup->AI(), nullptr);
    const std::function<QDialog*()> dialogs[] = {
        [&] { return new TfrmAIPostTmplt(*Startup->AI(), TfrmAIPostTmplt::Kpx, &window); },
        [&] { return new TfrmAIPostTmplt(*Startup->AI(), TfrmAIPostTmplt::Rr, &window); },
        [&] { return new TfrmAIPostTmpltDef(*Startup->AI(), &window); },
        [&] { return new TfrmViewer(BinFolder() + "/DMVForms/Sources/ODO7.pdx", &window); },
        [&] {
            return new TInqNameViewForm("123|I|MARIA|ISABEL|GOMEZ-HERNANDEZ DE LA CRUZ||19800412~"
                                        "456|C||HOLDINGS|NORTHERN PLAINS TRACTOR AND IMPLEMENT||||N|1 FACTORY WAY||"
                                        "IRONBRIDGE|QZ|55510|05~",
                                        {}, &window);
        },
        [&] { return new TfrmAddLienHolder(&window); },
    };
    for (const auto& make : dialogs) {
        std::unique_ptr<QDialog> dialog(make());
        dialog->show();
        QApplication::processEvents();
        QApplication::processEvents();
        Seen(dialog.get());
        dialog->hide();
    }
    EXPECT_TRUE(Faults.isEmpty()) << Faults.join('\n').toStdString();
}

// The fitting itself: a window asking for more than the screen gets the screen, one placed
// beyond an edge comes back, one that fits stays where it is.
TEST(ScreenFit, AWindowIsShrunkAndMovedIntoTheFreeArea) {
    const QRect screen(0, 0, 1024, 768);
    struct TCase {
        const char* Behaviour;
        QRect Frame;
        QSize Least;
        QRect Fitted;
    } cases[] = {
        {"one that fits stays", QRect(10, 20, 300, 200), QSize(100, 100), QRect(10, 20, 300, 200)},
        {"too tall is shortened and lifted", QRect(100, 40, 820, 900), QSize(200, 200), QRect(100, 0, 820, 768)},
        {"too wide is narrowed to the screen", QRect(0, 0, 1487, 933), QSize(400, 300), QRect(0, 0, 1024, 768)},
        {"past the right edge comes back", QRect(900, 100, 300, 200), QSize(100, 100), QRect(724, 100, 300, 200)},
        {"above the top comes down", QRect(50, -30, 300, 200), QSize(100, 100), QRect(50, 0, 300, 200)},
        {"wider minimum keeps its top left on screen", QRect(-20, 10, 1100, 300), QSize(1100, 300),
         QRect(0, 10, 1100, 300)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TScreenFit::Fitted(c.Frame, c.Least, screen), c.Fitted) << c.Behaviour;
}

// This executable's own start: the offscreen platform with one 1024x768 screen.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath("screen.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2,
                                                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})")
                   .arg(ScreenWidth)
                   .arg(ScreenHeight)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
