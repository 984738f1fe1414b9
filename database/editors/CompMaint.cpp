/*
 * Builds the company form and adds the company-specific steps to the general maintenance form.
 * AddField and BindCheck tie widgets to column names, and the overrides handle what such a binding
 * does not cover: the enabled state of the control number, the hidden dealer id and a station
 * without any company. The dealer id is fetched through the rules object after a load and handed
 * back to it before a save. The Loading flag keeps values shown by the program from counting as
 * user edits.
 */
#include "database/editors/CompMaint.h"

#include "database/editors/EditorServices.h"
#include "database/editors/EntryFilter.h"
#include "database/editors/ZipLookup.h"
#include "platform/Messages.h"
#include "shell/forms/MapComboBox.h"
#include "shell/forms/TypingLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
QLineEdit* Edit(QWidget* parent, int width, bool upper, const QString& rejects, bool digits = false) {
    auto* e = new QLineEdit(parent);
    TTypingLimit::Apply(e, width, upper);
    TEntryFilter::Apply(e, rejects, upper, digits);
    return e;
}
} // namespace

TfrmCompMaint::TfrmCompMaint(TRegDataModule& dm, QWidget* parent) : TMaintForm(FRules, parent), FRules(dm) {
    setWindowTitle("Company Maintenance");
    SetHints({"New Company|Click to add a new company to this work station",
              "Save Changes|Click to save changes or instantiate a new company", "Cancel|Click to cancel changes",
              "You will be asked to verify|Click to delete this company", "Close|Click to close this edit window"});
    const QString text = TEntryFilter::FormRejects;
    edtName = AddField("Name:", "Name1", Edit(this, 30, true, text));
    edtMarlowCode = AddField("Marlow #:", "MarlowCode", Edit(this, 8, true, text));
    cboType = AddField("Type:", "CompType", new TMapComboBox(this));
    QStringList types = TEditorServices::Current().Codes("QZCOMPTYPETBL");
    types.sort();
    cboType->addItems(types);
    edtDMVLicense = AddField("DMV License:", "DMVLicense", Edit(this, 11, true, text));
    edtAddress = AddField("Address:", "Address1", Edit(this, 30, true, text));
    edtCity = AddField("City:", "City", Edit(this, 15, true, text));
    cboState = AddField("State:", "State", new QComboBox(this));
    cboState->addItems(TEditorServices::Current().Codes("STATESTBL", 0, false));
    cboCounty = new QComboBox(this);
    cboCounty->hide();
    edtZip = AddField("ZIP:", "ZIP", Edit(this, 9, false, text, true));
    lblZipNote = AddNote();
    edtContact = AddField("Contact:", "Contact", Edit(this, 20, true, text));
    // The phone fields take digits, parentheses and the hyphen only.
    auto phone = [&] {
        auto* e = new QLineEdit(this);
        // The limit of 13 fits a full number such as "(555)555-5555".
        TTypingLimit::Apply(e, 13)->SetCharRule([](QChar c) { return c.isDigit() || QStringLiteral("()-").contains(c); });
        return e;
    };
    edtPhone = AddField("Phone:", "Phone", phone());
    edtFax = AddField("Fax:", "PhoneFax", phone());
    edtModem = AddField("Modem:", "PhoneModem", phone());
    chkAutoControl = new QCheckBox("Auto-Generate Control Number:", this);
    Body->addRow(chkAutoControl);
    BindCheck(chkAutoControl, "UseAutoControl", "True", "False");
    edtStartControl = AddField(QString(), "CompM1", Edit(this, 8, true, text));
    edtStartControl->setToolTip("Enter starting control number");
    edtOstrelDealerId = new QLineEdit(this);
    edtOstrelDealerId->hide();
    lblLinkOstrel = new QLabel("Link Ostrel", this);
    lblLinkOstrel->setCursor(Qt::PointingHandCursor);
    lblLinkOstrel->installEventFilter(this);
    Body->addRow(lblLinkOstrel);

    // The casts give the list one element type. The column names must be the same as those passed
    // to AddField above.
    for (QWidget* w : {static_cast<QWidget*>(edtName), static_cast<QWidget*>(edtMarlowCode),
                       static_cast<QWidget*>(cboType), static_cast<QWidget*>(edtDMVLicense)})
        Require(w, w == edtName ? "Name1" : w == edtMarlowCode ? "MarlowCode" : w == cboType ? "CompType" : "DMVLicense");

    connect(chkAutoControl, &QCheckBox::toggled, this, [this](bool on) {
        edtStartControl->setEnabled(on);
        // Showing a row can also toggle the box; without this check, merely loading a company
        // would mark it as changed.
        if (!Loading)
            SetChangeMade(true);
    });
    connect(edtZip, &QLineEdit::textChanged, this, &TfrmCompMaint::ZipChanged);
}

// A QLabel has no clicked signal, so the mouse release is caught here. The event is consumed even
// when no link function is set; events of other objects go on to the base class.
bool TfrmCompMaint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblLinkOstrel && event->type() == QEvent::MouseButtonRelease) {
        if (const auto& link = TEditorServices::Current().OpenOstrelLink)
            link(this);
        return true;
    }
    return TMaintForm::eventFilter(watched, event);
}

void TfrmCompMaint::ZipChanged(const QString& text) {
    // Looks up only while the user is typing in the ZIP field. Otherwise, showing a stored row
    // could replace its city and state with those of the lookup.
    if (Loading || !edtZip->hasFocus())
        return;
    QString city, state;
    if (TZipLookup::Complete(text, city, state, edtZip, lblZipNote)) {
        // findText needs an exact match, hence the trim. A state that is not in the list gives -1
        // and leaves the box without a selection.
        cboState->setCurrentIndex(cboState->findText(state.trimmed()));
        edtCity->setText(city);
    }
}

void TfrmCompMaint::ClearForNew() {
    // The dealer id and the county have no column binding, so they get no value from this call and
    // are reset by hand below.
    ShowValues({{"CompType", "D"}, {"State", "QZ"}});
    edtOstrelDealerId->clear();
    cboCounty->setCurrentIndex(-1);
    chkAutoControl->setChecked(false);
    edtStartControl->setEnabled(false);
    edtStartControl->clear();
}

void TfrmCompMaint::AfterLoad() {
    // toggled fires only when the state changes. If the previous row had the same setting, no
    // signal comes, so the enabled state is set here.
    edtStartControl->setEnabled(chkAutoControl->isChecked());
    edtOstrelDealerId->setText(FRules.DealerIdFor(edtMarlowCode->text()));
}

// The result is ignored because the rows left decide: one of two companies deleted leaves 1 and
// closes the form, the last one deleted leaves 0.
void TfrmCompMaint::DeleteFinished(bool) {
    // A station without companies stays here on a new one; otherwise the editor closes, also
    // when the deletion was refused or declined.
    if (Rules.RowCount() == 0) {
        NewExecute();
        return;
    }
    accept();
}

// The dealer id edit is not bound to a column, so the rules object gets its text only through this
// step.
void TfrmCompMaint::BeforeSave() { FRules.OstrelDealerId = edtOstrelDealerId->text(); }

void TfrmCompMaint::CancelExecute() {
    // With no company on the station, the cancel is refused with a message and the form stays as
    // it is.
    if (Rules.RowCount() == 0) {
        TMessages::Instance().MessageDlg(TCompMaintRules::NoCompanyMessage, TMsgKind::Information, TMsgButtons::Ok);
        return;
    }
    // Moving the focus first means that a ZIP text changed during the base cancel cannot start a
    // lookup, as ZipChanged requires the focus.
    edtName->setFocus();
    TMaintForm::CancelExecute();
}
