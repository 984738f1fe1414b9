/*
 * Builds the insurance company form: it creates the two edits and the favourite box, ties them to
 * their columns and leaves checking and saving to FRules.
 */
#include "database/editors/InsCoMaint.h"

#include "database/editors/EntryFilter.h"
#include "shell/forms/TypingLimit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmInsCoMaint::TfrmInsCoMaint(TRegDataModule& dm, QWidget* parent) : TMaintForm(FRules, parent), FRules(dm) {
    setWindowTitle("Insurance Company Maintenance");
    SetHints({"Add|Click to create a new insurance company entry",
              "Save Changes|Click to save changes or instantiate a new insurance company",
              "Cancel|Click to cancel changes", "You will be asked to verify|Click to delete this insurance company",
              "Close|Click to close this edit window"});
    // "@" separates the fields of InsCoPriv.txt.
    const QString rejects = TEntryFilter::FormRejects + QLatin1Char('@');
    edtCode = AddField("Code:", "Code", new QLineEdit(this));
    // The typing limit must come before the filter, which looks for a limit on the edit and hands
    // it the character rule.
    TTypingLimit::Apply(edtCode, 5, true);
    // The last argument bars letters from the code, though a sign outside the rejected set, such
    // as "/", still passes.
    TEntryFilter::Apply(edtCode, rejects, true, false, true);
    edtName = AddField("Name:", "Name", new QLineEdit(this));
    TTypingLimit::Apply(edtName, 30, true);
    TEntryFilter::Apply(edtName, rejects, true);
    chkFavorite = new QCheckBox("Favorite", this);
    Body->addRow(chkFavorite);
    BindCheck(chkFavorite, "Favorite", "Y", QString());
    Require(edtCode, "Code");
    Require(edtName, "Name");
}
