/*
 * Runs DMV form printing end to end for a stored deal: picking the forms by deal type, filling the
 * PDFs, then printing directly or through the viewer. The fixture writes the form set, fakes the
 * installed printers and swaps in a printer setup that notes the job in Jobs and sends its pages
 * to a PDF file. A test calls SetIni, then MakeSetup, then changes choices through Choice, and
 * last calls PrintDmvForms; choices changed before MakeSetup would be lost with the old setup.
 * Results are read from the output files, the log, Jobs and the caught message boxes.
 */
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "StateFormsFixture.h"
#include "common/ModalCloser.h"
#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/DmvPrint.h"
#include "reports/stateforms/PdfDirectPrint.h"
#include "reports/stateforms/ReportPrint.h"
#include "reports/stateforms/StateFormsServices.h"
#include "reports/stateforms/formset/FormSetWriter.h"
#include "reports/stateforms/fraList.h"
#include "reports/stateforms/frmPrintPDFs.h"
#include "reports/stateforms/frmViewer.h"
#include "viewhub/PdfDocument.h"

namespace {
class PrintRunTest : public TDealStationTest {
protected:
    void SetUp() override {
        TDealStationTest::SetUp();
        ASSERT_TRUE(TFormSetWriter::Write(ProgramFolder()));
        Printers.Names = {"Fiction Printer", "Other"};
        Printers.Current = "Fiction Printer";
        // The number beside a bin name is what the job must carry: a choice of Manual comes out as
        // TrayIdx 4.
        Printers.Bins["Fiction Printer"] = {{"Tray 1", 257}, {"Manual", 4}};
        OldPause = TReportPrint::PauseMs;
        // A static value, so TearDown has to put it back for the tests that follow.
        TReportPrint::PauseMs = 0;
        OldSetup = TPdfDirectPrint::InstallPrinterSetup([this](QPrinter& printer, const TPrtInfo& prn) {
            // Noted before the file name is made, so the first job goes to printed1.pdf. A test
            // that clears Jobs starts again at that name.
            Jobs << prn;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(TempPath(QStringLiteral("printed%1.pdf").arg(Jobs.size())));
        });
        // A copy by value, taken before the lines below change the shared object.
        OldServices = TStateFormsServices::Instance();
        TStateFormsServices& s = TStateFormsServices::Instance();
        s.CompanyId = [] { return QStringLiteral("1"); };
        s.CompanyCMF = [] { return QStringLiteral("DLR00001"); };
        s.DataPath = [this] { return DataPath(); };
        s.CompanyPath = [this] { return CompanyPath(); };
        s.TblsPath = [this] { return TblsPath(); };
        // Looks at the member when it is called, so a test can change PrintUTA at any time after
        // SetUp.
        s.PrintUTAForm = [this] { return PrintUTA; };
        s.StateCode = [] { return QStringLiteral("IL"); };
    }
    void TearDown() override {
        // The setup goes first, while the services it worked with are still in place. The service
        // and printer hooks hold a pointer to this fixture, so they must be replaced before it is
        // gone.
        Setup.reset();
        TStateFormsServices::Instance() = OldServices;
        TPdfDirectPrint::InstallPrinterSetup(OldSetup);
        TReportPrint::PauseMs = OldPause;
        TDealStationTest::TearDown();
    }
    // Builds a fresh configuration from the files on disk and makes it the current one. References
    // obtained earlier from Choice or from this method are dead after the call.
    TCfgSetup& MakeSetup() {
        TCfgSetupServices services;
        services.Printers = &Printers;
        services.ProgramFolder = ProgramFolder();
        services.Terminate = [](int code) { FAIL() << "terminated " << code; };
        // Destroys the old setup before the new one is built; the assignment alone would do it in
        // the other order and have both alive at once.
        Setup.reset();
        Setup = std::make_unique<TCfgSetup>("Platewell", DataRoot(), services);
        TCfgSetup::SetInstance(Setup.get());
        return *Setup;
    }
    // Rewrites the whole file, so nothing from an earlier call stays. The extra lines land in the
    // [Configuration] section.
    void SetIni(const QByteArray& extra) {
        WriteFile(ProgramFolder() + "/DMVForms.ini", "[Configuration]\r\nUseAcrobat=0\r\n" + extra);
    }
    // The first part is the CompanyCMF value from SetUp, as in DLR00001_000123_UTA.pdf.
    QString Output(const QString& control, const QString& form) const {
        return DataRoot() + "/DMV/Reports/DLR00001_" + control + "_" + form + ".pdf";
    }
    // Needs MakeSetup first. The config index follows the order of the deal types (0 is N, 3 is
    // LS); in config 0 the forms are 0 UTA, 1 REG101, 2 ODO7 and 3 SOT2.
    TChoiceItem& Choice(int config, int form) { return Setup->Configs().GetConfig(config).Choices.GetChoice(form); }
    QStringList Logged() const {
        QStringList lines;
        QFile file(DataRoot() + "/LOGS/DMVForms.log");
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    lines << QString::fromLatin1(line.trimmed()).section(" - ", 1);
        return lines;
    }

    // REG-101 alone, printed directly, of deal 000123 holding values.
    void PrintRegistrationForm(const QVariantMap& values) {
        SetIni("");
        SetDeal(values);
        MakeSetup();
        for (int j = 0; j < 4; ++j)
            Choice(0, j).Selected = j == 1;
        // Direct skips the viewer, a modal window that nothing here would close.
        Choice(0, 1).Direct = true;
        TDmvPrint print;
        print.PrintDmvForms("QzCompny.db", "QzRegt.db", "000123", 1);
    }

    TFakePrinters Printers;
    std::unique_ptr<TCfgSetup> Setup;
    QList<TPrtInfo> Jobs;
    bool PrintUTA = false;
    int OldPause = 0;
    TPdfDirectPrint::TPrinterSetup OldSetup;
    TStateFormsServices OldServices;
};

TEST_F(PrintRunTest, DealKeyMatchesItsFirstTwoCharactersWithoutRegardToCase) {
    // Takes the deal type from LeaseName, where the other tests of this fixture set PlateTagCode.
    SetIni("DealKey=LeaseName\r\n");
    struct TCase {
        const char* Name;
        const char* Key;
        bool Prints;
        // The text of the one box expected when nothing prints. For the first case, "lsx" is cut
        // to "ls" and matches the type LS.
        QString Told;
    } cases[] = {{"three characters, lower case", "lsx", true, {}},
                 {"no configuration", "QQ", false, TDmvPrint::NoFormsText("000123", "QQ")},
                 {"empty", "", false, TDmvPrint::NoDealTypeText("000123", "LeaseName")}};
    for (const TCase& c : cases) {
        // Files left by the case before would satisfy the checks for existing files below. The
        // deal is stored after this, since the data goes too.
        QDir(DataRoot()).removeRecursively();
        SetDeal({{"LeaseName", c.Key}});
        MakeSetup();
        for (int j = 0; j < 4; ++j)
            Choice(3, j).Direct = true;
        Jobs.clear();
        TDmvPrint print;
        print.PrintDmvForms("QzCompny.db", "QzRegt.db", "000123", 1);
        EXPECT_EQ(QFile::exists(Output("000123", "ODO7")), c.Prints) << c.Name;
        EXPECT_EQ(QFile::exists(DataRoot() + "/LOGS/DMVForms.log"), c.Prints) << c.Name;
        // A deal that gets no forms says why; nothing else is shown.
        EXPECT_EQ(Messages.Texts(), c.Prints ? QStringList() : QStringList{c.Told}) << c.Name;
        Messages.Clear();
    }
}

TEST_F(PrintRunTest, DirectPrintOfAnEncipheredDealFillsAndPrintsTheForm) {
    SetIni("");
    MakeSetup();
    // UTA for new vehicles, straight to the printer, two copies.
    Choice(0, 0).Selected = true;
    Choice(0, 0).Direct = true;
    Choice(0, 0).Copies = 2;
    Choice(0, 0).PaperBin = "Manual";
    // With the other forms off, exactly one job can be expected below.
    for (int j = 1; j < 4; ++j)
        Choice(0, j).Selected = false;
    TDmvPrint print;
    print.PrintDmvForms("QzCompny.db", "QzRegt.db", "000123", 1);
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Logged().join('|').toStdString();
    const QString filled = Output("000123", "UTA");
    ASSERT_TRUE(QFile::exists(filled));
    // In QFile's flags 0x0070 is the group and 0x0007 is everyone else, so the filled form must be
    // open to its owner alone.
    EXPECT_EQ(QFile::permissions(filled) & 0x0077, 0);

    TPdfDocument doc;
    QString error;
    ASSERT_TRUE(doc.LoadFromFile(filled, error));
    QMap<QString, TPdfField> fields;
    QMap<QString, int> pageOf;
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const TPdfField& f : doc.Fields(p)) {
            // Radio buttons share a name, so a button that is on replaces what was kept, while one
            // that is off is stored only if the name is new. Fuel thus ends as its G button.
            if (f.Kind == TPdfField::fkText || f.Checked || !fields.contains(f.Name))
                fields[f.Name] = f;
            pageOf[f.Name] = p;
        }
    // VIN1 and VIN17 are boxes of one character, the two ends of the 17-character vehicle number.
    const QMap<QString, QString> want{{"OwnerName", "JANE ANN Q PUBLIC"},
                                      {"OwnerLicense", "D1234567 L 02/15/1980"},
                                      {"VIN1", "1"},
                                      {"VIN17", "2"},
                                      {"Odo3", "1"},
                                      {"SalePrice", "12,345.67"},
                                      {"DealerName", "SUNRISE MOTORS"},
                                      {"SignDate", "12/17/2026"}};
    for (auto it = want.begin(); it != want.end(); ++it)
        EXPECT_EQ(fields.value(it.key()).Text, it.value()) << it.key().toStdString();
    EXPECT_TRUE(fields.value("WantTitle").Checked);
    EXPECT_TRUE(fields.value("HasLien").Checked);
    EXPECT_EQ(fields.value("Fuel").OnState, "G");
    EXPECT_TRUE(fields.value("Fuel").Checked);

    // Flattened, each value is page text inside its own field.
    QPDF pdf;
    pdf.processFile(filled.toStdString().c_str());
    // Moves the look of the printable fields into the page content. Text found after this is what
    // gets drawn, which a check of field values alone would not prove.
    QPDFPageDocumentHelper(pdf).flattenAnnotations(an_print);
    QPDFWriter writer(pdf);
    // The memory target has to be chosen before write. getBuffer then hands the buffer to the
    // caller, so the unique_ptr frees it.
    writer.setOutputMemory();
    writer.write();
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    TPdfDocument flat;
    ASSERT_TRUE(flat.LoadFromData(QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize())), error));
    for (const char* name : {"OwnerName", "OwnerLicense", "SalePrice", "DealerName"}) {
        const TPdfField& f = fields.value(name);
        // The area is a fraction of the page; the top is cut by 0.004 and the bottom by 0.002,
        // about 3.2 and 1.6 points on a page 792 high, so text just above or below is not picked
        // up.
        EXPECT_EQ(flat.TextIn(pageOf.value(name), f.Area.adjusted(0, 0.004, 0, -0.002)).simplified(), want.value(name))
            << name;
    }

    // Printed once, as one job of two collated copies of both pages, from the Manual bin.
    ASSERT_EQ(Jobs.size(), 1);
    EXPECT_EQ(Jobs.first().TrayIdx, 4);
    EXPECT_EQ(Jobs.first().Copies, 2);
    TPdfDocument printed;
    ASSERT_TRUE(printed.LoadFromFile(TempPath("printed1.pdf"), error));
    EXPECT_EQ(printed.PageCount(), 4);
    const QStringList log = Logged();
    EXPECT_TRUE(log.contains("Processing: OS-SS-UTA-Universal Title Application"));
    // The print object is still alive here, so the log is closed by the end of PrintDmvForms and
    // not by a destructor.
    EXPECT_EQ(log.last(), "--- Log stopped ---");
}

// REG-101 as printed: the owner's county and suffix as the deal holds them, on the station's
// Letter paper.
TEST_F(PrintRunTest, RegistrationFormCarriesCountyAndSuffixOnLetter) {
    PrintRegistrationForm({{"OwnCounty", "01"}, {"Own1Character", "JR"}});
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Logged().join('|').toStdString();
    TPdfDocument doc;
    QString error;
    ASSERT_TRUE(doc.LoadFromFile(Output("000123", "REG101"), error)) << error.toStdString();
    QMap<QString, QString> fields;
    for (const TPdfField& f : doc.Fields(0))
        fields[f.Name] = f.Text;
    EXPECT_EQ(fields.value("Owner"), "JANE ANN Q PUBLIC");
    EXPECT_EQ(fields.value("Suffix"), "JR");
    EXPECT_EQ(fields.value("County"), "01");
    ASSERT_EQ(Jobs.size(), 1);
    TPdfDocument printed;
    ASSERT_TRUE(printed.LoadFromFile(TempPath("printed1.pdf"), error));
    const QSizeF paper = printed.PageSize(0);
    // Letter is 8.5 by 11 inches, which at 72 points an inch is 612 by 792; two points are left
    // for rounding.
    EXPECT_NEAR(paper.width(), 612, 2);
    EXPECT_NEAR(paper.height(), 792, 2);
}

// A form its values cannot be built for stops with a box that names each fault it counts, not
// only the number of them.
TEST_F(PrintRunTest, AFormThatCannotBeBuiltNamesEachError) {
    // The county has to be a number: 01 passes in the test above, a county's name does not. The
    // form stops before a printer is set up, so Jobs stays empty.
    PrintRegistrationForm({{"OwnCounty", "LAKE"}});
    ASSERT_EQ(Messages.Texts().size(), 1) << Messages.Texts().join('|').toStdString();
    EXPECT_EQ(Messages.Texts()[0], "Unfortunately, there was 1 error.\nInvalid county number: LAKE");
    EXPECT_TRUE(Jobs.isEmpty());
}

TEST_F(PrintRunTest, UniversalTitleApplicationPrintsOnlyWhenAsked) {
    SetIni("");
    for (bool asked : {false, true}) {
        QDir(DataRoot()).removeRecursively();
        MakeSetup();
        for (int j = 0; j < 4; ++j)
            Choice(0, j).Direct = true;
        // Set after MakeSetup, so the run must ask for it while printing. A UTA selected by hand
        // prints even when this is false, as the enciphered deal test shows.
        PrintUTA = asked;
        TDmvPrint print;
        print.PrintDmvForms("QzCompny.db", "QzRegt.db", "000123", 1);
        EXPECT_EQ(QFile::exists(Output("000123", "UTA")), asked) << asked;
        EXPECT_TRUE(QFile::exists(Output("000123", "REG101"))) << asked;
        // Direct only says how a form is printed, not whether: SOT2 is not selected at the start
        // and stays out in both rounds.
        EXPECT_FALSE(QFile::exists(Output("000123", "SOT2"))) << asked;
    }
}

TEST_F(PrintRunTest, MissingReportFieldsSkipOnlyThatForm) {
    SetIni("");
    MakeSetup();
    for (int j = 0; j < 4; ++j)
        Choice(0, j).Direct = true;
    // Removed after the setup is built, so the missing file is met only when the form's turn
    // comes. ODO7 comes later and must still print.
    QFile::remove(Setup->SrcPath() + "REG101.rptd");
    TDmvPrint print;
    print.PrintDmvForms("QzCompny.db", "QzRegt.db", "000123", 1);
    EXPECT_EQ(Messages.Texts(), QStringList{"RptDef File Missing: " + Setup->SrcPath() + "REG101.rptd"});
    EXPECT_FALSE(QFile::exists(Output("000123", "REG101")));
    EXPECT_TRUE(QFile::exists(Output("000123", "ODO7")));
    EXPECT_TRUE(Logged().contains("RptDef File Missing: " + Setup->SrcPath() + "REG101.rptd"));
}

// A printer the configuration names that is no longer installed (a print queue made anew)
// gives way to the station's default printer for the press, and the clerk is told so; the stored
// configuration keeps its printer until the clerk changes it.
TEST_F(PrintRunTest, APrinterNoLongerInstalledGivesWayToTheDefaultAndSaysSo) {
    SetIni("");
    MakeSetup();
    for (int j = 0; j < 4; ++j)
        Choice(0, j).Direct = true;
    Choice(0, 1).Printer = "Ghost";
    Choice(0, 1).Copies = 2;
    // REG101 and ODO7 are selected at the start; without ODO7 the single job below must be that of
    // REG101.
    Choice(0, 2).Selected = false;
    TDmvPrint print;
    print.PrintDmvForms("QzCompny.db", "QzRegt.db", "000123", 1);
    EXPECT_EQ(Messages.Texts(), QStringList{Setup->FallbackText({"Ghost"})});
    EXPECT_TRUE(Messages.Texts().value(0).contains("\"Ghost\"") && Messages.Texts().value(0).contains("\"Fiction Printer\""))
        << Messages.Texts().value(0).toStdString();
    ASSERT_EQ(Jobs.size(), 1);
    EXPECT_EQ(Jobs[0].PrtName, "Fiction Printer");
    // The bin changes along with the printer: this is the first one listed for Fiction Printer.
    // The number of copies is kept.
    EXPECT_EQ(Jobs[0].BinName, "Tray 1");
    EXPECT_EQ(Jobs[0].Copies, 2);
    EXPECT_EQ(Choice(0, 1).Printer, "Ghost");

    // With no printer at all the form still stops at the missing printer, said once more.
    Printers.Names.clear();
    Printers.Current.clear();
    // The new setup is built while no printer is installed, and the changes to its choices are
    // made again because the old ones went with the old setup.
    MakeSetup();
    Choice(0, 1).Printer = "Ghost";
    Choice(0, 2).Selected = false;
    Messages.Clear();
    Jobs.clear();
    TDmvPrint again;
    again.PrintDmvForms("QzCompny.db", "QzRegt.db", "000123", 1);
    EXPECT_TRUE(Jobs.isEmpty());
    ASSERT_FALSE(Messages.Texts().isEmpty());
    EXPECT_TRUE(Messages.Texts()[0].endsWith("this station has no printer.")) << Messages.Texts()[0].toStdString();
    // Looks through the whole list, since the notice that the station has no printer comes first.
    EXPECT_TRUE(Messages.Texts().contains("The printer Ghost is not installed: nothing was printed.")) << Messages.Texts().join("|").toStdString();
}

// The shipped form set names each deal type for the kind of deal its plate tag code stands for,
// and a deal whose code has no forms is told so.
TEST_F(PrintRunTest, EachKindOfDealGetsTheFormsOfItsOwnKind) {
    SetIni("");
    MakeSetup();
    const struct {
        const char* Code;
        const char* Kind;
    } kinds[] = {{"N", "New Issue"},     {"S", "Renewal"},        {"L", "Title Only"},
                 {"LS", "Salvage Title"}, {"X", "Temporary Tag"}, {"T", "Transfer"}};
    // The loop uses one index for the kinds, the deal types and the configs, so the counts must
    // agree before it starts.
    ASSERT_EQ(Setup->Configs().Count(), int(std::size(kinds)));
    for (size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(Setup->DealTypes().GetDeal(int(i)).Key(), kinds[i].Code);
        EXPECT_EQ(Setup->DealTypes().GetDeal(int(i)).Text(), kinds[i].Kind) << kinds[i].Code;
        EXPECT_EQ(Setup->Configs().GetConfig(int(i)).DealType.Key(), kinds[i].Code);
    }
    // Both characters count: SR is not taken for S, the renewal type, although it begins with the
    // same letter.
    SetDeal({{"PlateTagCode", "SR"}});
    TDmvPrint print;
    print.PrintDmvForms("QzCompny.db", "QzRegt.db", "000123", 1);
    EXPECT_EQ(Messages.Texts(), QStringList{TDmvPrint::NoFormsText("000123", "SR")});
    EXPECT_TRUE(Jobs.isEmpty());
    // The check above compares the box with NoFormsText itself, so this one pins the actual
    // wording.
    EXPECT_TRUE(Messages.Texts().value(0).startsWith("No DMV forms are set for this kind of deal"));
}

TEST_F(PrintRunTest, NamesThatAreNoPlainFileNamesEndTheForm) {
    SetIni("");
    MakeSetup();
    // A name with folder parts is refused, which keeps the form's files inside their own folders.
    Choice(0, 1).FileName = "../../etc/REG101";
    Choice(0, 2).Selected = false;
    TDmvPrint print;
    print.PrintDmvForms("QzCompny.db", "QzRegt.db", "000123", 1);
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts().first().startsWith("Invalid file name: "));
    EXPECT_TRUE(Logged().contains(Messages.Texts().first()));
}

TEST_F(PrintRunTest, ViewerRoutePrintsWithTheChoicesPrinterWhenPrintIsPressed) {
    SetIni("");
    MakeSetup();
    Choice(0, 2).Selected = false;
    Choice(0, 1).Copies = 3;
    // Has to be in place before PrintDmvForms, which does not return while the viewer is open.
    auto answer = TModalCloser::Answer([](QWidget& modal) {
        auto* viewer = dynamic_cast<TfrmViewer*>(&modal);
        ASSERT_NE(viewer, nullptr);
        // The click waits until the viewer's own event loop is running. With the viewer as context
        // object, the timer is dropped if the viewer is destroyed first.
        QTimer::singleShot(50, viewer, [viewer] {
            EXPECT_EQ(viewer->PageCount(), 1);
            viewer->findChild<QPushButton*>("btnPrint")->click();
        });
    }, TModalCloser::Once);
    TDmvPrint print;
    print.PrintDmvForms("QzCompny.db", "QzRegt.db", "000123", 1);
    ASSERT_EQ(Jobs.size(), 1);
    EXPECT_EQ(Jobs.first().Copies, 3);
    TPdfDocument printed;
    QString error;
    ASSERT_TRUE(printed.LoadFromFile(TempPath("printed1.pdf"), error));
    // One page times three copies.
    EXPECT_EQ(printed.PageCount(), 3);
}

TEST_F(PrintRunTest, ApplyToAllShowsOneDialogForThreeDeals) {
    SetIni("");
    InsertDeal({{"Control", "000124"}});
    // A renewal among new issues, so the choices made in the dialog must also carry over to a deal
    // of another type.
    InsertDeal({{"Control", "000125"}, {"PlateTagCode", "S"}});
    MakeSetup();
    // Makes the dialog appear; without it the stored choices are used unasked.
    Setup->SetShowConfig(true);
    for (int c = 0; c < Setup->Configs().Count(); ++c)
        for (int j = 0; j < 4; ++j)
            Choice(c, j).Direct = true;
    bool boxVisible = false;
    auto answer = TModalCloser::Answer([&](QWidget& modal) {
        auto* dialog = dynamic_cast<TfrmPrintPDFs*>(&modal);
        ASSERT_NE(dialog, nullptr);
        // Read while the dialog is still open and checked after the run. Frame 3 below is SOT2,
        // the same index as in Choice.
        boxVisible = dialog->chkApplyAll->isVisible();
        // The user adds the statement of transfer, then prints for all.
        dialog->fraReports1->fraList1->GetFrame(3)->chkReport->setChecked(true);
        dialog->chkApplyAll->setChecked(true);
        dialog->cmdPrint->click();
    }, TModalCloser::Once);
    // One object for the three deals, because it remembers the choice to apply to all between
    // calls.
    TDmvPrint print;
    // The last argument counts the deals still to come, this one included: 3, 2, 1.
    int left = 3;
    for (const char* control : {"000123", "000124", "000125"})
        print.PrintDmvForms("QzCompny.db", "QzRegt.db", control, left--);
    EXPECT_TRUE(boxVisible);
    EXPECT_EQ(print.DialogsShown(), 1);
    EXPECT_TRUE(print.Override());
    for (const char* control : {"000123", "000124", "000125"}) {
        EXPECT_TRUE(QFile::exists(Output(control, "SOT2"))) << control;
        EXPECT_TRUE(QFile::exists(Output(control, "REG101"))) << control;
        EXPECT_FALSE(QFile::exists(Output(control, "UTA"))) << control;
    }
}

TEST_F(PrintRunTest, CancelPrintsNothingForThatDeal) {
    SetIni("");
    MakeSetup();
    Setup->SetShowConfig(true);
    auto answer = TModalCloser::Answer([](QWidget& modal) { dynamic_cast<TfrmPrintPDFs*>(&modal)->cmdCancel->click(); },
                                       TModalCloser::Once);
    TDmvPrint print;
    print.PrintDmvForms("QzCompny.db", "QzRegt.db", "000123", 1);
    EXPECT_EQ(print.DialogsShown(), 1);
    // Passes when the folder was not made and also when it is there but empty: only a file in it
    // counts as printed.
    EXPECT_FALSE(QDir(DataRoot() + "/DMV/Reports").exists() &&
                 !QDir(DataRoot() + "/DMV/Reports").entryList(QDir::Files).isEmpty());
}
}  // namespace
