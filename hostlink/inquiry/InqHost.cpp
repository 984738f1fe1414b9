/*
 * Sends a batch of inquiry rows to the host and then works through the answers. SendToHost
 * exchanges row by row and closes the link before the picker, the report and the transfer. Picker
 * and report come before TransferInquiryReplies, because that step needs the chosen name and takes
 * the answered rows out of the table. The choice travels from ShowNameSearchResults to
 * TransferToRegistration through one static TLastName, cleared at the start of each send.
 */
#include "hostlink/inquiry/InqHost.h"

#include <memory>

#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "database/modules/RegRecord.h"
#include "hostlink/EngineHostDataset.h"
#include "hostlink/HostLink.h"
#include "hostlink/inquiry/InquiryServices.h"
#include "hostlink/inquiry/InquiryToRegistration.h"
#include "shell/MessageMask.h"

namespace {

// The name chosen in the current send and the inquiry it was chosen for.
struct TLastName {
    TInqRec Rec;
    bool Chosen = false;
    QString Reference;
};

// Outlives the send, so the second SendToHost can read the choice after the first has returned.
TLastName& LastNameInqRec() {
    static TLastName last;
    return last;
}

QString Text(TDataSet& ds, const char* name) { return ds.FieldByName(name).AsString(); }

// Shows the busy state for a scope: the destructor ends it on an exception too, and Set lets a
// dialog interrupt it. Only a reference is kept, so the services must outlive the object.
class TBusy {
public:
    explicit TBusy(const TInquiryServices& s) : S(s) { Set(true); }
    ~TBusy() { Set(false); }
    void Set(bool busy) const {
        if (S.BusyCursor)
            S.BusyCursor(busy);
    }

private:
    const TInquiryServices& S;
};

// Clears the reply, sends the row and parses the answer into it. True when answered "0".
bool SendInquiryRow(TTable& tbl) {
    tbl.Edit();
    // The old answer must go, since the parser leaves a column alone when its value is empty. A
    // leftover "0" would let TransferInquiryReplies archive an unanswered row, and a leftover "2"
    // would stop the batch.
    tbl.FieldByName("Status").SetAsString(QString());
    for (int i = 1; i <= 10; ++i)
        tbl.FieldByName(QStringLiteral("Msg%1").arg(i)).SetAsString(QString());
    tbl.Post();
    const int type = Text(tbl, "TranType") == "NINQ" ? rtNameInquiry : rtInquiry;
    TEngineHostDataset row(tbl);
    QString errText;
    const int result = HostSendReceive(errText, &row, &row, nullptr, nullptr, type, type);
    if (result == 1) {
        // The exchange worked, but the parsed Status decides whether the inquiry was accepted.
        if (Text(tbl, "Status") != "0")
            return false;
        tbl.Edit();
        tbl.FieldByName("Marked").SetAsString("M");
        tbl.Post();
        return true;
    }
    if (result == 2) {
        tbl.Edit();
        tbl.FieldByName("Msg1").SetAsString(TMessageMask::Mask(errText));
        tbl.Post();
    }
    return false;
}

void ShowNameSearchResults(TTable& tbl, const QString& reference, const TInquiryServices& s) {
    TLastName& last = LastNameInqRec();
    // Reset before any return, so a closed picker or a missing row leaves no earlier choice
    // behind.
    last.Rec = TInqRec{};
    last.Chosen = false;
    last.Reference.clear();
    if (!s.PickName || !tbl.Locate("Reference", reference))
        return;
    TOwnRec chosen;
    if (!s.PickName(Text(tbl, "Section9"), tbl, chosen))
        return;
    TInqRec& r = last.Rec;
    r.CustNo = chosen.CustNo.trimmed();
    r.LastName = chosen.LName.trimmed();
    r.Suffix = chosen.Suffix.trimmed();
    r.FirstName = chosen.FName.trimmed();
    r.MiddleName = chosen.MName.trimmed();
    r.NameType = chosen.OwnType.trimmed();
    r.DL = chosen.DLNum.trimmed();
    r.DOB = chosen.DOB.trimmed();
    r.City = chosen.PCity.trimmed();
    r.Addr1 = chosen.PStreet1.trimmed();
    r.Addr2 = chosen.PStreet2.trimmed();
    r.State = chosen.PState.trimmed();
    r.Zip = chosen.PZip.trimmed();
    r.County = chosen.PCountyCd.trimmed();
    r.MCity = chosen.MCity.trimmed();
    r.MAddr1 = chosen.MStreet1.trimmed();
    r.MAddr2 = chosen.MStreet2.trimmed();
    r.MState = chosen.MState.trimmed();
    r.MZip = chosen.MZip.trimmed();
    r.MCounty = chosen.MCountyCd.trimmed();
    // Cuts after the trimming, so leading spaces do not use up a field's length.
    r.Limit();
    last.Chosen = true;
    last.Reference = reference;
}

// Copies the answer of the current inquiry row into its registration (created when missing).
void TransferToRegistration(TTable& tbl, const QString& reference, const TInquiryServices& s) {
    // Only the first letter counts. A letter such as "T" still creates a missing registration but
    // copies no inquiry data into it.
    const QString option = Text(tbl, "TransferOption").left(1);
    if (option.isEmpty() || option == "N")
        return;
    TRegDataModule& dm = s.Module();
    TTable& reg = dm.RegXfrTbl;
    TTable& reg2 = dm.RegXfrTbl2;
    const bool wasOpen = reg.Active(), wasOpen2 = reg2.Active();
    reg.Open();
    reg2.Open();
    const QString control = Text(tbl, "MarlowRef");
    if (!reg.Locate("Control", control)) {
        bool ok = false;
        // " 12 " gives template 12; an empty value or "12A" gives 0.
        int templateId = Text(tbl, "InqExtra").trimmed().toInt(&ok);
        if (!ok)
            templateId = 0;
        TRegRecord::InitRegRecord(reg, reg2, control, templateId, 0, option == "T" ? 1 : -1);
        // Edit below works on the current record, so reg is placed on the new one explicitly.
        reg.Locate("Control", control);
    }
    if (!reg2.Locate("Control", control)) {
        reg2.Append();
        reg2.FieldByName("Control").SetAsString(control);
        reg2.Post();
    }
    reg.Edit();
    reg2.Edit();
    const bool nameInquiry = Text(tbl, "TranType") == "NINQ";
    const TLastName& last = LastNameInqRec();
    // A name inquiry copies an owner only if the picker's choice was made for this very reference;
    // the others of the batch copy none.
    if (option == "O") {
        if (!nameInquiry)
            InquiryToRegistration::CopyTitleInquiryOwners(tbl, reg, s.CurrentDate());
        else if (last.Chosen && last.Reference == reference)
            InquiryToRegistration::CopyNameInquiryOwner(last.Rec, reg);
    } else if (option == "V" && !nameInquiry) {
        InquiryToRegistration::CopyTitleInquiryVehicle(tbl, reg, s.CurrentDate());
    }
    reg.Post();
    reg2.Post();
    if (!wasOpen)
        reg.Close();
    if (!wasOpen2)
        reg2.Close();
}

// Copies by column name, so a column the archive lacks is dropped. Delete comes last: if the
// archive's Post throws, the row is still in tbl.
void MoveToArchive(TTable& tbl, TTable& archive) {
    tbl.LoadAllFields();
    archive.Append();
    for (const QString& name : tbl.FieldNames())
        if (TField* target = archive.FindField(name))
            target->SetAsString(tbl.FieldByName(name).AsString());
    archive.Post();
    tbl.Delete();
}

void TransferInquiryReplies(TTable& tbl, QStringList& list, const TInquiryServices& s) {
    TRegDataModule& dm = s.Module();
    TTable& archive = dm.InqArchTbl;
    const bool archiveWasOpen = archive.Active();
    archive.Open();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString reference = list[i];
        // list also holds refused and unsent rows; only those with Status "0" go on.
        if (!tbl.Locate("Reference;Status", {reference, QStringLiteral("0")}))
            continue;
        // One transaction per row spans the registration, a changed reference and the move, and is
        // committed after all of them. A table without a database runs without one.
        std::unique_ptr<TTransaction> transaction;
        if (tbl.Database())
            transaction = std::make_unique<TTransaction>(*tbl.Database());
        TransferToRegistration(tbl, reference, s);
        // The move takes the current row, so tbl is placed again rather than relying on where the
        // copying left it.
        tbl.Locate("Reference;Status", {reference, QStringLiteral("0")});
        if (archive.Locate("Reference", reference)) {
            // The row is renamed in tbl before the move, and list follows so the caller can find
            // it in the archive. The next Locate has to use the new reference.
            const QString free = TInqHost::FreeArchiveReference(archive, reference);
            tbl.Edit();
            tbl.FieldByName("Reference").SetAsString(free);
            tbl.Post();
            list[i] = free;
            tbl.Locate("Reference;Status", {free, QStringLiteral("0")});
        }
        MoveToArchive(tbl, archive);
        if (transaction)
            transaction->Commit();
    }
    if (s.RefreshRegistrationViews)
        s.RefreshRegistrationViews();
    if (!archiveWasOpen)
        archive.Close();
}

} // namespace

// "12345678" gives "1234567A", or "1234567B" when that is taken; a short "123" gives "123A". The
// search moves the archive's cursor.
QString TInqHost::FreeArchiveReference(TTable& archive, const QString& ref) {
    const QString stem = ref.left(7);
    for (ushort letter = 'A'; letter < 0xFFFF; ++letter) {
        const QString candidate = stem + QChar(letter);
        if (!archive.Locate("Reference", candidate))
            return candidate;
    }
    return stem;
}

bool TInqHost::SendToHost(TTable& tbl, QStringList& list, bool isPreload) {
    const TInquiryServices& s = TInquiryServices::Current();
    TLastName& last = LastNameInqRec();
    last.Chosen = false;
    last.Reference.clear();
    TBusy busy(s);
    QStringList accepted;
    QString firstNameInquiry;
    const bool opened = HostOpen(TModuleEnvironment::Current().CurrentMarlowCode(), false) == 0;
    if (opened) {
        for (const QString& reference : list) {
            if (tbl.IsEmpty() || !tbl.Locate("Reference", reference))
                continue;
            if (SendInquiryRow(tbl)) {
                accepted << Text(tbl, "Reference");
                if (firstNameInquiry.isEmpty() && Text(tbl, "TranType") == "NINQ")
                    firstNameInquiry = Text(tbl, "Reference");
            }
            // Only "2" ends the batch; a row that fails in another way is followed by the next
            // one.
            if (Text(tbl, "Status") == "2")
                break;
        }
    }
    HostClose();
    if (opened && !accepted.isEmpty()) {
        const TInquiryRpt print = s.CurrentInqPrint();
        // With irNone the picker is skipped too, so no owner is copied from a name inquiry, yet
        // the transfer below still runs.
        if (print != irNone) {
            if (!firstNameInquiry.isEmpty()) {
                // The busy state is lifted while the user works in the picker, and likewise for
                // the report.
                busy.Set(false);
                ShowNameSearchResults(tbl, firstNameInquiry, s);
                busy.Set(true);
            }
            if (!isPreload && s.ReportInquiries) {
                busy.Set(false);
                s.ReportInquiries(tbl, accepted, print);
                busy.Set(true);
            }
            // The marks go before the transfer, so they are not carried into the archive.
            for (const QString& reference : list) {
                if (tbl.Locate("Reference", reference) && Text(tbl, "Marked") == "M") {
                    tbl.Edit();
                    tbl.FieldByName("Marked").SetAsString(QString());
                    tbl.Post();
                }
            }
        }
        // Gets list rather than accepted, because replaced references must reach the caller.
        TransferInquiryReplies(tbl, list, s);
    }
    return opened;
}

bool TInqHost::SendToHost(TTable& tbl, QStringList& list, TInqRec& inqRec, bool isPreload, bool* nameChosen) {
    // The other overload resets Chosen and Reference but leaves Rec alone.
    LastNameInqRec().Rec = TInqRec{};
    const bool opened = SendToHost(tbl, list, isPreload);
    const TLastName& last = LastNameInqRec();
    inqRec = last.Chosen ? last.Rec : TInqRec{};
    if (nameChosen)
        *nameChosen = last.Chosen;
    return opened;
}
