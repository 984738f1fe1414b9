/*
 * Fetches deals from the dealer system as XML and writes each one as a scrambled one-line file for
 * the import. Send asks for a deal group by group until one answers with it, then requests the
 * dealer, customer, lien holder and lessor records that belong to it. ScanReply gathers the
 * replies into one tag map, with prefixes keeping equal element names apart, and WriteDealFile
 * lets DealLine turn that map into the line a definition file describes. One connection serves the
 * whole list, and the outcome of a deal goes back to the module as its status.
 */
#include "dealersys/import/KWSRecover.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>

#include "database/catalogue/ImportBounds.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/DealFileScrambler.h"
#include "dealersys/import/KWSProtocol.h"
#include "dealersys/import/XMLImport.h"
#include "dealersys/import/dmdKWS.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "shell/LocaleFormats.h"

namespace {

QString DirFile(const QString& dir, const QString& name) {
    return dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// The fields of a definition line, quotes around a field allowed.
QStringList SplitDefinitionLine(const QByteArray& line) {
    // Empty fields are kept, since DealLine reads them by position: the line a,"b,c",,d gives four
    // fields, the second being "b,c" and the third empty.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted) {
            fields << field;
            field.clear();
        } else if (c != '\r')
            field += QLatin1Char(c);
    }
    fields << field;
    return fields;
}

} // namespace

TKWSRecover::TKWSRecover(TdmdKWS& module, TFolders folders, TLink link, std::function<void(const QString&)> errorLog)
    : Module(module), Folders(std::move(folders)), Link(std::move(link)), ErrorLog(std::move(errorLog)) {}

QString TKWSRecover::XmlEscape(const QString& text) {
    // Working character by character keeps the ampersand of an entity just written from being
    // escaped again: "A&B<" becomes "A&amp;B&lt;".
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

QByteArray TKWSRecover::BuildRequest(TQuery kind, const QString& object, const QString& group, const QString& selection,
                                     const QString& product, const QString& server, const QString& password) {
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    lines << QStringLiteral("<eoapi:Request xmlns:eoapi=\"%1\" version=\"1.0\" ShowUnknownElementErrors=\"No\" TraceLevel=\"0\" "
                            "PreserveControlSequences=\"No\" EliminateNamespace=\"Yes\">")
                 .arg(QLatin1String(KWSProtocol::EoapiNamespace));
    lines << QStringLiteral("<Session>") << QStringLiteral("<Connection>");
    lines << QStringLiteral("<Product>") + XmlEscape(product) + QStringLiteral("</Product>");
    lines << QStringLiteral("<Server>") + XmlEscape(server) + QStringLiteral("</Server>");
    lines << QStringLiteral("<Password>") + XmlEscape(password) + QStringLiteral("</Password>");
    lines << QStringLiteral("<Pooling>No</Pooling>") << QStringLiteral("</Connection>");
    // A single record is asked for by its ItemId, a set by a Selection; the element names of the
    // request follow from that.
    const QString verb = kind == qGet ? QStringLiteral("Get") : QStringLiteral("GetSet");
    const QString key = kind == qGet ? QStringLiteral("ItemId") : QStringLiteral("Selection");
    lines << QLatin1Char('<') + verb + QLatin1Char('>');
    lines << QStringLiteral("<Object>") + XmlEscape(object) + QStringLiteral("</Object>");
    lines << QStringLiteral("<Group>") + XmlEscape(group) + QStringLiteral("</Group>");
    // The selection goes in unescaped because it may hold quotes that are syntax, so callers must
    // escape the values they build into it.
    lines << QLatin1Char('<') + key + QLatin1Char('>') + selection + QStringLiteral("</") + key + QLatin1Char('>');
    lines << QStringLiteral("</") + verb + QLatin1Char('>');
    lines << QStringLiteral("</Session>");
    // The join puts nothing after the last line, so this one brings its own line end, followed by
    // the end-of-text byte.
    lines << QStringLiteral("</eoapi:Request>\r\n") + QLatin1Char(KWSProtocol::EndOfText);
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

QByteArray TKWSRecover::DealRequest(const QString& dealNumber, const QString& group, const QString& product,
                                    const QString& server, const QString& password) {
    // The quotes of the selection are the dealer system's syntax; the deal number is escaped.
    const QString selection = QStringLiteral("WITH ID = \"") + XmlEscape(dealNumber) + QStringLiteral("\" ||1");
    return BuildRequest(qGetSet, QStringLiteral("VehicleSales"), group, selection, product, server, password);
}

QByteArray TKWSRecover::MaskPassword(const QByteArray& request) {
    QByteArray out = request;
    // Ten is the length of "<Password>". BuildRequest escapes "<" inside the password, so the
    // first closing tag found is the real end. The mask has eight stars whatever the length, and a
    // request without both tags is returned unchanged.
    const qsizetype start = out.indexOf("<Password>");
    const qsizetype end = out.indexOf("</Password>");
    if (start >= 0 && end > start)
        out.replace(start + 10, end - start - 10, "********");
    return out;
}

// Adds to the tags without clearing them, so several replies can be merged into one map. On
// malformed XML it returns false, and what was read up to that point stays in the map.
bool TKWSRecover::ScanReply(const QByteArray& reply, const QString& prefix, TTags& tags) {
    QByteArray data = reply;
    // The end-of-text byte and trailing zero bytes are not XML and would make the parser report an
    // error after a good reply.
    while (data.endsWith(KWSProtocol::EndOfText) || data.endsWith('\0'))
        data.chop(1);
    QXmlStreamReader xml(data);
    QStringList names;
    QString text;
    bool inFinance = false;
    QString hostItem, contents;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            names << xml.name().toString();
            text.clear();
            if (names.last() == QLatin1String("PRIVLIBFinanceInsurance")) {
                // Inside this element HostItemID and Contents are collected as a pair and stored
                // at its end under a name built from the item's first two characters, such as
                // Dealer_HostItemID_12_Contents. The prefix is not used here, and other elements
                // inside are ignored.
                inFinance = true;
                hostItem.clear();
                contents.clear();
            }
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            text += xml.text().toString();
        } else if (xml.isEndElement()) {
            const QString name = names.isEmpty() ? QString() : names.takeLast();
            if (name == QLatin1String("PRIVLIBFinanceInsurance")) {
                inFinance = false;
                if (!hostItem.isEmpty())
                    tags.insert(QStringLiteral("Dealer_HostItemID_%1_Contents").arg(hostItem), contents);
            } else if (inFinance && name == QLatin1String("HostItemID")) {
                hostItem = text.left(2);
            } else if (inFinance && name == QLatin1String("Contents")) {
                contents = text;
            } else if (!inFinance) {
                // The last element of a name wins, even when it is empty: "<A>1</A><A/>" leaves no
                // entry for A. A parent element ends up here with empty text too, because the end
                // of its child cleared it.
                if (text.isEmpty())
                    tags.remove(prefix + name);
                else
                    tags.insert(prefix + name, text);
            }
            text.clear();
        }
    }
    return !xml.hasError();
}

void TKWSRecover::SplitName(const QString& name, QString& last, QString& first, QString& middle) {
    first.clear();
    middle.clear();
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    // Without a comma the whole name is the last name and the first name stays empty, which
    // DealLine takes as the sign of a company.
    if (comma < 0) {
        last = name.trimmed();
        return;
    }
    const QString lastPart = name.left(comma).trimmed();
    const qsizetype blank = lastPart.indexOf(QLatin1Char(' '));
    // The gap after the first word shrinks to one blank: "SMITH  JR, JOHN PAUL" gives last "SMITH
    // JR", first "JOHN" and middle "PAUL".
    last = blank < 0 ? lastPart : (lastPart.left(blank) + QLatin1Char(' ') + lastPart.mid(blank + 1).trimmed()).trimmed();
    const QString rest = name.mid(comma + 1).trimmed();
    const qsizetype space = rest.indexOf(QLatin1Char(' '));
    first = space < 0 ? rest : rest.left(space);
    middle = space < 0 ? QString() : rest.mid(space + 1).trimmed();
}

std::optional<QString> TKWSRecover::ConvertValue(QChar type, const QString& value) {
    // An empty value is accepted for every type; without this an absent number would fail the
    // conversion below and with it the whole deal.
    if (value.isEmpty())
        return value;
    QString out = value;
    switch (type.unicode()) {
    case 'A':
    case 'N': {
        // A mileage or year sent as a decimal ("12.0", "2024.") is its whole number: taking the
        // full stop out would make "12.0" a tenfold 120. A fraction other than zeros is no whole
        // number and is not written as one.
        QString digits = value.trimmed();
        if (const qsizetype stop = digits.indexOf(QLatin1Char('.')); stop >= 0) {
            const QString fraction = digits.mid(stop + 1);
            for (const QChar c : fraction)
                if (c != QLatin1Char('0'))
                    return std::nullopt;
            digits.truncate(stop);
        }
        // The number is written anew, so "007" becomes "7". Text that is no number, "1,200" among
        // it, gives no value, and DealLine then gives up the deal.
        bool ok = false;
        const qlonglong n = digits.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        out = QString::number(n);
        break;
    }
    case 'D':
    case 'd':
        // "2024-03-15" becomes "03/15/2024" for D and "03/15/24" for d. A value of another shape
        // is passed on as it came.
        if (value.size() == 10 && value[4] == QLatin1Char('-') && value[7] == QLatin1Char('-'))
            out = value.mid(5, 2) + QLatin1Char('/') + value.mid(8, 2) + QLatin1Char('/') +
                  (type == QLatin1Char('D') ? value.left(4) : value.mid(2, 2));
        break;
    case 'S':
        out = TXMLImport::RemoveLongSet(value);
        break;
    default:
        break;
    }
    // A value never splits the deal line: field and record delimiters become blanks.
    for (QChar& c : out)
        if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return out;
}

bool TKWSRecover::SafeDealNumber(const QString& dealNumber) {
    // The number becomes a file name in WriteDealFile, so just ASCII letters, digits, "#" and "&"
    // pass; a slash, a dot or a blank does not.
    if (dealNumber.isEmpty())
        return false;
    for (const QChar c : dealNumber)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('#') || c == QLatin1Char('&'))))
            return false;
    return true;
}

std::optional<QByteArray> TKWSRecover::DealLine(const QByteArray& definition, TTags tags, const QDate& today,
                                                QString* refusal) {
    // Puts the reason where the caller asked for it, if it did. A value that cannot be converted
    // ends the method without this, so the caller may get no line and an empty reason.
    const auto refuse = [refusal](const QString& why) -> std::optional<QByteArray> {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    // The KPX plug-in stores the line into the registration layout.
    static const TTableDef layout = TMarlowLayouts::Layout(ttRegComm, QStringLiteral("Ver5000"));
    QString last, first, middle;
    // The tags are a copy, so the names can be split in place without the caller seeing it. Each
    // full name is read before its own tag is overwritten with the last name alone.
    SplitName(tags.value(QStringLiteral("Deal_Name1")), last, first, middle);
    tags[QStringLiteral("Deal_FirstName")] = first;
    tags[QStringLiteral("Deal_MiddleName")] = middle;
    tags[QStringLiteral("Deal_Name1")] = last;
    // No first name marks a company, "C"; otherwise it is an individual, "I". The co-buyer is
    // treated the same way below.
    tags[QStringLiteral("Deal_Name")] = first.isEmpty() ? QStringLiteral("C") : QStringLiteral("I");
    SplitName(tags.value(QStringLiteral("Deal_CoName1")), last, first, middle);
    tags[QStringLiteral("Deal_CoFirstName")] = first;
    tags[QStringLiteral("Deal_CoMiddleName")] = middle;
    tags[QStringLiteral("Deal_CoName1")] = last;
    tags[QStringLiteral("Deal_CoBuyer")] = first.isEmpty() ? QStringLiteral("C") : QStringLiteral("I");
    // The age counts days and is replaced by the date that many days ago: 30 on March 31 gives
    // March 1. Anything but digits, or nothing at all, gives an empty value.
    const QString age = tags.value(QStringLiteral("Deal_Age"));
    bool digits = !age.isEmpty();
    for (const QChar c : age)
        digits = digits && c.isDigit();
    tags[QStringLiteral("Deal_Age")] = digits ? TLocaleFormats::DateToStr(today.addDays(-age.toLongLong())) : QString();

    QList<QByteArray> lines = definition.split('\n');
    QStringList values;
    // The first line of the definition is passed over. In the others, counting from 0, field 1 is
    // the type, field 2 the registration column and field 3 the tag.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const QStringList fields = SplitDefinitionLine(lines[i]);
        const QString tag = fields.value(3);
        const QString typeText = fields.value(1);
        // A tag the replies did not bring gives an empty value that still takes its place, so the
        // later values stay in their columns.
        const auto value = ConvertValue(typeText.isEmpty() ? QChar() : typeText[0], tags.value(tag));
        if (!value)
            return std::nullopt;
        // The size is checked after conversion, on what would really be written. A name the layout
        // does not know has no bounds to check.
        if (const TFieldDef* column = layout.Field(fields.value(2).trimmed()))
            if (const auto why = TImportBounds::ValueBreach(column->Type, column->Name, value->size()))
                return refuse(QStringLiteral("Deal %1: %2").arg(tags.value(QStringLiteral("Deal_DealNo")).left(20), *why));
        values << *value;
    }
    // Latin-1 has one byte per character, so the size compared here is the length of the record
    // itself.
    QByteArray line = values.join(QLatin1Char(',')).toLatin1();
    if (line.size() > MaxDealLine)
        return refuse(QStringLiteral("Deal %1: the deal line of %2 bytes is longer than the %3 a KPX deal file record holds")
                          .arg(tags.value(QStringLiteral("Deal_DealNo")).left(20))
                          .arg(line.size())
                          .arg(MaxDealLine));
    return line;
}

void TKWSRecover::Error(const QString& text) const {
    TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
    if (ErrorLog)
        ErrorLog(text);
}

void TKWSRecover::SaveReply(const QString& path, const QByteArray& reply) const {
    // The earlier copy is replaced only on commit, so a failed write leaves it as it was. Failure
    // is not reported, and the recovery goes on without the copy.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(reply) >= 0)
        f.commit();
}

std::optional<QByteArray> TKWSRecover::Exchange(const QByteArray& request, int timeout) {
    // Saved before sending, so the request can be looked up even when no answer comes. The
    // password is masked in the file alone; the link gets the request as built.
    SaveReply(DirFile(Folders.DataRoot, QStringLiteral("XML_Last_Request.xml")), MaskPassword(request));
    // A link without an exchange function is treated like one that timed out.
    const auto reply = Link.Exchange ? Link.Exchange(request, timeout) : std::nullopt;
    if (!reply) {
        if (ErrorLog)
            ErrorLog(QStringLiteral("Timeout while waiting for XML reply."));
        return std::nullopt;
    }
    SaveReply(DirFile(Folders.DataRoot, QStringLiteral("XML_Last_Reply.xml")), *reply);
    return reply;
}

bool TKWSRecover::WriteDealFile(const QString& dealNumber, const TTags& tags) {
    if (Folders.ImportDir.isEmpty() || !SafeDealNumber(dealNumber))
        return false;
    // The definition is chosen by the import extension in upper case: "kpx" reads QZ_KPX.CSV.
    const QString defPath = DirFile(Folders.ImportFolder, QStringLiteral("QZ_%1.CSV").arg(Folders.ImportExt.toUpper()));
    QFile def(defPath);
    if (!def.open(QIODevice::ReadOnly)) {
        TMessages::Instance().MessageDlg(QStringLiteral("File Not Found ") + defPath, TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }
    QString refusal;
    const auto line = DealLine(def.readAll(), tags, TClock::Instance().Now().date(), &refusal);
    if (!line) {
        // A value that could not be converted leaves no reason, so nothing is logged for it; the
        // deal still ends with the problem status in Send.
        if (!refusal.isEmpty() && ErrorLog)
            ErrorLog(refusal);
        return false;
    }
    QByteArray data = *line;
    // The line is scrambled last, since the checks on its contents and length need the plain text.
    TDealFileScrambler().ScrambleFixedKey(data);
    QSaveFile out(DirFile(Folders.ImportDir, dealNumber + QStringLiteral(".kpx")));
    // Returning before the commit discards the temporary file, so the import folder never gets a
    // partly written deal.
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
        return false;
    return out.commit();
}

void TKWSRecover::Send() {
    const QStringList deals = Module.DealNumbers();
    // An empty list, or one whose first number is empty, ends the call before any connection is
    // opened.
    if (deals.isEmpty() || deals.first().isEmpty())
        return;
    const TdmdKWS::TConnection c = Module.Connection();
    if (!Link.Open || !Link.Open(c.HostDmsIpAddress, c.PortNumber)) {
        Error(QStringLiteral("Could not connect to Host DMS IP Address ") + c.HostDmsIpAddress);
        return;
    }
    const QStringList groups = Module.Groups();
    for (const QString& deal : deals) {
        bool found = false;
        // These two describe the last reply received for the deal: whether it could be parsed, and
        // whether it reported neither an error nor a message. They decide the follow-up requests
        // and the status further down.
        bool scanned = false;
        bool emptyAnswer = false;
        TTags tags;
        QString group;
        for (const QString& g : groups) {
            if (found)
                break;
            if (deal.isEmpty())
                continue;
            Module.SetStatus(deal, StatusRecovering);
            const auto reply = Exchange(DealRequest(deal, g, c.ProductName, c.ProductServerName, c.ProductServerPassword),
                                        c.TimeOut);
            if (!reply)
                continue;
            SaveReply(DirFile(Folders.WSXMLPath, QStringLiteral("XML_Deal_Reply.xml")), *reply);
            // What an earlier group answered must not mix with this reply.
            tags.clear();
            // The end byte is left out of the size: a reply of 325 bytes plus that byte still
            // counts as 325, which is not more than the limit and so holds no deal.
            const qsizetype size = reply->endsWith(KWSProtocol::EndOfText) ? reply->size() - 1 : reply->size();
            if (ScanReply(*reply, QStringLiteral("Deal_"), tags)) {
                scanned = true;
                const QString code = tags.value(QStringLiteral("Deal_ErrorCode"));
                const QString message = tags.value(QStringLiteral("Deal_ErrorMessage"));
                // An error code of "0" or a missing message is not enough, because a reply without
                // a deal can look the same; the size has to tell them apart.
                found = (code == QLatin1String("0") || message.isEmpty()) && size > KWSProtocol::EmptyDealReplySize;
                emptyAnswer = code == QLatin1String("0") && message.isEmpty();
            } else {
                scanned = false;
                TMessages::Instance().MessageDlg(QStringLiteral("XML Scanner could not initialized "), TMsgKind::Error,
                                                 TMsgButtons::Ok);
                // A reply that cannot be parsed is judged by its size alone. With scanned false,
                // the customer and lien holder requests below are skipped, as their numbers come
                // from the tags.
                found = size > KWSProtocol::EmptyDealReplySize;
            }
            if (found)
                group = g;
        }
        if (!found) {
            // With no groups nothing was asked at all; otherwise an error-free reply without a
            // deal means not found, and the rest, a timeout with no earlier reply included, is a
            // problem.
            Module.SetStatus(deal, groups.isEmpty() ? StatusNoGroups : emptyAnswer ? StatusNotFound : StatusProblem);
            continue;
        }
        // The follow-up requests go to the group in which the deal was found.
        auto request = [&](TQuery kind, const QString& object, const QString& selection) {
            return Exchange(BuildRequest(kind, object, group, selection, c.ProductName, c.ProductServerName,
                                         c.ProductServerPassword),
                            c.TimeOut);
        };
        const auto dealer = request(qGetSet, QStringLiteral("PRIVLIBFinanceInsurance"), QStringLiteral("'DNA'"));
        if (dealer)
            SaveReply(DirFile(Folders.WSXMLPath, QStringLiteral("XML_Dealer_Reply.xml")), *dealer);
        std::optional<QByteArray> owner, coOwner, lien, lessor;
        if (scanned) {
            const QString cust = tags.value(QStringLiteral("Deal_CustNo"));
            const QString coCust = tags.value(QStringLiteral("Deal_CoCustNo"));
            const QString finance = tags.value(QStringLiteral("Deal_FinanceSource"));
            const QString institute = tags.value(QStringLiteral("Deal_FinInstituteCode"));
            // The reply is assigned inside the condition, so a copy is saved only when one came.
            // The number is escaped here because BuildRequest takes the selection as it is.
            if (!cust.isEmpty() && (owner = request(qGet, QStringLiteral("Customer"), QStringLiteral("4*") + XmlEscape(cust))))
                SaveReply(DirFile(Folders.DataRoot, QStringLiteral("XML_Owner_Reply.xml")), *owner);
            if (!coCust.isEmpty() &&
                (coOwner = request(qGet, QStringLiteral("Customer"), QStringLiteral("4*") + XmlEscape(coCust))))
                SaveReply(DirFile(Folders.DataRoot, QStringLiteral("XML_CoOwner_Reply.xml")), *coOwner);
            if (!finance.isEmpty() &&
                (lien = request(qGet, QStringLiteral("Customer"), QStringLiteral("3*") + XmlEscape(finance))))
                SaveReply(DirFile(Folders.DataRoot, QStringLiteral("XML_LienHolder_Reply.xml")), *lien);
            // When lessor and lien holder are the same institute, the reply already at hand is
            // used again instead of a second request, and is scanned once under each prefix.
            if (!institute.isEmpty() && institute != finance) {
                if ((lessor = request(qGet, QStringLiteral("Customer"), QStringLiteral("3*") + XmlEscape(institute))))
                    SaveReply(DirFile(Folders.WSXMLPath, QStringLiteral("XML_Lessor_Reply.txt")), *lessor);
            } else if (!institute.isEmpty()) {
                lessor = lien;
            }
        }
        // Scanned without a prefix, since the finance items carry their own "Dealer_" names. A
        // missing reply just leaves its tags out, and the deal file is still written.
        if (dealer)
            ScanReply(*dealer, QString(), tags);
        if (owner)
            ScanReply(*owner, QStringLiteral("Owner_"), tags);
        if (coOwner)
            ScanReply(*coOwner, QStringLiteral("CoOwner_"), tags);
        if (lien)
            ScanReply(*lien, QStringLiteral("LienHolder_"), tags);
        if (lessor)
            ScanReply(*lessor, QStringLiteral("Lessor_"), tags);
        Module.SetStatus(deal, WriteDealFile(deal, tags) ? StatusRecovered : StatusProblem);
    }
    // A deal that was not found continues the loop and does not leave it, so the link is closed
    // here once, after the last deal.
    if (Link.Close)
        Link.Close();
}
