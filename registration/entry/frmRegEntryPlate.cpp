// The entry form's Plate and Renewal pages: plate types offered for issue, reserving and
// releasing new plates and decals, their proposed expiry dates, corrections of reserved items,
// the temporary-tag box and certificate, and the renewal page's own controls.
#include "registration/entry/frmRegEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "database/engine/Database.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "inventory/InvDM.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "registration/entry/InvCorrForm.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/RegEntryRules.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/RegPlateRules.h"
#include "registration/entry/RegText.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/MapComboBox.h"
#include "shell/forms/ValMasterGroup.h"

namespace {

using RegText::In;
using Rules = TRegPlateRules;

const TRegEntryServices& Services() { return TRegEntryServices::Current(); }

// Where an issue-plate-type item keeps its inventory-type id.
constexpr int IssueTypeIdRole = Qt::UserRole + 7;

void Info(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok); }

} // namespace

// --- small helpers -------------------------------------------------------------------------------

bool TfrmRegEntry::InvSet(const QString& status, const QString& serial, const QString& type, const QString& reason,
                          const QString& control) {
    const QDateTime now = TClock::Instance().Now();
    const QString deal = control.isEmpty() ? RegFields.Control : control;
    try {
        if (TInvDM* inventory = TInvDM::Instance())
            return inventory->InvSetStatus(status, serial, type, now, deal, reason) == rcSuccess;
        if (Services().InvUpdate && !status.isEmpty())
            return !Services().InvUpdate(status[0], serial, type, now, deal, reason);
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
    return false;
}

QLabel* TfrmRegEntry::CaptionOf(const char* name) const {
    QWidget* control = Control(QString::fromLatin1(name));
    if (!control || !control->parentWidget())
        return nullptr;
    for (QLabel* label : control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == control)
            return label;
    return nullptr;
}

QDate TfrmRegEntry::DateOf(const char* name) const {
    auto* date = qobject_cast<TDateMaskEdit*>(Control(QString::fromLatin1(name)));
    return date ? date->Value() : QDate();
}

void TfrmRegEntry::SetDate(const char* name, const QDate& value) {
    auto* date = qobject_cast<TDateMaskEdit*>(Control(QString::fromLatin1(name)));
    if (!date)
        return;
    if (value.isValid())
        date->SetValue(value);
    else
        date->Clear();
}

int TfrmRegEntry::SelectedIssueTypeId() const {
    auto* box = static_cast<QComboBox*>(Control("mcbIssuePlateType"));
    return box->currentIndex() < 0 ? 0 : box->itemData(box->currentIndex(), IssueTypeIdRole).toInt();
}

QList<TInvListItem> TfrmRegEntry::IssueItems() const {
    auto* box = static_cast<QComboBox*>(Control("mcbIssuePlateType"));
    QList<TInvListItem> items;
    for (int i = 0; i < box->count(); ++i)
        items << TInvListItem{box->itemText(i), box->itemData(i, IssueTypeIdRole).toInt()};
    return items;
}

void TfrmRegEntry::SetIssueItems(const QList<TInvListItem>& items) {
    auto* box = static_cast<QComboBox*>(Control("mcbIssuePlateType"));
    const QSignalBlocker block(box);
    box->clear();
    for (const TInvListItem& item : items) {
        box->addItem(item.Text);
        box->setItemData(box->count() - 1, item.Id, IssueTypeIdRole);
    }
    box->setCurrentIndex(-1);
}

// --- plate types ---------------------------------------------------------------------------------

TInvListItem TfrmRegEntry::IssueItemOf(const QString& tagCode) const {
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
        item.Id = inventory->DataDb()
                      .SelectValue(QStringLiteral("SELECT IvSelectIdCode FROM \"%1\" WHERE IvTagCode = :c ORDER BY rowid "
                                                  "LIMIT 1")
                                       .arg(inventory->IvSelectTbl.TableName()),
                                   {{"c", tagCode}})
                      .toInt();
    } catch (const std::exception&) {
        item.Id = 0;
    }
    return item;
}

void TfrmRegEntry::FillIssuePlateTypes(const QStringList& tagTypes) {
    QList<TInvListItem> items;
    if (!tagTypes.isEmpty() && !tagTypes.first().isEmpty()) {
        if (TInvDM* inventory = TInvDM::Instance())
            inventory->InvGetDescList(items, tagTypes.value(0), tagTypes.value(1), tagTypes.value(2),
                                      RegFields.PlateTagCode);
        Rules::OrderPreferredPlateTypes(items);
    }
    SetIssueItems(items);
}

void TfrmRegEntry::BuildIssuePlateTypeList() {
    auto* box = static_cast<TMapComboBox*>(Control("mcbIssuePlateType"));
    const QString previousText = box->currentIndex() >= 0 ? box->DisplayText() : QString();
    const QString previousCode = box->CurrentCode();
    if (IsOpenLetter()) {
        // The reserved plate is free while the list is rebuilt; it is taken again below.
        if (!RegFields.Plate.isEmpty() && !RegFields.PlateType.isEmpty())
            InvSet(QStringLiteral("A"), RegFields.Plate, RegFields.PlateType, QString());
        const Rules::TIssueTypes road = Rules::IssueTypesFor(RegFields.PlateTagCode, RegFields.VehType, RegFields.GVW,
                                                             RegFields.EmptyWeight, RegFields.PlateType);
        if (road.Road == Rules::TListRoad::Refill)
            FillIssuePlateTypes(road.TagTypes);
        else if (road.Road == Rules::TListRoad::Empty)
            SetIssueItems({});
        if (!IsTempTagDeal()) {
            QList<TInvListItem> items = IssueItems();
            const bool listed = std::any_of(items.begin(), items.end(), [this](const TInvListItem& item) {
                return Rules::ItemCode(item.Text) == RegFields.PlateType;
            });
            if (!listed)
                ReleaseReservedPlate();
            else if (!RegFields.Plate.isEmpty())
                InvSet(QStringLiteral("V"), RegFields.Plate, RegFields.PlateType, QString());
            if (!RegFields.PlateType.isEmpty() && !listed) {
                const TInvListItem item = IssueItemOf(RegFields.PlateType);
                if (!item.Text.isEmpty()) {
                    items << item;
                    SetIssueItems(items);
                }
            }
        }
    } else {
        TInvListItem item = IssueItemOf(RegFields.PlateType);
        if (item.Text.isEmpty() && !RegFields.PlateType.isEmpty())
            item.Text = RegFields.PlateType + u'|' + RegFields.PlateType;
        SetIssueItems({item});
    }
    {
        const QSignalBlocker block(box);
        box->setCurrentIndex(Rules::SelectIssuePlateType(IssueItems(), previousText, previousCode));
    }
    ValChange(box);
}

void TfrmRegEntry::SetPlateTypeLabel() {
    if (const std::optional<QString> caption = Rules::PlateTypeLabel(RegFields.PlateTagCode))
        if (QLabel* label = CaptionOf("mcbIssuePlateType"))
            label->setText(*caption);
}

void TfrmRegEntry::SetIssueTempTagBox() {
    auto* box = static_cast<QCheckBox*>(Control("cbIssueTempTag"));
    if (Services().IssueTempTag && Services().IssueTempTag()) {
        const QSignalBlocker block(box);
        if (RegFields.PlateTagCode == u"N" && RegFields.VehTransmissionType.isEmpty())
            box->setChecked(true);
        else
            box->setChecked(RegFields.VehTransmissionType == u"Y");
    }
    ValidateMe(box);
}

// --- releasing and reserving ---------------------------------------------------------------------

void TfrmRegEntry::ReleaseReservedPlate() {
    if (RegFields.Plate.isEmpty() || RegFields.PlateType.isEmpty())
        return;
    // An item the inventory does not know is simply let go.
    InvSet(QStringLiteral("A"), RegFields.Plate, RegFields.PlateType, QString());
    Edit("edPlateNew")->clear();
    RegFields.Plate.clear();
    RegFields.PlateType.clear();
}

void TfrmRegEntry::ReleaseReservedDecal() {
    if (RegFields.Sticker.isEmpty() || RegFields.TradeAmount.isEmpty())
        return;
    InvSet(QStringLiteral("A"), RegFields.Sticker, RegFields.TradeAmount, QString());
    Edit("edStickerNew")->clear();
    RegFields.Sticker.clear();
    RegFields.TradeAmount.clear();
}

void TfrmRegEntry::ReleaseReservedInventory() {
    ReleaseReservedPlate();
    ReleaseReservedDecal();
    RegFields.InventoryReserved.clear();
}

void TfrmRegEntry::ComputeNewExpirationDates() {
    const std::optional<Rules::TExpiry> expiry = Rules::ComputeNewExpirationDates(
        RegFields.PlateTagCode, DateOf("dePlateIssueDate"), DateOf("dePlateExpDate"), DateOf("deDecalExpDate"),
        Checked("cbAnnualPlates"), TClock::Instance().Today());
    if (!expiry)
        return;
    SetDate("deNewPlateExpDate", expiry->Plate);
    SetDate("deNewDecalExpDate", expiry->Decal);
    RevalidateControls({"edPlateNew", "edStickerNew"});
}

bool TfrmRegEntry::PlateTypeAvailable(int invTypeId) {
    TInvDM* inventory = TInvDM::Instance();
    if (!inventory || invTypeId <= 0)
        return false;
    QString serial, tagCode, itemId;
    try {
        return !inventory->InvGet(invTypeId, serial, tagCode, itemId, true);
    } catch (const std::exception&) {
        return false;
    }
}

// The shortage names the type that is out of stock, so the clerk knows what to order.
QString TfrmRegEntry::PlateShortage() const {
    const QString type = static_cast<QComboBox*>(Control("mcbIssuePlateType"))->currentText().section(u'|', 0, 0).trimmed();
    const QString text = QStringLiteral("Inventory error getting license plate");
    return type.isEmpty() ? text : text + QStringLiteral(": no plate of type ") + type + QStringLiteral(" is in stock");
}

QString TfrmRegEntry::DecalShortage(const QString& decalType) {
    const QString text = QStringLiteral("Inventory error getting year sticker");
    return decalType.trimmed().isEmpty() ? text
                                         : text + QStringLiteral(": no sticker of type ") + decalType.trimmed() +
                                               QStringLiteral(" is in stock");
}

bool TfrmRegEntry::ReservePlate(int invTypeId) {
    TInvDM* inventory = TInvDM::Instance();
    QString serial, tagCode, itemId;
    bool failed = true;
    try {
        failed = !inventory || inventory->InvGet(invTypeId, serial, tagCode, itemId, false);
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        Info(PlateShortage());
        return false;
    }
    RegFields.PlateType = tagCode.left(6);
    RegFields.Plate = serial.left(8);
    ShowReservedItem(serial, Control("edPlateNew"), Control("btnChgPlateNumber"));
    return true;
}

bool TfrmRegEntry::DecalAvailable() {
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
        RegFields.TradeAmount = code;
    return available;
}

bool TfrmRegEntry::ReserveDecal(QWidget* edit, QWidget* button) {
    if (DateOf("deNewDecalExpDate").isNull())
        ComputeNewExpirationDates();
    if (!RegFields.TradeAmount.isEmpty())
        ReleaseReservedDecal();
    QString code;
    if (!Rules::DecalTypeFromExpiry(DateOf("deNewDecalExpDate"), code))
        return true;
    TInvDM* inventory = TInvDM::Instance();
    QString serial, itemId;
    bool failed = true;
    try {
        failed = !inventory || inventory->InvGet(code, serial, itemId, false);
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed) {
        Info(DecalShortage(code));
        return false;
    }
    RegFields.Sticker = serial.left(10);
    RegFields.TradeAmount = code;
    ShowReservedItem(serial, edit, button);
    return true;
}

void TfrmRegEntry::ShowReservedItem(const QString& serial, QWidget* edit, QWidget* button) {
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->setText(serial);
    const QString letter = RegFields.TransactionStatus.isEmpty() ? QStringLiteral("I") : RegFields.TransactionStatus;
    if (button)
        button->setEnabled(!serial.isEmpty() && In(letter, {"C", "I", "J", "N", "O"}));
}

void TfrmRegEntry::ReserveNewInventory() {
    if (Loading || IsClosing || RegLoader.State() == lsLoading || RegLoader.State() == lsSaving)
        return;
    const QString code = RegFields.PlateTagCode;
    const int typeId = SelectedIssueTypeId();
    const bool plateCode = In(code, {"N", "TR", "WR"});
    bool available = false;
    bool decalMissing = false, plateMissing = false;
    if (code == u"W") {
        available = DecalAvailable();
        decalMissing = !available;
    } else if (plateCode && typeId > 0) {
        decalMissing = !DecalAvailable();
        plateMissing = !PlateTypeAvailable(typeId);
        available = !decalMissing && !plateMissing;
    }
    if (Text("edPlateNew").isEmpty() && typeId > 0 && plateCode && available)
        ReservePlate(typeId);
    if (!available) {
        // Out of stock: the clerk hears which item is missing (a decal only once its type is
        // known) instead of a deal that silently goes without. One pick runs this from several
        // handlers (change, exit, dates): the same shortage of the same deal is told once.
        QString warning;
        if (plateMissing && Text("edPlateNew").isEmpty())
            warning = PlateShortage();
        else if (decalMissing && RegFields.Sticker.isEmpty() && !RegFields.TradeAmount.isEmpty())
            warning = DecalShortage(RegFields.TradeAmount);
        const QString about = QStringList{warning, RegFields.Control, code, QString::number(typeId), RegFields.TradeAmount}
                                  .join(QLatin1Char('|'));
        if (!warning.isEmpty() && about != StockWarningTold) {
            StockWarningTold = about;
            Info(warning);
        }
        return;
    }
    StockWarningTold.clear();
    if (RegFields.Sticker.isEmpty() || !Rules::DecalYearMatches(RegFields.TradeAmount, DateOf("deNewDecalExpDate"))) {
        const bool hasDate = !DateOf("deNewDecalExpDate").isNull();
        if (code == u"N" || (In(code, {"TR", "WR", "W"}) && hasDate))
            ReserveDecal(Control("edStickerNew"), Control("btnChgStickerNumber"));
    }
}

// --- corrections ---------------------------------------------------------------------------------

void TfrmRegEntry::CorrectInventoryItem(bool plate) {
    const QString type = plate ? RegFields.PlateType : RegFields.TradeAmount;
    const QString serial = plate ? Text("edPlateNew") : RegFields.Sticker;
    const TCorrectionInvType kind = plate ? citPlate : citYear;
    QString status;
    const bool ok = Services().AskCorrection ? Services().AskCorrection(this, serial, int(kind), status)
                                             : TInvCorrForm::Ask(this, serial, kind, status);
    if (!ok)
        return;
    if (plate)
        ReleaseReservedPlate();
    else
        ReleaseReservedDecal();
    if (!InvSet(status, serial, type, status == u"D" ? QStringLiteral("1") : QString()))
        Info(QStringLiteral("Error freeing existing inventory"));
    ReserveNewInventory();
}

void TfrmRegEntry::btnChgInvNumberClick(QWidget* button) {
    const QString letter = RegFields.TransactionStatus.isEmpty() ? QStringLiteral("I") : RegFields.TransactionStatus;
    const bool plate = button == Control("btnChgPlateNumber");
    if (In(letter, {"C", "I", "J", "N", "O"})) {
        CorrectInventoryItem(plate);
    } else if (In(letter, {"P", "R"})) {
        RegFields.TransactionStatus = QStringLiteral("C");
        RegFields.TransType = QStringLiteral("PNDR");
        RegFields.UnSticker = RegFields.Sticker;
        CorrectInventoryItem(plate);
    }
    if (OpenIndex >= 0 && !RegFields.TransactionStatus.isEmpty())
        ControlCombo->setItemData(OpenIndex, int(RegFields.TransactionStatus[0].unicode()));
    RefreshStatus();
    ValChange(button);
    StatusValGroup->InitValidation();
}

void TfrmRegEntry::btnCancelCorrectionClick() {
    const QString decalType = RegFields.TradeAmount;
    ReleaseReservedDecal();
    RegFields.TransType = QStringLiteral("REGT");
    RegFields.TradeAmount = decalType;
    Edit("edStickerNew")->setText(RegFields.UnSticker);
    RegFields.UnSticker.clear();
    RegFields.Sticker = Text("edStickerNew");
    InvSet(QStringLiteral("P"), RegFields.Sticker, decalType, QString());
    RegFields.TransactionStatus = QStringLiteral("P");
    ApplyEnableRules();
    AfterLoad();
    StatusValGroup->InitValidation();
    if (OpenIndex >= 0)
        ControlCombo->setItemData(OpenIndex, int(u'P'));
    RefreshStatus();
    Control("btnCancelCorrection")->setVisible(false);
}

// --- handlers ------------------------------------------------------------------------------------

void TfrmRegEntry::mcbPlateTagCodeEnter() { EnteredPlateTagCode = Code("mcbPlateTagCode"); }

void TfrmRegEntry::mcbPlateTagCodeChange() {
    if (Loading)
        return;
    QWidget* box = Control("mcbPlateTagCode");
    RegFields.PlateTagCode = Code("mcbPlateTagCode");
    if (box->hasFocus() && RegFields.PlateTagCode != EnteredPlateTagCode) {
        ReleaseReservedInventory();
        SetDate("deNewPlateExpDate", QDate());
        SetDate("deNewDecalExpDate", QDate());
    }
    SetPlateTypeLabel();
    if (QLabel* label = CaptionOf("dePlateExpDate"))
        label->setText(RegFields.PlateTagCode == u"T" ? QStringLiteral("Transfer Plate Exp Date:")
                                                      : QStringLiteral("Plate Exp Date:"));
    SetIssueTempTagBox();
    ValidateMe(Control("cbIssueTempTag"));
    ValChange(box);
    RevalidateControls({"edPlateNew", "edStickerNew"});
    if (RegFields.PlateTagCode == u"N")
        ValidateMe(Control("mcbIssuePlateType"));
    if (Code("cbVehBody") == u"UT") {
        auto* types = static_cast<QComboBox*>(Control("mcbIssuePlateType"));
        const int at = RegFields.PlateTagCode == u"T" ? 1 : 0;
        if (at < types->count())
            types->setCurrentIndex(at);
    }
}

void TfrmRegEntry::mcbPlateTagCodeExit() {
    if (RegEntryPageControl->currentIndex() != int(TRegPage::Plate))
        return;
    SetDate("dePlateIssueDate", TClock::Instance().Today());
    ComputeNewExpirationDates();
    BuildIssuePlateTypeList();
    ReserveNewInventory();
    EnteredPlateTagCode = RegFields.PlateTagCode;
    ApplyEnableRules();
}

void TfrmRegEntry::mcbIssuePlateTypeChange() {
    QWidget* box = Control("mcbIssuePlateType");
    if (!Loading && FormShown && (RegLoader.State() == lsLoaded || RegLoader.State() == lsSaved)) {
        ReleaseReservedInventory();
        RegFields.PlateType = Code("mcbIssuePlateType").left(6);
    }
    ValChange(box);
}

void TfrmRegEntry::mcbIssuePlateTypeExit() {
    if (static_cast<QComboBox*>(Control("mcbIssuePlateType"))->currentIndex() >= 0)
        ReserveNewInventory();
}

void TfrmRegEntry::cbAnnualPlatesClick() {
    if (static_cast<QComboBox*>(Control("mcbIssuePlateType"))->currentText().isEmpty())
        return;
    RegFields.AnnualPlates = Checked("cbAnnualPlates");
    ComputeNewExpirationDates();
    ReserveNewInventory();
}

void TfrmRegEntry::cbIssueTempTagClick() {
    RegFields.VehTransmissionType = Checked("cbIssueTempTag") ? QStringLiteral("Y") : QStringLiteral("N");
    ValChange(Control("edCetificate"));
    ValChange(Control("cbIssueTempTag"));
}

void TfrmRegEntry::edEmptyWeightExit() {
    const QString text = Text("edEmptyWeight");
    if (text == RegFields.EmptyWeight)
        return;
    RegFields.EmptyWeight = text;
    BuildIssuePlateTypeList();
}

void TfrmRegEntry::deExpDateExit() {
    ComputeNewExpirationDates();
    ReserveNewInventory();
}

bool TfrmRegEntry::CertificateOnFile(const QString& certificate) {
    try {
        return TRegDealStore::CertificateOnFile(Dm, certificate);
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmRegEntry::edCetificateExit() {
    if (InTransmit)
        return;
    const QString certificate = Text("edCetificate");
    if (certificate.isEmpty() || !CertificateOnFile(certificate))
        return;
    const int answer = TMessages::Instance().MessageDlg(
        QStringLiteral("The certificate exists in the database.\rPress OK to continue or press Cancel to re-enter the "
                       "certificate number."),
        TMsgKind::Confirmation, TMsgButtons::OkCancel);
    if (answer != mrOk) {
        bExitAllowed = false;
        Control("edCetificate")->setFocus();
    }
}

// --- renewal page --------------------------------------------------------------------------------

void TfrmRegEntry::mcbRenewalTypeExit() {
    if (!RegFields.TransType.isEmpty())
        return;
    RegFields.TransType = QStringLiteral("RENC");
    RegFields.Version = TModuleEnvironment::Current().CurrentCommVer().left(5);
    RegFields.Dealer = TModuleEnvironment::Current().CurrentMarlowCode().left(10);
}

void TfrmRegEntry::edExpYearEnter() {
    QLineEdit* year = Edit("edExpYear");
    if (const std::optional<QString> proposed = Rules::ProposedExpYear(year->text(), TClock::Instance().Today())) {
        year->setText(*proposed);
        year->selectAll();
    }
    // An empty box from October on leaves the remembered year as it is.
    if (const std::optional<int> y = RegEntryRules::YearFromText(year->text()))
        Storage.OldExpYear = quint16(*y);
}

void TfrmRegEntry::edExpYearExit() {
    const QString text = Text("edExpYear");
    if (text.isEmpty())
        return;
    const std::optional<int> y = RegEntryRules::YearFromText(text);
    if (!y)
        return;
    const int current = TClock::Instance().Today().year();
    const bool rptDecal = Services().RPTDecal && Services().RPTDecal();
    if (!rptDecal && *y >= current && *y <= current + 2 && Text("edNewDecal").isEmpty()) {
        QApplication::processEvents();
        Storage.OldExpYear = quint16(*y);
    }
}

void TfrmRegEntry::edPlateExit() {
    if (Text("edPlate").isEmpty())
        Edit("edPlate")->setText(ControlCombo->currentText());
}

void TfrmRegEntry::edNewPlateDecalChange(QWidget* edit) {
    auto* line = qobject_cast<QLineEdit*>(edit);
    QWidget* button = Control(edit->objectName() == u"edNewPlate" ? "btnRenPlate" : "btnRenDecal");
    if (line && button)
        button->setEnabled(!line->text().isEmpty() && line->isEnabled());
}

void TfrmRegEntry::btnRenPlateDecalClick() { SetDate("deNewExpDate", QDate()); }

void TfrmRegEntry::SaveStorage() {
    Storage.OldSeriesText = Text("cbPlateSeries");
    Storage.InsCo = Text("mcbCo");
    Storage.InsCode = Text("mcbCode");
    Storage.InsType = Code("mcbTypeInsurance");
    Storage.InsPolicy = Text("edPolicy");
}

void TfrmRegEntry::LoadStorage() {
    // Values of the renewal page that have no column: they belong to the open deal only.
    auto* series = static_cast<TMapComboBox*>(Control("cbPlateSeries"));
    series->SetComboValue(Storage.OldSeriesText);
    static_cast<QComboBox*>(Control("mcbCo"))->setEditText(Storage.InsCo);
    static_cast<QComboBox*>(Control("mcbCode"))->setEditText(Storage.InsCode);
    static_cast<TMapComboBox*>(Control("mcbTypeInsurance"))->SetComboValue(Storage.InsType);
    Edit("edPolicy")->setText(Storage.InsPolicy);
    Edit("edExpYear")->setText(Storage.OldExpYear ? QString::number(Storage.OldExpYear % 100).rightJustified(2, u'0')
                                                  : QString());
}

// --- dispatch of the page handlers --------------------------------------------------------------------

bool TfrmRegEntry::PlateChange(QWidget* control) {
    const QString name = control->objectName();
    if (name == u"mcbPlateTagCode")
        mcbPlateTagCodeChange();
    else if (name == u"mcbIssuePlateType")
        ValChange(control);  // the clerk's choice is handled on activation
    else if (name == u"cbAnnualPlates") {
        cbAnnualPlatesClick();
        ValChange(control);
    } else if (name == u"cbIssueTempTag")
        cbIssueTempTagClick();
    else if (name == u"dePlateExpDate" || name == u"deDecalExpDate")
        ValidateMe(control);
    else if (name == u"edNewPlate" || name == u"edNewDecal") {
        edNewPlateDecalChange(control);
        ValChange(control);
    } else
        return false;
    return true;
}

bool TfrmRegEntry::RunPlateExit(QWidget* control) {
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
    else
        return false;
    return true;
}

void TfrmRegEntry::RunControlEnter(QWidget* control) {
    const QString name = control->objectName();
    if (name == u"mcbPlateTagCode")
        mcbPlateTagCodeEnter();
    else if (name == u"edExpYear")
        edExpYearEnter();
}
