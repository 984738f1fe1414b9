#pragma once

// Where a dispatched report goes.
enum TDestination { toWindow, toPrinter, toFile };

// What the dispatcher answers. rsFailure is never produced: failures raise to the caller.
enum TRptStatus { rsSuccess, rsFailure, rsNoneToPrint };

// The report kinds, in their fixed order (callers and stored settings rely on the ordinals).
enum TTicket {
    ptPullTicket,
    ptFullReport,
    ptErrorRpt,
    ptRegDecal,
    ptRegNoDecal,
    ptTempTag,
    ptCoverSheet,
    ptNonRebuildable,
    ptForm400,
    ptRenLog,
    ptRegListPrt,
    ptOndemandC,
    ptOndemandT,
    ptComplete,
    ptTempTagComplete,
    ptVoid,
    ptMissing,
    ptReserved,
    ptDeposit,
    ptInqReport,
    ptMonthlyFees,
    ptPurchaseOrder,
    ptSuspenseRpt,
    ptQADebitFee,
    ptOnDemandQDF,
};

constexpr int TicketCount = ptOnDemandQDF + 1;
