#include "database/editors/ConsDealerMaint.h"

#include "database/editors/EntryFilter.h"
#include "shell/forms/TypingLimit.h"

#include <QFormLayout>
#include <QLineEdit>

TfrmConsDealerMaint::TfrmConsDealerMaint(TRegDataModule& dm, QWidget* parent) : TMaintForm(FRules, parent), FRules(dm) {
    setWindowTitle("Consolidated Dealer Maintenance");
    SetHints({"New Owner|Click to create a new dealer entry",
              "Save Changes|Click to save changes or instantiate a new dealer", "Cancel|Click to cancel changes",
              "You will be asked to verify|Click to delete this dealer", "Close|Click to close this edit window"});
    auto edit = [&](int width) {
        auto* e = new QLineEdit(this);
        TTypingLimit::Apply(e, width, true);
        TEntryFilter::Apply(e, TEntryFilter::FormRejects, true);
        return e;
    };
    edtName = AddField("Dealer Name:", "DealerName", edit(30));
    // "CMF Number:" edits DealerNo and "Dealer No:" edits CMFNo, as the list's columns do.
    edtCmfNumber = AddField("CMF Number:", "DealerNo", edit(8));
    edtDealerNo = AddField("Dealer No:", "CMFNo", edit(8));
    edtSalesTaxNo = AddField("Sales Tax No:", "SalesTaxNo", edit(12));
    // Kept for the row it loads and saves, but not shown: neither its box nor its label.
    Body->setRowVisible(edtSalesTaxNo, false);
    Require(edtName, "DealerName");
    Require(edtCmfNumber, "DealerNo");
    Require(edtDealerNo, "CMFNo");
}
