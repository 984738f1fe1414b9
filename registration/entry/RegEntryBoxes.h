#pragma once
#include <QString>

#include "platform/Messages.h"

// The plain boxes of the entry form and its collaborators: an OK box that informs or reports
// an error, through the installed messages (which tests answer).
namespace RegEntryBoxes {
inline void Info(const QString& text) {
    TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok);
}
inline void Error(const QString& text) {
    TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
}
} // namespace RegEntryBoxes
