#pragma once
#include "hostlink/inquiry/InqRec.h"

// The owner lookup of the registration entry form: one name inquiry by customer number ("C"),
// driver's licence ("D") or, with an empty InqType, the type and key the customer-inquiry
// dialog asks for. It runs in QzInqReg (emptied first), sends through TInqHost with the preload
// flag and lets the user pick a name. True only when a name was chosen and the host gave no
// message; then inqRec holds it. A rejected inquiry shows the host's Msg1 and gives false; the
// row is removed either way.
class TNameInq {
public:
    static bool GetNameInquiry(TInqRec& inqRec);
};
