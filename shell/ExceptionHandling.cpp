/*
 * Routes exceptions to one replaceable handler. On the way there, GuardedDispatch catches what
 * leaves an event handler and RunGuarded what leaves a thread's body; both describe it inside
 * their catch block and end in Handle. The application's notify also counts nested main-thread
 * events, and calls left with WhenAtRest are released when that count returns to zero.
 */
#include "shell/ExceptionHandling.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <QThread>
#include <cstdio>
#include <utility>
#include <vector>

namespace {
// Lock guards Handler, as it may be set and read from different threads.
struct THandlerSlot {
    QMutex Lock;
    TExceptionHandling::THandler Handler;
};

// Created on first use, so a handler can be installed even during static initialisation.
THandlerSlot& Slot() {
    static THandlerSlot slot;
    return slot;
}

QString ClassOf(QObject* object) {
    return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("TApplication");
}
} // namespace

TExceptionHandling::THandler TExceptionHandling::SetHandler(THandler handler) {
    QMutexLocker lock(&Slot().Lock);
    THandler previous = std::move(Slot().Handler);
    Slot().Handler = std::move(handler);
    return previous;
}

TExceptionHandling::THandler TExceptionHandling::Handler() {
    QMutexLocker lock(&Slot().Lock);
    return Slot().Handler;
}

void TExceptionHandling::Handle(const TExceptionInfo& info) {
    // Works on a copy taken under the lock and calls it with the lock released. A handler may thus
    // call SetHandler itself; QMutex is not recursive, so holding it here would deadlock.
    const THandler handler = Handler();
    if (!handler) {
        std::fprintf(stderr, "%s: %s :in: %s\n", qPrintable(info.ClassName), qPrintable(info.Message),
                     qPrintable(info.SenderClass));
        return;
    }
    try {
        handler(info);
    } catch (...) {
        // A handler that fails must not take the event loop with it.
        std::fprintf(stderr, "exception handler failed for: %s\n", qPrintable(info.Message));
    }
}

void TExceptionHandling::HandleCurrent(const QString& senderClass) { Handle(TExceptionInfo::FromCurrent(senderClass)); }

bool TExceptionHandling::RunGuarded(const std::function<void()>& body, const QString& threadName) {
    try {
        body();
        return true;
    } catch (...) {
        // The description is made now because the exception ends with this catch block; the queued
        // call carries its own copy.
        TExceptionInfo info = TExceptionInfo::FromCurrent(QStringLiteral("TThread"));
        info.ThreadName = threadName;
        QCoreApplication* app = QCoreApplication::instance();
        // From another thread the result false comes back without waiting for the handler. On the
        // main thread, or with no application object, the handler has already run by then.
        if (app && QThread::currentThread() != app->thread())
            QMetaObject::invokeMethod(app, [info] { Handle(info); }, Qt::QueuedConnection);
        else
            Handle(info);
        return false;
    }
}

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

namespace {
// Events being handled on the main thread's stack, and what waits for there to be none.
int MainDispatchDepth = 0;
// The QPointer turns null when its context is destroyed. There is no lock: the list belongs to the
// main thread.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> RestWaiters;
} // namespace

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    const bool mainThread = QThread::currentThread() == thread();
    // Events of other threads bypass the counter, which is a plain int of the main thread.
    if (!mainThread)
        return GuardedDispatch(receiver, [&] { return QApplication::notify(receiver, event); });
    ++MainDispatchDepth;
    // GuardedDispatch turns an exception into false, so the count is lowered after a failed event
    // too. Example: a click is at depth 1, and a paint pumped by its handler runs at 2. When the
    // paint ends the depth is 1 and the waiters stay; they are released when the click's handler
    // returns.
    const bool handled = GuardedDispatch(receiver, [&] { return QApplication::notify(receiver, event); });
    --MainDispatchDepth;
    if (MainDispatchDepth == 0 && !RestWaiters.empty()) {
        // The list is emptied before the calls are scheduled, so each is released once and later
        // WhenAtRest calls start a new list.
        auto waiters = std::move(RestWaiters);
        RestWaiters.clear();
        // Run as events of their own, from the loop that is back at rest.
        for (auto& [context, call] : waiters)
            if (context)
                QTimer::singleShot(0, context.data(), std::move(call));
    }
    return handled;
}

int TGuardedApplication::DispatchDepth() {
    return MainDispatchDepth;
}

void TGuardedApplication::WhenAtRest(QObject* context, std::function<void()> call) {
    // Even with no event in progress the call waits for the end of the next one, since notify
    // alone releases the list.
    RestWaiters.emplace_back(context, std::move(call));
}

bool TGuardedApplication::GuardedDispatch(QObject* receiver, const std::function<bool()>& dispatch) {
    try {
        return dispatch();
    } catch (...) {
        // Runs inside the catch block, as HandleCurrent rethrows the current exception to inspect
        // it.
        TExceptionHandling::HandleCurrent(ClassOf(receiver));
        return false;
    }
}
