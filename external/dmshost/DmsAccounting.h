#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

#include "external/dmshost/DmsHostScript.h"
#include "external/dmshost/DmsHostServer.h"

// The accounting side of the dealer-system simulator: answers the KPX posting requests the
// stand-in communications library builds (layout in external/Hublink32/HublinkPosting.h).
//   AI_VALID_USER  <UserID><RetVal/><ErrorText/><UserName/></UserID>
//   AI_PST_START   <StartWIP ErrorCode ErrorMessage Sendline><Echo>RtnCode=0 TransID=co*batch*JE</Echo></StartWIP>
//                  (a new work-in-process entry; refusals by script)
//   AI_PST_DETAIL  <TransWIP><RtnCode/><DebitAmt/><CreditAmt/></TransWIP> (amounts in cents)
//   AI_PST_ERROR   <ErrWIP><ErrCnt/><ErrMsg/>...</ErrWIP>
//   AI_PST_COMMIT  <PostWIP RtnCode="0"/> and the entry is removed
// Every answer is written to the log file as one line "<step> <date> <transid> <outcome>".
class TDmsAccounting {
public:
    struct TEntry {
        QString Date;
        QString Debit, Credit;
        bool Errors = false;
    };

    explicit TDmsAccounting(const TDmsHostScript& script) : Script(script) {}
    void SetLogFile(const QString& path) { LogPath = path; }
    // True when the request is one of the accounting steps.
    static bool IsAccountingRequest(const QByteArray& request);
    TDmsHostServer::TAnswer Answer(const QByteArray& request);
    const QMap<QString, TEntry>& Entries() const { return Open; }

private:
    void Log(const QString& step, const QString& date, const QString& transId, const QString& outcome);

    const TDmsHostScript& Script;
    QMap<QString, TEntry> Open;  // work-in-process entries by transaction id
    int NextEntry = 1001;
    QString LogPath;
};
