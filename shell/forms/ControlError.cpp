/*
 * Sends a control's error to one process-wide handler, or to an error box while none is set.
 */
#include "shell/forms/ControlError.h"

#include "platform/Messages.h"

namespace {
// The local static is built on first use, so no initialization order between source files matters.
TControlError::THandler& Current() {
    static TControlError::THandler handler;
    return handler;
}
} // namespace

void TControlError::Raise(QObject* sender, const QString& className, const QString& message) {
    if (Current())
        Current()(sender, className, message);
    else
        TMessages::Instance().MessageDlg(message, TMsgKind::Error, TMsgButtons::Ok);
}

TControlError::THandler TControlError::SetHandler(THandler handler) {
    THandler previous = Current();
    Current() = std::move(handler);
    return previous;
}
