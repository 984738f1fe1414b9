// Translated deal XML is outside input: the XSLT step and the scan into the import table must
// not crash whatever the text, and the scan posts only well-formed results.
#include "FuzzSupport.h"

#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Database.h"
#include "dealersys/import/XMLImport.h"
#include "platform/Messages.h"

namespace {
// Made once at start and reused for every input, so each run has to leave them empty for the next.
TEncTable* Table = nullptr;
TXMLImport* Import = nullptr;
TScriptedMessages* Messages = nullptr;
QString Stylesheet;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    const QString company = FuzzSupport::Root() + QStringLiteral("/company");
    QDir().mkpath(company);
    // The table must exist in the company folder before Table opens it below.
    TDatabase::ForFolder(company).CreateTable(TMarlowLayouts::Layout(ttRegImport, QStringLiteral("Ver5000")));
    Messages = new TScriptedMessages;
    // Installed before any scan, so messages raised there go to this object instead of a message
    // box.
    TMessages::Install(Messages);
    Table = new TEncTable;
    Table->SetDatabaseName(company);
    Table->SetTableName(MarlowTableName(ttRegImport));
    Table->Open();
    TDealImportConfig config;
    config.ImportDir = FuzzSupport::Root();
    Import = new TXMLImport(config, 1);
    Import->Table = Table;
    Import->ImportFileName = FuzzSupport::Root() + QStringLiteral("/deal.kpx");
    Stylesheet = QStringLiteral(PLATEWELL_SOURCE_DIR "/tests/fixtures/dealimport/deal-map.xslt");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray xml = FuzzSupport::Bytes(data, size);
    // The transform may give no result, and then there is nothing to scan from it.
    if (const auto result = TXMLImport::TransformXSLT(xml, Stylesheet))
        Import->ScanXML(*result);
    // The raw input is scanned as well, so the scan also meets text that the stylesheet would
    // reject or reshape.
    Import->ScanXML(xml);
    // Rows and messages of this input are removed. Otherwise they would pile up over the run, and
    // a crash could depend on earlier inputs.
    Table->EmptyTable();
    Messages->Clear();
    return 0;
}
