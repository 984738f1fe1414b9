#pragma once
#include <QApplication>
#include <QString>
#include <functional>

#include "shell/ExceptionInfo.h"

// The one place unexpected exceptions end in. The composition root installs the application
// handler (the main window's plain handler or the exception dialog); until then an exception is
// written to stderr. Exceptions thrown by event handlers are caught by TGuardedApplication;
// worker threads run their body through RunGuarded, which hands the exception to the main
// thread's handler.
class TExceptionHandling {
public:
    using THandler = std::function<void(const TExceptionInfo&)>;

    // Installs handler and returns the previous one.
    static THandler SetHandler(THandler handler);
    static THandler Handler();

    // Call inside a catch block: describes the current exception and hands it to the handler.
    static void HandleCurrent(const QString& senderClass);
    static void Handle(const TExceptionInfo& info);

    // Runs body; an exception leaving it reaches the handler on the main thread (queued when
    // called from another thread). threadName describes the thread in the report. Returns false
    // when body threw.
    static bool RunGuarded(const std::function<void()>& body, const QString& threadName = QString());
};

// The application whose event dispatch hands every unexpected exception to the handler
// instead of ending the program.
class TGuardedApplication : public QApplication {
    Q_OBJECT
public:
    TGuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // How many events the main thread is handling at once: 1 in a handler called from the
    // main loop, more while a handler pumps events (a send, a countdown, a print) and another
    // handler runs inside that pump. Always 0 under an application of another class.
    static int DispatchDepth();
    // Calls call once, as an event of its own, when the main thread next handles no event (the
    // code that pumped has returned to the loop); dropped when context is gone by then.
    static void WhenAtRest(QObject* context, std::function<void()> call);

    // The guard around one dispatch: an exception leaving dispatch goes to the handler with the
    // receiver's class as sender, and the event counts as not handled.
    static bool GuardedDispatch(QObject* receiver, const std::function<bool()>& dispatch);
};
