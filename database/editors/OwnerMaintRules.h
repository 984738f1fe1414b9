#pragma once
#include "database/editors/MaintRules.h"

class TRegDataModule;

// Rules of the owner editor over the data module's owner table (QzOwner of the data folder):
// only the name is required; a new owner takes the lowest free OwnerId.
class TOwnerMaintRules : public TMaintRules {
public:
    explicit TOwnerMaintRules(TRegDataModule& dm);

protected:
    QStringList RequiredFields() const override { return {"LastName"}; }
    QString DeleteQuestion() const override { return QStringLiteral("Delete owner?"); }
    void BeforeWrite(const TFieldValues& values, bool isNew) override;

private:
    TRegDataModule& Dm;
};
