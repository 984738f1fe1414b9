/*
 * Asks the copy already running to raise its window, then shows an information box worded by the
 * answer. Tell passes the reply from RequestRaise to Text and also returns it to its caller.
 */
#include "app/window/SecondStart.h"

#include "platform/Messages.h"
#include "platform/SingleInstance.h"

QString TSecondStart::Text(bool raised) {
    QString text = QStringLiteral("Eastmoor Quor is already running for this user.");
    text += raised ? QStringLiteral(" Its window has been brought to the front.")
                   : QStringLiteral(" Switch to its window; this start is ended.");
    return text;
}

bool TSecondStart::Tell(const QString& instanceName) {
    const bool raised = TSingleInstance::RequestRaise(instanceName);
    TMessages::Instance().MessageDlg(Text(raised), TMsgKind::Information, TMsgButtons::Ok);
    return raised;
}
