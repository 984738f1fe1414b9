#include <QApplication>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "platform/DataRootLock.h"
#include "platform/Messages.h"
#include "platform/MemoryPolicy.h"
#include "platform/PlatformFolders.h"
#include "platform/SingleInstance.h"
#include "shell/ExceptionDialog.h"
#include "shell/ExceptionHandling.h"
#include "app/window/Composition.h"
#include "app/window/MainForm.h"
#include "app/window/SecondStart.h"
#include "app/window/StartGuards.h"
#include "app/window/Startup.h"
#include "app/window/StartupSplash.h"
#include "app/application/CustomQuorApplication.h"

namespace {
int Run(TGuardedApplication& app) {
    // One copy per user's desktop session: a second start brings the first forward and says so.
    const QString instanceName = QStringLiteral("QZ_SingleInstance");
    TSingleInstance instance(instanceName);
    if (!instance.Acquire()) {
        if (instance.Problem() == TSingleInstance::ipInUse) {
            TSecondStart::Tell(instanceName);
            return 0;
        }
        const QString text = TStartGuards::InstanceLockText(TSingleInstance::LockPath(instanceName), instance.ProblemDetail());
        std::fprintf(stderr, "Platewell: %s\n", qPrintable(text));
        TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
        return 1;
    }
    // Another runtime folder does not make another station: the data has one program at a time.
    const QString dataFolder = TPlatformFolders::ProgramDataFolder();
    if (!TStartGuards::CheckDataRoot(dataFolder))
        return 1;
    TDataRootLock dataLock(dataFolder);
    if (!TStartGuards::ClaimDataRoot(dataLock))
        return 1;
    // Until start-up chooses by the setting, unexpected exceptions go to the exception dialog.
    TExceptionHandling::SetHandler(&TExceptionDialog::ExceptionHandler);

    TStartupSplash splash;
    TStartup startup;
    const bool started = startup.Run([&] { splash.Show(startup.EditionLibrary(), startup.App().AppPath()); });
    if (!started)
        return 0;

    int result = 0;
    {
        TComposition program(startup);
        TMainForm& window = program.Window();
        window.ListenForRaise(instance);
        splash.Close();
        // No task bar window to sit beside: the window takes the available screen.
        window.showMaximized();
        result = app.exec();
    }
    startup.Shutdown();
    return result;
}

// Where the last handler logs: the station's log folder once start-up has made it.
QString FatalLogFolder() {
    if (QuorApp)
        return QuorApp->LogPath();
    const QString data = TPlatformFolders::ProgramDataFolder();
    return data.isEmpty() ? QString() : data + QStringLiteral("/LOGS");
}
} // namespace

int main(int argc, char** argv) {
    // Before anything large is allocated: printed reports reuse their big buffers.
    TMemoryPolicy::KeepLargeBlocksInHeap();
    // Whatever the program creates holds personal data: owner-only unless a writer says otherwise.
    ::umask(077);
    TGuardedApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Eastmoor Quor"));
    // No exception leaves main: what start-up or the window did not handle is told and logged.
    try {
        return Run(app);
    } catch (...) {
        return TStartGuards::ReportFatal(FatalLogFolder());
    }
}
