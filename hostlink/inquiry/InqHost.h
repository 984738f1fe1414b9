#pragma once
#include <QString>
#include <QStringList>

#include "hostlink/inquiry/InqRec.h"

class TTable;

// Sends inquiry rows (title "TINQ", name "NINQ") over the host link: each row's reply is parsed
// into the same row; answered rows ("0") are marked "M", reported (unless a preload), copied
// into a registration by their transfer option ("O" owner, "V" vehicle) and moved into the
// archive QzInqArc, under a free reference when the archive already holds theirs. A host "not
// available" ("2") stops the batch; a link error text goes into Msg1. The name picker offers
// the first answered name inquiry of the batch, and only that inquiry's registration gets the
// chosen name. User-interface thread only; services from TInquiryServices.
class TInqHost {
public:
    // True when the host link opened, whatever the answers. List entries of archived rows may be
    // replaced by the reference they were archived under.
    static bool SendToHost(TTable& tbl, QStringList& list, bool isPreload);
    // The same, handing back the name chosen in this send (all fields empty when none) and
    // whether one was chosen.
    static bool SendToHost(TTable& tbl, QStringList& list, TInqRec& inqRec, bool isPreload, bool* nameChosen = nullptr);

    // The first reference free in the archive for ref: its first 7 characters and one letter,
    // from "A" upward. Exposed for tests.
    static QString FreeArchiveReference(TTable& archive, const QString& ref);
};
