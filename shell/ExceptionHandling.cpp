#include "shell/ExceptionHandling.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QThread>
#include <cstdio>

namespace {
struct THandlerSlot {
    QMutex Lock;
    TExceptionHandling::THandler Handler;
};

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
        TExceptionInfo info = TExceptionInfo::FromCurrent(QStringLiteral("TThread"));
        info.ThreadName = threadName;
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread())
            QMetaObject::invokeMethod(app, [info] { Handle(info); }, Qt::QueuedConnection);
        else
            Handle(info);
        return false;
    }
}

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    return GuardedDispatch(receiver, [&] { return QApplication::notify(receiver, event); });
}

bool TGuardedApplication::GuardedDispatch(QObject* receiver, const std::function<bool()>& dispatch) {
    try {
        return dispatch();
    } catch (...) {
        TExceptionHandling::HandleCurrent(ClassOf(receiver));
        return false;
    }
}
