/*
 * Decides which controls of the entry form take input for a deal, and empties some of those it
 * switches off. Apply picks a set of rows by the deal's effective letter, Run tests each row
 * against the view and the deal and switches its controls before the next row is tested, and a
 * last step locks the document-review controls over whatever the rows chose. A control named in
 * several rows ends as the last of them leaves it, so the order of the rows is part of the rules.
 * Conditions read the live form as well as the record, so the same deal can give different results
 * as the clerk types.
 */
#include "registration/entry/RegEnableRules.h"

#include "registration/entry/RegText.h"

namespace {

using V = const TRegRuleView&;
using D = const TRegDeal&;
using TRow = TRegEnableRules::TRow;

using RegText::In;
using RegText::Number;
// front() may not be called on an empty string, so an empty text gives a null character, which
// equals none of the letters tested below.
QChar First(const QString& text) { return text.isEmpty() ? QChar() : text.front(); }
// With no vehicle type chosen this is a string of one null character, not an empty string:
// comparing it with a letter works, testing it with isEmpty() would not.
QString Use(V v) { return QString(First(v.Code("mcbVehType"))); }
// The weight typed on the form; the cbAnnualPlates row tests the weight kept in the deal instead.
int Gvw(V v) { return Number(v.Text("edGVW")); }
int Owners(V v) { return Number(v.Code("mcbOwnNames")); }
// Tests that a code is chosen, not how large it is, so the boxes of owner 1 do not depend on the
// code being a number.
bool OwnersChosen(V v) { return !v.Code("mcbOwnNames").isEmpty(); }
// An empty odometer status leaves the boxes open: with use "P" and no status the result is true,
// with use "P" and status "D" false, and with use "T" false whatever the status.
bool OdometerOpen(V v) {
    const QChar odo = First(v.Code("mcbVehOdomStatus"));
    return Use(v) != u"T" && odo != u'D' && odo != u'X';
}
// Type "N" needs a plate code chosen on the form, while "TR" and "WR" pass without one. So "N"
// with an empty mcbPlateTagCode gives false, "TR" with the same empty box gives true, and "W"
// gives false.
bool PlateRule(D d, V v) {
    return d.TagCode != u"X" && ((d.TagCode == u"N" && !v.Text("mcbPlateTagCode").isEmpty()) || In(d.TagCode, {"TR", "WR"}));
}
// Unless clear is passed as true, controls that the row closes keep their values.
TRow Row(QStringList controls, std::function<bool(V, D)> when, bool clear = false) {
    return TRow{std::move(controls), std::move(when), clear};
}
// For controls that open whatever the data says; a later row naming the same control can still
// close it.
bool Always(V, D) { return true; }

// The rows of one person entered like owner 1: a condition that the person is there, its type
// box and create-customer box, and its controls.
struct TPerson {
    // These are bare pointers to control names. PersonRows copies them into strings, so the text
    // behind them has to live only until that call returns.
    const char* Type;
    const char* Create;
    const char* CustNo;
    const char* Button;
    const char* Middle;
    const char* First;
    const char* Suffix;
    const char* Dob;
    const char* Ssn;
    const char* Dl;
};

// Appends the rows of one person; present is the condition that the person applies at all. The
// customer number row must come before the licence row, because the latter asks whether the number
// box is enabled and still empty. Ticking the create box closes the number box, and with it the
// licence box in the same run.
void PersonRows(QList<TRow>& rows, const TPerson& p, std::function<bool(V, D)> present, bool clearCustNo) {
    const QString type = QString::fromLatin1(p.Type), create = QString::fromLatin1(p.Create),
                  custNo = QString::fromLatin1(p.CustNo);
    // The conditions run after this function has returned, so they hold copies of the names and of
    // present, never references to p or to locals.
    auto code = [type](V v) { return v.Code(type); };
    // Looking up a customer and creating one exclude each other: ticking the create box closes the
    // number and its inquiry button. With clearCustNo the number is also emptied then; of the
    // callers here only the second lessee asks for that.
    rows << Row({custNo, QString::fromLatin1(p.Button)},
                [present, create](V v, D d) { return present(v, d) && !v.Checked(create); }, clearCustNo)
         << Row({QString::fromLatin1(p.Middle), QString::fromLatin1(p.First), QString::fromLatin1(p.Suffix)},
                [present, type](V v, D d) { return present(v, d) && v.FirstItem(type); }, true)
         << Row({QString::fromLatin1(p.Dob)},
                [present, code, create](V v, D d) { return present(v, d) && code(v) == u"I" && v.Checked(create); }, true)
         << Row({QString::fromLatin1(p.Ssn)},
                [present, code, create](V v, D d) {
                    // Types "I" and "C" both open this number, but only "I" opens the date of
                    // birth: type "C" with the create box ticked gives an open SSN box and a
                    // closed, emptied date.
                    return present(v, d) && In(code(v), {"I", "C"}) && v.Checked(create);
                },
                true)
         << Row({create}, [present, code](V v, D d) { return present(v, d) && In(code(v), {"I", "C"}); }, true)
         << Row({QString::fromLatin1(p.Dl)},
                [type, custNo](V v, D) { return v.FirstItem(type) && v.Enabled(custNo) && v.Text(custNo).isEmpty(); },
                true);
}

} // namespace

// Shared by the editable and the pending rows, which open these boxes for document status 0, 1 or
// 4. Each name is also in ReviewLocked, so a box added here must be added there too if the review
// is to lock it. The list is built on the first call and returned by reference.
const QStringList& TRegEnableRules::LienFields() {
    static const QStringList fields{"deLien1Date",    "deLien2Date",    "MapComboBoxLien1Type", "MapComboBoxLien2Type",
                                    "cbLien1CustNo",  "cbLien2CustNo",  "cbLien1LastName",      "cbLien2LastName",
                                    "edLien1Address", "edLien1Zip",     "mcbLien1City",         "mcbLien1State",
                                    "edLien2Address", "edLien2Zip",     "mcbLien2City",         "mcbLien2State"};
    return fields;
}

// Apply closes these last and without clearing them, so the values stay readable on the form.
// Besides the lien boxes the list holds vehicle, odometer and reference fields and the buttons
// that could change a lien holder.
const QStringList& TRegEnableRules::ReviewLocked() {
    static const QStringList controls{
        "mcbVehStatus",    "mcbTitleState",   "edPrevTitleNumber",       "mcbVehOdomStatus",
        "edVehOdom",       "deVehOdomDate",   "edAgencyRef",             "edStockNo",
        "edDlrCustNum",    "mcbLiens",        "cbLienVer",               "btnURLLookup",
        "deLien1Date",     "deLien2Date",     "MapComboBoxLien1Type",    "MapComboBoxLien2Type",
        "cbLien1CustNo",   "cbLien2CustNo",   "EditLien1DL",             "EditLien2DL",
        "EditLien1First",  "EditLien1Middle", "EditLien1Suffix",         "EditLien2First",
        "EditLien2Middle", "EditLien2Suffix", "SpeedButtonLien1Inquiry", "SpeedButtonLien2Inquiry",
        "btn1Lookup",      "btn2Lookup",      "cbLien1LastName",         "cbLien2LastName",
        "edLien1Address",  "edLien1Zip",      "mcbLien1City",            "mcbLien1State",
        "edLien2Address",  "edLien2Zip",      "mcbLien2City",            "mcbLien2State",
        "MapComboBoxFuel"};
    return controls;
}

// For each lien the type box decides between two sets: on its first item the name parts, licence
// and inquiry button open and the lookup button closes; on another item it is the reverse, and the
// name parts are emptied. For n = 1 the row reads MapComboBoxLien1Type and switches
// EditLien1First, EditLien1Middle and so on. The number of liens is not tested here.
QList<TRow> TRegEnableRules::LienNameRows() {
    QList<TRow> rows;
    for (int n : {1, 2}) {
        const QString type = QStringLiteral("MapComboBoxLien%1Type").arg(n);
        rows << Row({QStringLiteral("EditLien%1First").arg(n), QStringLiteral("EditLien%1Middle").arg(n),
                     QStringLiteral("EditLien%1Suffix").arg(n), QStringLiteral("EditLien%1DL").arg(n),
                     QStringLiteral("SpeedButtonLien%1Inquiry").arg(n)},
                    [type](V v, D) { return v.FirstItem(type); }, true)
             << Row({QStringLiteral("btn%1Lookup").arg(n)}, [type](V v, D) { return !v.FirstItem(type); });
    }
    return rows;
}

// The owner takes part when the chosen owner count reaches his number: with a count of 3,
// OwnerRows(3) opens its boxes, while OwnerRows(4) closes its own and empties the type and last
// name.
QList<TRow> TRegEnableRules::OwnerRows(int owner) {
    auto nm = [owner](const char* pattern) { return QString::fromLatin1(pattern).arg(owner); };
    auto shown = [owner](V v, D) { return Owners(v) >= owner; };
    QList<TRow> rows;
    rows << Row({nm("mcbOwn%1Type"), nm("cbOwn%1LastName")}, shown, true);
    // These must stay named locals: the person record below keeps only pointers into them, and a
    // temporary would be gone before PersonRows reads it.
    const QByteArray type = nm("mcbOwn%1Type").toLatin1(), create = nm("cbCreateOwn%1").toLatin1(),
                     custNo = nm("edOwn%1CustNo").toLatin1(), button = nm("Own%1InqButton").toLatin1(),
                     middle = nm("edOwn%1MiddleName").toLatin1(), first = nm("edOwn%1FirstName").toLatin1(),
                     suffix = nm("edOwn%1Suffix").toLatin1(), ssn = nm("edOwn%1SSN").toLatin1(),
                     dl = nm("edOwn%1DL").toLatin1();
    // The two date boxes do not share a name pattern, so the name is chosen by hand; a number
    // other than 3 gets the box of owner 4.
    const char* dob = owner == 3 ? "deOwn3DOBDate" : "deOwn4DOB";
    PersonRows(rows, {type, create, custNo, button, middle, first, suffix, dob, ssn, dl}, shown, false);
    // No clearing here: when the owner count drops, the address is closed but its text stays,
    // unlike the type and last name.
    rows << Row({nm("edOwn%1Address1"), nm("edOwn%1Address2"), nm("edOwn%1Zip"), nm("mcbOwn%1City"), nm("mcbOwn%1State")},
                shown);
    return rows;
}

// Opens broadly first and narrows afterwards. For instance, the first row opens
// MapComboBoxCommercial, and a later one closes and empties it again when the type of registration
// is neither "N" nor "T". Moving the first row down would undo such limits.
QList<TRow> TRegEnableRules::EditableRows() {
    QList<TRow> rows;
    rows << Row({"deNotaryDate", "edVehVIN", "edVehYear", "cbVehMake", "edModel", "cbVehBody", "mcbVehType",
                 "mcbVehStatus", "edDlrCustNum", "edAgencyRef", "edStockNo", "cbCons", "edCons", "edCnsDealerNo",
                 "ceSalesPrice", "ceTradeInAmount", "ceOOSTaxCredit", "mcbOOS", "mcbTaxExempt",
                 "MapComboBoxCommercial", "MapComboBoxFuel", "pnlNumLiens", "cbLienVer", "edPlateNew", "edStickerNew",
                 "mcbPlateTagCode"},
                Always)
         << Row(LienFields(), [](V, D d) { return d.DocStatus == 0 || d.DocStatus == 1 || d.DocStatus == 4; })
         << Row({"MapComboBoxCommercial"}, [](V, D d) { return In(d.TagCode, {"N", "T"}); }, true)
         << Row({"MapComboBoxFuel"}, [](V, D d) { return In(d.TagCode, {"N", "T", "L"}); }, true)
         << Row({"mcbTitleState", "edPrevTitleNumber"}, [](V v, D) { return v.Code("mcbVehStatus") == u"U"; }, true)
         << Row({"cbBrand1", "cbBrand2", "mcbVehOdomStatus", "edEmptyWeight", "edSalvagePercent"}, Always)
         << Row({"ceGCC"}, [](V v, D) { return v.Code("mcbVehStatus") == u"N" && Gvw(v) > 26000; }, true)
         << Row({"edGVW", "edUSDOT"}, [](V v, D) { return Use(v) == u"C"; }, true)
         << Row({"edVehOdom", "deVehOdomDate"}, [](V v, D) { return OdometerOpen(v); }, true)
         << Row({"ed2290Year"}, [](V v, D) { return Gvw(v) > 55000 && Use(v) == u"C"; }, true)
         // A title-only deal goes to the state without its insurance (the send clears it): the
         // boxes take nothing the deal would lose.
         << Row({"cbInsCo", "edInsPolicy"}, [](V, D d) { return d.TagCode != u"L"; }, true)
         << Row({"CheckBoxVINoverride"}, [](V v, D d) { return v.Checked("CheckBoxVINoverride") || d.VinCheckSumFailed; })
         << Row({"mcbOwnNames"}, Always)
         << Row({"mcbOwn1Type", "cbOwn1LastName", "mcbOwn1Relation", "deOwn1RelDate"},
                [](V v, D) { return OwnersChosen(v); }, true);
    // Owner 1 counts as present once an owner count is chosen; owners 2 to 4 need the count to
    // reach their number.
    PersonRows(rows,
               {"mcbOwn1Type", "cbCreateOwn1", "edOwn1CustNo", "Own1InqBtn", "edOwn1MiddleName", "edOwn1FirstName",
                "edOwn1Suffix", "deOwn1DOBDate", "edOwn1SSN", "edOwn1DL"},
               [](V v, D) { return OwnersChosen(v); }, false);
    rows << LienNameRows();
    auto two = [](V v, D) { return Owners(v) >= 2; };
    rows << Row({"mcbOwn2Type", "cbOwn2LastName", "mcbOwn2Relation", "deOwn2RelDate", "mcbOwnConnect"}, two, true);
    PersonRows(rows,
               {"mcbOwn2Type", "cbCreateOwn2", "edOwn2CustNo", "Own2InqBtn", "edOwn2MiddleName", "edOwn2FirstName",
                "edOwn2Suffix", "deOwn2DOBDate", "edOwn2SSN", "edOwn2DL"},
               two, false);
    rows << Row({"edOwn2Address1", "edOwn2Address2", "edOwn2Zip", "mcbOwn2City", "mcbOwn2State"}, two)
         << Row({"edOwnResAddr1", "edOwnResAddr2", "edOwnResZip", "mcbOwnResCity", "mcbOwnResState", "edOwnMailAddr1",
                 "edOwnMailAddr2", "edOwnMailZip", "mcbOwnMailCity", "mcbOwnMailState"},
                Always);
    // Lessees apply only when owner 1 has type "L"; changing that type closes these boxes and
    // empties them.
    auto lease = [](V v, D) { return v.Code("mcbOwn1Type") == u"L"; };
    rows << Row({"mcbNumLessees", "mcbLessee1Type", "cbLessee1LastName", "mcbLessee1Relation", "deLessee1RelDate"},
                lease, true);
    PersonRows(rows,
               {"mcbLessee1Type", "cbCreateLse1", "edLessee1CustNo", "Lessee1InqBtn", "edLessee1MiddleName",
                "edLessee1FirstName", "edLessee1Suffix", "deLse1DOBDate", "edLse1SSN", "edLessee1DL"},
               lease, false);
    // Needs the exact code "2" besides the type: type "L" with code "1" opens the first lessee and
    // closes and empties the second.
    auto lease2 = [](V v, D) { return v.Code("mcbOwn1Type") == u"L" && v.Code("mcbNumLessees") == u"2"; };
    // First and middle name open here, but PersonRows rules on them again next: unless the lessee
    // type is on its first item they end closed and empty.
    rows << Row({"mcbLesseeConnect", "mcbLessee2Type", "cbLessee2LastName", "edLessee2FirstName", "edLessee2MiddleName",
                 "mcbLessee2Relation", "deLessee2RelDate"},
                lease2, true);
    PersonRows(rows,
               {"mcbLessee2Type", "cbCreateLse2", "edLessee2CustNo", "Lessee2InqBtn", "edLessee2MiddleName",
                "edLessee2FirstName", "edLessee2Suffix", "deLse2DOBDate", "edLse2SSN", "edLessee2DL"},
               lease2, true);
    // Comes after the lessees' rows, so it reads the create boxes once those have been ruled on.
    // One ticked box is enough, and a closed address keeps its text.
    rows << Row({"edLseMailAddr1", "edLseMailZip", "mcbLseMailCity", "mcbLseMailState"}, [](V v, D) {
        return !v.Code("mcbNumLessees").isEmpty() && (v.Checked("cbCreateLse1") || v.Checked("cbCreateLse2"));
    });
    rows << OwnerRows(3) << OwnerRows(4);
    // The two lien rows that follow have the last word on the last name and customer number, over
    // the LienFields row above. Code "1" opens them for lien 1 only, "2" for both liens, and an
    // empty code for neither; dates, types and addresses keep the earlier answer.
    rows << Row({"edLseResAddr1", "edLseResZip", "mcbLseResCity", "mcbLseResState", "mcbLiens"}, Always)
         << Row({"cbLien1LastName", "cbLien1CustNo"}, [](V v, D) { return In(v.Code("mcbLiens").left(1), {"1", "2"}); })
         << Row({"cbLien2LastName", "cbLien2CustNo"}, [](V v, D) { return v.Code("mcbLiens").startsWith(u'2'); })
         << Row({"cbAnnualPlates"},
                [](V v, D d) {
                    // All four conditions must hold, and the limit is inclusive: a recorded weight
                    // of 16000 opens the box, 15999 closes and clears it. The ceGCC and ed2290Year
                    // rows are strict instead and need more than their limit.
                    return !v.Text("mcbPlateTagCode").isEmpty() && d.TagCode == u"N" && Use(v) == u"C" &&
                           Number(d.GVW) >= 16000;
                },
                true)
         << Row({"mcbIssuePlateType"}, [](V v, D d) { return PlateRule(d, v); }, true)
         << Row({"btnChgPlateNumber"}, [](V v, D d) { return PlateRule(d, v) && !v.Text("edPlateNew").isEmpty(); })
         << Row({"btnChgStickerNumber"},
                [](V v, D d) { return (PlateRule(d, v) || d.TagCode == u"W") && !v.Text("edStickerNew").isEmpty(); })
         << Row({"dePlateExpDate", "deDecalExpDate"}, [](V, D d) { return In(d.TagCode, {"W", "TR", "WR"}); }, true)
         << Row({"edTransferPlate"}, [](V, D d) { return In(d.TagCode, {"W", "TR", "WR", "T"}); }, true)
         << Row({"mcbReplacedPlateReason"}, [](V, D d) { return In(d.TagCode, {"TR", "WR"}); }, true)
         << Row({"ceGiftOfLife", "mcbNumRegCards"}, Always)
         << Row({"cbIssueTempTag"},
                [](V, D d) {
                    // A deal with no vehicle type recorded passes, while a recorded type outside
                    // the list closes and clears the box. Apply reads the result afterwards to
                    // decide on edCetificate.
                    return In(d.TagCode, {"N", "T", "L"}) && (d.VehType.isEmpty() || In(d.VehType, {"P", "M", "T", "C", "O", "L"}));
                },
                true)
         << Row({"mcbNumRegCards"}, [](V, D d) { return d.TagCode != u"L"; }, true);
    return rows;
}

// A much shorter set for the letters "P" and "R". Controls not named here are left in the state
// the view already has, so a new row is needed for each further control that these letters should
// switch.
QList<TRow> TRegEnableRules::PendingRows() {
    QList<TRow> rows;
    rows << Row({"mcbLiens", "cbLienVer", "edDlrCustNum", "edAgencyRef", "edStockNo", "MapComboBoxFuel"}, Always)
         << Row({"btnChgStickerNumber"}, [](V, D d) { return !d.WaitingForDecal; })
         << Row({"edPrevTitleNumber", "mcbTitleState"}, [](V v, D) { return v.Code("mcbVehStatus") == u"U"; }, true)
         << Row({"mcbVehStatus"}, Always)
         << Row({"mcbVehOdomStatus"}, [](V v, D) { return Use(v) != u"T"; })
         << Row({"edVehOdom", "deVehOdomDate"}, [](V v, D) { return OdometerOpen(v); }, true)
         << LienNameRows()
         << Row(LienFields(), [](V, D d) { return d.DocStatus == 0 || d.DocStatus == 1 || d.DocStatus == 4; })
         << Row({"mcbLiens"}, Always);
    return rows;
}

// A condition is tested only when its row's turn comes, so it sees what the rows before it
// switched or emptied. Collecting the answers first and switching afterwards would break rows such
// as the licence one in PersonRows.
void TRegEnableRules::Run(TRegRuleView& view, const TRegDeal& deal, const QList<TRow>& rows) {
    for (const TRow& row : rows) {
        const bool on = row.When(view, deal);
        // A false condition actively closes the controls instead of leaving them alone, and
        // clearing is asked for only in that case: opening a control never empties it.
        view.EnableControls(on, row.Controls, row.Clear && !on);
    }
}

// Starts from the effective letter. A letter that fits no branch gets only the two general
// settings and the review lock, and the other controls stay as they were.
void TRegEnableRules::Apply(TRegRuleView& view, const TRegDeal& deal) {
    const QString letter = deal.EffectiveLetter();
    // Set for every letter, so the button is hidden again when the form goes from a "C" deal to
    // another.
    view.SetVisible("btnCancelCorrection", letter == u"C");
    view.EnableControls(true, {"edOstrelTimeStamp"}, false);

    if (In(letter, {"I", "J", "N", "O"})) {
        // Type "X" with a fee already recorded skips the row sets, leaving controls not named here
        // as they were. A fee made of blanks counts as none and takes the other branch.
        if (deal.TagCode == u"X" && !deal.RegCertFee.trimmed().isEmpty()) {
            view.EnableControls(false, view.PageControls(TRegPage::Lien), false);
            view.EnableControls(true, {"edCetificate", "mcbReasonCodes"}, false);
            view.EnableControls(false, {"MapComboBoxCommercial", "MapComboBoxFuel"}, true);
        } else {
            Run(view, deal, EditableRows());
            if (deal.TagCode == u"X") {
                // Has to follow Run, whose rows have just opened mcbPlateTagCode and controls such
                // as mcbLiens.
                view.EnableControls(false, {"mcbPlateTagCode", "mcbIssuePlateType"}, false);
                view.EnableControls(false, view.PageControls(TRegPage::Lien), false);
                view.EnableControls(true, {"edCetificate", "mcbReasonCodes"}, false);
                view.ClearValue("edPlateNew");
            } else {
                // Read after Run, which may just have closed the box. Only a box both open and
                // ticked opens edCetificate; otherwise that field is closed and emptied.
                const bool cert = view.Enabled("cbIssueTempTag") && view.Checked("cbIssueTempTag");
                view.EnableControls(cert, {"edCetificate"}, !cert);
                view.EnableControls(false, {"mcbReasonCodes"}, false);
            }
        }
    } else if (In(letter, {"P", "R"})) {
        Run(view, deal, PendingRows());
    } else if (In(letter, {"E", "F", "T", "V", "W", "X"})) {
        Run(view, deal, LienNameRows());
    } else if (letter == u"C") {
        // Only opens controls; for this letter no row set runs that would close the others.
        view.EnableControls(true, {"edStickerNew", "btnCancelCorrection", "btnChgStickerNumber"}, false);
    }

    // Must stay last, since the rows above may have opened these controls. Status 5 is in neither
    // list: with an editable letter the LienFields row closes its boxes, but mcbVehStatus, for
    // one, stays open.
    if (deal.DocStatus == 2 || deal.DocStatus == 3 || deal.DocStatus == 6)
        view.EnableControls(false, ReviewLocked(), false);
}
