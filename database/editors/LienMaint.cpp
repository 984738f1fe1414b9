/*
 * Lays out the lienholder editor: each row pairs a control with a field name, and TMaintForm uses
 * these pairs to load, check and save the row. FRules, a member of the form, is handed to the base
 * class and decides what may be written. While the user types a ZIP, a completed lookup fills city
 * and state.
 */
#include "database/editors/LienMaint.h"

#include "database/editors/EditorServices.h"
#include "database/editors/EntryFilter.h"
#include "database/editors/ZipLookup.h"
#include "shell/forms/TypingLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
// Outside the name both parentheses are rejected too; "@" separates the fields of LienPriv.txt.
const QString LienRejects = QStringLiteral("!\"$%()*+-:;<=>?[]\\^_`{}|@");
const QString NameRejects = QStringLiteral("$%<\\^@");

QLineEdit* Edit(QWidget* parent, int width, bool upper, const QString& rejects, bool digits = false) {
    auto* e = new QLineEdit(parent);
    TTypingLimit::Apply(e, width, upper);
    TEntryFilter::Apply(e, rejects, upper, digits);
    return e;
}
} // namespace

// The base gets a reference to FRules before that member is constructed; this works because
// TMaintForm's constructor only stores it.
TfrmLienMaint::TfrmLienMaint(TRegDataModule& dm, QWidget* parent) : TMaintForm(FRules, parent), FRules(dm) {
    setWindowTitle("Lienholder Maintenance");
    SetHints({"New Lienholder|Select to enter a new lien holder for this station",
              "Save changes to the local database", "Cancel|Click to cancel changes",
              "You will be asked to verify|Click to delete this lienholder", "Close|Click to close this edit window"});
    edtName = AddField("Name:", "LastName", Edit(this, 45, true, NameRejects));
    edtAddress = AddField("Address:", "Address", Edit(this, 30, true, LienRejects));
    edtCity = AddField("City:", "City", Edit(this, 15, true, LienRejects));
    cboState = AddField("State:", "State", new QComboBox(this));
    cboState->addItems(TEditorServices::Current().Codes("STATESTBL", 0, false));
    edtZip = AddField("ZIP:", "ZIP", Edit(this, 9, false, LienRejects));
    lblZipNote = AddNote();
    edtFid = AddField("FID:", "LienCode", Edit(this, 11, true, LienRejects, true));
    edtCustNo = AddField("DMV Cust #:", "CustNo", Edit(this, 10, true, LienRejects, true));
    chkFavorite = new QCheckBox("Favorite", this);
    chkElt = new QCheckBox("ELT", this);
    Body->addRow(chkFavorite);
    Body->addRow(chkElt);
    BindCheck(chkFavorite, "Favorite");
    BindCheck(chkElt, "ELTInd");
    Require(edtName, "LastName");
    connect(edtZip, &QLineEdit::textChanged, this, &TfrmLienMaint::ZipChanged);
}

// State is the only value given; fields left out of the map are shown empty and both boxes
// unticked.
void TfrmLienMaint::ClearForNew() { ShowValues({{"State", "QZ"}}); }

void TfrmLienMaint::ZipChanged(const QString& text) {
    // Only a change made while the ZIP box has the focus counts; otherwise loading a row would
    // overwrite its stored city and state.
    if (Loading || !edtZip->hasFocus())
        return;
    QString city, state;
    if (TZipLookup::Complete(text, city, state, edtZip, lblZipNote)) {
        // findText gives -1 for a state missing from the list, which leaves the box without a
        // selection.
        cboState->setCurrentIndex(cboState->findText(state.trimmed()));
        edtCity->setText(city);
    }
}
