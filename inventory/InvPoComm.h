#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "database/engine/Table.h"

class TInvDM;
class TTransaction;

// Raised when a comm row cannot be built or sent for a reason other than the host's answer
// ("Error Creating PO Comm Record"); the link is closed and the tables are as before the row.
class EInvPoComm : public std::runtime_error {
public:
    EInvPoComm() : std::runtime_error("Error Creating PO Comm Record") {}
};

// The inventory exchanges with the state inventory system, one row of InvPoComm per message
// built into a host record (record type rtInvPO) and sent over the host link:
//   INVO  SendOrderToHost           new purchase order from the work lines (20 items a row)
//   INVQ  GetOpenOrdersFromHost     open orders (one, or all) replace the local order lines
//   INVR  HostReceiptUpdate         receipts of one order; accepted lines enter the stock
//   INVX/INVU InventoryStationTransfer  status changes and station transfers (one range a row)
//   INVT  GetRemoteTransfersFromHost    ranges transferred to this station, page by page
//
// No transaction spans an exchange; each reply is applied in one transaction, so a reply that
// cannot be applied leaves the tables as they were. Host values are compared as bound values.
// Outside the daily run the link is opened and closed here, send failures are shown and end
// the exchange; during the daily run (which holds its own link) they go to the error log and
// the next row is sent. The host's message lines go to HostMessages (the purchase-order
// window's message list) outside the daily run.
class TInvPoComm : public QObject {
    Q_OBJECT
public:
    enum TTransType { INVO, INVQ, INVR, INVX, INVT, INVU };

    explicit TInvPoComm(TInvDM& dm, QObject* parent = nullptr);
    ~TInvPoComm() override;

    // The exchange object of the run (kept by the inventory module).
    static TInvPoComm& Instance(TInvDM& dm);

    static QString TransTypeName(TTransType type);

    void SendOrderToHost(QString& poNumber);
    void GetOpenOrdersFromHost(const QString& poNumber);
    // Leaves NivaPosTbl filtered to the reported lines; the caller resets the filter.
    void HostReceiptUpdate(const QString& poNumber);
    void InventoryStationTransfer();
    void GetRemoteTransfersFromHost();

    TTable InvPoTbl;
    TTransType TransactionType = INVO;
    // Called inside each reply's transaction just before it commits (a throw rolls the reply
    // back); tests use it to break a reply halfway.
    std::function<void()> BeforeReplyCommit;
    int ItemsPerRow = 20;

signals:
    void HostMessages(const QStringList& lines);
    void PosTablesRefreshed();

private:
    bool OpenLink();
    void CloseLink();
    void ResetCommTable();
    // Runs build (making or sending comm rows); a failure closes the link and raises EInvPoComm.
    void BuildOrAbort(const std::function<void()>& build);
    // Sends the current comm row; true when the reply was parsed into it. A failure is
    // reported; stop tells whether the exchange ends.
    bool SendRow(bool& stop);
    // Sends the rows in turn; apply(i) takes the reply of rows[i].
    void SendRows(const QList<TBookmark>& rows, const std::function<void(qsizetype)>& apply);
    void ReportSendError(const QString& errText);
    void ReportHostError(const QString& dailyRunLine);
    // The host's message lines of the current comm row, up to the first empty one.
    QStringList HostMessageLines();
    void ShowHostMessages();
    QStringList ReplyFields();
    QString FirstTerminalId();
    void AppendCommRow(const QString& list);
    void AppendCommRow(const QString& list, TTransType type);
    // Runs apply (a reply's changes, in their own transaction); a failure closes the link and
    // raises EInvPoComm. The module's tables are read again either way.
    void ApplyReply(const std::function<void()>& apply);
    // Commits a reply's transaction, BeforeReplyCommit first.
    void CommitReply(TTransaction& tx);
    void ApplyOrderReply(QString& poNumber);
    void ApplyOpenOrderReply();
    void ApplyReceiptReply(const QString& poNumber);
    bool ApplyTransferReply(const QString& tagCode, const QString& serialLow, int count, const TBookmark& listRow);

    TInvDM& Dm;
    bool LinkOpened = false;
};
