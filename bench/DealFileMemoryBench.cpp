// Memory while a deal file at its 16 MB bound is read: the XML route (parse, stylesheet, scan
// and rows stored) on a generated file just under the bound. Each measurement runs in a child
// process of its own, whose peak resident memory is reset just before the work starts; the
// growth is printed beside the file's size and the bound of ten times that size, and beside the
// reference: the bare library calls (parse, transform, serialise) on the same file.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "common/LayoutTables.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Database.h"
#include "database/modules/ModuleEnvironment.h"
#include "dealersys/import/DealImportServices.h"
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TLocaleFormats::SetShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    TScriptedMessages messages;
    TMessages::Install(&messages);
    xmlInitParser();

    int deals = 0;
    const QByteArray xml = DealFile(deals);
    QTemporaryDir root;
    const QString sheet = root.filePath("deals.xslt");
    QFile sheetFile(sheet);
    if (!sheetFile.open(QIODevice::WriteOnly) || sheetFile.write(Stylesheet) < 0)
        return 2;
    sheetFile.close();
    const QString company = root.filePath("Company 1");
    const QString deals_dir = root.filePath("deals");
    QDir().mkpath(deals_dir);

    std::unique_ptr<TEncTable> table;
    std::unique_ptr<TXMLImport> import;
    auto prepare = [&] {
        qputenv("PLATEWELL_DATA_ROOT", root.path().toLocal8Bit());
        CreateLayoutTables(company, {ttReg, ttRegComm, ttRegImport});
        TModuleEnvironment env;
        env.CompanyPath = [company] { return company; };
        env.CompanyId = [] { return 1; };
        env.CommVer = [] { return QStringLiteral("V5000"); };
        TModuleEnvironment::Set(env);
        TDealImportConfig config;
        config.ImportDir = deals_dir + "/";
        config.ImportXSLTFile = sheet;
        TDealImportServices services;
        services.Config = [config] { return config; };
        TDealImportServices::Set(services);
        table = std::make_unique<TEncTable>();
        table->SetDatabaseName(company);
        table->SetTableName("QzRegImport");
        table->Open();
        import = std::make_unique<TXMLImport>(config, 1);
        import->ImportFileName = deals_dir + "/deals.xml";
        import->Table = table.get();
        QFile file(import->ImportFileName);
        return file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size();
    };
    auto ours = [&] {
        if (!import->Execute()) {
            QFile log(deals_dir + "/ImpError.log");
            log.open(QIODevice::ReadOnly);
            std::fprintf(stderr, "XML route: the import failed: %s\n", log.readAll().constData());
            return false;
        }
        table->Refresh();
        if (table->RecordCount() == deals)
            return true;
        std::fprintf(stderr, "XML route: %d rows stored of %d deals\n", table->RecordCount(), deals);
        return false;
    };
    const qint64 oursKB = PeakGrowthKB(prepare, ours);
    const qint64 referenceKB = PeakGrowthKB([] { return true; }, [&] { return Reference(xml, sheet); });

    const double fileMB = xml.size() / (1024.0 * 1024.0);
    const double bound = 10.0;
    const bool passed = oursKB > 0 && oursKB / 1024.0 <= bound * fileMB;
    std::printf("XML route: %d deals, %.1f MB  ours %.0f MB = %.1fx  reference %.0f MB = %.1fx  bound %.0fx  %s\n", deals,
                fileMB, oursKB / 1024.0, oursKB / 1024.0 / fileMB, referenceKB / 1024.0, referenceKB / 1024.0 / fileMB,
                bound, oursKB < 0 ? "FAIL (not measured)" : passed ? "PASS" : "FAIL");
    return passed ? 0 : 1;
}
