/*
 * Walks the received ranges in NivaInvxlist and tries to add each to the stock, writing the
 * outcome into its row. Stock changes and the mark commit together; on an exception both roll back
 * and a failure mark is written afterwards, so one refused range does not stop the others.
 */
#include "inventory/InvTransferReceipt.h"

#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Transaction.h"
#include "inventory/InvDM.h"

namespace {
// A message longer than one message line continues on the next lines.
void SetMessage(TTable& list, const QString& text) {
    // Writes all ten lines, so a shorter text also clears old ones: 100 characters fill Msg1 with
    // 80 and Msg2 with 20. Text past 800 characters is dropped.
    for (int i = 0; i < 10; ++i)
        list.FieldByName(QStringLiteral("Msg%1").arg(i + 1)).SetAsString(text.mid(i * 80, 80));
}
} // namespace

int TInvTransferReceipt::ReceiveAll() {
    if (Done)
        return 0;
    // Set before the work, so a call that ends in an exception is not repeated on this object
    // either.
    Done = true;
    TTable& list = Dm.NivaInvxlistTbl;
    if (!list.Active())
        list.Open();
    Dm.OpenTables();
    int received = 0;
    for (list.First(); !list.Eof(); list.Next()) {
        const QString desc = list.FieldByName("IvDescription").AsString();
        const QString low = list.FieldByName("IvSerialLow").AsString();
        const QString high = list.FieldByName("IvSerialHigh").AsString();
        const int count = int(list.FieldByName("IvCount").AsInteger());
        const TBookmark row = list.GetBookmark();
        QString code, message;
        try {
            TTransaction tx(Dm.CompanyDb());
            Dm.IvSelectTbl.Refresh();
            Dm.InvMasterTbl.SetFiltered(false);
            if (!Dm.IvSelectTbl.Locate(QStringLiteral("IvDescription"), desc)) {
                code = QStringLiteral("1");
                message = QStringLiteral("Inventory type ") + desc +
                          QStringLiteral(" does not exist in the IvSelect table.  Inventory not added.");
            } else if (const QString clash = Dm.DuplicateInvText(Dm.InvMasterTbl, low, high, 0); !clash.isEmpty()) {
                code = QStringLiteral("2");
                message = QStringLiteral("Duplicate inventory would be generated.  Inventory not added. ") + clash;
            } else {
                Dm.UpdateInvTables(low, high, QString(), Dm.IvSelectTbl.FieldByName("IvTagCode").AsString(), count);
                code = QStringLiteral("0");
                ++received;
            }
            // Returns to the range's own row in case the calls above moved the list.
            list.GotoBookmark(row);
            list.Edit();
            list.FieldByName("IvReturn").SetAsString(code);
            if (!message.isEmpty())
                SetMessage(list, message);
            list.Post();
            tx.Commit();
        } catch (const std::exception& e) {
            // The range was rolled back; it is marked so the clerk sees it was not added.
            if (list.State() != TDataSetState::Browse)
                list.Cancel();
            // The code is "0" here when marking or committing failed after the range was counted,
            // so the count is taken back.
            if (code == QLatin1String("0"))
                --received;
            // The transaction has already ended during unwinding, so the tables are brought up to
            // date before the row is marked.
            Dm.TablesChanged();
            list.Refresh();
            list.GotoBookmark(row);
            list.Edit();
            list.FieldByName("IvReturn").SetAsString(QStringLiteral("1"));
            const auto* dbError = dynamic_cast<const EDatabaseError*>(&e);
            SetMessage(list, QStringLiteral("Inventory not added: ") +
                                 (dbError ? dbError->Message() : QString::fromLocal8Bit(e.what())));
            list.Post();
        }
    }
    list.First();
    Dm.TablesChanged();
    return received;
}
