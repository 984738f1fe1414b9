/*
 * Answers accounting requests as a dealer system would, with refusals and faults taken from a
 * script. Answer has Parse read the request, looks up the script cases for the request's date,
 * builds the reply for the step and logs the outcome. The steps are tied together by the entries
 * in Open: a start adds one under a new transaction id, detail and error requests look it up, and
 * a commit removes it. A client must therefore start first and send the returned id with each
 * later step.
 */
#include "external/dmshost/DmsAccounting.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// Valid means only that the XML was well formed and named a step. The other texts are empty when
// their element was absent.
struct TRequest {
    QString Step, Cmf, Date, Interface, TransId, Debit, Credit;
    bool Valid = false;
};

TRequest Parse(const QByteArray& bytes) {
    TRequest r;
    QXmlStreamReader xml(QString::fromLatin1(bytes));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == "Request") {
            r.Step = xml.attributes().value("Step").toString();
            // Request and Line are entered rather than read as text, because readElementText would
            // skip the elements inside them. Another enclosing element would need the same
            // treatment. When an element occurs more than once, the last one wins.
            continue;
        }
        if (name == "Line")
            continue;
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        if (name == "CMF") r.Cmf = text;
        else if (name == "VoucherDate") r.Date = text;
        else if (name == "Interface") r.Interface = text;
        else if (name == "TransID") r.TransId = text;
        else if (name == "DebitAmt") r.Debit = text;
        else if (name == "CreditAmt") r.Credit = text;
    }
    r.Valid = !xml.hasError() && !r.Step.isEmpty();
    return r;
}

// The declared encoding must stay the one toLatin1 produces. The body is inserted as it is, so
// variable texts have to go through Esc first.
QByteArray Xml(const QString& body) { return ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n" + body + "\r\n").toLatin1(); }
QString Esc(const QString& s) { return s.toHtmlEscaped(); }

} // namespace

// Looks at the raw bytes without parsing, so it depends on the attribute being written exactly
// this way, with double quotes.
bool TDmsAccounting::IsAccountingRequest(const QByteArray& request) { return request.contains("Step=\"AI_"); }

void TDmsAccounting::Log(const QString& step, const QString& date, const QString& transId, const QString& outcome) {
    if (LogPath.isEmpty())
        return;
    QFile f(LogPath);
    // An empty id is written as "-" so that the outcome keeps its place in the line.
    if (f.open(QIODevice::Append))
        f.write(QString("%1 %2 %3 %4\n").arg(step, date, transId.isEmpty() ? "-" : transId, outcome).toLatin1());
}

TDmsHostServer::TAnswer TDmsAccounting::Answer(const QByteArray& request) {
    TDmsHostServer::TAnswer answer;
    const TRequest r = Parse(request);
    // An unreadable request is answered before the script is consulted, since its date cannot be
    // relied on.
    if (!r.Valid) {
        Log("UNKNOWN", "-", "-", "unreadable");
        answer.Reply = Xml("<Error>Unreadable request</Error>");
        return answer;
    }
    for (const TDmsHostScript::TCase& c : Script.CasesOf(r.Date)) {
        if (c.Name != "fault")
            continue;
        // The case text is a fault kind and, optionally, a step. With AI_PST_DETAIL as second word
        // only detail requests are hit; with the kind alone, every step of that date is.
        const QString kind = c.Text.section(' ', 0, 0), step = c.Text.section(' ', 1, 1);
        TDmsHostServer::TFault fault;
        if (TDmsHostServer::ParseFault(kind, fault) && (step.isEmpty() || step == r.Step)) {
            answer.Fault = fault;
            Log(r.Step, r.Date, r.TransId, "fault " + kind);
            // NoEtx still needs a reply, so the step is carried out as usual. Other faults return
            // here with no reply set, before Open or NextEntry can change.
            if (fault != TDmsHostServer::NoEtx)
                return answer;
        }
    }
    if (r.Step == "AI_VALID_USER") {
        if (const auto* bad = Script.Find(r.Date, "baduser")) {
            const QString text = bad->Text.isEmpty() ? QStringLiteral("Invalid user ID or password") : bad->Text;
            answer.Reply = Xml("<UserID><RetVal>1</RetVal><ErrorText>" + Esc(text) + "</ErrorText><UserName></UserName></UserID>");
            Log(r.Step, r.Date, QString(), "refused");
        } else {
            answer.Reply = Xml("<UserID><RetVal>0</RetVal><ErrorText></ErrorText><UserName>DMSCLERK</UserName></UserID>");
            Log(r.Step, r.Date, QString(), "accepted");
        }
    } else if (r.Step == "AI_PST_START") {
        // The first entry for a date written as X gets the id 01*BX*1001. The number is used up
        // even when the start is refused below.
        QString transId = QString("01*B%1*%2").arg(r.Date).arg(NextEntry++);
        QString rtnCode = "0", errorCode = "0", errorMessage, sendline;
        if (const auto* c = Script.Find(r.Date, "reject")) {
            // A refusal also clears the id, so no entry is opened for it.
            rtnCode = errorCode = "8";
            errorMessage = c->Text.isEmpty() ? QStringLiteral("Journal header refused") : c->Text;
            transId.clear();
        }
        // Leaves the codes at 0, which gives a reply that reports success but carries no
        // transaction id.
        if (Script.Find(r.Date, "notransid"))
            transId.clear();
        // Only fills the attribute: the codes stay as they are and the entry is still opened.
        if (const auto* c = Script.Find(r.Date, "sendline"))
            sendline = c->Text.isEmpty() ? QStringLiteral("Journal source is locked") : c->Text;
        if (!transId.isEmpty())
            Open.insert(transId, TEntry{r.Date, {}, {}, false});
        // One arg call with all the texts replaces the markers in a single pass, so a "%1" inside
        // a scripted message is left alone.
        answer.Reply = Xml(QString("<StartWIP ErrorCode=\"%1\" ErrorMessage=\"%2\" Sendline=\"%3\">"
                                   "<Echo>RtnCode=%4 TransID=%5</Echo></StartWIP>")
                               .arg(errorCode, Esc(errorMessage), Esc(sendline), rtnCode, Esc(transId)));
        Log(r.Step, r.Date, transId, rtnCode == "0" && !transId.isEmpty() ? "opened" : "refused");
    } else if (r.Step == "AI_PST_DETAIL") {
        auto it = Open.find(r.TransId);
        if (it == Open.end()) {
            answer.Reply = Xml("<TransWIP><RtnCode>9</RtnCode><ErrorMessage>Unknown transaction</ErrorMessage></TransWIP>");
            Log(r.Step, r.Date, r.TransId, "unknown");
        } else if (Script.Find(r.Date, "detailerrors")) {
            // Remembered for a later AI_PST_ERROR request. Nothing resets it, so it holds until
            // the commit removes the entry.
            it->Errors = true;
            it->Debit = r.Debit;
            it->Credit = r.Credit;
            answer.Reply = Xml(QString("<TransWIP><RtnCode>1</RtnCode><DebitAmt>%1</DebitAmt><CreditAmt>%2</CreditAmt></TransWIP>")
                                   .arg(Esc(r.Debit), Esc(r.Credit)));
            Log(r.Step, r.Date, r.TransId, "errors");
        } else {
            // The amounts stay text and are echoed as received. A second detail request replaces
            // them and does not add to them.
            it->Debit = r.Debit;
            it->Credit = r.Credit;
            answer.Reply = Xml(QString("<TransWIP><RtnCode>0</RtnCode><DebitAmt>%1</DebitAmt><CreditAmt>%2</CreditAmt></TransWIP>")
                                   .arg(Esc(r.Debit), Esc(r.Credit)));
            Log(r.Step, r.Date, r.TransId, "posted " + r.Debit + " " + r.Credit);
        }
    } else if (r.Step == "AI_PST_ERROR") {
        // An unknown transaction gets the same answer as an entry without errors: a count of 0.
        // The fixed list below must keep its count equal to its messages.
        const auto it = Open.constFind(r.TransId);
        if (it != Open.constEnd() && it->Errors)
            answer.Reply = Xml("<ErrWIP><ErrCnt>2</ErrCnt><ErrMsg>Account 4000 is closed</ErrMsg>"
                               "<ErrMsg>Control number missing on line 2</ErrMsg></ErrWIP>");
        else
            answer.Reply = Xml("<ErrWIP><ErrCnt>0</ErrCnt></ErrWIP>");
        Log(r.Step, r.Date, r.TransId, "listed");
    } else if (r.Step == "AI_PST_COMMIT") {
        // A second commit of the same id finds nothing and gets code 9. An entry with errors is
        // removed like any other.
        const bool removed = Open.remove(r.TransId) > 0;
        answer.Reply = Xml(QString("<PostWIP RtnCode=\"%1\" TransID=\"%2\"/>").arg(removed ? "0" : "9", Esc(r.TransId)));
        Log(r.Step, r.Date, r.TransId, removed ? "removed" : "unknown");
    } else {
        answer.Reply = Xml("<Error>Unknown step</Error>");
        Log(r.Step, r.Date, r.TransId, "unknown step");
    }
    return answer;
}
