#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "inventory/InvDM.h"

// The entry form's plate, decal, backout and temporary-tag rules that need no widgets: which
// plate types a deal is offered, the new expiry dates, the decal type, what Delete does by
// status letter, when Temp Tag is enabled and from which deal a temporary tag is built.
class TRegPlateRules {
public:
    // --- plate types -----------------------------------------------------------------------

    // Tag types of a new plate by vehicle use, gross and empty weight (texts; 0 when no number).
    static QStringList TagTypesForUse(const QString& vehType, const QString& gvw, const QString& emptyWeight);
    // Tag type of a temporary tag by vehicle use and the deal's plate type; nullopt leaves the
    // list as it is. Temporary tags have inventory types of their own (TU, TV, TX), apart from
    // multi-use plates and month decals.
    static std::optional<QString> TempTagType(const QString& vehType, const QString& plateType);

    // What the issue-plate-type list becomes for a plate/tag code.
    enum class TListRoad { Refill, Empty, Keep };
    struct TIssueTypes {
        TListRoad Road = TListRoad::Keep;
        QStringList TagTypes;  // for Refill; an empty list empties the box
    };
    static TIssueTypes IssueTypesFor(const QString& plateTagCode, const QString& vehType, const QString& gvw,
                                     const QString& emptyWeight, const QString& plateType);

    // Preferred items first, in this order, when present.
    static const QStringList& PreferredPlateTypes();
    static void OrderPreferredPlateTypes(QList<TInvListItem>& items);
    // The code of an item "RP3-REGULAR PLATE RP3|RP3" (after the last "|").
    static QString ItemCode(const QString& text);
    // Index to select after a rebuild: the only item; else the first with the previous text or
    // code; else the item coded "RP"; else -1.
    static int SelectIssuePlateType(const QList<TInvListItem>& items, const QString& previousText,
                                    const QString& previousCode);

    // Caption of the plate-type label; nullopt keeps the caption.
    static std::optional<QString> PlateTypeLabel(const QString& plateTagCode);

    // --- dates and decals --------------------------------------------------------------------

    // The date whole years later; 29 February becomes 28 February in a common year.
    static QDate AddYears(const QDate& date, int years);
    // The last day of the month of date, years later.
    static QDate EndOfMonthYearsLater(const QDate& date, int years);

    struct TExpiry {
        QDate Plate, Decal;
    };
    // The proposed expiry of a new plate and decal; nullopt when the code is empty (the boxes are
    // left as they are).
    static std::optional<TExpiry> ComputeNewExpirationDates(const QString& plateTagCode, const QDate& issueDate,
                                                            const QDate& currentPlate, const QDate& currentDecal,
                                                            bool annual, const QDate& today);

    // "Y" + two digits of the year of the new decal expiry ("" and false when there is none).
    static bool DecalTypeFromExpiry(const QDate& newDecalExpiry, QString& code);
    static bool DecalYearMatches(const QString& tradeAmount, const QDate& newDecalExpiry);

    // The two-digit year proposed on entering an empty expiry-year box (before October: next
    // year); nullopt when nothing is proposed.
    static std::optional<QString> ProposedExpYear(const QString& text, const QDate& today);

    // --- delete, backout and temporary tags ------------------------------------------------------

    enum class TDeleteRoad {
        Reserved,        // V, W: "Cannot delete reserved registration", returned to the desk
        OfflineTempTag,  // E, F with code X: refused
        OfflineBackout,  // E, F: backed out locally, returned to the desk
        CompletedTempTag,// T with code X: refused
        ReleaseThenAsk,  // I, J, N, O: reserved stock released, then "Delete desktop record?"
        HostBackout,     // C, P, R, T, X: backout sent to the host
        Ask,             // any other letter: "Delete desktop record?"
    };
    static TDeleteRoad DeleteRoad(const QString& letter, const QString& plateTagCode);

    enum TBackoutInventory {
        biAvailable, biPlateAvailableStickerDamaged, biDamaged, biPlateAvailableStickerMissing,
        biPlateMissingStickerAvailable, biInventoryMissing, biReturn, biIssued, biEdit, biNone
    };
    struct TBackoutPlan {
        bool Allowed = false;
        QString TransType;
        TBackoutInventory Disposition = biNone;
    };
    // P and R go as BACR (items voided on success), T as BACK (items back to pending).
    static TBackoutPlan BackoutPlan(const QString& letter);
    // Letters that end with the deal returned to the desk rather than the delete question.
    static bool ReturnsToDesk(const QString& letter);
    // Letter and transaction type a deal gets when it returns to the desk after a backout.
    static std::pair<QString, QString> DeskLetter(const QString& letterBeforeBackout, bool oneStep);

    // Temp Tag is enabled for E, F, P and T deals purchased at most 45 days ago.
    static bool TempTagEnabled(const QString& letter, const QString& purchaseDateMDY, const QDate& today);

    // From which deal a new temporary tag is built and what link it carries.
    struct TTempTagSource {
        bool FromParent = false;  // built from ParentControl rather than the current deal
        QString ParentControl;
        QString Link;             // "N@" + parent, or empty
    };
    static TTempTagSource TempTagSource(const QString& control, const QString& plateTagCode,
                                        const QString& regCertFee);

    // --- control numbers, texts ------------------------------------------------------------------

    // The control number may be changed only while the letter sorts before "P".
    static bool ControlChangeRefused(const QString& letter);
    // A control number usable as one folder name of the document store.
    static bool IsPlainFolderName(const QString& name);

    // The text between the first start tag and the first end tag after it; "" when either is
    // missing.
    static QString TextBetween(const QString& text, const QString& startTag, const QString& endTag);

    // Characters the temporary-tag dialog drops from every field.
    static bool TempTagCharDropped(QChar c);
};
