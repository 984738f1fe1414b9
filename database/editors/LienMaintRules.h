#pragma once
#include "database/editors/MaintRules.h"

#include <functional>

class TRegDataModule;

// Rules of the lienholder editor over the data module's lienholder table (QzLienhd of the data
// folder). Rows are found by their DMV customer number as text, so numbers with leading zeros
// are found too; a number another lienholder has is refused ("Lienholder With DMV Customer
// Number already Exists!"), an empty one never is. A new lienholder takes the largest
// LienholderId plus 1. Every save, refused ones included, rewrites LienPriv.txt and then calls
// RefreshSearch (the maintenance list's open search); a failure to write the file reaches the
// caller of Save.
class TLienMaintRules : public TMaintRules {
public:
    explicit TLienMaintRules(TRegDataModule& dm);

    static inline const QString DuplicateMessage = QStringLiteral("Lienholder With DMV Customer Number already Exists!");

    std::function<void()> RefreshSearch;

    // LienholderId of a new lienholder: largest plus 1, 1 for an empty table.
    int NextLienholderId();
    bool Delete() override;

protected:
    QStringList RequiredFields() const override { return {"LastName"}; }
    QString DeleteQuestion() const override { return QStringLiteral("Delete Lien?"); }
    bool CheckSave(const TFieldValues& values) override;
    void BeforeWrite(const TFieldValues& values, bool isNew) override;
    void AfterWrite(const TFieldValues& values, bool isNew) override;
    void AfterSave(TMaintSaveResult result, bool wasNew) override;

private:
    TRegDataModule& Dm;
};
