/*
 * Keeps the settings of the dealer system connection, its groups and the list of deals to recover
 * in three tables of one database folder. Open has to come first, since it creates the tables that
 * the other methods query; Close clears the deal list and leaves settings and groups alone. The
 * connection table is handled as a single row, which EnsureConnectionRow creates on first use.
 * Deals and groups can be reached by text or by key, and the key is what tells equal entries
 * apart. Passwords go through Encrypt and Decrypt on their way in and out.
 */
#include "dealersys/import/dmdKWS.h"

#include <QDir>

#include "database/crypto/EncBase.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/engine/Transaction.h"

namespace {
TFieldDef Field(const char* name, TFieldType type, int size = 0) {
    TFieldDef def;
    def.Name = QLatin1String(name);
    def.Type = type;
    def.Size = size;
    return def;
}
TFieldDef Alpha(const char* name, int size) { return Field(name, TFieldType::Alpha, size); }
} // namespace

TdmdKWS::TdmdKWS(const QString& basePath, const TEncBase* cipher, TInstallation installation)
    : Base(basePath), Cipher(cipher), Installation(std::move(installation)) {}

TTableDef TdmdKWS::WebSuiteLayout() {
    TTableDef def;
    def.Name = QStringLiteral("KpxWebSuite");
    // Passwords are stored enciphered, which is longer than their clear width.
    def.Fields = {Field("Enabled", TFieldType::Logical), Alpha("LoginName", 35), Field("LoginPassword", TFieldType::Memo),
                  Alpha("HostDmsIpAddress", 35), Field("TimeOut", TFieldType::Integer), Alpha("ProductName", 15),
                  Alpha("ProductServerName", 15), Field("ProductServerPassword", TFieldType::Memo),
                  Alpha("PortNumber", 10)};
    return def;
}

TTableDef TdmdKWS::GroupsLayout() {
    TTableDef def;
    def.Name = QStringLiteral("KpxGroups");
    def.Fields = {Field("GroupCode", TFieldType::AutoInc), Alpha("GroupName", 35)};
    def.Indexes = {TIndexDef{QString(), {QStringLiteral("GroupCode")}, true, true, false}};
    return def;
}

// No index and no unique key: the same deal number may be listed more than once, and rowid is what
// identifies a row.
TTableDef TdmdKWS::GetDealLayout() {
    TTableDef def;
    def.Name = QStringLiteral("KpxGetDeal");
    def.Fields = {Alpha("DealNumber", 15), Alpha("Status", 50)};
    return def;
}

TDatabase& TdmdKWS::Db() { return TDatabase::ForFolder(Base); }

// Without a cipher both directions return the text unchanged, so stored passwords must be read
// with the same setting they were written with.
QString TdmdKWS::Encrypt(const QString& clear) const { return Cipher ? Cipher->EncryptString(clear) : clear; }
QString TdmdKWS::Decrypt(const QString& stored) const { return Cipher ? Cipher->DecryptString(stored) : stored; }

void TdmdKWS::Open() {
    // The folder is created before the database in it is asked for.
    QDir().mkpath(Base);
    TDatabase& db = Db();
    // Creates just the tables that are missing. One that exists keeps its content and its layout,
    // so a field added to a layout above does not reach it by this route.
    for (const TTableDef& def : {WebSuiteLayout(), GroupsLayout(), GetDealLayout()})
        if (!db.TableExists(def.Name))
            db.CreateTable(def);
    Opened = true;
}

// Does nothing unless Open has run, and a second call has no effect.
void TdmdKWS::Close() {
    if (!Opened)
        return;
    Db().ExecSQL(QStringLiteral("DELETE FROM KpxGetDeal"));
    Opened = false;
}

// Makes sure there is a connection row before it is read or changed. The updates below have no
// WHERE and would change nothing in an empty table. The new row starts disabled, with a time-out
// of 30 and the installation's server name and password.
void TdmdKWS::EnsureConnectionRow() {
    TDatabase& db = Db();
    if (db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM KpxWebSuite")).toInt() > 0)
        return;
    db.ExecSQL(QStringLiteral("INSERT INTO KpxWebSuite (Enabled, TimeOut, ProductName, PortNumber, ProductServerName, "
                              "ProductServerPassword) VALUES (0, 30, 'Marlow', :port, :n, :p)"),
               {{QStringLiteral("port"), Installation.PortNumber.trimmed().isEmpty() ? QStringLiteral("10224")
                                                                                   : Installation.PortNumber.trimmed()},
                {QStringLiteral("n"), Installation.ProductServerName},
                {QStringLiteral("p"), Encrypt(Installation.ProductServerPassword)}});
}

bool TdmdKWS::Enabled() {
    EnsureConnectionRow();
    return Db().SelectValue(QStringLiteral("SELECT Enabled FROM KpxWebSuite LIMIT 1")).toInt() != 0;
}

void TdmdKWS::SetEnabled(bool enabled) {
    EnsureConnectionRow();
    Db().ExecSQL(QStringLiteral("UPDATE KpxWebSuite SET Enabled = :e"), {{QStringLiteral("e"), enabled ? 1 : 0}});
}

TdmdKWS::TConnection TdmdKWS::Connection() {
    EnsureConnectionRow();
    TQuery q;
    q.SetDatabase(&Db());
    q.SetSQL(QStringLiteral("SELECT * FROM KpxWebSuite LIMIT 1"));
    q.Open();
    TConnection c;
    // Enabled counts as set if the field reads as true or as a number other than 0.
    c.Enabled = q.FieldByName(QStringLiteral("Enabled")).AsBoolean() || q.FieldByName(QStringLiteral("Enabled")).AsInteger();
    c.LoginName = q.FieldByName(QStringLiteral("LoginName")).AsString();
    c.HostDmsIpAddress = q.FieldByName(QStringLiteral("HostDmsIpAddress")).AsString();
    c.TimeOut = int(q.FieldByName(QStringLiteral("TimeOut")).AsInteger());
    c.ProductName = q.FieldByName(QStringLiteral("ProductName")).AsString();
    c.ProductServerName = q.FieldByName(QStringLiteral("ProductServerName")).AsString();
    // The product server password is returned in clear text. The login password is not part of
    // this result; LoginPassword reads it separately.
    c.ProductServerPassword = Decrypt(q.FieldByName(QStringLiteral("ProductServerPassword")).AsString());
    c.PortNumber = q.FieldByName(QStringLiteral("PortNumber")).AsString();
    return c;
}

QString TdmdKWS::LoginPassword() {
    EnsureConnectionRow();
    return Decrypt(Db().SelectValue(QStringLiteral("SELECT LoginPassword FROM KpxWebSuite LIMIT 1")).toString());
}

// Saves the five values named in the statement. ProductName, ProductServerName, its password and
// PortNumber are not written, even if the caller changed them in c. Name and address are cut to
// their column width of 35, but the enciphered password is stored whole, as cutting it would make
// it unreadable.
void TdmdKWS::SaveConnection(const TConnection& c, const QString& loginPassword) {
    EnsureConnectionRow();
    Db().ExecSQL(QStringLiteral("UPDATE KpxWebSuite SET Enabled = :e, LoginName = :l, LoginPassword = :lp, "
                                "HostDmsIpAddress = :h, TimeOut = :t"),
                 {{QStringLiteral("e"), c.Enabled ? 1 : 0},
                  {QStringLiteral("l"), c.LoginName.left(35)},
                  {QStringLiteral("lp"), Encrypt(loginPassword)},
                  {QStringLiteral("h"), c.HostDmsIpAddress.left(35)},
                  {QStringLiteral("t"), c.TimeOut}});
}

QStringList TdmdKWS::Groups() {
    QStringList groups;
    TQuery q;
    q.SetDatabase(&Db());
    // GroupCode is numbered automatically, so this order is the order in which groups were added.
    q.SetSQL(QStringLiteral("SELECT GroupName FROM KpxGroups ORDER BY GroupCode"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        groups << q.Fields(0).AsString();
    return groups;
}

void TdmdKWS::AddGroup(const QString& name) {
    Db().ExecSQL(QStringLiteral("INSERT INTO KpxGroups (GroupName) VALUES (:n)"), {{QStringLiteral("n"), name.left(35)}});
}

// Removes every group with this exact name; DeleteGroupCode removes a single one by its key.
void TdmdKWS::DeleteGroup(const QString& name) {
    Db().ExecSQL(QStringLiteral("DELETE FROM KpxGroups WHERE GroupName = :n"), {{QStringLiteral("n"), name}});
}

QStringList TdmdKWS::DealNumbers() {
    QStringList deals;
    TQuery q;
    q.SetDatabase(&Db());
    q.SetSQL(QStringLiteral("SELECT DealNumber FROM KpxGetDeal ORDER BY rowid"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        deals << q.Fields(0).AsString();
    return deals;
}

// A new deal starts as "Unsent", its number cut to the column width of 15. Calls that search by
// number compare the full text given, so a longer one would not match the row stored here.
void TdmdKWS::AddDeal(const QString& dealNumber) {
    Db().ExecSQL(QStringLiteral("INSERT INTO KpxGetDeal (DealNumber, Status) VALUES (:d, 'Unsent')"),
                 {{QStringLiteral("d"), dealNumber.left(15)}});
}

void TdmdKWS::DeleteDeal(const QString& dealNumber) {
    // Deletes just the first row with this number. From "A1", "A2", "A1", deleting "A1" leaves
    // "A2", "A1".
    Db().ExecSQL(QStringLiteral("DELETE FROM KpxGetDeal WHERE rowid = (SELECT rowid FROM KpxGetDeal WHERE DealNumber = :d "
                                "ORDER BY rowid LIMIT 1)"),
                 {{QStringLiteral("d"), dealNumber}});
}

// Unlike DeleteDeal, this changes all rows with the number, so duplicates share one status. Text
// beyond 50 characters is cut.
void TdmdKWS::SetStatus(const QString& dealNumber, const QString& status) {
    Db().ExecSQL(QStringLiteral("UPDATE KpxGetDeal SET Status = :s WHERE DealNumber = :d"),
                 {{QStringLiteral("s"), status.left(50)}, {QStringLiteral("d"), dealNumber}});
}

QString TdmdKWS::Status(const QString& dealNumber) {
    return Db()
        .SelectValue(QStringLiteral("SELECT Status FROM KpxGetDeal WHERE DealNumber = :d"), {{QStringLiteral("d"), dealNumber}})
        .toString();
}

QList<TdmdKWS::TDealRow> TdmdKWS::DealRows() {
    QList<TDealRow> rows;
    TQuery q;
    q.SetDatabase(&Db());
    // Uses the same order as DealNumbers and adds the rowid, which the dialog keeps for later
    // edits and deletions.
    q.SetSQL(QStringLiteral("SELECT rowid, DealNumber, Status FROM KpxGetDeal ORDER BY rowid"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        rows << TDealRow{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString()};
    return rows;
}

qint64 TdmdKWS::AppendDeal(const QString& dealNumber) {
    AddDeal(dealNumber);
    // The key is read back as the highest rowid, so this query has to follow the insert directly.
    return Db().SelectValue(QStringLiteral("SELECT MAX(rowid) FROM KpxGetDeal")).toLongLong();
}

// Changes one row by its key, even if another holds the same number. The status stays as it was.
void TdmdKWS::SetDealNumber(qint64 row, const QString& dealNumber) {
    Db().ExecSQL(QStringLiteral("UPDATE KpxGetDeal SET DealNumber = :d WHERE rowid = :r"),
                 {{QStringLiteral("d"), dealNumber.left(15)}, {QStringLiteral("r"), row}});
}

void TdmdKWS::DeleteDealRow(qint64 row) {
    Db().ExecSQL(QStringLiteral("DELETE FROM KpxGetDeal WHERE rowid = :r"), {{QStringLiteral("r"), row}});
}

QList<TdmdKWS::TGroupRow> TdmdKWS::GroupRows() {
    QList<TGroupRow> rows;
    TQuery q;
    q.SetDatabase(&Db());
    q.SetSQL(QStringLiteral("SELECT GroupCode, GroupName FROM KpxGroups ORDER BY GroupCode"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        rows << TGroupRow{q.Fields(0).AsInteger(), q.Fields(1).AsString()};
    return rows;
}

// Renames by code, so a group keeps its place in the list and others with the same name are
// untouched. The name is cut to 35, as in AddGroup.
void TdmdKWS::SetGroupName(qint64 code, const QString& name) {
    Db().ExecSQL(QStringLiteral("UPDATE KpxGroups SET GroupName = :n WHERE GroupCode = :c"),
                 {{QStringLiteral("n"), name.left(35)}, {QStringLiteral("c"), code}});
}

void TdmdKWS::DeleteGroupCode(qint64 code) {
    Db().ExecSQL(QStringLiteral("DELETE FROM KpxGroups WHERE GroupCode = :c"), {{QStringLiteral("c"), code}});
}
