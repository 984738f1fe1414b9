/*
 * Edits a list of inquiries one row at a time, with FControls and FMarks as parallel lists of
 * control numbers and ready marks. FormActivate fills them from the data module and FormDeactivate
 * writes them back. A change of selection goes through ControlComboChange, which saves the row
 * shown so far, finds the new one and loads it. Edits pass through the key and transfer rules,
 * which enable or disable controls, and then Validate, which derives the ready mark from the
 * enabled ones. FLoaded, FLoading, FEnableRules and FSkipSave decide when saving, rules and
 * marking may run.
 */
#include "hostlink/inquiry/forms/frmInqEntry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/engine/Table.h"
#include "database/modules/RegDataModule.h"
#include "database/modules/RegRecord.h"
#include "hostlink/inquiry/InqHost.h"
#include "hostlink/inquiry/InquiryServices.h"
#include "hostlink/inquiry/forms/InquiryFormServices.h"
#include "hostlink/inquiry/forms/frmInqList.h"
#include "hostlink/inquiry/forms/frmInqNew.h"
#include "platform/Messages.h"
#include "shell/forms/TypingLimit.h"

using namespace InqEntryRules;

namespace {

QLineEdit* KeyEdit(QWidget* parent, const char* name, int length) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    TTypingLimit::Apply(edit, length, true);
    return edit;
}

// Index 0 is YES and index 1, the default, is NO. Loading, saving and sending work with the index,
// not the text, so the order must stay.
QComboBox* YesNo(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems({QStringLiteral("YES"), QStringLiteral("NO")});
    combo->setCurrentIndex(1);
    return combo;
}

QString Field(TTable& t, const char* name) { return t.FieldByName(name).AsString(); }

} // namespace

TfrmInqEntry::TfrmInqEntry(QWidget* parent) : QWidget(parent) {
    // Closing deletes the form, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Inquiry Entry"));
    BuildControls();
    if (const auto& s = TInquiryFormServices::Current(); s.EnableCompanyChoice)
        s.EnableCompanyChoice(false);
    Tbl().Open();
    FillTransferCombo();
    // FEnableRules and FLoaded are still false here, so this picks the page and the transfer list
    // but disables no key edit and marks nothing.
    SetVehicle(true);
    const TInquiryRpt print = TInquiryServices::Current().CurrentInqPrint();
    FDisplay->setChecked(print == irShow);
    FPrint->setChecked(print == irPrint);
}

TfrmInqEntry::~TfrmInqEntry() = default;

TRegDataModule& TfrmInqEntry::Dm() const { return TInquiryServices::Current().Module(); }
TTable& TfrmInqEntry::Tbl() const { return Dm().InqTbl; }

void TfrmInqEntry::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    FToolBar = bar;
    auto action = [this, bar](const char* name, const QString& text, const char* keys, const QString& hint,
                              void (TfrmInqEntry::*slot)()) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(QLatin1String(keys)));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        FActions << a;
        return a;
    };
    action("actNew", "&New", "Ctrl+Alt+N", "New Inquiry|Click to create a new inqiry transaction",
           &TfrmInqEntry::actNewExecute);
    action("actTransmit", "&Transmit", "Ctrl+Alt+T",
           "Send|Connect and process the selected transactions through Marlow", &TfrmInqEntry::actTransmitExecute);
    action("actRemove", "Remove", "Ctrl+Alt+G", "Remove from list|Select to remove the current inquiry from the editing list",
           &TfrmInqEntry::actRemoveExecute);
    action("actDelete", "&Delete", "Ctrl+Alt+D", "You will be asked to verify|Click to delete the selected inquiry transactions",
           &TfrmInqEntry::actDeleteExecute);
    action("actExit", "E&xit", "Ctrl+Alt+X", "Close|Click to close the inquiry list", &TfrmInqEntry::actExitExecute);
    bar->addSeparator();
    FDisplay = new QToolButton(bar);
    FDisplay->setText(QStringLiteral("Display"));
    FDisplay->setCheckable(true);
    FDisplay->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Y")));
    FDisplay->setToolTip(QStringLiteral("Display|Click to display the selected inquiry report for the selected items"));
    FPrint = new QToolButton(bar);
    FPrint->setText(QStringLiteral("Print"));
    FPrint->setCheckable(true);
    FPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+P")));
    FPrint->setToolTip(QStringLiteral("Print|Click to print the selected Inquiry report for the selected items"));
    bar->addWidget(FDisplay);
    bar->addWidget(FPrint);
    // The buttons are not exclusive by themselves: a click on the checked one would uncheck it.
    // SetPrintMode sets both states again after each click, so exactly one stays down.
    connect(FDisplay, &QToolButton::clicked, this, [this] { SetPrintMode(false); });
    connect(FPrint, &QToolButton::clicked, this, [this] { SetPrintMode(true); });
    layout->addWidget(bar);

    auto* top = new QFormLayout;
    FControlCombo = new QComboBox(this);
    FControlCombo->setObjectName(QStringLiteral("ControlCombo"));
    FControlCombo->setMaxVisibleItems(20);
    FRecordStatus = new QLabel(this);
    FReadyLabel = new QLabel(ReadyText(0), this);
    auto* controlRow = new QHBoxLayout;
    controlRow->addWidget(FControlCombo);
    controlRow->addWidget(FRecordStatus);
    controlRow->addWidget(FReadyLabel);
    top->addRow(QStringLiteral("Control #:"), controlRow);
    FType = new QComboBox(this);
    FType->setObjectName(QStringLiteral("cbInqType"));
    FType->addItems({QStringLiteral("VEHICLE"), QStringLiteral("CUSTOMER")});
    top->addRow(QStringLiteral("Type of Inquiry:"), FType);
    layout->addLayout(top);

    FPages = new QStackedWidget(this);
    auto* vehicle = new QWidget(FPages);
    auto* vform = new QFormLayout(vehicle);
    FVehicleKeys[vkPlate] = KeyEdit(vehicle, "edtPlate", 10);
    FVehicleKeys[vkVIN] = KeyEdit(vehicle, "edtVIN", 17);
    FVehicleKeys[vkTitle] = KeyEdit(vehicle, "edtTitle", 15);
    FRunNMVTIS = YesNo(vehicle, "cmbNMVTISInq");
    FForceNMVTIS = YesNo(vehicle, "cmbNMVTISRpt");
    vform->addRow(QStringLiteral("Plate:"), FVehicleKeys[vkPlate]);
    vform->addRow(QStringLiteral("VIN:"), FVehicleKeys[vkVIN]);
    vform->addRow(QStringLiteral("Title:"), FVehicleKeys[vkTitle]);
    vform->addRow(QStringLiteral("Run NMVTIS Inquiry:"), FRunNMVTIS);
    vform->addRow(QStringLiteral("Force New NMVTIS Report:"), FForceNMVTIS);
    auto* customer = new QWidget(FPages);
    auto* cform = new QFormLayout(customer);
    FCustomerKeys[ckFID] = KeyEdit(customer, "edFID", 10);
    FCustomerKeys[ckDL] = KeyEdit(customer, "edDL", 17);
    FCustomerKeys[ckSSN] = KeyEdit(customer, "edSSN", 10);
    FCustomerKeys[ckCustNo] = KeyEdit(customer, "edCustNo", 17);
    FCustomerKeys[ckPlate] = KeyEdit(customer, "edPlate", 17);
    cform->addRow(QStringLiteral("FID:"), FCustomerKeys[ckFID]);
    cform->addRow(QStringLiteral("DL:"), FCustomerKeys[ckDL]);
    cform->addRow(QStringLiteral("SSN:"), FCustomerKeys[ckSSN]);
    cform->addRow(QStringLiteral("Customer No:"), FCustomerKeys[ckCustNo]);
    cform->addRow(QStringLiteral("Plate:"), FCustomerKeys[ckPlate]);
    FPages->addWidget(vehicle);
    FPages->addWidget(customer);
    layout->addWidget(FPages);

    auto* transfer = new QFormLayout;
    FTransfer = new QComboBox(this);
    FTransfer->setObjectName(QStringLiteral("TransferCombo"));
    FRegControl = KeyEdit(this, "edtRegControl", 8);
    transfer->addRow(QStringLiteral("Transfer to Registration:"), FTransfer);
    transfer->addRow(QStringLiteral("Registration Control Number:"), FRegControl);
    layout->addLayout(transfer);

    FMessages = new QListWidget(this);
    FMessages->setObjectName(QStringLiteral("MessagesListBox"));
    FMessages->setToolTip(QStringLiteral("Message display area"));
    FMessages->hide();
    layout->addWidget(FMessages);

    // activated and textEdited fire only for the user's own input, so the setCurrentIndex, setText
    // and clear calls in loading and in the rules don't run these handlers again. Code that
    // changes a control must call the handler itself, as SetVehicle does.
    connect(FControlCombo, &QComboBox::activated, this, [this] { ControlComboChange(); });
    connect(FType, &QComboBox::activated, this, [this] { TypeChange(); });
    for (QLineEdit* e : FVehicleKeys)
        connect(e, &QLineEdit::textEdited, this, [this] {
            VehicleKeyRule();
            Validate();
        });
    for (QLineEdit* e : FCustomerKeys)
        connect(e, &QLineEdit::textEdited, this, [this] {
            CustomerKeyRule();
            Validate();
        });
    connect(FTransfer, &QComboBox::activated, this, [this] { TransferComboChange(); });
    connect(FRegControl, &QLineEdit::textEdited, this, [this] { Validate(); });
}

QAction* TfrmInqEntry::Action(const QString& name) const {
    for (QAction* a : FActions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// No selection (-1) counts as vehicle.
bool TfrmInqEntry::IsVehicle() const { return FType->currentIndex() != 1; }

void TfrmInqEntry::SetVehicle(bool vehicle) {
    FType->setCurrentIndex(vehicle ? 0 : 1);
    TypeChange();
}

// Refills the list for the current type and keeps the selected position, not the selected code.
// Position 4 in a new list of three items becomes -1, no selection; an earlier -1 stays -1.
void TfrmInqEntry::FillTransferCombo() {
    const int position = FTransfer->currentIndex();
    QStringList items = TInquiryFormServices::Current().Codes(QStringLiteral("QZINQXFERTYPETBL"), IsVehicle() ? 1 : 2);
    // The sort decides which option lands at index 0, and TransferRule treats index 0 as needing
    // no registration number.
    items.sort();
    FTransfer->clear();
    for (const QString& item : items) {
        const qsizetype bar = item.lastIndexOf('|');
        FTransfer->addItem(bar < 0 ? item : item.left(bar), bar < 0 ? item : item.mid(bar + 1));
    }
    FTransfer->setCurrentIndex(position < FTransfer->count() ? position : -1);
}

// The order matters: Validate looks at which edits are enabled, and EnableRules sets that partly
// from the transfer selection, which the refill may reset.
void TfrmInqEntry::TypeChange() {
    FillTransferCombo();
    EnableRules();
    Validate();
}

// Switches the page even while FEnableRules is off; enabling and clearing wait for the flag, which
// FormActivate sets on its first run.
void TfrmInqEntry::EnableRules() {
    const bool vehicle = IsVehicle();
    FPages->setCurrentIndex(vehicle ? 0 : 1);
    if (!FEnableRules)
        return;
    FType->setEnabled(true);
    if (vehicle) {
        // GroupValid checks the edits of both pages, so those on the hidden page must be disabled,
        // or their empty text would keep the inquiry from becoming ready.
        for (QLineEdit* e : FCustomerKeys) {
            e->setEnabled(false);
            e->clear();
        }
        VehicleKeyRule();
    } else {
        for (QLineEdit* e : FVehicleKeys) {
            e->setEnabled(false);
            e->clear();
        }
        FRunNMVTIS->setEnabled(false);
        FForceNMVTIS->setEnabled(false);
        CustomerKeyRule();
    }
    TransferRule();
}

// Asks the namespace function of the same name which edits the current texts leave open; the
// qualifier is needed because this method hides it. An edit that gets disabled is also cleared, so
// its old key can't reach VehicleRequest.
void TfrmInqEntry::VehicleKeyRule() {
    if (!FEnableRules || !IsVehicle())
        return;
    std::array<QString, VehicleKeyCount> keys;
    for (int i = 0; i < VehicleKeyCount; ++i)
        keys[i] = FVehicleKeys[i]->text();
    const TVehicleState state = InqEntryRules::VehicleKeyRule(keys);
    for (int i = 0; i < VehicleKeyCount; ++i) {
        FVehicleKeys[i]->setEnabled(state.Enabled[i]);
        if (!state.Enabled[i])
            FVehicleKeys[i]->clear();
    }
    FRunNMVTIS->setEnabled(state.NMVTIS);
    FForceNMVTIS->setEnabled(state.NMVTIS);
}

void TfrmInqEntry::CustomerKeyRule() {
    if (!FEnableRules || IsVehicle())
        return;
    std::array<QString, CustomerKeyCount> keys;
    for (int i = 0; i < CustomerKeyCount; ++i)
        keys[i] = FCustomerKeys[i]->text();
    const auto enabled = InqEntryRules::CustomerKeyRule(keys);
    for (int i = 0; i < CustomerKeyCount; ++i)
        FCustomerKeys[i]->setEnabled(enabled[i]);
}

// Index 0 and no selection both disable and empty the registration number. GroupValid still tells
// them apart, since it rejects -1.
void TfrmInqEntry::TransferRule() {
    const bool other = FTransfer->currentIndex() > 0;
    FRegControl->setEnabled(other);
    if (!other)
        FRegControl->clear();
}

void TfrmInqEntry::TransferComboChange() {
    if (FTransfer->currentIndex() > 0) {
        // Offers the inquiry's own control number, but keeps a number already entered.
        if (FRegControl->text().isEmpty())
            FRegControl->setText(FReference);
    } else {
        FRegControl->clear();
    }
    TransferRule();
    Validate();
}

// Complete means a type, a transfer option, and text in each enabled edit. Disabled edits don't
// count, so if the key rule leaves only the plate open, a plate alone satisfies the vehicle page.
bool TfrmInqEntry::GroupValid() const {
    if (FType->currentIndex() < 0 || FTransfer->currentIndex() < 0)
        return false;
    for (const QLineEdit* e : FVehicleKeys)
        if (e->isEnabled() && e->text().isEmpty())
            return false;
    for (const QLineEdit* e : FCustomerKeys)
        if (e->isEnabled() && e->text().isEmpty())
            return false;
    return !(FRegControl->isEnabled() && FRegControl->text().isEmpty());
}

// Recomputes the ready mark of the shown inquiry in FBatchSeq and FMarks; the row gets it only at
// the next SaveShown. Nothing happens during a load, with no row shown, or while the control
// number list has the focus.
void TfrmInqEntry::Validate() {
    if (FLoading || !FLoaded || FControlCombo->hasFocus())
        return;
    const bool valid = GroupValid();
    const QString mark = valid ? QStringLiteral("M") : QString();
    const int index = int(FControls.indexOf(FReference));
    // This runs on each keystroke, so the list is rebuilt only when the mark flips, as from "" to
    // "M". Typing more into a complete inquiry leaves the list and the count alone.
    const bool changed = mark != FBatchSeq || (index >= 0 && FMarks[index] != valid);
    FBatchSeq = mark;
    if (index >= 0)
        FMarks[index] = valid;
    if (changed) {
        RefreshControlCombo();
        UpdateCount();
    }
}

int TfrmInqEntry::ReadyCount() const { return int(FMarks.count(true)); }

void TfrmInqEntry::UpdateCount() { FReadyLabel->setText(ReadyText(ReadyCount())); }

// Rebuilds the items from FControls and FMarks and selects the same number again. If that number
// was dropped, indexOf gives -1 and the caller has to select another.
void TfrmInqEntry::RefreshControlCombo() {
    const QString current = FControlCombo->currentText();
    const QIcon check = style()->standardIcon(QStyle::SP_DialogApplyButton);
    QSignalBlocker block(FControlCombo);
    FControlCombo->clear();
    for (int i = 0; i < FControls.size(); ++i)
        FControlCombo->addItem(FMarks[i] ? check : QIcon(), FControls[i]);
    FControlCombo->setCurrentIndex(int(FControls.indexOf(current)));
}

// Takes over the handed list and shows its first inquiry. Ignored during a transmission, because
// refilling FControls and FMarks would change them under TransmitInquiries.
void TfrmInqEntry::FormActivate() {
    if (FTransmitting)
        return;
    FActive = true;
    TRegDataModule& dm = Dm();
    // Gives pending events one chance to run before the list is read; the flag isn't tested again
    // afterwards.
    if (!dm.InqSelListWritten)
        QApplication::processEvents();
    FControls.clear();
    FMarks.clear();
    for (const QString& entry : dm.InqSelList) {
        // Entries carry their ready mark after a tab: "control\tM".
        const QStringList parts = entry.split('\t');
        FControls << parts.value(0);
        // "123\tM" gives number 123, ready; "123" has no second part, so value(1) is empty and it
        // is not ready.
        FMarks << (parts.value(1) == "M");
    }
    RefreshControlCombo();
    FControlCombo->setCurrentIndex(FControls.isEmpty() ? -1 : 0);
    UpdateCount();
    FDisplay->setChecked(TInquiryServices::Current().CurrentInqPrint() != irPrint);
    FPrint->setChecked(!FDisplay->isChecked());
    ControlComboChange();
    dm.InqSelListWritten = false;
    const TInquiryFormServices& s = TInquiryFormServices::Current();
    setWindowTitle((s.NavigationCaption ? s.NavigationCaption() : QString()) + QStringLiteral(" Entry"));
    FEnableRules = true;
    // On the first activation ControlComboChange ran with the rules off, so enabling and marking
    // are done again now that they apply.
    EnableRules();
    Validate();
}

// Hands the list back with its marks. Without the FActive test, a deactivation before any
// activation would replace the waiting list with an empty one. Once closing has begun, closeEvent
// has already emptied it.
void TfrmInqEntry::FormDeactivate() {
    if (!FActive || FClosing)
        return;
    FActive = false;
    TRegDataModule& dm = Dm();
    dm.InqSelList.clear();
    for (int i = 0; i < FControls.size(); ++i)
        dm.InqSelList << FControls[i] + (FMarks[i] ? QStringLiteral("\tM") : QString());
    dm.InqSelListWritten = true;
}

void TfrmInqEntry::SelectControl(const QString& control) {
    FControlCombo->setCurrentIndex(int(FControls.indexOf(control)));
    ControlComboChange();
}

// Saves the old row, then shows the selected one. SaveShown goes by FReference, as the combo
// already points at the new number, and it moves the table's position, so Locate has to come after
// it.
void TfrmInqEntry::ControlComboChange() {
    if (!FSkipSave)
        SaveShown();
    FSkipSave = false;
    const int index = FControlCombo->currentIndex();
    if (index < 0 || index >= FControls.size())
        return;
    if (!Tbl().Locate("Reference", FControls[index])) {
        // The row is gone: with FLoaded false, the leftover contents of the controls can't be
        // saved or marked.
        FLoaded = false;
        return;
    }
    FType->setCurrentIndex(Field(Tbl(), "TranType") == "NINQ" ? 1 : 0);
    // LoadShown fills at most one key edit, so the previous inquiry's keys have to go first.
    for (QLineEdit* e : FVehicleKeys)
        e->clear();
    for (QLineEdit* e : FCustomerKeys)
        e->clear();
    FTransfer->setCurrentIndex(-1);
    FRegControl->clear();
    LoadShown();
    FRecordStatus->setText(QStringLiteral("%1 of %2").arg(index + 1).arg(FControls.size()));
    TypeChange();
    // Validate does nothing while the control number list has the focus, so the focus moves first.
    FType->setFocus();
    Validate();
}

// Reads the row the table stands on, so the caller must have located it. FLoading and the
// switched-off rules keep half-filled controls from being judged; the caller runs TypeChange
// afterwards.
void TfrmInqEntry::LoadShown() {
    FLoading = true;
    const bool rules = FEnableRules;
    FEnableRules = false;
    TTable& t = Tbl();
    FReference = Field(t, "Reference").left(8);
    FBatchSeq = Field(t, "BatchSeq").left(1);
    const bool vehicle = Field(t, "TranType") != "NINQ";
    FType->setCurrentIndex(vehicle ? 0 : 1);
    // The options depend on the type, so the list is refilled before the stored option is looked
    // up below.
    FillTransferCombo();
    const QString requestor = Field(t, "Requestor");
    const int key = vehicle ? VehicleKeyOf(requestor) : CustomerKeyOf(requestor);
    if (key >= 0)
        (vehicle ? FVehicleKeys[key] : FCustomerKeys[key])->setText(Field(t, "Request"));
    // A value in LienAdditional is moved to Lien1Status and posted at once, because
    // TitleHistoryFlags reads the flags from there. Clearing the source keeps the move from
    // repeating at the next load.
    if (!Field(t, "LienAdditional").isEmpty()) {
        t.Edit();
        t.FieldByName("Lien1Status").SetAsString(Field(t, "LienAdditional"));
        t.FieldByName("LienAdditional").SetAsString(QString());
        t.Post();
    }
    bool run = false, force = false;
    TitleHistoryFlags(Field(t, "Lien1Status"), run, force);
    FRunNMVTIS->setCurrentIndex(run ? 0 : 1);
    FForceNMVTIS->setCurrentIndex(force ? 0 : 1);
    const QString option = Field(t, "TransferOption");
    // An option that is not in the list leaves -1, which GroupValid rejects until the user chooses
    // one.
    int at = -1;
    for (int i = 0; i < FTransfer->count(); ++i)
        if (FTransfer->itemData(i).toString() == option)
            at = i;
    FTransfer->setCurrentIndex(at);
    FRegControl->setText(Field(t, "MarlowRef"));
    FMessages->clear();
    // Stops at the first empty message: with Msg1, Msg2 and Msg4 filled, only two are shown.
    for (int i = 1; i <= 10; ++i) {
        const QString msg = t.FieldByName(QStringLiteral("Msg%1").arg(i)).AsString();
        if (msg.isEmpty())
            break;
        FMessages->addItem(msg);
    }
    FMessages->setVisible(FMessages->count() > 0);
    FMessages->scrollToTop();
    FLoaded = true;
    FEnableRules = rules;
    FLoading = false;
}

// Writes the controls back to the row of FReference. Does nothing when no row is loaded, the table
// is closed or the row no longer exists.
void TfrmInqEntry::SaveShown() {
    if (!FLoaded || !Tbl().Active() || !Tbl().Locate("Reference", FReference))
        return;
    TTable& t = Tbl();
    t.Edit();
    t.FieldByName("MakeReq").SetAsString(QString());
    t.FieldByName("BatchSeq").SetAsString(FBatchSeq);
    QString request, requestor;
    bool keyed = false;
    if (IsVehicle()) {
        t.FieldByName("TranType").SetAsString("TINQ");
        std::array<QString, VehicleKeyCount> keys;
        for (int i = 0; i < VehicleKeyCount; ++i)
            keys[i] = FVehicleKeys[i]->text();
        keyed = VehicleRequest(keys, request, requestor);
    } else {
        t.FieldByName("TranType").SetAsString("NINQ");
        std::array<QString, CustomerKeyCount> keys;
        for (int i = 0; i < CustomerKeyCount; ++i)
            keys[i] = FCustomerKeys[i]->text();
        keyed = CustomerRequest(keys, request, requestor);
    }
    t.FieldByName("StateCode").SetAsString("QZ02");
    // Without a usable key, the row keeps the Request and Requestor it had.
    if (keyed) {
        t.FieldByName("Request").SetAsString(request);
        t.FieldByName("Requestor").SetAsString(requestor);
    }
    t.FieldByName("Lien1Status").SetAsString(TitleHistoryStatus(FRunNMVTIS->currentIndex() == 0,
                                                                FForceNMVTIS->currentIndex() == 0));
    const QString option = FTransfer->currentData().toString();
    if (option != Field(t, "TransferOption"))
        t.FieldByName("TransferOption").SetAsString(option);
    if (FRegControl->text() != Field(t, "MarlowRef"))
        t.FieldByName("MarlowRef").SetAsString(FRegControl->text());
    t.Post();
}

// Adds an inquiry by control number, existing or new, and shows it. The shown row is saved first,
// because the code below moves the table and then skips the save in ControlComboChange. Cancelling
// with an empty list closes the form.
void TfrmInqEntry::actNewExecute() {
    if (!FControls.isEmpty())
        SaveShown();
    TfrmInqNew dialog(this, true);
    const bool ok = dialog.exec() == QDialog::Accepted;
    const QString number = dialog.ControlNumber().left(8);
    if (!ok || number.isEmpty()) {
        if (FControls.isEmpty())
            CloseSoon();
        return;
    }
    TTable& t = Tbl();
    // A row that already exists joins the list with its stored mark; if it is listed already, it
    // is just selected.
    if (t.Locate("Reference", number)) {
        if (!FControls.contains(number)) {
            FControls << number;
            FMarks << (Field(t, "BatchSeq") == "M");
        }
    } else {
        TRegRecord::InitInqRecord(t, number, number);
        t.Refresh();
        if (!t.Locate("Reference", number)) {
            TMessages::Instance().MessageDlg(QStringLiteral("Couldn't initialize new record."), TMsgKind::Error,
                                             TMsgButtons::Ok);
            return;
        }
        FControls << number;
        FMarks << false;
    }
    RefreshControlCombo();
    FControlCombo->setCurrentIndex(int(FControls.indexOf(number)));
    FSkipSave = true;
    UpdateCount();
    ControlComboChange();
    FType->setFocus();
}

void TfrmInqEntry::actTransmitExecute() {
    if (ReadyCount() == 0)
        TMessages::Instance().MessageDlg(QStringLiteral("No inquiries are ready to send."), TMsgKind::Information,
                                         TMsgButtons::Ok);
    else
        TransmitInquiries();
    UpdateCount();
    if (FControls.isEmpty())
        CloseSoon();
}

bool TfrmInqEntry::TransferBlocked(const QString& control) {
    TTable& t = Tbl();
    if (!t.Locate("Reference", control) || Field(t, "TransferOption") == "N")
        return false;
    TTable& reg = Dm().RegXfrTbl;
    const bool wasOpen = reg.Active();
    reg.Open();
    bool blocked = false;
    if (reg.Locate("Control", control)) {
        const QString status = reg.FieldByName("TransactionStatus").AsString();
        blocked = status != "I" && status != "J";
    }
    // Closed only if it was closed before, so other code using the table keeps it open.
    if (!wasOpen)
        reg.Close();
    if (blocked)
        TMessages::Instance().MessageDlg(
            QStringLiteral("Cannot transfer inquiry data to pending registration record, %1").arg(control),
            TMsgKind::Warning, TMsgButtons::Ok);
    return blocked;
}

void TfrmInqEntry::TransmitInquiries() {
    // The send works from the table, so the latest edits of the shown inquiry have to be in its
    // row first.
    SaveShown();
    QStringList send;
    // Prepending while walking backwards keeps the list order: with A and C ready out of A, B, C,
    // send becomes C, then A, C.
    for (int i = int(FControls.size()) - 1; i >= 0; --i)
        if (FMarks[i] && !TransferBlocked(FControls[i]))
            send.prepend(FControls[i]);
    if (send.isEmpty()) {
        TMessages::Instance().MessageDlg(QStringLiteral("No inquiries are ready to send."), TMsgKind::Information,
                                         TMsgButtons::Ok);
        return;
    }
    FToolBar->setEnabled(false);
    FMessages->clear();
    FTransmitting = true;
    // The tool bar comes back however the send, the reload or the title-history request ends.
    const auto restore = qScopeGuard([this] {
        FTransmitting = false;
        FToolBar->setEnabled(true);
    });
    TInqHost::SendToHost(Tbl(), send, false);
    FTransmitting = false;
    // A number whose row is no longer in the table leaves the list. Walking backwards keeps the
    // indexes still to be visited right after removeAt, and both lists shrink together.
    for (int i = int(FControls.size()) - 1; i >= 0; --i)
        if (!Tbl().Locate("Reference", FControls[i])) {
            FControls.removeAt(i);
            FMarks.removeAt(i);
        }
    RefreshControlCombo();
    if (!FControls.isEmpty()) {
        FControlCombo->setCurrentIndex(0);
        // The controls still hold the values from before the send; saving them now could overwrite
        // what the send left in the row.
        FSkipSave = true;
        UpdateCount();
        ControlComboChange();
    }
    const QString vin = FVehicleKeys[vkVIN]->text().trimmed();
    if (FRunNMVTIS->currentIndex() == 0 && !vin.isEmpty()) {
        const TInquiryFormServices& s = TInquiryFormServices::Current();
        // Without the hooks, a default context is used and the request goes straight to
        // TTitleHistory.
        const TTitleHistoryContext context = s.TitleHistoryContext ? s.TitleHistoryContext() : TTitleHistoryContext{};
        const bool force = FForceNMVTIS->currentIndex() == 0;
        if (s.RequestTitleHistory)
            s.RequestTitleHistory(vin, force, context);
        else
            TTitleHistory::Request(vin, force, context);
    }
}

// An index of -1, from a number not in the list, is ignored. Dropping the selected number leaves
// the combo without a selection, so the callers select index 0 next.
void TfrmInqEntry::DropControl(int index) {
    if (index < 0 || index >= FControls.size())
        return;
    FControls.removeAt(index);
    FMarks.removeAt(index);
    RefreshControlCombo();
    UpdateCount();
}

void TfrmInqEntry::actRemoveExecute() {
    FLoaded = false;  // its unsaved changes are discarded
    DropControl(int(FControls.indexOf(FReference)));
    if (FControls.isEmpty()) {
        CloseSoon();
        return;
    }
    FControlCombo->setCurrentIndex(0);
    FSkipSave = true;
    ControlComboChange();
}

void TfrmInqEntry::actDeleteExecute() {
    if (TMessages::Instance().MessageDlg(QStringLiteral("Delete current inquiry?"), TMsgKind::Confirmation,
                                         TMsgButtons::OkCancel) != mrOk)
        return;
    if (Tbl().Locate("Reference", FReference))
        Tbl().Delete();
    // SaveShown and Validate must not act on the deleted inquiry, whose values are still in the
    // controls.
    FLoaded = false;
    DropControl(int(FControls.indexOf(FReference)));
    if (FControls.isEmpty()) {
        CloseSoon();
        return;
    }
    FControlCombo->setCurrentIndex(0);
    FSkipSave = true;
    ControlComboChange();
}

void TfrmInqEntry::actExitExecute() {
    SaveShown();
    FLoaded = false;
    CloseSoon();
}

void TfrmInqEntry::SetPrintMode(bool toPrinter) {
    const TInquiryServices& s = TInquiryServices::Current();
    if (s.SetInqPrint)
        s.SetInqPrint(toPrinter ? irPrint : irShow);
    FPrint->setChecked(toPrinter);
    FDisplay->setChecked(!toPrinter);
}

// The zero timer lets the running handler return before the form closes and is deleted. With frame
// as the context object, nothing runs if it is destroyed earlier.
void TfrmInqEntry::CloseSoon() {
    // The frame the main window gives the form closes with it.
    QWidget* frame = parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    QTimer::singleShot(0, frame, [frame] { frame->close(); });
}

// Undoes what the constructor set up, and does so once even if another close event comes. It
// doesn't save the shown row, so edits to keep must be saved before, as actExitExecute does.
void TfrmInqEntry::closeEvent(QCloseEvent* event) {
    if (!FClosing) {
        FClosing = true;
        const TInquiryFormServices& s = TInquiryFormServices::Current();
        if (s.EnableCompanyChoice)
            s.EnableCompanyChoice(true);
        if (s.InqListForm)
            if (TfrmInqList* list = s.InqListForm())
                list->EnableToolBars(true);
        FControls.clear();
        FMarks.clear();
        TRegDataModule& dm = Dm();
        dm.InqSelList.clear();
        // Flagged as written, so an activation that follows takes the empty list without
        // processing events first.
        dm.InqSelListWritten = true;
        Tbl().Close();
    }
    event->accept();
}
