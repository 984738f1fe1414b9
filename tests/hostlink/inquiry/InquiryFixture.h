#pragma once
#include <QFile>
#include <QStringList>

#include "../../database/modules/ModulesFixture.h"
#include "common/HostSession.h"
#include "hostlink/inquiry/InquiryServices.h"

// A station with one company (its inquiry and registration tables), the stand-in
// communications library with one user, the state-host simulator on demand, and inquiry
// services whose report and name picker are recorded doubles.
class TInquiryTest : public TModulesTest, protected THostSessionFixture {
protected:
    struct TReport {
        QStringList References;
        TInquiryRpt Destination;
    };

    void SetUp() override {
        TModulesTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignIn(DataRoot()));
        HostSetContext(LinkContext("MC000001", "0300"));
        InstallServices();
    }
    void TearDown() override {
        EndSession();
        TInquiryServices::Set({});
        Dm.reset();
        TModulesTest::TearDown();
    }
    void InstallServices() {
        TInquiryServices s;
        s.DataModule = &Module();
        s.InqPrint = [this] { return Print; };
        s.SetInqPrint = [this](TInquiryRpt p) { Print = p; };
        s.ReportInquiries = [this](TTable&, const QStringList& refs, TInquiryRpt d) { Reports.push_back({refs, d}); };
        s.PickName = [this](const QString& section9, TTable&, TOwnRec& chosen) {
            Picked << section9;
            if (PickIndex < 0)
                return false;
            chosen = TOwnRec::FromSection9(section9).value(PickIndex);
            return true;
        };
        s.AskNameInquiry = [this](TInqRec& rec, QString& key) {
            ++Asked;
            if (AskedKey.isEmpty())
                return false;
            rec.InqType = AskedType;
            key = AskedKey;
            return true;
        };
        s.Today = [] { return QDate(2026, 12, 17); };
        TInquiryServices::Set(s);
    }
    void StartHost(const QString& script = {}) {
        StartSimulator(QStringList{"--seed", BinFolder() + "/statehost-seed.txt"} +
                       ScriptArgs(TempPath("script.txt"), script));
    }
    // Adds an inquiry row to the company's inquiry table (open afterwards).
    void AddInquiry(const QString& ref, const QString& tranType, const QString& requestor, const QString& request,
                    const QString& transfer = "N", const QString& marlowRef = {}, TTable* table = nullptr) {
        TTable& t = table ? *table : Module().InqTbl;
        t.Open();
        t.Append();
        t.FieldByName("Reference").SetAsString(ref);
        t.FieldByName("TranType").SetAsString(tranType);
        t.FieldByName("StateCode").SetAsString("QZ02");
        t.FieldByName("CompCode").SetAsString("MC000001");
        t.FieldByName("Requestor").SetAsString(requestor);
        t.FieldByName("Request").SetAsString(request);
        t.FieldByName("TransferOption").SetAsString(transfer);
        t.FieldByName("MarlowRef").SetAsString(marlowRef);
        t.FieldByName("BatchSeq").SetAsString("M");
        t.Post();
    }
    // A column of the row with that reference in a table ("" when no such row).
    QString Column(TTable& t, const QString& ref, const QString& column) {
        t.Open();
        return t.Locate("Reference", ref) ? t.FieldByName(column).AsString() : QString();
    }
    bool Holds(TTable& t, const QString& ref) {
        t.Open();
        return t.Locate("Reference", ref);
    }
    // A column of the registration with that control number ("" when none).
    QString Reg(const QString& control, const QString& column) {
        TTable& t = Module().RegXfrTbl;
        t.Open();
        t.Refresh();
        return t.Locate("Control", control) ? t.FieldByName(column).AsString() : QString();
    }

    TInquiryRpt Print = irShow;
    std::vector<TReport> Reports;
    QStringList Picked;
    int PickIndex = 0;
    int Asked = 0;
    QString AskedType, AskedKey;
};
