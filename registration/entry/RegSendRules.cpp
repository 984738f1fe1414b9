/*
 * Computes status letters, the sendable part of a deal list and the values of a deal type from the
 * arguments alone, keeping no state between calls. FilterSendableDeals changes the caller's list
 * in place; the other functions only return a result.
 */
#include "registration/entry/RegSendRules.h"

#include "shell/QuorTypes.h"

QString TRegSendRules::ToggleReadyStatus(const QString& letter, bool hasControl, bool valid, bool stationFnI) {
    // Tested before the control number, so a T deal without one stays T instead of becoming I.
    if (letter == u"T")
        return letter;
    if (!hasControl)
        return QStringLiteral("I");
    if (valid) {
        if (letter == u"I")
            return QStringLiteral("N");
        if (letter == u"J")
            return QStringLiteral("O");
        if (letter == u"P" && !stationFnI)
            return QStringLiteral("R");
        return letter;
    }
    if (letter == u"N")
        return QStringLiteral("I");
    if (letter == u"O")
        return QStringLiteral("J");
    if (letter == u"R")
        return QStringLiteral("P");
    return letter;
}

bool TRegSendRules::FilterSendableDeals(QList<TListed>& list, bool stationFnI, bool shownIsTempTag) {
    static const QString anywhere = QStringLiteral("CEFNORVWX");
    static const QString fni = QStringLiteral("CFNVX");
    static const QString fniTempTag = QStringLiteral("EOW");
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const QChar l = list[i].Letter;
        const bool keep = l.isNull() ? false
                          : stationFnI ? (fni.contains(l) || (shownIsTempTag && fniTempTag.contains(l)))
                                       : anywhere.contains(l);
        if (!keep)
            list.removeAt(i);
    }
    return !list.isEmpty();
}

TRegSendRules::TDealTypeValues TRegSendRules::DealTypeValues(int dealType, bool twoStep) {
    TDealTypeValues v;
    switch (dealType) {
    case 2:
        return {QStringLiteral("RENC"), QStringLiteral("J"), QStringLiteral("S"), false};
    case 3:
        return {QStringLiteral("REGT"), QStringLiteral("J"), QStringLiteral("X"), true};
    default:
        break;
    }
    // Only types other than 2 and 3 get here, so twoStep has no effect on those two. Type 0 and
    // unlisted numbers end up with plate code N.
    v.TransType = twoStep ? QStringLiteral("PEND") : QStringLiteral("REGT");
    v.Letter = twoStep ? QStringLiteral("I") : QStringLiteral("J");
    v.PlateTagCode = dealType == 1 ? QStringLiteral("L") : dealType == 4 ? QStringLiteral("LS") : QStringLiteral("N");
    return v;
}

int TRegSendRules::DefaultProcIndex(int regProcType) { return regProcType == ptBoth ? 1 : regProcType; }

bool TRegSendRules::DialogKeyRefused(QChar c) {
    static const QString refused = QStringLiteral("!\"$%*+:;<=>?[\\]^_`{|}");
    return refused.contains(c);
}
