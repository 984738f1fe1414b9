/*
 * Writes an error's log line first and only then decides whether to show a box, so the entry
 * exists before a dialog can hold anything up. Of a TExceptionInfo just the sender class and the
 * message are used.
 */
#include "shell/AppErrorHandler.h"
#include "shell/ExceptionInfo.h"
#include "shell/Global.h"
#include "shell/LogFile.h"

#include "platform/Messages.h"

QString TAppErrorHandler::ErrorLogText(const QString& senderClass, const QString& message) {
    // A message "a\r\nb" becomes "a \nb" in the log, so it still spans two lines there.
    QString text = QStringLiteral("QZ: ") + message + QStringLiteral(" :in: ") + senderClass;
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

void TAppErrorHandler::OnAppException(const QString& senderClass, const QString& message) {
    try {
        Log.Write(ErrorLogText(senderClass, message), mtError, true);
    } catch (...) {
        // The box below still tells the user; a failing log must not raise again here.
    }
    // A setting that cannot be read counts as off: verbose stays false and no box appears.
    bool verbose = false;
    try {
        verbose = Settings.MessageDisplay();
    } catch (...) {
    }
    if (verbose)
        TMessages::Instance().MessageDlg(QStringLiteral("Error in : ") + senderClass + QStringLiteral(" : ") + message,
                                         TMsgKind::Warning, TMsgButtons::Ok);
}

void TAppErrorHandler::OnAppException(const TExceptionInfo& info) { OnAppException(info.SenderClass, info.Message); }
