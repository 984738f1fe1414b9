#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "DealImportFixture.h"
#include "common/ModalCloser.h"
#include "database/catalogue/ImportBounds.h"
#include "database/crypto/DealFileScrambler.h"
#include "dealersys/import/GetDeals.h"
#include "dealersys/import/ImportRun.h"
#include "dealersys/import/dlgImportXML.h"
#include "dealersys/import/frmOrvinDirectImport.h"
#include "database/modules/ImportStamp.h"
#include "platform/DiskSpace.h"
#include "hostlink/webservices/OrvinParams.h"
#include "plugins/engine/DataDefinition.h"
#include "plugins/engine/Flavour.h"

// One table over every import route: the same deals, each written in its route's form, pass
// the one check before anything is stored. A deal is stored as its file holds it or refused by
// name in the run's summary; a file that stops is named with the deal it stopped at and kept;
// the rows a workbook left in the import table stay the spreadsheet dialog's on every route.
namespace {

using TDeal = QMap<QString, QString>;

const QString LongName = QString("QUARTERMAINE").repeated(5);  // 60 letters; the column holds 45

TDeal Deal(const QString& control, const QString& first, const QString& last, const QString& street) {
    return {{"Control", control},     {"Own1Type", "I"},          {"OwnNames", "1"},
            {"Own1FirstName", first}, {"Own1LastName", last},     {"OwnAddress1", street},
            {"OwnCity", "BRAMWELL"},  {"OwnState", "QZ"},         {"OwnZIP", "04117"},
            {"VehVIN", "1FTFW1ET9DFC10312"}, {"VehYear", "2013"}, {"VehMake", "FORD"},
            {"VehOdom", "000512"},    {"Cost", "2899500"}};
}

// Rows 1, 2 and 7 good (2 with an apostrophe and a comma; 1 names its county, 2 gives its
// number, 7 names one the county table does not know, which routes that carry a county refuse), 3 a number that is none, 4 a name
// longer than its column, 5 without a control number, 6 only four fields; 8 good, after 3.
struct TRow {
    TDeal Values;
    int Fields = 0;  // only this many leading fields of the layout (0: all)
};
QList<TRow> DealRows(int first, int last) {
    QList<TRow> all;
    all << TRow{Deal("RT000001", "MARGARET", "FERRIDAY", "41 ORCHARD HILL RD")};
    all.last().Values["OwnCounty"] = "Alder";
    all << TRow{Deal("RT000002", "DESMOND", "O'BRIEN-SMITH", "7 KESTREL LN, APT 2")};
    all.last().Values["OwnCounty"] = "07";
    TDeal bad = Deal("RT000003", "WALTER", "PRYCE", "1200 RIVER RD");
    bad["VehYear"] = "20A9";
    bad["Cost"] = "12A50";
    all << TRow{bad};
    all << TRow{Deal("RT000004", "LONG", LongName, "9 HARBOR ST")};
    all << TRow{Deal("", "NOBODY", "EMPTY", "1 NOWHERE RD")};
    all << TRow{Deal("RT000006", "SHORT", "ROWSIX", "6 SIX ST"), 4};
    all << TRow{Deal("RT000007", "EDITH", "PRYCE", "1200 RIVER RD")};
    all.last().Values["OwnCounty"] = "LARCH";
    all << TRow{Deal("RT000008", "OTTO", "LANE", "8 EIGHT ST")};
    return all.mid(first - 1, last - first + 1);
}

enum class TRoute { Plugin, Xml, Direct };

struct TRouteCase {
    const char* Name;
    TRoute Route;
    const char* Ext;
    QStringList Stored;   // control numbers in the registrations
    QStringList Told;     // texts the summary holds
    QStringList Kept;     // deal files left in the import folder
    bool County = false;  // the route carries the owner's county
};

const QString UnknownCounty = "Deal RT000007";
const QString UnknownCountyWhy = "OwnCounty holds \"LARCH\", which is no county of the county table";

class ImportRoutes : public TDealImportTest, public ::testing::WithParamInterface<TRouteCase> {
protected:
    void SetUp() override {
        TDealImportTest::SetUp();
        // What the spreadsheet dialog left: one row it refused, one waiting to be imported.
        AddRow("QzRegImport", {{"Control", "XS000001"}, {"MsgInd", "XLSC"}, {"Cost", "12A50"}});
        AddRow("QzRegImport", {{"Control", "XS000002"}, {"MsgInd", "XLSC"}, {"Own1LastName", "WAITING"}});
        TImportBounds::SetCounties({{"01", "Alder"}, {"07", "Greystone"}});
        // The default template every imported deal takes with its stamp.
        TDatabase& db = TDatabase::ForFolder(Company);
        db.CreateTable(TMarlowLayouts::Layout(ttDefaults, "Ver5000"));
        db.ExecSQL("INSERT INTO QzDefault (TemplateID, TableName, FieldName, DefaultValue) "
                   "VALUES (1, 'QZREGT.DB', 'VehFuel', 'G')");
    }
    void TearDown() override {
        TImportBounds::SetCounties({});
        TDealImportTest::TearDown();
    }

    // A deal file of a plug-in's dealer system, laid out by its definition file.
    QByteArray PluginFile(const QString& ext, const QList<TRow>& rows, const QString& name) {
        QFile def(CUImport::TDataDefinition::FileFor(BinFolder() + "/IMPORT", ext));
        EXPECT_TRUE(def.open(QIODevice::ReadOnly)) << ext.toStdString();
        const auto definition = CUImport::TDataDefinition::Parse(def.readAll());
        EXPECT_TRUE(definition.has_value());
        const CUImport::TDefinitionHeader& h = definition->Header;
        const bool ucs = ext == "UCS";
        QByteArray out;
        // The tagged export: a header line, then a deal line for each deal, ended by CR LF.
        const QByteArray end = ucs ? QByteArray("\r\n") : QByteArray(1, h.RecordDelimiter);
        if (ucs)
            out += "HEADER:,\"D1047\",\"Harbor Motors\",20261201" + end;
        for (int i = 0; i < h.HeaderNo; ++i)
            out += "Deal number,Buyer" + end;
        for (const TRow& row : rows) {
            QByteArray record;
            int n = 0;
            for (const CUImport::TDefinitionLine& line : definition->Lines) {
                if (row.Fields && n >= row.Fields)
                    break;
                QString value = row.Values.value(line.FieldName);
                // The tagged export names a buyer "LAST, FIRST" in its lessee column.
                if (ucs && line.FieldName == "Own1LastName")
                    value.clear();
                if (ucs && line.FieldName == "LeaseName")
                    value = row.Values.value("Own1LastName") + ", " + row.Values.value("Own1FirstName");
                if (ucs && n == 0) {
                    ++n;
                    continue;  // the dealer field comes from the header line
                }
                if (h.FixedLen) {
                    record = record.leftJustified(line.Column - 1, ' ');
                    record += value.toLatin1().leftJustified(line.Length, ' ', true);
                } else {
                    if (n > (ucs ? 1 : 0))
                        record += h.FieldDelimiter;
                    record += h.QuoteChar ? h.QuoteChar + value.toLatin1() + h.QuoteChar : value.toLatin1();
                }
                ++n;
            }
            out += (ucs ? "DEAL DATA:" : "") + record + end;
        }
        if (!h.Encrypted || ucs)
            return out;
        const TDealFileScrambler scrambler;
        if (ext == "KPX") {
            scrambler.ScrambleFixedKey(out);
            return out;
        }
        (void)name;
        return scrambler.ScrambleHeaderKey(out, "abcdefghijkl");
    }

    void RunPlugin(const QString& ext) {
        for (const auto& [name, first, last] : {std::tuple{"A", 1, 7}, std::tuple{"B", 3, 8}}) {
            QList<TRow> rows = DealRows(first, last);
            if (QString(name) == "B")
                rows = {DealRows(3, 3)[0], DealRows(8, 8)[0]};
            else
                rows.removeAt(2);
            const QString file = QStringLiteral("%1.%2").arg(name, ext);
            WriteFile(ImportDir + "/" + file, PluginFile(ext, rows, file));
        }
        TImportRun run(ImportDir);
        CUImport::TImportArgs args{QString(), Company, "DLR00042", ImportDir, "2.4.1", 1};
        args.Stamp = Stamp;
        const CUImport::TFlavour& flavour = *CUImport::TFlavour::Find(ext);
        // A flavour that imports the file the clerk picks is given each file in turn.
        for (const char* name : {"A", "B"}) {
            const QString picked = QStringLiteral("%1/%2.%3").arg(ImportDir, name, ext);
            CUImport::RunImportFiles(flavour, args, BinFolder() + "/IMPORT", Messages, {},
                                     [picked](const QString&, const QString&) { return picked; });
            if (!flavour.OpenDialog)
                break;
        }
        Summary = run.Refusals().join("\n");
    }

    void RunXml() {
        InstallLibrary("libpw_TestTranslator.so", "libTessel.so");
        Config.ImportExt = "KPX";
        Config.ImportOrigin = "KPXX";
        Config.ImportXMLFile = WriteFile(TempPath("kpx.def"), "definition");
        Config.ImportDialogSetting = true;
        Config.ImportDialogSelection = "Control,Own1Type,Own1LastName,Own1FirstName,TEMP,Own2LastName,VehVIN";
        const QStringList fields{"Control", "Own1FirstName", "Own1LastName", "OwnAddress1", "VehVIN", "VehYear", "VehOdom", "Cost", "OwnCounty"};
        QByteArray xslt = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                          "<xsl:template match=\"/Deals\"><Result><xsl:for-each select=\"Deal\"><REGT>";
        for (int i = 0; i < fields.size(); ++i)
            xslt += QStringLiteral("<xsl:if test=\"F%2\"><%1><xsl:value-of select=\"F%2\"/></%1></xsl:if>")
                        .arg(fields[i])
                        .arg(i + 1)
                        .toLatin1();
        xslt += "</REGT></xsl:for-each></Result></xsl:template></xsl:stylesheet>";
        Config.ImportXSLTFile = WriteFile(TempPath("routes.xslt"), xslt);
        Reinstall();
        QByteArray text;
        for (const TRow& row : DealRows(1, 7)) {
            QStringList values;
            for (const QString& f : fields.mid(0, row.Fields ? row.Fields : fields.size()))
                values << "\"" + row.Values.value(f) + "\"";
            text += values.join(',').toLatin1() + "\n";
        }
        TDealFileScrambler().Scramble(text, "A.kpx");
        WriteFile(ImportDir + "/A.kpx", text);
        // The clerk takes every deal the list offers.
        auto answer = TModalCloser::Answer<TdlgImportXML>([](TdlgImportXML& dialog) {
            for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
                dialog.List()->topLevelItem(i)->setSelected(true);
            dialog.ImportSelected();
            dialog.reject();
        });
        RunDriver();
    }

    void RunDirect() {
        Config.ImportOrvinType = "D";
        Config.StateCodeforOrvin = "QZ";
        Config.DirectImpDefaultImportBy = "DN";
        QFile::copy(QStringLiteral(PLATEWELL_DEALIMPORT_SOURCE "/dealersys/import/OrvinImport.ini"),
                    ProgramFolder() + "/OrvinImport.ini");
        const QMap<QString, QString> keys{{"Control", "DealNumber"}, {"Own1Type", "BuyerType"}, {"Own1FirstName", "BuyerFirstName"},
                                          {"Own1LastName", "BuyerLastName"}, {"OwnAddress1", "Address"}, {"OwnCity", "City"},
                                          {"VehVIN", "VIN"}, {"VehYear", "ModelYear"}, {"VehOdom", "Odometer"}, {"OwnCounty", "County"}};
        Services.OrvinRequest = [keys](TOrvinParams& p) {
            p.Result = true;
            for (const TRow& row : DealRows(1, 7)) {
                QStringList items;
                for (auto it = keys.begin(); it != keys.end() && (!row.Fields || items.size() < row.Fields); ++it)
                    items << "\"" + it.value() + "=" + row.Values.value(it.key()) + "\"";
                p.ResultList << items.join(',');
            }
        };
        Services.OrvinSettings = [](const QString&, QString& enterprise, QString& store, QString& dms) {
            enterprise = "E1";
            store = "S1";
            dms = "KPX";
        };
        Reinstall();
        auto answer = TModalCloser::AnswerNext<TfrmOrvinDirectImport>([](TfrmOrvinDirectImport& form) {
            form.Numbers()->setPlainText("1,2,3,4,5,6,7");
            form.ImportClick();
        });
        RunDriver();
    }

    void RunDriver() {
        TImportRun run(ImportDir);
        TfGetDeals driver;
        driver.Stamp = Stamp;
        driver.Execute();
        Summary = run.Refusals().join("\n");
    }
    void Run(TRoute route, const char* ext) {
        switch (route) {
        case TRoute::Plugin: RunPlugin(ext); break;
        case TRoute::Xml: RunXml(); break;
        case TRoute::Direct: RunDirect(); break;
        }
    }

    QString Summary;
    const TImportStamp Stamp{"RTSC", "D12345", 1};
};

TEST_P(ImportRoutes, EachDealIsStoredAsItsFileHoldsItOrRefusedByName) {
    const TRouteCase& c = GetParam();
    Messages.QueueAnswer(mrOk);
    Messages.QueueAnswer(mrOk);
    Run(c.Route, c.Ext);
    const auto stored = Rows("QzRegt", {"Own1LastName", "OwnAddress1", "VehOdom", "Cost", "OwnCounty", "MsgInd",
                                        "RequestCode", "VehFuel", "MarlowL1"});
    QStringList expected = c.Stored;
    if (c.County)
        expected.removeAll("RT000007");
    EXPECT_EQ(stored.keys(), expected) << Summary.toStdString();
    // One form of the county: the county table's number, a name it does not know refused by name.
    if (c.County) {
        EXPECT_EQ(stored.value("RT000001").value("OwnCounty"), "01");
        EXPECT_EQ(stored.value("RT000002").value("OwnCounty"), "07");
        const QString line = Summary.mid(Summary.indexOf(UnknownCountyWhy) - 60, 60);
        EXPECT_TRUE(Summary.contains(UnknownCountyWhy) && line.contains(UnknownCounty)) << Summary.toStdString();
    }
    for (const auto& row : stored) {
        EXPECT_NE(row["Own1LastName"], LongName.left(45)) << "never cut";
        // Each deal is stored with its stamp: origin, licence and the template's defaults.
        const QMap<QString, QString> stamp{{"MsgInd", "RTSC"}, {"RequestCode", "D12345"}, {"VehFuel", "G"}, {"MarlowL1", "|"}};
        for (auto it = stamp.begin(); it != stamp.end(); ++it)
            EXPECT_EQ(row[it.key()], it.value()) << it.key().toStdString();
    }
    if (stored.contains("RT000001"))
        EXPECT_EQ(stored["RT000001"]["Own1LastName"], "FERRIDAY");
    for (const QString& told : c.Told)
        EXPECT_TRUE(Summary.contains(told)) << told.toStdString() << "\n--- summary:\n" << Summary.toStdString();
    EXPECT_EQ(QDir(ImportDir).entryList({"*." + QString(c.Ext)}, QDir::Files, QDir::Name | QDir::IgnoreCase), c.Kept);
    // The workbook's rows are the spreadsheet dialog's, whatever route ran.
    const auto kept = Rows("QzRegImport", {"Cost", "Own1LastName", "MsgInd"});
    EXPECT_TRUE(kept.contains("XS000001") && kept.contains("XS000002")) << QStringList(kept.keys()).join(",").toStdString();
    EXPECT_EQ(kept["XS000001"]["Cost"], "12A50");
    EXPECT_FALSE(stored.contains("XS000001") || stored.contains("XS000002"));
}

// A stamp that cannot be written (here: the template table is gone) stores none of the deals it
// would go with, on every route, and the files stay for the next Get Deals.
TEST_P(ImportRoutes, ADealWhoseStampCannotBeWrittenIsNotStoredAndItsFileIsKept) {
    const TRouteCase& c = GetParam();
    TDatabase::ForFolder(Company).ExecSQL("DROP TABLE QzDefault");
    for (int i = 0; i < 4; ++i)
        Messages.QueueAnswer(mrOk);
    Run(c.Route, c.Ext);
    EXPECT_EQ(Count("QzRegt"), 0) << Summary.toStdString();
    EXPECT_EQ(QDir(ImportDir).entryList({"*." + QString(c.Ext)}, QDir::Files, QDir::Name | QDir::IgnoreCase),
              c.Route == TRoute::Xml ? QStringList{"A.kpx"} : c.Kept);
    EXPECT_TRUE(Messages.Texts().join("\n").contains("QzDefault")) << Messages.Texts().join("\n").toStdString();
}

// A full disk stores nothing of the run on any route: the files stay, and the clerk is told the
// folder whose disk is full and what is free, in a box and in the import log of the files.
TEST_P(ImportRoutes, AFullDiskStoresNothingKeepsTheFilesAndTellsTheFolderAndWhatIsFree) {
    const TRouteCase& c = GetParam();
    TDiskSpace::SetProbe([](const QString&) { return qint64(40 * 1024); });
    const auto restore = qScopeGuard([] { TDiskSpace::SetProbe({}); });
    // The database may not grow by a page: the next page it needs finds the disk full, at the
    // latest when a deal takes the template's long memo.
    TDatabase& db = TDatabase::ForFolder(Company);
    db.ExecSQL(QStringLiteral("INSERT INTO QzDefault (TemplateID, TableName, FieldName, DefaultValue) "
                              "VALUES (1, 'QZREGT.DB', 'Section9', '%1')").arg(QString(3000, 'M')));
    db.ExecSQL(QStringLiteral("PRAGMA max_page_count = %1").arg(db.SelectValue("PRAGMA page_count").toLongLong()));
    for (int i = 0; i < 4; ++i)
        Messages.QueueAnswer(mrOk);
    Run(c.Route, c.Ext);
    db.ExecSQL("PRAGMA max_page_count = 1073741823");
    // Each file whole or not at all: KPX reads on past B's bad number, and B's last deal is
    // stored whole, with its stamp, in the room that undoing A gave back.
    const auto stored = Rows("QzRegt", {"MsgInd"});
    EXPECT_EQ(stored.keys(), c.Ext == QString("KPX") ? QStringList{"RT000008"} : QStringList{}) << Summary.toStdString();
    for (const auto& row : stored)
        EXPECT_EQ(row["MsgInd"], "RTSC");
    const QStringList kept = c.Route == TRoute::Xml ? QStringList{"A.kpx"} : c.Kept;
    EXPECT_EQ(QDir(ImportDir).entryList({"*." + QString(c.Ext)}, QDir::Files, QDir::Name | QDir::IgnoreCase), kept);
    const QString told = Messages.Texts().join("\n");
    EXPECT_TRUE(told.contains(Company) && told.contains("40 KB free")) << told.toStdString();
    const QString log = QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"));
    for (const QString& file : kept)
        EXPECT_TRUE(log.contains(file + " ") && log.contains("40 KB free")) << log.toStdString();
}

// The told texts of a plug-in whose two files are A (rows 1, 2, 4 to 7) and B (rows 3 and 8),
// its records counted from `first` (after the header records).
const QString MappingRefusal = "the record is refused by its mapping (its control number is missing)";

QStringList PluginTold(const QString& ext, int first, const QString& tooLong = "Own1LastName holds 60 characters",
                       const QString& noControl = "the control number is empty") {
    QStringList told{QStringLiteral("A.%1: Deal RT000004 (record %2): %3, more than its 45; "
                                    "the record is not imported, the file is kept").arg(ext).arg(first + 2).arg(tooLong),
                     QStringLiteral("A.%1: Record %2: %3").arg(ext).arg(first + 3).arg(noControl),
                     QStringLiteral("A.%1: Deal RT000006 (record %2): it holds 4 field(s)").arg(ext).arg(first + 4)};
    told << QStringLiteral("B.%1: Deal RT000003 (record %2): '20A9' is not a valid integer value; reading stopped there, "
                           "the rest of the file was not read, the file is kept").arg(ext).arg(first);
    return told;
}

const QStringList Good{"RT000001", "RT000002", "RT000007"};
const QString NameOnly = "Deal RT000006: it holds nothing of a deal but a name (no vehicle, price, plate, lien or "
                         "trade-in); it is not imported";
const QStringList BothFiles(const char* ext) { return {QStringLiteral("A.%1").arg(ext), QStringLiteral("B.%1").arg(ext)}; }

INSTANTIATE_TEST_SUITE_P(
    EveryRoute, ImportRoutes,
    ::testing::Values(
        TRouteCase{"ARG", TRoute::Plugin, "ARG", Good, PluginTold("ARG", 1), BothFiles("ARG")},
        TRouteCase{"GEN", TRoute::Plugin, "GEN", Good, PluginTold("GEN", 2), BothFiles("GEN")},
        TRouteCase{"AUM", TRoute::Plugin, "AUM", Good, PluginTold("AUM", 1), BothFiles("AUM")},
        TRouteCase{"REY", TRoute::Plugin, "REY", Good,
                   PluginTold("REY", 1, "Own1LastName holds 60 characters", MappingRefusal), BothFiles("REY")},
        TRouteCase{"ARK", TRoute::Plugin, "ARK", Good, PluginTold("ARK", 2), BothFiles("ARK")},
        // Its quote is the apostrophe: O'BRIEN-SMITH ends the quoted field early and the row is
        // refused by name, as one that does not fit its layout.
        TRouteCase{"ALL", TRoute::Plugin, "ALL", {"RT000001", "RT000007"},
                   PluginTold("ALL", 1) << "A.ALL: Deal RT000002 (record 2): it holds 4 field(s), its layout 25",
                   BothFiles("ALL")},
        // Its buyer comes as "LAST, FIRST", in one column before it is split.
        TRouteCase{"UCS", TRoute::Plugin, "UCS", Good, PluginTold("UCS", 1, "LeaseName holds 66 characters"), BothFiles("UCS"), true},
        // The fixed layout holds 22 letters of a name: the deal is stored as its file holds it.
        TRouteCase{"LSD", TRoute::Plugin, "LSD", {"RT000001", "RT000002", "RT000004", "RT000007"},
                   {"A.LSD: Record 4: the control number is empty",
                    "A.LSD: Deal RT000006 (record 5): it holds 75 character(s) and ends before its layout's column 128",
                    "B.LSD: Deal RT000003 (record 1): '20A9' is not a valid integer value; reading stopped there"},
                   BothFiles("LSD")},
        // The KPX handler refuses a record whose number is none; its file goes on.
        TRouteCase{"KPX", TRoute::Plugin, "KPX", {"RT000001", "RT000002", "RT000007", "RT000008"},
                   {"A.KPX: Deal RT000004 (record 3): Own1LastName holds 60 characters, more than its 45",
                    "A.KPX: Record 4: the record is refused by its mapping (its control number is missing)",
                    "A.KPX: Deal RT000006 (record 5): it holds 4 field(s)",
                    "B.KPX: Deal RT000003 (record 1): VehYear holds '20A9', not a whole number; the record is not imported"},
                   BothFiles("KPX"), true},
        // Without a layout to count fields against, a row of a name (and an address) alone is refused.
        TRouteCase{"XML", TRoute::Xml, "kpx", Good,
                   {"Deal RT000003: ", "Deal RT000004: Own1LastName holds 60 characters, more than its 45; it is not imported",
                    "A.kpx, deal 5: the control number is empty; it is not imported", NameOnly},
                   {}, true},
        TRouteCase{"Direct", TRoute::Direct, "none", Good,
                   {"Deal RT000003: VehYear holds \"20A9\", not a whole number; it is not imported",
                    "Deal RT000004: Own1LastName holds 60 characters, more than its 45; it is not imported", NameOnly},
                   {}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
