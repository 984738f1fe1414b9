/*
 * Asks for one search item and closes with accept or reject; the getters then give the kind of
 * search and the text. The chosen kind sets what the text box takes, so changing it clears the box
 * and sets its limits anew.
 */
#include "database/editors/LienSearch.h"

#include "database/editors/EntryFilter.h"
#include "platform/Messages.h"
#include "shell/forms/TypingLimit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TFormLienSearch::TFormLienSearch(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Lien Search");
    auto* layout = new QFormLayout(this);
    cboSearchBy = new QComboBox(this);
    cboSearchBy->addItems({"DMV Cust#", "Name"});
    edtSearchItem = new QLineEdit(this);
    layout->addRow("Search By :", cboSearchBy);
    layout->addRow("Search Item:", edtSearchItem);
    auto* search = new QPushButton("Search", this);
    search->setDefault(true);
    layout->addRow(search);
    connect(search, &QPushButton::clicked, this, &TFormLienSearch::SearchClicked);
    connect(cboSearchBy, &QComboBox::currentIndexChanged, this, &TFormLienSearch::SearchByChanged);
    // addItems selected index 0 before the signal was connected, so the limits for that index are
    // set by a direct call.
    SearchByChanged(0);
}

void TFormLienSearch::SearchByChanged(int index) {
    edtSearchItem->clear();
    for (QObject* child : edtSearchItem->children())
        if (qobject_cast<TEntryFilter*>(child))
            delete child;
    TTypingLimit::Apply(edtSearchItem, index == 0 ? 8 : 100, true);
    if (index == 0)
        TEntryFilter::Apply(edtSearchItem, QString(), false, true);
}

// 0 is the customer number and 1 the name, from the order given to addItems.
int TFormLienSearch::GetSearchBy() const { return cboSearchBy->currentIndex(); }

QString TFormLienSearch::GetSearchItem() const { return edtSearchItem->text(); }

void TFormLienSearch::SearchClicked() {
    // Blanks alone count as empty, though GetSearchItem returns the text untrimmed.
    if (edtSearchItem->text().trimmed().isEmpty()) {
        TMessages::Instance().MessageDlg("Invalid search item.", TMsgKind::Error, TMsgButtons::Ok);
        reject();
        return;
    }
    accept();
}
