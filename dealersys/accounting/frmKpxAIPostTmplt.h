#pragma once
#include "dealersys/accounting/frmAIPostTmplt.h"

// "Define KPX Posting Template": the template editor with the KPX items (company of each line,
// journal, document type, month-13, second control number, productivity, stat count).
class TfrmKpxAIPostTmplt : public TfrmAIPostTmplt {
    Q_OBJECT
public:
    explicit TfrmKpxAIPostTmplt(TdmdAI& module, QWidget* parent = nullptr) : TfrmAIPostTmplt(module, Kpx, parent) {}
};
