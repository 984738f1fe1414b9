/*
 * Reads, checks and writes the company's station rows, asking or refusing through message boxes as
 * it goes. The caller takes rows from Load, asks CanEdit before an edit starts, and hands the
 * changed row to Save, which may alter that row even when it refuses it. The inventory details
 * decide whether a station may be deleted and whether an edit needs a question. Enabling is
 * separate: it touches no database and turns the lock state and station type into flags for the
 * page.
 */
#include "app/options/StationRules.h"

#include <QVariant>

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "platform/Messages.h"

namespace {
QString Stations() { return MarlowTableName(ttStations); }
QString Details() { return MarlowTableName(ttIvDetail); }

void Warn(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Warning, TMsgButtons::Ok); }

// Returns false every time, so a failing check can show its message, pass it to the caller and
// leave in one statement.
bool Refuse(const QString& text, QString* error) {
    TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
    if (error)
        *error = text;
    return false;
}
} // namespace

TStationRules::TStationRules(TDatabase& company) : Db(company) {}

QList<TStationRow> TStationRules::Load() const {
    QList<TStationRow> rows;
    TQuery q;
    q.SetDatabase(&Db);
    q.SetSQL(QStringLiteral("SELECT IvStationIdCode, Name, IvSecurityCode, IvTerminalId FROM ") + Stations() +
             QStringLiteral(" ORDER BY IvStationIdCode"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        rows << TStationRow{q.FieldByName(QStringLiteral("IvStationIdCode")).AsInteger(),
                            q.FieldByName(QStringLiteral("Name")).AsString(),
                            q.FieldByName(QStringLiteral("IvSecurityCode")).AsString(),
                            q.FieldByName(QStringLiteral("IvTerminalId")).AsString()};
    q.Close();
    return rows;
}

bool TStationRules::ReferencedByInventory(qint64 id) const {
    // Id 0 is a row not saved yet, which no item can refer to. A company without the detail table
    // counts as having no references, so the query below is not run against it.
    if (id <= 0 || !Db.TableExists(Details()))
        return false;
    return Db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + Details() + QStringLiteral(" WHERE StationID = :s"),
                          {{QStringLiteral("s"), id}})
               .toLongLong() > 0;
}

bool TStationRules::CanEdit(const TStationRow& row) const {
    if (row.Id == 1) {
        Warn(QStringLiteral("The title clerk station cannot be edited."));
        return false;
    }
    if (ReferencedByInventory(row.Id))
        return TMessages::Instance().MessageDlg(
                   QStringLiteral("There are inventory records which reference this station. Continue with edit?"),
                   TMsgKind::Confirmation, TMsgButtons::YesNo) == mrYes;
    return true;
}

bool TStationRules::Save(TStationRow& row, bool checks, QString* error) {
    if (checks) {
        if (row.Id == 1 && row.Name != TitleClerkName) {
            Warn(QStringLiteral("This station name must be THIS STATION and cannot be edited."));
            // The name is put back and saving goes on; this case is corrected, not refused.
            row.Name = TitleClerkName;
        }
        if (row.Name.trimmed().isEmpty())
            return Refuse(QStringLiteral("A station name is required, use Delete to delete a station."), error);
        if (row.TerminalId.trimmed().isEmpty()) {
            // The security code is left in the row as a proposal although the save is refused: the
            // caller shows it, and a second save can then pass.
            row.TerminalId = row.SecurityCode;
            return Refuse(QStringLiteral("A terminal ID is required for the purchase order system."), error);
        }
    }
    // These comparisons run even when checks is false. The row's own id is skipped, so saving a
    // station unchanged does not collide with itself, and an empty terminal ID, possible without
    // the checks, is not compared.
    for (const TStationRow& other : Load()) {
        if (other.Id == row.Id)
            continue;
        if (other.Name == row.Name)
            return Refuse(QStringLiteral("A station with this name already exists."), error);
        if (!row.TerminalId.isEmpty() && other.TerminalId == row.TerminalId)
            return Refuse(QStringLiteral("A station with this terminal ID already exists."), error);
    }
    const QVariantMap values{{QStringLiteral("n"), row.Name.left(35)},
                             {QStringLiteral("s"), row.SecurityCode.left(8)},
                             {QStringLiteral("t"), row.TerminalId.left(8)}};
    if (row.Id > 0) {
        QVariantMap params = values;
        params.insert(QStringLiteral("id"), row.Id);
        Db.ExecSQL(QStringLiteral("UPDATE ") + Stations() +
                       QStringLiteral(" SET Name = :n, IvSecurityCode = :s, IvTerminalId = :t WHERE IvStationIdCode = :id"),
                   params);
    } else {
        Db.ExecSQL(QStringLiteral("INSERT INTO ") + Stations() +
                       QStringLiteral(" (Name, IvSecurityCode, IvTerminalId) VALUES (:n, :s, :t)"),
                   values);
        row.Id = Db.MaxValue(Stations(), QStringLiteral("IvStationIdCode")).toLongLong();
    }
    return true;
}

bool TStationRules::Delete(const TStationRow& row) {
    if (row.Id == 1) {
        Warn(QStringLiteral("The title clerk station cannot be deleted."));
        return false;
    }
    try {
        // Asked before the delete question, so the user does not confirm something that is then
        // refused. An exception here or in the delete ends in the message below and false.
        if (ReferencedByInventory(row.Id)) {
            Warn(QStringLiteral("This record cannot be deleted.  There are inventory records which reference this station."));
            return false;
        }
        if (TMessages::Instance().MessageDlg(QStringLiteral("Delete Record?"), TMsgKind::Confirmation,
                                             TMsgButtons::OkCancel) != mrOk)
            return false;
        // A row that was not saved yet has nothing to delete in the table, but true still tells
        // the caller to drop it from its list.
        if (row.Id > 0)
            Db.ExecSQL(QStringLiteral("DELETE FROM ") + Stations() + QStringLiteral(" WHERE IvStationIdCode = :id"),
                       {{QStringLiteral("id"), row.Id}});
        return true;
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(
            QStringLiteral("There was an error deleting this station.%1%2.").arg(QChar('\r'), QString::fromUtf8(e.what())),
            TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }
}

TStationRules::TLock TStationRules::Enabling(bool unlocked, int stationType) {
    TLock lock;
    lock.TypeGroup = unlocked;
    lock.Stations = unlocked;
    // Adding and deleting need both the password and type 2, while the remote page follows type 3
    // alone, locked or not.
    lock.AddDelete = unlocked && stationType == 2;
    lock.RemotePage = stationType == 3;
    return lock;
}
