#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

#include "database/crypto/EncQuery.h"
#include "database/engine/Query.h"
#include "reports/forms/CompanyRec.h"
#include "reports/forms/ReportContext.h"
#include "reports/forms/ReportFormat.h"
#include "reports/forms/ReportKinds.h"
#include "reports/forms/ReportServices.h"

class TDataSet;
class TDatabase;
class TReport;
class TReportForm;
class TDataSetReportData;

// The report dispatcher: one instance for the run, made by the main window. A caller fills the
// shared Query (SQL, parameters, open) with the rows to report and calls ProcessReports with a
// kind and a destination; the dispatcher creates the kind's form, applies its printer group and
// sends it to the preview window, a printer or a saved report file. Registration cards and
// temporary tags print deal by deal with the operator's prompts between them.
//
// Also: the daily bundle files (written to a temporary name and renamed) and their replay, the
// formatters of money, dates and status letters, the AAMVA text of the registration card, the
// cover sheet's image for the document-image service and a deal's image bundle id.
//
// Failures: an empty query gives rsNoneToPrint with no prompt and no form; a print or file
// error raises std::runtime_error to the caller, and nothing is marked printed then. User
// interface thread only; one shared Query, so dispatches run one after another.
class TdmReport : public TReportContext {
public:
    explicit TdmReport(const TReportServices& services = TReportServices());
    ~TdmReport() override;

    // The one instance (nullptr before the main window made it).
    static TdmReport* Instance();

    TEncQuery Query;     // the shared report rows ("dbCompany")
    TQuery qrRenError;   // the renewal log's failed renewals
    TCompanyRec FCompany;
    QString RootPath;
    bool AlreadyPrinted = false;
    QString FProcessingDate;
    bool FUseCommRegt = false;
    bool bUseRecordCopies = true;
    bool IsPrintAfterUpdate2 = false;
    QString ImgageDirPath;
    QString QAFeesFromDate, QAFeesToDate;

    TRptStatus ProcessReports(TTicket rptType, TDestination dest);
    // ProcessReports for a command of the clerk: a print or file error is told in one box with
    // its reason (what did not print and why) and gives rsFailure.
    TRptStatus ProcessReportsTold(TTicket rptType, TDestination dest);
    void RunBundleReports(TDestination dest, const QString& dateStr);
    void OvernightPrintShow(TDestination dest, const QString& fileName);

    static QString FormatMarlowCurrency(const QString& marlowCentsStr, bool withDollarSign, bool withCommas,
                                        bool zeroFill) {
        return TReportFormat::FormatMarlowCurrency(marlowCentsStr, withDollarSign, withCommas, zeroFill);
    }
    static QString FormatMarlowDateMMDDYYYY(const QString& marlowDateStr) {
        return TReportFormat::FormatMarlowDateMMDDYYYY(marlowDateStr);
    }
    static QString GetTransStatus(const QString& status) { return TReportFormat::GetTransStatus(status); }
    static bool IsTempRegistration(TDataSet& q, QChar invType) { return TReportFormat::IsTempRegistration(q, invType); }
    static QByteArray MaskPersonalInfo(const QByteArray& value) { return TReportFormat::MaskPersonalInfo(value); }

    // The posting-status rows of the voucher dates given (yyyymmdd or mm/dd/yyyy texts, as the
    // posting list keeps them); true when there are any. Dates are bound, never pasted.
    bool SetSQLForPostingSummary(const QStringList& voucherDates);
    QByteArray GetBarCodeText() override;
    bool SaveCoverSheetToBase64JPEGFile();
    bool SaveCoverSheetToOrvin();
    QString GetBundleID(const QString& control);

    // The cover-sheet report being dispatched (nullptr outside a cover-sheet dispatch).
    TReport* CurrentReport() const { return FCurrentReport; }
    void SetServices(const TReportServices& services) { FServices = services; }

    // TReportContext
    TEncQuery& SharedQuery() override { return Query; }
    TReportDataSet& QueryData() override;
    TQuery& RenErrorQuery() override { return qrRenError; }
    TReportDataSet& RenErrorData() override;
    const TCompanyRec& Company() const override { return FCompany; }
    const TReportServices& Services() const override { return FServices; }
    TDatabase& CompanyDatabase() override;
    TDatabase& DataDatabase() override;
    bool UseCommRegt() const override { return FUseCommRegt; }
    QString ProcessingDate() const override { return FProcessingDate; }

    // The prompt before printing: main window forward, the message with one OK button.
    void ConfirmPrinterReady(const QString& message);

private:
    void ProcessPerDeal(TTicket rptType, TDestination dest);
    void PrintReport(TReport& report);
    void SaveReport(TReport& report, const QString& fileName);
    void MarkTempTagPrinted(const QString& control, const QString& regCertFee);
    void RunBundle(TTicket kind, const QString& sql, const QVariantMap& params);
    QString PlainControl(const QString& control) const;

    TReportServices FServices;
    std::unique_ptr<TDataSetReportData> QueryRows, RenErrorRows;
    TReport* FCurrentReport = nullptr;
    QString CoverControl;
};

