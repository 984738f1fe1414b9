/*
 * Runs a station's start sequence and the bookkeeping of its child windows through their paths.
 * The start tests build a TStartup on the fixture's scripted Link, call Run() and read back
 * Steps(), the queued messages, the files on disk and the static settings the run leaves behind. A
 * test that needs an earlier session runs a first TStartup, changes what it stored, shuts it down
 * and releases the instance locks before the second start. The child window tests drive
 * TChildWindows with plain widgets that report their own closing. Static state outlives a startup,
 * so several tests put it back.
 */
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMdiArea>

#include "StationFixture.h"
#include "database/crypto/EncBase.h"
#include "database/crypto/InitEnc.h"
#include "database/crypto/MarlowSecurity.h"
#include "database/engine/StoredForm.h"
#include "shell/LocaleFormats.h"
#include "database/modules/ModuleEnvironment.h"
#include "shell/Global.h"
#include "shell/forms/ControlError.h"
#include "shell/Helpers.h"
#include "shell/MarlowIniFile.h"
#include "shell/StringLibrary.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/ChildWindows.h"
#include "app/window/StationCheck.h"
#include "app/window/Startup.h"
#include "hostlink/HostLink.h"

namespace {
class StartupTest : public TStationTest {
protected:
    // Searches the raw bytes of each file for the table's name in Latin-1, so no database has to
    // be opened. A missing or empty folder lists no files and gives false, and a file that cannot
    // be opened is passed over.
    bool TableExists(const QString& folder, const QString& table) {
        // Each folder holds one database; a created table leaves its name in the file.
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            QFile f(file.absoluteFilePath());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(table.toLatin1()))
                return true;
        }
        return false;
    }
};
} // namespace

TEST_F(StartupTest, FreshStationRunsEveryStepInOrderAndCreatesTheTables) {
    TStartup startup(&Link);
    // Stays false if Run() never calls the callback, so the one check covers both that it was
    // called and that the string libraries were already loaded by then.
    bool splashAfterLibraries = false;
    ASSERT_TRUE(startup.Run([&] { splashAfterLibraries = startup.Steps().contains("StringLibraries"); }));
    EXPECT_TRUE(splashAfterLibraries);
    // The whole list is compared, so a step that is added, dropped or moved fails here and the
    // expected order must be changed with it.
    EXPECT_EQ(startup.Steps(),
              (QStringList{"Application", "Settings", "StringLibraries", "ExceptionHandler", "Encryption",
                           "ModuleEnvironment", "DatabasesSound", "StationData", "EncryptionVerified", "Accounting", "Tables",
                           "DataModules", "Terminal"}));
    // The marker was stored enciphered with this machine's key.
    QString plain;
    EXPECT_TRUE(startup.InitEnc()->EncBase().TryDecrypt(startup.Settings().StationData(), plain));
    EXPECT_EQ(plain, TStationCheck::Marker);
    EXPECT_TRUE(TableExists(startup.App().DataPath(), "QzCompny"));
    EXPECT_EQ(TModuleEnvironment::Current().DataPath, startup.App().DataPath());
    EXPECT_NE(startup.RegDataModule(), nullptr);
    // filter() keeps the calls whose text contains the name, so a size of 1 means the terminal was
    // initialised once and not again by a later step.
    EXPECT_EQ(Link.Calls.filter("InitTerminal2").size(), 1);
    // The host link reads the product and communication versions from the edition's texts.
    ASSERT_TRUE(HostContext().ProductCode && HostContext().CommVer);
    EXPECT_EQ(HostContext().ProductCode(), startup.Settings().ProdVer());
    EXPECT_FALSE(HostContext().ProductCode().isEmpty());
    EXPECT_EQ(HostContext().CommVer(), startup.Settings().CommVer());
    EXPECT_EQ(Messages.Unanswered(), 0) << Messages.Texts().join("; ").toStdString();
    EXPECT_FALSE(Messages.Texts().contains("String resource table not initialized."));
}

// One way for the station box to be closed: Name becomes the suffix of the test's name and Answer
// is the result the box returns.
struct StationBoxCase {
    const char* Name;
    int Answer;
};

class StationDataCopiedTest : public StartupTest, public ::testing::WithParamInterface<StationBoxCase> {};

// The second start finds a marker it cannot read with its own key, shows the StationData box and
// gives up before the tables step. Both answers must end the same way, so closing the box by other
// means than OK is no way past it.
TEST_P(StationDataCopiedTest, DataFromAnotherMachineEndsTheProgramBeforeTheTables) {
    {
        // The first start on "another machine": its key stored the marker.
        TStartup first(&Link);
        ASSERT_TRUE(first.Run());
        TEncBase other;
        other.SetEncryptKey("ANOTHERMACHINEKEY");
        // The same marker text is stored, so the key is the one thing that differs from a normal
        // station.
        first.Settings().SetStationData(other.EncryptString(TStationCheck::Marker));
        // Both starts run in this one process. Without the shutdown and the release of the locks
        // the second start would count as a second copy and end before it reaches the station
        // data.
        first.Shutdown();
        ReleasePrevInstanceLocks();
    }
    // The first start already made the tables here. If they stayed, the last check would find
    // QzCompny from that run and not show what the refused start did.
    QDir(DataRoot() + "/Platewell/DATA").removeRecursively();
    // The box opens inside Run(), so its answer has to be queued beforehand.
    Messages.QueueAnswer(GetParam().Answer);
    TStartup startup(&Link);
    EXPECT_FALSE(startup.Run());
    EXPECT_EQ(Messages.Texts(), QStringList{"StationData"});
    EXPECT_TRUE(startup.Steps().contains("StationDataRefused"));
    EXPECT_FALSE(startup.Steps().contains("Tables"));
    EXPECT_FALSE(TableExists(DataRoot() + "/Platewell/DATA", "QzCompny"));
}

INSTANTIATE_TEST_SUITE_P(HoweverTheBoxCloses, StationDataCopiedTest,
                         ::testing::Values(StationBoxCase{"Ok", mrOk}, StationBoxCase{"ClosedOtherwise", mrCancel}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The first startup is still alive and holds its instance lock, so the second Run() returns false
// before it records a step or shows a message.
TEST_F(StartupTest, SecondCopyEndsSilently) {
    TStartup first(&Link);
    ASSERT_TRUE(first.Run());
    TStartup second(&Link);
    EXPECT_FALSE(second.Run());
    EXPECT_TRUE(second.Steps().isEmpty());
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

struct FailureKeyCase {
    const char* Name;
    const char* Stored;  // nullptr: no value in CONFIG.INI
    const char* Expected;
};

class FailureKeyTextTest : public StartupTest, public ::testing::WithParamInterface<FailureKeyCase> {
protected:
    // The failure text is static and would carry over into later tests of this process, so the
    // default goes back in whatever the test did.
    void TearDown() override {
        TMarlowSecurity::SetFailureKeyText(QStringLiteral("MRLWNOSR"));
        StartupTest::TearDown();
    }
};

TEST_P(FailureKeyTextTest, StartupKeysTheCipherWithTheSettingsFailureText) {
    // The stored case needs a first session, because its value is written to the configuration and
    // then read by the next start. With a null Stored this is skipped and the start has to supply
    // the default.
    if (GetParam().Stored) {
        TStartup first(&Link);
        ASSERT_TRUE(first.Run());
        ConfigIni().SetValue("EncKeyFailureText", QString::fromLatin1(GetParam().Stored), "APPLICATION", itString);
        first.Shutdown();
        ReleasePrevInstanceLocks();
    }
    // A wrong text is planted so that the value found afterwards must come from this Run(). In the
    // default case the static would otherwise hold the expected text already.
    TMarlowSecurity::SetFailureKeyText(QStringLiteral("STALE"));
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    EXPECT_EQ(TMarlowSecurity::FailureKeyText(), QString::fromLatin1(GetParam().Expected));
    EXPECT_EQ(startup.Settings().EncKeyFailureText(), QString::fromLatin1(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(StoredOrDefault, FailureKeyTextTest,
                         ::testing::Values(FailureKeyCase{"Default", nullptr, "MRLWNOSR"},
                                           FailureKeyCase{"Stored", "SITEKEY1", "SITEKEY1"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StartupTest, TablesReadDatesInTheProgramsShortDateFormat) {
    // Both formats are static and the start overwrites them, so they are kept here to be put back
    // below.
    const QString oldTable = TStoredForm::DateTextFormat();
    const QString oldLocale = TLocaleFormats::ShortDateFormat();
    QFile ini(ProgramFolder() + "/Platewell.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QByteArray text = ini.readAll();
    ini.close();
    // The replacement needs this exact text in the settings file. If the shipped line changes,
    // nothing is replaced and the final check fails on the old format.
    text.replace("ShortDateFormat=mm/dd/yyyy", "ShortDateFormat=dd.mm.yyyy");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(text);
    ini.close();

    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    // Copied before the old formats are put back, so that the check looks at what the start set.
    // The settings write months as mm, while Qt reads mm as minutes and MM as months: dd.mm.yyyy
    // has to arrive as dd.MM.yyyy.
    const QString format = TStoredForm::DateTextFormat();
    TStoredForm::SetDateTextFormat(oldTable);
    TLocaleFormats::SetShortDateFormat(oldLocale);
    EXPECT_EQ(format, "dd.MM.yyyy");
}

// --- child windows ----------------------------------------------------------------------------------

namespace {
// A child that may refuse to close.
class TChild : public QWidget {
public:
    explicit TChild(TChildWindows& owner, TInfoList kind) : Owner(owner), Kind(kind) {}
    bool Refuse = false;

protected:
    // The owner learns of a closing from this call alone: an accepted close removes the kind from
    // its list first, while a refused one ignores the event and leaves the kind registered.
    void closeEvent(QCloseEvent* event) override {
        if (Refuse) {
            event->ignore();
            return;
        }
        Owner.RemoveFromInfoList(Kind);
        QWidget::closeEvent(event);
    }

private:
    TChildWindows& Owner;
    TInfoList Kind;
};

class ChildWindowsTest : public TTempRootTest {
protected:
    // Passes a factory that counts its runs in made, so a count that stays at 0 shows that an
    // existing window was handed back.
    QWidget* Open(TInfoList kind, int* made = nullptr) {
        return Children.Open(kind, [&]() -> QWidget* {
            if (made)
                ++*made;
            auto* child = new TChild(Children, kind);
            Owned.emplace_back(child);
            return child;
        });
    }
    TChildWindows Children;
    // Declared after Children, so these widgets are destroyed first, while the TChildWindows they
    // refer to still exists.
    std::vector<std::unique_ptr<QWidget>> Owned;
};
} // namespace

TEST_F(ChildWindowsTest, OneWindowPerKind) {
    int made = 0;
    QWidget* first = Open(ilRegForm, &made);
    QWidget* again = Open(ilRegForm, &made);
    EXPECT_EQ(first, again);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(Children.InfoList().Contains(ilRegForm));
    EXPECT_EQ(Children.InfoList().Word(), 1u);
    first->close();
    EXPECT_FALSE(Children.InfoList().Contains(ilRegForm));
    // Two successes in a row would fail this: a kind that is already listed must not be added
    // again.
    EXPECT_FALSE(Children.AddToInfoList(ilPoForm) && Children.AddToInfoList(ilPoForm));
}

// The callback fires on the change between no window and some window. The first opening gives
// false, the second opening and the first closing give nothing, and the last closing gives true.
TEST_F(ChildWindowsTest, RestoreFollowsTheLastClosingWindow) {
    QList<bool> restore;
    Children.RestoreEnabled = [&](bool enabled) { restore << enabled; };
    QWidget* list = Open(ilRegForm);
    QWidget* inventory = Open(ilInvForm);
    list->close();
    inventory->close();
    EXPECT_EQ(restore, (QList<bool>{false, true}));
}

TEST_F(ChildWindowsTest, CloseAllKeepsWindowsThatStayOpenRegistered) {
    Open(ilRegForm);
    Open(ilPoForm);
    auto* refusing = static_cast<TChild*>(Open(ilMaintForm));
    refusing->Refuse = true;
    Children.CloseAll();
    EXPECT_FALSE(Children.InfoList().Contains(ilRegForm));
    EXPECT_TRUE(Children.InfoList().Contains(ilPoForm)) << "purchase orders stay open and registered";
    EXPECT_TRUE(Children.InfoList().Contains(ilMaintForm));
    int made = 0;
    Open(ilPoForm, &made);
    EXPECT_EQ(made, 0) << "no second purchase-order window";
}

// Unlike CloseAll(), which leaves purchase orders open, this call closes them too and spares the
// maintenance list.
TEST_F(ChildWindowsTest, CompanySwitchLeavesTheMaintenanceList) {
    Open(ilMaintForm);
    Open(ilInqForm);
    Open(ilPoForm);
    Children.CloseAllForCompMaint();
    EXPECT_TRUE(Children.IsOpen(ilMaintForm));
    EXPECT_FALSE(Children.IsOpen(ilInqForm));
    EXPECT_FALSE(Children.InfoList().Contains(ilInqForm));
    EXPECT_FALSE(Children.IsOpen(ilPoForm)) << "the last company's purchase order goes";
}

// A date box's or a money box's refusal reaches the clerk in a box in the running program, and
// the error log keeps it too (the error handling alone would only log it while messages are not
// displayed).
TEST_F(StartupTest, ARefusedDateOrAmountIsToldToTheClerkAndLogged) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    // With message display on, the error handling could show the box itself and the test would not
    // tell who did.
    ASSERT_FALSE(startup.Settings().MessageDisplay());
    const std::pair<const char*, const char*> refusals[] = {
        {"EDateMaskEditError", "Invalid input value in Purchase Date: 02/30/2026"},
        {"ECurrencyEditError", "Sales Price: The amount is too large for this box: the largest amount it takes is "
                               "$999,999.99."}};
    for (const auto& [kind, text] : refusals) {
        Messages.Clear();
        TControlError::Raise(nullptr, kind, text);
        EXPECT_EQ(Messages.Texts(), QStringList{text}) << kind;
        QString logged;
        // Every file in the log folder is read, so the check does not depend on the name of the
        // error log.
        for (const QFileInfo& file : QDir(startup.App().LogPath()).entryInfoList(QDir::Files)) {
            QFile f(file.absoluteFilePath());
            if (f.open(QIODevice::ReadOnly))
                logged += QString::fromLatin1(f.readAll());
        }
        // The first 30 characters are enough to recognise the entry; for the date that is "Invalid
        // input value in Purchas".
        EXPECT_TRUE(logged.contains(QString(text).left(30))) << kind << ": the error log keeps it";
    }
    // The handler is static, so it is cleared here while the startup still exists and later tests
    // do not inherit it.
    TControlError::SetHandler(nullptr);
}
