/*
 * Maps host statuses, deal letters and transaction types to the next letter or status, and builds
 * the SQL that picks reply rows for a report. The letter rules read only their arguments and hand
 * back a letter they have no case for. ReservedLetter and OfflineLetter put a deal into a waiting
 * letter, and NotAcceptedLetter takes it out again through ReadyLetterOf. For reports,
 * ReportSelection comes first and Without narrows its result, placing its condition before the
 * closing ORDER BY.
 */
#include "hostlink/sender/HostRules.h"

namespace HostRules {

namespace {
bool In(const QString& value, std::initializer_list<const char*> set) {
    for (const char* s : set)
        if (value == QLatin1String(s))
            return true;
    return false;
}
} // namespace

bool IsAccepted(const QString& transStat) { return transStat.startsWith(u'0') || transStat.left(2) == u"1R"; }

QString ReplyRowLetter(const QString& transStat, const QString& dealLetter) {
    if (dealLetter == u"O")
        return dealLetter;
    // A one-character status such as "0" gives an empty string here, so the deal's letter stands.
    // Acceptance is not tested: "2R" yields R just as "0R" does.
    const QString second = transStat.mid(1, 1);
    if (In(second, {"P", "R", "X"}))
        return second;
    return dealLetter;
}

QString ReservedLetter(const QString& letter) {
    // Three letters fold into V, so the first one cannot be read back from it. NotAcceptedLetter
    // derives a letter from the transaction type instead, and a deal that was C comes back as N, P
    // or R.
    if (In(letter, {"N", "R", "C"}))
        return QStringLiteral("V");
    if (letter == u"O")
        return QStringLiteral("W");
    return letter;
}

QString OfflineLetter(const QString& letter) {
    if (In(letter, {"N", "R"}))
        return QStringLiteral("F");
    if (letter == u"O")
        return QStringLiteral("E");
    return letter;
}

QString ReadyLetterOf(const QString& transType) {
    if (transType == u"PEND")
        return QStringLiteral("N");
    if (transType == u"PNDR")
        return QStringLiteral("P");
    return QStringLiteral("R");
}

QString NotAcceptedLetter(const QString& letter, const QString& transType, const QString& transStat,
                          bool reserveClass, bool tempTagClass) {
    // In this branch only V and W are undone: V with PNDR becomes P, and W becomes O. E and F pass
    // through.
    if (reserveClass || !tempTagClass) {
        if (letter == u"V")
            return ReadyLetterOf(transType);
        if (letter == u"W")
            return QStringLiteral("O");
        return letter;
    }
    // A status beginning with "2" keeps E and F waiting; with any other, F and PEND give N.
    if (transStat.startsWith(u'2'))
        return letter;
    if (letter == u"E")
        return QStringLiteral("O");
    if (letter == u"F")
        return ReadyLetterOf(transType);
    return letter;
}

QString SendStatus(const QString& transStat, const QString& replyTransType, const QString& dealLetter) {
    // Folds accepted variants into a plain "0": "0P" with reply type REGT gives "0", but with PNDR
    // it stays "0P" unless the deal's letter is T.
    if (IsAccepted(transStat) && (In(replyTransType, {"PEND", "REGT", "RENC"}) || dealLetter == u"T"))
        return QStringLiteral("0");
    return transStat;
}

QDate ReadNotaryDate(const QString& text) {
    const QString t = text.trimmed();
    QDate date = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    // Each format is tried only after the one before it failed, so 20241118, 11/18/2024 and
    // 2024-11-18 give the same day.
    if (!date.isValid())
        date = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    if (!date.isValid())
        date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return date;
}

bool DocumentsBlock(const QString& docStatus, const QString& letter, const QString& plateTagCode,
                    const QString& notaryDate) {
    // Past this test docStatus is never "3", so a non-empty one below means documents that are not
    // approved.
    if (docStatus == u"3" || !In(letter, {"O", "R"}) || plateTagCode == u"X")
        return false;
    if (notaryDate.trimmed().isEmpty())
        return !docStatus.isEmpty();
    const QDate date = ReadNotaryDate(notaryDate);
    if (!date.isValid())
        return true;
    // The cut-over day itself blocks: with an empty docStatus, 20241118 blocks and 20241117
    // passes.
    if (date >= DocumentCutOver)
        return true;
    return !docStatus.isEmpty();
}

THostReportSelection ReportSelection(THostReport kind) {
    static const QString order = QStringLiteral(" ORDER BY TradeAmount, Sticker, Control");
    const QString accepted = QStringLiteral("TransStat IN (:s0, :s0p, :s0r, :s1r)");
    QVariantMap acceptedParams{{"s0", "0"}, {"s0p", "0P"}, {"s0r", "0R"}, {"s1r", "1R"}};
    auto select = [](const QString& where) { return QStringLiteral("SELECT * FROM QzRegtCm WHERE ") + where; };
    THostReportSelection s;
    switch (kind) {
    case hrPullTicket:
    case hrFullReport:
        // COALESCE keeps rows whose PlateTagCode is NULL, which a bare <> would drop. The OR must
        // stay in brackets, or the status test and the condition Without adds would bind to one
        // side only.
        s.Sql = select(accepted + " AND COALESCE(PlateTagCode, '') <> :x AND (TransType IN (:pend, :renc) OR "
                                  "TransactionStatus IN (:o, :w))");
        s.Params = acceptedParams;
        s.Params.insert({{"x", "X"}, {"pend", "PEND"}, {"renc", "RENC"}, {"o", "O"}, {"w", "W"}});
        break;
    case hrRegDecal:
        s.Sql = select(accepted + " AND COALESCE(PlateTagCode, '') NOT IN (:l, :t, :x) AND COALESCE(Sticker, '') <> '' "
                                  "AND (TransType IN (:pndr, :pend, :renc) OR TransactionStatus IN (:o, :w))");
        s.Params = acceptedParams;
        s.Params.insert({{"l", "L"}, {"t", "T"}, {"x", "X"}, {"pndr", "PNDR"}, {"pend", "PEND"}, {"renc", "RENC"},
                         {"o", "O"}, {"w", "W"}});
        break;
    case hrRegNoDecal:
        s.Sql = select(accepted + " AND COALESCE(PlateTagCode, '') NOT IN (:l, :x) "
                                  "AND (TransType IN (:pndr, :pend, :renc) OR TransactionStatus IN (:o, :w))");
        s.Params = acceptedParams;
        s.Params.insert({{"l", "L"}, {"x", "X"}, {"pndr", "PNDR"}, {"pend", "PEND"}, {"renc", "RENC"}, {"o", "O"},
                         {"w", "W"}});
        break;
    case hrTempTag:
        s.Sql = select("TransStat IN (:s0, :s0p, :s0r, :s1r, :s2) AND PlateTagCode = :x AND TransType = :regt");
        s.Params = acceptedParams;
        s.Params.insert({{"s2", "2"}, {"x", "X"}, {"regt", "REGT"}});
        break;
    case hrCoverSheet:
        s.Sql = select(accepted + " AND COALESCE(PlateTagCode, '') <> :x AND TransType = :regt");
        s.Params = acceptedParams;
        s.Params.insert({{"x", "X"}, {"regt", "REGT"}});
        break;
    case hrRenLog:
        s.Sql = select("TransType = :renc");
        s.Params = {{"renc", "RENC"}};
        break;
    }
    s.Sql += order;
    return s;
}

THostReportSelection Without(THostReportSelection selection, const QStringList& controls) {
    if (controls.isEmpty())
        return selection;
    QStringList names;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // Two controls give :without0 and :without1. Numbering restarts at 0 on each call, so pass
        // the whole list at once; a second call would overwrite the earlier values.
        const QString name = QStringLiteral("without%1").arg(i);
        names << u':' + name;
        selection.Params.insert(name, controls[i]);
    }
    const QString order = QStringLiteral(" ORDER BY ");
    const qsizetype at = selection.Sql.lastIndexOf(order);
    const QString where = QStringLiteral(" AND Control NOT IN (%1)").arg(names.join(u", "));
    // The condition must stand before ORDER BY for the SQL to parse. It begins with AND, so the
    // selection needs a WHERE already.
    selection.Sql.insert(at < 0 ? selection.Sql.size() : at, where);
    return selection;
}

} // namespace HostRules
