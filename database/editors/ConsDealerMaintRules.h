#pragma once
#include "database/editors/MaintRules.h"

class TRegDataModule;

// Rules of the consolidated dealer editor over the data module's dealer table (QzCnsdlr of
// the current company's folder): name and dealer number required, the CMF number (column
// DealerNo) exactly 8 characters; a new dealer takes the lowest free DealerId of the company.
class TConsDealerMaintRules : public TMaintRules {
public:
    explicit TConsDealerMaintRules(TRegDataModule& dm);
    bool FieldValid(const QString& field, const QString& value) const override;

protected:
    QStringList RequiredFields() const override { return {"DealerName", "DealerNo", "CMFNo"}; }
    QString DeleteQuestion() const override { return QStringLiteral("Delete Dealer?"); }
    QString InvalidFieldsNote(const TFieldValues& values) const override;
    void BeforeWrite(const TFieldValues& values, bool isNew) override;

private:
    TRegDataModule& Dm;
};
