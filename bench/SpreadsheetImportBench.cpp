// The spreadsheet road at a dealer's month-end size, offscreen: the "Import Registration"
// dialog's Import of 2,000 spreadsheet rows (template, copy, VIN decoding, a plate and a sticker
// from stock for each), the registration list's pass over the 2,000 imported deals that follows
// (stamping, VIN decoding, default import transaction type) and the entry form's close over them
// (the open deal saved, every unsent deal's plate and decal back to stock). And the XML road at
// a year's size: Get Deals of 10,000 deals of a sample-style export (translator, stylesheet, the
// copy, then the same pass). And that road as the clerk waits for it: Get Deals of a year's export
// of the sample dealer system through the shipped translator's definition and stylesheet, most of
// its VINs unknown to the decoder (the program's front end, web and local decoder, the web one
// asking the stand-in web-service library over the stand-in communications library's logon, as
// the program does), from the file to the one summary and the list read again.
// Absolute targets.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "BenchPairs.h"
#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/InitEnc.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/RegDataModule.h"
#include "external/Gatewire/GatewireSettings.h"
#include "external/Hublink32/HublinkSettings.h"
#include "external/Hublink32/HublinkUsers.h"
#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/GetDeals.h"
#include "dealersys/import/ImportRun.h"
#include "dealersys/import/dlgImportXLS.h"
#include "hostlink/HublinkLibrary.h"
#include "hostlink/vin/ActiveVinExplosion.h"
#include "hostlink/vin/MarlowVINExplosion.h"
#include "hostlink/vin/VINExplosion.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/GatewireLibrary.h"
#include "inventory/InvDM.h"
#include "inventory/InvServices.h"
#include "platform/Messages.h"
#include "platform/PlatformFolders.h"
#include "plugins/engine/ImportPlugin.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/frmRegEntry.h"
#include "registration/list/DealImport.h"
#include "registration/list/RegListModel.h"
#include "shell/CodeTables.h"
#include "shell/Global.h"
#include "shell/StringResources.h"

namespace {

constexpr int Rows = 2000;
const char* const Vin = "1HGCM82633A004352";

QString ControlOf(int i) { return QStringLiteral("X%1").arg(i, 7, 10, QLatin1Char('0')); }

constexpr int XmlDeals = 10000;

// A deal of the sample dealer system's export (external/Tessel/Sample), with the plate type and
// the price the stylesheet below maps as well; deals differ in number, odometer and price.
QByteArray SampleDeal(int i) {
    return QStringLiteral("TS%1,ST%1,I,MARLOWE,IRIS,K,MARLOWE,DEAN,41 FERN HOLLOW,HARROW BAY,QZ,00110-2231,HARLOW BAY,"
                          "1HGCM82633A004352,2003,HOND,%2,12082026,EASTMOOR CREDIT UNION,9 CIVIC SQ,EASTMOOR CITY,QZ,"
                          "00101,PC,%3\n")
        .arg(i, 5, 10, QChar(u'0'))
        .arg(15 + i % 90000)
        .arg(2000000 + i)
        .toLatin1();
}

// The check digit a VIN's ninth character should hold.
QChar CheckDigit(const QString& vin) {
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ");
    static const int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int weights[] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (vin[i].isDigit() ? vin[i].digitValue() : values[letters.indexOf(vin[i])]) * weights[i];
    return sum % 11 == 10 ? QChar(u'X') : QChar(u'0' + sum % 11);
}

// The sample dealer system's export as its shipped definition reads it (external/Tessel/Sample):
// deals TX00001 to TX10000, every eleventh with a VIN the local decoder knows, the others (9,090)
// each a VIN of its own that it does not know; half of them with a lienholder.
QByteArray UnknownVinExport() {
    static const char* const known[] = {"1FTFW1ET5RKD20031", "1HGCM8269RA020032", "2T1BURHEXRC200033"};
    QByteArray out = "DEAL,STOCK,TYPE,LAST,FIRST,MIDDLE,CO LAST,CO FIRST,ADDRESS,CITY,ST,ZIP,COUNTY,VIN,YEAR,MAKE,"
                     "ODOMETER,SALE DATE,LIEN NAME,LIEN ADDRESS,LIEN CITY,LIEN ST,LIEN ZIP\n";
    for (int i = 1; i <= XmlDeals; ++i) {
        QString vin = QStringLiteral("1FTEX1EP0RK%1").arg(i, 6, 10, QChar(u'0'));
        vin[8] = CheckDigit(vin);
        if (i % 11 == 1)
            vin = QLatin1String(known[i % 3]);
        out += QStringLiteral("TX%1,ST%1,I,MARLOWE,IRIS,K,MARLOWE,DEAN,41 FERN HOLLOW,HARROW BAY,QZ,00110-2231,HARLOW BAY,"
                              "%2,2024,FORD,%3,12082026,%4\n")
                   .arg(i, 5, 10, QChar(u'0'))
                   .arg(vin)
                   .arg(15 + i % 900)
                   .arg(i % 2 ? QStringLiteral("EASTMOOR CREDIT UNION,9 CIVIC SQ,EASTMOOR CITY,QZ,00101")
                              : QStringLiteral(",,,,"))
                   .toLatin1();
    }
    return out;
}
constexpr int UnknownVins = 9090;

const char* SampleDefinition =
    "Delimiter=,\nHeaderLines=1\nRoot=Deals\nRecord=Deal\n"
    "Field=DealNumber\nField=StockNumber\nField=BuyerType\nField=BuyerLastName\nField=BuyerFirstName\n"
    "Field=BuyerMiddleName\nField=CoBuyerLastName\nField=CoBuyerFirstName\nField=Address\nField=City\n"
    "Field=State\nField=Zip\nField=County\nField=VIN\nField=ModelYear\nField=Make\nField=Odometer\n"
    "Field=SaleDate\nField=LienholderName\nField=LienholderAddress\nField=LienholderCity\n"
    "Field=LienholderState\nField=LienholderZip\nField=PlateType\nField=Price\n";

const char* SampleStylesheet = R"xsl(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" indent="yes" encoding="UTF-8"/>
  <xsl:template match="/Deals">
    <Result>
      <xsl:for-each select="Deal">
        <REGT>
          <Control><xsl:value-of select="DealNumber"/></Control>
          <Own1Type><xsl:value-of select="BuyerType"/></Own1Type>
          <Own1LastName><xsl:value-of select="BuyerLastName"/></Own1LastName>
          <Own1FirstName><xsl:value-of select="BuyerFirstName"/></Own1FirstName>
          <Own1MiddleName><xsl:value-of select="BuyerMiddleName"/></Own1MiddleName>
          <Own2LastName><xsl:value-of select="CoBuyerLastName"/></Own2LastName>
          <Own2FirstName><xsl:value-of select="CoBuyerFirstName"/></Own2FirstName>
          <OwnAddress1><xsl:value-of select="Address"/></OwnAddress1>
          <OwnCity><xsl:value-of select="City"/></OwnCity>
          <OwnState><xsl:value-of select="State"/></OwnState>
          <OwnZIP><xsl:value-of select="translate(Zip, '-', '')"/></OwnZIP>
          <OwnCounty><xsl:value-of select="County"/></OwnCounty>
          <VehVIN><xsl:value-of select="VIN"/></VehVIN>
          <VehYear><xsl:value-of select="ModelYear"/></VehYear>
          <VehMake><xsl:value-of select="Make"/></VehMake>
          <VehOdom><xsl:value-of select="Odometer"/></VehOdom>
          <NotaryDate><xsl:value-of select="concat(substring(SaleDate, 5, 4), substring(SaleDate, 1, 4))"/></NotaryDate>
          <PlateType><xsl:value-of select="PlateType"/></PlateType>
          <Cost><xsl:value-of select="Price"/></Cost>
          <xsl:choose>
            <xsl:when test="normalize-space(LienholderName) != ''">
              <LienNames>1</LienNames>
              <Lien1LastName><xsl:value-of select="LienholderName"/></Lien1LastName>
              <Lien1Address><xsl:value-of select="LienholderAddress"/></Lien1Address>
              <Lien1City><xsl:value-of select="LienholderCity"/></Lien1City>
              <Lien1State><xsl:value-of select="LienholderState"/></Lien1State>
              <Lien1ZIP><xsl:value-of select="LienholderZip"/></Lien1ZIP>
            </xsl:when>
            <xsl:otherwise><LienNames>N</LienNames></xsl:otherwise>
          </xsl:choose>
        </REGT>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>
)xsl";

void WriteFile(const QString& path, const QByteArray& content) {
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(content);
}

struct TStation {
    QTemporaryDir Dir;
    TModuleEnvironment Env;
    TInitEnc Init{QStringLiteral("A1B2C3D4E5F60718")};
    QString CompanyPath;
    TModuleHandle Edition = 0, Common = 0;
    std::unique_ptr<TGlobal> Settings;
    std::unique_ptr<TInvDM> Inventory;
    std::unique_ptr<TRegDataModule> Dm;
    TImportPlugin Plugin;
    // Beside the program as the XML road needs it: the translator (the build's), nothing else.
    QString ProgramFolder;

    TStation() {
        qputenv("PLATEWELL_DATA_ROOT", Dir.path().toLocal8Bit());
        Env.DataPath = Dir.path() + "/DATA";
        Env.TblsPath = Dir.path() + "/TBLS";
        Env.BasePath = Dir.path() + "/DATA/BASE";
        CompanyPath = Env.CompanyFolder(1);
        Env.CompanyPath = [this] { return CompanyPath; };
        Env.CompanyId = [] { return 1; };
        Env.MarlowCode = [] { return QStringLiteral("MC000001"); };
        Env.DMVLicense = [] { return QStringLiteral("D12345"); };
        Env.UserId = [] { return QStringLiteral("CLERK1"); };
        Env.CommVer = [] { return QStringLiteral("V5000"); };
        Env.RegProcType = [] { return 1; };
        TModuleEnvironment::Set(Env);
        TInitEnc::Install(&Init);
        TInvServices::Set(TInvServices());
        CreateLayoutTables(Env.DataPath, {ttCompany, ttOwner, ttLien, ttDealer, ttInsco, ttInvSel, ttInvMask});
        CreateLayoutTables(CompanyPath,
                           {ttReg, ttReg2, ttRegComm, ttReg2Comm, ttRegImport, ttInquiry, ttInqReg, ttInqArchive,
                            ttDefaultTemplates, ttDefaults, ttConsDealer, ttQADebitFee, ttIvMaster, ttIvDetail,
                            ttStations, ttNivaPos, ttNivaPosWip, ttNivaInvPos, ttNivaPosTmp, ttNivaInvxList,
                            ttInvPoComm});
        CreateLayoutTables(Env.TblsPath, {ttMake, ttBody});
        TDatabase::ForFolder(Env.TblsPath).CreateTable(TMarlowLayouts::ZipCodesLayout());
        TDatabase& data = TDatabase::ForFolder(Env.DataPath);
        data.ExecSQL("INSERT INTO QzIvSelect (IvSelectIdCode, IvTagType, IvTagCode, IvDescription, IvBeginTemplate, "
                     "IvEndTemplate) VALUES (1, 'P', 'RP3', 'REGULAR PLATE', 'aaa9999', 'zzz9999'), "
                     "(3, 'Y', 'Y27', 'YEAR DECAL 2027', '9999999', '9999999')");
        TDatabase& company = TDatabase::ForFolder(CompanyPath);
        company.ExecSQL("INSERT INTO QzDfTmpl (Id, Description) VALUES (1, 'Standard')");
        company.ExecSQL("INSERT INTO QzDefault (TemplateId, FieldName, DefaultValue) VALUES (1, 'VehColor', 'RED')");
        company.ExecSQL("INSERT INTO QzStations (Name, IvSecurityCode, IvTerminalId) VALUES ('Main', 'SEC00001', "
                        "'TERM0001')");

        Settings = std::make_unique<TGlobal>();
        Settings->SetImportExt(QStringLiteral("XLS"));
        Settings->SetImportDir(Dir.path() + "/deals");
        Settings->SetFileImpDefaultImportTransType(QStringLiteral("N"));
        Inventory = std::make_unique<TInvDM>();
        Inventory->OpenTables();
        Inventory->OpenPosTables();
        Inventory->UpdateInvTables("AAA0001", "AAA2500", QString(), "RP3", 2500);
        Inventory->UpdateInvTables("0000001", "0002500", QString(), "Y27", 2500);

        const QString bin = TPlatformFolders::ProgramFolder() + "/../bin";
        Edition = LoadStringLibrary(bin, "PlatewellSr.DLL");
        Common = LoadStringLibrary(bin, "MarlowCOMST.DLL");
        TEditorServices editor;
        editor.CodeTable = [this](const QString& table, int flag, bool mapList) {
            return ReadCodeTable(Edition, Common, table, flag, mapList);
        };
        TEditorServices::Set(editor);
        ProgramFolder = Dir.path() + "/program";
        QDir().mkpath(ProgramFolder);
        QFile::link(bin + "/libTessel.so", ProgramFolder + "/libTessel.so");
        WriteFile(Dir.path() + "/sample.tdf", SampleDefinition);
        WriteFile(Dir.path() + "/sample.xslt", SampleStylesheet);
        WireAsTheProgram();
        Dm = std::make_unique<TRegDataModule>();
    }

    // The state before a Get Deals of the XML road: the deal file in the import folder, the
    // station set up for it, no registration.
    void FreshXmlFile(const QByteArray& file) {
        TDatabase& db = TDatabase::ForFolder(CompanyPath);
        TTransaction tx(db);
        db.ExecSQL("DELETE FROM QzRegt");
        db.ExecSQL("DELETE FROM QzRegt2");
        db.ExecSQL("DELETE FROM QzRegImport");
        tx.Commit();
        Settings->SetImportExt(QStringLiteral("GEN"));
        Settings->SetImportXMLFile(Dir.path() + "/sample.tdf");
        Settings->SetImportXSLTFile(Dir.path() + "/sample.xslt");
        QDir().mkpath(Dir.path() + "/deals");
        WriteFile(Dir.path() + "/deals/BENCH.GEN", file);
    }

    // The sample dealer system's export in the import folder with the shipped translator's
    // definition and stylesheet set up, no registration.
    void FreshSampleExport(const QByteArray& file) {
        FreshXmlFile(file);
        const QString shipped = TPlatformFolders::ProgramFolder() + "/../bin/Tessel/";
        Settings->SetImportXMLFile(shipped + "SampleExport.tdf");
        Settings->SetImportXSLTFile(shipped + "SampleExport.xslt");
    }

    // Get Deals as the registration list runs it (TfrmRegList::actGetDealsExecute): the driver,
    // the stamping and decoding of the imported deals, the list read again when the deals are
    // opened, then the one summary; the VINs through the program's local decoder.
    QStringList ClerkGetDeals() {
        if (!LocalDecoder) {
            const QString bin = TPlatformFolders::ProgramFolder() + "/../bin";
            LogOn(bin);
            TPolkVIN::SetFolders(bin, Dir.path());
            LocalDecoder = std::make_unique<TVINExplosion>();
            WebDecoder = std::make_unique<TMarlowVINExplosion>();
            Decoder = std::make_unique<TActiveVinExplosion>(LocalDecoder.get(), WebDecoder.get());
            Decoder->SetQuiet(true);
        }
        TDealImportServices imports = TDealImportServices::Current();
        const TDealImportServices asWired = imports;
        imports.DecodeVin = [this](const QString& vin, TVinAnswer& answer) {
            answer = Decoder->Decode(vin);
            return true;
        };
        TDealImportServices::Set(imports);
        TDealImport import(*Dm, Plugin);
        const QStringList controls = import.GetDeals([this](const QStringList&) {
            List.Load(Dm->Databases().Company(), QStringLiteral("QzRegt"), false);
        });
        TDealImportServices::Set(asWired);
        return controls;
    }
    // The station after the clerk's logon (TMainForm::CacheCredentials): the stand-in
    // communications library with its user signed on, the credentials cached, the stand-in
    // web-service library loaded from the program's folder.
    void LogOn(const QString& bin) {
        const THublinkSettings hublink(Dir.path() + "/Hublink32/Hublink32.ini");
        if (!THublinkUsers(hublink).AddUser("CMF01", "CLERK", "secret1") || !Hublink.Load(bin + "/libHublink32.so") ||
            !Gatewire.Load(bin + "/libGatewire.so"))
            throw std::runtime_error("the stand-in libraries could not be set up");
        TCacheValues::SetLibrary(&Hublink);
        TGatewireLibrary::Install(&Gatewire);
        if (!Hublink.PreAuthenticate("CMF01", "CLERK", "secret1", "1.0", "root") ||
            !TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "secret1", "root"))
            throw std::runtime_error("the stand-in logon was refused");
        TCacheValues::ResetHublinkTicket(true);
    }
    THublinkLibrary Hublink;
    TGatewireLibrary Gatewire;
    // The requests the stand-in web-service library has counted in its settings.
    int ServiceCalls() const { return TGatewireSettings().Number("Calls/Vintelligence", 0); }
    std::unique_ptr<TVINExplosion> LocalDecoder;
    std::unique_ptr<TMarlowVINExplosion> WebDecoder;
    std::unique_ptr<TActiveVinExplosion> Decoder;
    TRegListModel List;

    // Get Deals as the program runs it on the XML road: the driver, then the list's pass.
    QStringList XmlGetDeals() {
        TfGetDeals driver;
        driver.Execute();
        PassAfterExit(driver.ControlList);
        return driver.ControlList;
    }

    ~TStation() {
        Decoder.reset();
        WebDecoder.reset();
        LocalDecoder.reset();
        FreeCacheValues();
        TCacheValues::SetLibrary(nullptr);
        TGatewireLibrary::Install(nullptr);
        Dm.reset();
        Inventory.reset();
        TRegEntryServices::Set(TRegEntryServices());
        TRegImportServices::Set(TRegImportServices());
        TDealImportServices::Set(TDealImportServices());
        TEditorServices::Set(TEditorServices());
        TInitEnc::Install(nullptr);
        for (const QString& folder : {Env.DataPath, CompanyPath, Env.TblsPath})
            TDatabase::Release(folder);
    }

    // The hooks as the program fills them (app/window/DealWiring.cpp): settings read afresh,
    // the inventory data module, a decoder that knows the deals' VIN.
    void WireAsTheProgram() {
        TGlobal* s = Settings.get();
        TDealImportServices imports;
        imports.Config = [s, program = ProgramFolder] {
            TDealImportConfig c;
            c.ImportDir = s->ImportDir();
            c.ImportExt = s->ImportExt();
            c.ImportOrvinType = s->ImportOrvinType();
            c.ImportXMLFile = s->ImportXMLFile();
            c.ImportXSLTFile = s->ImportXSLTFile();
            c.ImportXMLLogging = s->ImportXMLLogging();
            c.ImportDialogSetting = s->ImportDialogSetting();
            c.ImportRetainDeals = s->ImportRetainDeals();
            c.ImportDialogSelection = s->ImportDialogSelection();
            c.FileImpDefaultImportTransType = s->FileImpDefaultImportTransType();
            c.DirectImpDefaultImportTransType = s->DirectImpDefaultImportTransType();
            c.ProgramFolder = program;
            c.ImportOrigin = s->GetRoyaltyCalcFlag(c.ImportExt);
            c.StateCodeforOrvin = s->StateCodeforOrvin();
            c.DirectImpDefaultImportBy = s->DirectImpDefaultImportBy();
            c.TemplateOption = s->TemplateOption();
            c.LastTemplateUsed = s->LAstTemplateUSed();
            return c;
        };
        imports.DecodeVin = [](const QString& vin, TVinAnswer& answer) {
            answer = TVinAnswer();
            answer.CompletelyValid = vin == QLatin1String(Vin);
            answer.Make = QStringLiteral("HOND");
            answer.Body = QStringLiteral("4D");
            answer.Year = QStringLiteral("2003");
            answer.Model = QStringLiteral("ACCORD");
            answer.VehType = QStringLiteral("P");
            return true;
        };
        imports.InvGet = [](const QString& tagCode, QString& serial, QString& itemId, bool presearch) {
            return TInvDM::Instance()->InvGet(tagCode, serial, itemId, presearch);
        };
        imports.InvUpdate = [](const QString& status, const QString& serial, const QString& tagCode,
                               const QDateTime& when, const QString& control, const QString& reason) {
            return TInvDM::Instance()->InvUpdate(status, serial, tagCode, when, control, reason);
        };
        TDealImportServices::Set(imports);

        TRegImportServices list;
        list.ImportExt = [s] { return s->ImportExt(); };
        list.ImportOrvinType = [s] { return s->ImportOrvinType(); };
        list.ImportXSLTFile = [s] { return s->ImportXSLTFile(); };
        list.ImportDir = [s] { return s->ImportDir(); };
        list.ImportLastTemplateId = [s] { return s->ImportLastTemplateId(); };
        list.ImportDialogSelection = [s] { return s->ImportDialogSelection(); };
        list.RegProcType = [s] { return s->RegProcType(); };
        list.RoyaltyCalcFlag = [s](const QString& ext) { return s->GetRoyaltyCalcFlag(ext); };
        list.RunGetDeals = [](bool, const TImportStamp&, QStringList& controls) {
            TfGetDeals driver;
            driver.Execute();
            controls = driver.ControlList;
            return !controls.isEmpty();
        };
        list.NewDealFinisher = [] {
            auto driver = std::make_shared<TfGetDeals>();
            return TRegImportServices::TDealFinisher{[driver](TDataSet& reg) { driver->SetVINExplosion(reg); },
                                                     [driver](TDataSet& reg) { driver->ImportTransType(reg); }};
        };
        TRegImportServices::Set(list);

        TRegEntryServices entry;
        entry.InqPrint = [] { return 2; };
        entry.SetInqPrint = [](int) {};
        entry.GetNameInquiry = [](TInqRec&) { return false; };
        entry.CompanyType = [] { return QStringLiteral("D"); };
        entry.NewVinDecoder = [] {
            return TRegEntryServices::TVinDecoder([](const QString& vin, TVinAnswer& answer, bool) {
                if (vin != QLatin1String(Vin))
                    return false;
                answer.CompletelyValid = true;
                answer.Make = QStringLiteral("HOND");
                answer.Body = QStringLiteral("4D");
                answer.Year = QStringLiteral("2003");
                answer.Model = QStringLiteral("ACCORD");
                return true;
            });
        };
        TRegEntryServices::Set(entry);
    }

    // The state before the dialog's Import: 2,000 spreadsheet rows, no registration, every
    // plate and sticker available.
    void FreshRows() {
        Settings->SetImportExt(QStringLiteral("XLS"));
        Settings->SetImportXMLFile(QString());
        Settings->SetImportXSLTFile(QString());
        TDatabase& db = TDatabase::ForFolder(CompanyPath);
        TTransaction tx(db);
        db.ExecSQL("DELETE FROM QzRegt");
        db.ExecSQL("DELETE FROM QzRegt2");
        db.ExecSQL("DELETE FROM QzRegImport");
        db.ExecSQL("UPDATE QzIvDetail SET IvStat = 'A', IvControlID = NULL");
        db.ExecSQL("UPDATE QzIvMaster SET IvAvailable = IvCount, IvUnassigned = 0, IvAssigned = 0");
        db.ExecSQL(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO QzRegImport (Control, MsgInd, TransactionStatus, TransType, PlateIssueDate, "
                       "PlateType, Own1Type, Own1FirstName, Own1LastName, OwnNames, OwnAddress1, OwnCity, OwnState, "
                       "OwnZIP, VehVIN, VehicleStatus, Cost) SELECT 'X' || substr('0000000' || n.i, -7), 'XLSC', 'I', "
                       "'PEND', '20260615', 'RP3', 'I', 'MARGARET', 'FERRIDAY', '1', '41 ORCHARD HILL RD', "
                       "'BRAMWELL', 'QZ', '04117', '%2', 'N', '2899500' FROM n")
                       .arg(Rows - 1)
                       .arg(QLatin1String(Vin)));
        tx.Commit();
        Inventory->TablesChanged();
    }

    // The dialog's Import of every listed row; the copied control numbers.
    QStringList DialogImport() {
        TdlgImportXLS dialog(CompanyPath, QStringLiteral("Control,Own1Type,Own1LastName,Own1FirstName,TEMP,Own2LastName,VehVIN")
                                              .split(u','));
        dialog.Fill();
        dialog.List()->selectAll();
        dialog.ImportSelected();
        return dialog.ControlList();
    }

    // The registration list's pass after the dialog's Exit.
    void PassAfterExit(const QStringList& controls) {
        TDealImport import(*Dm, Plugin);
        Dm->RegSelList = controls;
        import.StampImportedDeals(controls);
        import.DecodeImportedVins(controls);
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TScriptedMessages messages;
    TMessages::Install(&messages);
    int result = 0;
    {
        TStation station;
        QStringList copied;
        TBenchPairs pairs;
        // At least 2,000 deals a second: 10,000 within 5 s.
        QByteArray sample = "DEAL,STOCK,TYPE,LAST,FIRST,MIDDLE,CO LAST,CO FIRST,ADDRESS,CITY,ST,ZIP,COUNTY,VIN,YEAR,MAKE,"
                            "ODOMETER,SALE DATE,LIEN NAME,LIEN ADDRESS,LIEN CITY,LIEN ST,LIEN ZIP,PLATE TYPE,PRICE\n";
        for (int i = 0; i < XmlDeals; ++i)
            sample += SampleDeal(i);
        pairs.Add(TBenchPairs::Absolute(
            "Get Deals: 10,000 XML deals", 5000,
            [&] {
                if (const qsizetype got = station.XmlGetDeals().size(); got != XmlDeals) {
                    std::cerr << got << " of " << XmlDeals << " XML deals imported\n";
                    result = 1;
                }
            },
            [&] { station.FreshXmlFile(sample); }));
        // The clerk's road, as long as the one above may take: the decoder's misses go to the
        // import log and the summary, which the clerk answers No (not to open the log).
        const QByteArray unknownVins = UnknownVinExport();
        QString summary;
        QStringList unexpected;  // boxes other than the clerk's road's summary
        auto keepUnexpected = [&] {
            for (const TScriptedMessages::TShown& shown : messages.Shown())
                if (shown.Text != summary)
                    unexpected << shown.Text;
            messages.Clear();
        };
        pairs.Add(TBenchPairs::Absolute(
            "Get Deals: 10,000 XML deals of the sample export, 9,090 VINs unknown, to the summary and the list", 5000,
            [&] {
                const int before = station.ServiceCalls();
                const qsizetype got = station.ClerkGetDeals().size();
                summary = messages.Shown().isEmpty() ? QString() : messages.Shown().last().Text;
                // Each distinct VIN of the run is asked of the stand-in service once.
                const int asked = station.ServiceCalls() - before;
                if (got != XmlDeals || station.List.rowCount() != XmlDeals ||
                    !summary.startsWith(TImportRun::SummaryText(XmlDeals, UnknownVins)) || asked < UnknownVins + 3) {
                    std::cerr << got << " of " << XmlDeals << " deals imported, " << station.List.rowCount()
                              << " listed, " << asked << " VIN requests, summary: " << summary.toStdString() << '\n';
                    result = 1;
                }
            },
            [&] {
                station.FreshSampleExport(unknownVins);
                QFile::remove(station.Dir.path() + "/deals/ImpError.log");
                keepUnexpected();
                messages.QueueAnswer(mrNo);
            }));
        pairs.Add(TBenchPairs::Absolute(
            "spreadsheet import of 2,000 rows", 2000,
            [&] {
                copied = station.DialogImport();
                if (copied.size() != Rows)
                    result = 1;
            },
            [&] { station.FreshRows(); }));
        pairs.Add(TBenchPairs::Absolute(
            "spreadsheet import: the pass after Exit over 2,000 imported deals", 2000,
            [&] { station.PassAfterExit(copied); },
            [&] {
                station.FreshRows();
                copied = station.DialogImport();
            }));
        std::unique_ptr<TfrmRegEntry> form;
        // What the close did, checked before the next repetition: every plate and sticker back.
        bool closed = false;
        auto reserved = [&station] {
            return TDatabase::ForFolder(station.CompanyPath)
                .SelectValue("SELECT COUNT(*) FROM QzIvDetail WHERE IvStat <> 'A'")
                .toInt();
        };
        auto checkClose = [&] {
            if (closed && reserved() != 0) {
                std::cerr << reserved() << " items still reserved after the entry form's close\n";
                result = 1;
            }
            closed = false;
        };
        pairs.Add(TBenchPairs::Absolute(
            "spreadsheet import: the entry form's close after 2,000 imported deals", 1000,
            [&] {
                form->close();
                form.reset();
                closed = true;
            },
            [&] {
                checkClose();
                form.reset();
                station.FreshRows();
                copied = station.DialogImport();
                station.PassAfterExit(copied);
                station.Dm->RegSelList = copied;
                station.Dm->RegSelStatus.clear();
                for (int i = 0; i < copied.size(); ++i)
                    station.Dm->RegSelStatus << int(u'I');
                form = std::make_unique<TfrmRegEntry>(*station.Dm);
                form->FormActivate();
            }));
        const int run = pairs.Run(argc, argv);
        // The summary of the clerk's road was checked there; any other box is a fault.
        keepUnexpected();
        if (!unexpected.isEmpty()) {
            std::cerr << unexpected.size() << " message boxes shown, the first: " << unexpected.first().toStdString()
                      << '\n';
            result = 1;
        }
        if (run != 0)
            result = run;
        checkClose();
        if (copied.size() != Rows) {
            std::cerr << copied.size() << " rows copied\n";
            result = 1;
        }
    }
    TMessages::Install(nullptr);
    if (!messages.Shown().isEmpty()) {
        std::cerr << messages.Shown().size() << " message boxes shown, the first: "
                  << messages.Shown().first().Text.toStdString() << '\n';
        result = 1;
    }
    return result;
}
