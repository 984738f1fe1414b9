/*
 * Completes and rearranges the fields of one staging record, addressed by name, before it is
 * posted. Apply picks the mapping by kind and returns false when the record is rejected. Generic,
 * Kpx and Ucs each write status, mark, version and company code, decode the VIN and sort names and
 * addresses into owner, lessee and lienholder fields. Their steps build on each other: a field is
 * often copied away, overwritten and tested again, so the order of the lines matters.
 */
#include "plugins/engine/Mappings.h"

#include "platform/Messages.h"

namespace CUImport {

namespace {
using S = QString;
inline QString L(const char* text) { return QString::fromLatin1(text); }

void SetStatusByProcType(TRecordFields& r, const TImportState& state) {
    const bool oneStep = state.ProcType == 0;
    r.SetValue(L("TransactionStatus"), oneStep ? L("J") : L("I"));
    r.SetValue(L("TransType"), oneStep ? L("REGT") : L("PEND"));
}

void SetMarkAndVersion(TRecordFields& r, const TImportState& state) {
    r.SetValue(L("Mark"), L("M"));
    r.SetValue(L("Version"), state.VersionText);
}

// The source keeps its value, so a step that gives the source field a new role must overwrite or
// clear it afterwards.
void Copy(TRecordFields& r, const char* source, const char* target) { r.SetValue(L(target), r.Value(L(source))); }
void Move(TRecordFields& r, const char* source, const char* target) { r.Move(L(source), L(target)); }
void Clear(TRecordFields& r, std::initializer_list<const char*> names) {
    for (const char* name : names)
        r.Clear(L(name));
}
bool Has(const TRecordFields& r, const char* name) { return !r.Value(L(name)).isEmpty(); }
} // namespace

// Years below 30 fall in the 2000s, the others in the 1900s: "05" gives 2005, "29" gives 2029,
// "30" gives 1930 and "98" gives 1998. Empty and four-character texts pass unchanged, and a text
// that is not a number counts as 0 and gives 2000.
QString TMappings::DecoderYear(const QString& year) {
    if (year.isEmpty() || year.size() == 4)
        return year;
    bool ok = false;
    int n = year.toInt(&ok);
    if (!ok)
        n = 0;
    return QString::number(n < 30 ? 2000 + n : 1900 + n);
}

// The dealer's year, make, body and model stay as they came when there is no decoder, the VIN is
// not 17 characters long or the decoding is not valid. Otherwise all four are overwritten.
void TMappings::DecodeVin(TRecordFields& r, TImportVinDecoder* decoder) {
    const QString vin = r.Value(L("VehVIN"));
    if (!decoder || vin.size() != 17)
        return;
    const TVinDecoding d = decoder->Decode(vin);
    if (!d.Valid)
        return;
    r.SetValue(L("VehYear"), DecoderYear(d.Year));
    r.SetValue(L("VehMake"), d.Make);
    r.SetValue(L("VehBody"), d.Body);
    r.SetValue(L("TradeToName"), d.Model);
}

// A control number of blanks counts as missing. The message is shown here, so the caller only has
// to reject the record.
bool TMappings::ControlCheck(TRecordFields& r, TMessages& messages) {
    if (!r.Value(L("Control")).trimmed().isEmpty())
        return true;
    messages.MessageDlg(L("Control number is missing.\r\nImport record rejected!"), TMsgKind::Error, TMsgButtons::Ok);
    return false;
}

bool TMappings::Apply(TMappingKind kind, TRecordFields& r, const TImportState& state, TImportVinDecoder* decoder,
                      TMessages& messages) {
    switch (kind) {
    case TMappingKind::Generic: Generic(r, state, decoder, true); return true;
    case TMappingKind::GenericNoNotary: Generic(r, state, decoder, false); return true;
    case TMappingKind::Rey:
        // Checked first, so that a rejected record is left unchanged.
        if (!ControlCheck(r, messages))
            return false;
        Generic(r, state, decoder, false);
        return true;
    case TMappingKind::Kpx: return Kpx(r, state, decoder);
    case TMappingKind::Ucs: Ucs(r, state, decoder); return true;
    }
    return true;
}

void TMappings::Generic(TRecordFields& r, const TImportState& state, TImportVinDecoder* decoder, bool notaryStep) {
    const QString notary = r.Value(L("NotaryDate"));
    // VehGVW gets characters 5 to 8 of the text followed by characters 3 and 4: "12345678" becomes
    // "567834". GenericNoNotary and Rey skip this step.
    if (notaryStep && !notary.isEmpty())
        r.SetValue(L("VehGVW"), notary.mid(4, 4) + notary.mid(2, 2));
    SetMarkAndVersion(r, state);
    SetStatusByProcType(r, state);
    r.SetValue(L("CompanyCode"), state.CompanyCode);
    // The co-owner's last name alone decides between one and two owners. A first name makes the
    // type I, a missing one makes it C.
    if (Has(r, "Own2LastName")) {
        r.SetValue(L("OwnNames"), L("2"));
        r.SetValue(L("Own2Type"), Has(r, "Own2FirstName") ? L("I") : L("C"));
    } else {
        r.SetValue(L("OwnNames"), Has(r, "Own1LastName") ? L("1") : S());
        r.Clear(L("Own2Type"));
    }
    r.SetValue(L("Own1Type"), Has(r, "Own1FirstName") ? L("I") : L("C"));
    // The second lienholder is tested first, so its name gives 2 even when the first one is empty.
    r.SetValue(L("LienNames"), Has(r, "Lien2LastName") ? L("2") : Has(r, "Lien1LastName") ? L("1") : S());
    r.SetValue(L("VehType"), L("P"));
    if (!Has(r, "VehOdomStatus"))
        r.SetValue(L("VehOdomStatus"), L("A"));
    if (Has(r, "Plate"))
        r.SetValue(L("PlateTagCode"), L("T"));
    DecodeVin(r, decoder);
    const QString ownCheck = r.Value(L("OwnCheck"));
    if (ownCheck == L("C")) {
        // The co-owner is the owner; the lease mailing address carries the co-owner's address.
        Copy(r, "Own2Type", "Own1Type");
        Copy(r, "Own2FirstName", "Own1FirstName");
        Copy(r, "Own2LastName", "Own1LastName");
        Copy(r, "Own2MiddleName", "Own1MiddleName");
        Copy(r, "Own2ID", "Own1ID");
        Copy(r, "OwnSupp2", "OwnSupp1");
        Copy(r, "LeaseMailAddress", "OwnAddress1");
        Copy(r, "LeaseMailCity", "OwnCity");
        Copy(r, "LeaseMailState", "OwnState");
        Copy(r, "LeaseMailZIP", "OwnZIP");
    }
    r.Clear(L("OwnLocCounty"));
    // C and B both end with a single owner. For C this must come after the copies above, because
    // it clears the fields they read; for B the first owner simply stays.
    if (ownCheck == L("C") || ownCheck == L("B")) {
        r.SetValue(L("OwnNames"), L("1"));
        Clear(r, {"Own2Type", "Own2FirstName", "Own2LastName", "Own2MiddleName", "Own2ID", "OwnSupp2"});
    }
    // This follows the OwnCheck step, so the lessee is whoever that step left as owner. Inside the
    // block the owner's fields are copied to the lease fields before the lienholder is written
    // over them; the other way round, the lessee would get the lienholder's name and address.
    if (r.Value(L("VehicleClass")) == L("L")) {
        // A lease: the owners become the lessees, the first lienholder the owner.
        Copy(r, "OwnNames", "LeaseNames");
        r.SetValue(L("OwnNames"), L("1"));
        Copy(r, "Own1Type", "LeaseNameType");
        r.SetValue(L("Own1Type"), L("L"));
        Copy(r, "Own1FirstName", "LeaseFirstName");
        Copy(r, "Own1LastName", "LeaseName");
        Copy(r, "Own1MiddleName", "LeaseMiddleName");
        Copy(r, "Own1ID", "InsEffDate");
        Copy(r, "OwnAddress1", "LeaseAddress");
        Copy(r, "OwnCity", "LeaseCity");
        Copy(r, "OwnState", "LeaseState");
        Copy(r, "OwnZIP", "LeaseZIP");
        Copy(r, "OwnSupp1", "InsAgent");
        Copy(r, "Own2Type", "Lease2NameType");
        Copy(r, "Own2FirstName", "Lease2FirstName");
        Copy(r, "Own2LastName", "Lease2Name");
        Copy(r, "Own2MiddleName", "Lease2MiddleName");
        Copy(r, "Own2ID", "Lease2ID");
        Copy(r, "OwnSupp2", "Lease1MiddleName");
        Copy(r, "Lien1LastName", "Own1LastName");
        Copy(r, "Lien1Address", "OwnAddress1");
        Copy(r, "Lien1City", "OwnCity");
        Copy(r, "Lien1State", "OwnState");
        Copy(r, "Lien1ZIP", "OwnZIP");
        // Own1LastName and the owner's address are not in this list, because they now hold the
        // former lienholder.
        Clear(r, {"Own1FirstName", "Own1MiddleName", "Own1ID", "OwnSupp1", "Own2FirstName", "Own2LastName",
                  "Own2MiddleName", "Own2ID", "OwnSupp2", "Lien1LastName", "Lien1Address", "Lien1City", "Lien1State",
                  "Lien1ZIP"});
    }
    // Cleared for every deal, so the lease test above has to come first.
    r.Clear(L("VehicleClass"));
}

bool TMappings::Kpx(TRecordFields& r, const TImportState& state, TImportVinDecoder* decoder) {
    // Unlike ControlCheck, this rejects the record without a message, and before any field is
    // changed.
    if (r.IsNull(L("Control")))
        return false;
    SetStatusByProcType(r, state);
    SetMarkAndVersion(r, state);
    r.SetValue(L("CompanyCode"), state.CompanyCode);
    if (Has(r, "Own2LastName")) {
        r.SetValue(L("OwnNames"), L("2"));
        r.SetValue(L("OwnConnect"), L("OR"));
        r.SetValue(L("Own2Type"), Has(r, "Own2FirstName") ? L("I") : L("C"));
    } else {
        r.SetValue(L("OwnNames"), Has(r, "Own1LastName") ? L("1") : S());
        r.Clear(L("Own2Type"));
    }
    if (r.Value(L("Lien1Amount")) == L("L")) {
        // The dealer system marks a lease in Lien1Amount and sends the lessor in the message fields.
        Copy(r, "OwnNames", "LeaseNames");
        r.SetValue(L("OwnNames"), L("1"));
        r.Clear(L("OwnConnect"));
        Copy(r, "Own1Type", "LeaseNameType");
        r.SetValue(L("Own1Type"), L("L"));
        Move(r, "Own1LastName", "LeaseName");
        Move(r, "Own1FirstName", "LeaseFirstName");
        Move(r, "Own1MiddleName", "LeaseMiddleName");
        Move(r, "OwnSupp1", "Lease1Character");
        // Copied before the next line sets OwnChg1 to C, so InsAgentNo keeps the value that came
        // with the deal.
        Copy(r, "OwnChg1", "InsAgentNo");
        r.SetValue(L("OwnChg1"), L("C"));
        Move(r, "Own1ID", "InsEffDate");
        Move(r, "OwnCity", "LeaseCity");
        Move(r, "OwnAddress1", "LeaseAddress");
        Move(r, "OwnState", "LeaseState");
        Move(r, "OwnZIP", "LeaseZIP");
        Move(r, "OwnCounty", "LeaseCounty");
        // LeaseNames holds the owner count saved before OwnNames was set to 1, so this asks
        // whether the deal came with two owners.
        if (r.Value(L("LeaseNames")) == L("2")) {
            Move(r, "Own2Type", "Lease2NameType");
            Move(r, "Own2LastName", "Lease2Name");
            Move(r, "Own2FirstName", "Lease2FirstName");
            Move(r, "Own2MiddleName", "Lease2MiddleName");
            Move(r, "OwnSupp2", "LeaseSupp2");
            Move(r, "Own2Character", "Lease2Character");
            Move(r, "Own2ID", "Lease2DOB");
            Move(r, "OwnLocAddress1", "LeaseMailAddress");
            Move(r, "OwnLocCity", "LeaseMailCity");
            Move(r, "OwnLocState", "LeaseMailState");
            Move(r, "OwnLocZIP", "LeaseMailZIP");
        }
        // The lessor can move in only now that the lessee's name and address have been moved out
        // of the owner fields.
        Move(r, "Msg1", "Own1LastName");
        Move(r, "Msg7", "OwnSupp1");
        Move(r, "Msg3", "OwnCity");
        Move(r, "Msg2", "OwnAddress1");
        Move(r, "Msg4", "OwnState");
        Move(r, "Msg5", "OwnZIP");
    }
    // Without a lienholder Kpx and Ucs write P, where Generic writes an empty text.
    r.SetValue(L("LienNames"), Has(r, "Lien1LastName") ? L("1") : L("P"));
    // This has to wait until the lease step has read its mark and the lessor from these fields. It
    // applies to deals without a lease too.
    Clear(r, {"Msg1", "Msg2", "Msg3", "Msg4", "Msg5", "Msg6", "Msg7", "Lien1Amount"});
    r.SetValue(L("VehType"), L("P"));
    if (!Has(r, "VehFuel"))
        r.SetValue(L("VehFuel"), L("0"));
    if (Has(r, "Plate"))
        r.SetValue(L("PlateTagCode"), L("T"));
    DecodeVin(r, decoder);
    return true;
}

// Splits "last character, first middle": "AB CD, EF GH" gives last AB, character CD, first EF and
// middle GH. A name without a comma is left whole, with the other fields untouched. A single word
// after the comma clears the middle name, while a single word before it leaves the character field
// as it was.
void TMappings::SplitName(TRecordFields& r, const QString& last, const QString& first, const QString& middle,
                          const QString& character) {
    const QString name = r.Value(last);
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;
    const QString after = name.mid(comma + 1).trimmed();
    const qsizetype blank = after.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        r.SetValue(first, after.left(blank));
        r.SetValue(middle, after.mid(blank + 1).trimmed());
    } else {
        r.SetValue(first, after);
        r.Clear(middle);
    }
    const QString before = name.left(comma).trimmed();
    const qsizetype blank2 = before.indexOf(QLatin1Char(' '));
    if (blank2 >= 0) {
        r.SetValue(character, before.mid(blank2 + 1).trimmed());
        r.SetValue(last, before.left(blank2).trimmed());
    } else {
        r.SetValue(last, before);
    }
}

void TMappings::Ucs(TRecordFields& r, const TImportState& state, TImportVinDecoder* decoder) {
    r.SetValue(L("VehType"), Has(r, "VehGrossWeight") ? L("C") : L("P"));
    SetMarkAndVersion(r, state);
    // TransType is PEND for either ProcType. SetStatusByProcType would write REGT for one-step
    // processing, so the two fields are set separately here.
    r.SetValue(L("TransType"), L("PEND"));
    r.SetValue(L("TransactionStatus"), state.ProcType == 0 ? L("J") : L("I"));
    r.SetValue(L("PlateTagCode"), Has(r, "Plate") ? L("T") : L("N"));
    DecodeVin(r, decoder);
    r.SetValue(L("LienNames"), Has(r, "Lien1LastName") ? L("1") : L("P"));
    r.SetValue(L("CompanyCode"), state.CompanyCode);
    // The names are split before the branches below, which copy the parts and take the lessee's
    // type from the first name.
    SplitName(r, L("Own1LastName"), L("Own1FirstName"), L("Own1MiddleName"), L("Own1Character"));
    SplitName(r, L("LeaseName"), L("LeaseFirstName"), L("LeaseMiddleName"), L("Lease1Character"));
    SplitName(r, L("Own2LastName"), L("Own2FirstName"), L("Own2MiddleName"), L("Own2Character"));
    // OwnNames is used as it came; this mapping does not derive it from the names as the others
    // do.
    if (r.Value(L("OwnNames")) == L("2")) {
        r.SetValue(L("Own2Type"), L("I"));
        r.SetValue(L("OwnConnect"), L("O"));
    }
    const QString own1Type = r.Value(L("Own1Type"));
    if (own1Type == L("L")) {
        // A lease without a lessee name ends the mapping here, and everything set so far stays.
        if (!Has(r, "LeaseName"))
            return;
        if (Has(r, "LeaseFirstName")) {
            r.SetValue(L("LeaseNameType"), L("I"));
        } else {
            r.SetValue(L("LeaseNameType"), L("C"));
            r.SetValue(L("InsAgentNo"), L("C"));
        }
        // The lessee takes over the owner's address before the lessor's is moved into the same
        // fields further down.
        Copy(r, "OwnAddress1", "LeaseAddress");
        Copy(r, "OwnCity", "LeaseCity");
        Copy(r, "OwnState", "LeaseState");
        Copy(r, "OwnZIP", "LeaseZIP");
        Copy(r, "OwnCounty", "LeaseCounty");
        Copy(r, "OwnSupp1", "InsAgent");
        Copy(r, "OwnNames", "LeaseNames");
        r.SetValue(L("OwnNames"), L("1"));
        // Tests the saved count, since OwnNames is already 1. With one lessee the co-owner fields
        // are left alone.
        if (r.Value(L("LeaseNames")) == L("2")) {
            Copy(r, "OwnConnect", "Lease2Sex");
            r.SetValue(L("Lease2NameType"), L("I"));
            Copy(r, "Own2LastName", "Lease2Name");
            Copy(r, "Own2FirstName", "Lease2FirstName");
            Copy(r, "Own2MiddleName", "Lease2MiddleName");
            Copy(r, "OwnSupp2", "Lease1MiddleName");
            Copy(r, "Own2Character", "Lease2Character");
            Clear(r, {"Own2LastName", "Own2FirstName", "Own2MiddleName", "OwnSupp2", "Own2Type", "OwnConnect"});
        }
        // This text went to InsAgent with the lessee, so the new owner must not keep it.
        r.Clear(L("OwnSupp1"));
        // The second lienholder becomes the owner. The first one stays in place, so LienNames, set
        // from it above, still fits.
        Move(r, "Lien2LastName", "Own1LastName");
        Move(r, "Lien2Address", "OwnAddress1");
        Move(r, "Lien2City", "OwnCity");
        Move(r, "Lien2State", "OwnState");
        Move(r, "Lien2ZIP", "OwnZIP");
    } else if (own1Type == L("C")) {
        // Only OwnSupp1 and lease fields are cleared; the owner's name and address stay as they
        // are.
        Clear(r, {"LeaseName", "OwnSupp1", "LeaseFirstName", "LeaseMailAddress", "LeaseMailCity", "LeaseMailState",
                  "LeaseMailZIP"});
    } else if (own1Type == L("I")) {
        Copy(r, "LeaseName", "Own1LastName");
        Copy(r, "LeaseFirstName", "Own1FirstName");
        Copy(r, "LeaseMiddleName", "Own1MiddleName");
        Copy(r, "Lease1Character", "Own1Character");
        Clear(r, {"LeaseName", "LeaseFirstName", "LeaseMiddleName", "Lease1Character", "LeaseMailAddress",
                  "LeaseMailCity", "LeaseMailState", "LeaseMailZIP"});
    }
}

} // namespace CUImport
