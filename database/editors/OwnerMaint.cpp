/*
 * Builds the owner form, tying each control to a field of the owner table, and completes city and
 * state from a typed ZIP. Loading and saving are left to TMaintForm, which works through FRules.
 */
#include "database/editors/OwnerMaint.h"

#include "database/editors/EditorServices.h"
#include "database/editors/EntryFilter.h"
#include "database/editors/ZipLookup.h"
#include "shell/forms/TypingLimit.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
// The owner form also rejects both parentheses.
const QString OwnerRejects = QStringLiteral("!\"$%()*+:;<=>?[]\\^_`{}|");

// The upper flag goes to both the length limit and the character filter, so the two agree on
// letter case.
QLineEdit* Edit(QWidget* parent, int width, bool upper) {
    auto* e = new QLineEdit(parent);
    TTypingLimit::Apply(e, width, upper);
    TEntryFilter::Apply(e, OwnerRejects, upper);
    return e;
}
} // namespace

TfrmOwnerMaint::TfrmOwnerMaint(TRegDataModule& dm, QWidget* parent) : TMaintForm(FRules, parent), FRules(dm) {
    setWindowTitle("Owner Maintenance");
    SetHints({"New Owner|Click to create a new owner", "Save Changes|Click to save changes or instantiate a new owner",
              "Cancel|Click to cancel changes", "You will be asked to verify|Click to delete this owner",
              "Close|Click to close this edit window"});
    edtName = AddField("Name:", "LastName", Edit(this, 30, true));
    edtAddress = AddField("Address:", "MailAddress1", Edit(this, 30, true));
    edtCity = AddField("City:", "MailCity", Edit(this, 15, true));
    cboState = AddField("State:", "MailState", new QComboBox(this));
    QStringList states = TEditorServices::Current().Codes("STATESTBL", 0, false);
    states.sort();
    cboState->addItems(states);
    edtZip = AddField("ZIP:", "MailZIP", Edit(this, 9, false));
    lblZipNote = AddNote();
    edtCustNo = AddField("Cust No:", "OwnerIDNo", Edit(this, 20, true));
    edtCustNo->setToolTip("Enter FID or SSN");
    Require(edtName, "LastName");
    connect(edtZip, &QLineEdit::textChanged, this, &TfrmOwnerMaint::ZipChanged);
}

void TfrmOwnerMaint::ZipChanged(const QString& text) {
    // Reacts only to the user's typing: a record being loaded must not have its stored city and
    // state replaced by the lookup.
    if (Loading || !edtZip->hasFocus())
        return;
    QString city, state;
    if (TZipLookup::Complete(text, city, state, edtZip, lblZipNote)) {
        // A state missing from the list gives index -1, which leaves the box without a selection.
        cboState->setCurrentIndex(cboState->findText(state.trimmed()));
        edtCity->setText(city);
    }
}
