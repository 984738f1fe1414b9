/*
 * Runs reports from one shared Query: picks the form for a report kind, sets it up and sends it to
 * a window, the printer or a bundle file. ProcessReports expects Query to be open already, while
 * RunBundleReports fills it itself, once per kind, when writing files; for the other destinations
 * it only reads those files back. Query, FCurrentReport, CoverControl and RootPath carry state
 * between the methods, so one run has to end before the next begins. Print and file failures
 * travel as exceptions, which ProcessReportsTold turns into a message and a status.
 */
#include "reports/dispatch/dmReport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSettings>
#include <stdexcept>

#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Database.h"
#include "database/engine/Filter.h"
#include "database/modules/Abort.h"
#include "database/modules/ModuleDatabases.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/DOCIMAGINGParams.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "reports/dispatch/AamvaText.h"
#include "reports/dispatch/DataSetReportData.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportPrinter.h"
#include "reports/engine/SavedReport.h"
#include "reports/forms/ReportForm.h"
#include "reports/forms/ReportForms.h"
#include "reports/forms/rptComplete.h"
#include "reports/forms/rptMissing.h"
#include "reports/forms/rptQADebit.h"
#include "reports/forms/rptRegDecal.h"
#include "reports/forms/rptRenLog.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "reports/printing/rptView.h"

namespace {

// Set by the first module constructed and cleared by that same one; a further module neither
// replaces it nor clears it.
TdmReport* TheInstance = nullptr;

// A column the dataset lacks reads as empty text instead of raising.
QString FieldText(TDataSet& ds, const char* name) {
    TField* f = ds.FindField(QLatin1String(name));
    return f ? f->AsString() : QString();
}

// An empty folder stays empty, since adding a slash would turn it into the root of the file
// system.
QString Slash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

const QString VoidTitle = QStringLiteral("VOIDED INVENTORY REPORT");
const QString VoidStatement = QStringLiteral(
    "The below listed plates and decals were surrendered with the Title Bundle Report to DMV HQ office on "
    "_________________.");

// What the clerk is told of a print that did not come out; never without a reason.
QString PrintFailure(const QString& reason) {
    return QStringLiteral("Printing failed: ") +
           (reason.trimmed().isEmpty() ? QStringLiteral("the printer gave no reason; nothing was printed.") : reason);
}

} // namespace

TdmReport::TdmReport(const TReportServices& services) : FServices(services) {
    Query.SetDatabaseName(TModuleDatabases::CompanyName);
    qrRenError.SetDatabaseName(TModuleDatabases::CompanyName);
    // The adapters only refer to the two queries, so a query can be closed and reopened with other
    // SQL while its adapter stays in use.
    QueryRows = std::make_unique<TDataSetReportData>(Query);
    RenErrorRows = std::make_unique<TDataSetReportData>(qrRenError);
    AlreadyPrinted = false;
    bUseRecordCopies = true;
    IsPrintAfterUpdate2 = false;
    // The station folder keeps its letter case (the file system tells cases apart).
    ImgageDirPath = Slash(FServices.CurrentStationDataPath()) + QStringLiteral("IMAGEDATA/");
    if (TheInstance == nullptr)
        TheInstance = this;
}

TdmReport::~TdmReport() {
    Query.Close();
    qrRenError.Close();
    if (TheInstance == this)
        TheInstance = nullptr;
}

TdmReport* TdmReport::Instance() { return TheInstance; }

TReportDataSet& TdmReport::QueryData() { return *QueryRows; }
TReportDataSet& TdmReport::RenErrorData() { return *RenErrorRows; }

TDatabase& TdmReport::CompanyDatabase() { return TDatabase::Resolve(TModuleDatabases::CompanyName); }
TDatabase& TdmReport::DataDatabase() { return TDatabase::Resolve(TModuleDatabases::DataName); }

void TdmReport::ConfirmPrinterReady(const QString& message) {
    if (FServices.FocusMainWindow)
        FServices.FocusMainWindow();
    // An arrow is laid over a wait cursor only if one is set, and the flag makes sure exactly that
    // arrow is taken off again.
    const bool overridden = QGuiApplication::overrideCursor() != nullptr;
    if (overridden)
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    TMessages::Instance().MessageDlg(message, TMsgKind::Confirmation, TMsgButtons::Ok);
    if (overridden)
        QGuiApplication::restoreOverrideCursor();
}

void TdmReport::PrintReport(TReport& report) {
    if (FServices.PrintFileName) {
        const QString file = FServices.PrintFileName();
        if (!file.isEmpty())
            report.PrinterSettings.OutputFileName = file;
    }
    // Raising here, rather than returning a status, keeps later steps from running after a failed
    // print; ProcessPerDeal relies on this before it marks a temporary tag as printed.
    if (!report.Print())
        throw std::runtime_error(PrintFailure(report.LastError()).toStdString());
}

void TdmReport::SaveReport(TReport& report, const QString& fileName) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // The writer writes a temporary file and renames it over the old one: a failed run leaves
    // yesterday's file as it was.
    if (!report.SaveToFile(fileName))
        throw std::runtime_error(("Unable to write " + fileName + ": " + report.LastError()).toStdString());
}

// Produces one report from the rows Query holds. A closed or empty Query, or a kind without a
// form, gives rsNoneToPrint before anything is touched on the printer or on disk. Kinds printed
// deal by deal branch off early; the rest share one form, its settings and the switch over the
// destination at the end.
TRptStatus TdmReport::ProcessReports(TTicket rptType, TDestination dest) {
    FCompany = FServices.Company();
    FCompany.Cut();
    FCurrentReport = nullptr;
    if (!Query.Active())
        return rsNoneToPrint;
    Query.First();
    if (Query.Eof())
        return rsNoneToPrint;
    if (!TReportForms::HasForm(rptType))
        return rsNoneToPrint;

    AlreadyPrinted = false;
    // Takes off every override cursor on leaving, not only one set here, so a wait cursor set by
    // the caller is gone after the call as well.
    struct TCursorReset {
        ~TCursorReset() {
            while (QGuiApplication::overrideCursor() != nullptr)
                QGuiApplication::restoreOverrideCursor();
        }
    } cursorReset;

    // These three kinds go to the printer whatever dest says, since each deal needs its own form,
    // prompt or number of copies.
    if (rptType == ptRegDecal || rptType == ptRegNoDecal || rptType == ptTempTag) {
        ProcessPerDeal(rptType, dest);
        AlreadyPrinted = false;
        return rsSuccess;
    }

    std::unique_ptr<TReportForm> form = TReportForms::Create(rptType, *this);
    TReport& report = form->Report();
    FCurrentReport = &report;
    if (rptType == ptCoverSheet) {
        // Read while Query still stands on its first row. Storing the cover sheet needs
        // FCurrentReport, set just above, and its outcome does not stop the report itself from
        // going out.
        CoverControl = FieldText(Query, "Control");
        if (IsPrintAfterUpdate2 && SaveCoverSheetToBase64JPEGFile())
            SaveCoverSheetToOrvin();
    }
    // This form sets up rows of its own in SetDB, so the check of Query above does not tell
    // whether it has something to print.
    if (auto* renewals = dynamic_cast<TrptRenLog*>(form.get())) {
        renewals->SetDB();
        if (!renewals->HasRows())
            return rsNoneToPrint;
    }
    // Kinds without a printer group, 0 or less, keep the printer settings the form came with.
    const int group = TReportForms::PrinterGroup(rptType);
    if (group > 0)
        GetPrinterSetting(group).SetPrinter(report);
    // The voided list uses the form of the missing list with its title and statement replaced.
    if (rptType == ptVoid) {
        if (auto* missing = dynamic_cast<TrptMissing*>(form.get())) {
            missing->ReportTitle = VoidTitle;
            missing->ReportStatement = VoidStatement;
            // The job, the saved file and the preview are named after what the report lists.
            report.Title = QStringLiteral("Voided Inventory Report");
        }
    }
    if (auto* qa = dynamic_cast<TrptQADebit*>(form.get())) {
        qa->QAFeesFromDate = QAFeesFromDate;
        qa->QAFeesToDate = QAFeesToDate;
    }
    const QString bundleFile = TReportForms::BundleFile(rptType);

    struct TCurrentReset {
        TReport*& Current;
        ~TCurrentReset() { Current = nullptr; }
    } currentReset{FCurrentReport};

    switch (dest) {
    case toWindow:
        // Each destination goes back to the first row, because earlier steps such as rendering the
        // cover sheet can have moved Query.
        Query.First();
        if (FServices.Preview)
            FServices.Preview(report);
        else
            report.Preview();
        break;
    case toPrinter: {
        const QString prompt = TReportForms::Prompt(rptType);
        if (!prompt.isEmpty() && FServices.PrinterPrompts())
            ConfirmPrinterReady(prompt);
        Query.First();
        PrintReport(report);
        break;
    }
    case toFile:
        if (bundleFile.isEmpty())
            break;  // only the bundle kinds are written to a file
        Query.First();
        SaveReport(report, RootPath + bundleFile);
        QCoreApplication::processEvents();
        break;
    }
    return rsSuccess;
}

// For callers that cannot handle exceptions. An abort is caught first and returns without a
// message; other standard exceptions are shown with their own text.
TRptStatus TdmReport::ProcessReportsTold(TTicket rptType, TDestination dest) {
    try {
        return ProcessReports(rptType, dest);
    } catch (const EAbort&) {
        return rsFailure;  // the clerk was told already
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
        return rsFailure;
    }
}

// Prints one form per deal. The control numbers are collected in a pass of their own because the
// loop below filters and rewinds Query, which would break a walk over it. Both lists are filled in
// step, so one index fits controls and certFees alike.
void TdmReport::ProcessPerDeal(TTicket rptType, TDestination dest) {
    QStringList controls;
    QStringList certFees;
    for (Query.First(); !Query.Eof(); Query.Next()) {
        controls << FieldText(Query, "Control");
        certFees << FieldText(Query, "RegCertFee");
    }
    // Printer groups by kind: 4 for cards with a decal, 2 for cards without, 3 for temporary tags.
    const int group = rptType == ptRegDecal ? 4 : rptType == ptRegNoDecal ? 2 : 3;
    bool loadedPrompt = false;

    // Gives the caller the whole of Query back even after a failed print. Errors are swallowed
    // because an exception leaving a destructor during another one would end the program.
    struct TFilterReset {
        TEncQuery& Q;
        ~TFilterReset() {
            try {
                Q.SetFiltered(false);
                Q.SetFilter(QString());
            } catch (...) {
            }
        }
    } filterReset{Query};

    for (int i = 0; i < controls.size(); ++i) {
        const QString& control = controls.at(i);
        // The value is bound and compared whole: a control holding a quote or "*" selects
        // that deal alone.
        Query.SetFilterOptions(TFilter::NoPartialCompare);
        Query.SetFilter(QStringLiteral("Control = :control"), {{QStringLiteral("control"), control}});
        Query.SetFiltered(true);
        Query.First();
        // A deal that no longer turns up under its control number is passed over and the run goes
        // on.
        if (Query.Eof())
            continue;

        std::unique_ptr<TReportForm> form = TReportForms::Create(rptType, *this);
        TReport& report = form->Report();
        GetPrinterSetting(group).SetPrinter(report);
        if (auto* card = dynamic_cast<TrptRegDecal*>(form.get()))
            card->bPrintDecal = rptType == ptRegDecal;

        if (rptType == ptRegDecal) {
            // Asked for each deal and regardless of PrinterPrompts, because the message names the
            // very form this deal needs.
            ConfirmPrinterReady("Insert " + FieldText(Query, "TradeAmount") + "-" + FieldText(Query, "Sticker") +
                                " into printer");
            Query.First();
            PrintReport(report);
        } else if (rptType == ptRegNoDecal) {
            bool ok = false;
            // The record's count is RetiredCode, or 1 if that is no number. With RetiredCode "3"
            // and Sticker "4521" two cards are printed; with "1" and the same sticker none is
            // left.
            int copies = FieldText(Query, "RetiredCode").trimmed().toInt(&ok);
            if (!ok)
                copies = 1;
            const int sticker = FieldText(Query, "Sticker").trimmed().toInt(&ok);
            if (ok && sticker > 0)
                --copies;  // that copy is the decal card
            // Comes after the deduction, so with record copies turned off even a deal that was
            // down to 0 prints one card.
            if (!bUseRecordCopies)
                copies = 1;
            if (copies > 0) {
                // Asked at most once per run, before the first deal that has cards to print.
                if (!loadedPrompt && FServices.PrinterPrompts())
                    ConfirmPrinterReady(QStringLiteral("Hit OK when printer is loaded with Registration Card(s)"));
                loadedPrompt = true;
                report.PrinterSettings.Copies = copies;
                Query.First();
                PrintReport(report);
            }
        } else {
            report.PrinterSettings.Copies = 1;
            QStringList parts;
            // Blank name parts are left out so that the join makes no double spaces: "Ann", "" and
            // "Lee" give "Ann Lee".
            for (const char* name : {"Own1FirstName", "Own1MiddleName", "Own1LastName"}) {
                const QString part = FieldText(Query, name).trimmed();
                if (!part.isEmpty())
                    parts << part;
            }
            // Both values go into a single arg call, which fills the places in one pass; a "%2"
            // inside the first value is therefore not taken for a place.
            ConfirmPrinterReady(QStringLiteral("Insert Temp Tag Certificate # [ %1 ]\rfor [ %2 ]")
                                    .arg(FieldText(Query, "Warranty"), parts.join(QLatin1Char(' '))));
            Query.First();
            PrintReport(report);
            // Marked printed only once the printer took the job (PrintReport raises otherwise).
            MarkTempTagPrinted(control, certFees.at(i));
        }
        Q_UNUSED(dest);
    }
    AlreadyPrinted = true;
}

// Marks one deal through a table of its own, leaving Query and its filter alone. The first two
// characters of the fee text are replaced and the rest is kept: "N@35" becomes "Y@35", and a text
// of two characters or fewer becomes just "Y@". A control number that is not found changes
// nothing.
void TdmReport::MarkTempTagPrinted(const QString& control, const QString& regCertFee) {
    TEncTable reg;
    reg.SetDatabase(&CompanyDatabase());
    reg.SetTableName(MarlowTableName(ttReg));
    reg.Open();
    if (reg.Locate(QStringLiteral("Control"), control)) {
        reg.Edit();
        reg.FieldByName("RegCertFee").SetAsString(QStringLiteral("Y@") + regCertFee.mid(2));
        reg.Post();
    }
    reg.Close();
}

// Runs one selection through Query into a bundle file. Old parameters are cleared before the new
// ones are set, as the selections use different names. An empty result writes no file, and a file
// already there under that name stays.
void TdmReport::RunBundle(TTicket kind, const QString& sql, const QVariantMap& params) {
    Query.Close();
    Query.SetSQL(sql);
    Query.ClearParams();
    Query.SetParams(params);
    Query.Open();
    if (!Query.IsEmpty())
        ProcessReports(kind, toFile);
    Query.Close();
}

void TdmReport::RunBundleReports(TDestination dest, const QString& dateStr) {
    // Not a folder but the start of a file name: day 20240305 and "Void.rpt" give
    // "Printer/20240305Void.rpt".
    RootPath = Slash(FServices.CurrentCompanyPath()) + QStringLiteral("Printer/") + dateStr;
    const int stationType = FServices.CurrentStationType();
    if (dest == toFile) {
        // The rows are chosen by the last processed date, with dateStr only as a fallback, while
        // the files are named after dateStr in either case.
        QDate processing = FServices.CurrentLastDateProcessed();
        if (!processing.isValid())
            processing = TReportFormat::MarlowDate(dateStr);
        const QString ymd = processing.toString(QStringLiteral("yyyyMMdd"));
        const QString reg = MarlowTableName(ttReg);
        const QString detail = MarlowTableName(ttIvDetail);
        const QString qaFees = MarlowTableName(ttQADebitFee);
        auto run = [this, &dateStr](TTicket kind, const QString& sql, const QVariantMap& params) {
            FProcessingDate = dateStr;
            RunBundle(kind, sql, params);
        };
        // The voided list takes everything from the processing date on, the missing list that one
        // day alone. IvModDate is compared with a date value, unlike the text dates in the other
        // selections.
        auto voidAndMissing = [&] {
            run(ptVoid,
                "SELECT * FROM " + detail + " WHERE IvStat = :x AND IvModDate >= :d ORDER BY IvSerial",
                {{"x", "X"}, {"d", processing}});
            run(ptMissing,
                "SELECT * FROM " + detail +
                    " WHERE (IvStat = :m OR IvStat = :dm OR IvStat = :r) AND IvModDate = :d ORDER BY IvSerial",
                {{"m", "M"}, {"dm", "D"}, {"r", "R"}, {"d", processing}});
        };
        if (stationType == 1 || stationType == 3) {
            run(ptReserved, "SELECT * FROM " + reg + " WHERE TransactionStatus = :v OR TransactionStatus = :w",
                {{"v", "V"}, {"w", "W"}});
            voidAndMissing();
        } else if (stationType == 0 || stationType == 2) {
            // COALESCE is needed because in SQL a null code is neither equal to nor different from
            // "X"; without it a deal with no code would land in neither of the two lists.
            const QString base = "SELECT " + TrptComplete::SelectList() + " FROM " + reg +
                                 " WHERE TransactionStatus = :t AND MultiDate >= :d AND COALESCE(PlateTagCode, '') ";
            run(ptComplete, base + "<> :x ORDER BY MultiDate, Dealer, Control", {{"t", "T"}, {"d", ymd}, {"x", "X"}});
            run(ptTempTagComplete, base + "= :x ORDER BY MultiDate, Dealer, Control",
                {{"t", "T"}, {"d", ymd}, {"x", "X"}});
            voidAndMissing();
        }
        // Both texts must be set before the run, since ProcessReports copies them into the form.
        QAFeesFromDate = processing.toString(QStringLiteral("MM/dd/yyyy"));
        QAFeesToDate = TClock::Instance().Today().toString(QStringLiteral("MM/dd/yyyy"));
        run(ptQADebitFee,
            "SELECT * FROM " + qaFees + " WHERE DebitDate >= :d ORDER BY DebitDate, CompanyCode, Control",
            {{"d", ymd}});
        return;
    }
    const QStringList files = stationType == 0 || stationType == 2
                                  ? QStringList{"Complete.rpt", "TempComplete.rpt", "Void.rpt", "MissingDamaged.rpt",
                                                "QAFees.rpt"}
                                  : QStringList{"Reserved.rpt", "Void.rpt", "MissingDamaged.rpt"};
    // Files go out in the order listed. One that does not exist is skipped, but a failed load or
    // print raises and ends the loop.
    for (const QString& file : files)
        OvernightPrintShow(dest, RootPath + file);
}

// Shows or prints one saved report without touching Query. A display service, if given, replaces
// the viewer built here; both the viewer and the printer take printer and paper from group 1.
void TdmReport::OvernightPrintShow(TDestination dest, const QString& fileName) {
    if (!QFileInfo::exists(fileName))
        return;
    if (dest == toWindow) {
        if (FServices.ShowSavedReport) {
            FServices.ShowSavedReport(fileName);
            return;
        }
        TQuorPrinterSetting& group1 = GetPrinterSetting(1);
        TrptView view;
        view.SetFilename(fileName);
        view.sAppName = QStringLiteral("Platewell");
        view.PrinterIndex = group1.IndexOfPrinter();
        view.PaperIndex = group1.PaperIndex();
        view.Preview();
    } else if (dest == toPrinter) {
        TSavedReport saved;
        if (!saved.Load(fileName))
            throw std::runtime_error(("Unable to load : " + fileName).toStdString());
        TQuorPrinterSetting& group1 = GetPrinterSetting(1);
        TReportPrinterSettings settings;
        settings.PrinterIndex = group1.IndexOfPrinter();
        settings.UseCustomBinCode = true;
        settings.CustomBinCode = group1.PaperIndex();
        settings.OutputBin = group1.PaperIndex();
        if (FServices.PrintFileName)
            settings.OutputFileName = FServices.PrintFileName();
        QString error;
        if (!TReportPrinter::Print(saved, settings, &error))
            throw std::runtime_error(PrintFailure(error).toStdString());
    }
}

// Opens Query on the given voucher dates and leaves it open for the report that follows. Each date
// gets its own parameter, so two dates make "VoucherDate = :v0 OR VoucherDate = :v1". The result
// tells whether there are rows.
bool TdmReport::SetSQLForPostingSummary(const QStringList& voucherDates) {
    Query.Close();
    QStringList terms;
    QVariantMap params;
    for (int i = 0; i < voucherDates.size(); ++i) {
        const QString name = QStringLiteral("v%1").arg(i);
        terms << "VoucherDate = :" + name;
        params.insert(name, voucherDates.at(i));
    }
    // With no dates the condition is one that never holds: the SQL stays valid and Query opens
    // empty rather than on the whole table.
    if (terms.isEmpty())
        terms << QStringLiteral("1 = 0");
    Query.SetSQL("SELECT * FROM " + MarlowTableName(ttAIPostStatus) + " WHERE " + terms.join(" OR ") +
                 " ORDER BY VoucherDate, TransactionDate");
    Query.ClearParams();
    Query.SetParams(params);
    Query.Open();
    return !Query.IsEmpty();
}

// Encodes the row Query stands on, so a report has to call this while it is on the deal being
// printed.
QByteArray TdmReport::GetBarCodeText() {
    return TAamvaText::Build(*QueryRows, FServices.IssuerId());
}

// The control number becomes a folder name, so a text that would lead elsewhere is refused:
// "12/34" and ".." both give an empty result, which callers take as no control number.
QString TdmReport::PlainControl(const QString& control) const {
    const QString c = control.trimmed();
    if (c.isEmpty() || c == "." || c == ".." || c.contains('/') || c.contains('\\') || c.contains(QChar(0)))
        return QString();
    return c;
}

// Stores the first page of the current report as Base64 text in the deal's image folder. Trouble
// of any expected kind gives false rather than an exception, so the cover sheet can still be
// printed.
bool TdmReport::SaveCoverSheetToBase64JPEGFile() {
    try {
        const QString control = PlainControl(CoverControl);
        if (control.isEmpty() || FCurrentReport == nullptr)
            return false;
        // Page 1 at 300 dpi: the symbol's modules stay whole dots, so the image decodes.
        const QImage page = FCurrentReport->RenderPageToImage(0, 300);
        if (page.isNull())
            return false;
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!page.save(&buffer, "JPEG", 100))
            return false;
        const QString folder = ImgageDirPath + control;
        if (!QDir().mkpath(folder))
            return false;
        QSaveFile file(folder + QStringLiteral("/COV-1_1.JPEG"));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // The write needs no check of its own, because QSaveFile remembers a write error and
        // commit then returns false.
        file.write(jpeg.toBase64());
        return file.commit();
    } catch (const std::exception&) {
        return false;
    }
}

// Hands the stored cover sheet to the document service. The file must have been written already,
// and folder and file name here have to match those used when saving it. Success is judged by
// Messages staying blank after Save; a failure is only logged.
bool TdmReport::SaveCoverSheetToOrvin() {
    const QString control = PlainControl(CoverControl);
    TDOCIMAGINGParams params(CacheValues());
    params.ControlNo = control;
    params.DocumentPath = ImgageDirPath + control + QStringLiteral("/");
    params.FileNames = QStringLiteral("COV-1_1.JPEG");
    params.DocumentTypes = QStringLiteral("COV-1_1");
    params.BundleId = GetBundleID(control);
    params.Save();
    params.IsSuccessful = params.Messages.trimmed().isEmpty();
    if (!params.IsSuccessful)
        FServices.WriteLog("Cover sheet of " + control + " was not stored: " + params.Messages.trimmed());
    return params.IsSuccessful;
}

// Looks in three places and stops at the first that has an id: the station's ini file, the deal's
// MarlowL2 field, then the document service. The local sources come first, so the service is asked
// only when both are empty.
QString TdmReport::GetBundleID(const QString& control) {
    QString id;
    const QString iniName = Slash(FServices.CurrentStationDataPath()) + QStringLiteral("ImageData.Ini");
    if (QFileInfo::exists(iniName)) {
        QSettings ini(iniName, QSettings::IniFormat);
        // Groups are compared one by one because the control number may differ from the group name
        // in letter case.
        for (const QString& group : ini.childGroups())
            if (group.compare(control, Qt::CaseInsensitive) == 0) {
                ini.beginGroup(group);
                id = ini.value(QStringLiteral("BundleId")).toString();
                ini.endGroup();
                break;
            }
    }
    if (id.isEmpty()) {
        // A table that cannot be opened or read counts as having no id, so the search goes on to
        // the service.
        try {
            TEncTable reg;
            reg.SetDatabase(&CompanyDatabase());
            reg.SetTableName(MarlowTableName(ttReg));
            reg.Open();
            if (reg.Locate(QStringLiteral("Control"), control))
                id = FieldText(reg, "MarlowL2").trimmed();
            reg.Close();
        } catch (const std::exception&) {
        }
    }
    if (id.isEmpty()) {
        TDOCIMAGINGParams params(CacheValues());
        params.ControlNo = control;
        params.GetBundleStatus();
        id = params.BundleId.trimmed();
    }
    return id;
}
