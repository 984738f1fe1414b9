/*
 * Plays a state host for one request record at a time. Answer reads the request into a row, lets a
 * script case replace or spoil the reply, passes the row to the handler for its record kind, and
 * writes that same row back. Accepted registrations are kept in Deals under company and control,
 * and inquiries, lists, back-outs and recoveries work from them. Documents handed in before a
 * registration wait in Unregistered until KeepDeal moves them into the deal. Both survive a
 * restart through the JSON store, while queued requests, orders and transfers live in memory.
 */
#include "external/statehost/StateHostRules.h"
#include "platform/Clock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <utility>
#include <QTextStream>


namespace {

// Fees are held as text in cents because they go into the row as they stand. No title or
// registration fee is written "0", while no Fee4 is an empty string, so Section9Of has to test
// them differently.
struct TFees {
    const char* Code;
    const char* TitleFee;
    const char* RegFee;
    const char* Fee4;
};

// Money as implied-decimal text (cents).
const TFees FeeTable[] = {
    {"N", "3300", "4500", ""},  {"T", "3300", "1000", ""}, {"TI", "3300", "0", ""}, {"TR", "3300", "4500", ""},
    {"W", "3300", "4500", ""},  {"WR", "3300", "2000", ""}, {"S", "0", "4500", ""}, {"SR", "0", "2000", ""},
    {"L", "3300", "0", ""},     {"LS", "5000", "0", ""},    {"X", "0", "0", "500"},
};

// Cents as the host writes a fee amount: dollars with a decimal point.
QString Dollars(const char* cents) {
    // "3300" gives 33 and a remainder of 0, which is padded to "33.00"; without the padding it
    // would read "33.0".
    const qint64 c = QByteArray(cents).toLongLong();
    return QString::number(c / 100) + "." + QString::number(c % 100).rightJustified(2, QLatin1Char('0'));
}

// A registration line of a temporary tag; a "|" inside it is kept by quoting the line.
QString RegLine(const QString& text) {
    // Section9Of joins the lines with "|", so a bar inside a line would otherwise split it in two.
    return text.contains(QLatin1Char('|')) ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

// The fee answer of an accepted registration (see the header).
QString Section9Of(const TSimRow& row, const TFees& fees, const QDate& today) {
    // The result is the fees joined by ";", then "@", the tag lines joined by "|", then "@". An N
    // tag sent as REGT gives "TTL|33.00;REG|45.00@@" followed by the QAQ entry; the tag lines
    // between the two "@" are empty unless the code is X.
    QStringList entries;
    if (QByteArray(fees.TitleFee) != "0")
        entries << "TTL|" + Dollars(fees.TitleFee);
    if (QByteArray(fees.RegFee) != "0")
        entries << "REG|" + Dollars(fees.RegFee);
    if (*fees.Fee4)
        entries << "TMP|" + Dollars(fees.Fee4);
    const QString code = row.GetText("PlateTagCode").trimmed().toUpper();
    QStringList lines;
    if (code == "X") {
        const QString name = (row.GetText("Own1LastName").trimmed() + ", " + row.GetText("Own1FirstName").trimmed());
        lines << "EASTMOOR TEMPORARY REGISTRATION"
              << "CONTROL " + row.GetText("Control").trimmed()
              << "VIN " + row.GetText("VehVIN").trimmed()
              << (row.GetText("VehYear").trimmed() + " " + row.GetText("VehMake").trimmed() + " " +
                  row.GetText("VehBody").trimmed()).simplified()
              << "OWNER " + name
              << "ISSUED " + today.toString("MM/dd/yyyy") + " EXPIRES " + today.addDays(30).toString("MM/dd/yyyy");
        for (QString& line : lines)
            line = RegLine(line);
    }
    QString text = entries.join(';') + '@' + lines.join('|') + '@';
    // New registrations get the state's quality-assurance review fee.
    if (code == "N" && row.GetText("TransType").trimmed().toUpper() == "REGT") {
        // The day stands in both date places of the entry. A pending N registration gets no such
        // entry, since its type is not REGT.
        const QString day = today.toString("yyyyMMdd");
        text += "QAQ|" + day + "|" + day + "|A|300@";
    }
    return text;
}

// The record code is needed before the kind is known, so it is cut out by hand up to the first
// separator instead of going through TSimRecord. An empty request gives an empty code, which
// Answer refuses as unknown.
QString FirstValue(const QByteArray& request) {
    qsizetype end = 0;
    while (end < request.size() && request[end] != '$' && request[end] != '^' && request[end] != '%')
        ++end;
    return QString::fromLatin1(request.left(end)).trimmed().toUpper();
}

} // namespace

// Weighted sum of the 17 characters modulo 11, compared with the ninth character; a remainder of
// 10 is written "X". Seventeen "1" characters add up to 89, 89 % 11 is 1, and the ninth character
// is "1", so that VIN passes. The ninth weight is 0, which keeps the check digit out of its own
// sum.
bool TStateHostRules::IsValidVin(const QString& vin) {
    if (vin.size() != 17)
        return false;
    static const int weights[17] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
    // The two tables pair up by position, 23 entries each, so a change to one needs the same
    // change in the other. I, O and Q are absent, and a VIN holding one of them is refused.
    static const char* letters = "ABCDEFGHJKLMNPRSTUVWXYZ";
    static const int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const QChar c = vin[i].toUpper();
        int value = -1;
        // strchr also finds the terminating zero, and a character outside Latin-1 converts to
        // zero, so the extra test on c keeps such a character from indexing past the end of
        // values.
        if (c.isDigit())
            value = c.digitValue();
        else if (const char* at = std::strchr(letters, c.toLatin1()); at && c.toLatin1())
            value = values[at - letters];
        if (value < 0)
            return false;
        sum += value * weights[i];
    }
    const int check = sum % 11;
    return vin[8].toUpper() == (check == 10 ? QChar('X') : QChar('0' + check));
}

namespace {

// Splits "A=1|B=x\\|y" at the "|" that are not escaped and resolves "\\|" and "\\\\".
QStringList SplitScriptValues(const QString& text) {
    // "A=1|B=x\|y" gives "A=1" and "B=x|y". Empty pieces are dropped, and a backslash before any
    // other character stays as it is.
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == '\\' && i + 1 < text.size() && (text.at(i + 1) == '|' || text.at(i + 1) == '\\')) {
            current += text.at(++i);
        } else if (ch == '|') {
            if (!current.isEmpty())
                parts << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    if (!current.isEmpty())
        parts << current;
    return parts;
}

} // namespace

// The first key with a usable case wins, so callers list the narrowest key first. A count of 0 is
// a spent case and is passed over in favour of the next key; a negative count is not taken down
// and so does not run out. Keys ending in ":" had nothing to name and are skipped. The pointer
// refers into Script and holds only until a case is added.
const TStateHostRules::TScriptCase* TStateHostRules::TakeCase(const QStringList& keys) {
    for (const QString& key : keys) {
        const QString k = key.trimmed().toUpper();
        if (k.isEmpty() || k.endsWith(':'))
            continue;
        auto found = Script.find(k);
        if (found == Script.end() || found->Uses == 0)
            continue;
        if (found->Uses > 0)
            --found->Uses;
        return &found.value();
    }
    return nullptr;
}

// Each line is a key, a space and either a "!" directive or Field=Value pairs. The first space
// ends the key, so a key cannot contain one. Cases are added line by line, which means those
// before a faulty line are already in place when this returns false.
bool TStateHostRules::LoadScript(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    QTextStream in(&f);
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++number;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype space = line.indexOf(' ');
        if (space <= 0) {
            if (error)
                *error = QString("line %1: expected \"<key> <directive>\"").arg(number);
            return false;
        }
        QString key = line.left(space);
        const QString rest = line.mid(space + 1).trimmed();
        TScriptCase c;
        // A use count follows the last "#": "REGT:123#2" becomes the key "REGT:123" with two uses.
        // Lines that begin with "#" were already passed over as comments.
        const qsizetype hash = key.lastIndexOf('#');
        if (hash > 0) {
            bool ok = false;
            c.Uses = key.mid(hash + 1).toInt(&ok);
            if (!ok || c.Uses < 1) {
                if (error)
                    *error = QString("line %1: expected a use count of 1 or more after \"#\"").arg(number);
                return false;
            }
            key = key.left(hash);
        }
        if (rest.startsWith('!')) {
            // "!ERROR some text" has its space at 6, so the directive is the five characters after
            // "!" and the text is what follows the space.
            const qsizetype cut = rest.indexOf(' ');
            c.Directive = (cut < 0 ? rest.mid(1) : rest.mid(1, cut - 1)).toUpper();
            c.Text = cut < 0 ? QString() : rest.mid(cut + 1);
            bool counted = true;
            // The comma expression runs toInt for its success flag and then tests that flag. A CUT
            // without a count is accepted; Answer then keeps half of the reply.
            if (c.Directive == "CUT" && !c.Text.isEmpty() && (c.Text.toInt(&counted), !counted)) {
                if (error)
                    *error = QString("line %1: expected the count of characters a cut reply keeps").arg(number);
                return false;
            }
            // Answer turns a directive it does not name into a plain reply, which is how RAW
            // works. This list stops a misspelled directive from being sent as RAW, so a new
            // directive has to be added in both places.
            if (!QStringList{"ERROR", "RAW", "DROP", "GARBAGE", "SILENT", "LOST", "CUT", "CLOSE", "LATE"}.contains(
                    c.Directive)) {
                if (error)
                    *error = QString("line %1: unknown directive !%2").arg(number).arg(c.Directive);
                return false;
            }
        } else {
            for (const QString& pair : SplitScriptValues(rest)) {
                const qsizetype eq = pair.indexOf('=');
                // The name must not be empty, but the value may be, which lets a script blank a
                // field. Only the first "=" separates, so the value can hold further ones.
                if (eq <= 0) {
                    if (error)
                        *error = QString("line %1: expected Field=Value").arg(number);
                    return false;
                }
                c.Fields.insert(pair.left(eq).trimmed(), pair.mid(eq + 1));
            }
        }
        AddCase(key, c);
    }
    return true;
}

// The caller names the status field because it differs by record kind: TransStat, Status or
// PO1Status.
void TStateHostRules::Reject(TSimRow& row, const QString& statusField, const QString& message) {
    row.SetText(statusField, "1");
    row.SetText("Msg1", message);
}

// " ab" and "123 " give "AB/123". DayFees and AnswerList find a company's deals by the part up to
// and including the "/", so the form of this key must stay in step with them.
QString TStateHostRules::DealKey(const QString& company, const QString& control) const {
    return company.trimmed().toUpper() + "/" + control.trimmed().toUpper();
}

// The order of the steps matters: the rules run first, script fields overwrite their results, and
// only then is the deal kept, queued and stored. A script can therefore turn an accepted
// registration into a refusal that leaves no deal behind.
TStateHostRules::TAnswer TStateHostRules::Answer(const QByteArray& request) {
    // One day for everything this answer dates.
    AnswerDay = Today.isValid() ? Today : TClock::Instance().Today();
    TAnswer answer;
    const QString code = FirstValue(request);
    int type = -1;
    // NINQ is looked for in the raw bytes because the record kind, which decides how the fields
    // are read, has to be settled before any field is available.
    if (code == "QZ01")
        type = skTitle;
    else if (code == "QZ02")
        type = request.contains("NINQ") ? skNameInquiry : skInquiry;
    else if (code == "QZ04")
        type = skList;
    else if (code == "QZ07")
        type = skInvPo;
    if (type < 0) {
        answer.Kind = ErrorText;
        answer.Text = "UNKNOWN RECORD CODE " + code.toLatin1();
        return answer;
    }
    TSimRow row(type);
    const QString text = QString::fromLatin1(request);
    TSimRecord::Read(text, type, row);
    // The row that came in also becomes the reply, so messages sent with the request would
    // otherwise go back as if the host had written them.
    for (int i = 1; i <= 10; ++i)
        row.SetText(QString("Msg%1").arg(i), QString());

    // Inquiries carry their reference, title records their control number.
    QString key = type == skTitle ? row.GetText("Control") : type <= skNameInquiry ? row.GetText("Reference") : QString();
    const QString transType = type == skInquiry || type == skNameInquiry ? row.GetText("TranType") : row.GetText("TransType");
    const QString scriptType = transType.trimmed().toUpper();
    // From narrowest to widest: "REGT:12345", then "12345", then "TYPE:REGT". A list request has
    // no key of its own, which leaves just "TYPE:RLST" for TakeCase to look up.
    QStringList keys{scriptType + ":" + key.trimmed(), key, "TYPE:" + scriptType};
    if (type == skInvPo) {
        // Inventory rows are named by their PO (INVQ) or their first item's tag code and serial.
        const QStringList items = row.GetText("INVUList").split('$');
        // Values 5 and 9 are places 1 and 5 of the first item, counted as in AnswerInventory: 4
        // leading values, then nine per item.
        key = scriptType == "INVQ" ? row.GetText("PO1").trimmed()
                                   : items.value(5).trimmed() + "/" + items.value(9).trimmed();
        keys = QStringList{scriptType + ":" + key, "TYPE:" + scriptType};
    }
    const TScriptCase* scripted = TakeCase(keys);
    // A fault after the work: the host answers as it would, then the answer goes astray.
    QString after;
    QString cutAt;
    if (scripted && QStringList{"LOST", "CUT", "CLOSE", "LATE"}.contains(scripted->Directive)) {
        after = scripted->Directive;
        cutAt = scripted->Text;
        // With the case set aside the request is worked like an unscripted one, so a registration
        // is kept even though its reply goes astray. A later RCVR can then find it.
        scripted = nullptr;
    }
    // These directives answer before any rule runs: no deal is kept, no transaction number is used
    // and nothing is stored.
    if (scripted && !scripted->Directive.isEmpty()) {
        const QString d = scripted->Directive;
        answer.Kind = d == "ERROR" ? ErrorText : d == "DROP" ? Drop : d == "GARBAGE" ? Garbage : d == "SILENT" ? Silent : Reply;
        answer.Text = scripted->Text.toLatin1();
        return answer;
    }

    // The handlers overwrite the row, so the request as it came in is copied for the queue;
    // RecoverQueued later works it from the start.
    const TSimRow asked = row;
    switch (type) {
    case skTitle:
        AnswerTitle(row);
        break;
    case skInquiry:
    case skNameInquiry:
        AnswerInquiry(row, type == skNameInquiry);
        break;
    case skList:
        AnswerList(row);
        break;
    default:
        // A nonzero scripted PO1Status is passed in ahead of time so that AnswerInventory books no
        // order, receipt or transfer for a request the script is about to refuse.
        AnswerInventory(row, scripted && scripted->Fields.value("PO1Status", "0") != "0");
        break;
    }
    if (scripted) {
        for (auto it = scripted->Fields.begin(); it != scripted->Fields.end(); ++it)
            row.SetText(it.key(), it.value());
    }
    // AnswerRegistration only raises this flag. Keeping waits until the script fields are in the
    // row, because KeepDeal decides by the final TransStat.
    if (KeepPending) {
        KeepPending = false;
        KeepDeal(row);
    }
    if (type == skTitle && (scriptType == "REGT" || scriptType == "PEND" || scriptType == "PNDR" || scriptType == "RENC")) {
        const QString status = row.GetText("TransStat").trimmed().toUpper();
        // The registration rules set statuses beginning with 0, 1 or 3, so a status beginning with
        // 2 comes from a script. The request is then held until an RCVR asks for it.
        if (status.startsWith('2') && status != "2R")
            Queued.insert(DealKey(asked.GetText("CompanyCode"), asked.GetText("Control")), asked);
    }
    // The state is saved before the reply is built or spoiled, so a lost or cut reply does not
    // undo the work. Only title records change what the store holds.
    if (type == skTitle)
        Store();
    if (scripted) {
        // A scripted refusal of an inventory row carries its code in the item list too.
        if (type == skInvPo && !scripted->Fields.contains("INVUList") && row.GetText("PO1Status") != "0" &&
            !row.GetText("PO1Status").isEmpty()) {
            // Splitting an empty text still gives one empty value, so the first place exists to
            // take the code.
            QStringList list = row.GetText("INVUList").split('$');
            list[0] = row.GetText("PO1Status");
            row.SetText("INVUList", list.join('$'));
        }
    }

    QString reply;
    QString error;
    // Writing fails when a value, for example one from a script, holds a separator character. The
    // rules have run by then, so an accepted deal stays kept although the station gets an error
    // text.
    if (!TSimRecord::Write(row, type, reply, &error)) {
        answer.Kind = ErrorText;
        answer.Text = "HOST COULD NOT BUILD ITS REPLY: " + error.toLatin1();
        return answer;
    }
    answer.Text = reply.toLatin1();
    // The finished reply stays in Text for these kinds, whereas the DROP and SILENT directives
    // carry the script's own text there.
    if (after == "LOST") {
        answer.Kind = Drop;
    } else if (after == "CLOSE") {
        answer.Kind = Close;
    } else if (after == "LATE") {
        answer.Kind = Silent;
    } else if (after == "CUT") {
        // Never the closing "%": a cut reply is one that did not arrive whole.
        const int keep = cutAt.isEmpty() ? int(answer.Text.size() / 2) : cutAt.toInt();
        // A reply of 200 characters keeps 100 without a count; a count of 500 is limited to 199,
        // and a negative one keeps nothing.
        answer.Text.truncate(qBound(0, keep, int(answer.Text.size()) - 1));
    }
    return answer;
}

// Registrations go to AnswerRegistration; the other types look up the deal by company and control.
// Fields that no branch touches go back as the station sent them, except after RCVR, which
// replaces the whole row.
void TStateHostRules::AnswerTitle(TSimRow& row) {
    const QString type = row.GetText("TransType").trimmed().toUpper();
    const QString key = DealKey(row.GetText("CompanyCode"), row.GetText("Control"));
    row.SetText("DMVDate", Day().toString("yyyyMMdd"));
    if (type == "REGT" || type == "PEND" || type == "PNDR" || type == "RENC") {
        AnswerRegistration(row);
        return;
    }
    auto found = Deals.find(key);
    if (type == "BACK" || type == "BACR") {
        // BACR takes back a pending (two-step) deal, BACK any deal the host still holds.
        if (found == Deals.end() || found->State == 'X' || (type == "BACR" && found->State != 'P')) {
            Reject(row, "TransStat", "NO TRANSACTION TO BACK OUT");
            return;
        }
        // The deal stays in Deals marked X instead of being erased. RCVR can still report it as
        // "0X", DayFees leaves it out, and a second back-out is refused.
        found->State = 'X';
        found->Main.SetText("TransStat", "0X");
        row.SetText("TransStat", "0X");
        // The backed-out transaction no longer stands: no transaction id goes back with it.
        row.SetText("Fee4", QString());
        row.SetText("VehRecallInd", found->DocStatus);
        return;
    }
    if (type == "DOCU") {
        if (found != Deals.end()) {
            // A deal is itself a TDocuments, so the same method updates its document state in
            // place; the state letter makes the status "0R" or "0P" instead of a bare "0".
            AnswerDocuments(row, *found, QString(found->State));
            return;
        }
        // A deal not registered yet can hand its documents in; nothing else is known of it.
        auto documents = Unregistered.find(key);
        if (documents == Unregistered.end()) {
            const QString action = row.GetText("EmisTestType").trimmed().toUpper();
            if (action == "C" || action == "S") {
                Reject(row, "TransStat", "CONTROL NUMBER NOT FOUND");
                return;
            }
            // Asking about or changing documents needs an entry that exists, but a hand-in starts
            // one. KeepDeal moves it into the deal once the registration is accepted.
            documents = Unregistered.insert(key, TDocuments());
        }
        AnswerDocuments(row, *documents, QString());
        return;
    }
    if (type == "RCVR") {
        // A request still in the queue is worked now, on the first RCVR. The queue is consulted
        // only when no deal is held under the key.
        if (found == Deals.end() && RecoverQueued(row, key))
            return;
        if (found == Deals.end()) {
            Reject(row, "TransStat", "CONTROL NUMBER NOT FOUND");
            return;
        }
        // This replaces the request with the kept reply, so the type, document status and state
        // have to be set again afterwards; the kept row can be older than the deal's current
        // state.
        row = found->Main;
        row.SetText("TransType", "RCVR");
        row.SetText("VehRecallInd", found->DocStatus);
        row.SetText("TransStat", QString("0") + found->State);
        for (int i = 1; i <= 10; ++i)
            row.SetText(QString("Msg%1").arg(i), QString());
        return;
    }
    Reject(row, "TransStat", "INVALID TRANSACTION TYPE " + type);
}

// DocStatus goes to "2" when a bundle is handed in, to "3" when an S request finds it there and
// ApproveDocuments is on, and to "0" on a C request. A new bundle is refused only while the status
// is "2". HandIns counts accepted bundles and sets the audit fee of a later registration.
void TStateHostRules::AnswerDocuments(TSimRow& row, TDocuments& documents, const QString& state) {
    const QString action = row.GetText("EmisTestType").trimmed().toUpper();
    if (action == "C") {
        documents.DocStatus = "0";
    } else if (action == "S") {
        if (ApproveDocuments && documents.DocStatus == "2")
            documents.DocStatus = "3";
    } else {
        // A bundle handed in goes to review; a second one while in review is a duplicate.
        if (documents.DocStatus == "2") {
            row.SetText("VehRecallInd", documents.DocStatus);
            Reject(row, "TransStat", "9999F DUPLICATE DOCUMENT/S FOUND");
            return;
        }
        documents.DocStatus = "2";
        ++documents.HandIns;
        row.SetText("Msg1", "DOCUMENTS RECEIVED FOR REVIEW");
        row.SetText("Msg2", QString("DOCUMENT BUNDLE %1 count: %2 successfull")
                                .arg(row.GetText("LienA1MiddleName").trimmed())
                                .arg(documents.HandIns));
    }
    row.SetText("VehRecallInd", documents.DocStatus);
    row.SetText("TransStat", "0" + state);
}

// The checks run in order and the first that fails answers the request. Transaction number, fees
// and KeepPending are set after the last check, so a refused registration uses up no number and
// leaves no deal.
void TStateHostRules::AnswerRegistration(TSimRow& row) {
    const QString type = row.GetText("TransType").trimmed().toUpper();
    if (row.GetText("CompanyCode").trimmed().isEmpty())
        return Reject(row, "TransStat", "COMPANY CODE REQUIRED");
    if (row.GetText("Control").trimmed().isEmpty())
        return Reject(row, "TransStat", "CONTROL NUMBER REQUIRED");
    const QString vin = row.GetText("VehVIN").trimmed();
    if (vin.isEmpty())
        return Reject(row, "TransStat", "VIN REQUIRED");
    const QString code = row.GetText("PlateTagCode").trimmed().toUpper();
    if ((code.startsWith('S') || type == "RENC") && vin.size() != 17) {
        // A renewal names its vehicle by the last four characters of the VIN; the state holds
        // the whole VIN for the plate.
        QString plate;
        TVehicle held;
        if (!HeldVehicleOfPlate(row, plate, held))
            return Reject(row, "TransStat", "PLATE " + plate + " NOT ON FILE");
        // Just the last four characters are compared, ignoring case: for a held VIN ending in
        // 1234, both "1234" and "991234" match. Three characters do not match, since right() then
        // returns just those three.
        if (vin.right(4).compare(held.VIN.right(4), Qt::CaseInsensitive) != 0)
            return Reject(row, "TransStat", "VIN " + vin + " DOES NOT MATCH PLATE " + plate);
        AnswerFromStateRecord(row, held);
    } else if (!IsValidVin(vin) && row.GetText("VINOverride").trimmed().toUpper() != "Y") {
        // VINA reject: the station may send the vehicle again with the override.
        row.SetText("TransStat", "3");
        row.SetText("Msg1", "VIN " + vin + " FAILS THE CHECK DIGIT");
        return;
    }
    // The first row, N, is the fallback: a tag code that is not in the table is charged 3300 and
    // 4500.
    const TFees* fees = &FeeTable[0];
    for (const TFees& f : FeeTable)
        if (code == QLatin1String(f.Code))
            fees = &f;
    row.SetText("TitleFee", fees->TitleFee);
    row.SetText("RegFee", fees->RegFee);
    // An empty Fee4 converts to 0. TR comes to 3300 + 4500 = 7800 cents, X to 500.
    const qint64 total = QByteArray(fees->TitleFee).toLongLong() + QByteArray(fees->RegFee).toLongLong() +
                         QByteArray(fees->Fee4).toLongLong();
    row.SetText("EFTAmount", QString::number(total));
    // The transaction number travels in Fee4 and is kept with the deal; SetStore reads it back to
    // go on counting after a restart.
    row.SetText("Fee4", QString::number(NextTransaction++));
    row.SetText("EmisInsExpDate", Day().toString("yyyyMMdd"));
    // The date the host processed the deal: the station's completed-deals report goes by it.
    row.SetText("MultiDate", Day().toString("yyyyMMdd"));
    row.SetText("Section9", Section9Of(row, *fees, Day()));
    // Each audit of documents the deal handed in costs its audit fee (the QA process fee).
    const QString key = DealKey(row.GetText("CompanyCode"), row.GetText("Control"));
    int handIns = 0;
    // The deal is looked at first because KeepDeal moves the count there and drops the
    // Unregistered entry. Documents still waiting there belong to a first registration.
    if (const auto deal = Deals.constFind(key); deal != Deals.constEnd())
        handIns = deal->HandIns;
    else if (const auto documents = Unregistered.constFind(key); documents != Unregistered.constEnd())
        handIns = documents->HandIns;
    // The fee grows with the number of bundles and stops at 9999. Without a hand-in the field is
    // emptied, which also removes a value the station sent.
    row.SetText("LeaseMail", handIns > 0 ? QString::number(qMin(AuditFeeCents * handIns, 9999)) : QString());
    // A temporary tag is its own plate: the number on its card stock (the certificate) and the
    // expiry its registration lines give, not the plate and expiry of the deal it came from.
    if (code == "X") {
        if (row.GetText("Plate").trimmed().isEmpty())
            row.SetText("Plate", row.GetText("Warranty").trimmed());
        // Section9Of prints the same 30 days on the tag's EXPIRES line, so the two must change
        // together.
        row.SetText("PlateExpDate", Day().addDays(30).toString("yyyyMMdd"));
    }
    const QChar state = type == "PEND" || type == "PNDR" ? 'P' : 'R';
    row.SetText("TransStat", QString("0") + state);
    KeepPending = true;
}

// Tries the row's plates in order and searches the vehicles from the back, so an accepted deal
// comes before the seed and a later entry before an earlier one. Vehicles without a full VIN are
// passed over. When nothing matches, plate is the first candidate, or empty, for the caller's
// message.
bool TStateHostRules::HeldVehicleOfPlate(const TSimRow& row, QString& plate, TVehicle& held) const {
    const QList<TVehicle> vehicles = KnownVehicles();
    // The plate renewed: the one the deal issues, else the transfer plate, else the control
    // number (a renewal keyed by its plate).
    QStringList plates;
    for (const char* name : {"Plate", "RepPlate", "Control"})
        if (const QString p = row.GetText(name).trimmed().toUpper(); !p.isEmpty() && !plates.contains(p))
            plates << p;
    plate = plates.value(0);
    for (const QString& candidate : plates)
        for (auto v = vehicles.crbegin(); v != vehicles.crend(); ++v)
            if (v->Plate.compare(candidate, Qt::CaseInsensitive) == 0 && v->VIN.size() == 17) {
                plate = candidate;
                held = *v;
                return true;
            }
    return false;
}

void TStateHostRules::AnswerFromStateRecord(TSimRow& row, const TVehicle& held) {
    row.SetText("VehVIN", held.VIN);
    row.SetText("VehYear", held.Year);
    row.SetText("VehMake", held.Make);
    row.SetText("TradeToName", held.Model);  // the model, where the deal keeps it
    row.SetText("VehBody", held.Body);
    row.SetText("VehType", held.Type);
    for (int i = 1; i <= 2; ++i) {
        const QString prefix = QString("Own%1").arg(i);
        // value() gives an empty person past the end of the list, so a vehicle with one owner
        // blanks the second owner's fields instead of leaving what the station sent.
        const TPerson owner = held.Owners.value(i - 1);
        row.SetText(prefix + "ID", owner.CustNo);
        row.SetText(prefix + "Type", owner.Type);
        row.SetText(prefix + "FirstName", owner.First);
        row.SetText(prefix + "MiddleName", owner.Middle);
        row.SetText(prefix + "LastName", owner.Last);
        row.SetText(prefix + "Character", owner.Suffix);
    }
    const TPerson first = held.Owners.value(0);
    row.SetText("OwnNames", held.Owners.size() > 1 ? "2" : held.Owners.isEmpty() ? QString() : "1");
    row.SetText("OwnAddress1", first.Street1);
    row.SetText("OwnAddress2", first.Street2);
    row.SetText("OwnCity", first.City);
    row.SetText("OwnState", first.State);
    row.SetText("OwnZIP", first.Zip);
    row.SetText("OwnCounty", first.County);
}

bool TStateHostRules::RecoverQueued(TSimRow& row, const QString& key) {
    const auto queued = Queued.constFind(key);
    if (queued == Queued.constEnd())
        return false;
    // The copy has to come before erase, which invalidates the iterator. The request leaves the
    // queue whether it is accepted or refused, so it is worked once.
    TSimRow deal = *queued;
    Queued.erase(queued);
    for (int i = 1; i <= 10; ++i)
        deal.SetText(QString("Msg%1").arg(i), QString());
    const QString type = deal.GetText("TransType").trimmed().toUpper();
    deal.SetText("DMVDate", Day().toString("yyyyMMdd"));
    AnswerRegistration(deal);
    // This method keeps the deal itself under its registration type. Left raised, the flag would
    // make Answer keep the row again, by then of type RCVR.
    KeepPending = false;
    const QString status = deal.GetText("TransStat").trimmed().toUpper();
    if (status.startsWith('0')) {
        KeepDeal(deal);
        const TDeal& kept = Deals[key];
        row = kept.Main;
        row.SetText("VehRecallInd", kept.DocStatus);
        row.SetText("TransStat", QString("0") + kept.State);
        for (int i = 1; i <= 10; ++i)
            row.SetText(QString("Msg%1").arg(i), QString());
    } else {
        // Refused now that the host works it: the messages say why.
        row = deal;
        if (row.GetText("Msg1").trimmed().isEmpty())
            row.SetText("Msg1", "REGISTRATION REJECTED");
        // A status such as "1" or "3" from the rules is turned into a refusal that also names the
        // kind of registration: "1P" for a pending one, "1R" otherwise.
        row.SetText("TransStat", type == "PEND" || type == "PNDR" ? "1P" : "1R");
    }
    row.SetText("TransType", "RCVR");
    return true;
}

// The "/" in the prefix keeps company AB from picking up deals of ABC. Backed-out deals and those
// with no amount are left out; amounts are in cents.
QList<TStateHostRules::TDayFee> TStateHostRules::DayFees(const QString& company, const QDate& day) const {
    QList<TDayFee> fees;
    const QString prefix = company.trimmed().toUpper() + "/";
    for (auto d = Deals.constBegin(); d != Deals.constEnd(); ++d) {
        if (!d.key().startsWith(prefix) || d->Processed != day || d->State == 'X')
            continue;
        const qint64 cents = d->Main.GetText("EFTAmount").trimmed().toLongLong();
        if (cents != 0)
            fees << TDayFee{d->Main.GetText("Control").trimmed(), cents};
    }
    return fees;
}

void TStateHostRules::KeepDeal(const TSimRow& row) {
    const QString status = row.GetText("TransStat").trimmed().toUpper();
    // Only a reply that leaves accepted keeps the deal.
    if (!status.startsWith('0'))
        return;
    const QString key = DealKey(row.GetText("CompanyCode"), row.GetText("Control"));
    // A second accepted registration under the same key, such as REGT after PEND, replaces Main,
    // date and state but adds to Taken and leaves the document status and count standing.
    TDeal& deal = Deals[key];
    ++deal.Taken[row.GetText("TransType").trimmed().toUpper()];
    deal.Main = row;
    deal.Processed = Day();
    // The letter after the "0" is the state: "0P" gives P. A bare "0" or an unknown letter counts
    // as registered.
    deal.State = status.size() > 1 && QString("PRX").contains(status[1]) ? status[1] : QChar('R');
    // Documents handed in before the registration are the deal's now.
    if (const auto documents = Unregistered.constFind(key); documents != Unregistered.constEnd()) {
        // The cast assigns just the document part of the deal, leaving Taken, Main, date and state
        // as set above.
        static_cast<TDocuments&>(deal) = *documents;
        Unregistered.erase(documents);
    }
    if (deal.DocStatus.isEmpty())
        deal.DocStatus = row.GetText("VehRecallInd").trimmed();
}

// A file that does not exist yet is a fresh start, not an error. The held deals and documents are
// replaced only after the whole file has parsed, so a failed load leaves them as they were.
bool TStateHostRules::SetStore(const QString& path, QString* error) {
    StorePath = path;
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "cannot open the store";
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = "the store is not readable: " + parse.errorString();
        return false;
    }
    Deals.clear();
    for (const QJsonValue& value : doc.object().value("deals").toArray()) {
        const QJsonObject o = value.toObject();
        TDeal deal;
        QMap<QString, QString> values;
        const QJsonObject main = o.value("main").toObject();
        for (auto it = main.begin(); it != main.end(); ++it)
            values.insert(it.key(), it.value().toString());
        // SetText takes only names the row already holds, and an empty row holds none, so the row
        // is made from the stored values directly.
        deal.Main = TSimRow::FromValues(values);
        deal.Processed = QDate::fromString(o.value("processed").toString(), "yyyyMMdd");
        const QString state = o.value("state").toString();
        deal.State = state.isEmpty() ? QChar('P') : state.at(0);
        deal.DocStatus = o.value("docStatus").toString();
        deal.HandIns = o.value("handIns").toInt();
        const QJsonObject taken = o.value("taken").toObject();
        for (auto it = taken.begin(); it != taken.end(); ++it)
            deal.Taken.insert(it.key(), it.value().toInt());
        Deals.insert(o.value("key").toString(), deal);
    }
    // A restarted host goes on after the transaction ids it already handed out.
    for (const TDeal& deal : std::as_const(Deals)) {
        // If the highest kept number is 1041, the next one handed out is 1042. A Fee4 that is not
        // a number is passed over.
        bool ok = false;
        const qint64 id = deal.Main.GetText("Fee4").trimmed().toLongLong(&ok);
        if (ok && id >= NextTransaction)
            NextTransaction = id + 1;
    }
    Unregistered.clear();
    for (const QJsonValue& value : doc.object().value("documents").toArray()) {
        const QJsonObject o = value.toObject();
        TDocuments documents;
        documents.DocStatus = o.value("docStatus").toString();
        documents.HandIns = o.value("handIns").toInt();
        Unregistered.insert(o.value("key").toString(), documents);
    }
    // Saved holds the state as StoreText writes it, not the file's own bytes, so Store compares
    // like with like and does not rewrite the file when nothing has changed.
    Saved = StoreText();
    return true;
}

QByteArray TStateHostRules::StoreText() const {
    QJsonArray deals;
    for (auto it = Deals.begin(); it != Deals.end(); ++it) {
        QJsonObject main;
        const QMap<QString, QString>& values = it->Main.Values();
        // Empty values too: a row takes only the names it holds.
        for (auto v = values.begin(); v != values.end(); ++v)
            main.insert(v.key(), v.value());
        QJsonObject taken;
        for (auto t = it->Taken.begin(); t != it->Taken.end(); ++t)
            taken.insert(t.key(), t.value());
        deals.append(QJsonObject{{"key", it.key()},
                                 {"processed", it->Processed.toString("yyyyMMdd")},
                                 {"taken", taken},
                                 {"state", QString(it->State)},
                                 {"docStatus", it->DocStatus},
                                 {"handIns", it->HandIns},
                                 {"main", main}});
    }
    QJsonArray documents;
    for (auto it = Unregistered.begin(); it != Unregistered.end(); ++it)
        documents.append(QJsonObject{{"key", it.key()}, {"docStatus", it->DocStatus}, {"handIns", it->HandIns}});
    return QJsonDocument(QJsonObject{{"deals", deals}, {"documents", documents}}).toJson(QJsonDocument::Compact);
}

bool TStateHostRules::SaveStore(QString* error) const {
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous store
    // whole.
    QSaveFile file(StorePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(StoreText()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void TStateHostRules::Store() {
    if (StorePath.isEmpty())
        return;
    const QByteArray text = StoreText();
    // Saved is updated only after a successful write, so a failed save is tried again after the
    // next title record.
    if (text != Saved && SaveStore())
        Saved = text;
}

// Lines are "|"-separated, with CUSTOMER or VEHICLE first. Trailing places may be left off, down
// to six values for a customer and twelve for a vehicle, and read as empty. Entries before a
// faulty line stay loaded when this returns false.
bool TStateHostRules::LoadSeed(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = "cannot open the seed file";
        return false;
    }
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split('|');
        auto field = [&f](int i) { return i < f.size() ? f[i].trimmed() : QString(); };
        if (f[0] == "CUSTOMER" && f.size() >= 6 && !field(1).isEmpty()) {
            // The values fill TPerson in the order of its members, so the columns of the seed file
            // and the declaration have to change together. An empty type becomes "I".
            SeedCustomers << TPerson{field(1), field(2).isEmpty() ? QString("I") : field(2), field(3), field(4),
                                     field(5), field(6), field(7), field(8), field(9), field(10), field(11),
                                     field(12), field(13), field(14), field(15), field(16)};
        } else if (f[0] == "VEHICLE" && f.size() >= 12 && !field(1).isEmpty()) {
            // The raw values are kept and owners are looked up in KnownVehicles, so a vehicle line
            // may name a customer that appears further down in the file.
            SeedVehicles << f;
        } else {
            if (error)
                *error = QString("line %1 is neither a customer nor a vehicle").arg(number);
            return false;
        }
    }
    return true;
}

// Returns null for an unknown number. An empty number matches nobody, because LoadSeed requires
// one for each customer.
const TStateHostRules::TPerson* TStateHostRules::SeedPerson(const QString& custNo) const {
    for (const TPerson& p : SeedCustomers)
        if (p.CustNo.compare(custNo.trimmed(), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Built anew on each call from the seed and the deals, so callers see the deals as they stand now.
// The order, seed before deals, is relied on by AnswerInquiry and HeldVehicleOfPlate.
QList<TStateHostRules::TVehicle> TStateHostRules::KnownVehicles() const {
    QList<TVehicle> vehicles;
    for (const QStringList& f : SeedVehicles) {
        auto field = [&f](int i) { return i < f.size() ? f[i].trimmed() : QString(); };
        TVehicle v{field(1), field(2), field(3), field(4), field(5), field(6), field(7), field(8), field(9), field(10),
                   false, {}, {}};
        // "C1,C2" makes C1 the first owner and C2 the second. A number that no seed customer has
        // is left out, and those after it move up.
        for (const QString& custNo : field(11).split(',', Qt::SkipEmptyParts))
            if (const TPerson* p = SeedPerson(custNo))
                v.Owners << *p;
        if (const TPerson* p = SeedPerson(field(12)))
            v.Lessees << *p;
        vehicles << v;
    }
    // Accepted deals follow the seed, so the latest word on a vehicle is the last deal's.
    for (const TDeal& d : Deals) {
        const TSimRow& m = d.Main;
        auto t = [&m](const char* name) { return m.GetText(name).trimmed(); };
        TVehicle v{t("VehVIN"), t("Plate"), t("TitleNum"), t("VehYear"), t("VehMake"), t("VehBody"), t("VehType"),
                   t("VehEmptyWeight"), t("VehOdom"), t("TradeToName"), t("VehicleStatus") == "N", {}, {}};
        auto owner = [&](const char* n) {
            const QString prefix = QString("Own%1").arg(n);
            TPerson p;
            p.CustNo = m.GetText(prefix + "ID").trimmed();
            p.Type = m.GetText(prefix + "Type").trimmed();
            p.First = m.GetText(prefix + "FirstName").trimmed();
            p.Middle = m.GetText(prefix + "MiddleName").trimmed();
            p.Last = m.GetText(prefix + "LastName").trimmed();
            p.Suffix = m.GetText(prefix + "Character").trimmed();
            p.Street1 = t("OwnAddress1");
            p.Street2 = t("OwnAddress2");
            p.City = t("OwnCity");
            p.State = t("OwnState");
            p.Zip = t("OwnZIP");
            p.County = t("OwnCounty");
            if (p.Type.isEmpty() && !p.Last.isEmpty())
                p.Type = "I";
            // An owner without a last name is not listed. Both owners of a deal get the same
            // address, as the deal row has one set of address fields.
            if (!p.Last.isEmpty())
                v.Owners << p;
        };
        owner("1");
        owner("2");
        if (!t("LeaseName").isEmpty())
            v.Lessees << TPerson{t("Lease1Id"), t("LeaseNameType").isEmpty() ? QString("I") : t("LeaseNameType"),
                                 t("LeaseFirstName"), t("LeaseMiddleName"), t("LeaseName"), t("Lease1Character"),
                                 {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        vehicles << v;
    }
    return vehicles;
}

namespace {

// A company's name stands in the last-name place, first and middle empty.
QString NameLine(const QString& first, const QString& middle, const QString& last, const QString& suffix,
                 bool company) {
    // Both forms fill four places, so a reader can split them alike: "ANN|B|LEE|JR" for a person,
    // "||LEE MOTORS|" for a company.
    return company ? "||" + last + "|" : first + "|" + middle + "|" + last + "|" + suffix;
}

} // namespace

// The first letter of Requestor picks the field that Request is compared with; without one, any of
// the searched fields may match. The vehicle inquiry answers with one record, the name inquiry
// with a list of people.
void TStateHostRules::AnswerInquiry(TSimRow& row, bool byName) {
    row.SetText("DMVDate", Day().toString("yyyyMMdd"));
    const QString request = row.GetText("Request").trimmed().toUpper();
    const QString requestor = row.GetText("Requestor").trimmed().toUpper().left(1);
    const QList<TVehicle> vehicles = KnownVehicles();
    // An empty request must match nothing, or it would match a vehicle whose plate or title is
    // blank.
    auto is = [&request](const QString& value) { return !request.isEmpty() && value.trimmed().toUpper() == request; };
    auto keyed = [&](const QString& letter, const QString& value) {
        return (requestor.isEmpty() || requestor == letter) && is(value);
    };

    if (!byName) {
        // The search runs on after a match, so the last one wins; in the order of KnownVehicles
        // that is a deal rather than the seed entry for the same vehicle.
        const TVehicle* found = nullptr;
        for (const TVehicle& v : vehicles)
            if (keyed("V", v.VIN) || keyed("P", v.Plate) || keyed("T", v.Title))
                found = &v;
        if (!found)
            return Reject(row, "Status", "NO RECORD FOUND");
        const TVehicle& v = *found;
        const TPerson none;
        const TPerson& o1 = v.Owners.value(0, none);
        const TPerson& o2 = v.Owners.value(1, none);
        row.SetText("Title", v.Title);
        row.SetText("License", v.Plate);
        row.SetText("VIN", v.VIN);
        row.SetText("ModelYear", v.Year);
        row.SetText("MakeBody", v.Make + "|" + v.Body + "|" + v.Type);
        row.SetText("Weight", v.Weight);
        // The reading goes in Odometer; CurOdometer is its status code ("A": actual miles).
        row.SetText("Odometer", v.Odometer);
        row.SetText("CurOdometer", v.Odometer.isEmpty() ? QString() : QStringLiteral("A"));
        // The inquiry layout carries the model description in EmisStatus and the new-vehicle
        // flag in RegClassCode.
        row.SetText("EmisStatus", v.Model);
        row.SetText("RegClassCode", v.New ? QStringLiteral("Y") : QStringLiteral("N"));
        row.SetText("OwnType1", o1.Type + "|" + o2.Type);
        row.SetText("OwnLine1", NameLine(o1.First, o1.Middle, o1.Last, o1.Suffix, o1.Type == "C"));
        row.SetText("OwnLine2", o2.Last.isEmpty() ? QString() : NameLine(o2.First, o2.Middle, o2.Last, o2.Suffix, o2.Type == "C"));
        row.SetText("OwnLine4", o1.Street1);
        row.SetText("OwnLine5", o1.City + "|" + o1.State + "|" + o1.Zip);
        row.SetText("OwnLine6", o1.CustNo);
        row.SetText("OwnLine7", o2.CustNo);
        row.SetText("Ownership", "|||");
        if (!v.Lessees.isEmpty()) {
            const TPerson& l = v.Lessees.front();
            row.SetText("OwnType2", l.Type + "|");
            // A person is spread over two lines, first and middle name here, last name and suffix
            // in OwnLine3. A company leaves this one empty and puts its name in OwnLine3.
            row.SetText("OwnLine9", l.Type == "C" ? QString() : l.First + "|" + l.Middle);
            row.SetText("OwnLine3", l.Type == "C" ? l.Last : l.Last + "|" + l.Suffix);
            row.SetText("Lien2Status", l.CustNo + "|");
        }
        row.SetText("Status", "0");
        return;
    }

    QList<TPerson> people;
    // People are the same when their customer numbers agree or, for one without a number, when
    // last and first name agree. The first one added stays, so a seed customer takes precedence
    // over the same owner in a deal.
    auto add = [&people](const TPerson& p) {
        for (const TPerson& q : people)
            if ((!p.CustNo.isEmpty() && q.CustNo == p.CustNo) || (p.CustNo.isEmpty() && q.Last == p.Last && q.First == p.First))
                return;
        people << p;
    };
    for (const TPerson& p : SeedCustomers)
        if (keyed("C", p.CustNo) || keyed("D", p.DL) || keyed("F", p.FID) || keyed("S", p.SSN))
            add(p);
    for (const TVehicle& v : vehicles)
        for (const TPerson& p : v.Owners)
            if (keyed("C", p.CustNo) || keyed("P", v.Plate))
                add(p);
    if (people.isEmpty())
        return Reject(row, "Status", "NO RECORD FOUND");
    QString list;
    for (const TPerson& p : people) {
        const bool company = p.Type == "C";
        // Places are counted, so a company's personal values are left blank, not omitted: each
        // person takes 22 values and ends with "~".
        const QStringList fields = {p.CustNo, company ? "C" : "I", company ? QString() : p.First,
                                    company ? QString() : p.Middle, p.Last, company ? QString() : p.Suffix,
                                    company ? QString() : p.DOB, p.FID, company ? "N" : QString(), p.Street1,
                                    p.Street2, p.City, p.State, p.Zip, p.County, QString(), QString(), QString(),
                                    QString(), QString(), QString(), QString()};
        list += fields.join('|') + "~";
    }
    const TPerson& first = people.front();
    row.SetText("CustomerID", first.CustNo);
    row.SetText("CustomerType", first.Type == "C" ? "C" : "I");
    row.SetText("CustomerName", first.Last + "|" + first.First);
    row.SetText("Section9", list);
    row.SetText("Status", "0");
}

void TStateHostRules::AnswerList(TSimRow& row) {
    row.SetText("DMVDate", Day().toString("yyyyMMdd"));
    if (row.GetText("TransType").trimmed().toUpper() != "RLST")
        return Reject(row, "TransStat", "INVALID TRANSACTION TYPE");
    const QString company = row.GetText("CompanyCode").trimmed().toUpper();
    // A date that cannot be read is invalid and leaves that end of the range open.
    const QDate from = QDate::fromString(row.GetText("FromDate").trimmed(), "yyyyMMdd");
    const QDate to = QDate::fromString(row.GetText("ToDate").trimmed(), "yyyyMMdd");
    const QString wanted = row.GetText("ReqTransType").trimmed().toUpper();
    QStringList controls;
    for (auto it = Deals.begin(); it != Deals.end(); ++it) {
        if (!it.key().startsWith(company + "/"))
            continue;
        if ((from.isValid() && it->Processed < from) || (to.isValid() && it->Processed > to))
            continue;
        // P and R narrow the list to that state; with any other value, backed-out deals are listed
        // too.
        if ((wanted == "P" && it->State != 'P') || (wanted == "R" && it->State != 'R'))
            continue;
        // The controls are joined without a separator, so each must fill exactly eight characters:
        // "123" gets five spaces and a longer one is cut.
        controls << it->Main.GetText("Control").trimmed().left(8).leftJustified(8, ' ');
    }
    bool ok = false;
    const int start = qMax(0, row.GetText("RegCertFee").trimmed().toInt(&ok));
    if (controls.isEmpty() || start >= controls.size()) {
        row.SetText("TransStat", "3");
        row.SetText("ControlBlob", QString());
        row.SetText("RegCertFee", QString());
        return;
    }
    const QStringList page = controls.mid(start, PageSize);
    row.SetText("ControlBlob", page.join(QString()));
    // RegCertFee carries the position to go on from. With a PageSize of 10 and 25 controls, the
    // replies return 10 and 20 with status "4", then an empty position with status "0".
    const int next = start + int(page.size());
    const bool more = next < controls.size();
    row.SetText("TransStat", more ? "4" : "0");
    row.SetText("RegCertFee", more ? QString::number(next) : QString());
}

// Pack sizes come from script lines such as "PACK:N Pack=25". Looking one up here does not spend a
// use; 0 means the tag code has no pack rule.
int TStateHostRules::PackOf(const QString& tagCode) const {
    const auto found = Script.constFind("PACK:" + tagCode.trimmed().toUpper());
    return found == Script.constEnd() ? 0 : found->Fields.value("Pack").toInt();
}

// INVUList is a flat list: four leading values, the first being the status, then nine values per
// item. When refused is set, the branches that would book something return first, and Answer then
// fills in the scripted status.
void TStateHostRules::AnswerInventory(TSimRow& row, bool refused) {
    const QString type = row.GetText("TransType").trimmed().toUpper();
    const QString company = row.GetText("CompanyCode").trimmed().toUpper();
    const QStringList fields = row.GetText("INVUList").split('$');
    QStringList reply = fields;
    while (reply.size() < 4)
        reply << QString();
    reply[0] = "0";
    const QString date = Day().toString("yyyyMMdd");
    row.SetText("DMVDate", date);
    row.SetText("PO1Status", "0");
    // Place 2 of the second item is value 4 + 9 * 1 + 2 = 15; places past the end read as empty.
    // Place 4 differs by type: the pack in an INVO reply, the received count in INVR and the
    // paging position in INVT.
    auto item = [&](qsizetype k, int at) { return fields.value(4 + 9 * k + at).trimmed(); };
    // Counting stops at the first item without a tag code, so items after a gap are not worked.
    auto itemCount = [&] {
        qsizetype n = 0;
        while (4 + 9 * n + 1 < fields.size() && !item(n, 1).isEmpty())
            ++n;
        return n;
    };
    // The status stands in the list and in PO1Status, and a refusal has to set both.
    auto refuse = [&](const QString& message) {
        reply[0] = "1";
        row.SetText("INVUList", reply.join('$'));
        Reject(row, "PO1Status", message);
    };
    if (type == "INVO") {
        if (refused)
            return;
        // Every item is checked before an order is made, so the reply carries each known pack and
        // a refused order takes no number. With a pack of 25, a quantity of 75 passes and 60 is
        // refused.
        bool wrongPack = false;
        for (qsizetype k = 0; k < itemCount(); ++k) {
            const int pack = PackOf(item(k, 1));
            if (pack > 0) {
                while (reply.size() <= 4 + 9 * k + 4)
                    reply << QString();
                reply[4 + 9 * k + 4] = QString::number(pack);
                if (item(k, 2).toInt() % pack != 0)
                    wrongPack = true;
            }
        }
        if (wrongPack)
            return refuse("ORDER QUANTITY MUST BE A MULTIPLE OF THE STANDARD PACK");
        const QString po = QString::number(NextPo++);
        QList<TOrderLine> lines;
        for (qsizetype k = 0; k < itemCount(); ++k)
            lines << TOrderLine{item(k, 1), item(k, 2).toInt(), 0, false};
        Orders[company].insert(po, lines);
        reply[1] = po;
        reply[2] = date;
    } else if (type == "INVQ") {
        const QString po = row.GetText("PO1").trimmed();
        auto& orders = Orders[company];
        auto open = [](const QList<TOrderLine>& lines) {
            return std::any_of(lines.begin(), lines.end(), [](const TOrderLine& l) { return !l.Closed; });
        };
        // Without a number the reply names up to ten orders that still have an open line, in PO1
        // onwards, and leaves the item list alone.
        if (po.isEmpty()) {
            int n = 0;
            for (auto it = orders.begin(); it != orders.end() && n < 10; ++it)
                if (open(it.value()))
                    row.SetText(QString("PO%1").arg(++n), it.key());
            if (n == 0) {
                row.SetText("PO1Status", "4");
                row.SetText("Msg1", "NO OPEN PURCHASE ORDERS");
            }
            return;
        }
        if (refused)
            return;
        if (!orders.contains(po))
            return Reject(row, "PO1Status", "PURCHASE ORDER " + po + " NOT FOUND");
        reply = QStringList{"0", po, date, QString()};
        for (const TOrderLine& line : orders.value(po)) {
            if (line.Closed)
                continue;
            // Nine values per line, the same layout the requests use, so that the station's item
            // positions hold.
            reply << QString() << line.TagCode << QString::number(line.Ordered) << QString::number(line.Received) << "0"
                  << QString() << QString() << QString() << QString();
        }
        reply << QString();
    } else if (type == "INVR") {
        if (refused)
            return;
        const QString po = fields.value(1).trimmed();
        // This number is accepted without looking up an order, so nothing is counted as received
        // for it.
        if (po == "99999999") {
            row.SetText("INVUList", reply.join('$'));
            return;
        }
        auto& orders = Orders[company];
        if (!orders.contains(po))
            return refuse("PURCHASE ORDER " + po + " NOT FOUND");
        QList<TOrderLine>& lines = orders[po];
        // A first pass checks all tag codes and a second one books them, so a refusal on the last
        // item leaves the order unchanged.
        for (qsizetype k = 0; k < itemCount(); ++k) {
            auto line = std::find_if(lines.begin(), lines.end(), [&](const TOrderLine& l) { return l.TagCode == item(k, 1); });
            if (line == lines.end())
                return refuse("TAG CODE " + item(k, 1) + " IS NOT ON PURCHASE ORDER " + po);
        }
        for (qsizetype k = 0; k < itemCount(); ++k) {
            auto line = std::find_if(lines.begin(), lines.end(), [&](const TOrderLine& l) { return l.TagCode == item(k, 1); });
            line->Received += item(k, 4).toInt();
            // A line closes when the item is marked "F" or enough has come in: 100 ordered closes
            // after receipts of 60 and 40. Closed lines no longer show in INVQ.
            if (item(k, 0) == "F" || line->Received >= line->Ordered)
                line->Closed = true;
        }
    } else if (type == "INVX" || type == "INVU") {
        if (refused)
            return;
        // INVX books each range under the terminal in place 7, where INVT later looks for it. INVU
        // changes nothing here and is simply answered as accepted.
        if (type == "INVX")
            for (qsizetype k = 0; k < itemCount(); ++k)
                Transfers[company][item(k, 7)] << TRange{item(k, 1), item(k, 2), item(k, 5), item(k, 6)};
    } else if (type == "INVT") {
        const QString terminal = item(0, 7);
        const QString key = item(0, 4);
        QList<TRange>& ranges = Transfers[company][terminal];
        reply = QStringList{"0", QString(), QString(), QString()};
        if (item(0, 8) == "D") {
            ranges.clear();
            reply << QString();
        } else {
            // An empty position converts to 0 and starts at the first range.
            const int start = key.toInt();
            const int page = 10;
            const int end = qMin(int(ranges.size()), start + page);
            for (int i = start; i < end; ++i) {
                const TRange& r = ranges[i];
                reply << QString() << r.TagCode << r.Count << QString() << QString() << r.First << r.Last << QString()
                      << QString();
            }
            // With no range to show, one blank item is begun so that value 8, written next,
            // exists.
            if (end <= start)
                reply << QString() << QString() << QString() << QString() << QString();
            // Value 8 is place 4 of the first item, the same place the request's position is read
            // from. For 23 ranges it returns "10", then "20", then empty on the last page.
            reply[8] = end < ranges.size() ? QString::number(end) : QString();
            reply << QString();
        }
    } else {
        return Reject(row, "PO1Status", "INVALID TRANSACTION TYPE " + type);
    }
    row.SetText("INVUList", reply.join('$'));
}
