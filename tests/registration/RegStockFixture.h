/*
 * Puts a real TInvDM over newly created inventory tables beneath the registration entry form, so
 * tests can check stock and deals against each other. SetUp creates and seeds the tables, installs
 * the inventory services, opens the inventory and installs the entry services last; TearDown
 * removes the form before the inventory it works on. The host and dialog callbacks read the flags
 * at call time, so a test can change an answer after SetUp, and they log what they were given in
 * the lists.
 */
#pragma once
#include <QDir>
#include <QFile>

#include "RegEntryFixture.h"
#include "database/catalogue/PopulationFile.h"
#include "database/engine/Table.h"
#include "inventory/InvDM.h"
#include "inventory/InvServices.h"

// The entry form over a real inventory: the shipped inventory types, a station, and series of
// plates and decals added per test; a host sender that answers as the test says.
class TRegStockTest : public TRegEntryTest {
protected:
    void SetUp() override {
        TRegEntryTest::SetUp();
        Create(CompanyPath, {ttIvMaster, ttIvDetail, ttStations, ttNivaPos, ttNivaPosWip, ttNivaInvPos, ttNivaPosTmp,
                             ttNivaInvxList, ttInvPoComm});
        Create(Env.DataPath, {ttInvMask});
        TPopulationFile types;
        QString error;
        ASSERT_TRUE(TPopulationFile::Read(BinFolder() + "/TBLS/QzIvSelect.txt", u',', types, error)) << error.toStdString();
        for (const QStringList& row : types.Rows) {
            QList<std::pair<QString, QString>> values;
            // The shorter of header and row sets the limit, so a short row leaves its trailing
            // columns unset instead of reading past its end.
            for (int i = 0; i < types.FieldNames.size() && i < row.size(); ++i)
                values << std::pair{types.FieldNames[i], row[i]};
            Insert(DataDb(), "QzIvSelect", values);
        }
        Insert(CompanyDb(), "QzStations", {{"Name", "Main Station"}, {"IvSecurityCode", "SEC00001"}, {"IvTerminalId", "TERM0001"}});
        InvServices.StationType = [] { return 0; };
        InvServices.AskReturnReason = [](const QString&, QString& reason) {
            reason = "1";
            return true;
        };
        // Installed before the TInvDM exists, so the answers are in place for its construction and
        // for OpenTables.
        TInvServices::Set(InvServices);
        Inv = std::make_unique<TInvDM>();
        Inv->OpenTables();
        // The inventory answers for itself; the recording service is not used.
        Services.InvUpdate = nullptr;
        Services.SendToHost = [this](QStringList& controls) {
            // Logged before the HostDown check, so Sent also counts attempts that end in the
            // exception.
            Sent << controls;
            if (HostDown)
                throw std::runtime_error("The state host could not be reached.");
            for (const QString& c : controls)
                if (HostAnswer)
                    HostAnswer(c);
            return HostAccepts;
        };
        Services.BackoutDeal = [this](QStringList& controls) { LocalBackouts << controls; };
        Services.DeleteDealDocuments = [this](const QString& control) { DeletedDocuments << control; };
        Services.AskBackout = [this](QWidget*) { return BackoutOk; };
        TRegEntryServices::Set(Services);
    }

    void TearDown() override {
        // The form goes while the inventory and both service sets still stand; deleting null does
        // nothing when no form is left.
        delete Form.data();
        Inv.reset();
        TInvServices::Set(TInvServices());
        TRegEntryTest::TearDown();
    }

    // A series of count items from serial low on (digits only), every item available.
    void AddSeries(int selectId, const QString& tagType, const QString& tagCode, qint64 low, int count) {
        Insert(CompanyDb(), "QzIvMaster",
               {{"IvSelectID", QString::number(selectId)}, {"IvTagType", tagType}, {"IvTagCode", tagCode},
                {"IvDescription", tagCode + " SERIES"}, {"IvSerialLow", QString::number(low)},
                {"IvSerialHigh", QString::number(low + count - 1)}, {"IvCount", QString::number(count)},
                {"IvAvailable", QString::number(count)}, {"IvUnassigned", "0"}, {"IvAssigned", "0"},
                {"IvRcvdDate", "2026-01-05"}, {"IvModDate", "2026-01-05"}});
        // Finds the master row just inserted, which relies on MasterIdCode rising with each
        // insert. With low 7000001 and count 3 its items run from 7000001 to 7000003.
        const QString master = CompanyDb().SelectValue("SELECT MAX(MasterIdCode) FROM QzIvMaster").toString();
        for (int i = 0; i < count; ++i)
            Insert(CompanyDb(), "QzIvDetail",
                   {{"IvMasterID", master}, {"IvSerial", QString::number(low + i)}, {"IvStat", "A"}, {"StationID", "1"}});
        // The rows were inserted past the tables Inv holds open, so it has to be told of them.
        Inv->TablesChanged();
    }

    // Looks up by serial alone, so series within one test should not overlap.
    QString ItemStatus(const QString& serial) {
        return CompanyDb().SelectValue("SELECT IvStat FROM QzIvDetail WHERE IvSerial = :s", {{"s", serial}}).toString();
    }
    QString ItemField(const QString& serial, const QString& field) {
        return CompanyDb()
            .SelectValue(QString("SELECT %1 FROM QzIvDetail WHERE IvSerial = :s").arg(field), {{"s", serial}})
            .toString();
    }
    // Leaves RegTbl standing on the deal. A failed Locate ends only this helper, not the calling
    // test.
    void SetRow(const QString& control, const QList<std::pair<QString, QString>>& values) {
        TRegDataModule& dm = Module();
        ASSERT_TRUE(dm.RegTbl.Locate("Control", control));
        dm.RegTbl.Edit();
        for (const auto& [name, value] : values)
            dm.RegTbl.FieldByName(name).SetAsString(value);
        dm.RegTbl.Post();
    }

    TInvServices InvServices;
    std::unique_ptr<TInvDM> Inv;
    QList<QStringList> Sent;
    QStringList LocalBackouts, DeletedDocuments;
    bool HostAccepts = true;
    bool HostDown = false;
    bool BackoutOk = true;
    // Runs once per control before SendToHost returns; left empty, it is skipped.
    std::function<void(const QString&)> HostAnswer;
};
