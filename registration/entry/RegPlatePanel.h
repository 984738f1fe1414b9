#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QLabel;
class QWidget;
class TfrmRegEntry;
struct TInvListItem;

// The behaviour of the entry form's Plate and Renewal pages: the plate types offered for issue,
// reserving and releasing new plates and decals with their proposed expiry dates, corrections of
// reserved items, the temporary-tag box and certificate, and the renewal page's own controls.
// The controls and the deal record stay the form's; the panel owns the last shortage told. Its
// static rules need no widgets. User-interface thread only.
class TRegPlatePanel {
public:
    static inline const QString NewDecalNotInStockText = QStringLiteral(
        "Decal %1 is not available in stock. A renewal's new decal is taken from stock: type a decal that stock "
        "holds as available.");
    static inline const QString NewPlateHeldText = QStringLiteral(
        "Plate %1 is held by deal %2. A replacement plate is taken from stock: type a plate that stock holds as "
        "available.");
    // A correction of an item the deal does not hold (%1: Plate or Decal, %2: its serial, %3:
    // the deal holding it).
    static inline const QString CorrectionHeldText =
        QStringLiteral("%1 %2 is issued to deal %3: only an item of this deal can be corrected here.");
    static inline const QString CorrectionNotInStockText =
        QStringLiteral("%1 %2 is not in stock: only an item of this deal can be corrected here.");
    explicit TRegPlatePanel(TfrmRegEntry& form);

    // --- plate types ---
    void BuildIssuePlateTypeList();
    void FillIssuePlateTypes(const QStringList& tagTypes);
    void SetPlateTypeLabel();
    void SetIssueTempTagBox();

    // --- stock ---
    // Sets an inventory item's status for the deal (the open one when control is empty).
    bool InvSet(const QString& status, const QString& serial, const QString& type, const QString& reason,
                const QString& control = QString());
    void ReleaseReservedInventory();
    void ReserveNewInventory();
    // The host may hold the open deal (THost::MayBeHeldByHost): its stock stays as it is, and
    // no other joins it, until a recovery answers.
    bool StockKept() const;
    // StockKept, told to the clerk with the reason.
    bool RefusedWhileStockKept();
    // Reserves the plate (and decal) of the plate type the loaded deal came with, when it
    // issues one and has none yet.
    void ReserveForChosenType();

    // --- handlers of the Plate and Renewal pages ---
    void mcbPlateTagCodeEnter();
    void mcbPlateTagCodeChange();
    void mcbPlateTagCodeExit();
    // The type of registration chosen made the deal a renewal or no longer one: its pages,
    // transaction type and checks follow at once.
    void FollowRenewalChoice();
    void mcbIssuePlateTypeChange();
    void mcbIssuePlateTypeExit();
    void btnChgInvNumberClick(QWidget* button);
    void btnCancelCorrectionClick();
    void cbAnnualPlatesClick();
    void cbIssueTempTagClick();
    void edEmptyWeightExit();
    void deExpDateExit();
    void edCetificateExit();
    void mcbRenewalTypeExit();
    void edExpYearEnter();
    void edExpYearExit();
    void edPlateExit();
    // A renewal's typed new decal is taken from stock for the deal, as a reserved one is; one
    // that stock does not hold as available is refused.
    void edNewDecalExit();
    void edNewPlateExit();
    void edNewPlateDecalChange(QWidget* edit);
    void btnRenPlateDecalClick();
    bool CertificateOnFile(const QString& certificate);
    // The renewal page's values that have no column, kept for the open deal only.
    void SaveStorage();
    void LoadStorage();
    // The renewal page's plate, decal and type boxes have no column of their own: on a load
    // they take the deal's own values, never those of the deal shown before. anotherDeal also
    // empties what is kept nowhere (the plate renewed, the new expiry date).
    void ShowRenewalPage(bool anotherDeal);

    // The pages' handlers by control name; false when the control is none of theirs.
    bool Change(QWidget* control);
    bool Exit(QWidget* control);
    void Enter(QWidget* control);

    // --- rules, no widgets ---
    // The out-of-stock messages, naming the plate type chosen (the issue list's text) or the
    // sticker type wanted.
    static QString PlateShortage(const QString& issueTypeText);
    static QString DecalShortage(const QString& decalType);
    // What a pick checks in stock: W a decal only; N, TR and WR both, once a type is chosen.
    struct TStockNeed {
        bool Plate = false, Decal = false;
    };
    static TStockNeed StockNeed(const QString& plateTagCode, bool typeChosen);
    // What a pick that found no stock tells: the plate while none is shown; else the decal once
    // its type is known and none is reserved; else nothing ("").
    struct TShortage {
        bool PlateMissing = false, PlateShown = false, DecalMissing = false;
        QString Sticker, DecalType, IssueTypeText;
    };
    static QString ShortageWarning(const TShortage& shortage);
    // Whether a pick with stock reserves a decal: when none of the new expiry's year is held,
    // for N always, for TR, WR and W once the new decal expiry is known.
    static bool ReservesDecal(const QString& plateTagCode, const QString& sticker, const QString& decalType,
                              const QDate& newDecalExpiry);
    // How Change Plate / Change Sticker goes by status letter (empty counts as I): C, I, J, N
    // and O correct the item in place; P and R first turn the deal into a reprint correction.
    enum class TCorrectionRoad { InPlace, Reprint, None };
    static TCorrectionRoad CorrectionRoad(const QString& letter);
    // A reserved item's change button is enabled while an item is shown and it can be corrected in place.
    static bool ChangeButtonEnabled(const QString& serial, const QString& letter);
    // The inventory reason written with a corrected item's new status: damaged ("D") is reason 1.
    static QString CorrectionReason(const QString& status);
    // The temporary-tag box when the station issues temporary tags: a new plate without an
    // answer yet is checked, else the deal's answer ("Y").
    static bool IssueTempTagChecked(const QString& plateTagCode, const QString& vehTransmissionType);
    static QString PlateExpCaption(const QString& plateTagCode);
    // A utility trailer's issue type follows the code: the second for a transfer, else the first.
    static std::optional<int> UtilityTrailerIssueIndex(const QString& body, const QString& plateTagCode);
    // The expiry-year box's text for a remembered year: its last two digits ("" for none).
    static QString ExpYearText(quint16 year);
    // Leaving the expiry-year box remembers its year when it is this year to two years on, the
    // station has no RPT decals and no new decal is keyed.
    static bool KeepsExpYear(int year, int currentYear, bool rptDecal, bool newDecalKeyed);

private:
    void RebuildOpenIssueList();
    void ReleaseReservedPlate();
    void ReleaseReservedDecal();
    void ComputeNewExpirationDates();
    bool PlateTypeAvailable(int invTypeId);
    bool ReservePlate(int invTypeId);
    bool DecalAvailable();
    bool ReserveDecal(QWidget* edit, QWidget* button);
    void ShowReservedItem(const QString& serial, QWidget* edit, QWidget* button);
    void TellShortage(const QString& code, int typeId, bool plateMissing, bool decalMissing);
    void CorrectInventoryItem(bool plate);
    // Why serial cannot be corrected for the open deal (empty: it can).
    QString CorrectionRefusal(bool plate, const QString& serial, const QString& type) const;
    QString PlateShortage() const;
    QLabel* CaptionOf(const char* name) const;
    QDate DateOf(const char* name) const;
    void SetDate(const char* name, const QDate& date);
    int SelectedIssueTypeId() const;
    void SetIssueItems(const QList<TInvListItem>& items);
    QList<TInvListItem> IssueItems() const;
    // The issue-plate-type item of an inventory type, with its id (empty when unknown).
    TInvListItem IssueItemOf(const QString& tagCode) const;

    void AskAboutCertificate();

    TfrmRegEntry& Form;
    // The certificate number last asked about and its deal: the question comes once for each
    // number keyed, however often the box is left.
    QString CertificateAsked, CertificateAskedDeal;
    // The last out-of-stock message told and what it was about (deal, code, type, decal).
    QString StockWarningTold;
};
