/*
 * Turns one received order line into a work row per item, takes status keys on those rows, and
 * writes them back as runs of equal status. The constructor copies the current order line into
 * members, because Split overwrites that line and appends others that need the same shared values.
 * Fill comes before KeyStatus and Split, which both work on the rows it makes. The insert guard on
 * the work table is off while Fill appends, on while statuses are keyed, and off again after a
 * split or on destruction.
 */
#include "inventory/PoMissingDamage.h"

#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "inventory/InvDM.h"
#include "inventory/PoReceiveRules.h"
#include "inventory/SerialRules.h"

// The order table must stand on the line to be split, since its values are read here once. A
// description the type table does not know leaves BeginTemplate empty.
TPoMissingDamage::TPoMissingDamage(TInvDM& dm, bool titleClerk) : Dm(dm), TitleClerk(titleClerk) {
    TTable& pos = Dm.NivaPosTbl;
    Description = pos.FieldByName("IvDescription").AsString();
    TTable& types = Dm.IvSelectTbl;
    if (!types.Active())
        types.Open();
    if (types.Locate(QStringLiteral("IvDescription"), Description))
        BeginTemplate = types.FieldByName("IvBeginTemplate").AsString();
    PoNumber = pos.FieldByName("IvPoNumber").AsInteger();
    Placeholder = PoNumber == TPoReceiveRules::PlaceholderPo;
    OrderDate = pos.FieldByName("IvPoOrderDate").AsString();
    TagCode = pos.FieldByName("IvTagCode").AsString();
    SerialLow = pos.FieldByName("IvSerialLow").AsString();
    SerialHigh = pos.FieldByName("IvSerialHigh").AsString();
    LineStatus = pos.FieldByName("IvStatus").AsString();
    ForceClose = pos.FieldByName("IvForceClose").AsBoolean();
    // The work table is bounded by what a receipt may hold.
    ReceiptCount = int(qBound(qint64(0), pos.FieldByName("IvReceiptCount").AsInteger(), qint64(65535)));
    // Starts as the whole expected quantity; Split takes the share of each earlier run from it.
    Remaining = int(pos.FieldByName("IvCount").AsInteger());
    if (!Dm.NivaPosTmpTbl.Active())
        Dm.NivaPosTmpTbl.Open();
}

TPoMissingDamage::~TPoMissingDamage() { Dm.SetNivaPosTmpInsertGuard(false); }

QString TPoMissingDamage::StatusOfLetter(const QString& letter) const { return TInvDM::GetInvStatStr(letter); }

// A line already marked damaged or missing passes that status to its rows; any other status, empty
// included, starts them as unassigned for a title clerk and as available otherwise.
QString TPoMissingDamage::DefaultStatus() const {
    if (LineStatus == QLatin1String("D") || LineStatus == QLatin1String("M"))
        return StatusOfLetter(LineStatus);
    return StatusOfLetter(TitleClerk ? QStringLiteral("U") : QStringLiteral("A"));
}

QStringList TPoMissingDamage::StatusChoices() const {
    return {StatusOfLetter(QStringLiteral("D")), StatusOfLetter(QStringLiteral("M")),
            StatusOfLetter(TitleClerk ? QStringLiteral("U") : QStringLiteral("A"))};
}

int TPoMissingDamage::Fill() {
    TTable& tmp = Dm.NivaPosTmpTbl;
    Dm.SetNivaPosTmpInsertGuard(false);
    tmp.CheckBrowseMode();
    const QString status = DefaultStatus();
    {
        // Emptying and refilling commit together, so the work table is not stored half filled.
        TTransaction tx(Dm.CompanyDb());
        tmp.EmptyTable();
        QString serial = SerialLow;
        for (int i = 0; i < ReceiptCount; ++i) {
            tmp.Append();
            tmp.FieldByName("IvTagCode").SetAsString(TagCode);
            tmp.FieldByName("IvDescription").SetAsString(Description);
            tmp.FieldByName("IvSerial").SetAsString(serial);
            tmp.FieldByName("IvStatus").SetAsString(status);
            tmp.Post();
            // Steps between rows only: 3 items need 2 steps, and no serial past the last item is
            // asked for.
            if (i + 1 < ReceiptCount)
                NextSerial(serial, BeginTemplate, 1);
        }
        tx.Commit();
    }
    tmp.Refresh();
    tmp.First();
    Dm.SetNivaPosTmpInsertGuard(true);
    return ReceiptCount;
}

// Upper and lower case count alike. A and U exclude each other by station, in line with
// StatusChoices, and a key that does not apply leaves the row untouched.
bool TPoMissingDamage::KeyStatus(QChar key) {
    TTable& tmp = Dm.NivaPosTmpTbl;
    if (tmp.IsEmpty())
        return false;
    QString letter;
    switch (key.toUpper().unicode()) {
    case 'A': if (!TitleClerk) letter = QStringLiteral("A"); break;
    case 'U': if (TitleClerk) letter = QStringLiteral("U"); break;
    case 'D': letter = QStringLiteral("D"); break;
    case 'M': letter = QStringLiteral("M"); break;
    default: break;
    }
    if (letter.isEmpty())
        return false;
    if (tmp.State() == TDataSetState::Browse)
        tmp.Edit();
    tmp.FieldByName("IvStatus").SetAsString(StatusOfLetter(letter));
    tmp.Post();
    return true;
}

void TPoMissingDamage::Split() {
    struct TRun {
        QString Status, Low, High;
        int Count = 0;
    };
    TTable& tmp = Dm.NivaPosTmpTbl;
    tmp.CheckBrowseMode();
    QList<TRun> runs;
    // Only neighbouring rows join, because an order line holds one unbroken serial range. Statuses
    // A, A, D, A give three runs with counts 2, 1 and 1, not two.
    for (tmp.First(); !tmp.Eof(); tmp.Next()) {
        const QString status = tmp.FieldByName("IvStatus").AsString();
        const QString serial = tmp.FieldByName("IvSerial").AsString();
        if (runs.isEmpty() || runs.last().Status != status)
            runs.append({status, serial, serial, 0});
        runs.last().High = serial;
        ++runs.last().Count;
    }
    if (runs.isEmpty())
        return;
    const QString damaged = StatusOfLetter(QStringLiteral("D")), missing = StatusOfLetter(QStringLiteral("M"));
    // Only damaged and missing are stored as letters on the order line. The empty answer for other
    // statuses makes the line's status null below.
    auto letterOf = [&](const QString& status) {
        return status == damaged ? QStringLiteral("D") : status == missing ? QStringLiteral("M") : QString();
    };
    TTable& pos = Dm.NivaPosTbl;
    TTransaction tx(Dm.CompanyDb());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const TRun& run = runs.at(i);
        const bool last = i == runs.size() - 1;
        // The first run reuses the current line, so its other fields stay; later runs are new
        // lines and need the saved order and type values.
        if (i == 0) {
            if (pos.State() == TDataSetState::Browse)
                pos.Edit();
        } else {
            pos.CheckBrowseMode();
            pos.Append();
            pos.FieldByName("IvPoNumber").SetAsInteger(PoNumber);
            pos.FieldByName("IvPoOrderDate").SetAsString(OrderDate);
            pos.FieldByName("IvTagCode").SetAsString(TagCode);
            pos.FieldByName("IvDescription").SetAsString(Description);
        }
        pos.FieldByName("IvSerialLow").SetAsString(run.Low);
        pos.FieldByName("IvSerialHigh").SetAsString(run.High);
        pos.FieldByName("IvReceiptCount").SetAsInteger(run.Count);
        const QString letter = letterOf(run.Status);
        if (letter.isEmpty())
            pos.FieldByName("IvStatus").Clear();
        else
            pos.FieldByName("IvStatus").SetAsString(letter);
        pos.FieldByName("IvLineModFlag").SetAsBoolean(true);
        // Earlier runs expect just what they received, and the last line takes the rest along with
        // the original forced close. With 10 expected and runs of 2, 1 and 2, the lines expect 2,
        // 1 and 7, still 10 in total. A single run keeps its quantity and forced close unchanged,
        // and placeholder lines keep IvCount unset by this step.
        if (runs.size() > 1 && last) {
            pos.FieldByName("IvForceClose").SetAsBoolean(ForceClose);
            if (!Placeholder)
                pos.FieldByName("IvCount").SetAsInteger(Remaining);
        } else if (runs.size() > 1) {
            pos.FieldByName("IvForceClose").SetAsBoolean(false);
            if (!Placeholder)
                pos.FieldByName("IvCount").SetAsInteger(run.Count);
            Remaining -= int(pos.FieldByName("IvCount").AsInteger());
        }
        pos.Post();
    }
    Dm.SetNivaPosTmpInsertGuard(false);
    tmp.EmptyTable();
    tx.Commit();
    tmp.Refresh();
}
