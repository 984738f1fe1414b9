/*
 * Runs one name inquiry from key to chosen name, using the inquiry table as scratch space. The key
 * comes from the record passed in or from a dialog; a single row is built, sent, checked for a
 * message and deleted. The caller's record changes only at the very end, on success.
 */
#include "hostlink/inquiry/NameInq.h"

#include "database/engine/Table.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "database/modules/RegRecord.h"
#include "hostlink/inquiry/InqHost.h"
#include "hostlink/inquiry/InquiryServices.h"
#include "platform/Messages.h"

namespace {

// Closes the table at the end when the lookup opened it (also after an error).
class TOpenedHere {
public:
    // Remembers whether the table was closed before, so one that was already open stays open,
    // whichever return ends the lookup.
    explicit TOpenedHere(TTable& table) : Table(table), Opened(!table.Active()) {
        if (Opened)
            Table.Open();
    }
    ~TOpenedHere() {
        if (Opened)
            Table.Close();
    }

private:
    TTable& Table;
    bool Opened;
};

} // namespace

bool TNameInq::GetNameInquiry(TInqRec& inqRec) {
    const TInquiryServices& s = TInquiryServices::Current();
    TTable& tbl = s.Module().InqRegTbl;
    TOpenedHere open(tbl);

    // A copy, so that a cancelled dialog leaves the caller's record as it was.
    TInqRec dialogRec = inqRec;
    QString key;
    if (inqRec.InqType == "C") {
        dialogRec.InqType = "C";
        key = inqRec.CustNo;
    } else if (inqRec.InqType == "D") {
        dialogRec.InqType = "D";
        key = inqRec.DL;
    } else if (!s.AskNameInquiry || !s.AskNameInquiry(dialogRec, key)) {
        return false;
    }

    // The row is found by at most the first 8 characters of the key ("1234567890" gives
    // "12345678"), while Request below carries the whole key.
    const QString reference = key.left(8).trimmed();
    tbl.EmptyTable();
    tbl.Refresh();
    TRegRecord::InitInqRecord(tbl, reference, QString());
    if (!tbl.Locate("Reference", reference))
        return false;
    tbl.Edit();
    tbl.FieldByName("CompCode").SetAsString(TModuleEnvironment::Current().CurrentMarlowCode());
    tbl.FieldByName("TranType").SetAsString("NINQ");
    tbl.FieldByName("StateCode").SetAsString("QZ02");
    tbl.FieldByName("Request").SetAsString(key);
    tbl.FieldByName("Requestor").SetAsString(dialogRec.InqType.left(1));
    tbl.Post();

    QStringList list{reference};
    bool chosen = false;
    TInqRec answer;
    TInqHost::SendToHost(tbl, list, answer, true, &chosen);

    bool messageShown = false;
    // The row is looked up again after sending, and Msg1 is read before the delete takes it away.
    if (tbl.Locate("Reference", reference)) {
        const QString msg1 = tbl.FieldByName("Msg1").AsString();
        if (!msg1.isEmpty()) {
            TMessages::Instance().ShowMessage(msg1);
            messageShown = true;
        }
        tbl.Delete();
    }
    // A message from the host outweighs a choice: the picked name is then dropped.
    if (!chosen || messageShown)
        return false;
    inqRec = answer;
    return true;
}
