#pragma once
#include "shell/Errors.h"

// Raised by the application object's construction when the program must end before its main
// window exists: the data root cannot be obtained (the user has been told) or another copy is
// already running (Silent: nothing is shown). The entry point catches it and returns.
class EAppTerminate : public EError {
public:
    EAppTerminate(const QString& message, bool silent) : EError(message), Quiet(silent) {}
    bool Silent() const { return Quiet; }
    QString ClassName() const override { return QStringLiteral("EAppTerminate"); }

private:
    bool Quiet;
};
