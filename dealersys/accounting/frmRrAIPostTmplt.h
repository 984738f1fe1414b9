#pragma once
#include "dealersys/accounting/frmAIPostTmplt.h"

// "Define R&R Posting Template": the template editor with the R&R items (bank code, vendor and
// P.O. number for cash disbursements, the inter-company primary cash account).
class TfrmRrAIPostTmplt : public TfrmAIPostTmplt {
    Q_OBJECT
public:
    explicit TfrmRrAIPostTmplt(TdmdAI& module, QWidget* parent = nullptr) : TfrmAIPostTmplt(module, Rr, parent) {}
};
