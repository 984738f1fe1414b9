/*
 * Builds one table of the entry form's controls, page by page, and answers lookups from it. In and
 * Under set the current page, box and heading, C stamps these on a new definition, and the chained
 * calls of B add key filter, limit, deal column, group and rule. All builds the table on its first
 * call and keeps it unchanged, so the pointers that Find and LoaderItems hand out stay valid while
 * the program runs. ColumnWidth and TypingLimit work on a single definition and take column widths
 * from TMarlowLayouts.
 */
#include "registration/entry/RegEntryControls.h"

#include "database/catalogue/MarlowLayouts.h"

#include <algorithm>

namespace {

using K = TRegKind;
using Key = TRegKey;
using Bd = TRegBind;
using G = TRegGroup;
using Ru = TRegRule;

// Collects one definition through chained calls. The setters return the same object, which C hands
// out as a temporary, so a chain must be copied into the list within its own statement; a
// reference kept longer would dangle.
struct B {
    TRegControlDef d;
    // There is one key filter at a time: a later key(), num(), up() or mcb() replaces the earlier
    // one, but an Upper flag already set stays.
    B& key(Key k) { d.Key = k; return *this; }
    B& num() { return key(Key::Numeric); }
    // Sets the key filter and the Upper flag together, while caps() sets the flag alone. That is
    // why a lienholder's city uses .mcb().caps(): with .mcb().up() the Mcb filter would be lost.
    B& up() { d.Key = Key::Upper; d.Upper = true; return *this; }
    B& mcb() { return key(Key::Mcb); }
    B& lim(int n) { d.Limit = n; return *this; }
    B& caps() { d.Upper = true; return *this; }
    // The number n gives the place in LoaderItems, and part tells apart controls that share a
    // column: edOwn2Address1, edOwn2Zip and mcbOwn2State are parts 1, 2 and 3 of Lsr_misc3. The
    // numbers in the table run from 0 to 186 with no gap and no double, so the next new item is
    // 187.
    B& item(int n, const char* column, Bd bind = Bd::Default, int part = 0) {
        d.Item = n;
        d.Column = QString::fromLatin1(column);
        d.Bind = bind;
        d.Part = part;
        return *this;
    }
    // With the group alone the control is Required; any other rule has to be named. A control
    // without val() keeps the group and rule that TRegControlDef starts with.
    B& val(G group, Ru rule = Ru::Required) { d.Group = group; d.Rule = rule; return *this; }
    // Lets a finished chain go straight into the list, which gets its own copy before the
    // temporary dies.
    operator TRegControlDef() const { return d; }
};

// The current place on the form, written by In and Under and read by C. Build alone uses them, and
// it runs inside the one-time initialisation in All, so two threads do not write them at once.
QString Box;
QString Heading;
TRegPage Page = TRegPage::Owner;

// Takes the page, box and heading as they stand at the call, so a later In or Under does not touch
// this definition. The table argument is either a code table's name or the choices themselves, as
// in "1,2,3,4". The texts are copied, so pointers into temporaries will do.
B C(const char* name, const char* caption, K kind = K::Edit, const char* table = "", int flag = 0) {
    B b;
    b.d.Page = Page;
    b.d.Box = Box;
    b.d.Heading = Heading;
    b.d.Name = QString::fromLatin1(name);
    b.d.Caption = QString::fromLatin1(caption);
    b.d.Kind = kind;
    b.d.CodeTable = QString::fromLatin1(table);
    b.d.Flag = flag;
    return b;
}
// Clears the heading as well, so a heading does not run on into the next box. Under must therefore
// come after In, not before it.
void In(TRegPage page, const char* box) {
    Page = page;
    Box = QString::fromLatin1(box);
    Heading.clear();
}
// The controls that follow stand in a part of the box under its own heading (empty: none).
void Under(const char* heading) { Heading = QString::fromLatin1(heading); }

// Owners 3 and 4 share a layout; their parts are packed into the companion row.
void Owner34(QList<TRegControlDef>& t, int n) {
    // Only 3 and 4 are meant: any other n would get owner 4's columns and item numbers under
    // control names of its own.
    const bool three = n == 3;
    // Each owner takes fifteen item numbers, offsets 0 to 14 used once each: 150 to 164 and 165 to
    // 179. The zip, at offset 11, is item 161 for owner 3 and 176 for owner 4. The numbers on both
    // sides, 149 and 180, are taken.
    const int base = three ? 150 : 165;
    // The first column packs five parts (create mark, customer number, type, DL, SSN) and the
    // second three (first name, DOB, suffix). The third and fourth hold the middle and last name
    // whole, so they use the default binding and no part number.
    const char* m1 = three ? "Own_misc1" : "Own_misc7";
    const char* m2 = three ? "Own_misc2" : "Own_misc8";
    const char* m3 = three ? "Own_misc3" : "Own_misc9";
    const char* m4 = three ? "Own_misc4" : "Own_misc10";
    const char* a1 = three ? "Own_misc5" : "Lsr_misc5";
    const char* a2 = three ? "Own_misc6" : "Lsr_misc2";
    // Turns "edOwn%1Zip" into "edOwn3Zip". The byte array lives to the end of the full statement,
    // long enough for C to copy it. QString::arg also knows two-digit markers, so no digit may
    // stand directly after %1.
    auto nm = [n](const char* pattern) { return QString::fromLatin1(pattern).arg(n).toLatin1(); };
    const G o = G::Owner;
    // Part numbers follow the stored order, not the order on the screen: the owner type comes
    // first here but is part 3 of its column. The DOB control's name differs in pattern between
    // the two owners, so it is spelled out instead of going through nm.
    t << C(nm("mcbOwn%1Type"), "Owner Type:", K::Map, "QZOWNERTYPETBL", 2).mcb().item(base + 2, m1, Bd::Packed, 3).val(o)
      << C(nm("edOwn%1CustNo"), "DMV Cust No:").num().lim(12).item(base + 1, m1, Bd::Packed, 2).val(o, Ru::DL)
      << C(nm("Own%1InqButton"), "...", K::Button)
      << C(nm("edOwn%1DL"), "DL:").num().lim(12).item(base + 3, m1, Bd::Packed, 4).val(o, Ru::DL)
      << C(nm("cbOwn%1LastName"), "Last/Company Name:", K::Combo).up().lim(45).item(base + 9, m4).val(o)
      << C(nm("edOwn%1FirstName"), "First:").caps().lim(20).item(base + 5, m2, Bd::Packed, 1).val(o)
      << C(nm("edOwn%1MiddleName"), "Middle:").caps().lim(20).item(base + 8, m3).val(o, Ru::AlwaysValid)
      << C(nm("edOwn%1Suffix"), "Suffix:").caps().lim(5).item(base + 7, m2, Bd::Packed, 3).val(o, Ru::AlwaysValid)
      << C(three ? "deOwn3DOBDate" : "deOwn4DOB", "DOB:", K::Date).num().item(base + 6, m2, Bd::Packed, 2).val(o)
      << C(nm("edOwn%1SSN"), "SSN/FEIN:").num().lim(9).item(base + 4, m1, Bd::Packed, 5).val(o, Ru::SSN)
      << C(nm("cbCreateOwn%1"), "Create Customer", K::Check).item(base, m1, Bd::Packed, 1)
      << C(nm("edOwn%1Address1"), "Address 1:").up().lim(30).item(base + 10, a1, Bd::Packed, 1)
             .val(o, three ? Ru::Owner3Addr : Ru::Owner4Addr)
      << C(nm("edOwn%1Address2"), "Address 2:").up().lim(24).item(base + 13, a2, Bd::Packed, 1).val(o, Ru::AlwaysValid)
      << C(nm("edOwn%1Zip"), "Zip:").up().lim(10).item(base + 11, a1, Bd::Packed, 2)
             .val(o, three ? Ru::Owner3Addr : Ru::Owner4Addr)
      << C(nm("mcbOwn%1City"), "City:", K::Combo).up().lim(20).item(base + 14, a2, Bd::Packed, 2)
             .val(o, three ? Ru::Owner3Addr : Ru::Owner4Addr)
      << C(nm("mcbOwn%1State"), "State:", K::State, "STATESTBL").mcb().item(base + 12, a1, Bd::Packed, 3)
             .val(o, three ? Ru::Owner3Addr : Ru::Owner4Addr);
}

// Adds the controls of lienholder 1 or 2; any other n would get the second one's item numbers.
// Unlike owners 3 and 4, a lienholder has a column for each value, so nothing is packed.
void Lienholder(QList<TRegControlDef>& t, int n) {
    const bool one = n == 1;
    auto nm = [n](const char* pattern) { return QString::fromLatin1(pattern).arg(n).toLatin1(); };
    // Same work as nm, kept apart to show which patterns are column names. The names do not always
    // tell the content: the suffix is kept in LienA1MiddleName or LienA2MiddleName.
    auto col = [n](const char* pattern) { return QString::fromLatin1(pattern).arg(n).toLatin1(); };
    // The date and the six values after it are numbered from here, 47 to 53 and 54 to 60, so the
    // second zip is 54 + 6 = 60. Type, first, middle and suffix lie in later blocks, 137 to 140
    // and 141 to 144, and the DL is 145 or 146; those are written out.
    const int b = one ? 47 : 54;
    const G h = G::Lien;
    // The two lienholders differ in one rule: the lien type is Required for the second and
    // AlwaysValid for the first.
    t << C(nm("cbLien%1LastName"), "Last/Company Name:", K::Combo).caps().lim(45).item(b + 1, col("Lien%1LastName"))
             .val(h, Ru::LienNumber)
      << C(nm("cbLien%1CustNo"), "DMV Cust#", K::Combo).num().lim(12).item(b + 2, col("Lien%1Id")).val(h, Ru::LienNumber)
      << C(nm("SpeedButtonLien%1Inquiry"), "...", K::Button)
      << C(nm("MapComboBoxLien%1Type"), "Lien Type:", K::Map, "QZLIENTYPETBL", 1)
             .item(one ? 137 : 141, col("Lien%1Chg")).val(h, one ? Ru::AlwaysValid : Ru::Required)
      << C(nm("EditLien%1First"), "First:").caps().lim(20).item(one ? 138 : 142, col("Lien%1FirstName")).val(h)
      << C(nm("EditLien%1Middle"), "Middle:").caps().lim(20).item(one ? 139 : 143, col("Lien%1MiddleName"))
             .val(h, Ru::AlwaysValid)
      << C(nm("EditLien%1Suffix"), "Suffix:").caps().lim(5).item(one ? 140 : 144, col("LienA%1MiddleName"))
             .val(h, Ru::AlwaysValid)
      << C(nm("EditLien%1DL"), "DL:").num().lim(12).item(one ? 145 : 146, col("Lien%1Supp")).val(h, Ru::DL)
      << C(nm("edLien%1Address"), "Address:").caps().lim(30).item(b + 3, col("Lien%1Address")).val(h, Ru::AlwaysValid)
      << C(nm("mcbLien%1City"), "City:", K::Combo).mcb().caps().lim(20).item(b + 4, col("Lien%1City"))
             .val(h, Ru::AlwaysValid)
      << C(nm("mcbLien%1State"), "State:", K::State, "STATESTBL").mcb().item(b + 5, col("Lien%1State"), Bd::StateText)
             .val(h, Ru::AlwaysValid)
      << C(nm("edLien%1Zip"), "Zip:").num().lim(12).item(b + 6, col("Lien%1ZIP")).val(h, Ru::AlwaysValid)
      << C(nm("deLien%1Date"), "Lien Date:", K::Date).num().item(b, col("Lien%1Date")).val(h, Ru::LienNumber)
      << C(nm("btn%1Lookup"), "Lienholder Lookup", K::Button);
}

// Makes the whole table in page order. Each page starts with its own In, so nothing depends on
// what the shared place held before. The item numbers do not follow this order; LoaderItems sorts
// them.
QList<TRegControlDef> Build() {
    QList<TRegControlDef> t;
    const G o = G::Owner, l = G::Lessee, v = G::Vehicle, p = G::Plate, h = G::Lien, r = G::Renewal;

    // --- Owner page ---
    In(TRegPage::Owner, "Owners");
    // Go by the item call, not by the column's name: the DOB is kept in Lien1Amount, the relation
    // in OwnA1MiddleName and its date in OwnA1Suffix. OwnLocCity holds the SSNs of owners 1 and 2
    // as parts 1 and 2, so writing one must keep the other.
    t << C("mcbOwnNames", "Number of Owners:", K::Map, "1,2,3,4").key(Key::OwnNames).item(0, "OwnNames").val(o)
      << C("mcbOwnConnect", "Connector:", K::Map, "QZOWNCONNECT").mcb().item(1, "OwnConnect").val(o)
      << C("mcbOwn1Type", "Owner Type:", K::Map, "QZOWNERTYPETBL", 1).mcb().item(2, "Own1Type").val(o)
      << C("edOwn1CustNo", "DMV Cust No:").num().lim(12).item(3, "Own1ID").val(o, Ru::DL)
      << C("Own1InqBtn", "...", K::Button)
      << C("edOwn1DL", "DL:").num().lim(12).item(4, "OwnSupp1").val(o, Ru::DL)
      << C("cbOwn1LastName", "Last/Company Name:", K::Combo).up().item(5, "Own1LastName").val(o)
      << C("edOwn1FirstName", "First:").caps().item(6, "Own1FirstName").val(o)
      << C("edOwn1MiddleName", "Middle:").caps().lim(20).item(7, "Own1MiddleName", Bd::MiddleName).val(o, Ru::AlwaysValid)
      << C("edOwn1Suffix", "Suffix:").caps().item(8, "Own1Character").val(o, Ru::AlwaysValid)
      << C("mcbOwn1Relation", "Relation:", K::Map, "QZOWNSUFFIX").mcb().item(9, "OwnA1MiddleName").val(o, Ru::Optional)
      << C("deOwn1RelDate", "Date:", K::Date).num().item(10, "OwnA1Suffix").val(o, Ru::AlwaysValid)
      << C("deOwn1DOBDate", "DOB:", K::Date).num().item(106, "Lien1Amount").val(o)
      << C("edOwn1SSN", "SSN/FEIN:").num().lim(9).item(107, "OwnLocCity", Bd::SSNPair, 1).val(o, Ru::SSN)
      << C("cbCreateOwn1", "Create Customer", K::Check).item(105, "OwnCheck", Bd::YesEmpty);
    In(TRegPage::Owner, "2nd Owner");
    // The numbers are not owner 1's plus a fixed step: there the suffix is 8 and the relation 9,
    // here the suffix is 18 and the relation 17. The address is packed as for owners 3 and 4, in
    // items 180 to 184.
    t << C("mcbOwn2Type", "Owner Type:", K::Map, "QZOWNERTYPETBL", 2).mcb().item(11, "Own2Type").val(o)
      << C("edOwn2CustNo", "DMV Cust No:").num().lim(12).item(12, "Own2ID").val(o, Ru::DL)
      << C("Own2InqBtn", "...", K::Button)
      << C("edOwn2DL", "DL:").num().lim(12).item(13, "OwnSupp2").val(o, Ru::DL)
      << C("cbOwn2LastName", "Last/Company Name:", K::Combo).up().item(14, "Own2LastName").val(o)
      << C("edOwn2FirstName", "First:").caps().item(15, "Own2FirstName").val(o)
      << C("edOwn2MiddleName", "Middle:").caps().lim(20).item(16, "Own2MiddleName", Bd::MiddleName).val(o, Ru::AlwaysValid)
      << C("edOwn2Suffix", "Suffix:").caps().item(18, "Own2Character").val(o, Ru::AlwaysValid)
      << C("mcbOwn2Relation", "Relation:", K::Map, "QZOWNSUFFIX").mcb().item(17, "OwnA2MiddleName").val(o, Ru::Optional)
      << C("deOwn2RelDate", "Date:", K::Date).num().item(19, "OwnA2Suffix").val(o, Ru::AlwaysValid)
      << C("deOwn2DOBDate", "DOB:", K::Date).num().item(109, "Lien2Amount").val(o)
      << C("edOwn2SSN", "SSN/FEIN:").num().lim(9).item(110, "OwnLocCity", Bd::SSNPair, 2).val(o, Ru::SSN)
      << C("cbCreateOwn2", "Create Customer", K::Check).item(108, "OwnExempt", Bd::YesEmpty)
      << C("edOwn2Address1", "Address 1:").up().lim(30).item(180, "Lsr_misc3", Bd::Packed, 1).val(o, Ru::Owner2Addr)
      << C("edOwn2Address2", "Address 2:").up().lim(24).item(183, "Lsr_misc4", Bd::Packed, 1).val(o, Ru::AlwaysValid)
      << C("edOwn2Zip", "Zip:").up().lim(10).item(181, "Lsr_misc3", Bd::Packed, 2).val(o, Ru::Owner2Addr)
      << C("mcbOwn2City", "City:", K::Combo).up().lim(20).item(184, "Lsr_misc4", Bd::Packed, 2).val(o, Ru::Owner2Addr)
      << C("mcbOwn2State", "State:", K::State, "STATESTBL").mcb().item(182, "Lsr_misc3", Bd::Packed, 3).val(o, Ru::Owner2Addr);
    In(TRegPage::Owner, "3rd Owner");
    Owner34(t, 3);
    In(TRegPage::Owner, "4th Owner");
    Owner34(t, 4);
    In(TRegPage::Owner, "Owner Address");
    Under("Residence/Business Address");
    // Residence and mailing address carry the same captions within one box, so only the heading
    // tells them apart on the form. Except for the second address line, the residence fields share
    // the OwnerRes rule; the mailing fields are all AlwaysValid.
    t << C("edOwnResAddr1", "Address 1:").up().item(117, "OwnAddress1").val(o, Ru::OwnerRes)
      << C("edOwnResAddr2", "Address 2:").up().item(118, "OwnAddress2").val(o, Ru::AlwaysValid)
      << C("edOwnResZip", "Zip:").up().item(119, "OwnZIP").val(o, Ru::OwnerRes)
      << C("mcbOwnResCity", "City:", K::Combo).up().item(120, "OwnCity", Bd::CityText).val(o, Ru::OwnerRes)
      << C("mcbOwnResState", "State:", K::State, "STATESTBL").mcb().item(121, "OwnState").val(o, Ru::OwnerRes);
    Under("Mailing Address");
    t << C("edOwnMailAddr1", "Address 1:").up().item(122, "OwnDwellAddr1").val(o, Ru::AlwaysValid)
      << C("edOwnMailAddr2", "Address 2:").up().item(123, "OwnDwellAddr2").val(o, Ru::AlwaysValid)
      << C("edOwnMailZip", "Zip:").up().item(124, "OwnDwellZIP").val(o, Ru::AlwaysValid)
      << C("mcbOwnMailCity", "City:", K::Combo).up().item(125, "OwnDwellCity", Bd::CityText).val(o, Ru::AlwaysValid)
      << C("mcbOwnMailState", "State:", K::State, "STATESTBL").mcb().item(126, "OwnDwellState").val(o, Ru::AlwaysValid);
    // Ends the mailing part while staying in the same box, so the tax exemption does not appear
    // under the mailing heading.
    Under("");
    t << C("mcbTaxExempt", "Tax Exempt:", K::Map, "QZTAXEXEMPTTBL").mcb().item(100, "ExemptNumber").val(o, Ru::AlwaysValid);
    In(TRegPage::Owner, " Ostrel Information ");
    // The TimeStamp binding has no width in ColumnWidth and no limit is given here, so TypingLimit
    // answers 0 for this control.
    t << C("edOstrelTimeStamp", "Time Stamp (Read Only):").item(135, "TradeTitle", Bd::TimeStamp).val(o, Ru::AlwaysValid);

    // --- Lessee page ---
    In(TRegPage::Lessee, "Lessees");
    // Columns are borrowed here too: Lease1MiddleName holds the co-lessee's DL and InsAgent the
    // lessee's. The lessee's middle name is split over two columns by the MiddleName binding,
    // while the co-lessee's stands whole in Lease2MiddleName. Own1TimeCity holds both SSNs as a
    // pair.
    t << C("mcbNumLessees", "Number of Lessees:", K::Map, "1,2").key(Key::OwnNames).item(62, "LeaseNames").val(l)
      << C("mcbLesseeConnect", "Connector:", K::Map, "QZOWNCONNECT").mcb().item(63, "Lease2Sex").val(l)
      << C("mcbLessee1Type", "Lessee Type:", K::Map, "QZOWNERTYPETBL", 2).mcb().item(64, "LeaseNameType").val(l)
      << C("edLessee1CustNo", "DMV Cust No:").num().lim(12).item(65, "Lease1Id").val(l, Ru::DL)
      << C("Lessee1InqBtn", "...", K::Button)
      << C("edLessee1DL", "DL:").num().lim(12).item(66, "InsAgent").val(l, Ru::DL)
      << C("cbLessee1LastName", "Last/Company Name:", K::Combo).up().item(67, "LeaseName").val(l)
      << C("edLessee1FirstName", "First:").caps().item(68, "LeaseFirstName").val(l)
      << C("edLessee1MiddleName", "Middle:").caps().lim(20).item(69, "LeaseMiddleName", Bd::MiddleName).val(l, Ru::Optional)
      << C("edLessee1Suffix", "Suffix:").caps().item(70, "Lease1Character").val(l, Ru::AlwaysValid)
      << C("mcbLessee1Relation", "Relation:", K::Map, "QZOWNSUFFIX").mcb().item(71, "LeaseSupp1").val(l, Ru::Optional)
      << C("deLessee1RelDate", "Date:", K::Date).num().item(72, "InsAgentNo").val(l, Ru::AlwaysValid)
      << C("deLse1DOBDate", "DOB:", K::Date).num().item(112, "InsEffDate").val(l)
      << C("edLse1SSN", "SSN/FEIN:").num().lim(9).item(113, "Own1TimeCity", Bd::SSNPair, 1).val(l, Ru::SSN)
      << C("cbCreateLse1", "Create Customer", K::Check).item(111, "Own1Sex", Bd::YesEmpty)
      << C("mcbLessee2Type", "Co-Lessee Type:", K::Map, "QZOWNERTYPETBL", 2).mcb().item(73, "Lease2NameType").val(l)
      << C("edLessee2CustNo", "DMV Cust No:").num().lim(12).item(74, "Lease2Id").val(l, Ru::DL)
      << C("Lessee2InqBtn", "...", K::Button)
      << C("edLessee2DL", "DL:").num().lim(12).item(75, "Lease1MiddleName").val(l, Ru::DL)
      << C("cbLessee2LastName", "Last/Company Name:", K::Combo).up().item(76, "Lease2Name").val(l)
      << C("edLessee2FirstName", "First:").caps().item(77, "Lease2FirstName").val(l)
      << C("edLessee2MiddleName", "Middle:").caps().item(78, "Lease2MiddleName").val(l, Ru::Optional)
      << C("edLessee2Suffix", "Suffix:").caps().item(79, "Lease2Character").val(l, Ru::AlwaysValid)
      << C("mcbLessee2Relation", "Relation:", K::Map, "QZOWNSUFFIX").mcb().item(80, "LeaseSupp2").val(l, Ru::Optional)
      << C("deLessee2RelDate", "Date:", K::Date).num().item(81, "Lease2DOB").val(l, Ru::AlwaysValid)
      << C("deLse2DOBDate", "DOB:", K::Date).num().item(115, "InsExpDate").val(l)
      << C("edLse2SSN", "SSN/FEIN:").num().lim(9).item(116, "Own1TimeCity", Bd::SSNPair, 2).val(l, Ru::SSN)
      << C("cbCreateLse2", "Create Customer", K::Check).item(114, "Own2Sex", Bd::YesEmpty);
    In(TRegPage::Lessee, "Lessee Address");
    Under("Residence/Business Address");
    // A lessee's address has one address line where an owner's has two, so each of the two
    // addresses takes four items, 127 to 130 and 131 to 134.
    t << C("edLseResAddr1", "Address:").up().item(127, "LeaseAddress").val(l, Ru::LesseeRes)
      << C("edLseResZip", "Zip:").up().item(128, "LeaseZIP").val(l, Ru::LesseeRes)
      << C("mcbLseResCity", "City:", K::Combo).up().item(129, "LeaseCity", Bd::CityText).val(l, Ru::LesseeRes)
      << C("mcbLseResState", "State:", K::State, "STATESTBL").mcb().item(130, "LeaseState").val(l, Ru::LesseeRes);
    Under("Mailing Address");
    t << C("edLseMailAddr1", "Address:").up().item(131, "LeaseMailAddress").val(l, Ru::AlwaysValid)
      << C("edLseMailZip", "Zip:").up().item(132, "LeaseMailZIP").val(l, Ru::AlwaysValid)
      << C("mcbLseMailCity", "City:", K::Combo).up().item(133, "LeaseMailCity", Bd::CityText).val(l, Ru::AlwaysValid)
      << C("mcbLseMailState", "State:", K::State, "STATESTBL").mcb().item(134, "LeaseMailState").val(l, Ru::AlwaysValid);

    // --- Vehicle page ---
    In(TRegPage::Vehicle, "Vehicle");
    // VehVIN is also the column of the renewal page's edVin, item 24, so a change to this column's
    // handling touches both controls. The Make, Commercial and Fuel fields share the MakeText
    // rule.
    t << C("deNotaryDate", "Purchase Date:", K::Date).num().item(20, "NotaryDate").val(v)
      << C("mcbVehStatus", "Type:", K::Map, "QZVEHTYPETBL").mcb().item(21, "VehicleStatus").val(v)
      << C("mcbVehType", "Vehicle Use:", K::Map, "QZVEHUSETBL").mcb().item(22, "VehType").val(v)
      << C("edVehVIN", "VIN:").caps().lim(20).item(23, "VehVIN").val(v, Ru::VIN)
      << C("CheckBoxVINoverride", "VIN override", K::Check).item(147, "RegMonths", Bd::YesEmpty).val(v, Ru::AlwaysValid)
      << C("edVehYear", "Year:").num().lim(4).item(25, "VehYear").val(v)
      << C("cbVehMake", "Make:", K::Combo).mcb().item(26, "VehMake", Bd::MakeSave).val(v, Ru::MakeText)
      << C("cbVehBody", "Body:", K::Map).mcb().item(27, "VehBody").val(v)
      << C("edModel", "Model:").caps().item(28, "TradeToName").val(v)
      << C("edEmptyWeight", "Empty Weight:").num().item(29, "VehEmptyWeight").val(v)
      << C("edGVW", "GVW:").num().lim(5).item(30, "VehGrossWeight").val(v, Ru::GVW)
      << C("ed2290Year", "2290 Compliance Year:").num().lim(4).item(31, "EmisOdom").val(v)
      << C("edUSDOT", "USDOT#:").num().lim(12).item(104, "MotorHomeBody").val(v, Ru::USDOT)
      << C("MapComboBoxCommercial", "Commercial:", K::Map, "QZVEHCOMMTBL").item(148, "LienCheck").val(v, Ru::MakeText)
      << C("MapComboBoxFuel", "Fuel:", K::Map, "QZVEHFUELTYPTBL").mcb().item(149, "VehFuel").val(v, Ru::MakeText);
    In(TRegPage::Vehicle, "Title");
    // The title's state is kept in VehPrevTitleNum and its number in OutOfStateTitle. The first
    // brand has the same Salvage rule as the salvage percent further down, so a change to that
    // rule reaches both.
    t << C("mcbTitleState", "State:", K::Map, "QZJURISDICTION").mcb().item(35, "VehPrevTitleNum").val(v)
      << C("edPrevTitleNumber", "Number:").caps().item(36, "OutOfStateTitle").val(v)
      << C("cbBrand1", "Brands:", K::Map, "QZTITLEBRANDS").item(37, "EmisStationNum", Bd::Brand1Load).val(v, Ru::Salvage)
      << C("cbBrand2", "", K::Map, "QZTITLEBRANDS").item(38, "VehColor").val(v, Ru::Optional);
    In(TRegPage::Vehicle, "Odometer");
    t << C("edVehOdom", "Reading:").num().item(33, "VehOdom").val(v)
      << C("mcbVehOdomStatus", "Status:", K::Map, "QZODOMSTATUS").mcb().item(32, "VehOdomStatus").val(v)
      << C("deVehOdomDate", "Date:", K::Date).num().item(34, "EmisInspDate").val(v);
    In(TRegPage::Vehicle, "Misc");
    // The agency reference runs over two columns, Certificate and ExtraTax, with at most 22 and 8
    // characters: together the 30 of its limit. The stock number has no val() and so stays at the
    // default group and rule.
    t << C("edDlrCustNum", "Dealer Customer #:").caps().item(41, "TradeModel").val(v, Ru::Optional)
      << C("edAgencyRef", "Agency Reference #:").caps().lim(30).item(39, "Certificate", Bd::AgencyRef).val(v, Ru::Optional)
      << C("edStockNo", "Stock #:").caps().item(40, "MotorHomeChassis");
    In(TRegPage::Vehicle, "Insurance");
    t << C("cbInsCo", "Company:", K::Map).mcb().item(42, "InsCode").val(v)
      << C("edInsPolicy", "Policy:").caps().item(43, "InsPolicy").val(v, Ru::AlwaysValid);
    In(TRegPage::Vehicle, "Consolidated Dealer");
    // Name and dealer number share MarlowL1 through two bindings, DealerName and DealerNo.
    // ColumnWidth gives the whole column's width for the number, so it is the limit of 12 that
    // keeps it from taking more.
    t << C("cbCons", "Name: ", K::Dealer).up().item(95, "MarlowL1", Bd::DealerName).val(v, Ru::ConsRequired)
      << C("edCons", "CMF #:").up().lim(12).item(44, "Dealer2").val(v, Ru::ConsNo)
      << C("edCnsDealerNo", "Dealer #:").up().lim(12).item(185, "MarlowL1", Bd::DealerNo).val(v, Ru::ConsRequired);
    In(TRegPage::Vehicle, "Salvage");
    t << C("edSalvagePercent", "Percent:").num().lim(3).item(186, "VehGrossCombWeight").val(v, Ru::Salvage);
    In(TRegPage::Vehicle, " Sales ");
    t << C("ceSalesPrice", "Sales Price:", K::Money).item(96, "Cost").val(v, Ru::SalesPrice)
      << C("ceTradeInAmount", "Trade-In Amount:", K::Money).item(97, "LuxuryTax").val(v, Ru::AlwaysValid)
      << C("ceOOSTaxCredit", "OOS Tax Credit Amount:", K::Money).item(98, "DockTax").val(v, Ru::AlwaysValid)
      << C("mcbOOS", "State:", K::State, "STATESTBL").mcb().item(99, "ExemptCode").val(v, Ru::AlwaysValid)
      << C("ceGCC", "GCC:", K::Money).item(136, "OwnLocZIP").val(v, Ru::AlwaysValid);

    // --- Lien page ---
    In(TRegPage::Lien, "");
    // The page's first box has no name, so FieldCaption puts nothing in front of these captions.
    // The ampersand in the button's caption marks its shortcut key and is removed there.
    t << C("mcbLiens", "Lienholders:", K::Map, "QZLIENHLDRTBL").num().item(45, "LienNames").val(h, Ru::LienNo)
      << C("cbLienVer", "Lienholder Verification", K::Check).item(46, "Marlow1", Bd::YesNo).val(h, Ru::LienVer)
      << C("btnURLLookup", "&Web Lookup", K::Button);
    In(TRegPage::Lien, "First Lienholder");
    Lienholder(t, 1);
    In(TRegPage::Lien, "Second Lienholder");
    Lienholder(t, 2);

    // --- Plate page ---
    In(TRegPage::Plate, "");
    // mcbIssuePlateType stands here twice for one column, PlateType: as the control itself, item
    // 61, and as an Alias with the PlateTypeOpen binding, item 84. LoaderItems returns both, while
    // Find skips the alias and gives the real control. The annual plates box names no item and no
    // column.
    t << C("mcbPlateTagCode", "Type of Registration:", K::Map, "QZTRANSTYPETBL", 1).mcb().item(83, "PlateTagCode").val(p)
      << C("mcbIssuePlateType", "Issue Plate Type:", K::Map).mcb().item(61, "PlateType").val(p, Ru::IssuePlateType)
      << C("mcbIssuePlateType", "", K::Alias).item(84, "PlateType", Bd::PlateTypeOpen)
      << C("edTransferPlate", "Transfer Plate:").caps().lim(10).item(88, "RepPlate", Bd::Plate).val(p)
      << C("dePlateExpDate", "Plate Exp Date:", K::Date).num().item(89, "Fee6").val(p)
      << C("deDecalExpDate", "Decal Exp Date:", K::Date).num().item(90, "Fee5").val(p)
      << C("dePlateIssueDate", "Issue Date:", K::Date).item(82, "PlateIssueDate")
      << C("ceGiftOfLife", "Gift Of Life:", K::Money).item(93, "Fee1").val(p, Ru::AlwaysValid)
      << C("mcbNumRegCards", "Reg Cards:", K::Map, "1,2,3,4").num().item(94, "RetiredCode").val(p, Ru::NumRegCards)
      << C("mcbReplacedPlateReason", "Returned Reason:", K::Map, "QZREPPLTREASON").num().item(85, "RepPlateType").val(p)
      << C("edCetificate", "Temp Tag Certificate No.:").num().lim(8).item(102, "Warranty").val(p, Ru::Certificate)
      << C("mcbReasonCodes", "Temp Tag Replacement Reason:", K::Map, "QZTEMPREASONTBL").num().item(103, "VehGVW")
             .val(p, Ru::Optional)
      << C("cbAnnualPlates", "Annual Plates", K::Check)
      << C("cbIssueTempTag", "Issue Temporary Tag", K::Check).item(101, "VehTransmissionType", Bd::YesNoStrict)
             .val(p, Ru::Optional)
      << C("btnCancelCorrection", "Cancel Reprint", K::Button)
      << C("pnlPlate", "", K::Panel).val(p, Ru::AlwaysStop);
    In(TRegPage::Plate, "Issue Inventory");
    // Both dates are captioned "Expiration:" and both change buttons "CHG", so code must tell them
    // apart by name. Plate and sticker dates are kept in PlateExpDate and Fee2.
    t << C("edPlateNew", "Plate:").caps().lim(10).item(86, "Plate", Bd::Plate).val(p, Ru::NewPlate)
      << C("deNewPlateExpDate", "Expiration:", K::Date).item(91, "PlateExpDate")
      << C("btnChgPlateNumber", "CHG", K::Button)
      << C("edStickerNew", "Sticker:").caps().lim(10).item(87, "Sticker").val(p, Ru::AlwaysValid)
      << C("deNewDecalExpDate", "Expiration:", K::Date).item(92, "Fee2")
      << C("btnChgStickerNumber", "CHG", K::Button);

    // --- Renewal page ---
    In(TRegPage::Renewal, "Registration Information");
    // Of this page's controls only edVin names an item and a deal column. For the others
    // TypingLimit rests on the limit alone: 10 for edPlate, for example.
    t << C("mcbRenewalType", "Type of Renewal:", K::Map, "QZTRANSTYPETBL", 1).val(r, Ru::RenRequired)
      << C("edVin", "VIN:").caps().lim(4).item(24, "VehVIN").val(r, Ru::VIN)
      << C("edPlate", "Plate:").caps().lim(10).val(r, Ru::RenRequired)
      << C("cbPlateSeries", "Series:", K::Map, "QZPLATESERIESTBL").val(r, Ru::RenTR)
      << C("edNewPlate", "New Plate:").caps().lim(10).val(r, Ru::RenRequired)
      << C("btnRenPlate", "...", K::Button)
      << C("edNewDecal", "New Decal:").caps().lim(10).val(r, Ru::RenRequired)
      << C("btnRenDecal", "...", K::Button)
      << C("edExpYear", "New Exp Year:").num().lim(2).val(r, Ru::RenRequired)
      << C("deNewExpDate", "New Exp Date:", K::Date).val(r, Ru::Optional);
    In(TRegPage::Renewal, "Insurance");
    t << C("mcbCo", "Company:", K::Combo).up().val(r, Ru::AlwaysValid)
      << C("mcbCode", "Code:", K::Combo).num().val(r, Ru::AlwaysValid)
      << C("mcbTypeInsurance", "Type:", K::Map, "QZINSTYPETBL").val(r, Ru::RenInsType)
      << C("edPolicy", "Policy:").caps().val(r, Ru::AlwaysValid)
      << C("pnlRenewal", "", K::Panel).val(r, Ru::AlwaysStop);
    return t;
}

} // namespace

// The static table is built on the first call, once even if threads meet here, and is const
// afterwards. Callers may keep pointers into it.
const QList<TRegControlDef>& TRegEntryControls::All() {
    static const QList<TRegControlDef> table = Build();
    return table;
}

// Compares the exact name, letter case included, in table order. Aliases are passed over because
// they repeat the name of a real control and would stand for the same one.
const TRegControlDef* TRegEntryControls::Find(const QString& name) {
    for (const TRegControlDef& def : All())
        if (def.Kind != TRegKind::Alias && def.Name == name)
            return &def;
    // An unknown name, or one carried by an alias alone, gives null, so the caller has to test the
    // result.
    return nullptr;
}

// The pointers lead into the table of All, not to copies; the caller owns the list but not the
// definitions. Aliases are included, since they have item numbers of their own.
QList<const TRegControlDef*> TRegEntryControls::LoaderItems() {
    QList<const TRegControlDef*> items;
    for (const TRegControlDef& def : All())
        if (def.Item >= 0)
            items << &def;
    // Puts the items in number order, as the table is in page order. Since the numbers run from 0
    // without a gap, the entry at index 61 is item 61; a skipped or doubled number would break
    // that match.
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->Item < b->Item; });
    return items;
}

// The page's enum value is the index, so the captions must stay in the order of TRegPage. There is
// no range check: a new page needs its caption here before it is asked for.
QString TRegEntryControls::PageCaption(TRegPage page) {
    static const char* const captions[] = {"Owner", "Lessee", "Vehicle", "Lien", "Plate", "Renewal", "Documents"};
    return QString::fromLatin1(captions[int(page)]);
}

// Gives the column with the second half of a split middle name, and an empty string for a column
// that is not split. The three columns bound with MiddleName are listed; another one needs its
// entry here, or ColumnWidth would ask for the width of an empty name.
QString TRegEntryControls::MiddleNameSecond(const QString& column) {
    if (column == u"Own1MiddleName")
        return QStringLiteral("OwnLocAddress1");
    if (column == u"Own2MiddleName")
        return QStringLiteral("OwnLocAddress2");
    if (column == u"LeaseMiddleName")
        return QStringLiteral("InsAgentPhone");
    return QString();
}

// Makes a caption that can stand alone, away from the form: "DL:" in the box "2nd Owner" becomes
// "2nd Owner DL". The heading is not used, so residence and mailing address lines get the same
// caption.
QString TRegEntryControls::FieldCaption(const TRegControlDef& def) {
    // Works on a copy, as remove changes the string in place. Trimming has to come before the
    // colon test: "Name: " ends in a space, and its colon would otherwise stay.
    QString caption = QString(def.Caption).remove(u'&').trimmed();
    if (caption.endsWith(u':'))
        caption.chop(1);
    // The box is left out when the caption already starts with it: "Vehicle Use" in "Vehicle"
    // stays as it is, while "Company" in "Insurance" becomes "Insurance Company". Box names such
    // as " Sales " carry spaces, hence the trimming.
    if (!def.Box.trimmed().isEmpty() && !caption.startsWith(def.Box.trimmed()))
        caption = def.Box.trimmed() + u' ' + caption;
    return caption;
}

// Tells how many characters the deal's columns can hold for this control. Zero means that no width
// can be given, not that nothing fits, and TypingLimit treats it so.
int TRegEntryControls::ColumnWidth(const TRegControlDef& def) {
    auto width = [](const QString& column) { return TMarlowLayouts::DealColumnWidth(column); };
    if (def.Item < 0 || def.Column.isEmpty())
        return 0;
    // A new binding falls to the default and gets no width until it is added here.
    switch (def.Bind) {
    case TRegBind::None:
    case TRegBind::Default:
    case TRegBind::CityText:
    case TRegBind::StateText:
    case TRegBind::Plate:
    case TRegBind::DealerNo:
        return width(def.Column);
    // The split keeps ten characters of a middle name in each of its columns, and 22 and 8 of
    // the agency reference.
    case TRegBind::MiddleName:
        // With columns of 10 and 8 characters this gives 18; wider columns add nothing beyond 10
        // each.
        return std::min(width(def.Column), 10) + std::min(width(MiddleNameSecond(def.Column)), 10);
    case TRegBind::AgencyRef:
        return std::min(width(QStringLiteral("Certificate")), 22) + std::min(width(QStringLiteral("ExtraTax")), 8);
    default:
        // Here a column's width says nothing about one control's share: a packed column, for
        // example, is divided among several parts. Such controls depend on their own limit.
        return 0;
    }
}

// Combines the limit written in the table with the column's width, so that typing stops before the
// column is full. The result is 0 when neither is known.
int TRegEntryControls::TypingLimit(const TRegControlDef& def) {
    const int width = ColumnWidth(def);
    // The smaller one wins only when both are known; a plain minimum would let an unknown 0 beat a
    // real limit. edOwn2Address1, packed and so without a width, keeps its 30.
    if (def.Limit > 0 && width > 0)
        return std::min(def.Limit, width);
    return def.Limit > 0 ? def.Limit : width;
}
