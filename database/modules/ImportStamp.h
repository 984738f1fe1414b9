#pragma once
#include <QString>

class TDataSet;
class TEncTable;

// What every imported deal carries beside its file's values: the import-origin code (MsgInd),
// the company's DMV licence (RequestCode) and the defaults of a template. Each route writes it
// in the same transaction that stores the deal, so a deal is never stored without it.
struct TImportStamp {
    QString MsgInd;
    QString RequestCode;
    int TemplateId = 1;  // 0: no template

    // The stamp of a run: the direct import applies the template its options chose (0 when the
    // setting is not a number), every other route the default template 1.
    static TImportStamp Of(const QString& origin, const QString& licence, bool direct, const QString& lastTemplateId);

    // Stamps the current row of reg (Edit or Insert state; posts nothing). companions: the open
    // QzRegt2 table, whose row of the same control number (when there is one) takes the third and
    // fourth owners of the template and is posted; may be nullptr. database: the company's.
    void Apply(const QString& database, TDataSet& reg, TDataSet* companions) const;

    // Opens the company's QzRegt2 table in companions for Apply, when the company has one.
    static void OpenCompanions(TEncTable& companions, const QString& company);
};
