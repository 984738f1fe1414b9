/*
 * Answers one XML request at a time from fixed tables, keeping no state between requests. The
 * request is reduced to a few text fields, its object name picks the branch, and the branch looks
 * up a deal or customer and builds a flat reply. Some deal numbers are special and steer the size
 * of the reply or suppress it. The customer numbers and finance codes in the deals lead to the
 * keys of the customer table, so the two tables have to be changed together.
 */
#include "external/dmshost/DmsWebSuite.h"

#include <QMap>
#include <QXmlStreamReader>

namespace {

struct TRequest {
    QString Object, Group, Selection, ItemId, Password;
    bool Valid = false;
};

// Goes by element name alone, whatever the nesting or namespace. A parse error also ends the loop,
// and Valid then stays false.
TRequest Parse(const QByteArray& text) {
    TRequest r;
    QXmlStreamReader xml(text);
    QString current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            current = xml.name().toString();
        else if (xml.isCharacters() && !xml.isWhitespace()) {
            // The reader may hand over the text of one element in several pieces, so the pieces
            // are appended rather than assigned.
            const QString t = xml.text().toString();
            if (current == QLatin1String("Object"))
                r.Object += t;
            else if (current == QLatin1String("Group"))
                r.Group += t;
            else if (current == QLatin1String("Selection"))
                r.Selection += t;
            else if (current == QLatin1String("ItemId"))
                r.ItemId += t;
            else if (current == QLatin1String("Password"))
                r.Password += t;
        } else if (xml.isEndElement())
            current.clear();
    }
    r.Valid = !xml.hasError();
    return r;
}

// The ampersand has to be replaced first; otherwise the "&" of a fresh "&lt;" would itself be
// escaped.
QByteArray Escape(const QString& s) {
    QString out = s;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return out.toUtf8();
}

QByteArray Reply(const QList<std::pair<const char*, QString>>& fields) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reply>";
    for (const auto& [name, value] : fields)
        out += QByteArray("<") + name + ">" + Escape(value) + "</" + name + ">";
    return out + "</Reply>";
}

// Expects a reply that ends with the closing Reply tag. For size 325 the 8-byte tag is cut off,
// blanks fill up to 317 bytes and the tag goes back on. A reply that is already longer keeps its
// length.
QByteArray Padded(QByteArray reply, int size) {
    // Blanks before the closing tag bring the reply to its size.
    const QByteArray tail = "</Reply>";
    reply.chop(tail.size());
    while (reply.size() + tail.size() < size)
        reply += ' ';
    return reply + tail;
}

// The fields are sent in the order they are listed here, and the "BIG" answer also relies on their
// positions.
struct TDeal {
    const char* Group;
    QList<std::pair<const char*, QString>> Fields;
};

const QMap<QString, TDeal>& Deals() {
    static const QMap<QString, TDeal> deals = {
        {"12345", {"EAST", {{"ErrorCode", "0"}, {"ErrorMessage", ""}, {"DealNo", "12345"}, {"Name1", "HARPER JR, ELLEN M"},
                            {"CoName1", "HARPER, SAM"}, {"CustNo", "501"}, {"FinanceSource", "77"}, {"FinInstituteCode", "77"},
                            {"Vin", "1FTEX1EP5FKD00001"}, {"Year", "2024"}, {"Make", "FORD"}, {"Mileage", "12.0"},
                            {"DealType", "P"}, {"ContractDate", "2026-12-01"}, {"LienDate", "2026-11-28"},
                            {"Comment", "A purchase financed by the credit union of the maker group."}}}},
        {"20001", {"WEST", {{"ErrorCode", "0"}, {"ErrorMessage", ""}, {"DealNo", "20001"}, {"Name1", "ASHGROVE, PAUL"},
                            {"CustNo", "502"}, {"FinanceSource", "88"}, {"FinInstituteCode", "99"}, {"Vin", "2HGFC2F51MH510022"},
                            {"Year", "2025"}, {"Make", "HONDA"}, {"DealType", "L"}, {"ContractDate", "2026-12-03"},
                            {"Comment", "A lease whose lessor differs from the finance source of the deal."}}}},
    };
    return deals;
}

// Takes what stands between the first two double quotes: DN = "12345" gives 12345. With fewer than
// two quotes the result is empty, which matches no deal.
QString DealNumberOf(const QString& selection) {
    const qsizetype a = selection.indexOf(QLatin1Char('"'));
    const qsizetype b = selection.indexOf(QLatin1Char('"'), a + 1);
    return a >= 0 && b > a ? selection.mid(a + 1, b - a - 1) : QString();
}

} // namespace

std::optional<QByteArray> TDmsWebSuite::Answer(const QByteArray& request) {
    const TRequest r = Parse(request);
    if (!r.Valid)
        return Reply({{"ErrorCode", "9"}, {"ErrorMessage", "Request is not well-formed"}});
    if (r.Object == QLatin1String("VehicleSales")) {
        const QString deal = DealNumberOf(r.Selection);
        // Checked before the group, so this deal number stays unanswered for every group.
        if (deal == QLatin1String("SLOW"))
            return std::nullopt;
        // The last three digits of the deal number are the wanted size in bytes: "PAD326" gives
        // 326.
        if (r.Group == QLatin1String("EAST") && (deal == QLatin1String("PAD325") || deal == QLatin1String("PAD326")))
            return Padded(Reply({{"ErrorCode", "0"}, {"ErrorMessage", ""}, {"DealNo", deal}}), deal.right(3).toInt());
        if (r.Group == QLatin1String("EAST") && deal == QLatin1String("BIG")) {
            // This is a copy, so the edits below leave the shared table alone. Index 2 is DealNo
            // and the last field is Comment; moving them in the table would change the wrong
            // values here.
            QList<std::pair<const char*, QString>> fields = Deals()["12345"].Fields;
            fields[2].second = QStringLiteral("BIG");
            fields.last().second = QString(17000, QLatin1Char('x'));
            return Reply(fields);
        }
        const auto it = Deals().find(deal);
        // A deal asked for under another group, such as 12345 under "WEST", is treated like an
        // unknown one: error code 0 and no DealNo, so a caller can't tell from the code alone that
        // nothing was found.
        if (it != Deals().end() && r.Group == QLatin1String(it->Group))
            return Reply(it->Fields);
        return Reply({{"ErrorCode", "0"}, {"ErrorMessage", ""}});
    }
    // This reply nests its fields one level deeper than Reply can build, so it is written out.
    // Group and selection play no part in it.
    if (r.Object == QLatin1String("PRIVLIBFinanceInsurance"))
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reply><PRIVLIBFinanceInsurance><HostItemID>DN</HostItemID>"
                          "<Contents>EASTMOOR MOTORS</Contents></PRIVLIBFinanceInsurance></Reply>");
    if (r.Object == QLatin1String("Customer")) {
        // The keys are matched whole against ItemId. Deal 20001 leads to "4*502" through CustNo,
        // to "3*88" through FinanceSource and to "3*99" through FinInstituteCode. Some entries
        // lack fields such as Zip, and those elements are then absent from the reply rather than
        // empty.
        static const QMap<QString, QList<std::pair<const char*, QString>>> customers = {
            {"4*501", {{"Address", "114 ALDER RUN"}, {"City", "BRAMBLE FALLS"}, {"State", "QZ"}, {"Zip", "55410"}, {"County", "ALDER"}}},
            {"4*502", {{"Address", "7 HARBOR LN"}, {"City", "WEST QUILL"}, {"State", "QZ"}, {"Zip", "55422"}}},
            {"3*77", {{"Name", "EASTMOOR CREDIT UNION"}, {"Address", "9 CIVIC SQ"}, {"City", "BRAMBLE FALLS"}, {"State", "QZ"}, {"Zip", "55410"}}},
            {"3*88", {{"Name", "QUILL BANK"}, {"City", "WEST QUILL"}, {"State", "QZ"}}},
            {"3*99", {{"Name", "QUILL AUTO LEASING"}, {"Address", "500 LEDGER WAY"}, {"City", "WEST QUILL"}, {"State", "QZ"}, {"Zip", "55423"}}},
        };
        const auto it = customers.find(r.ItemId);
        if (it != customers.end())
            return Reply(*it);
        return Reply({{"ErrorCode", "4"}, {"ErrorMessage", "Customer not found"}});
    }
    return Reply({{"ErrorCode", "8"}, {"ErrorMessage", "Unknown object"}});
}
