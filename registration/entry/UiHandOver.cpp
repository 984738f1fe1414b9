/*
 * Queues a step on the thread of the context object and blocks the calling thread on a condition
 * variable until the step is done or the hand-over is cancelled. Run, the queued lambda and Cancel
 * meet in one shared TState, whose lock guards Cancelled and each job's Done and Abandoned.
 */
#include "registration/entry/UiHandOver.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <mutex>

struct TUiHandOver::TState {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Cancelled = false;
};

namespace {
struct TJob {
    bool Done = false;
    bool Abandoned = false;
    std::exception_ptr Error;
};
} // namespace

TUiHandOver::TUiHandOver(QObject* uiContext) : State(std::make_shared<TState>()), Context(uiContext) {}

TUiHandOver::~TUiHandOver() { Cancel(); }

bool TUiHandOver::Cancelled() const {
    std::lock_guard<std::mutex> lock(State->Lock);
    return State->Cancelled;
}

void TUiHandOver::Cancel() {
    {
        std::lock_guard<std::mutex> lock(State->Lock);
        State->Cancelled = true;
    }
    State->Changed.notify_all();
}

bool TUiHandOver::Run(const std::function<void()>& step) const {
    if (Cancelled() || !Context)
        return false;
    if (QThread::currentThread() == Context->thread()) {
        step();
        return true;
    }
    auto job = std::make_shared<TJob>();
    // The lambda holds its own references to the state and the job, because it may still sit in
    // the event queue after Run has returned or this object is gone.
    auto state = State;
    QMetaObject::invokeMethod(
        Context.data(),
        [state, job, step] {
            {
                std::lock_guard<std::mutex> lock(state->Lock);
                if (state->Cancelled || job->Abandoned)
                    return;
            }
            try {
                step();
            } catch (...) {
                job->Error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(state->Lock);
                job->Done = true;
            }
            state->Changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(State->Lock);
    State->Changed.wait(lock, [&] { return job->Done || State->Cancelled; });
    if (!job->Done) {
        job->Abandoned = true;
        return false;
    }
    // Error needs no lock here: it is written before Done is set under the lock, and Done was just
    // read under it.
    lock.unlock();
    if (job->Error)
        std::rethrow_exception(job->Error);
    return true;
}
