// A model of the clerk's stock actions on a small station: a seeded random run of New, plate
// type changes, Transmit against the simulator (normal, cut, lost and refused answers), Delete,
// Exit, a deal given another's stock by a road nobody named, and the inventory window's Change
// Status, checking after every step that every plate and decal item is free or held by exactly
// one deal that carries it, and that the state's store holds no item on two deals.
#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>

#include "RegStockFixture.h"
#include "common/HostSession.h"
#include "hostlink/HostLink.h"
#include "hostlink/sender/Host.h"
#include "hostlink/sender/HostServices.h"
#include "inventory/InvListRules.h"
#include "registration/entry/RegPlateRules.h"
#include "shell/forms/ValMasterGroup.h"

namespace {

// Connect draws one entry per deal with equal odds, so repeating an entry raises its weight. An
// entry that is empty adds no line to the simulator's script.
const char* const Answers[] = {"", "", "!CUT", "!LOST", "!ERROR 0042 PLATE NOT AVAILABLE"};
// Bounds both the scripted control numbers and the New steps, so every deal that New makes has
// already had its answer drawn in Connect.
constexpr int DealCount = 10;

class TStockModel : public TRegStockTest, protected THostSessionFixture {
protected:
    void SetUp() override {
        TRegStockTest::SetUp();
        // The last arguments, 4, 3 and 10, add up to the 17 item ids that the Change Status step
        // draws from. Resize a series and that bound must change with it.
        AddSeries(1, "P", "RP3", 1000001, 4);
        AddSeries(3, "P", "RP4", 2000001, 3);
        AddSeries(15, "Y", "Y27", 7000001, 10);
        ASSERT_NO_FATAL_FAILURE(SignIn(DataRoot(), "CLERK", "secret1", 2));
    }
    void TearDown() override {
        // The form goes first, while the session and the database under it still stand. Deleting a
        // null pointer does nothing, so a run that ended with no form open is fine here.
        delete Form.data();
        EndSession();
        // The callbacks set in Connect capture this fixture, so they must not stay registered
        // after it is gone.
        THostServices::Set({});
        TRegStockTest::TearDown();
    }

    // The simulator answers each deal as the seed chose; the sender books the stock.
    void Connect(QRandomGenerator& random) {
        QString script;
        // One draw is made per deal, whatever it yields, so the steps that follow start at the
        // same point of the generator for every script. If deal 3 draws "!LOST", its line is
        // "M0000003#1 !LOST".
        for (int i = 1; i <= DealCount; ++i)
            if (const QString answer = Answers[random.bounded(int(std::size(Answers)))]; !answer.isEmpty())
                script += QStringLiteral("%1#1 %2\n").arg(ControlOf(i), answer);
        StorePath = TempPath("model-store.json");
        ASSERT_NO_FATAL_FAILURE(
            StartSimulator(ScriptArgs(TempPath("model.txt"), script) + QStringList{"--store", StorePath}));
        HostSetContext(LinkContext("MC000001", "V5000"));
        THostServices host;
        host.DataModule = &Module();
        host.PrintReport = [](THostReport, const THostReportSelection&, bool) {};
        // Inv is read through the fixture when the sender calls, not when the callback is
        // registered.
        host.ModifyInv = [this](const QString& status, TDataSet& deal) { Inv->ModifyInv(status, QString(), deal); };
        THostServices::Set(host);
        // The form's send service ends in the same THost::SendToHost that the twin step calls
        // directly, so both roads run the real sender.
        Services.SendToHost = [](QStringList& list) { return THost::SendToHost(list); };
        TRegEntryServices::Set(Services);
        Log << "script: " + QString(script).replace(u'\n', u';');
    }

    // Pads with zeros to seven digits: 3 gives "M0000003" and 10 gives "M0000010".
    static QString ControlOf(int n) { return QStringLiteral("M%1").arg(n, 7, 10, QLatin1Char('0')); }

    // The row is passed without a plate, plate type or decal. Stock comes to it afterwards,
    // through ChooseType on the open form or, for a twin, through SetRow.
    void ReadyDeal(const QString& control) {
        Deal(control, {{"TransactionStatus", "O"}, {"TransType", "REGT"}, {"PlateTagCode", "N"}, {"VehType", "P"},
                       {"VehVIN", "1M8GDM9AXKP042788"}, {"VehYear", "2019"}, {"VehMake", "FORD"}, {"VehBody", "4D"},
                       {"NotaryDate", "20241101"}, {"OwnNames", "1"}, {"Own1Type", "I"}, {"Own1LastName", "LEE"},
                       {"OwnAddress1", "12 HARBOR LN"}, {"OwnZIP", "00101"}, {"OwnCity", "ELMTOWN"},
                       {"OwnState", "QZ"}});
    }

    void OpenDeal(const QString& control) {
        TfrmRegEntry& form = Open({control});
        form.RegEntryPageControl->setCurrentIndex(int(TRegPage::Plate));
    }

    void CloseForm() {
        if (Form) {
            // close() lets the form run its own close handling, which a bare delete would skip.
            // Deals and Step test Form afterwards, so they count on it being null once the object
            // is deleted.
            Form->close();
            delete Form.data();
        }
    }

    // Needs an open form. If the list offers no item with this code, nothing is changed and the
    // step passes as a no-op.
    void ChooseType(const QString& code) {
        QComboBox* box = Combo("mcbIssuePlateType");
        for (int i = 0; i < box->count(); ++i)
            if (TRegPlateRules::ItemCode(box->itemText(i)) == code) {
                box->setCurrentIndex(i);
                // Qt emits activated only for a user's choice, not for setCurrentIndex, so the
                // signal is sent by hand and the exit handler is called after it, as if the clerk
                // had picked the item and left the field.
                emit box->activated(i);
                Form->mcbIssuePlateTypeExit();
                return;
            }
    }

    // The deals' rows, with the open deal as the form holds it.
    struct TDealRow {
        // Deals fills these by position, so their order must match its initializer. The decal's
        // type is read from the deal's TradeAmount column.
        QString Letter, Plate, PlateType, Sticker, DecalType;
    };
    QMap<QString, TDealRow> Deals() {
        QMap<QString, TDealRow> deals;
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL("SELECT Control, TransactionStatus, Plate, PlateType, Sticker, TradeAmount FROM QzRegt");
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            deals.insert(q.FieldByName("Control").AsString(),
                         {q.FieldByName("TransactionStatus").AsString(), q.FieldByName("Plate").AsString(),
                          q.FieldByName("PlateType").AsString(), q.FieldByName("Sticker").AsString(),
                          q.FieldByName("TradeAmount").AsString()});
        q.Close();
        // The form may hold stock that is not yet saved, so its values replace the row's, while
        // Letter stays as the table has it. The contains test keeps a form whose deal has no row
        // from adding that deal back.
        if (Form && deals.contains(Form->Fields().Control)) {
            TDealRow& open = deals[Form->Fields().Control];
            open.Plate = Form->Fields().Plate;
            open.PlateType = Form->Fields().PlateType;
            open.Sticker = Form->Fields().Sticker;
            open.DecalType = Form->Fields().TradeAmount;
        }
        return deals;
    }

    // What breaks "every item is free or held by exactly one deal that carries it, and a deal
    // carries only items held for it"; "" when nothing does.
    QString Violation() {
        const QMap<QString, TDealRow> deals = Deals();
        QMap<QString, QStringList> carriers;  // "type serial" -> live deals carrying it
        for (auto it = deals.begin(); it != deals.end(); ++it) {
            // A deal with this letter carries nothing here: an item it names may be free without a
            // fault, but an item reserved for it is reported as not carried.
            if (it->Letter == u"Y")
                continue;
            if (!it->Plate.isEmpty())
                carriers[it->PlateType + u' ' + it->Plate] << it.key();
            if (!it->Sticker.isEmpty())
                carriers[it->DecalType + u' ' + it->Sticker] << it.key();
        }
        QSet<QString> stock;
        TQuery q;
        q.SetDatabase(&CompanyDb());
        q.SetSQL("SELECT d.IvSerial, d.IvStat, d.IvControlID, m.IvTagCode FROM QzIvDetail d JOIN QzIvMaster m ON "
                 "m.MasterIdCode = d.IvMasterID");
        q.Open();
        QStringList faults;
        for (q.First(); !q.Eof(); q.Next()) {
            const QString item = q.FieldByName("IvTagCode").AsString() + u' ' + q.FieldByName("IvSerial").AsString();
            const QString status = q.FieldByName("IvStat").AsString();
            const QString holder = q.FieldByName("IvControlID").AsString();
            // An item that no live deal carries gives an empty list, which is right for free stock
            // but a fault for a reserved item.
            const QStringList on = carriers.value(item);
            stock << item;
            if (on.size() > 1)
                faults << item + " is on deals " + on.join(',');
            if (status == u"A" && !on.isEmpty())
                faults << item + " is free but on deal " + on.join(',');
            if (status == u"V" && holder.isEmpty())
                faults << item + " is reserved for no deal";
            if (status == u"V" && !holder.isEmpty() && !on.contains(holder))
                faults << item + " is reserved for deal " + holder + " which does not carry it";
            // This covers statuses other than V too, but lets an item with no holder or no carrier
            // pass. An item with status V held for M0000001 but carried by M0000002 is reported
            // both here and by the test above.
            if (status != u"A" && !holder.isEmpty() && !on.isEmpty() && !on.contains(holder))
                faults << item + " is held for " + holder + " but on deal " + on.join(',');
        }
        q.Close();
        // The state's store: one item, one deal.
        QMap<QString, QSet<QString>> atState;
        // A store that cannot be opened, or that does not parse, counts as holding no deals, so
        // the checks below then find nothing.
        QFile file(StorePath);
        if (file.open(QIODevice::ReadOnly))
            for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).object().value("deals").toArray()) {
                const QJsonObject main = value.toObject().value("main").toObject();
                const QString control = main.value("control").toString().trimmed();
                for (const char* column : {"plate", "sticker"})
                    if (const QString serial = main.value(column).toString().trimmed(); !serial.isEmpty())
                        atState[serial] << control;
            }
        // Serials stand here without their type, which works because the three series start at
        // 1000001, 2000001 and 7000001 and do not overlap. Controls are kept in a set, so one deal
        // listed twice for a serial is still one holder.
        for (auto it = atState.begin(); it != atState.end(); ++it) {
            if (it->size() > 1)
                faults << "the state holds " + it.key() + " on deals " + QStringList(it->begin(), it->end()).join(',');
            // What the state holds is never free stock.
            if (CompanyDb()
                    .SelectValue("SELECT 1 FROM QzIvDetail WHERE IvSerial = :s AND IvStat = 'A'", {{"s", it.key()}})
                    .isValid())
                faults << "the state holds " + it.key() + " on deal " + *it->begin() + " but stock calls it free";
        }
        return faults.join("; ");
    }

    // One step of the clerk's, told in Log.
    void Step(QRandomGenerator& random, int& made) {
        // Taken before the switch, as some steps close the form. Type change, Transmit and Delete
        // do nothing when it is empty, yet still use up one of the run's steps.
        const QString open = Form ? Form->Fields().Control : QString();
        switch (random.bounded(7)) {
        case 0:  // New
            if (made >= DealCount)
                break;
            CloseForm();
            // made only grows, so the control number of a deleted deal is not used again.
            ReadyDeal(ControlOf(++made));
            OpenDeal(ControlOf(made));
            Log << "New " + ControlOf(made);
            ChooseType(random.bounded(2) ? "RP3" : "RP4");
            break;
        case 1:  // another plate type
            if (open.isEmpty())
                break;
            Log << "Type change on " + open;
            // Any type other than RP3, an empty one included, becomes RP3.
            ChooseType(Form->Fields().PlateType == u"RP3" ? "RP4" : "RP3");
            break;
        case 2:  // Transmit
            if (open.isEmpty())
                break;
            Log << "Transmit " + open;
            Form->StatusValGroupValChange(true);
            // QAction::trigger does nothing on a disabled action, so a transmit the form does not
            // allow passes as a step without a send.
            Form->Actions["actTransmit"]->trigger();
            // The outcome is read back from the deal's row and joined to the line logged above, so
            // a failure report shows how each send ended.
            Log.last() += " -> " + Column(open, "TransactionStatus") + " " + Column(open, THost::MarkColumn);
            break;
        case 3:  // Delete
            if (open.isEmpty())
                break;
            Log << "Delete " + open;
            // The answer has to be queued first, because the question comes up inside
            // actDeleteExecute.
            Messages.QueueAnswer(mrYes);
            Form->actDeleteExecute();
            break;
        case 4: {  // Exit, and the clerk opens another deal
            CloseForm();
            if (made == 0)
                break;
            const QString other = ControlOf(1 + random.bounded(made));
            Log << "Exit; open " + other;
            // The number drawn may belong to a deal deleted earlier. Its row is then missing and
            // the step leaves no form open.
            if (Column(other, "Control") == other)
                OpenDeal(other);
            break;
        }
        case 5: {  // a deal given another's plate and decal by a road nobody named, then sent
            const QMap<QString, TDealRow> deals = Deals();
            QStringList holders;
            // QMap iterates in key order, so the list of holders, and with it the deal drawn, is
            // the same each time a seed is run.
            for (auto it = deals.begin(); it != deals.end(); ++it)
                if (!it->Plate.isEmpty() && !it->Sticker.isEmpty())
                    holders << it.key();
            if (holders.isEmpty())
                break;
            const TDealRow from = deals.value(holders[random.bounded(int(holders.size()))]);
            const QString twin = QStringLiteral("T%1").arg(++Twins, 7, 10, QLatin1Char('0'));
            Log << "Twin " + twin + " with " + from.Plate + "/" + from.Sticker + ", sent";
            ReadyDeal(twin);
            // Writes the other deal's stock straight into the row, past the form and the
            // inventory, so the item is now on two deals.
            SetRow(twin, {{"Plate", from.Plate}, {"PlateType", from.PlateType}, {"Sticker", from.Sticker},
                          {"TradeAmount", from.DecalType}});
            QStringList list{twin};
            THost::SendToHost(list);
            // If the state took the twin, it is left in place for the test's own check to report.
            // Otherwise it is deleted, since two live deals with one plate would count as a fault
            // even though the send did no harm.
            if (const QString v = Violation(); v.contains("the state holds"))
                return;  // the twin reached the state: told below
            DeleteDeal(twin);
            break;
        }
        case 6: {  // Inventory List > Change Status > Available of any item
            const int id = 1 + random.bounded(17);
            TInvListRules rules(*Inv);
            // An empty text means that no deal holds the item. Only then is the status changed; a
            // held item is logged as refused and left alone.
            const QString held = rules.HeldItemsText({id});
            Log << QStringLiteral("Change Status of item %1 to Available%2").arg(id).arg(held.isEmpty() ? "" : " (refused)");
            if (held.isEmpty()) {
                const int master = CompanyDb()
                                       .SelectValue("SELECT IvMasterID FROM QzIvDetail WHERE DetailIdCode = :id",
                                                    {{"id", id}})
                                       .toInt();
                rules.ChangeStatus(master, {id}, "A", QString(), -1, true);
            }
            break;
        }
        }
    }

    QString StorePath;
    QStringList Log;
    int Twins = 0;
};

// A few fixed seeds keep CI the same from run to run (a couple of seconds each);
// PLATEWELL_STOCK_SEED runs another in their place.
class TStockModelRun : public TStockModel, public ::testing::WithParamInterface<quint32> {};

TEST_P(TStockModelRun, EveryItemIsFreeOrHeldByTheOneDealThatCarriesIt) {
    quint32 seed = GetParam();
    // The variable replaces the seed of every instance, so all three then run the same sequence.
    // Text that is not a number becomes seed 0.
    if (const QByteArray given = qgetenv("PLATEWELL_STOCK_SEED"); !given.isEmpty())
        seed = given.toUInt();
    // Connect and all steps share this one generator, so adding, removing or reordering a draw
    // anywhere changes what each seed plays.
    QRandomGenerator random(seed);
    ASSERT_NO_FATAL_FAILURE(Connect(random));
    int made = 0;
    for (int step = 0; step < 40; ++step) {
        Step(random, made);
        // Checking after each step stops the run at the first one that breaks the rule, so the
        // last line of the log is the step to look at.
        if (const QString fault = Violation(); !fault.isEmpty())
            FAIL() << "seed " << seed << ", after step " << step + 1 << ": " << fault.toStdString() << "\nsteps:\n"
                   << Log.join('\n').toStdString();
    }
    // With the form gone, Deals reads the table alone, so this last check judges what was really
    // saved.
    CloseForm();
    EXPECT_EQ(Violation(), "") << "seed " << seed << "\n" << Log.join('\n').toStdString();
    RecordProperty("steps", Log.join(" | ").toStdString());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TStockModelRun, ::testing::Values(20261225u, 2u, 3u));

}  // namespace
