#pragma once
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// The plain rules of the entry form's deal road: the ready status, which listed deals Send All
// hands over, which deals stay listed after a send, and what a deal type writes on a row.
class TRegSendRules {
public:
    struct TListed {
        QString Control;
        QChar Letter;
    };
    struct TDealTypeValues {
        QString TransType, Letter, PlateTagCode;
        bool TempTag = false;  // LienNames "N", Fee4 "00000000"
    };

    // The letter after the validation groups reported (valid or not): T never changes; a deal
    // without control number is I; valid I→N, J→O, P→R (P stays at the F&I station); not valid
    // N→I, O→J, R→P.
    static QString ToggleReadyStatus(const QString& letter, bool hasControl, bool valid, bool stationFnI);
    // Walks the copy of the edit list from the last entry, keeping what Send All may send:
    // C, E, F, N, O, R, V, W, X; at the F&I station C, F, N, V, X and, only while the shown deal
    // is a temporary tag, E, O and W. True when an entry is left.
    static bool FilterSendableDeals(QList<TListed>& list, bool stationFnI, bool shownIsTempTag);
    // Send Current at the F&I station refuses these letters.
    static bool FnIRefusesResend(const QString& letter) { return letter == u"O" || letter == u"R" || letter == u"W"; }
    // A deal stays listed after a send unless its host status begins with "0".
    static bool StaysListed(const QString& transStat) { return !transStat.startsWith(u'0'); }
    // Transaction type, letter and plate/tag code of a deal type (0 title and registration,
    // 1 duplicate title, 2 title only, 3 temporary tag, 4 salvage title only).
    static TDealTypeValues DealTypeValues(int dealType, bool twoStep);
    // The default processing choice: two-step for "both", else the setting itself.
    static int DefaultProcIndex(int regProcType);
    // The title a preload sends: one of exactly 15 characters without its first two.
    static QString PreloadTitle(const QString& title) { return title.size() == 15 ? title.mid(2) : title; }
    // The 21 characters the new-deal dialog discards.
    static bool DialogKeyRefused(QChar c);
};
