/*
 * Adds the lienholder's own steps to the save sequence of TMaintRules: CheckSave refuses a
 * customer number held by another row, BeforeWrite numbers a new row, AfterWrite settles the two
 * flags before the post, and AfterSave updates the favourites file and the open search.
 */
#include "database/editors/LienMaintRules.h"

#include "database/engine/Database.h"
#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"

TLienMaintRules::TLienMaintRules(TRegDataModule& dm)
    : TMaintRules(dm.dtLien, "CustNo",
                  {"LastName", "Address", "City", "State", "ZIP", "LienCode", "CustNo", "Favorite", "ELTInd"}),
      Dm(dm) {}

int TLienMaintRules::NextLienholderId() {
    EnsureOpen();
    const QVariant max = FTable.Database()->MaxValue(FTable.TableName(), QStringLiteral("LienholderId"));
    return max.isValid() ? max.toInt() + 1 : 1;
}

bool TLienMaintRules::CheckSave(const TFieldValues& values) {
    const QString custNo = values.value("CustNo").trimmed();
    if (custNo.isEmpty())
        return true;
    // A result of 0 or less counts as free. Editing row 7 with its own number gives holder 7 and
    // passes; a new row, or row 8, is refused.
    const int holder = Dm.LienCodeExists(custNo);
    bool free = holder <= 0;
    if (!free && !FNew && !FTable.IsEmpty())
        free = holder == FTable.FieldByName(u"LienholderId").AsInteger();
    if (!free) {
        TMessages::Instance().MessageDlg(DuplicateMessage, TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }
    return true;
}

void TLienMaintRules::BeforeWrite(const TFieldValues& values, bool isNew) {
    if (!isNew)
        return;
    // LienholderId is not in the field list, so the loop in Save does not write it and a new row
    // gets it only here.
    FTable.FieldByName(u"LienholderId").SetAsInteger(NextLienholderId());
    FTable.FieldByName(u"LastName").SetAsString(values.value("LastName"));
    FTable.FieldByName(u"CustNo").SetAsString(values.value("CustNo"));
}

void TLienMaintRules::AfterWrite(const TFieldValues& values, bool) {
    // Replaces the text that loop wrote: only an exact "Y" stays, while empty or "y" becomes "N".
    auto flag = [](const QString& v) { return v == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N"); };
    FTable.FieldByName(u"Favorite").SetAsString(flag(values.value("Favorite")));
    FTable.FieldByName(u"ELTInd").SetAsString(flag(values.value("ELTInd")));
}

void TLienMaintRules::AfterSave(TMaintSaveResult, bool) {
    // A saved row is already posted here, so an error raised while writing the file does not undo
    // it, but it does skip the refresh.
    Dm.SaveLienFavorites();
    if (RefreshSearch)
        RefreshSearch();
}

bool TLienMaintRules::Delete() {
    if (!TMaintRules::Delete())
        return false;
    if (RefreshSearch)
        RefreshSearch();
    return true;
}
