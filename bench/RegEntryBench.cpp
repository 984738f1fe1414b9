// The registration entry form over 100,000 deals with their companion rows, offscreen:
// choosing another deal (one changed field saved, the next deal loaded with its rules and
// validation) against an absolute 50 ms; and the save alone against the engine's own post of the
// same two rows in one transaction (at most twice its time).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <iostream>
#include <memory>

#include "BenchPairs.h"
#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "database/modules/RegRecord.h"
#include "platform/Messages.h"
#include "platform/PlatformFolders.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/frmRegEntry.h"
#include "shell/CodeTables.h"
#include "shell/StringResources.h"

namespace {

constexpr int Deals = 100000;
constexpr int Listed = 200; // the deals chosen in the registration list, spread over the table

QString ControlOf(int i) {
    return QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0'));
}

struct TStation {
    QTemporaryDir Dir;
    TModuleEnvironment Env;
    TInitEnc Init{QStringLiteral("A1B2C3D4E5F60718")};
    QString CompanyPath;
    TModuleHandle Edition = 0, Common = 0;
    std::unique_ptr<TRegDataModule> Dm;

    TStation() {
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
        Env.RegProcType = [] { return 0; };
        TModuleEnvironment::Set(Env);
        TInitEnc::Install(&Init);
        CreateLayoutTables(Env.DataPath, {ttCompany, ttOwner, ttLien, ttDealer, ttInsco, ttInvSel});
        CreateLayoutTables(CompanyPath, {ttReg, ttReg2, ttRegComm, ttReg2Comm, ttInquiry, ttInqReg, ttInqArchive,
                             ttDefaultTemplates, ttDefaults, ttConsDealer, ttQADebitFee});
        CreateLayoutTables(Env.TblsPath, {ttMake, ttBody});
        TDatabase::ForFolder(Env.TblsPath).CreateTable(TMarlowLayouts::ZipCodesLayout());

        const QString bin = TPlatformFolders::ProgramFolder() + "/../bin";
        Edition = LoadStringLibrary(bin, "PlatewellSr.DLL");
        Common = LoadStringLibrary(bin, "MarlowCOMST.DLL");
        TEditorServices editor;
        editor.CodeTable = [this](const QString& table, int flag, bool mapList) {
            return ReadCodeTable(Edition, Common, table, flag, mapList);
        };
        TEditorServices::Set(editor);
        TRegEntryServices services;
        services.InvUpdate = [](QChar, const QString&, const QString&, const QDateTime&, const QString&,
                                const QString&) { return false; };
        services.InqPrint = [] { return 2; };
        services.SetInqPrint = [](int) {};
        services.GetNameInquiry = [](TInqRec&) { return false; };
        services.CompanyType = [] { return QStringLiteral("D"); };
        // The station's decoder knows the deals' VIN, as a real one does (else every load of a
        // new vehicle would stop at "VIN not found").
        services.NewVinDecoder = [] {
            return TRegEntryServices::TVinDecoder([](const QString& vin, TVinAnswer& answer, bool) {
                if (vin != u"1HGCM82633A004352")
                    return false;
                answer.CompletelyValid = true;
                answer.Make = QStringLiteral("HOND");
                answer.Body = QStringLiteral("4D");
                answer.Year = QStringLiteral("2003");
                answer.Model = QStringLiteral("ACCORD");
                return true;
            });
        };
        TRegEntryServices::Set(services);

        Dm = std::make_unique<TRegDataModule>();
        FillDeals();
    }

    ~TStation() {
        Dm.reset();
        TRegEntryServices::Set(TRegEntryServices());
        TEditorServices::Set(TEditorServices());
        TInitEnc::Install(nullptr);
        for (const QString& folder : {Env.DataPath, CompanyPath, Env.TblsPath})
            TDatabase::Release(folder);
    }

    // One deal made the way the desk makes it, copied row for row into Deals deals (both rows),
    // in transactions of 5,000.
    void FillDeals() {
        TDatabase& db = TDatabase::ForFolder(CompanyPath);
        Dm->RegTbl.Open();
        Dm->RegtTbl2.Open();
        TRegRecord::InitRegRecord(Dm->RegTbl, Dm->RegtTbl2, ControlOf(0), 1, 0, 0);
        Dm->RegTbl.Locate("Control", ControlOf(0));
        Dm->RegTbl.Edit();
        Dm->RegTbl.FieldByName("Own1LastName").SetAsString("SMITH");
        Dm->RegTbl.FieldByName("VehVIN").SetAsString("1HGCM82633A004352");
        Dm->RegTbl.FieldByName("VehYear").SetAsString("2003");
        Dm->RegTbl.Post();
        Dm->RegTbl.Close();
        Dm->RegtTbl2.Close();
        for (const char* table : {"QzRegt", "QzRegt2"}) {
            QStringList columns;
            TQuery info;
            info.SetDatabase(&db);
            info.SetSQL(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(QLatin1String(table)));
            info.Open();
            for (info.First(); !info.Eof(); info.Next())
                if (info.Fields(0).AsString() != u"Control")
                    columns << info.Fields(0).AsString();
            const QString list = columns.join(u", ");
            for (int start = 1; start < Deals; start += 5000) {
                TTransaction transaction(db);
                db.ExecSQL(
                    QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT :a UNION ALL SELECT i + 1 FROM n WHERE i < :b) "
                        "INSERT INTO %1 (Control, %2) SELECT 'B' || substr('0000000' || n.i, -7), %2 "
                        "FROM n, (SELECT * FROM %1 WHERE Control = :c)")
                        .arg(QLatin1String(table), list),
                    {{"a", start}, {"b", std::min(Deals - 1, start + 4999)}, {"c", ControlOf(0)}});
                transaction.Commit();
            }
        }
        Dm->RegTbl.Open();
        Dm->RegtTbl2.Open();
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // No box may wait for a click here: every box shown is counted and fails the run.
    TScriptedMessages messages;
    TMessages::Install(&messages);
    int result = 0;
    {
        TStation station;
        TRegDataModule& dm = *station.Dm;
        dm.RegSelList.clear();
        dm.RegSelStatus.clear();
        for (int i = 0; i < Listed; ++i) {
            dm.RegSelList << ControlOf(i * (Deals / Listed));
            dm.RegSelStatus << int(u'N');
        }
        auto form = std::make_unique<TfrmRegEntry>(dm);
        form->FormActivate();
        auto* lastName = qobject_cast<QComboBox*>(form->Control("cbOwn1LastName"));
        if (!lastName) {
            std::cerr << "no owner name box on the form\n";
            return 1;
        }
        // One field of each row changes before every repetition, as the reference writes one
        // in each: the first owner's last name (main row) and the third owner's customer number
        // (packed and enciphered in the companion row).
        auto* customer = qobject_cast<QLineEdit*>(form->Control("edOwn3CustNo"));
        if (!customer) {
            std::cerr << "no third owner's customer number on the form\n";
            return 1;
        }
        int next = 0, edits = 0;
        auto change = [&] {
            ++edits;
            lastName->setEditText(QStringLiteral("SMITH%1").arg(edits % 1000));
            customer->setText(QString::number(1000 + edits % 1000));
        };

        TBenchPairs pairs;
        pairs.Add(TBenchPairs::Absolute(
            "entry form: choose another deal of 100,000", 50,
            [&] {
                next = (next + 1) % Listed;
                if (!form->SelectDeal(next))
                    result = 1;
            },
            change));

        // The save of one changed field against the engine posting both rows of that deal.
        // The company database is looked up once, as the form's tables hold it: looking it up by
        // folder on every repetition (a path canonicalised on disk) is no part of a post.
        TDatabase& company = TDatabase::ForFolder(station.CompanyPath);
        TEncTable reg, reg2;
        reg.SetDatabase(&company);
        reg.SetTableName("QzRegt");
        reg2.SetDatabase(&company);
        reg2.SetTableName("QzRegt2");
        reg.Open();
        reg2.Open();
        TBenchPairs::TPair save{
            "entry form: save a deal vs the engine's two-row post", 2.0,
            [&] {
                if (!form->SaveCurrentDeal())
                    result = 1;
            },
            [&] {
                const QString control = form->ControlCombo->currentText();
                TTransaction transaction(company);
                reg.Locate("Control", control);
                reg.Edit();
                reg.FieldByName("Own1LastName").SetAsString(QStringLiteral("JONES%1").arg(++edits % 1000));
                reg.Post();
                reg2.Locate("Control", control);
                reg2.Edit();
                reg2.FieldByName("Own_misc1").SetAsString(QStringLiteral("N|%1|I||").arg(edits % 1000));
                reg2.Post();
                transaction.Commit();
            },
            change};
        // Each side is a fraction of a millisecond ending in the commit's sync: many rounds.
        save.Rounds = 301;
        pairs.Add(std::move(save));
        const int run = pairs.Run(argc, argv);
        if (run != 0)
            result = run;
        // The timed save is a real one: a last change reaches both rows.
        change();
        const QString control = form->ControlCombo->currentText();
        if (!form->SaveCurrentDeal() || !reg.Locate("Control", control) || !reg2.Locate("Control", control) ||
            reg.FieldByName("Own1LastName").AsString() != lastName->currentText() ||
            reg2.FieldByName("Own_misc1").AsString().section(u'|', 1, 1) != customer->text()) {
            std::cerr << "the form's save did not reach both rows of " << control.toStdString() << '\n';
            result = 1;
        }
        form.reset();
    }
    TMessages::Install(nullptr);
    if (!messages.Shown().isEmpty()) {
        std::cerr << messages.Shown().size() << " message boxes shown, the first: "
                  << messages.Shown().first().Text.toStdString() << '\n';
        result = 1;
    }
    return result;
}
