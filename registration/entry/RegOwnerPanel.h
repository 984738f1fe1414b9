#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class TfrmRegEntry;
class TRegRuleView;
struct TInqRec;
struct TRegFields;
struct TRegName;

// The owners and lessees of the entry form: how many are shown, emptying those that go, what a
// left name part writes into the deal record, and the owner look-up (owner table, customer
// inquiry) when a name, customer number or licence is left. The controls and the deal record
// stay the form's; the panel owns the last names entered and the guard of the automatic
// inquiry. Its static rules need no widgets. User-interface thread only.
class TRegOwnerPanel {
public:
    explicit TRegOwnerPanel(TfrmRegEntry& form);

    void DisplayOwners();
    void OwnerCountChanged();
    void LesseeCountChanged();
    // What a left control of a person writes into the deal record, and the look-up it starts.
    void UpdateOwnerInformation(QWidget* control);
    // Looks the button's person up with the customer inquiry and fills the person's controls.
    void OwnInqBtnClick(QWidget* button);

    // --- rules, no widgets ---
    // The controls of one person an inquiry button reads and fills ("" where it has none).
    struct TInquiryPerson {
        const char* Button;
        const char* CustNo;
        const char* DL;
        const char* Type;
        const char* Last;
        const char* First;
        const char* Middle;
        const char* Suffix;
        const char* Addr1;
        const char* Addr2;
        const char* Zip;
        const char* City;
        const char* State;
    };
    // The person of an inquiry button; null for any other button.
    static const TInquiryPerson* InquiryPerson(const QString& button);
    // The person of the deal record a control belongs to (owners 1 and 2, lessees 1 and 2), or null.
    static TRegName* PersonOf(TRegFields& fields, const QString& name);
    // Writes the control's value into its name part of the person; false when it is no name part.
    static bool PutNamePart(TRegName& person, const QString& name, const TRegRuleView& view);
    // An owner's or lessee's last-name control with its customer number and type.
    struct TLastName {
        bool Owner = false;
        int N = 0;
        QString CustNo, Type;
    };
    static std::optional<TLastName> LastNameControl(const QString& name);
    // A company or lease name ("C...", "L...") changed since it was entered is offered to the owner table.
    static bool OffersOwnerTable(const QString& typeCode, const QString& last, const QString& entered);
    // The inquiry button that leaving a customer number or licence presses: a person's when it
    // is keyed and the person has no last name, a lienholder's when keyed and of the first
    // type; "" when none.
    static QString AutoInquiryButton(const QString& name, const TRegRuleView& view);
    // The controls emptied, group by group, when the number of owners becomes owners.
    static QList<QStringList> ControlsGoneWith(int owners);
    // An automatic look-up goes by customer number, else by licence ("C", "D", "").
    static QString AutoInquiryType(const QString& custNo, const QString& dl);
    // Whether the inquiry's name type replaces the shown one: owner 1's only when it was an
    // individual or none and differs; any other person's always.
    static bool TakesNameType(bool ownerOne, const QString& current, const QString& nameType);

private:
    void LastNameLeft(const QString& name, const TLastName& last);
    void FillCustNoFromOwnerList(const QString& lastName, const QString& custNo);
    void OfferOwnerTableEntry(const QString& lastName, const QString& custNo);
    void FillFromInquiry(const TInquiryPerson& person, const TInqRec& rec);
    void FillNameType(const TInquiryPerson& person, const TInqRec& rec);
    void FillAddresses(const TInquiryPerson& person, const TInqRec& rec);
    void Put(const char* name, const QString& value);

    TfrmRegEntry& Form;
    // The last names as they were when last left, by owner and lessee number.
    QString EnteredOwner[5], EnteredLessee[3];
    bool InAutoInquiry = false;
};
