// State forms: building and filling the largest fictional form, a press of 100 deals with one
// form each printed directly to a file printer (no pauses), and loading a report-field
// definition of 100,000 records from its file and from its object stream. Absolute targets
// beside the machine yardstick: a fill at most 150 ms, a form of the press at most 0.5 s (ten
// forms a repetition, 5 s), a definition at most 1 s on either route.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

#include "BenchPairs.h"

#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Field.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "platform/Messages.h"
#include "reports/stateforms/CSVReader.h"
#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/DmvPrint.h"
#include "reports/stateforms/FldDefs.h"
#include "reports/stateforms/KVList.h"
#include "reports/stateforms/PdfDirectPrint.h"
#include "reports/stateforms/PdfFormFill.h"
#include "reports/stateforms/ReportFields.h"
#include "reports/stateforms/ReportPrint.h"
#include "reports/stateforms/StateFormsServices.h"
#include "reports/stateforms/formset/FormSetWriter.h"
#include "shell/forms/PrinterSource.h"

namespace {
// Stands in for the system's printers with one fixed name and one tray, so the setup that TPress
// builds gets the same answers on every machine. PaperBins ignores the printer asked for and
// replaces the caller's list instead of adding to it.
class TOnePrinter : public TPrinterSource {
public:
    QStringList PrinterNames() const override { return {"Bench Printer"}; }
    QString CurrentPrinterName() const override { return "Bench Printer"; }
    bool PaperBins(const QString&, QList<TPaperBin>& bins) const override {
        bins = {{"Tray 1", 257}};
        return true;
    }
};

// The constructor does the slow, untimed part: it writes the form set into a temporary folder and
// derives one value for each field definition. Fill is the timed part and reuses those values, so
// its repetitions do equal work on the same output path.
struct TLargestForm {
    QTemporaryDir dir;
    TKVList kvl;
    QString src;
    TLargestForm() {
        TFormSetWriter::Write(dir.path());
        src = dir.path() + "/DMVForms/Sources/UTA";
        TFldDefs defs;
        QFile flds(src + ".flds");
        flds.open(QIODevice::ReadOnly);
        defs.LoadFromStream(flds);
        for (int i = 0; i < defs.Count(); ++i) {
            const TFldDef& def = defs.GetFldDef(i);
            // The value depends on the field type: a type 1 field at index 7 gets "VALUE 7", a
            // type 4 field gets the caption of its first kid field, and the others get "On". A
            // type 4 definition must therefore have at least one kid field.
            kvl.AddPair(def.Nam(), def.Typ() == 1   ? QStringLiteral("VALUE %1").arg(i)
                                   : def.Typ() == 4 ? def.GetKidField(0).Cap()
                                                    : QStringLiteral("On"));
        }
    }
    void Fill() {
        if (!TPdfFormFill::FillPdfForm(src + ".pdx", src + ".flds", dir.path() + "/out.pdf", kvl, false, true,
                                       false))
            Failed = true;
    }
    // Set by a fill that reports failure and not cleared again, so one bad repetition is enough
    // for main to return 1.
    bool Failed = false;
};

// A report-field definition of 100,000 records: 50 groups of 2,000, each with 100 fields of
// its own and 1,900 sub-group members under them.
struct TBigDefinition {
    static constexpr int Records = 100000;
    QTemporaryDir dir;
    QString csv;
    QByteArray stream;
    bool Failed = false;
    TBigDefinition() {
        csv = dir.path() + "/big.rptd";
        QByteArray text = "GroupName,EFormFieldName,SubGroupName,Caption,TableName,DataName,StaticVal,FieldCode,Checked\r\n";
        for (int i = 0; i < Records; ++i) {
            // For i = 5003, g is 3 and j is 100, which gives member G3M100 under field G3F0,
            // checked because 100 % 3 is 1. The first 5,000 records (100 for each of the 50
            // groups) are all fields, so a parent stands in the file before its members.
            const int g = i % 50, j = i / 50;
            const QByteArray group = "Group" + QByteArray::number(g);
            if (j < 100)
                text += group + ",G" + QByteArray::number(g) + "F" + QByteArray::number(j) + ",,Field,QzRegt,VehVIN,,Normal,1\r\n";
            else
                text += group + ",G" + QByteArray::number(g) + "M" + QByteArray::number(j) + ",G" + QByteArray::number(g) +
                        "F" + QByteArray::number(j % 100) + ",Member,QzRegt,Own1LastName,,Normal," +
                        (j % 3 ? "1" : "0") + "\r\n";
        }
        QFile file(csv);
        // A short write counts as a failure too, because a truncated file would give a smaller
        // definition to load.
        Failed = !file.open(QIODevice::WriteOnly) || file.write(text) != text.size();
        file.close();
        TReportDef def;
        // Reading the file back and counting the records proves the definition has its full size
        // before any load is timed.
        Failed = Failed || !def.ReadCSV(TCSVReader(csv)) || def.ReportFields().Count() != Records;
        // The buffer writes straight into the member stream, so the saved bytes outlive it and
        // LoadStream can read them in each repetition.
        QBuffer buffer(&stream);
        buffer.open(QIODevice::WriteOnly);
        def.Save(buffer);
    }
    // Each call fills a new TReportDef, so no repetition profits from an earlier one. Failed is
    // tested first: after one failure the later calls load nothing, and main returns 1.
    void LoadCsv() {
        TReportDef def;
        Failed = Failed || !def.ReadCSV(TCSVReader(csv)) || def.ReportFields().Count() != Records;
    }
    void LoadStream() {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        TReportDef def;
        Failed = Failed || !def.Load(buffer) || def.ReportFields().Count() != Records;
    }
};

// Builds a small installation in a temporary folder: the form set, a company record, 100 deals and
// the setup, then points the global services, the setup instance and the printer hook at it. Those
// lambdas hold this or paths from it, so printing has to happen while the object lives.
struct TPress {
    QTemporaryDir dir;
    QString dataPath, companyPath, tbls;
    TOnePrinter printers;
    std::unique_ptr<TCfgSetup> setup;
    // Index of the next deal, 0 to 99. It carries over from one repetition to the next, so ten
    // repetitions print each deal once.
    int Next = 0;
    TPress() {
        const QString program = dir.path() + "/program", root = dir.path() + "/data";
        dataPath = root + "/DATA/";
        companyPath = root + "/DATA/Company 1/";
        tbls = root + "/TBLS/";
        TFormSetWriter::Write(program);
        for (const QString& folder : {dataPath, companyPath, tbls})
            QDir().mkpath(folder);
        TDatabase::ForFolder(dataPath).CreateTable(TMarlowLayouts::Layout(ttCompany, "Ver5000"));
        TDatabase::ForFolder(companyPath).CreateTable(TMarlowLayouts::Layout(ttReg, "Ver5000"));
        TDatabase::ForFolder(tbls).CreateTable(TMarlowLayouts::Layout(ttMake, "Ver5000"));
        TDatabase::ForFolder(tbls).CreateTable(TMarlowLayouts::Layout(ttBody, "Ver5000"));
        {
            TTable company;
            company.SetDatabase(&TDatabase::ForFolder(dataPath));
            company.SetTableName("QzCompny");
            company.Open();
            company.Append();
            company.FieldByName("MarlowCode").SetAsString("DLR00001");
            company.FieldByName("Name1").SetAsString("SUNRISE MOTORS");
            company.Post();
            TTable deals;
            deals.SetDatabase(&TDatabase::ForFolder(companyPath));
            deals.SetTableName("QzRegt");
            deals.Open();
            // The control numbers run from 100000 to 100099; PrintTen builds the same strings from
            // Next to find its deals.
            for (int i = 0; i < 100; ++i) {
                deals.Append();
                deals.FieldByName("Control").SetAsString(QStringLiteral("%1").arg(100000 + i));
                deals.FieldByName("PlateTagCode").SetAsString("S");
                deals.FieldByName("Own1FirstName").SetAsString("JANE");
                deals.FieldByName("Own1LastName").SetAsString("PUBLIC");
                deals.FieldByName("VehVIN").SetAsString("1HGCM82633A004352");
                deals.FieldByName("VehMake").SetAsString("HOND");
                deals.FieldByName("VehCond").SetAsString("U");
                deals.FieldByName("OwnCounty").SetAsString("3");
                deals.Post();
            }
        }
        TStateFormsServices& s = TStateFormsServices::Instance();
        s.CompanyId = [] { return QStringLiteral("1"); };
        s.CompanyCMF = [] { return QStringLiteral("DLR00001"); };
        s.DataPath = [this] { return dataPath; };
        s.CompanyPath = [this] { return companyPath; };
        s.TblsPath = [this] { return tbls; };
        TCfgSetupServices services;
        services.Printers = &printers;
        services.ProgramFolder = program;
        setup = std::make_unique<TCfgSetup>("Platewell", root, services);
        // The instance is a plain pointer to an object that setup owns, which is why the
        // destructor clears it before it resets setup.
        TCfgSetup::SetInstance(setup.get());
        // Used vehicles: the registration form only, straight to the printer.
        TConfig& used = setup->Configs().GetConfig(1);
        for (int j = 0; j < used.Choices.Count(); ++j) {
            used.Choices.GetChoice(j).Selected = j == 1;
            used.Choices.GetChoice(j).Direct = true;
        }
        TReportPrint::PauseMs = 0;
        const QString printed = dir.path() + "/printed.pdf";
        // The path is captured by value because the hook stays installed after the constructor's
        // local is gone. With the PDF format and a file name set, QPrinter writes to that file and
        // needs no real printer.
        TPdfDirectPrint::InstallPrinterSetup([printed](QPrinter& printer, const TPrtInfo&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
        });
    }
    // Ten deals of the hundred, one form each.
    void PrintTen() {
        TDmvPrint press(setup.get());
        // If Next is 95, the loop prints 100095 to 100099 and then 100000 to 100004, while the
        // last argument goes 5, 4, 3, 2, 1, 100, 99 and so on.
        for (int i = 0; i < 10; ++i, Next = (Next + 1) % 100)
            press.PrintDmvForms("QzCompny.db", "QzRegt.db", QStringLiteral("%1").arg(100000 + Next),
                                100 - Next);
    }
    // The hook and the instance are withdrawn before the setup they belong with is destroyed. The
    // databases are released in this body because the members, and with them the temporary folder,
    // go only afterwards.
    ~TPress() {
        TPdfDirectPrint::InstallPrinterSetup(nullptr);
        TCfgSetup::SetInstance(nullptr);
        setup.reset();
        for (const QString& folder : {dataPath, companyPath, tbls})
            TDatabase::Release(folder);
    }
};
} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication is constructed, since Qt picks its platform plugin there;
    // offscreen lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, and the real arguments go to pairs.Run. QApplication keeps a
    // reference to this variable, so it has to outlive app.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // Takes the place of message boxes, which would otherwise wait for a user, and records them
    // for the check at the end.
    TScriptedMessages messages;
    TMessages::Install(&messages);
    int result = 0;
    {
        // The block destroys the form, the press and the definition while the scripted messages
        // and the application still exist.
        TLargestForm form;
        TPress press;
        TBenchPairs pairs;
        pairs.Add(TBenchPairs::Absolute("state forms: fill the largest form", 150, [&] { form.Fill(); }));
        pairs.Add(TBenchPairs::Absolute("state forms: ten deals of a press, one form each", 5000,
                                        [&] { press.PrintTen(); }));
        TBigDefinition definition;
        pairs.Add(TBenchPairs::Absolute("report fields: load 100,000 records from the file", 1000,
                                        [&] { definition.LoadCsv(); }));
        pairs.Add(TBenchPairs::Absolute("report fields: load 100,000 records from the stream", 1000,
                                        [&] { definition.LoadStream(); }));
        result = pairs.Run(argc, argv);
        if (form.Failed || definition.Failed)
            result = 1;
    }
    TMessages::Install(nullptr);
    // A box shown means a form failed on the way: the figures would not be of the real work.
    return messages.Shown().isEmpty() ? result : 1;
}
