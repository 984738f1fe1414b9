#pragma once
#include <QString>

class TLogFile;
class TGlobal;
class TExceptionInfo;

// The plain application handler (the main window's OnAppException): one error-log line
//   "QZ: <message> :in: <sender class>"  (every CR a blank; line feeds stay)
// written with time stamp as type mtError, and, while the setting MessageDisplay is on, the
// warning box "Error in : <sender class> : <message>". Never throws: a log that cannot be
// written is ignored so the handler cannot fail in turn.
class TAppErrorHandler {
public:
    TAppErrorHandler(TLogFile& errorLog, TGlobal& settings) : Log(errorLog), Settings(settings) {}

    void OnAppException(const QString& senderClass, const QString& message);
    void OnAppException(const TExceptionInfo& info);

    static QString ErrorLogText(const QString& senderClass, const QString& message);

private:
    TLogFile& Log;
    TGlobal& Settings;
};
