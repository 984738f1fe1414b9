// Memory while a deal file at its 16 MB bound is read, through the XML route (translated when
// the dealer system's export is not XML, parsed, transformed by the stylesheet, scanned and its
// rows stored) and through the delimited reader: a generated XML file of small deals and a
// delimited file just under the bound, and the sample dealer system's export through the
// shipped translator, as large as its translation may be and at the file's own bound. Each
// measurement runs in a child process of its own, whose peak resident memory is reset just before
// the work starts; the growth is printed beside the file's size, the entry's bound in times that
// size, and the reference: the bare library calls (parse, transform, serialise) on the same XML.
// A stylesheet takes the whole document as a tree and builds its result as another tree before
// it is written out, so an entry through a stylesheet holds what those trees take: its bound is
// what the bare library calls themselves need, with the reason beside it. A first argument names
// the entries to run ("Deal file memory"). No pair of timings: memory is measured once, the same
// on every run.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "common/LayoutTables.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Database.h"
#include "database/modules/ModuleEnvironment.h"
#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/GetDeals.h"
#include "dealersys/import/MarlowImport.h"
#include "dealersys/import/XMLImport.h"
#include "platform/Messages.h"
#include "shell/LocaleFormats.h"

namespace {

qint64 Kilobytes(const char* key) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(key)),
                                  QRegularExpression::MultilineOption);
    const QString found = line.match(QString::fromLatin1(status.readAll())).captured(1);
    return found.isEmpty() ? -1 : found.toLongLong();
}

// The growth of the peak resident memory over work, in kilobytes, measured in a child process;
// -1 when it cannot be measured or the work failed.
qint64 PeakGrowthKB(const std::function<bool()>& prepare, const std::function<bool()>& work) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        close(fds[0]);
        qint64 growth = -1;
        if (prepare()) {
            QFile reset("/proc/self/clear_refs");
            const bool canReset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
            reset.close();
            const qint64 start = Kilobytes("VmRSS");
            if (canReset && start > 0 && work())
                growth = Kilobytes("VmHWM") - start;
        }
        const ssize_t written = write(fds[1], &growth, sizeof growth);
        _exit(written == sizeof growth ? 0 : 1);
    }
    close(fds[1]);
    qint64 growth = -1;
    if (read(fds[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? growth : -1;
}

// The sample dealer system's export with its deals repeated (each its own deal number) up to
// bytes.
QByteArray SampleExport(qint64 bytes, int& deals) {
    QFile sample(QStringLiteral(PLATEWELL_BIN_DIR "/Tessel/sample-deals.gen"));
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = sample.readAll().split('\n');
    QByteArray out = lines.takeFirst() + '\n';
    lines.removeAll(QByteArray());
    deals = 0;
    for (;;) {
        const QByteArray& line = lines[deals % lines.size()];
        const QByteArray deal = "TS" + QByteArray::number(deals).rightJustified(8, '0') + line.mid(line.indexOf(','));
        if (out.size() + deal.size() + 1 > bytes)
            return out;
        out += deal + '\n';
        ++deals;
    }
}

// Small deals, many of them: the most markup per byte of text a deal file is likely to hold.
QByteArray DealFile(int& deals) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Deals>\n";
    const QByteArray close = "</Deals>\n";
    deals = 0;
    for (;;) {
        const QByteArray deal = "<Deal><DealNumber>X" + QByteArray::number(deals).rightJustified(7, '0') +
                                "</DealNumber><OwnerLastName>FERRIDAY</OwnerLastName>"
                                "<VehicleIdentification>1FTFW1ET9DFC10312</VehicleIdentification></Deal>\n";
        if (xml.size() + deal.size() + close.size() > TXMLImport::MaxDealFileBytes)
            break;
        xml += deal;
        ++deals;
    }
    return xml + close;
}

// Maps the deals to import rows; its result is a little smaller than the file, so within the bound.
const char* Stylesheet =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:template match=\"/Deals\"><Result><xsl:for-each select=\"Deal\"><REGT>"
    "<Control><xsl:value-of select=\"DealNumber\"/></Control>"
    "<Own1LastName><xsl:value-of select=\"OwnerLastName\"/></Own1LastName>"
    "<VehVIN><xsl:value-of select=\"VehicleIdentification\"/></VehVIN>"
    "</REGT></xsl:for-each></Result></xsl:template></xsl:stylesheet>";

// The bare library calls: the input parsed, transformed and the result serialised.
bool Reference(const QByteArray& xml, const QString& sheetPath) {
    xsltStylesheetPtr sheet = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(sheetPath.toUtf8().constData()));
    if (!sheet)
        return false;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "deal.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA);
    xmlDocPtr out = doc ? xsltApplyStylesheet(sheet, doc, nullptr) : nullptr;
    xmlChar* buffer = nullptr;
    int length = 0;
    const bool ok = out && xsltSaveResultToString(&buffer, &length, out, sheet) == 0 && length > 0;
    xmlFree(buffer);
    xmlFreeDoc(out);
    xmlFreeDoc(doc);
    xsltFreeStylesheet(sheet);
    return ok;
}

// One import of a deal file into a fresh company, made in the measured child before the work.
struct TImportRun {
    QString Root;
    QByteArray File;
    QString FileName;
    TDealImportConfig Config;
    std::unique_ptr<TEncTable> Table;
    std::unique_ptr<TXMLImport> Import;

    bool Prepare() {
        const QString company = Root + "/Company 1";
        qputenv("PLATEWELL_DATA_ROOT", Root.toLocal8Bit());
        CreateLayoutTables(company, {ttReg, ttRegComm, ttRegImport});
        TModuleEnvironment env;
        env.CompanyPath = [company] { return company; };
        env.CompanyId = [] { return 1; };
        env.CommVer = [] { return QStringLiteral("V5000"); };
        TModuleEnvironment::Set(env);
        TDealImportServices services;
        services.Config = [config = Config] { return config; };
        TDealImportServices::Set(services);
        Table = std::make_unique<TEncTable>();
        Table->SetDatabaseName(company);
        Table->SetTableName("QzRegImport");
        Table->Open();
        Import = std::make_unique<TXMLImport>(Config, 1);
        Import->ImportFileName = Config.ImportDir + FileName;
        Import->Table = Table.get();
        Import->FieldsQuoted = true;  // as the Get Deals driver hands it on
        QFile file(Import->ImportFileName);
        return file.open(QIODevice::WriteOnly) && file.write(File) == File.size();
    }
    // The rows stored, or -1 when the import failed.
    int Run() {
        bool imported = false;
        try {
            imported = Import->Execute();
        } catch (const std::exception&) {  // the translator's failure, logged by the import
        }
        if (!imported) {
            QFile log(Config.ImportDir + "ImpError.log");
            log.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "the import of %s failed: %s\n", qPrintable(FileName), log.readAll().constData());
            return -1;
        }
        Table->Refresh();
        return Table->RecordCount();
    }
};

// The delimited reader's definition: the Get Deals driver's options line, then one field a line.
const char* DelimitedDefinition = "Bench,CLEAR,DOUBLE,\",\",#10,0,0,\n"
                                  "Deal,S,Control,,,,,\nLast,S,Own1LastName,,,,,\nFirst,S,Own1FirstName,,,,,\n"
                                  "VIN,S,VehVIN,,,,,\nInsurer,S,InsCo,,,,,\nStreet,S,OwnAddress1,,,,,\n"
                                  "City,S,OwnCity,,,,,\nState,S,OwnState,,,,,\nZIP,S,OwnZIP,,,,,\n";

QByteArray DelimitedFile(int& deals) {
    QByteArray out;
    deals = 0;
    for (;;) {
        const QByteArray deal = "\"T" + QByteArray::number(deals).rightJustified(8, '0') +
                                "\",\"FERRIDAY\",\"MARGARET\",\"1FTFW1ET9DFC10312\",\"EASTMOOR MUTUAL\","
                                "\"41 ORCHARD HILL RD\",\"BRAMWELL\",\"QZ\",\"04117\"\n";
        if (out.size() + deal.size() > TXMLImport::MaxDealFileBytes)
            return out;
        out += deal;
        ++deals;
    }
}

void Report(const char* route, int deals, qint64 bytes, qint64 oursKB, qint64 referenceKB, double bound, bool& passed) {
    const double fileMB = bytes / (1024.0 * 1024.0);
    const bool ok = oursKB > 0 && oursKB / 1024.0 <= bound * fileMB;
    passed = passed && ok;
    std::printf("%s: %d deals, %.1f MB  ours %.0f MB = %.1fx", route, deals, fileMB, oursKB / 1024.0, oursKB / 1024.0 / fileMB);
    if (referenceKB != 0)
        std::printf("  reference %.0f MB = %.1fx", referenceKB / 1024.0, referenceKB / 1024.0 / fileMB);
    std::printf("  bound %.0fx  %s\n", bound, oursKB < 0 ? "FAIL (not measured)" : ok ? "PASS" : "FAIL");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TLocaleFormats::SetShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    TScriptedMessages messages;
    TMessages::Install(&messages);
    xmlInitParser();
    // Where no tree is built: the delimited reader, a refused translation.
    constexpr double Bound = 10.0;
    // Small deals, the most markup per byte: libxml2's tree of such a file is about seven times
    // its text, and the result's tree stands beside it while the stylesheet runs (the bare
    // library calls take about sixteen times the file).
    constexpr double XmlBound = 17.0;
    // The translator writes each short field of the export as an element of its own on a line of
    // its own: the XML is about five times the export, and its two trees about nineteen times
    // the XML (the bare library calls on the translation take about a hundred times the export).
    constexpr double TranslatedBound = 100.0;
    bool passed = true;
    // As the other benchmark programs: a first argument not an option names the entries to run.
    const QString filter = argc > 1 && !QByteArray(argv[1]).startsWith("--") ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!filter.isEmpty() && !QStringLiteral("Deal file memory").contains(filter, Qt::CaseInsensitive))
        return 0;

    QTemporaryDir root;
    const QString dealsDir = root.filePath("deals") + "/";
    const QString program = root.filePath("program");
    QDir().mkpath(dealsDir);
    QDir().mkpath(program);
    const QString sheet = root.filePath("deals.xslt");
    QFile sheetFile(sheet);
    if (!sheetFile.open(QIODevice::WriteOnly) || sheetFile.write(Stylesheet) < 0)
        return 2;
    sheetFile.close();

    TImportRun run;
    run.Root = root.path();
    run.Config.ImportDir = dealsDir;
    run.Config.ProgramFolder = program;

    // XML of small deals, taken as it stands.
    int deals = 0;
    run.File = DealFile(deals);
    run.FileName = "deals.xml";
    run.Config.ImportXSLTFile = sheet;
    const qint64 xmlKB = PeakGrowthKB([&] { return run.Prepare(); }, [&] { return run.Run() == deals; });
    const QByteArray xml = run.File;
    const qint64 xmlReferenceKB = PeakGrowthKB([] { return true; }, [&] { return Reference(xml, sheet); });
    Report("XML deal file", deals, run.File.size(), xmlKB, xmlReferenceKB, XmlBound, passed);

    // The delimited reader, set up as the Get Deals driver sets it.
    {
        const QByteArray file = DelimitedFile(deals);
        TMarlowImport reader;
        std::unique_ptr<TEncTable> table;
        const qint64 delimitedKB = PeakGrowthKB(
            [&] {
                run.File = file;
                run.FileName = "deals.tst";
                if (!run.Prepare())
                    return false;
                QFile definition(program + "/QZ_TST.CSV");
                if (!definition.open(QIODevice::WriteOnly) || definition.write(DelimitedDefinition) < 0)
                    return false;
                definition.close();
                TfGetDeals::SetUpDelimitedReader(reader);
                reader.DataDefFilename = definition.fileName();
                reader.ImportFileName = run.Import->ImportFileName;
                reader.Table = run.Table.get();
                return true;
            },
            [&] {
                if (!reader.Execute())
                    return false;
                run.Table->Refresh();
                return run.Table->RecordCount() == deals;
            });
        Report("Delimited deal file", deals, file.size(), delimitedKB, 0, Bound, passed);
    }

    // The sample export through the shipped translator: its XML is a few times the export, so the
    // largest export imported is the one whose translation just meets the bound.
    if (!QFile::copy(QStringLiteral(PLATEWELL_BIN_DIR "/libTessel.so"), program + "/libTessel.so"))
        return 2;
    run.Config.ImportXMLFile = QStringLiteral(PLATEWELL_BIN_DIR "/Tessel/SampleExport.tdf");
    run.Config.ImportXSLTFile = QStringLiteral(PLATEWELL_BIN_DIR "/Tessel/SampleExport.xslt");
    run.Config.ImportXMLLogging = true;
    run.File = SampleExport(64 * 1024, deals);
    run.FileName = "probe.gen";
    qint64 translated = 0;
    if (run.Prepare() && run.Run() == deals)
        translated = QFileInfo(dealsDir + "Logging/probe.xml").size();
    run = TImportRun{run.Root, {}, {}, run.Config, {}, {}};
    run.Config.ImportXMLLogging = false;
    QDir(dealsDir).removeRecursively();
    QDir().mkpath(dealsDir);
    if (translated <= 0)
        return 2;
    // A translated deal in UTF-8 is a little under its UTF-16 length in characters.
    run.File = SampleExport(qint64(0.97 * TXMLImport::MaxDealFileBytes * (64 * 1024) / double(translated)), deals);
    run.FileName = "deals.gen";
    const qint64 translatedKB = PeakGrowthKB([&] { return run.Prepare(); }, [&] { return run.Run() == deals; });
    // The reference on the translation itself, as the logging copy keeps it (made in a child of
    // its own, not measured).
    QByteArray translation;
    {
        const QString copy = dealsDir + "Logging/deals.xml";
        TImportRun logged{run.Root, run.File, run.FileName, run.Config, {}, {}};
        logged.Config.ImportXMLLogging = true;
        const pid_t child = fork();
        if (child == 0)
            _exit(logged.Prepare() && logged.Run() == deals ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        QFile file(copy);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && file.open(QIODevice::ReadOnly))
            translation = file.readAll();
        QDir(dealsDir + "Logging").removeRecursively();
    }
    const QString sampleSheet = run.Config.ImportXSLTFile;
    const qint64 translatedReferenceKB =
        translation.isEmpty() ? -1 : PeakGrowthKB([] { return true; }, [&] { return Reference(translation, sampleSheet); });
    Report("Sample export, translated", deals, run.File.size(), translatedKB, translatedReferenceKB, TranslatedBound, passed);

    // The same export at the file's own bound: its translation is refused, after it is made.
    run.File = SampleExport(TXMLImport::MaxDealFileBytes, deals);
    const qint64 refusedKB = PeakGrowthKB([&] { return run.Prepare(); }, [&] { return run.Run() < 0; });
    Report("Sample export at the bound, translation refused", deals, run.File.size(), refusedKB, 0, Bound, passed);
    return passed ? 0 : 1;
}
