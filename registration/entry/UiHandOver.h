#pragma once
#include <QPointer>
#include <functional>
#include <memory>

class QObject;

// Hands steps from a worker thread to the user-interface thread and waits for each. Cancel()
// (user-interface thread) wakes a waiting worker at once and keeps every step not yet run from
// running, so a form that is closing never waits for a worker that waits for it. A step's
// exception is raised again in the worker. Called on the user-interface thread itself, Run
// runs the step directly.
class TUiHandOver {
public:
    explicit TUiHandOver(QObject* uiContext);
    ~TUiHandOver();

    // False when cancelled before the step ran.
    bool Run(const std::function<void()>& step) const;
    void Cancel();
    bool Cancelled() const;

private:
    struct TState;
    std::shared_ptr<TState> State;
    QPointer<QObject> Context;
};
