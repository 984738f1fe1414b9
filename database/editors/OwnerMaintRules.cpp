/*
 * Gives a new owner its OwnerId only when the row is written, so abandoning an unsaved entry uses
 * up no number; existing rows keep theirs.
 */
#include "database/editors/OwnerMaintRules.h"

#include "database/modules/RegDataModule.h"

TOwnerMaintRules::TOwnerMaintRules(TRegDataModule& dm)
    : TMaintRules(dm.dtOwner, "OwnerId", {"LastName", "MailAddress1", "MailCity", "MailState", "MailZIP", "OwnerIDNo"}),
      Dm(dm) {}

void TOwnerMaintRules::BeforeWrite(const TFieldValues& values, bool isNew) {
    if (!isNew)
        return;
    FTable.FieldByName(u"OwnerId").SetAsInteger(Dm.GetNewOwnerId());
    FTable.FieldByName(u"LastName").SetAsString(values.value("LastName"));
}
