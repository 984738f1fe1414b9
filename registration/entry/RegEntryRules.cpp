/*
 * Holds the entry form's decisions as functions that work on the values given to them and change
 * no form or table. Validate is the centre: it takes a control's rule, reads texts, codes and
 * check marks through the view and the deal's state from TRegDeal, and returns a status. The other
 * functions decide which deals can be sent, build status, message and fee texts, filter typed
 * keys, and prepare template values. Conditions that do not apply mostly give a valid or empty
 * result, so callers need not test them first.
 */
#include "registration/entry/RegEntryRules.h"

#include <QLocale>

#include "database/modules/RegDataModule.h"
#include "registration/entry/RegText.h"
#include "shell/forms/ValControlItem.h"

namespace RegEntryRules {

namespace {

using RegText::In;
using RegText::Number;
TValStatus Required(const QString& text) { return TValControlItem::IsNull(text) ? vsInvalid : vsValid; }
// A field whose condition does not hold is valid whatever it contains, even when empty.
TValStatus RequiredIf(bool condition, const QString& text) { return condition ? Required(text) : vsValid; }
// The C locale keeps the point as decimal mark and adds no group separators, so the commas are put
// in by hand from the right. -1234567.5 becomes "1234567.50", then "1234,567.50", then
// "-$1,234,567.50". Stopping above 0 keeps "123.00" free of a leading comma.
QString Money(double amount) {
    const QLocale c = QLocale::c();
    QString text = c.toString(qAbs(amount), 'f', 2);
    // Group the whole part in thousands.
    const qsizetype dot = text.indexOf(u'.');
    for (qsizetype at = dot - 3; at > 0; at -= 3)
        text.insert(at, u',');
    return (amount < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + text;
}
// Accepts the usual ways of writing money, including parentheses for a negative: "($1,250.00)"
// gives -1250. Text that is no number gives 0.
double Amount(const QString& text) {
    QString clean = text;
    clean.remove(u'$').remove(u',').remove(u' ');
    const bool negative = clean.startsWith(u'(') && clean.endsWith(u')');
    if (negative)
        clean = clean.mid(1, clean.size() - 2);
    const double value = clean.toDouble();
    return negative ? -value : value;
}

} // namespace

// "R" can be sent from a station that is not F&I; the other letters from either kind.
bool IsSendable(QChar letter, bool stationFnI) {
    static const QString fni = QStringLiteral("CEFNOVWX");
    return fni.contains(letter) || (!stationFnI && letter == u'R');
}

// Not the same set as IsSendable: "R" has the mark at every station, and "X" can be sent but has
// none.
bool HasCheckMark(QChar letter) { return QStringLiteral("CEFNORVW").contains(letter); }

int CountReadyToSend(const QList<TListed>& list, bool stationFnI, bool& missing) {
    missing = false;
    int ready = 0;
    for (const TListed& item : list) {
        if (item.Control.trimmed().isEmpty()) {
            missing = true;
            continue;
        }
        if (IsSendable(item.Letter, stationFnI) && !item.AwaitsRecovery)
            ++ready;
    }
    return ready;
}

QString ReadyText(int ready) { return QStringLiteral("%1 ready to transmit").arg(ready); }

QString DocStatusText(int docStatus) {
    switch (docStatus) {
    case 0: return QStringLiteral("PENDING");
    case 1: return QStringLiteral("SAVED");
    case 2: return QStringLiteral("REVIEW");
    case 3: return QStringLiteral("APPROVED");
    case 4: return QStringLiteral("REJECTED");
    case 6: return QStringLiteral("SENT TO DMV");
    // Codes without a text, 5 among them, give an empty string.
    default: return QString();
    }
}

// Just the first character counts, and an empty letter matches none.
bool WorksDocuments(const QString& letter) { return In(letter.left(1), {"J", "O", "P", "R", "T", "Y"}); }

QString StatusText(const QString& letter, const QString& tagCode, int docStatus) {
    QString text = TRegDataModule::GetTransactionStatusString(letter);
    // The documents part appears for these letters alone, and not for tag code "X". Letter "R"
    // with status 3 ends in " - DOCS APPROVED".
    if (In(letter.left(1), {"P", "R", "T"}) && tagCode != u"X")
        text += QStringLiteral(" - DOCS ") + DocStatusText(docStatus);
    return text;
}

// The messages are filled from the front, so the first empty one ends the list: "A", "", "B" gives
// just "A".
QStringList MessageLines(const QString (&msgs)[10]) {
    QStringList lines;
    int first = 0;
    // A first message with "D" as its fifth character is left out. The length is tested first so
    // that the index stays in range.
    if (msgs[0].size() >= 5 && msgs[0][4] == u'D')
        first = 1;
    for (int i = first; i < 10; ++i) {
        if (msgs[i].isEmpty())
            break;
        lines << msgs[i];
    }
    return lines;
}

QString FeeLine(const QString& label, double amount) {
    // Label flush left in 25 places, amount flush right in 20, so the amounts line up in a
    // fixed-width font. A longer label is not cut and pushes its amount to the right.
    return QStringLiteral("%1%2").arg(label, -25).arg(Money(amount), 20);
}

// leaseMail and eftAmount are in hundredths, while the amounts inside section9 are taken as they
// stand. With leaseMail "500", section9 "AB|12.50" and eftAmount "10000", the lines show $5.00,
// $12.50 and a total of $105.00. The total is eftAmount plus leaseMail, not a sum of the lines.
QStringList FeeLines(const QString& section9, const QString& leaseMail, const QString& eftAmount,
                     const std::function<QString(const QString&)>& serviceLabel) {
    QStringList lines;
    if (!leaseMail.trimmed().isEmpty())
        lines << FeeLine(QStringLiteral("QA PROCESS FEE"), leaseMail.toDouble() / 100);
    QString fees = section9;
    // What follows "@" is no part of the fee fields.
    if (const qsizetype at = fees.indexOf(u'@'); at >= 0)
        fees = fees.left(at);
    const QStringList fields = fees.split(u';');
    // At most the first ten fields are read, and a skipped one still uses up its place.
    for (int i = 0; i < 10 && i < fields.size(); ++i) {
        const QString& field = fields[i];
        if (field.isEmpty() || field.contains(QLatin1String("QAQ")))
            continue;
        const QStringList parts = field.split(u'|');
        const QString label = serviceLabel ? serviceLabel(parts.value(0)) : QString();
        // value() gives an empty text for a missing part, so a field without an amount shows as
        // $0.00.
        lines << FeeLine(label, parts.value(1).trimmed().toDouble());
    }
    if (!eftAmount.trimmed().isEmpty()) {
        double total = eftAmount.toDouble() / 100;
        if (!leaseMail.trimmed().isEmpty())
            total += leaseMail.toDouble() / 100;
        lines << FeeLine(QStringLiteral("TOTAL FEES: "), total);
    }
    return lines;
}

// Empty passes, because whether a number is needed is the DL rule's matter. The comparison with
// '0' and '9' accepts ASCII digits only, unlike QChar::isDigit.
bool IsValidDLNumber(const QString& text) {
    if (text.isEmpty())
        return true;
    if (text.size() != 9)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Works in both directions, so either control of a pair finds the other; other names give an empty
// string. The pairs are built once. The lien customer numbers begin with "cbLien", not "EditLien"
// like their licences.
QString DLPartner(const QString& name) {
    static const QList<std::pair<QString, QString>> pairs = [] {
        QList<std::pair<QString, QString>> p;
        for (int n = 1; n <= 4; ++n)
            p << std::pair{QStringLiteral("edOwn%1DL").arg(n), QStringLiteral("edOwn%1CustNo").arg(n)};
        for (int n = 1; n <= 2; ++n) {
            p << std::pair{QStringLiteral("edLessee%1DL").arg(n), QStringLiteral("edLessee%1CustNo").arg(n)};
            p << std::pair{QStringLiteral("EditLien%1DL").arg(n), QStringLiteral("cbLien%1CustNo").arg(n)};
        }
        return p;
    }();
    for (const auto& [dl, custNo] : pairs) {
        if (name == dl)
            return custNo;
        if (name == custNo)
            return dl;
    }
    return QString();
}

// Returns vsOptional for controls that are never checked, and vsValid both for good content and
// for a rule that does not apply to this deal.
TValStatus Validate(TRegRule rule, const QString& name, const TRegRuleView& view, const TRegDeal& deal) {
    const QString text = view.Text(name);
    switch (rule) {
    case TRegRule::Required:
        return Required(text);
    case TRegRule::Optional:
    case TRegRule::AlwaysStop:
        return vsOptional;
    case TRegRule::AlwaysValid:
        return vsValid;
    case TRegRule::VIN:
        return text.isEmpty() || text.contains(u'?') ? vsInvalid : vsValid;
    case TRegRule::MakeText:
        return text.isEmpty() || text == u" ()" ? vsInvalid : vsValid;
    case TRegRule::GVW:
        // "26000" passes, while "26500" and an empty field do not.
        return Required(text) == vsInvalid || Number(text) % 1000 != 0 ? vsInvalid : vsValid;
    case TRegRule::Salvage:
        return RequiredIf(deal.CompanyType == u"S", text);
    case TRegRule::ConsRequired:
        return RequiredIf(deal.CompanyType == u"C", text);
    case TRegRule::ConsNo:
        // An empty number fails too, since its length is not 8; other companies' deals pass with
        // any text.
        return deal.CompanyType == u"C" && text.size() != 8 ? vsInvalid : vsValid;
    case TRegRule::SalesPrice:
        // The small tolerance keeps a price of exactly 0.01 from failing through floating-point
        // rounding.
        return Amount(text) < 0.01 - 1e-9 ? vsInvalid : vsValid;
    case TRegRule::USDOT:
        // The number may be missing unless all three conditions hold. The weight limit is
        // exclusive: 26000 passes without a number, 26001 does not.
        return text.isEmpty() && view.Code("mcbVehType") == u"C" && view.Code("MapComboBoxCommercial") == u"Y" &&
                       Number(view.Text("edGVW")) > 26000
                   ? vsInvalid
                   : vsValid;
    // A licence and its customer number are judged together, so both controls get the same status.
    // One of them is enough, but a licence that is given must be well formed: "12345" fails even
    // beside a customer number.
    case TRegRule::DL: {
        const bool isLicence = name.contains(QLatin1String("DL"));
        const QString partner = DLPartner(name);
        const QString licence = isLicence ? text : view.Text(partner);
        const QString custNo = isLicence ? view.Text(partner) : text;
        if (licence.isEmpty() && custNo.isEmpty())
            return vsInvalid;
        return IsValidDLNumber(licence) ? vsValid : vsInvalid;
    }
    case TRegRule::SSN:
        return text.size() == 9 ? vsValid : vsInvalid;
    case TRegRule::OwnerRes:
        return RequiredIf(view.Checked("cbCreateOwn1") || view.Checked("cbCreateOwn2"), text);
    case TRegRule::Owner2Addr:
        return RequiredIf(view.Checked("cbCreateOwn2"), text);
    case TRegRule::Owner3Addr:
        return RequiredIf(view.Checked("cbCreateOwn3"), text);
    case TRegRule::Owner4Addr:
        return RequiredIf(view.Checked("cbCreateOwn4"), text);
    case TRegRule::LesseeRes:
        return RequiredIf(view.Checked("cbCreateLse1") || view.Checked("cbCreateLse2"), text);
    case TRegRule::IssuePlateType:
        return RequiredIf(!In(deal.TagCode, {"L", "T", "X"}), text);
    case TRegRule::NumRegCards:
        return RequiredIf(!deal.Renewal && deal.TagCode != u"X", text);
    case TRegRule::NewPlate:
        // A deal that issues a plate is not ready without one, however its plate type came.
        return RequiredIf(In(deal.TagCode, {"N", "TR", "WR"}) && In(deal.Letter.left(1), {"I", "J", "N", "O"}), text);
    case TRegRule::Certificate:
        return deal.TagCode == u"X" || deal.VehTransmissionType == u"Y" ? Required(text) : vsInvalid;
    case TRegRule::LienNo:
        if (Required(text) == vsInvalid)
            return vsInvalid;
        // Code "P" is refused while a REGT deal has not reached "T", and accepted afterwards.
        return view.Code(name) == u"P" && deal.TransType == u"REGT" && deal.Letter != u"T" ? vsInvalid : vsValid;
    case TRegRule::LienVer:
        return deal.TransType == u"REGT" && deal.Letter != u"T" &&
                       In(deal.CompanyCoType, {"C", "D", "M", "T", "V", "W"}) && !view.Checked(name)
                   ? vsInvalid
                   : vsValid;
    // The lien's position comes from the digit after "LIEN" in the control's name, in either case
    // of letters. For "EditLien2First" that is 2, so the field is required from two liens on; with
    // one lien it passes empty. A name without such a digit is never required.
    case TRegRule::LienNumber: {
        const int liens = Number(view.Code("mcbLiens"));
        if (deal.Renewal || !view.ParentVisible(name) || liens <= 0)
            return vsValid;
        const QString upper = name.toUpper();
        const qsizetype at = upper.indexOf(QLatin1String("LIEN"));
        const QChar digit = at >= 0 && at + 4 < upper.size() ? upper[at + 4] : QChar();
        const int d = digit.isDigit() ? digit.digitValue() : 0;
        return RequiredIf(d > 0 && liens >= d, text);
    }
    case TRegRule::RenRequired:
        // A field whose parent is hidden passes, as the clerk could not fill it in. The next two
        // rules keep to this as well.
        return RequiredIf(deal.Renewal && deal.Letter != u"T" && view.ParentVisible(name), text);
    case TRegRule::RenTR:
        return RequiredIf(deal.Renewal && view.ParentVisible(name) && view.Code("mcbRenewalType") == u"SR", text);
    case TRegRule::RenInsType:
        return RequiredIf(deal.Renewal && view.ParentVisible(name) && view.Code("mcbOwn1Type") != u"G", text);
    }
    return vsValid;
}

// One letter is enough: "a" becomes "AND" and "o" becomes "OR". Other text comes back unchanged.
QString Connector(const QString& typed) {
    if (typed.startsWith(u'A', Qt::CaseInsensitive))
        return QStringLiteral("AND");
    if (typed.startsWith(u'O', Qt::CaseInsensitive))
        return QStringLiteral("OR");
    return typed;
}

// "150" becomes "100". Text that is not a whole number, such as "12.5", is left as typed.
QString CapPercent(const QString& typed) {
    bool ok = false;
    const int value = typed.toInt(&ok);
    return ok && value > 100 ? QStringLiteral("100") : typed;
}

// The century turns after 29: 29 gives 2029 and 30 gives 1930.
int TwoDigitYear(const QString& text) {
    const int n = Number(text);
    return n > 29 ? 1900 + n : 2000 + n;
}

// Checks the characters but not the length, so an empty text passes. I, O and Q are refused, as
// VINs do not use them, and so is the "?" that TemplateValue puts in.
bool VinLettersValid(const QString& vin) {
    for (const QChar c : vin) {
        const char l = c.toUpper().toLatin1();
        if (!((l >= '0' && l <= '9') || (l >= 'A' && l <= 'Z')) || l == 'I' || l == 'O' || l == 'Q')
            return false;
    }
    return true;
}

// Four characters are taken as the full year and any other length as a short one: "1985" and "85"
// both give 1985. Empty text gives no year, not 2000.
std::optional<int> YearFromText(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    if (text.size() == 4)
        return Number(text);
    return TwoDigitYear(text);
}

// Takes the code out of a text that MakeText built: "ACME (AC)" gives "AC". Without "(" the text
// comes back whole; with no ")" after it, the rest of the text is taken.
QString TextInParentheses(const QString& text) {
    const qsizetype open = text.indexOf(u'(');
    if (open < 0)
        return text;
    const qsizetype close = text.indexOf(u')');
    return close > open ? text.mid(open + 1, close - open - 1) : text.mid(open + 1);
}

QString MakeText(const QString& fullName, const QString& code) {
    // Without a code the result is empty, so no text with empty parentheses arises that the
    // MakeText rule would have to refuse.
    return code.isEmpty() ? QString() : QStringLiteral("%1 (%2)").arg(fullName, code);
}

// "12345-6789" gives "12345"; fewer than five characters give an empty key.
QString ZipKey(const QString& text) {
    const QString five = text.left(5);
    return five.size() == 5 ? five : QString();
}

// Chooses which plate types a vehicle's use and body leave open. With either one missing, or a
// pair not listed here, the default result is returned and Applies is not set.
TPlateNarrowing NarrowPlateTypes(const QString& use, const QString& body, const QString& tagCode) {
    TPlateNarrowing n;
    if (use.isEmpty() || body.isEmpty())
        return n;
    if (use == u"T") {
        n.Applies = true;
        n.InventoryClass = QStringLiteral("T");
        if (body == u"KT") {
            n.Select = 0;
            n.Fixed = true;
        } else if (body != u"UT") {
            n.Select = 1;
            n.Fixed = true;
        } else {
            // Body "UT" is the one case of use "T" that does not set Fixed. The preselected entry
            // is 1 for tag code "T" and 0 otherwise.
            n.RemoveFirstTwo = true;
            n.Select = tagCode == u"T" ? 1 : 0;
        }
    } else if (use == u"O" && body == u"MP") {
        // This branch and the two after it fill the structure by position, so the order of its
        // fields cannot change without them.
        n = {true, QStringLiteral("O"), false, 0, true};
    } else if (use == u"L" && body == u"LSV") {
        n = {true, QStringLiteral("L"), false, 0, true};
    } else if (use == u"P" && body == u"BU") {
        n = {true, QString(), false, 0, true};
    }
    return n;
}

int TransTypeFlag(const QString& tagCode) {
    if (tagCode == u"X")
        return 2;
    if (tagCode == u"LS")
        return 3;
    return 1;
}

// Anything but "1" counts as more than one owner, an empty text included.
int OwnerTypeFlag(const QString& numOwners) { return numOwners == u"1" ? 1 : 2; }

// The listed lien controls have a shorter set of refused characters, so "(" can be typed in a lien
// holder's name but not elsewhere. "$" is refused in both.
bool KeyAllowed(QChar c, const QString& controlName) {
    static const QStringList lienNames{"cbLien1LastName", "cbLien2LastName", "EditLien1First",  "EditLien2First",
                                       "EditLien1Middle", "EditLien2Middle", "EditLien1Suffix", "EditLien2Suffix"};
    static const QString everywhere = QStringLiteral("!\"$%()*+:;<=>?[\\]^_`{|}");
    static const QString lien = QStringLiteral("$%<\\^");
    return !(lienNames.contains(controlName) ? lien : everywhere).contains(c);
}

// Drops unwanted characters and keeps the rest: "12-3a" under Numeric gives "123". OwnNames keeps
// just 1 and 2, and Upper changes the case instead of dropping.
QString FilterText(const QString& text, const QString& controlName, TRegKey key) {
    QString out;
    for (QChar c : text) {
        if (!KeyAllowed(c, controlName))
            continue;
        if ((key == TRegKey::Numeric) && !c.isDigit())
            continue;
        if (key == TRegKey::OwnNames && c != u'1' && c != u'2')
            continue;
        out += key == TRegKey::Upper ? c.toUpper() : c;
    }
    return out;
}

// No value means the column stays out of the template, which differs from an empty text.
std::optional<QString> TemplateValue(const QString& column, const QString& value) {
    // Stock and the temporary tag's certificate belong to one deal only.
    if (column == u"Plate" || column == u"Sticker" || column == u"Warranty")
        return std::nullopt;
    QString v = value;
    if (column == u"VehVIN" && v.size() == 17)
        v = v.left(8) + u'?' + v.mid(9, 2) + QStringLiteral("??????");
    else if (column == u"VehMake" || column == u"InsCode")
        v = TextInParentheses(v);
    while (!v.isEmpty() && v.back().isSpace())
        v.chop(1);
    return v;
}

// An exact, case-sensitive match on the name returns its id and sets exists, so the caller can
// tell a replacement from a new template. Otherwise the lowest free id from 1 up is given: 1, 2
// and 4 in use give 3.
int TemplateId(const QList<std::pair<int, QString>>& templates, const QString& name, bool& exists) {
    exists = false;
    for (const auto& [id, description] : templates)
        if (description == name) {
            exists = true;
            return id;
        }
    for (int id = 1;; ++id) {
        bool used = false;
        for (const auto& entry : templates)
            used = used || entry.first == id;
        if (!used)
            return id;
    }
}

} // namespace RegEntryRules
