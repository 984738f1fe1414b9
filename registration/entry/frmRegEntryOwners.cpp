// The entry form's owners and lessees: how many there are, clearing those that go, and the
// owner look-up (owner table, customer inquiry) when a name, customer number or licence is left.
#include "registration/entry/frmRegEntry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/RegRevalidation.h"
#include "shell/forms/MapComboBox.h"

namespace {

const TRegEntryServices& Services() { return TRegEntryServices::Current(); }

} // namespace

// --- number of owners and lessees ----------------------------------------------------------------

void TfrmRegEntry::DisplayOwners() {
    const int owners = Code("mcbOwnNames").toInt();
    const QString page = QString::number(int(TRegPage::Owner)) + u'/';
    Boxes.value(page + "2nd Owner")->setVisible(owners >= 2);
    Boxes.value(page + "3rd Owner")->setVisible(owners >= 3);
    Boxes.value(page + "4th Owner")->setVisible(owners >= 4);
}

void TfrmRegEntry::ClearOwner2Address() {
    ClearControlValues({"edOwn2Address1", "edOwn2Address2", "edOwn2Zip", "mcbOwn2City", "mcbOwn2State"});
}

void TfrmRegEntry::ClearOwner(int owner) {
    auto nm = [owner](const char* pattern) { return QString::fromLatin1(pattern).arg(owner); };
    ClearControlValues({nm("mcbOwn%1Type"), nm("edOwn%1CustNo"), nm("edOwn%1DL"), nm("edOwn%1FirstName"),
                        nm("edOwn%1MiddleName"), nm("cbOwn%1LastName"), nm("edOwn%1Suffix"), nm("edOwn%1SSN"),
                        nm("cbCreateOwn%1"), owner == 3 ? QStringLiteral("deOwn3DOBDate") : QStringLiteral("deOwn4DOB"),
                        nm("edOwn%1Address1"), nm("edOwn%1Address2"), nm("edOwn%1Zip"), nm("mcbOwn%1City"),
                        nm("mcbOwn%1State")});
}

void TfrmRegEntry::OwnerCountChanged() {
    const QString count = Code("mcbOwnNames");
    if (!Loading && count != EnteredNumOwners) {
        const int owners = count.toInt();
        auto* connector = static_cast<TMapComboBox*>(Control("mcbOwnConnect"));
        if (owners >= 2) {
            connector->SetComboValue(QStringLiteral("O"));
            if (owners == 2)
                ClearOwner(3);
            if (owners <= 3)
                ClearOwner(4);
        } else {
            RegFields.Own2 = TRegName();
            ClearOwner2Address();
            ClearOwner(3);
            ClearOwner(4);
            ClearControlValues({"edOwn2CustNo"});
            connector->Clear();
        }
        // The owner-1 type list differs between one owner and several.
        auto* type = static_cast<TMapComboBox*>(Control("mcbOwn1Type"));
        const QString selected = type->CurrentCode();
        {
            const QSignalBlocker block(type);
            FillCodes(type, QStringLiteral("QZOWNERTYPETBL"), RegEntryRules::OwnerTypeFlag(count));
            if (TMapComboBox::FindItem(type, QString(), selected) >= 0)
                type->SetComboValue(selected);
        }
        ApplyEnableRules();
        RevalidateControls(TRegRevalidation::After(QStringLiteral("mcbOwnNames")));
    }
    DisplayOwners();
    EnteredNumOwners = count;
}

void TfrmRegEntry::LesseeCountChanged() {
    const QString count = Code("mcbNumLessees");
    if (!Loading && count != EnteredNumLessee) {
        if (count == u"2") {
            static_cast<TMapComboBox*>(Control("mcbLesseeConnect"))->SetComboValue(QStringLiteral("O"));
        } else {
            RegFields.Lease2 = TRegName();
            ClearControlValues({"edLessee2CustNo"});
        }
        ApplyEnableRules();
        RevalidateControls(TRegRevalidation::After(QStringLiteral("mcbNumLessees")));
        StatusValGroup->InitValidation();
    }
    EnteredNumLessee = count;
}

// --- owners and lookup ----------------------------------------------------------------------------

void TfrmRegEntry::RunControlExit(QWidget* control) {
    if (!control || InExit)
        return;
    InExit = true;
    if (!RunPlateExit(control))
        UpdateOwnerInformation(control);
    InExit = false;
}

void TfrmRegEntry::UpdateOwnerInformation(QWidget* control) {
    const QString name = control->objectName();
    auto record = [this](const QString& n) -> TRegName* {
        if (n.contains(QLatin1String("Own1")))
            return &RegFields.Own1;
        if (n.contains(QLatin1String("Own2")))
            return &RegFields.Own2;
        if (n.contains(QLatin1String("Lessee1")))
            return &RegFields.Lease1;
        if (n.contains(QLatin1String("Lessee2")))
            return &RegFields.Lease2;
        return nullptr;
    };
    // A last name left: a person of the owner table brings its customer number, and a new
    // company or lease name may be offered to the owner table.
    const bool ownerLast = name.startsWith(QLatin1String("cbOwn")) && name.endsWith(QLatin1String("LastName"));
    const bool lesseeLast = name.startsWith(QLatin1String("cbLessee")) && name.endsWith(QLatin1String("LastName"));
    if (ownerLast || lesseeLast) {
        const QString n = name.mid(ownerLast ? 5 : 8, 1);
        QString& entered = ownerLast ? EnteredOwnr[n.toInt()] : EnteredLessee[n.toInt()];
        const QString custNo = (ownerLast ? QStringLiteral("edOwn") : QStringLiteral("edLessee")) + n + QStringLiteral("CustNo");
        const QString type = (ownerLast ? QStringLiteral("mcbOwn") : QStringLiteral("mcbLessee")) + n + QStringLiteral("Type");
        const QString last = Text(name);
        FillCustNoFromOwnerList(name, custNo);
        const QString code = Code(type);
        if ((code.startsWith(u'C') || code.startsWith(u'L')) && !last.isEmpty() && last != entered)
            OfferOwnerTableEntry(last, Text(custNo));
        entered = last;
    }
    if (TRegName* person = record(name)) {
        const QString text = Text(name);
        if (name.endsWith(QLatin1String("Type")))
            person->CustType = Code(name).left(1);
        else if (name.endsWith(QLatin1String("LastName")))
            person->LastName = text;
        else if (name.endsWith(QLatin1String("FirstName")))
            person->FirstName = text;
        else if (name.endsWith(QLatin1String("MiddleName")))
            person->MiddleName = text;
        else if (name.endsWith(QLatin1String("Suffix")))
            person->Suffix = text;
        else if (name.endsWith(QLatin1String("DL")))
            person->DL = text;
        else if (name.endsWith(QLatin1String("CustNo")))
            person->CustID = text;
    }
    if (InAutoInquiry)
        return;
    // Leaving a customer number or licence of a person without a name looks the person up.
    static const QList<std::array<const char*, 4>> persons{
        {"edOwn1CustNo", "edOwn1DL", "cbOwn1LastName", "Own1InqBtn"},
        {"edOwn2CustNo", "edOwn2DL", "cbOwn2LastName", "Own2InqBtn"},
        {"edOwn3CustNo", "edOwn3DL", "cbOwn3LastName", "Own3InqButton"},
        {"edOwn4CustNo", "edOwn4DL", "cbOwn4LastName", "Own4InqButton"},
        {"edLessee1CustNo", "edLessee1DL", "cbLessee1LastName", "Lessee1InqBtn"},
        {"edLessee2CustNo", "edLessee2DL", "cbLessee2LastName", "Lessee2InqBtn"}};
    for (const auto& p : persons)
        if ((name == QLatin1String(p[0]) || name == QLatin1String(p[1])) && !Text(name).trimmed().isEmpty() &&
            Text(QString::fromLatin1(p[2])).trimmed().isEmpty()) {
            InAutoInquiry = true;
            OwnInqBtnClick(Control(QString::fromLatin1(p[3])));
            return;
        }
    for (int n : {1, 2}) {
        const QString custNo = QStringLiteral("cbLien%1CustNo").arg(n), dl = QStringLiteral("EditLien%1DL").arg(n);
        if ((name == custNo || name == dl) && FirstItem(QStringLiteral("MapComboBoxLien%1Type").arg(n)) &&
            !Text(name).trimmed().isEmpty()) {
            InAutoInquiry = true;
            OwnInqBtnClick(Control(QStringLiteral("SpeedButtonLien%1Inquiry").arg(n)));
            return;
        }
    }
}

void TfrmRegEntry::FillCustNoFromOwnerList(const QString& lastName, const QString& custNo) {
    const QString text = Text(lastName);
    if (text.isEmpty())
        return;
    try {
        TEncTable& owners = Dm.dtOwner;
        const bool wasOpen = owners.Active();
        if (!wasOpen)
            owners.Open();
        const bool found = owners.Locate(QStringLiteral("LastName"), text);
        const QString number = found ? owners.FieldByName(u"OwnerIDNo").AsString() : QString();
        if (!wasOpen)
            owners.Close();
        if (!found)
            return;
        if (TRegName* person = lastName.contains(QLatin1String("Own1"))      ? &RegFields.Own1
                               : lastName.contains(QLatin1String("Own2"))    ? &RegFields.Own2
                               : lastName.contains(QLatin1String("Lessee1")) ? &RegFields.Lease1
                               : lastName.contains(QLatin1String("Lessee2")) ? &RegFields.Lease2
                                                                             : nullptr)
            *person = TRegName();
        PutPart(Control(custNo), number);
        InAutoInquiry = true;
        RunControlExit(Control(custNo));
        InAutoInquiry = false;
    } catch (const std::exception&) {
    }
}

void TfrmRegEntry::OfferOwnerTableEntry(const QString& lastName, const QString& custNo) {
    try {
        Store.AddOwnerIfNew(lastName, custNo, [&lastName] {
            return TMessages::Instance().Confirm(
                QStringLiteral("New owner: %1\n\rSave information in Owner Table?").arg(lastName));
        });
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(e.what(), TMsgKind::Error, TMsgButtons::Ok);
    }
    BuildNameLists();
}

void TfrmRegEntry::OwnInqBtnClick(QWidget* button) {
    const TRegEntryServices& services = Services();
    const int remembered = services.InqPrint ? services.InqPrint() : 1;
    if (services.SetInqPrint)
        services.SetInqPrint(1);
    // The inquiry setting goes back on every path, also after an error.
    struct TRestore {
        const TRegEntryServices& S;
        int Value;
        ~TRestore() {
            if (S.SetInqPrint)
                S.SetInqPrint(Value);
        }
    } restore{services, remembered};

    const QString b = button ? button->objectName() : QString();
    struct TPerson {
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
    static const TPerson persons[] = {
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
    const TPerson* person = nullptr;
    for (const TPerson& p : persons)
        if (b == QLatin1String(p.Button))
            person = &p;
    if (!person) {
        InAutoInquiry = false;
        ApplyEnableRules();
        return;
    }
    auto c = [](const char* n) { return QString::fromLatin1(n); };
    TInqRec rec;
    rec.CustNo = Text(c(person->CustNo));
    rec.DL = Text(c(person->DL)).left(9);
    if (InAutoInquiry)
        rec.InqType = !rec.CustNo.isEmpty() ? QStringLiteral("C") : (!rec.DL.isEmpty() ? QStringLiteral("D") : QString());
    InAutoInquiry = false;
    try {
        if (services.GetNameInquiry && services.GetNameInquiry(rec)) {
            auto fill = [this, &c](const char* name, const QString& value) {
                if (!*name)
                    return;
                PutPart(Control(c(name)), value);
                RunControlExit(Control(c(name)));
            };
            PutPart(Control(c(person->CustNo)), rec.CustNo);
            InAutoInquiry = true;
            RunControlExit(Control(c(person->CustNo)));
            InAutoInquiry = false;
            fill(person->Last, rec.LastName);
            fill(person->Suffix, rec.Suffix);
            fill(person->First, rec.FirstName);
            fill(person->Middle, rec.MiddleName);
            if (*person->Type) {
                auto* type = static_cast<TMapComboBox*>(Control(c(person->Type)));
                const bool ownerOne = b == u"Own1InqBtn";
                const QString current = type->CurrentCode();
                if (!ownerOne || (current != rec.NameType && (current == u"I" || current.isEmpty()))) {
                    if (TMapComboBox::FindItem(type, QString(), rec.NameType) >= 0)
                        type->SetComboValue(rec.NameType);
                    else
                        type->Clear();
                    if (ownerOne)
                        ValChange(type);
                }
            }
            if (*person->Addr1)
                PutPart(Control(c(person->Addr1)), rec.Addr1);
            if (*person->Addr2)
                PutPart(Control(c(person->Addr2)), rec.Addr2);
            if (*person->Zip)
                PutPart(Control(c(person->Zip)), rec.Zip);
            if (*person->City)
                PutPart(Control(c(person->City)), rec.City);
            if (*person->State) {
                auto* state = static_cast<QComboBox*>(Control(c(person->State)));
                state->setCurrentIndex(state->findText(rec.State.trimmed()));
            }
            if (b == u"Own1InqBtn") {
                // The form has no county field: the deal keeps the host's county for its papers.
                RegFields.OwnCounty = rec.County.trimmed().left(22);
                PutPart(Control("edOwnMailAddr1"), rec.MAddr1);
                PutPart(Control("edOwnMailAddr2"), rec.MAddr2);
                PutPart(Control("edOwnMailZip"), rec.MZip);
                PutPart(Control("mcbOwnMailCity"), rec.MCity);
                auto* state = static_cast<QComboBox*>(Control("mcbOwnMailState"));
                state->setCurrentIndex(state->findText(rec.MState.trimmed()));
            }
            RevalidateControls({c(person->CustNo), c(person->Type), c(person->Middle), c(person->First), c(person->Last),
                                c(person->DL), c(person->Suffix), c(person->Addr1), c(person->Zip), c(person->City),
                                c(person->State)});
        }
    } catch (const std::exception& e) {
        InAutoInquiry = false;
        TMessages::Instance().MessageDlg(e.what(), TMsgKind::Error, TMsgButtons::Ok);
    }
    ApplyEnableRules();
}
