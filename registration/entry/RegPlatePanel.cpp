/*
 * Ties a deal's plate and decal to stock: it offers the plate types, works out expiration dates,
 * reserves, releases and corrects items, and fills the Renewal page. Change, Exit and Enter route
 * a control by name to its handler. Dates are worked out before a reservation, because the decal's
 * type comes from its expiration date. In the record, Plate goes with PlateType and Sticker with
 * TradeAmount, which holds the decal's type; an item is given back only when both halves of its
 * pair are filled. StockKept stops these moves while the host may hold the deal.
 */
#include "registration/entry/RegPlatePanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>

#include "database/engine/Database.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "hostlink/sender/Host.h"
#include "inventory/InvDM.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "registration/entry/RegEntryBoxes.h"
#include "registration/entry/InvCorrForm.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/RegPlateRules.h"
#include "registration/entry/RegText.h"
#include "registration/entry/frmRegEntry.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/MapComboBox.h"
#include "shell/forms/ValMasterGroup.h"

namespace {

using RegText::In;
using Rules = TRegPlateRules;

const TRegEntryServices& Services() { return TRegEntryServices::Current(); }

// Where an issue-plate-type item keeps its inventory-type id.
constexpr int IssueTypeIdRole = Qt::UserRole + 7;

using RegEntryBoxes::Info;

} // namespace

TRegPlatePanel::TRegPlatePanel(TfrmRegEntry& form) : Form(form) {}

// --- rules ---------------------------------------------------------------------------------------

QString TRegPlatePanel::PlateShortage(const QString& issueTypeText) {
    // The item's text is its code, a bar and a description, so "AB|Some plate" ends in "no plate
    // of type AB is in stock". With no type chosen the general sentence stands alone.
    const QString type = issueTypeText.section(u'|', 0, 0).trimmed();
    const QString text = QStringLiteral("Inventory error getting license plate");
    return type.isEmpty() ? text : text + QStringLiteral(": no plate of type ") + type + QStringLiteral(" is in stock");
}

QString TRegPlatePanel::DecalShortage(const QString& decalType) {
    const QString text = QStringLiteral("Inventory error getting year sticker");
    return decalType.trimmed().isEmpty() ? text
                                         : text + QStringLiteral(": no sticker of type ") + decalType.trimmed() +
                                               QStringLiteral(" is in stock");
}

// "W" needs a decal alone and does not wait for a plate type; "N", "TR" and "WR" need plate and
// decal, but only once a type is chosen. Any other code needs nothing, and ReserveNewInventory
// then ends without a word.
TRegPlatePanel::TStockNeed TRegPlatePanel::StockNeed(const QString& plateTagCode, bool typeChosen) {
    if (plateTagCode == u"W")
        return {false, true};
    if (In(plateTagCode, {"N", "TR", "WR"}) && typeChosen)
        return {true, true};
    return {};
}

// At most one warning comes back, the plate's before the decal's. A plate already shown silences
// its own, and a decal is reported only when the deal holds none and the type looked for is known.
QString TRegPlatePanel::ShortageWarning(const TShortage& s) {
    if (s.PlateMissing && !s.PlateShown)
        return PlateShortage(s.IssueTypeText);
    if (s.DecalMissing && s.Sticker.isEmpty() && !s.DecalType.isEmpty())
        return DecalShortage(s.DecalType);
    return QString();
}

// A decal whose type fits the new expiration year is kept. Otherwise "N" reserves one even without
// a date, since ReserveDecal works the dates out, while "TR", "WR" and "W" wait until there is a
// date.
bool TRegPlatePanel::ReservesDecal(const QString& plateTagCode, const QString& sticker, const QString& decalType,
                                   const QDate& newDecalExpiry) {
    if (!sticker.isEmpty() && Rules::DecalYearMatches(decalType, newDecalExpiry))
        return false;
    return plateTagCode == u"N" || (In(plateTagCode, {"TR", "WR", "W"}) && !newDecalExpiry.isNull());
}

// A deal with no letter yet is treated as "I". Letters in neither list give None, and
// btnChgInvNumberClick then corrects nothing.
TRegPlatePanel::TCorrectionRoad TRegPlatePanel::CorrectionRoad(const QString& letter) {
    const QString effective = letter.isEmpty() ? QStringLiteral("I") : letter;
    if (In(effective, {"C", "I", "J", "N", "O"}))
        return TCorrectionRoad::InPlace;
    if (In(effective, {"P", "R"}))
        return TCorrectionRoad::Reprint;
    return TCorrectionRoad::None;
}

bool TRegPlatePanel::ChangeButtonEnabled(const QString& serial, const QString& letter) {
    return !serial.isEmpty() && CorrectionRoad(letter) == TCorrectionRoad::InPlace;
}

QString TRegPlatePanel::CorrectionReason(const QString& status) {
    return status == u"D" ? QStringLiteral("1") : QString();
}

// An empty VehTransmissionType means nobody has chosen yet, and only then does "N" tick the box by
// itself. A stored "N" is a choice and stays unticked.
bool TRegPlatePanel::IssueTempTagChecked(const QString& plateTagCode, const QString& vehTransmissionType) {
    if (plateTagCode == u"N" && vehTransmissionType.isEmpty())
        return true;
    return vehTransmissionType == u"Y";
}

QString TRegPlatePanel::PlateExpCaption(const QString& plateTagCode) {
    return plateTagCode == u"T" ? QStringLiteral("Transfer Plate Exp Date:") : QStringLiteral("Plate Exp Date:");
}

// The result is a place in the issue-type list, the second for "T" and the first for other codes.
// The list may be shorter, so the caller checks the count before using it.
std::optional<int> TRegPlatePanel::UtilityTrailerIssueIndex(const QString& body, const QString& plateTagCode) {
    if (body != u"UT")
        return std::nullopt;
    return plateTagCode == u"T" ? 1 : 0;
}

// Two digits with a leading zero: 2007 gives "07". Year 0 stands for none and gives an empty text.
QString TRegPlatePanel::ExpYearText(quint16 year) {
    return year ? QString::number(year % 100).rightJustified(2, u'0') : QString();
}

// The year must lie within the current one and the two after it: in 2024 that is 2024 to 2026. A
// keyed new decal or the RPTDecal service being on rules it out whatever the year.
bool TRegPlatePanel::KeepsExpYear(int year, int currentYear, bool rptDecal, bool newDecalKeyed) {
    return !rptDecal && year >= currentYear && year <= currentYear + 2 && !newDecalKeyed;
}

// --- small helpers -------------------------------------------------------------------------------

bool TRegPlatePanel::StockKept() const {
    // Without a database there is no host to ask about, and the stock counts as free to move.
    TDatabase* db = Form.Dm.RegTbl.Database();
    try {
        return db && THost::MayBeHeldByHost(*db, Form.RegFields.Control);
    } catch (const std::exception&) {
        return true;  // unknown: nothing leaves the deal
    }
}

// Opens a message each time it answers true, so callers first make sure that the step would really
// change something and then leave or put the old value back.
bool TRegPlatePanel::RefusedWhileStockKept() {
    if (!StockKept())
        return false;
    Info(THost::StockHeldText.arg(Form.RegFields.Control));
    return true;
}

bool TRegPlatePanel::InvSet(const QString& status, const QString& serial, const QString& type, const QString& reason,
                            const QString& control) {
    const QDateTime now = TClock::Instance().Now();
    // Callers that name no deal mean the open one.
    const QString deal = control.isEmpty() ? Form.RegFields.Control : control;
    try {
        // The two roads report differently: the inventory module returns a code to compare with
        // rcSuccess, while the InvUpdate service returns false on success, hence the negation.
        // With neither at hand the answer is false.
        if (TInvDM* inventory = TInvDM::Instance())
            return inventory->InvSetStatus(status, serial, type, now, deal, reason) == rcSuccess;
        // The empty check guards the first character taken from status in the call.
        if (Services().InvUpdate && !status.isEmpty())
            return !Services().InvUpdate(status[0], serial, type, now, deal, reason);
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
    return false;
}

QLabel* TRegPlatePanel::CaptionOf(const char* name) const {
    QWidget* control = Form.Control(QString::fromLatin1(name));
    if (!control || !control->parentWidget())
        return nullptr;
    // A caption is recognised by its buddy, so it is found whatever it is called, but only among
    // the direct children of the control's own parent.
    for (QLabel* label : control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == control)
            return label;
    return nullptr;
}

QDate TRegPlatePanel::DateOf(const char* name) const {
    auto* date = qobject_cast<TDateMaskEdit*>(Form.Control(QString::fromLatin1(name)));
    // A control that is missing or no date box reads as a null date, the same as an empty one.
    return date ? date->Value() : QDate();
}

void TRegPlatePanel::SetDate(const char* name, const QDate& value) {
    auto* date = qobject_cast<TDateMaskEdit*>(Form.Control(QString::fromLatin1(name)));
    if (!date)
        return;
    // An invalid date empties the box, which is how callers remove a date: they pass QDate().
    if (value.isValid())
        date->SetValue(value);
    else
        date->Clear();
}

// 0 means no type, either because nothing is selected or because the item carries no id; the
// callers test for more than 0.
int TRegPlatePanel::SelectedIssueTypeId() const {
    auto* box = static_cast<QComboBox*>(Form.Control("mcbIssuePlateType"));
    return box->currentIndex() < 0 ? 0 : box->itemData(box->currentIndex(), IssueTypeIdRole).toInt();
}

QList<TInvListItem> TRegPlatePanel::IssueItems() const {
    auto* box = static_cast<QComboBox*>(Form.Control("mcbIssuePlateType"));
    QList<TInvListItem> items;
    // Reads text and id back under the role SetIssueItems stored them in, so a list can be read,
    // extended and set again without losing ids.
    for (int i = 0; i < box->count(); ++i)
        items << TInvListItem{box->itemText(i), box->itemData(i, IssueTypeIdRole).toInt()};
    return items;
}

void TRegPlatePanel::SetIssueItems(const QList<TInvListItem>& items) {
    auto* box = static_cast<QComboBox*>(Form.Control("mcbIssuePlateType"));
    // Clearing and adding items moves the selection, and the change handling must not take that
    // for a choice.
    const QSignalBlocker block(box);
    box->clear();
    for (const TInvListItem& item : items) {
        box->addItem(item.Text);
        box->setItemData(box->count() - 1, item.Id, IssueTypeIdRole);
    }
    // A combo box selects its first item by itself when it is filled; undoing that leaves the
    // selection to the caller.
    box->setCurrentIndex(-1);
}

// --- plate types ---------------------------------------------------------------------------------

TInvListItem TRegPlatePanel::IssueItemOf(const QString& tagCode) const {
    // An item with an empty text is the answer for an empty code, no inventory or an unknown code;
    // callers test the text.
    TInvListItem item;
    TInvDM* inventory = TInvDM::Instance();
    if (tagCode.isEmpty() || !inventory)
        return item;
    QString text, desc;
    // The old convention: false is success.
    if (inventory->InvGetDesc(tagCode, text, desc) || text.isEmpty())
        return item;
    item.Text = text;
    try {
        // A code can have several rows; ordering by rowid makes the first one count each time. The
        // code is bound as a parameter, and only the table's name is set into the text.
        item.Id = inventory->DataDb()
                      .SelectValue(QStringLiteral("SELECT IvSelectIdCode FROM \"%1\" WHERE IvTagCode = :c ORDER BY rowid "
                                                  "LIMIT 1")
                                       .arg(inventory->IvSelectTbl.TableName()),
                                   {{"c", tagCode}})
                      .toInt();
    } catch (const std::exception&) {
        // The type can still be shown, but with id 0 PlateTypeAvailable turns it down, so no plate
        // is reserved through it.
        item.Id = 0;
    }
    return item;
}

void TRegPlatePanel::FillIssuePlateTypes(const QStringList& tagTypes) {
    QList<TInvListItem> items;
    // With no first tag type the list is emptied. Missing second and third types are passed as
    // empty texts, as value() gives those past the end.
    if (!tagTypes.isEmpty() && !tagTypes.first().isEmpty()) {
        if (TInvDM* inventory = TInvDM::Instance())
            inventory->InvGetDescList(items, tagTypes.value(0), tagTypes.value(1), tagTypes.value(2),
                                      Form.RegFields.PlateTagCode);
        Rules::OrderPreferredPlateTypes(items);
    }
    SetIssueItems(items);
}

// An open deal's list: its reserved plate is free while the list is rebuilt and taken again
// when its type is still offered.
void TRegPlatePanel::RebuildOpenIssueList() {
    TRegFields& f = Form.RegFields;
    // Asked once, so that the release before the rebuild and the reservation after it rest on the
    // same answer.
    const bool kept = StockKept();
    if (!kept && !f.Plate.isEmpty() && !f.PlateType.isEmpty())
        InvSet(QStringLiteral("A"), f.Plate, f.PlateType, QString());
    // Refill and Empty replace the list; on any other road the items stay as they are and are
    // merely checked below.
    const Rules::TIssueTypes road = Rules::IssueTypesFor(f.PlateTagCode, f.VehType, f.GVW, f.EmptyWeight, f.PlateType);
    if (road.Road == Rules::TListRoad::Refill)
        FillIssuePlateTypes(road.TagTypes);
    else if (road.Road == Rules::TListRoad::Empty)
        SetIssueItems({});
    if (Form.IsTempTagDeal())
        return;
    QList<TInvListItem> items = IssueItems();
    // Only the code part of each item's text is compared, since the description is not in the
    // record.
    const bool listed = std::any_of(items.begin(), items.end(),
                                    [&f](const TInvListItem& item) { return Rules::ItemCode(item.Text) == f.PlateType; });
    // A deal the host may hold keeps its plate whatever the list offers.
    if (!kept && !listed)
        ReleaseReservedPlate();
    else if (!kept && !f.Plate.isEmpty())
        InvSet(QStringLiteral("V"), f.Plate, f.PlateType, QString());
    // ReleaseReservedPlate has emptied the type of a plate it gave back. What is left here is a
    // plate the host may hold, or a type without a plate; its item is added so that the box can
    // still show it.
    if (!f.PlateType.isEmpty() && !listed) {
        const TInvListItem item = IssueItemOf(f.PlateType);
        if (!item.Text.isEmpty()) {
            items << item;
            SetIssueItems(items);
        }
    }
}

void TRegPlatePanel::BuildIssuePlateTypeList() {
    auto* box = static_cast<TMapComboBox*>(Form.Control("mcbIssuePlateType"));
    // Text and code are taken before the list is replaced; they are what the selection is found by
    // afterwards.
    const QString previousText = box->currentIndex() >= 0 ? box->DisplayText() : QString();
    const QString previousCode = box->CurrentCode();
    if (Form.IsOpenLetter()) {
        RebuildOpenIssueList();
    } else {
        // A deal that is no longer open gets a list of one item, its own type. A code the
        // inventory cannot describe is shown as code, bar, code, so "AB" becomes "AB|AB" and its
        // code part can still be read.
        const QString& plateType = Form.RegFields.PlateType;
        TInvListItem item = IssueItemOf(plateType);
        if (item.Text.isEmpty() && !plateType.isEmpty())
            item.Text = plateType + u'|' + plateType;
        SetIssueItems({item});
    }
    {
        // Blocked so that the selection made here does not count as a pick; the single ValChange
        // below then reports the finished state.
        const QSignalBlocker block(box);
        box->setCurrentIndex(Rules::SelectIssuePlateType(IssueItems(), previousText, previousCode));
    }
    Form.ValChange(box);
}

void TRegPlatePanel::SetPlateTypeLabel() {
    // No caption for the code leaves the label as it stands.
    if (const std::optional<QString> caption = Rules::PlateTypeLabel(Form.RegFields.PlateTagCode))
        if (QLabel* label = CaptionOf("mcbIssuePlateType"))
            label->setText(*caption);
}

void TRegPlatePanel::SetIssueTempTagBox() {
    auto* box = static_cast<QCheckBox*>(Form.Control("cbIssueTempTag"));
    // Where the service is absent or off, the tick and the record stay untouched and the box is
    // merely validated.
    if (Services().IssueTempTag && Services().IssueTempTag()) {
        const bool checked = IssueTempTagChecked(Form.RegFields.PlateTagCode, Form.RegFields.VehTransmissionType);
        {
            // A tick handled as the clerk's would write "Y" or "N" into the record, turning a
            // choice not yet made into a firm "N".
            const QSignalBlocker block(box);
            box->setChecked(checked);
        }
        // The box ticked for the clerk means what a tick of the clerk's means: the deal wants
        // its temporary tag, and the certificate number is judged by that.
        if (checked && Form.RegFields.VehTransmissionType != u"Y") {
            Form.RegFields.VehTransmissionType = QStringLiteral("Y");
            Form.ValChange(Form.Control("edCetificate"));
        }
    }
    Form.ValidateMe(box);
}

// --- releasing and reserving ---------------------------------------------------------------------

void TRegPlatePanel::ReleaseReservedPlate() {
    // Gives the plate back as "A" and empties the box, the number and the type together. Does
    // nothing without a plate or a type, or while the host may hold the deal. Callers that still
    // need the type must copy it first.
    TRegFields& f = Form.RegFields;
    if (f.Plate.isEmpty() || f.PlateType.isEmpty() || StockKept())
        return;
    // An item the inventory does not know is simply let go.
    InvSet(QStringLiteral("A"), f.Plate, f.PlateType, QString());
    Form.Edit("edPlateNew")->clear();
    f.Plate.clear();
    f.PlateType.clear();
}

// The decal's counterpart of ReleaseReservedPlate, with TradeAmount as the type. A TradeAmount
// without a sticker is left alone: DecalAvailable notes there the type it missed.
void TRegPlatePanel::ReleaseReservedDecal() {
    TRegFields& f = Form.RegFields;
    if (f.Sticker.isEmpty() || f.TradeAmount.isEmpty() || StockKept())
        return;
    InvSet(QStringLiteral("A"), f.Sticker, f.TradeAmount, QString());
    Form.Edit("edStickerNew")->clear();
    f.Sticker.clear();
    f.TradeAmount.clear();
}

void TRegPlatePanel::ReleaseReservedInventory() {
    ReleaseReservedPlate();
    ReleaseReservedDecal();
    // Cleared even when the two calls above found nothing to give back.
    Form.RegFields.InventoryReserved.clear();
}

void TRegPlatePanel::ComputeNewExpirationDates() {
    const std::optional<Rules::TExpiry> expiry = Rules::ComputeNewExpirationDates(
        Form.RegFields.PlateTagCode, DateOf("dePlateIssueDate"), DateOf("dePlateExpDate"), DateOf("deDecalExpDate"),
        Form.Checked("cbAnnualPlates"), TClock::Instance().Today());
    // No result leaves the dates shown as they are; a result with an empty date clears that box
    // through SetDate.
    if (!expiry)
        return;
    SetDate("deNewPlateExpDate", expiry->Plate);
    SetDate("deNewDecalExpDate", expiry->Decal);
    // Plate and sticker are judged again because their dates have just changed.
    Form.RevalidateControls({"edPlateNew", "edStickerNew"});
}

bool TRegPlatePanel::PlateTypeAvailable(int invTypeId) {
    TInvDM* inventory = TInvDM::Instance();
    if (!inventory || invTypeId <= 0)
        return false;
    QString serial, tagCode, itemId;
    try {
        // InvGet returns false on success, hence the negation. The last argument makes this a mere
        // look; ReservePlate passes false there, and the deal's control, to take the plate.
        return !inventory->InvGet(invTypeId, serial, tagCode, itemId, true);
    } catch (const std::exception&) {
        return false;
    }
}

QString TRegPlatePanel::PlateShortage() const {
    return PlateShortage(static_cast<QComboBox*>(Form.Control("mcbIssuePlateType"))->currentText());
}

// Takes the next plate of the type for this deal and returns whether it got one. A deal the host
// may hold is refused silently, any other failure is told as a shortage. The record is written
// only after stock has given the item.
bool TRegPlatePanel::ReservePlate(int invTypeId) {
    TInvDM* inventory = TInvDM::Instance();
    QString serial, tagCode, itemId;
    bool failed = true;
    if (StockKept())
        return false;
    try {
        failed = !inventory || inventory->InvGet(invTypeId, serial, tagCode, itemId, false, Form.RegFields.Control);
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        Info(PlateShortage());
        return false;
    }
    // The record's columns are shorter than what stock may return: 6 characters for the type and 8
    // for the plate, while the box shows the whole serial.
    Form.RegFields.PlateType = tagCode.left(6);
    Form.RegFields.Plate = serial.left(8);
    ShowReservedItem(serial, Form.Control("edPlateNew"), Form.Control("btnChgPlateNumber"));
    return true;
}

// More than a question: it fills empty expiration dates, and when no decal is found it leaves the
// wanted type in TradeAmount, where TellShortage reads it to name what is missing.
bool TRegPlatePanel::DecalAvailable() {
    if (DateOf("deNewDecalExpDate").isNull())
        ComputeNewExpirationDates();
    QString code;
    bool available = false;
    if (Rules::DecalTypeFromExpiry(DateOf("deNewDecalExpDate"), code)) {
        if (TInvDM* inventory = TInvDM::Instance()) {
            QString serial, itemId;
            try {
                available = !inventory->InvGet(code, serial, itemId, true);
            } catch (const std::exception&) {
                available = false;
            }
        }
    }
    if (!available)
        Form.RegFields.TradeAmount = code;
    return available;
}

bool TRegPlatePanel::ReserveDecal(QWidget* edit, QWidget* button) {
    // The decal's type is derived from this date, so an empty one is worked out first.
    if (DateOf("deNewDecalExpDate").isNull())
        ComputeNewExpirationDates();
    // The former decal goes back before another is taken, so the deal does not end up holding two.
    if (!Form.RegFields.TradeAmount.isEmpty())
        ReleaseReservedDecal();
    QString code;
    // A date that gives no decal type means there is nothing to reserve, which counts as success.
    if (!Rules::DecalTypeFromExpiry(DateOf("deNewDecalExpDate"), code))
        return true;
    TInvDM* inventory = TInvDM::Instance();
    QString serial, itemId;
    bool failed = true;
    if (StockKept())
        return false;
    try {
        failed = !inventory || inventory->InvGet(code, serial, itemId, false, Form.RegFields.Control);
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        Info(DecalShortage(code));
        return false;
    }
    // Sticker and type are written together, because releasing needs both; the sticker is cut to
    // 10 characters.
    Form.RegFields.Sticker = serial.left(10);
    Form.RegFields.TradeAmount = code;
    ShowReservedItem(serial, edit, button);
    return true;
}

void TRegPlatePanel::ShowReservedItem(const QString& serial, QWidget* edit, QWidget* button) {
    // Either widget may be null. The change button follows the full serial and the deal's present
    // letter.
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->setText(serial);
    if (button)
        button->setEnabled(ChangeButtonEnabled(serial, Form.RegFields.TransactionStatus));
}

// Out of stock: the clerk hears which item is missing instead of a deal that silently goes
// without. One pick runs this from several handlers (change, exit, dates): the same shortage of
// the same deal is told once.
void TRegPlatePanel::TellShortage(const QString& code, int typeId, bool plateMissing, bool decalMissing) {
    const TRegFields& f = Form.RegFields;
    const QString warning = ShortageWarning({plateMissing, !Form.Text("edPlateNew").isEmpty(), decalMissing, f.Sticker,
                                             f.TradeAmount,
                                             static_cast<QComboBox*>(Form.Control("mcbIssuePlateType"))->currentText()});
    // The key joins the warning with the deal, the registration code, the type id and the decal
    // type. If any of them differs, the clerk hears the shortage again.
    const QString about =
        QStringList{warning, f.Control, code, QString::number(typeId), f.TradeAmount}.join(QLatin1Char('|'));
    if (!warning.isEmpty() && about != StockWarningTold) {
        StockWarningTold = about;
        Info(warning);
    }
}

// Checks first that everything needed is in stock and only then takes it, so a missing decal does
// not leave a fresh plate reserved on its own. Nothing is reserved while the form loads, saves or
// closes, or while the host may hold the deal.
void TRegPlatePanel::ReserveNewInventory() {
    if (Form.Loading || Form.IsClosing || Form.RegLoader.State() == lsLoading || Form.RegLoader.State() == lsSaving ||
        StockKept())
        return;
    const QString code = Form.RegFields.PlateTagCode;
    const int typeId = SelectedIssueTypeId();
    const TStockNeed need = StockNeed(code, typeId > 0);
    // Both answers are worked out before either is acted on, as the warning has to know which item
    // is missing.
    const bool decalMissing = need.Decal && !DecalAvailable();
    const bool plateMissing = need.Plate && !PlateTypeAvailable(typeId);
    const bool available = (need.Plate || need.Decal) && !decalMissing && !plateMissing;
    // A plate already in the box is kept; only an empty box draws one from stock.
    if (Form.Text("edPlateNew").isEmpty() && typeId > 0 && need.Plate && available)
        ReservePlate(typeId);
    // Also reached when the code needs no stock at all. Neither item is then marked missing, so no
    // warning appears.
    if (!available) {
        TellShortage(code, typeId, plateMissing, decalMissing);
        return;
    }
    // Stock was found, so a later shortage is news again, even one with the same details.
    StockWarningTold.clear();
    if (ReservesDecal(code, Form.RegFields.Sticker, Form.RegFields.TradeAmount, DateOf("deNewDecalExpDate")))
        ReserveDecal(Form.Control("edStickerNew"), Form.Control("btnChgStickerNumber"));
}

void TRegPlatePanel::ReserveForChosenType() {
    const TRegFields& f = Form.RegFields;
    // A plate type that came with the deal (a template, an import) reserves as the clerk's pick
    // of it does; a deal holding its plate, or one already sent, keeps what it has.
    if (!Form.IsOpenLetter() || !f.Plate.isEmpty() || f.PlateType.isEmpty() ||
        !StockNeed(f.PlateTagCode, SelectedIssueTypeId() > 0).Plate)
        return;
    // The issue date is one of the values the expiration dates are worked out from, so it is set
    // before they are; a date already there stays.
    if (DateOf("dePlateIssueDate").isNull())
        SetDate("dePlateIssueDate", TClock::Instance().Today());
    ComputeNewExpirationDates();
    ReserveNewInventory();
}

// --- corrections ---------------------------------------------------------------------------------

void TRegPlatePanel::CorrectInventoryItem(bool plate) {
    TRegFields& f = Form.RegFields;
    // Type and serial are copies because the release further down empties the record's fields,
    // while the new status still has to be written for the old item.
    const QString type = plate ? f.PlateType : f.TradeAmount;
    const QString serial = plate ? Form.Text("edPlateNew") : f.Sticker;
    // Only an item the deal holds is corrected: one issued to another deal, or one stock does
    // not hold, is told and left as it is.
    if (const QString refusal = CorrectionRefusal(plate, serial, type); !refusal.isEmpty()) {
        Info(refusal);
        return;
    }
    const TCorrectionInvType kind = plate ? citPlate : citYear;
    QString status;
    // The service stands in for the dialog when it is set. Either returns false when no correction
    // was chosen, and then stock and record stay as they are.
    const bool ok = Services().AskCorrection ? Services().AskCorrection(&Form, serial, int(kind), status)
                                             : TInvCorrForm::Ask(&Form, serial, kind, status);
    if (!ok)
        return;
    // Releasing comes first because it marks the item "A"; the status the clerk chose is written
    // after it and so is the one that lasts.
    if (plate)
        ReleaseReservedPlate();
    else
        ReleaseReservedDecal();
    if (!InvSet(status, serial, type, CorrectionReason(status)))
        Info(QStringLiteral("Error freeing existing inventory"));
    // Draws the replacement, also when the old item's status could not be written.
    ReserveNewInventory();
}

// An empty text means the correction may go on; anything else is the message for the clerk. An
// error while asking stock refuses too, with its own text.
QString TRegPlatePanel::CorrectionRefusal(bool plate, const QString& serial, const QString& type) const {
    TInvDM* inventory = TInvDM::Instance();
    if (!inventory || serial.trimmed().isEmpty())
        return QString();
    const QString what = plate ? QStringLiteral("Plate") : QStringLiteral("Decal");
    try {
        // A plate's type is looked up by its serial, so a plate stock does not know shows as an
        // empty type. A decal is judged by the type in the record.
        const QString stockType = plate ? inventory->StockPlateType(serial) : type;
        if (stockType.isEmpty())
            return CorrectionNotInStockText.arg(what, serial);
        const QString holder = inventory->DealHolding(serial, stockType);
        // No holder, or this deal as the holder, lets the correction pass.
        if (!holder.isEmpty() && holder != Form.RegFields.Control)
            return CorrectionHeldText.arg(what, serial, holder);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

void TRegPlatePanel::btnChgInvNumberClick(QWidget* button) {
    TRegFields& f = Form.RegFields;
    // Any button other than the plate's counts as the decal's.
    const bool plate = button == Form.Control("btnChgPlateNumber");
    if (RefusedWhileStockKept())
        return;
    switch (CorrectionRoad(f.TransactionStatus)) {
    case TCorrectionRoad::InPlace:
        CorrectInventoryItem(plate);
        break;
    case TCorrectionRoad::Reprint:
        // The letter turns before the correction, since ShowReservedItem enables the change button
        // by it. The old sticker is put aside in UnSticker for the same reason of order: the
        // correction empties Sticker, and btnCancelCorrectionClick needs the number.
        f.TransactionStatus = QStringLiteral("C");
        f.TransType = QStringLiteral("PNDR");
        f.UnSticker = f.Sticker;
        CorrectInventoryItem(plate);
        break;
    case TCorrectionRoad::None:
        break;
    }
    // The deal's entry in the list carries its letter as a character code and has to follow the
    // change; with no entry open there is nothing to update.
    if (Form.OpenIndex >= 0 && !f.TransactionStatus.isEmpty())
        Form.ControlCombo->setItemData(Form.OpenIndex, int(f.TransactionStatus[0].unicode()));
    Form.RefreshStatus();
    Form.ValChange(button);
    Form.StatusValGroup->InitValidation();
}

// Undoes a reprint: the decal drawn for it goes back, the one kept in UnSticker returns to box and
// record, its stock status becomes "P", and letter and list entry follow.
void TRegPlatePanel::btnCancelCorrectionClick() {
    TRegFields& f = Form.RegFields;
    // Copied before the release clears it; the restored decal is booked under this same type.
    const QString decalType = f.TradeAmount;
    ReleaseReservedDecal();
    f.TransType = QStringLiteral("REGT");
    f.TradeAmount = decalType;
    // UnSticker is read before it is emptied, and the record then takes the number from the box.
    Form.Edit("edStickerNew")->setText(f.UnSticker);
    f.UnSticker.clear();
    f.Sticker = Form.Text("edStickerNew");
    InvSet(QStringLiteral("P"), f.Sticker, decalType, QString());
    f.TransactionStatus = QStringLiteral("P");
    Form.ApplyEnableRules();
    Form.AfterLoad();
    Form.StatusValGroup->InitValidation();
    if (Form.OpenIndex >= 0)
        Form.ControlCombo->setItemData(Form.OpenIndex, int(u'P'));
    Form.RefreshStatus();
    Form.Control("btnCancelCorrection")->setVisible(false);
}

// --- handlers ------------------------------------------------------------------------------------

void TRegPlatePanel::mcbPlateTagCodeEnter() { Form.EnteredPlateTagCode = Form.Code("mcbPlateTagCode"); }

void TRegPlatePanel::mcbPlateTagCodeChange() {
    if (Form.Loading)
        return;
    QWidget* box = Form.Control("mcbPlateTagCode");
    TRegFields& f = Form.RegFields;
    // A type of registration (Title Only among them) gives back or takes stock: not while the
    // host may hold the deal.
    if (Form.Code("mcbPlateTagCode") != f.PlateTagCode && RefusedWhileStockKept()) {
        // Putting the old code back must not run this handler a second time.
        const QSignalBlocker block(box);
        static_cast<TMapComboBox*>(box)->SetComboValue(f.PlateTagCode);
        return;
    }
    f.PlateTagCode = Form.Code("mcbPlateTagCode");
    // A code beginning with "S" is a renewal. Crossing that line in either direction changes the
    // pages, so FollowRenewalChoice takes over and the steps below, meant for a change within one
    // kind, are skipped.
    if (f.PlateTagCode.startsWith(u'S') != f.Renewal) {
        FollowRenewalChoice();
        return;
    }
    // Only a change made by the clerk in the box gives the stock back and clears the new dates; a
    // value set by code while the focus is elsewhere keeps the reservation.
    if (box->hasFocus() && f.PlateTagCode != Form.EnteredPlateTagCode) {
        ReleaseReservedInventory();
        SetDate("deNewPlateExpDate", QDate());
        SetDate("deNewDecalExpDate", QDate());
    }
    SetPlateTypeLabel();
    if (QLabel* label = CaptionOf("dePlateExpDate"))
        label->setText(PlateExpCaption(f.PlateTagCode));
    SetIssueTempTagBox();
    Form.ValidateMe(Form.Control("cbIssueTempTag"));
    Form.ValChange(box);
    Form.RevalidateControls({"edPlateNew", "edStickerNew"});
    if (f.PlateTagCode == u"N")
        Form.ValidateMe(Form.Control("mcbIssuePlateType"));
    // The list may hold fewer items than the rule expects, so the index is checked before it is
    // used.
    if (const std::optional<int> at = UtilityTrailerIssueIndex(Form.Code("cbVehBody"), f.PlateTagCode)) {
        auto* types = static_cast<QComboBox*>(Form.Control("mcbIssuePlateType"));
        if (*at < types->count())
            types->setCurrentIndex(*at);
    }
}

void TRegPlatePanel::FollowRenewalChoice() {
    TRegFields& f = Form.RegFields;
    // A renewal keeps no new plate of the Plate page: what it reserved goes back to stock.
    ReleaseReservedInventory();
    // The flags are all derived from the code: "LS" sets both TitleONLY and SalvageTitleOnly,
    // another code beginning with "L" just the first.
    f.Renewal = f.PlateTagCode.startsWith(u'S');
    f.TitleONLY = f.PlateTagCode.startsWith(u'L');
    f.SalvageTitleOnly = f.PlateTagCode == u"LS";
    // A deal not yet sent is sent as what it now is.
    if (RegText::In(f.TransactionStatus.left(1), {"I", "J", "N", "O"})) {
        // A renewal becomes "RENC". On leaving it, letters "I" and "N" go to "PEND", "J" and "O"
        // to "REGT"; a type other than "RENC" is left alone.
        if (f.Renewal)
            f.TransType = QStringLiteral("RENC");
        else if (f.TransType == u"RENC")
            f.TransType = RegText::In(f.TransactionStatus.left(1), {"I", "N"}) ? QStringLiteral("PEND")
                                                                               : QStringLiteral("REGT");
    }
    // The new code becomes the one compared against, so the next change in the box is measured
    // from here.
    Form.EnteredPlateTagCode = f.PlateTagCode;
    Form.SetUpPages();
    Form.ApplyEnableRules();
    Form.StatusValGroup->InitValidation();
    Form.RefreshStatus();
}

void TRegPlatePanel::mcbPlateTagCodeExit() {
    // The steps below fill controls of the Plate page, so leaving the box while another page is in
    // front does nothing.
    if (Form.RegEntryPageControl->currentIndex() != int(TRegPage::Plate))
        return;
    // The order matters: the issue date feeds the expiration dates, the list supplies the chosen
    // type, and the reservation uses both.
    SetDate("dePlateIssueDate", TClock::Instance().Today());
    ComputeNewExpirationDates();
    BuildIssuePlateTypeList();
    ReserveNewInventory();
    Form.EnteredPlateTagCode = Form.RegFields.PlateTagCode;
    Form.ApplyEnableRules();
}

void TRegPlatePanel::mcbIssuePlateTypeChange() {
    QWidget* box = Form.Control("mcbIssuePlateType");
    const TLoaderState state = Form.RegLoader.State();
    // Only a shown form with a settled deal counts as a pick; selections made while loading or
    // saving go straight to ValChange.
    if (!Form.Loading && Form.FormShown && (state == lsLoaded || state == lsSaved)) {
        // The record keeps 6 characters of the code, so the comparison cuts the box's code to the
        // same length.
        if (Form.Code("mcbIssuePlateType").left(6) != Form.RegFields.PlateType && RefusedWhileStockKept()) {
            const QSignalBlocker block(box);
            static_cast<TMapComboBox*>(box)->SetComboValue(Form.RegFields.PlateType);
            return;
        }
        // Releases under the old type, and clears it, before the new one is stored. The new plate
        // itself is drawn when the box is left.
        ReleaseReservedInventory();
        Form.RegFields.PlateType = Form.Code("mcbIssuePlateType").left(6);
    }
    Form.ValChange(box);
}

void TRegPlatePanel::mcbIssuePlateTypeExit() {
    if (static_cast<QComboBox*>(Form.Control("mcbIssuePlateType"))->currentIndex() >= 0)
        ReserveNewInventory();
}

void TRegPlatePanel::cbAnnualPlatesClick() {
    // Without a plate type the click is not stored, and dates and stock stay as they are.
    if (static_cast<QComboBox*>(Form.Control("mcbIssuePlateType"))->currentText().isEmpty())
        return;
    Form.RegFields.AnnualPlates = Form.Checked("cbAnnualPlates");
    ComputeNewExpirationDates();
    ReserveNewInventory();
}

void TRegPlatePanel::cbIssueTempTagClick() {
    // The record is written first because the certificate number is judged by it.
    Form.RegFields.VehTransmissionType = Form.Checked("cbIssueTempTag") ? QStringLiteral("Y") : QStringLiteral("N");
    Form.ValChange(Form.Control("edCetificate"));
    Form.ValChange(Form.Control("cbIssueTempTag"));
}

void TRegPlatePanel::edEmptyWeightExit() {
    const QString text = Form.Text("edEmptyWeight");
    // An unchanged weight stops here, as rebuilding the list would give the reserved plate back
    // and take it again for nothing.
    if (text == Form.RegFields.EmptyWeight)
        return;
    Form.RegFields.EmptyWeight = text;
    BuildIssuePlateTypeList();
}

void TRegPlatePanel::deExpDateExit() {
    ComputeNewExpirationDates();
    ReserveNewInventory();
}

// A failed search counts as not on file, so the clerk is not stopped by a question nothing
// supports.
bool TRegPlatePanel::CertificateOnFile(const QString& certificate) {
    try {
        return TRegDealStore::CertificateOnFile(Form.Dm, certificate);
    } catch (const std::exception&) {
        return false;
    }
}

void TRegPlatePanel::edCetificateExit() {
    if (Form.InTransmit)
        return;
    const QString certificate = Form.Text("edCetificate");
    const QString deal = Form.RegFields.Control;
    // One question for each certificate and deal in a row: the same number on the same deal
    // passes, while on another deal it is asked about again.
    if (certificate.isEmpty() || (certificate == CertificateAsked && deal == CertificateAskedDeal) ||
        !CertificateOnFile(certificate))
        return;
    // Noted before the box opens, so another exit during the question finds it already asked.
    CertificateAsked = certificate;
    CertificateAskedDeal = deal;
    if (!Form.InFocusExit) {
        AskAboutCertificate();
        return;
    }
    // Left by a focus change: the box opens once that change has ended, not inside it (where
    // its Cancel would move the focus in the middle of the move and the box come back).
    QTimer::singleShot(0, &Form, [this, certificate, deal] {
        // Time has passed since the exit, so the question is put only if the same deal and
        // certificate are still there. The form is the timer's context, so nothing runs once it is
        // gone.
        if (!Form.InTransmit && Form.RegFields.Control == deal && Form.Text("edCetificate") == certificate)
            AskAboutCertificate();
    });
}

void TRegPlatePanel::AskAboutCertificate() {
    const int answer = TMessages::Instance().MessageDlg(
        QStringLiteral("The certificate exists in the database.\rPress OK to continue or press Cancel to re-enter the "
                       "certificate number."),
        TMsgKind::Confirmation, TMsgButtons::OkCancel);
    // Anything but OK keeps the clerk in the field: the exit is marked as not allowed and the
    // focus goes back.
    if (answer != mrOk) {
        Form.bExitAllowed = false;
        Form.Control("edCetificate")->setFocus();
    }
}

// --- renewal page --------------------------------------------------------------------------------

void TRegPlatePanel::mcbRenewalTypeExit() {
    TRegFields& f = Form.RegFields;
    // A deal that already has a transaction type keeps it along with its version and dealer; the
    // defaults are for one that has none.
    if (!f.TransType.isEmpty())
        return;
    f.TransType = QStringLiteral("RENC");
    f.Version = TModuleEnvironment::Current().CurrentCommVer().left(5);
    f.Dealer = TModuleEnvironment::Current().CurrentMarlowCode().left(10);
}

void TRegPlatePanel::edExpYearEnter() {
    QLineEdit* year = Form.Edit("edExpYear");
    // The proposal is selected as a whole, so typing replaces it.
    if (const std::optional<QString> proposed = Rules::ProposedExpYear(year->text(), TClock::Instance().Today())) {
        year->setText(*proposed);
        year->selectAll();
    }
    // An empty box from October on leaves the remembered year as it is.
    if (const std::optional<int> y = RegEntryRules::YearFromText(year->text()))
        Form.Storage.OldExpYear = quint16(*y);
}

void TRegPlatePanel::edExpYearExit() {
    const QString text = Form.Text("edExpYear");
    if (text.isEmpty())
        return;
    const std::optional<int> y = RegEntryRules::YearFromText(text);
    if (!y)
        return;
    const bool rptDecal = Services().RPTDecal && Services().RPTDecal();
    // A year that passes is remembered for LoadStorage to propose on a later deal; one outside the
    // window leaves the earlier year remembered.
    if (KeepsExpYear(*y, TClock::Instance().Today().year(), rptDecal, !Form.Text("edNewDecal").isEmpty())) {
        QApplication::processEvents();
        Form.Storage.OldExpYear = quint16(*y);
    }
}

void TRegPlatePanel::edPlateExit() {
    if (Form.Text("edPlate").isEmpty())
        Form.Edit("edPlate")->setText(Form.ControlCombo->currentText());
}

// A decal typed on the Renewal page must be available in stock and is reserved before the record
// takes it. Without inventory, during a transmission or on a deal no longer open, nothing is
// checked or stored here.
void TRegPlatePanel::edNewDecalExit() {
    TRegFields& f = Form.RegFields;
    const QString typed = Form.Text("edNewDecal").trimmed();
    TInvDM* inventory = TInvDM::Instance();
    if (typed.isEmpty() || !inventory || Form.InTransmit || !Form.IsOpenLetter())
        return;
    if (typed == f.Sticker && !f.TradeAmount.isEmpty())
        return;  // the deal's own, taken before
    if (RefusedWhileStockKept()) {
        // The refusal has been told already; the box goes back to the decal in the record.
        Form.Edit("edNewDecal")->setText(f.Sticker);
        return;
    }
    QString type;
    try {
        // An empty type means stock has no such decal available, and a failed look-up is treated
        // the same way.
        type = inventory->AvailableDecalType(typed);
    } catch (const std::exception&) {
        type.clear();
    }
    bool taken = false;
    if (!type.isEmpty()) {
        // The decal held before goes back first, which also empties Sticker. If taking the new one
        // then fails, the box is reset to that empty value.
        ReleaseReservedDecal();
        taken = InvSet(QStringLiteral("V"), typed, type, QString());
    }
    if (!taken) {
        Info(NewDecalNotInStockText.arg(typed));
        // The box shows the decal the deal holds, so the save never stores one it does not.
        Form.Edit("edNewDecal")->setText(f.Sticker);
        Form.bExitAllowed = false;
        Form.Control("edNewDecal")->setFocus();
        return;
    }
    // Number and type are stored together once stock has accepted the reservation.
    f.Sticker = typed;
    f.TradeAmount = type;
}

// A replacement plate typed on the Renewal page comes from stock as the Plate page's does: one
// stock holds as available is reserved for the deal, one another deal holds is refused.
void TRegPlatePanel::edNewPlateExit() {
    TRegFields& f = Form.RegFields;
    const QString typed = Form.Text("edNewPlate").trimmed();
    TInvDM* inventory = TInvDM::Instance();
    // Applies to renewal type "SR" alone. A plate that is already the deal's and has a type was
    // taken before and needs no second reservation.
    if (typed.isEmpty() || !inventory || Form.InTransmit || !Form.IsOpenLetter() ||
        Form.Code("mcbRenewalType") != u"SR" || (typed == f.Plate && !f.PlateType.isEmpty()))
        return;
    QString type, holder;
    try {
        type = inventory->StockPlateType(typed);
        holder = type.isEmpty() ? QString() : inventory->DealHolding(typed, type);
    } catch (const std::exception&) {
        // Without an answer from stock neither record nor reservation is touched.
        return;
    }
    if (type.isEmpty()) {
        // A plate stock does not know: the one reserved before goes back.
        if (!f.PlateType.isEmpty() && !RefusedWhileStockKept()) {
            // The sticker is passed along so that the deal's decal is left out of the release.
            inventory->ReleaseReservedFor(f.Control, {f.Sticker});
            // The typed number stays in the record without a type. That marks it as not drawn from
            // stock, and ReleaseReservedPlate will leave it alone.
            f.PlateType.clear();
            f.Plate = typed;
        }
        return;
    }
    // A plate this deal already holds needs no new reservation and goes straight into the record.
    bool taken = holder == f.Control;
    if (holder.isEmpty() && !RefusedWhileStockKept()) {
        // The replacement plate reserved before goes back; the decal stays.
        try {
            inventory->ReleaseReservedFor(f.Control, {f.Sticker});
        } catch (const std::exception&) {
            // The old plate could not be given back, so the new one is not taken either.
            return;
        }
        taken = InvSet(QStringLiteral("V"), typed, type, QString());
    }
    if (taken) {
        f.Plate = typed;
        f.PlateType = type;
        return;
    }
    // Names the other deal where there is one. With no holder the plate was refused or could not
    // be marked, and no message is added here.
    if (!holder.isEmpty())
        Info(NewPlateHeldText.arg(typed, holder));
    // Goes back to the former plate only if it has a type, meaning it came from stock; otherwise
    // the box is emptied.
    Form.Edit("edNewPlate")->setText(f.PlateType.isEmpty() ? QString() : f.Plate);
    Form.bExitAllowed = false;
    Form.Control("edNewPlate")->setFocus();
}

void TRegPlatePanel::edNewPlateDecalChange(QWidget* edit) {
    auto* line = qobject_cast<QLineEdit*>(edit);
    QWidget* button = Form.Control(edit->objectName() == u"edNewPlate" ? "btnRenPlate" : "btnRenDecal");
    // Both conditions are needed: a disabled box with a number in it does not offer its button.
    if (line && button)
        button->setEnabled(!line->text().isEmpty() && line->isEnabled());
}

void TRegPlatePanel::btnRenPlateDecalClick() { SetDate("deNewExpDate", QDate()); }

// Keeps what LoadStorage proposes on another deal. The expiration year is missing here because
// edExpYearEnter and edExpYearExit store it themselves.
void TRegPlatePanel::SaveStorage() {
    TfrmRegEntry::TStorageRec& s = Form.Storage;
    s.OldSeriesText = Form.Text("cbPlateSeries");
    s.InsCo = Form.Text("mcbCo");
    s.InsCode = Form.Text("mcbCode");
    s.InsType = Form.Code("mcbTypeInsurance");
    s.InsPolicy = Form.Text("edPolicy");
}

void TRegPlatePanel::LoadStorage() {
    const TfrmRegEntry::TStorageRec& s = Form.Storage;
    static_cast<TMapComboBox*>(Form.Control("cbPlateSeries"))->SetComboValue(s.OldSeriesText);
    // Company and code go in as plain text, so a value need not be among the list's items.
    static_cast<QComboBox*>(Form.Control("mcbCo"))->setEditText(s.InsCo);
    static_cast<QComboBox*>(Form.Control("mcbCode"))->setEditText(s.InsCode);
    static_cast<TMapComboBox*>(Form.Control("mcbTypeInsurance"))->SetComboValue(s.InsType);
    Form.Edit("edPolicy")->setText(s.InsPolicy);
    Form.Edit("edExpYear")->setText(ExpYearText(s.OldExpYear));
}

void TRegPlatePanel::ShowRenewalPage(bool anotherDeal) {
    const TRegFields& f = Form.RegFields;
    // The reverse of the save's step that keeps the two pages in step.
    const QString issued = Form.Text("edPlateNew"), transfer = Form.Text("edTransferPlate");
    const bool replacement = f.Renewal && f.PlateTagCode == u"SR";
    static_cast<TMapComboBox*>(Form.Control("mcbRenewalType"))->SetComboValue(f.Renewal ? f.PlateTagCode : QString());
    // An "SR" renewal shows the transfer plate and any other renewal the issued one. Outside a
    // renewal the issued plate is shown if there is one, else the transfer plate.
    Form.Edit("edNewPlate")->setText(replacement || !(f.Renewal || !issued.isEmpty()) ? transfer : issued);
    Form.Edit("edNewDecal")->setText(Form.Text("edStickerNew"));
    // The current plate and the new date are filled only when another deal comes up, so what was
    // typed on this one survives a refresh of the page.
    if (anotherDeal) {
        Form.Edit("edPlate")->setText(f.Renewal && !replacement ? transfer : issued);
        SetDate("deNewExpDate", QDate());
    }
}

// --- dispatch of the page handlers ---------------------------------------------------------------

bool TRegPlatePanel::Change(QWidget* control) {
    // True means the control was dealt with here; false leaves it to the caller. The two
    // expiration dates are merely validated on a change, and their effect on dates and stock waits
    // for the exit.
    const QString name = control->objectName();
    if (name == u"mcbPlateTagCode")
        mcbPlateTagCodeChange();
    else if (name == u"mcbIssuePlateType")
        Form.ValChange(control);  // the clerk's choice is handled on activation
    else if (name == u"cbAnnualPlates") {
        cbAnnualPlatesClick();
        Form.ValChange(control);
    } else if (name == u"cbIssueTempTag")
        cbIssueTempTagClick();
    else if (name == u"dePlateExpDate" || name == u"deDecalExpDate")
        Form.ValidateMe(control);
    else if (name == u"edNewPlate" || name == u"edNewDecal") {
        edNewPlateDecalChange(control);
        Form.ValChange(control);
    } else
        return false;
    return true;
}

bool TRegPlatePanel::Exit(QWidget* control) {
    // Same contract as Change. The steps that reserve stock hang mostly on exits, so a half-typed
    // value does not move an item.
    const QString name = control->objectName();
    if (name == u"mcbPlateTagCode")
        mcbPlateTagCodeExit();
    else if (name == u"mcbIssuePlateType")
        mcbIssuePlateTypeExit();
    else if (name == u"edEmptyWeight")
        edEmptyWeightExit();
    else if (name == u"dePlateExpDate" || name == u"deDecalExpDate")
        deExpDateExit();
    else if (name == u"edCetificate")
        edCetificateExit();
    else if (name == u"mcbRenewalType")
        mcbRenewalTypeExit();
    else if (name == u"edExpYear")
        edExpYearExit();
    else if (name == u"edPlate")
        edPlateExit();
    else if (name == u"edNewDecal")
        edNewDecalExit();
    else if (name == u"edNewPlate")
        edNewPlateExit();
    else
        return false;
    return true;
}

void TRegPlatePanel::Enter(QWidget* control) {
    // Only two controls need their value on entry: the registration code, to tell later whether it
    // changed, and the year, to propose one.
    const QString name = control->objectName();
    if (name == u"mcbPlateTagCode")
        mcbPlateTagCodeEnter();
    else if (name == u"edExpYear")
        edExpYearEnter();
}
