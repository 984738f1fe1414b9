/*
 * Decides plate, decal, backout and temporary-tag questions purely from the values passed in; the
 * current date too is a parameter, so equal input gives equal answers. For the issue list,
 * IssueTypesFor says whether to refill, empty or keep it and takes the tag types from
 * TagTypesForUse or TempTagType. OrderPreferredPlateTypes then reorders the items, and
 * SelectIssuePlateType returns an index that holds only for the order it was given, so ordering
 * comes first. The expiry dates feed the decal type, and the status letter drives the delete and
 * backout answers.
 */
#include "registration/entry/RegPlateRules.h"

#include "registration/entry/RegText.h"

using RegText::In;
using RegText::Number;

QStringList TRegPlateRules::TagTypesForUse(const QString& vehType, const QString& gvw, const QString& emptyWeight) {
    // Both limits are inclusive: 54000 gross with 7000 empty still offers P, while 54001 or 7001
    // leaves only C and S. A weight that is no number counts as 0 and so passes.
    if (vehType == u"C")
        return Number(gvw) <= 54000 && Number(emptyWeight) <= 7000 ? QStringList{"P", "C", "S"} : QStringList{"C", "S"};
    if (vehType == u"M")
        return {"Z"};
    if (In(vehType, {"T", "O", "L"}))
        return {vehType};
    return {"P", "S"};
}

std::optional<QString> TRegPlateRules::TempTagType(const QString& vehType, const QString& plateType) {
    if (In(vehType, {"P", "T", "C", "L"}))
        return plateType == u"E45T" ? QStringLiteral("TU") : QStringLiteral("TV");
    if (In(vehType, {"M", "O"}))
        return QStringLiteral("TX");
    return std::nullopt;
}

TRegPlateRules::TIssueTypes TRegPlateRules::IssueTypesFor(const QString& plateTagCode, const QString& vehType,
                                                         const QString& gvw, const QString& emptyWeight,
                                                         const QString& plateType) {
    // Road starts as Keep, so a code not handled below, or X with a vehicle use that TempTagType
    // does not know, leaves the list alone.
    TIssueTypes result;
    if (In(plateTagCode, {"N", "TR", "WR"})) {
        result.Road = TListRoad::Refill;
        result.TagTypes = TagTypesForUse(vehType, gvw, emptyWeight);
    } else if (plateTagCode == u"X") {
        if (const std::optional<QString> type = TempTagType(vehType, plateType)) {
            result.Road = TListRoad::Refill;
            result.TagTypes = {*type};
        }
    } else if (In(plateTagCode, {"T", "W", "L"})) {
        result.Road = TListRoad::Empty;
    }
    return result;
}

const QStringList& TRegPlateRules::PreferredPlateTypes() {
    static const QStringList preferred{QStringLiteral("RP3-REGULAR PLATE RP3|RP3"),
                                       QStringLiteral("RP4-REGULAR PLATE RP4|RP4"),
                                       QStringLiteral("GT1-IN GOD WE TRUST|GT1")};
    return preferred;
}

// Moves items within the list by exact text, code included. With all three present, A, GT1, RP4,
// RP3 becomes RP3, RP4, GT1, A; the other items keep their relative order.
void TRegPlateRules::OrderPreferredPlateTypes(QList<TInvListItem>& items) {
    int position = 0;
    for (const QString& text : PreferredPlateTypes()) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i].Text != text)
                continue;
            const TInvListItem item = items.takeAt(i);
            // takeAt has just shortened the list by one, so the target is capped at the new size
            // to stay a valid insert position.
            items.insert(qMin<qsizetype>(position, items.size()), item);
            break;
        }
        ++position;
    }
}

QString TRegPlateRules::ItemCode(const QString& text) {
    const qsizetype bar = text.lastIndexOf(u'|');
    return bar < 0 ? text : text.mid(bar + 1);
}

int TRegPlateRules::SelectIssuePlateType(const QList<TInvListItem>& items, const QString& previousText,
                                         const QString& previousCode) {
    // A single item wins even when it differs from the previous choice.
    if (items.size() == 1)
        return 0;
    for (int i = 0; i < items.size(); ++i) {
        // Without a bar, lastIndexOf gives -1 and left(-1) returns the whole text, so such items
        // still compare. Text and code are tested in the same pass: an earlier item matching by
        // code beats a later one matching by text.
        const QString display = items[i].Text.left(items[i].Text.lastIndexOf(u'|'));
        if ((!previousText.isEmpty() && (display == previousText || items[i].Text == previousText)) ||
            (!previousCode.isEmpty() && ItemCode(items[i].Text) == previousCode))
            return i;
    }
    for (int i = 0; i < items.size(); ++i)
        if (ItemCode(items[i].Text) == u"RP")
            return i;
    return -1;
}

std::optional<QString> TRegPlateRules::PlateTypeLabel(const QString& plateTagCode) {
    if (plateTagCode == u"N")
        return QStringLiteral("Issue Plate Type:");
    if (In(plateTagCode, {"T", "W"}))
        return QStringLiteral("Transfer Plate Type:");
    if (In(plateTagCode, {"TR", "WR"}))
        return QStringLiteral("Replacement Plate Type:");
    return std::nullopt;
}

QDate TRegPlateRules::AddYears(const QDate& date, int years) {
    if (!date.isValid())
        return date;
    const int year = date.year() + years;
    // The day is capped at the target month's length, because QDate(2025, 2, 29) would be invalid:
    // 29 February 2024 plus one year gives 28 February 2025.
    const int day = qMin(date.day(), QDate(year, date.month(), 1).daysInMonth());
    return QDate(year, date.month(), day);
}

QDate TRegPlateRules::EndOfMonthYearsLater(const QDate& date, int years) {
    // The day before the first of the following month.
    const QDate first(date.year() + years, date.month(), 1);
    return first.addMonths(1).addDays(-1);
}

std::optional<TRegPlateRules::TExpiry> TRegPlateRules::ComputeNewExpirationDates(
    const QString& plateTagCode, const QDate& issueDate, const QDate& currentPlate, const QDate& currentDecal,
    bool annual, const QDate& today) {
    if (plateTagCode.isEmpty())
        return std::nullopt;
    // Both dates start invalid, and an invalid date in the result means no proposal for that item.
    // That differs from nullopt, which is returned for an empty code only.
    TExpiry expiry;
    if (In(plateTagCode, {"T", "TR"})) {
        expiry.Plate = currentPlate;
        expiry.Decal = currentDecal;
    } else if (In(plateTagCode, {"W", "WR"})) {
        const QDate& d = currentDecal;
        const QDate& p = currentPlate;
        // Renewals need both current dates, and a plate that expired no earlier than last year:
        // with today in 2025, a plate of 2024 passes and one of 2023 gets no proposal.
        if (!d.isValid() || !p.isValid() || p.year() < today.year() - 1)
            return expiry;
        if (annual) {
            // Equal years mean plate and decal run out together, so both move to one year after
            // the decal: 31 May 2025 gives 31 May 2026 for each. With different years only the
            // plate gets a date, the decal's.
            if (d.year() == p.year()) {
                expiry.Decal = AddYears(d, 1);
                expiry.Plate = expiry.Decal;
            } else {
                expiry.Plate = d;
            }
        } else if (d.year() == p.year()) {
            // A plate that is not annual runs two years with a decal for each: both at May 2025
            // gives a decal of May 2026 and a plate of May 2027.
            expiry.Decal = AddYears(d, 1);
            expiry.Plate = AddYears(d, 2);
        } else {
            // Mid-term, only a decal is proposed. With the decal at 2025 and the plate at 2026, W
            // moves the decal up to the plate's 2026 date, while WR replaces it with the same 2025
            // date.
            expiry.Decal = plateTagCode == u"WR" ? d : p;
        }
    } else if (plateTagCode == u"N") {
        // Without an issue date the term counts from today. Issued 10 March 2025, the plate runs
        // to 31 March 2027 (2026 when annual) and the decal to 31 March 2026.
        const QDate issued = issueDate.isValid() ? issueDate : today;
        expiry.Plate = EndOfMonthYearsLater(issued, annual ? 1 : 2);
        expiry.Decal = EndOfMonthYearsLater(issued, 1);
    }
    return expiry;
}

bool TRegPlateRules::DecalTypeFromExpiry(const QDate& newDecalExpiry, QString& code) {
    // Cleared first, so that a false return never leaves the code of an earlier expiry behind.
    code.clear();
    if (!newDecalExpiry.isValid())
        return false;
    const int year = newDecalExpiry.year();
    if (year >= 100)
        code = u'Y' + QString::number(year % 100).rightJustified(2, u'0');
    else if (year >= 10)
        code = u'Y' + QString::number(year);
    else
        code = QStringLiteral("Y0") + QString::number(qMax(0, year));
    return true;
}

bool TRegPlateRules::DecalYearMatches(const QString& tradeAmount, const QDate& newDecalExpiry) {
    if (tradeAmount.isEmpty() || !newDecalExpiry.isValid())
        return false;
    // Skips the leading letter and compares two digits, so "Y26" matches any expiry in 2026. The
    // zero padding is needed for years such as 2005, held as "Y05".
    return tradeAmount.mid(1, 2) == QString::number(newDecalExpiry.year() % 100).rightJustified(2, u'0');
}

std::optional<QString> TRegPlateRules::ProposedExpYear(const QString& text, const QDate& today) {
    // A year already typed is kept, and from October on nothing is proposed. In June 2025 an empty
    // box gets "26".
    if (!text.isEmpty() || today.month() >= 10)
        return std::nullopt;
    return QString::number((today.year() + 1) % 100).rightJustified(2, u'0');
}

// The order of the tests matters: T with code X must be caught before the HostBackout test, which
// lists T as well. An empty letter falls through to Ask.
TRegPlateRules::TDeleteRoad TRegPlateRules::DeleteRoad(const QString& letter, const QString& plateTagCode) {
    if (In(letter, {"V", "W"}))
        return TDeleteRoad::Reserved;
    if (In(letter, {"E", "F"}))
        return plateTagCode == u"X" ? TDeleteRoad::OfflineTempTag : TDeleteRoad::OfflineBackout;
    if (letter == u"T" && plateTagCode == u"X")
        return TDeleteRoad::CompletedTempTag;
    if (In(letter, {"I", "J", "N", "O"}))
        return TDeleteRoad::ReleaseThenAsk;
    if (In(letter, {"C", "P", "R", "T", "X"}))
        return TDeleteRoad::HostBackout;
    return TDeleteRoad::Ask;
}

TRegPlateRules::TBackoutPlan TRegPlateRules::BackoutPlan(const QString& letter) {
    if (In(letter, {"P", "R"}))
        return {true, QStringLiteral("BACR"), biReturn};
    if (letter == u"T")
        return {true, QStringLiteral("BACK"), biIssued};
    return {};
}

bool TRegPlateRules::ReturnsToDesk(const QString& letter) {
    // Goes by the letter alone. C and X also take the HostBackout road in DeleteRoad but are not
    // listed here, so that road does not by itself mean a return to the desk.
    return In(letter, {"E", "F", "P", "R", "T", "V", "W"});
}

std::pair<QString, QString> TRegPlateRules::DeskLetter(const QString& letterBeforeBackout, bool oneStep) {
    if (letterBeforeBackout == u"T")
        return {QStringLiteral("P"), QStringLiteral("REGT")};
    return oneStep ? std::pair{QStringLiteral("O"), QStringLiteral("REGT")}
                   : std::pair{QStringLiteral("N"), QStringLiteral("PEND")};
}

bool TRegPlateRules::TempTagEnabled(const QString& letter, const QString& purchaseDateMDY, const QDate& today) {
    if (!In(letter, {"E", "F", "P", "T"}))
        return false;
    const QString text = purchaseDateMDY.trimmed();
    if (text.size() < 8)
        return false;
    const QDate purchased = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
    // The 45th day still counts: on 15 June 2025 a purchase of 1 May qualifies and one of 30 April
    // does not. Text that does not parse as a date disables the tag.
    return purchased.isValid() && purchased >= today.addDays(-45);
}

TRegPlateRules::TTempTagSource TRegPlateRules::TempTagSource(const QString& control, const QString& plateTagCode,
                                                             const QString& regCertFee) {
    TTempTagSource source;
    if (plateTagCode != u"X") {
        source.Link = QStringLiteral("N@") + control;
        return source;
    }
    // For a temporary-tag deal this field carries the link to its parent. Dropping the
    // two-character prefix leaves the parent's control number: "N@12345" gives "12345". A blank
    // field yields neither parent nor link.
    const QString link = regCertFee.trimmed();
    if (link.isEmpty())
        return source;
    source.FromParent = true;
    source.ParentControl = link.mid(2);
    source.Link = link;
    return source;
}

bool TRegPlateRules::ControlChangeRefused(const QString& letter) { return !letter.isEmpty() && letter >= u"P"; }

bool TRegPlateRules::IsPlainFolderName(const QString& name) {
    // "." and ".." name the folder itself and its parent, and a slash of either kind would split
    // the name into several levels.
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
            return false;
    return true;
}

QString TRegPlateRules::TextBetween(const QString& text, const QString& startTag, const QString& endTag) {
    const qsizetype start = text.indexOf(startTag);
    if (start < 0)
        return QString();
    // The end tag is searched only after the start tag, so an earlier one is ignored: "x]y[z]"
    // with "[" and "]" gives "z".
    const QString rest = text.mid(start + startTag.size());
    const qsizetype end = rest.indexOf(endTag);
    return end < 0 ? QString() : rest.left(end);
}

bool TRegPlateRules::TempTagCharDropped(QChar c) {
    static const QString dropped = QStringLiteral("!\"$%*+:;<=>?[\\]^_`{|}");
    return dropped.contains(c);
}
