// Each kind of deal the desk makes, taken from its opening to its end through the entry form,
// the sender, the inventory and the state-host simulator: after every step what the clerk sees
// and what the station and the host hold.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "RegDocsSession.h"
#include "RegStockFixture.h"
#include "database/engine/Query.h"
#include "hostlink/sender/SenderFixture.h"
#include "hostlink/HostLink.h"
#include "hostlink/sender/Host.h"
#include "hostlink/sender/HostServices.h"
#include "registration/documents/DocPages.h"
#include "registration/documents/frameDocImaging.h"
#include "registration/entry/DocImageThread.h"
#include "registration/entry/RegDocuments.h"
#include "registration/entry/frmRegNew.h"
#include "registration/recovery/Recovery.h"
#include "registration/recovery/frmRecover.h"
#include "shell/forms/ValGroup.h"
#include "shell/forms/ValControlItem.h"
#include "shell/QuorTypes.h"
#include "shell/forms/ValMasterGroup.h"

namespace {

// What the clerk does next.
enum class TDo {
    New,         // New on a form opened over no deal: the journey's control number, its template
    KeyVin,      // the vehicle's VIN keyed, and its override ticked
    Open,        // the form opens over the journey's deal
    KeyRenewal,  // the Renewal page keyed: a decal from stock, the new expiry year, the insurance
    TickLienVer, // Lienholder Verification ticked on the Lien page
    SaveDocs,    // a page added on the Documents page and saved
    SubmitDocs,
    DocsStatus,
    Transmit,
    SendCurrent,
    SendAll,
    HostDown,    // the state host stops answering
    HostUp,      // and is back, with what it held
    Recover,     // Tools > Recover over the deal
    Delete,      // Delete on the shown deal (a backout, for a deal the host took)
    Exit,
};

// What is seen and held after a step; nullptr is not looked at.
struct TSeen {
    const char* Header = nullptr;  // the status label, "CLOSED" once the form closed
    const char* Letter = nullptr;  // the stored deal's letter
    const char* Txn = nullptr;     // "+" the deal holds a transaction id, "-" none
    const char* Items = nullptr;   // the item status of each of the deal's serials, in order
    const char* Host = nullptr;    // what the simulator holds of the deal: "R PEND1 REGT1 docs3", "" nothing
    const char* Papers = nullptr;  // the reports printed by this step, "" none
    const char* Told = nullptr;    // what the clerk was told by this step, "" nothing
};

struct TStep {
    TDo Do;
    TSeen Seen;
};

struct TJourney {
    const char* Name;
    const char* Control;
    QList<std::pair<QString, QString>> Deal;  // over a ready one-step in-state deal
    QStringList Serials;                      // the stock the deal takes
    const char* Script;                       // the simulator's script
    std::vector<TStep> Steps;
    const char* Template = nullptr;           // the deal's values as a template of this name, VIN aside
};

// A failing row is named by its kind, not by its bytes.
void PrintTo(const TJourney& journey, std::ostream* out) { *out << journey.Name; }

const char* const GoodVin = "1M8GDM9AXKP042788";

QString ReportName(THostReport kind) {
    switch (kind) {
    case hrPullTicket: return "PullTicket";
    case hrRegDecal: return "RegDecal";
    case hrRegNoDecal: return "RegNoDecal";
    case hrTempTag: return "TempTag";
    case hrCoverSheet: return "CoverSheet";
    case hrFullReport: return "FullReport";
    case hrRenLog: return "RenLog";
    }
    return "?";
}

const char* StepName(TDo step) {
    static const char* const names[] = {"New",      "KeyVin",      "Open",    "KeyRenewal", "TickLienVer", "SaveDocs",
                                        "SubmitDocs", "DocsStatus", "Transmit", "SendCurrent", "SendAll", "HostDown",
                                        "HostUp",   "Recover",     "Delete",  "Exit"};
    return names[int(step)];
}

// The entry form over a real inventory, the real sender over the stand-in communications library
// and the state-host simulator (documents approved at the next status request), the Documents
// page over the stand-in web-service library. Reports are recorded, not printed.
class TRegJourney : public TRegStockTest, protected THostSessionFixture, protected TRegDocsSession {
protected:
    void SetUp() override {
        TRegStockTest::SetUp();
        AddSeries(1, "P", "RP3", 1000001, 5);
        AddSeries(15, "Y", "Y27", 7000001, 5);
        Insert(TDatabase::ForFolder(Env.TblsPath), "QzBody", {{"FullName", "4 DOOR"}, {"MarlowName", "4D"}, {"VehType", "P"}});
        Insert(DataDb(), "QzInsCo", {{"Code", "ALLS"}, {"Name", "ALLSAFE MUTUAL"}, {"Favorite", "Y"}});
        ASSERT_NO_FATAL_FAILURE(SignIn(DataRoot(), "CLERK", "secret1", 2));
        ASSERT_NO_FATAL_FAILURE(StartDocs(*this, DataRoot(), BinFolder(), TempPath("program/")));
        Docs.SendDocumentToHost = [](const QString& control, const QString& key, QStringList& reasons) {
            const QString answer = THost::SendDocumentToHost(control, key);
            reasons = THost::RejectionReasons();
            return answer;
        };
        TDocServices::Set(Docs);
        THostLinkContext link = LinkContext("MC000001", "V5000");
        link.LogError = [this](const QString& line) { Logged << line; };
        HostSetContext(link);
        THostServices host;
        host.DataModule = &Module();
        host.PrintReport = [this](THostReport kind, const THostReportSelection& rows, bool) {
            if (!ReportControls(CompanyDb(), rows).isEmpty())
                Printed << ReportName(kind);
        };
        host.ModifyInv = [this](const QString& status, TDataSet& deal) { Inv->ModifyInv(status, QString(), deal); };
        host.LogError = [this](const QString& line) { Logged << line; };
        THostServices::Set(host);
        // As the program wires the desk: the real sender, its backout and its link state.
        Services.SendToHost = [](QStringList& list) { return THost::SendToHost(list); };
        Services.BackoutDeal = [](QStringList& list) { THost::BackoutDeal(list); };
        Services.HostLinkFailed = [] { return THost::LastOpenFailed(); };
        Services.LoadDocs = [] { return true; };
        Services.CompanyCoType = [] { return QStringLiteral("D"); };
        Services.RegProcType = [] { return int(ptOneStep); };
        Services.IntSetting = [this](const QString& key, int def) { return Ini.value(key, def); };
        Services.SetIntSetting = [this](const QString& key, int value) { Ini[key] = value; };
        Services.NextControl = [] { return QStringLiteral("N0000001"); };
        Services.PutNextControl = [](const QString&) {};
        TRegEntryServices::Set(Services);
        TRecoveryServices recovery;
        recovery.InvUpdate = [this](const QString& status, const QString& serial, const QString& type,
                                    const QDateTime& at, const QString& control, const QString& reason) {
            return Inv->InvUpdate(status, serial, type, at, control, reason);
        };
        recovery.FindDetailId = [this](const QString& serial, const QString& tagCode) {
            return Inv->FindDetailId(serial, tagCode);
        };
        recovery.RefreshRegistrations = [this] {
            if (Module().RegTbl.Active())
                Module().RegTbl.Refresh();
        };
        TRecoveryServices::Set(recovery);
        StorePath = TempPath("statehost-store.json");
    }
    void TearDown() override {
        delete Form.data();
        EndSession();
        TRecoveryServices::Set({});
        THostServices::Set({});
        StopDocs(*this);
        TRegStockTest::TearDown();
    }

    void StartHost() {
        StartSimulator(ScriptArgs(TempPath("script.txt"), Script) +
                       QStringList{"--approve-documents", "--store", StorePath, "--seed",
                                   BinFolder() + "/statehost-seed.txt"});
    }

    // What the simulator's store holds of the deal: its state, its takes by transaction type and
    // the status of its documents ("" when it holds nothing of it).
    QString HostHolds(const QString& control) const {
        QFile f(StorePath);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        for (const QJsonValue& deal : QJsonDocument::fromJson(f.readAll()).object().value("deals").toArray()) {
            const QJsonObject o = deal.toObject();
            if (!o.value("key").toString().endsWith("/" + control))
                continue;
            QStringList held{o.value("state").toString()};
            const QJsonObject t = o.value("taken").toObject();
            for (auto it = t.begin(); it != t.end(); ++it)
                held << it.key() + QString::number(it.value().toInt());
            if (const QString docs = o.value("docStatus").toString(); !docs.isEmpty())
                held << "docs" + docs;
            return held.join(' ');
        }
        return {};
    }

    // The deal's stored letter, then those of the temporary tags made for it.
    QString Letters(const QString& control) {
        QString letters = Column(control, "TransactionStatus");
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL("SELECT Control FROM QzRegt WHERE RegCertFee = :parent ORDER BY Control");
        q.SetParam("parent", "N@" + control);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            letters += " " + Column(q.FieldByName(u"Control").AsString(), "TransactionStatus");
        return letters;
    }

    // The boxes of the shown deal that keep it from being ready, to tell why a letter did not turn.
    QStringList InvalidBoxes() const {
        QStringList names;
        for (int page = 0; page < 6; ++page)
            if (TValGroup* group = Form->Group(TRegPage(page)); group && group->Enabled())
                for (int i = 0; i < group->Controls().Count(); ++i)
                    if (TValControlItem* item = group->Controls().Items(i); item->Validate() && !item->Valid())
                        names << item->Name();
        return names;
    }

    QString Items(const TJourney& j) {
        QString items;
        for (const QString& serial : j.Serials)
            items += ItemStatus(serial);
        return items;
    }

    void WaitForDocuments() {
        TDocImageThread* loader = Form->Documents->Loader();
        for (int i = 0; loader && i < 500 && !loader->isFinished(); ++i)
            QTest::qWait(10);
    }

    void Do(const TJourney& j, TDo step) {
        switch (step) {
        case TDo::New: {
            delete Form.data();
            Closed = 0;
            Open({});
            const QString control = j.Control, name = j.Template;
            QTimer::singleShot(0, [control, name] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<TfrmRegNew*>(w); d && d->isVisible()) {
                        d->ControlNumberBox->setText(control);
                        d->DefaultsCombo->setCurrentIndex(d->DefaultsCombo->findText(name));
                        d->DoneBtn->click();
                        return;
                    }
            });
            Form->actNewExecute();
            WaitForDocuments();
            break;
        }
        case TDo::KeyVin:
            // No decoder knows it: the clerk is told and ticks the override.
            Edit("edVehVIN")->setText(GoodVin);
            Form->StatusValGroup->InitValidation();
            qobject_cast<QCheckBox*>(Form->Control("CheckBoxVINoverride"))->setChecked(true);
            Form->StatusValGroup->InitValidation();
            break;
        case TDo::Open:
            delete Form.data();
            Closed = 0;
            Open({j.Control});
            WaitForDocuments();
            break;
        case TDo::KeyRenewal:
            Edit("edNewDecal")->setText("7000001");
            Form->edNewDecalExit();
            Edit("edExpYear")->setText("27");
            Map("mcbTypeInsurance")->SetComboValue("B");
            Form->StatusValGroup->InitValidation();
            break;
        case TDo::TickLienVer:
            qobject_cast<QCheckBox*>(Form->Control("cbLienVer"))->setChecked(true);
            Form->StatusValGroup->InitValidation();
            break;
        case TDo::SaveDocs: {
            TframeDocImaging& frame = *Form->frameDocImaging1;
            QImage page(300, 400, QImage::Format_RGB32);
            page.fill(Qt::blue);
            frame.InsertPages({page});
            ASSERT_TRUE(frame.AssignType("TAP_1", frame.SelectedIndex()));
            frame.bbSaveImages->click();
            break;
        }
        case TDo::SubmitDocs: Form->Actions["actSubmitDocs"]->trigger(); break;
        case TDo::DocsStatus: Form->Actions["actDocsStatus"]->trigger(); break;
        case TDo::Transmit: Form->Actions["actTransmit"]->trigger(); break;
        case TDo::SendCurrent: Form->SendSingleClick(); break;
        case TDo::SendAll: Form->SendAllClick(); break;
        case TDo::HostDown: Host.Stop(); break;
        case TDo::HostUp: ASSERT_NO_FATAL_FAILURE(StartHost()); break;
        case TDo::Recover: {
            TfrmRecover recover;
            recover.SetRecoverList({j.Control});
            recover.actTransmit->setData(1);
            recover.actTransmitExecute();
            break;
        }
        case TDo::Delete: Form->actDeleteExecute(); break;
        case TDo::Exit: Form->Actions["actExit"]->trigger(); break;
        }
    }

    void Expect(const TJourney& j, const TSeen& seen) {
        const QString control = j.Control;
        if (seen.Header) {
            const QString shown = Closed ? QStringLiteral("CLOSED") : Form->StatusLabel->text();
            EXPECT_EQ(shown.toStdString(), seen.Header)
                << "header " << shown.toStdString() << "; not ready for " << InvalidBoxes().join(',').toStdString();
        }
        if (seen.Letter) {
            EXPECT_EQ(Letters(control).toStdString(), seen.Letter) << "stored letter (and its tag's)";
        }
        if (seen.Txn) {
            EXPECT_EQ(Column(control, "Fee4").trimmed().isEmpty() ? "-" : "+", std::string(seen.Txn))
                << "transaction id " << Column(control, "Fee4").toStdString();
        }
        if (seen.Items) {
            EXPECT_EQ(Items(j).toStdString(), seen.Items) << "item status of " << j.Serials.join(',').toStdString();
        }
        if (seen.Host) {
            EXPECT_EQ(HostHolds(control).toStdString(), seen.Host) << "the host's store";
        }
        if (seen.Papers) {
            EXPECT_EQ(Printed.join(' ').toStdString(), seen.Papers) << "papers printed";
        }
        if (seen.Told) {
            const QString told = Messages.Texts().join(" / ");
            EXPECT_EQ((*seen.Told ? told.left(int(strlen(seen.Told))) : told).toStdString(), seen.Told)
                << "what the clerk was told";
        }
    }

    QString Script;
    QString StorePath;
    QMap<QString, int> Ini;
    QStringList Printed, Logged;
};

class DealJourney : public TRegJourney, public ::testing::WithParamInterface<TJourney> {};

TEST_P(DealJourney, EachStepShowsAndStoresWhatTheClerkExpects) {
    const TJourney& j = GetParam();
    Script = QString::fromLatin1(j.Script);
    ASSERT_NO_FATAL_FAILURE(StartHost());
    QList<std::pair<QString, QString>> values{
        {"TransactionStatus", "J"}, {"TransType", "REGT"},     {"PlateTagCode", "N"},      {"PlateType", "RP3"},
        {"VehType", "P"},           {"VehVIN", GoodVin},       {"VehYear", "2019"},        {"VehMake", "FORD"},
        {"VehBody", "4D"},          {"NotaryDate", "20241101"}, {"OwnNames", "1"},          {"Own1Type", "I"},
        {"Own1LastName", "LEE"},    {"Own1FirstName", "ANN"},  {"OwnAddress1", "12 HARBOR LN"}, {"OwnZIP", "00101"},
        {"OwnCity", "ELMTOWN"},     {"OwnState", "QZ"},        {"Own1ID", "100200301"},  {"RegMonths", "Y"},
        {"TradeToName", "FOCUS"},   {"VehEmptyWeight", "3000"}, {"VehOdom", "12"},        {"EmisInspDate", "20241101"},
        {"Cost", "2000000"},        {"LienCheck", "N"},        {"VehFuel", "G"},         {"InsCode", "ALLS"},
        {"LienNames", "N"},         {"Marlow1", "Y"},          {"RetiredCode", "1"}};
    values << j.Deal;
    if (j.Template) {
        // Saved as a template, as Save as Template stores one; the clerk keys the VIN.
        Insert(CompanyDb(), "QzDfTmpl", {{"Id", "2"}, {"Description", j.Template}});
        for (const auto& [column, value] : values)
            if (!value.isEmpty() && column != "VehVIN" && column != "TransactionStatus" && column != "TransType")
                Insert(CompanyDb(), "QzDefault", {{"TemplateId", "2"}, {"TableName", "QZREGT.DB"},
                                                  {"FieldName", column}, {"DefaultValue", value}});
    } else {
        Deal(j.Control, values);
    }
    int n = 0;
    for (const TStep& step : j.Steps) {
        SCOPED_TRACE(QString("step %1 %2").arg(++n).arg(StepName(step.Do)).toStdString());
        Messages.Clear();
        Printed.clear();
        ASSERT_NO_FATAL_FAILURE(Do(j, step.Do));
        Expect(j, step.Seen);
        if (HasFailure()) {
            ADD_FAILURE() << "seen: " << (Closed ? QString("CLOSED") : Form->StatusLabel->text()).toStdString() << " | "
                          << Letters(j.Control).toStdString() << " | " << Column(j.Control, "Fee4").toStdString()
                          << " | " << Items(j).toStdString() << " | " << HostHolds(j.Control).toStdString() << " | "
                          << Printed.join(' ').toStdString() << "\ntold: " << Messages.Texts().join(" / ").toStdString()
                          << "\nlogged: " << Logged.join(" / ").toStdString();
            return;
        }
    }
}

const QStringList PlateAndDecal{"1000001", "7000001"};

// A two-step new issue: the state keeps it pending (P) after its first step; opened again it is
// ready (R) once the lienholder is verified, and its second step goes once its documents are
// approved.
TJourney TwoStepNewIssue(const char* name, const char* control, TDo firstSend, TDo secondSend) {
    return {name, control,
            {{"TransactionStatus", "I"}, {"TransType", "PEND"}, {"NotaryDate", "20250110"}, {"Marlow1", ""}},
            PlateAndDecal, "",
            {{TDo::Open, {"IPEND", "I", "-", "VV", "", "", ""}},
             {firstSend, {"CLOSED", "P", "+", "PP", "P PEND1", "RegDecal RegNoDecal", ""}},
             {TDo::Open, {"PEND - DOCS PENDING", "P", "+", "PP", "P PEND1", "", ""}},
             {TDo::TickLienVer, {"READY - DOCS PENDING", "P", "+", "PP", "P PEND1", "", ""}},
             {TDo::SaveDocs, {"READY - DOCS SAVED", "P", "+", "PP", "P PEND1", "", "Documents saved successfully"}},
             {TDo::SubmitDocs, {"READY - DOCS REVIEW", "R", "+", "PP", "P PEND1 docs2", "",
                                "1 Document has been submitted successfully."}},
             {TDo::DocsStatus, {"READY - DOCS APPROVED", "R", "+", "PP", "P PEND1 docs3", "", "Documents are approved!"}},
             {secondSend, {"CLOSED", "T", "+", "TT", "R PEND1 REGT1 docs3", "CoverSheet", ""}}}};
}

// Each step: what the clerk does; then the header, the stored letter (and the tag's), the
// transaction id, the stock items, the host's store, the papers printed and what was told.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DealJourney,
    ::testing::Values(
        TwoStepNewIssue("TwoStepNewIssueSecondStepBySendCurrent", "P0000001", TDo::Transmit, TDo::SendCurrent),
        TwoStepNewIssue("TwoStepNewIssueSecondStepBySendAll", "P0000002", TDo::SendAll, TDo::SendAll),
        TJourney{"OneStepNewIssue", "O0000001", {}, PlateAndDecal, "",
                 {{TDo::Open, {"PEND1", "J", "-", "VV", "", "", ""}},
                  {TDo::Transmit, {"CLOSED", "T", "+", "TT", "R REGT1", "RegDecal RegNoDecal CoverSheet", ""}}}},
        // Nothing reaches a state that is not available: the deal stays ready, holding its stock,
        // and goes once the state is back.
        TJourney{"SentWhileTheStateIsDownThenAgain", "E0000001", {}, PlateAndDecal, "",
                 {{TDo::Open, {"PEND1", "J", "-", "VV", "", "", ""}},
                  {TDo::HostDown, {"PEND1", "J", "-", "VV", "", "", ""}},
                  {TDo::Transmit, {"PEND1", "O", "-", "VV", "", "", "The connection to the DMV could not be opened, so nothing was sent."}},
                  {TDo::HostUp, {"PEND1", "O", "-", "VV", "", "", ""}},
                  {TDo::Transmit, {"CLOSED", "T", "+", "TT", "R REGT1", "RegDecal RegNoDecal CoverSheet", ""}}}},
        // The host took the deal but its answer was cut: the deal waits for recovery, and the
        // recovery gives it the state's answer.
        TJourney{"CutAnswerThenRecover", "C0000001", {}, PlateAndDecal, "C0000001#1 !CUT\n",
                 {{TDo::Open, {"PEND1", "J", "-", "VV", "", "", ""}},
                  {TDo::Transmit, {"PEND1 - AWAITING RECOVERY", "O", "-", "VV", "R REGT1", "", "The host's answer for these deals is not known."}},
                  {TDo::Exit, {"CLOSED", "O", "-", "VV", "R REGT1", "", ""}},
                  {TDo::Recover, {"CLOSED", "T", "+", "TT", "R REGT1", "", ""}},
                  {TDo::Open, {"COMPLT - DOCS PENDING", "T", "+", "TT", "R REGT1", "", ""}}}},
        // A completed deal backed out with Delete: the state lets it go, the deal is pending
        // again with its stock, and no transaction stands for it.
        TJourney{"Backout", "B0000001", {}, PlateAndDecal, "",
                 {{TDo::Open, {"PEND1", "J", "-", "VV", "", "", ""}},
                  {TDo::Transmit, {"CLOSED", "T", "+", "TT", "R REGT1", "RegDecal RegNoDecal CoverSheet", ""}},
                  {TDo::Open, {"COMPLT - DOCS PENDING", "T", "+", "TT", "R REGT1", "", ""}},
                  {TDo::Delete, {"READY - DOCS PENDING", "P", "-", "PP", "X REGT1", "", ""}}}},
        // The tag goes after its deal and completes with it; the deal's stock is the deal's.
        TJourney{"TemporaryTagWithItsDeal", "G0000001", {{"VehTransmissionType", "Y"}, {"Warranty", "5551234"}},
                 PlateAndDecal, "",
                 {{TDo::Open, {"PEND1", "J", "-", "VV", "", "", ""}},
                  {TDo::Transmit, {"CLOSED", "T T", "+", "TT", "R REGT1", "RegDecal RegNoDecal CoverSheet TempTag", ""}}}},
        // A renewal of a plate the state holds, with a decal from stock.
        TJourney{"RenewalWithADecalFromStock", "R0000001",
                 {{"PlateTagCode", "S"}, {"TransType", "RENC"}, {"Plate", "QZA1001"}, {"RepPlate", "QZA1001"},
                  {"PlateType", ""}, {"VehVIN", "4352"}},
                 {"7000001"}, "",
                 {{TDo::Open, {"INCMP1", "J", "-", "A", "", "", ""}},
                  {TDo::KeyRenewal, {"PEND1", "J", "-", "V", "", "", ""}},
                  {TDo::Transmit, {"CLOSED", "T", "+", "T", "R RENC1", "RegDecal RegNoDecal", ""}}}},
        // A plate the owner has moved to the vehicle: no plate or decal from stock.
        TJourney{"PlateTransfer", "T0000001", {{"PlateTagCode", "T"}, {"Plate", "QZT2002"}, {"PlateType", ""}},
                 {"1000001", "7000001"}, "",
                 {{TDo::Open, {"PEND1", "J", "-", "AA", "", "", ""}},
                  {TDo::Transmit, {"CLOSED", "T", "+", "AA", "R REGT1", "RegNoDecal CoverSheet", ""}}}},
        // New from a template that holds all but the VIN: the deal takes the plate of the
        // template's type from stock and goes once the VIN is keyed.
        TJourney{"FromATemplate", "F0000001", {}, PlateAndDecal, "",
                 {{TDo::New, {"INCMP1", "J", "-", "VV", "", "", ""}},
                  {TDo::KeyVin, {"PEND1", "J", "-", "VV", "", "", "VIN not found. Please select VIN override"}},
                  {TDo::Transmit, {"CLOSED", "T", "+", "TT", "R REGT1", "RegDecal RegNoDecal CoverSheet", ""}}},
                 "FLEET"}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
