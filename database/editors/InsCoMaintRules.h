#pragma once
#include "database/editors/MaintRules.h"

class TRegDataModule;

// Rules of the insurance company editor over the data module's insurer table (QzInsCo of the
// data folder): code and name required; a code another row already has is refused ("Insurance
// company code already used."), as rows are looked up by it. Every saved row is marked
// UserChanged "Y"; Favorite is "Y" or empty. Every save, refused ones included, rewrites
// InsCoPriv.txt (header, then each row marked favourite or user-changed, fields joined by "@",
// CR LF, Latin-1) through a temporary file; a failure to write it raises EDatabaseError.
class TInsCoMaintRules : public TMaintRules {
public:
    explicit TInsCoMaintRules(TRegDataModule& dm);

    static inline const QString DuplicateMessage = QStringLiteral("Insurance company code already used.");

    // Rewrites InsCoPriv.txt in the data folder.
    void SaveInsCoFavorites();
    // Whether another row than the shown one holds code.
    bool CodeUsedElsewhere(const QString& code);

protected:
    QStringList RequiredFields() const override { return {"Code", "Name"}; }
    QString DeleteQuestion() const override { return QStringLiteral("Delete insurance company?"); }
    bool CheckSave(const TFieldValues& values) override;
    void BeforeWrite(const TFieldValues& values, bool isNew) override;
    void AfterWrite(const TFieldValues& values, bool isNew) override;
    void AfterSave(TMaintSaveResult result, bool wasNew) override;
};
