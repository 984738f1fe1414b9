/*
 * Sets up a company with its tables and report services before each test, and reads back what the
 * reports print. The services capture the fixture, so a test sets a member such as StationType or
 * FailPrinting and the next service call sees it. Rows go from Deal through AddRow into a table,
 * and OpenQuery loads them into the dispatcher's shared query. File names given out for printing
 * collect in PrintedFiles, and Texts, RenderPdf and DecodePdf417 take the printed output apart.
 * SetUp has to come first, since it makes the tables, the folders and Rpt.
 */
#include "ReportsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ZXing/ReadBarcode.h>
#include <poppler-qt6.h>

#include "database/crypto/EncTable.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/Report.h"
#include "reports/printing/QuorPrinterSetting.h"

void TReportsTest::SetUp() {
    TModulesTest::SetUp();
    Create(CompanyPath, {ttIvMaster, ttIvDetail, ttLogo, ttAIPostStatus});
    Create(Env.DataPath, {ttInsco});
    Module();  // names the databases
    FreePrinterSetting();
    // DefaultFileName gives a file path, so the last part is cut off and just the folder is made.
    // mkpath also makes missing parents and does not mind a folder that exists.
    QDir().mkpath(QFileInfo(TQuorPrinterSetting::DefaultFileName()).absolutePath());
    PrintFolder = TempPath("printed");
    QDir().mkpath(PrintFolder);
    QDir().mkpath(TempPath("station"));

    Company.Name = "EASTSIDE MOTORS";
    Company.DMVLicense = "D12345";
    Company.DMVCode = "123456789";
    Company.Address = "100 MAIN ST";
    Company.Phone = "555-0100";
    Company.City = "LAKETON";
    Company.State = "QZ";
    Company.Zip = "10001";
    Company.IsDealer = true;

    Services.CompanyPath = [this] { return CompanyPath; };
    Services.StationDataPath = [this] { return TempPath("station"); };
    Services.CurrentCompany = [this] { return Company; };
    Services.UserId = [] { return QStringLiteral("CLERK1"); };
    Services.RPTdpcd = [this] { return Prompts; };
    Services.StationType = [this] { return StationType; };
    Services.LastDateProcessed = [this] { return LastProcessed; };
    Services.PrintLogo = [this] { return PrintLogo; };
    Services.LogoId = [this] { return LogoId; };
    Services.AamvaIssuerId = [] { return QStringLiteral("636099"); };
    // A table name not listed here gives an empty list.
    Services.CodeTable = [](const QString& table) {
        QList<QPair<QString, QString>> codes;
        if (table == "QZSERVICECODETBL")
            codes = {{"TTL", "TITLE FEE"}, {"REG", "REGISTRATION FEE"}, {"01", "Title and Registration"}};
        else if (table == "QZOWNSUFFIX")
            codes = {{"JR", "Jr."}, {"SP", "SPOUSE"}};
        else if (table == "QZSUSPENSECODES")
            codes = {{"123", "MISSING ODOMETER"}};
        else if (table == "QZTITLESTATUSTBL")
            codes = {{"OK", "CLEAR"}, {"S", "SUSPENDED"}};
        else if (table == "QZTITLEBRANDS")
            codes = {{"RB", "REBUILT"}, {"FL", "FLOOD"}};
        return codes;
    };
    Services.Log = [this](const QString& line) { LogLines << line; };
    // The number comes from the names recorded so far: the first job is job001.pdf, the next
    // job002.pdf. With FailPrinting the path lies in a folder SetUp does not make, and the name is
    // not recorded, so the count stays the same and Jobs() leaves it out.
    Services.PrintFileName = [this] {
        const QString file = (FailPrinting ? TempPath("missing-folder/x/") : PrintFolder + "/") +
                             QStringLiteral("job%1.pdf").arg(PrintedFiles.size() + 1, 3, 10, QLatin1Char('0'));
        if (!FailPrinting)
            PrintedFiles << file;
        return file;
    };
    // Prepares the report and keeps its page texts instead of opening a window. An entry is added
    // even when there are no prepared pages, so the size of Previews counts the calls.
    Services.Preview = [this](TReport& report) {
        report.Prepare();
        QStringList pages;
        if (auto prepared = report.Prepared())
            for (int i = 0; i < prepared->PageCount(); ++i)
                pages << prepared->PageTexts(i).join("\n");
        Previews << pages;
    };
    Services.ShowSavedReport = [this](const QString& file) { ShownFiles << file; };
    // Built after the services are filled in, so the dispatcher does not start with unset
    // functions.
    Rpt = std::make_unique<TdmReport>(Services);
}

void TReportsTest::TearDown() {
    // OpenQuery leaves Rpt->Query open, so the dispatcher goes before the base class takes down
    // what the query may still use.
    Rpt.reset();
    FreePrinterSetting();
    TModulesTest::TearDown();
}

// Names match without regard to case and keep the spelling of the default row: an override
// {"plate", "XYZ"} changes the value of "Plate". A name that matches nothing is added at the end,
// and a later override of the same name then replaces that entry.
TReportsTest::TRow TReportsTest::Deal(const QString& control, const TRow& overrides) {
    TRow row = {{"Control", control},
                {"TransactionStatus", "T"},
                {"PlateTagCode", "N"},
                {"Plate", "ABC123"},
                {"Sticker", "0"},
                {"Own1Type", "I"},
                {"Own1FirstName", "JANE"},
                {"Own1MiddleName", "Q"},
                {"Own1LastName", "DOE"},
                {"Own1ID", "C123456"},
                {"OwnAddress1", "12 ELM ST"},
                {"OwnCity", "LAKETON"},
                {"OwnState", "QZ"},
                {"OwnZip", "10001"},
                {"VehVIN", "1HGCM82633A004352"},
                {"VehMake", "HOND"},
                {"VehYear", "2024"},
                {"VehBody", "4D"},
                {"VehType", "P"},
                {"PlateIssueDate", "20261201"},
                {"PlateExpDate", "20271231"},
                {"Fee2", "20271231"},
                {"RetiredCode", "1"},
                {"MultiDate", "20261216"},
                {"Dealer", "D100"},
                {"EFTAmount", "12345"}};
    for (const auto& [name, value] : overrides) {
        bool replaced = false;
        for (auto& entry : row)
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
                entry.second = value;
                replaced = true;
            }
        if (!replaced)
            row << std::make_pair(name, value);
    }
    return row;
}

// Append starts the new row and Post stores it, so the fields have to be set between the two.
// Fields not named in values are not touched here.
void TReportsTest::AddRow(const QString& table, const TRow& values) {
    TEncTable t;
    t.SetDatabase(&CompanyDb());
    t.SetTableName(table);
    t.Open();
    t.Append();
    for (const auto& [name, value] : values)
        t.FieldByName(name).SetAsString(value);
    t.Post();
    t.Close();
}

// The query is shared between calls, so it is closed before its SQL changes, and parameters of the
// previous statement are cleared before the new ones are set.
void TReportsTest::OpenQuery(const QString& sql, const QVariantMap& params) {
    Rpt->Query.Close();
    Rpt->Query.SetSQL(sql);
    Rpt->Query.ClearParams();
    Rpt->Query.SetParams(params);
    Rpt->Query.Open();
}

QString TReportsTest::DealField(const QString& control, const QString& field) {
    TEncTable t;
    t.SetDatabase(&CompanyDb());
    t.SetTableName("QzRegt");
    t.Open();
    if (!t.Locate("Control", control))
        return "<none>";
    return t.FieldByName(field).AsString();
}

QStringList TReportsTest::Texts(const QString& pdf) {
    QStringList texts;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    if (!document)
        return texts;
    // A null rectangle asks Poppler for the text of the whole page.
    for (int i = 0; i < document->numPages(); ++i)
        texts << document->page(i)->text(QRectF());
    return texts;
}

// Pages count from 0. An unreadable file or a page past the end gives a null image.
QImage TReportsTest::RenderPdf(const QString& pdf, int page, double dpi) {
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    if (!document || page >= document->numPages())
        return QImage();
    return document->page(page)->renderToImage(dpi, dpi);
}

void TReportsTest::SetGroup(int group, int top, int left, int copies) {
    TQuorPrinterSetting setting(group);
    setting.SetPrinterName("FilePrinter");
    setting.SetTopMargin(top);
    setting.SetLeftMargin(left);
    setting.SetCopies(copies);
}

QList<QByteArray> DecodePdf417(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    QList<QByteArray> found;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        // The raw bytes are taken rather than the text, so no character conversion alters the
        // content.
        const ZXing::ByteArray& bytes = result.bytes();
        found << QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    return found;
}
