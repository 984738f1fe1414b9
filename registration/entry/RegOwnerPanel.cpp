/*
 * Keeps the owners and lessees on the entry form in step with the deal record and looks their
 * details up. A change of count empties the people who go, refills owner 1's type list and
 * validates again. Leaving a person's control writes its value into the record and may fill the
 * customer number from the owner table or run the customer inquiry, whose answer passes through
 * the same control exits. Because those exits can lead back here, one flag, InAutoInquiry, stops a
 * nested look-up. The static rules at the top decide from plain names and values which controls
 * and buttons are meant.
 */
#include "registration/entry/RegOwnerPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <array>

#include "database/modules/RegDataModule.h"
#include "hostlink/inquiry/InqRec.h"
#include "platform/Messages.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/RegFields.h"
#include "registration/entry/RegRevalidation.h"
#include "registration/entry/RegRuleView.h"
#include "registration/entry/frmRegEntry.h"
#include "shell/forms/MapComboBox.h"

namespace {

const TRegEntryServices& Services() { return TRegEntryServices::Current(); }

QString L1(const char* name) { return QString::fromLatin1(name); }

// Owner 3's and owner 4's controls.
QStringList OwnerControls(int owner) {
    auto nm = [owner](const char* pattern) { return QString::fromLatin1(pattern).arg(owner); };
    // The date of birth is the one name that does not follow the pattern: owner 3's control ends
    // in DOBDate, owner 4's in DOB, so it is chosen by number.
    return {nm("mcbOwn%1Type"),    nm("edOwn%1CustNo"), nm("edOwn%1DL"),       nm("edOwn%1FirstName"),
            nm("edOwn%1MiddleName"), nm("cbOwn%1LastName"), nm("edOwn%1Suffix"), nm("edOwn%1SSN"),
            nm("cbCreateOwn%1"),   owner == 3 ? QStringLiteral("deOwn3DOBDate") : QStringLiteral("deOwn4DOB"),
            nm("edOwn%1Address1"), nm("edOwn%1Address2"), nm("edOwn%1Zip"), nm("mcbOwn%1City"),
            nm("mcbOwn%1State")};
}

} // namespace

TRegOwnerPanel::TRegOwnerPanel(TfrmRegEntry& form) : Form(form) {}

// --- rules ---------------------------------------------------------------------------------------

const TRegOwnerPanel::TInquiryPerson* TRegOwnerPanel::InquiryPerson(const QString& button) {
    // The strings are matched to TInquiryPerson's members by position, so a new member needs its
    // place in every row. An empty string means the person has no such control: lienholders have
    // no type box and lessee 2 has no address.
    static const TInquiryPerson persons[] = {
        {"Own1InqBtn", "edOwn1CustNo", "edOwn1DL", "mcbOwn1Type", "cbOwn1LastName", "edOwn1FirstName", "edOwn1MiddleName",
         "edOwn1Suffix", "edOwnResAddr1", "edOwnResAddr2", "edOwnResZip", "mcbOwnResCity", "mcbOwnResState"},
        {"Own2InqBtn", "edOwn2CustNo", "edOwn2DL", "mcbOwn2Type", "cbOwn2LastName", "edOwn2FirstName", "edOwn2MiddleName",
         "edOwn2Suffix", "edOwn2Address1", "edOwn2Address2", "edOwn2Zip", "mcbOwn2City", "mcbOwn2State"},
        {"Own3InqButton", "edOwn3CustNo", "edOwn3DL", "mcbOwn3Type", "cbOwn3LastName", "edOwn3FirstName",
         "edOwn3MiddleName", "edOwn3Suffix", "edOwn3Address1", "edOwn3Address2", "edOwn3Zip", "mcbOwn3City",
         "mcbOwn3State"},
        {"Own4InqButton", "edOwn4CustNo", "edOwn4DL", "mcbOwn4Type", "cbOwn4LastName", "edOwn4FirstName",
         "edOwn4MiddleName", "edOwn4Suffix", "edOwn4Address1", "edOwn4Address2", "edOwn4Zip", "mcbOwn4City",
         "mcbOwn4State"},
        {"Lessee1InqBtn", "edLessee1CustNo", "edLessee1DL", "mcbLessee1Type", "cbLessee1LastName", "edLessee1FirstName",
         "edLessee1MiddleName", "edLessee1Suffix", "edLseResAddr1", "", "edLseResZip", "mcbLseResCity", "mcbLseResState"},
        {"Lessee2InqBtn", "edLessee2CustNo", "edLessee2DL", "mcbLessee2Type", "cbLessee2LastName", "edLessee2FirstName",
         "edLessee2MiddleName", "edLessee2Suffix", "", "", "", "", ""},
        {"SpeedButtonLien1Inquiry", "cbLien1CustNo", "EditLien1DL", "", "cbLien1LastName", "EditLien1First",
         "EditLien1Middle", "EditLien1Suffix", "edLien1Address", "", "edLien1Zip", "mcbLien1City", "mcbLien1State"},
        {"SpeedButtonLien2Inquiry", "cbLien2CustNo", "EditLien2DL", "", "cbLien2LastName", "EditLien2First",
         "EditLien2Middle", "EditLien2Suffix", "edLien2Address", "", "edLien2Zip", "mcbLien2City", "mcbLien2State"},
    };
    // The pointer returned goes into the static table, so a caller may keep it without owning it.
    for (const TInquiryPerson& p : persons)
        if (button == QLatin1String(p.Button))
            return &p;
    return nullptr;
}

// Looks for the person's mark anywhere in the name, so edOwn1DL and cbOwn1LastName both give Own1.
// Owners 3 and 4 and the lienholders have no part here and give null; callers then fill controls
// only. The pointer goes into fields and lasts as long as they do.
TRegName* TRegOwnerPanel::PersonOf(TRegFields& fields, const QString& name) {
    if (name.contains(QLatin1String("Own1")))
        return &fields.Own1;
    if (name.contains(QLatin1String("Own2")))
        return &fields.Own2;
    if (name.contains(QLatin1String("Lessee1")))
        return &fields.Lease1;
    if (name.contains(QLatin1String("Lessee2")))
        return &fields.Lease2;
    return nullptr;
}

// The end of the control's name picks the part, whatever person it belongs to; an address such as
// edOwn2Address1 matches none and leaves the person untouched. The type keeps just the first
// character of its code.
bool TRegOwnerPanel::PutNamePart(TRegName& person, const QString& name, const TRegRuleView& view) {
    if (name.endsWith(QLatin1String("Type")))
        person.CustType = view.Code(name).left(1);
    else if (name.endsWith(QLatin1String("LastName")))
        person.LastName = view.Text(name);
    else if (name.endsWith(QLatin1String("FirstName")))
        person.FirstName = view.Text(name);
    else if (name.endsWith(QLatin1String("MiddleName")))
        person.MiddleName = view.Text(name);
    else if (name.endsWith(QLatin1String("Suffix")))
        person.Suffix = view.Text(name);
    else if (name.endsWith(QLatin1String("DL")))
        person.DL = view.Text(name);
    else if (name.endsWith(QLatin1String("CustNo")))
        person.CustID = view.Text(name);
    else
        return false;
    return true;
}

std::optional<TRegOwnerPanel::TLastName> TRegOwnerPanel::LastNameControl(const QString& name) {
    const bool owner = name.startsWith(QLatin1String("cbOwn")) && name.endsWith(QLatin1String("LastName"));
    const bool lessee = name.startsWith(QLatin1String("cbLessee")) && name.endsWith(QLatin1String("LastName"));
    if (!owner && !lessee)
        return std::nullopt;
    // The number is the character after the prefix: cbOwn has 5 letters, cbLessee 8. So
    // cbLessee2LastName gives "2", and from it edLessee2CustNo and mcbLessee2Type. A lienholder's
    // last name has already been turned away above.
    const QString n = name.mid(owner ? 5 : 8, 1);
    const QString kind = owner ? QStringLiteral("Own") : QStringLiteral("Lessee");
    return TLastName{owner, n.toInt(), QStringLiteral("ed") + kind + n + QStringLiteral("CustNo"),
                     QStringLiteral("mcb") + kind + n + QStringLiteral("Type")};
}

// Comparing with the name entered before keeps the clerk from being asked again each time the same
// name is merely passed through.
bool TRegOwnerPanel::OffersOwnerTable(const QString& typeCode, const QString& last, const QString& entered) {
    return (typeCode.startsWith(u'C') || typeCode.startsWith(u'L')) && !last.isEmpty() && last != entered;
}

QString TRegOwnerPanel::AutoInquiryButton(const QString& name, const TRegRuleView& view) {
    static const std::array<const char*, 4> persons[] = {
        {"edOwn1CustNo", "edOwn1DL", "cbOwn1LastName", "Own1InqBtn"},
        {"edOwn2CustNo", "edOwn2DL", "cbOwn2LastName", "Own2InqBtn"},
        {"edOwn3CustNo", "edOwn3DL", "cbOwn3LastName", "Own3InqButton"},
        {"edOwn4CustNo", "edOwn4DL", "cbOwn4LastName", "Own4InqButton"},
        {"edLessee1CustNo", "edLessee1DL", "cbLessee1LastName", "Lessee1InqBtn"},
        {"edLessee2CustNo", "edLessee2DL", "cbLessee2LastName", "Lessee2InqBtn"}};
    // Blanks count as nothing keyed, and a last name of blanks as no name.
    const bool keyed = !view.Text(name).trimmed().isEmpty();
    for (const auto& p : persons)
        if ((name == QLatin1String(p[0]) || name == QLatin1String(p[1])) && keyed && view.Text(L1(p[2])).trimmed().isEmpty())
            return L1(p[3]);
    // Lienholders go by their type box instead of a name: the inquiry is pressed while the box
    // stands on its first item, even if a last name is already there.
    for (int n : {1, 2}) {
        const QString custNo = QStringLiteral("cbLien%1CustNo").arg(n), dl = QStringLiteral("EditLien%1DL").arg(n);
        if ((name == custNo || name == dl) && view.FirstItem(QStringLiteral("MapComboBoxLien%1Type").arg(n)) && keyed)
            return QStringLiteral("SpeedButtonLien%1Inquiry").arg(n);
    }
    return QString();
}

// The lists build on one another: fewer than two owners empties owners 3 and 4 as well as owner
// 2's controls, three empties owner 4 alone, and four or more empties nothing. A count that is no
// number arrives as 0 and so falls under the first case.
QList<QStringList> TRegOwnerPanel::ControlsGoneWith(int owners) {
    if (owners < 2)
        return {{"edOwn2Address1", "edOwn2Address2", "edOwn2Zip", "mcbOwn2City", "mcbOwn2State"},
                OwnerControls(3),
                OwnerControls(4),
                {"edOwn2CustNo"}};
    if (owners == 2)
        return {OwnerControls(3), OwnerControls(4)};
    if (owners == 3)
        return {OwnerControls(4)};
    return {};
}

// The customer number wins when both are filled, and with neither the type stays empty.
QString TRegOwnerPanel::AutoInquiryType(const QString& custNo, const QString& dl) {
    if (!custNo.isEmpty())
        return QStringLiteral("C");
    return !dl.isEmpty() ? QStringLiteral("D") : QString();
}

// For owner 1, "I" gives way to "C", but a shown "C" is not replaced by "I". An equal type is
// refused as well, which spares owner 1 a needless change.
bool TRegOwnerPanel::TakesNameType(bool ownerOne, const QString& current, const QString& nameType) {
    return !ownerOne || (current != nameType && (current == u"I" || current.isEmpty()));
}

// --- number of owners and lessees ----------------------------------------------------------------

void TRegOwnerPanel::DisplayOwners() {
    const int owners = Form.Code("mcbOwnNames").toInt();
    // The boxes are kept under the page number, a slash and their caption. All three keys must
    // exist, as the pointers found are used directly.
    const QString page = QString::number(int(TRegPage::Owner)) + u'/';
    Form.Boxes.value(page + "2nd Owner")->setVisible(owners >= 2);
    Form.Boxes.value(page + "3rd Owner")->setVisible(owners >= 3);
    Form.Boxes.value(page + "4th Owner")->setVisible(owners >= 4);
}

// Acts only on a real change made outside a load. The count is remembered at the end on either
// path, so a count that came with a loaded deal is the starting point for the next comparison and
// empties nothing.
void TRegOwnerPanel::OwnerCountChanged() {
    const QString count = Form.Code("mcbOwnNames");
    if (!Form.Loading && count != Form.EnteredNumOwners) {
        const int owners = count.toInt();
        auto* connector = static_cast<TMapComboBox*>(Form.Control("mcbOwnConnect"));
        // Any change to two or more owners sets the connector to "O", also from 2 to 3. With
        // fewer, owner 2's part of the record is reset here, since the lists below only empty
        // controls.
        if (owners >= 2)
            connector->SetComboValue(QStringLiteral("O"));
        else
            Form.RegFields.Own2 = TRegName();
        for (const QStringList& gone : ControlsGoneWith(owners))
            Form.ClearControlValues(gone);
        if (owners < 2)
            connector->Clear();
        // The owner-1 type list differs between one owner and several.
        auto* type = static_cast<TMapComboBox*>(Form.Control("mcbOwn1Type"));
        // Read before the refill, which replaces the items the selection belongs to.
        const QString selected = type->CurrentCode();
        {
            // The refill and the reselection would otherwise look like a choice by the clerk and
            // run the change handling halfway through. The old type is selected again only where
            // the new list still offers it.
            const QSignalBlocker block(type);
            Form.FillCodes(type, QStringLiteral("QZOWNERTYPETBL"), RegEntryRules::OwnerTypeFlag(count));
            if (TMapComboBox::FindItem(type, QString(), selected) >= 0)
                type->SetComboValue(selected);
        }
        // Enabling and validation come last because they judge the controls as emptied and
        // refilled above.
        Form.ApplyEnableRules();
        Form.RevalidateControls(TRegRevalidation::After(QStringLiteral("mcbOwnNames")));
    }
    // Runs during a load too, so the owner boxes shown fit the loaded count.
    DisplayOwners();
    Form.EnteredNumOwners = count;
}

// Works as OwnerCountChanged does, but two is the only count that keeps lessee 2: any other code,
// an empty one included, resets the second lessee in the record and empties the customer number.
void TRegOwnerPanel::LesseeCountChanged() {
    const QString count = Form.Code("mcbNumLessees");
    if (!Form.Loading && count != Form.EnteredNumLessee) {
        if (count == u"2") {
            static_cast<TMapComboBox*>(Form.Control("mcbLesseeConnect"))->SetComboValue(QStringLiteral("O"));
        } else {
            Form.RegFields.Lease2 = TRegName();
            Form.ClearControlValues({"edLessee2CustNo"});
        }
        Form.ApplyEnableRules();
        Form.RevalidateControls(TRegRevalidation::After(QStringLiteral("mcbNumLessees")));
        Form.StatusValGroup->InitValidation();
    }
    Form.EnteredNumLessee = count;
}

// --- owners and look-up --------------------------------------------------------------------------

void TRegOwnerPanel::UpdateOwnerInformation(QWidget* control) {
    const QString name = control->objectName();
    // A last name left: a person of the owner table brings its customer number, and a new
    // company or lease name may be offered to the owner table.
    if (const std::optional<TLastName> last = LastNameControl(name))
        LastNameLeft(name, *last);
    // Must follow LastNameLeft: a name found in the owner table empties the person's record part,
    // and this step writes the last name back into it.
    if (TRegName* person = PersonOf(Form.RegFields, name))
        PutNamePart(*person, name, Form);
    // Set while a customer number is being filled by code; the record was still updated above, but
    // no second inquiry starts from inside the first.
    if (InAutoInquiry)
        return;
    // Leaving a customer number or licence of a person without a name looks the person up.
    const QString button = AutoInquiryButton(name, Form);
    if (!button.isEmpty()) {
        // The flag tells OwnInqBtnClick that no clerk pressed the button, so it chooses the
        // inquiry type itself. That method takes the flag down again.
        InAutoInquiry = true;
        OwnInqBtnClick(Form.Control(button));
    }
}

void TRegOwnerPanel::LastNameLeft(const QString& name, const TLastName& last) {
    // The person's number is the index, so owners use 1 to 4 and lessees 1 and 2; place 0 stays
    // unused. Being a reference, it lets the last line store the new name.
    QString& entered = last.Owner ? EnteredOwner[last.N] : EnteredLessee[last.N];
    const QString text = Form.Text(name);
    // Comes before the offer so that the offer carries the number just found. The name is
    // remembered afterwards whether or not the clerk agreed, so it is offered again only once it
    // changes.
    FillCustNoFromOwnerList(name, last.CustNo);
    if (OffersOwnerTable(Form.Code(last.Type), text, entered))
        OfferOwnerTableEntry(text, Form.Text(last.CustNo));
    entered = text;
}

void TRegOwnerPanel::FillCustNoFromOwnerList(const QString& lastName, const QString& custNo) {
    const QString text = Form.Text(lastName);
    if (text.isEmpty())
        return;
    try {
        TEncTable& owners = Form.Dm.dtOwner;
        // The table may already be open for someone else, so it is closed again only if it was
        // opened here. The number is read before the close, while the table still stands on the
        // row found.
        const bool wasOpen = owners.Active();
        if (!wasOpen)
            owners.Open();
        const bool found = owners.Locate(QStringLiteral("LastName"), text);
        const QString number = found ? owners.FieldByName(u"OwnerIDNo").AsString() : QString();
        if (!wasOpen)
            owners.Close();
        if (!found)
            return;
        // A different person may have stood here: the old parts go before the number is put in,
        // and its exit then writes into an empty person. A name not found has returned above and
        // leaves the record as it was.
        if (TRegName* person = PersonOf(Form.RegFields, lastName))
            *person = TRegName();
        Form.PutPart(Form.Control(custNo), number);
        // The flag keeps the number's exit from starting a customer inquiry while the owner
        // table's answer is being filled in.
        InAutoInquiry = true;
        Form.RunControlExit(Form.Control(custNo));
        InAutoInquiry = false;
    } catch (const std::exception&) {
    }
}

void TRegOwnerPanel::OfferOwnerTableEntry(const QString& lastName, const QString& custNo) {
    try {
        // The question is handed over as a callback, so it is for the store to decide whether the
        // name is new enough to ask.
        Form.Store.AddOwnerIfNew(lastName, custNo, [&lastName] {
            return TMessages::Instance().Confirm(
                QStringLiteral("New owner: %1\n\rSave information in Owner Table?").arg(lastName));
        });
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(e.what(), TMsgKind::Error, TMsgButtons::Ok);
    }
    // Runs after an error as well, so the name lists are rebuilt from what the table now holds.
    Form.BuildNameLists();
}

void TRegOwnerPanel::OwnInqBtnClick(QWidget* button) {
    const TRegEntryServices& services = Services();
    // Without the service the setting counts as 1, the value the inquiry itself runs under.
    const int remembered = services.InqPrint ? services.InqPrint() : 1;
    if (services.SetInqPrint)
        services.SetInqPrint(1);
    // The inquiry setting goes back on every path, also after an error.
    const auto restore = qScopeGuard([&services, remembered] {
        if (services.SetInqPrint)
            services.SetInqPrint(remembered);
    });

    // A missing button becomes an empty name, which matches no row and so ends in the branch
    // below.
    const TInquiryPerson* person = InquiryPerson(button ? button->objectName() : QString());
    if (!person) {
        InAutoInquiry = false;
        Form.ApplyEnableRules();
        return;
    }
    TInqRec rec;
    rec.CustNo = Form.Text(L1(person->CustNo));
    rec.DL = Form.Text(L1(person->DL)).left(9);
    // Only an automatic look-up sets the type; for a click by the clerk it stays as the new record
    // has it.
    if (InAutoInquiry)
        rec.InqType = AutoInquiryType(rec.CustNo, rec.DL);
    // Read for the last time just above. It goes down before the inquiry because FillFromInquiry
    // raises it for one step of its own.
    InAutoInquiry = false;
    try {
        if (services.GetNameInquiry && services.GetNameInquiry(rec))
            FillFromInquiry(*person, rec);
    } catch (const std::exception& e) {
        // An error may have struck while FillFromInquiry had the flag up; left so, it would block
        // later automatic look-ups.
        InAutoInquiry = false;
        TMessages::Instance().MessageDlg(e.what(), TMsgKind::Error, TMsgButtons::Ok);
    }
    Form.ApplyEnableRules();
}

// A control's value put in and its exit run, as if the clerk had keyed it.
void TRegOwnerPanel::Put(const char* name, const QString& value) {
    // An empty name in the person table means there is no such control.
    if (!*name)
        return;
    Form.PutPart(Form.Control(L1(name)), value);
    Form.RunControlExit(Form.Control(L1(name)));
}

void TRegOwnerPanel::FillFromInquiry(const TInquiryPerson& person, const TInqRec& rec) {
    Form.PutPart(Form.Control(L1(person.CustNo)), rec.CustNo);
    // The last name may still be empty at this point, which is just the case in which a left
    // customer number presses the inquiry button. Without the flag the answer would start the same
    // inquiry again.
    InAutoInquiry = true;
    Form.RunControlExit(Form.Control(L1(person.CustNo)));
    InAutoInquiry = false;
    // The last name goes first: its exit may find the owner table's entry and empty the person's
    // record part, so the suffix, first and middle names have to be written after it.
    Put(person.Last, rec.LastName);
    Put(person.Suffix, rec.Suffix);
    Put(person.First, rec.FirstName);
    Put(person.Middle, rec.MiddleName);
    if (*person.Type)
        FillNameType(person, rec);
    FillAddresses(person, rec);
    Form.RevalidateControls({L1(person.CustNo), L1(person.Type), L1(person.Middle), L1(person.First), L1(person.Last),
                             L1(person.DL), L1(person.Suffix), L1(person.Addr1), L1(person.Zip), L1(person.City),
                             L1(person.State)});
}

void TRegOwnerPanel::FillNameType(const TInquiryPerson& person, const TInqRec& rec) {
    auto* type = static_cast<TMapComboBox*>(Form.Control(L1(person.Type)));
    const bool ownerOne = QLatin1String(person.Button) == u"Own1InqBtn";
    if (!TakesNameType(ownerOne, type->CurrentCode(), rec.NameType))
        return;
    // A type the list does not offer leaves the box empty instead of keeping the former person's
    // type.
    if (TMapComboBox::FindItem(type, QString(), rec.NameType) >= 0)
        type->SetComboValue(rec.NameType);
    else
        type->Clear();
    if (ownerOne)
        Form.ValChange(type);
}

void TRegOwnerPanel::FillAddresses(const TInquiryPerson& person, const TInqRec& rec) {
    const std::pair<const char*, const QString*> parts[] = {
        {person.Addr1, &rec.Addr1}, {person.Addr2, &rec.Addr2}, {person.Zip, &rec.Zip}, {person.City, &rec.City}};
    for (const auto& [name, value] : parts)
        if (*name)
            Form.PutPart(Form.Control(L1(name)), *value);
    if (*person.State) {
        auto* state = static_cast<QComboBox*>(Form.Control(L1(person.State)));
        // A state not in the list gives index -1, which leaves nothing selected; blanks around the
        // host's value are cut first so they do not spoil the match.
        state->setCurrentIndex(state->findText(rec.State.trimmed()));
    }
    // The county and the mailing address belong to owner 1 alone; for anyone else the work ends
    // here.
    if (QLatin1String(person.Button) != u"Own1InqBtn")
        return;
    // The form has no county field: the deal keeps the host's county for its papers.
    Form.RegFields.OwnCounty = rec.County.trimmed().left(22);
    Form.PutPart(Form.Control("edOwnMailAddr1"), rec.MAddr1);
    Form.PutPart(Form.Control("edOwnMailAddr2"), rec.MAddr2);
    Form.PutPart(Form.Control("edOwnMailZip"), rec.MZip);
    Form.PutPart(Form.Control("mcbOwnMailCity"), rec.MCity);
    auto* state = static_cast<QComboBox*>(Form.Control("mcbOwnMailState"));
    state->setCurrentIndex(state->findText(rec.MState.trimmed()));
}
