#pragma once
#include <QStringList>

#include "reports/stateforms/FldCode.h"
#include "reports/stateforms/TreeList.h"

// One row of a report-field definition: which form field, and where its value comes from.
// Editable until placed in the tree.
class TRptFieldRecord : public TTreeListData {
public:
    bool MatchName(const QString& name) const override { return FFieldName.compare(name, Qt::CaseInsensitive) == 0; }

#define PW_RPT_TEXT(Name)                                  \
    QString Name() const { return F##Name; }               \
    void Set##Name(const QString& value) {                 \
        if (!FAttached)                                    \
            F##Name = value;                               \
    }
    PW_RPT_TEXT(GroupName)
    PW_RPT_TEXT(FieldName)
    PW_RPT_TEXT(SubGrpName)
    PW_RPT_TEXT(TablName)
    PW_RPT_TEXT(DataName)
    PW_RPT_TEXT(StaticVal)
#undef PW_RPT_TEXT
    TFldCode FldCode() const { return FFldCode; }
    void SetFldCode(TFldCode value) {
        if (!FAttached)
            FFldCode = value;
    }
    // The nine texts of a row, in the column order of the display headers.
    QStringList RowTexts() const {
        return {FGroupName, FFieldName, FSubGrpName, Caption(), FTablName, FDataName, FStaticVal,
                FldCodeNames().value(FFldCode), Checked() ? QStringLiteral("Y") : QStringLiteral("N")};
    }

private:
    QString FGroupName, FFieldName, FSubGrpName, FTablName, FDataName, FStaticVal;
    TFldCode FFldCode = FLD_Normal;
};
