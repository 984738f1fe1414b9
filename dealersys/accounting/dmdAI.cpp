/*
 * Owns the accounting interface tables of the company database and the rules around them. The
 * constructor binds each table and installs the event handlers that fill defaults, number
 * definitions and stamp versions, so code that appends, posts or opens through these tables gets
 * those effects without asking. Opening creates a missing table, while the enabled checks only
 * look at tables that exist. Changes to the setup are marked by raising the version in one row of
 * a table. The interface type in the current services decides which interface table and which
 * template fields apply.
 */
#include "dealersys/accounting/dmdAI.h"

#include <QDir>
#include <utility>

#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncBase.h"
#include "database/crypto/EncCodec.h"
#include "database/crypto/InitEnc.h"
#include "database/crypto/MarlowSecurity.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Query.h"
#include "database/modules/ModuleDatabases.h"
#include "dealersys/accounting/AIServices.h"
#include "platform/Clock.h"
#include "platform/PrivateFiles.h"
#include "shell/MarlowIniFile.h"

namespace {

// Set at the end of the constructor and cleared by the destructor; Instance returns null outside
// that time.
TdmdAI* TheModule = nullptr;

const TAIServices& Svc() { return TAIServices::Current(); }

bool Blank(TDataSet& ds, const char* field) { return ds.FieldByName(field).AsString().trimmed().isEmpty(); }

// The password columns hold the stored form of the field cipher.
std::shared_ptr<const TColumnCodec> PasswordCodec() {
    // Built on the first call and shared by both interface tables.
    static std::shared_ptr<const TColumnCodec> codec = std::make_shared<TEncCodec>(TdmdAI::Cipher());
    return codec;
}

} // namespace

// Acquiring the databases comes first in the initializer list, and the loop then binds each table
// to the company database by its kind.
TdmdAI::TdmdAI() : Databases(TModuleDatabases::Acquire()) {
    const std::pair<TTable*, int> tables[] = {
        {&tblKpxAcctgIntrfc, ttKpxAcctgIntrfc}, {&tblRrAcctgIntrfc, ttRrAcctgIntrfc},
        {&tblAIPostTmpltDef, ttAIPostTmpltDef}, {&tblAIPostTmpltHdr, ttAIPostTmpltHdr},
        {&tblAIPostTmpltDtl, ttAIPostTmpltDtl}, {&tblAIPostStatus, ttAIPostStatus}};
    for (const auto& [table, kind] : tables) {
        table->SetDatabaseName(TModuleDatabases::CompanyName);
        table->SetTableName(MarlowTableName(kind));
    }
    // With the codec set, code reading these columns through the module's tables sees clear text
    // while the file keeps the enciphered form.
    tblKpxAcctgIntrfc.SetCodec(PasswordCodec(), {"LoginPassword", "ProductServerPassword"});
    tblRrAcctgIntrfc.SetCodec(PasswordCodec(), {"LoginPassword"});

    // These defaults are applied to each appended row, so a new record starts out enabled.
    // SetEnabled later replaces that with a check of the required fields.
    tblKpxAcctgIntrfc.Events.OnNewRecord = [](TDataSet& ds) {
        ds.FieldByName("CMF").SetAsString(Svc().CurrentMarlowCode());
        ds.FieldByName("Enabled").SetAsBoolean(true);
        ds.FieldByName("TimeOut").SetAsInteger(30);
        ds.FieldByName("ProductName").SetAsString("Marlow");
        ds.FieldByName("ProductServerName").SetAsString(ProductServerName());
        ds.FieldByName("ProductServerPassword").SetAsString(ProductServerPassword());
        ds.FieldByName("PortNumber").SetAsString(NewRecordPort());
        ds.FieldByName("PostingOption").SetAsString("S");
        ds.FieldByName("PostingTrigger").SetAsString("O");
        ds.FieldByName("FileVersion").SetAsString(FileVersionText);
    };
    tblRrAcctgIntrfc.Events.OnNewRecord = [](TDataSet& ds) {
        ds.FieldByName("CMF").SetAsString(Svc().CurrentMarlowCode());
        ds.FieldByName("Enabled").SetAsBoolean(true);
        ds.FieldByName("TimeOut").SetAsInteger(30);
        ds.FieldByName("OrigSysID").SetAsString("Marlow");
        ds.FieldByName("VCFlag").SetAsString("V");
        ds.FieldByName("TransOptType").SetAsString("Insert");
        ds.FieldByName("ScriptName").SetAsString("acctg/ServerGenJrnlAdd");
        ds.FieldByName("ClientID").SetAsString("Marlow");
        ds.FieldByName("TransCode").SetAsString("GEJ");
        ds.FieldByName("PostingTrigger").SetAsString("O");
        ds.FieldByName("FileVersion").SetAsString(FileVersionText);
    };
    // The template tables get only CMF here. Their BeforePost handlers set it again, so an old row
    // also takes the current code when it is edited.
    auto staticInfo = [](TDataSet& ds) { ds.FieldByName("CMF").SetAsString(Svc().CurrentMarlowCode()); };
    tblAIPostTmpltDef.Events.OnNewRecord = staticInfo;
    tblAIPostTmpltHdr.Events.OnNewRecord = staticInfo;
    tblAIPostTmpltDtl.Events.OnNewRecord = staticInfo;

    tblAIPostTmpltDef.Events.BeforePost = [this](TDataSet& ds) {
        ds.FieldByName("CMF").SetAsString(Svc().CurrentMarlowCode());
        // A number is drawn only for a row without one; editing a definition keeps its SeqNo, to
        // which template rows refer.
        if (ds.FieldByName("SeqNo").IsNull())
            ds.FieldByName("SeqNo").SetAsInteger(NextDefSeqNo());
        // The stored twin of the shown caption.
        ds.FieldByName("ElementTypeCalc").SetAsString(ElementTypeCaption(ds.FieldByName("ElementType").AsString()));
    };
    tblAIPostTmpltHdr.Events.BeforePost = [this](TDataSet& ds) {
        ds.FieldByName("CMF").SetAsString(Svc().CurrentMarlowCode());
        // A header without a flag is pointed at the definition of this type with the lowest SeqNo.
        // When there is none, the field stays null.
        if (ds.FieldByName("M13Flag").IsNull()) {
            const int seq = DefinitionSeqOfType("M13Flag");
            if (seq > 0)
                ds.FieldByName("M13Flag").SetAsInteger(seq);
        }
    };
    tblAIPostTmpltDtl.Events.BeforePost = [this](TDataSet& ds) {
        ds.FieldByName("CMF").SetAsString(Svc().CurrentMarlowCode());
        // Works like the header's flag: an empty accrual takes the first definition of that type,
        // if one exists.
        if (ds.FieldByName("Accrual").IsNull()) {
            const int seq = DefinitionSeqOfType("Accrual");
            if (seq > 0)
                ds.FieldByName("Accrual").SetAsInteger(seq);
        }
    };
    // The pointer is captured by value, so each handler stamps its own table. The status table is
    // left out because it carries no version stamp.
    for (TTable* t : {&tblKpxAcctgIntrfc, &tblRrAcctgIntrfc, &tblAIPostTmpltDef, &tblAIPostTmpltHdr, &tblAIPostTmpltDtl})
        t->Events.AfterOpen = [this, t](TDataSet&) { PrimeFileVersion(*t); };
    TheModule = this;
}

TdmdAI::~TdmdAI() {
    // Clears the pointer only if it still refers to this object; a module constructed later keeps
    // its own registration.
    if (TheModule == this)
        TheModule = nullptr;
    CloseTables();
    tblAIPostStatus.Close();
}

TdmdAI* TdmdAI::Instance() { return TheModule; }

TDatabase& TdmdAI::CompanyDb() { return Databases->Company(); }

// Prefers the cipher of the running program. Without it, one instance is built on first need and
// kept until the process ends, so the returned reference stays valid.
const TEncBase& TdmdAI::Cipher() {
    if (TInitEnc* init = TInitEnc::Instance())
        return init->EncBase();
    static TEncBase* own = [] {
        auto* base = new TEncBase;
        try {
            base->SetEncryptKey(TMarlowSecurity::GetENCKEY());
        } catch (const std::exception&) {
            base->SetEncryptKey(TMarlowSecurity::FailureKeyText());
        }
        return base;
    }();
    return *own;
}

QString TdmdAI::ProductServerName() {
    return ConfigIni().GetValue("KpxProductServerName", itString, QString(), QString()).toString().trimmed();
}

// A configured port is cut to 10 characters; a blank setting gives the default.
QString TdmdAI::NewRecordPort() {
    const QString port = ConfigIni().GetValue("KpxPortNumber", itString, QString(), QString()).toString().trimmed();
    return port.isEmpty() ? DefaultPort : port.left(10);
}

QString TdmdAI::ProductServerPassword() {
    TMarlowIniFile& ini = ConfigIni();
    const QString stored = ini.GetValue("KpxProductServerPassword", itString, QString(), QString()).toString().trimmed();
    if (stored.isEmpty())
        return QString();
    // TryDecrypt tells the two possible forms of the setting apart: success means it was already
    // enciphered, failure means it is taken as clear text.
    QString plain;
    if (Cipher().TryDecrypt(stored, plain))
        return TEncCodec::TrimControl(plain);
    // An installer put it there in clear: keep only the enciphered form from now on.
    try {
        ini.SetValue("KpxProductServerPassword", Cipher().EncryptString(stored), QString(), itString);
    } catch (const std::exception&) {
    }
    return stored;
}

// --- opening ----------------------------------------------------------------------------------

bool TdmdAI::TableExists(int kind) { return CompanyDb().TableExists(MarlowTableName(kind)); }

// Creates the table first if it is missing, through the service's hook when one is set and
// otherwise from the built-in layout. An open table is left alone, and its cursor with it.
void TdmdAI::OpenTable(TTable& table, int kind) {
    if (table.Active())
        return;
    if (!TableExists(kind)) {
        const QString folder = CompanyDb().Folder();
        if (Svc().CreateMarlowTable)
            Svc().CreateMarlowTable(folder, kind);
        else
            CompanyDb().CreateTable(TMarlowLayouts::Layout(kind, QString()));
    }
    table.Open();
}

void TdmdAI::OpenKpxAcctgIntrfc() { OpenTable(tblKpxAcctgIntrfc, ttKpxAcctgIntrfc); }
void TdmdAI::OpenRrAcctgIntrfc() { OpenTable(tblRrAcctgIntrfc, ttRrAcctgIntrfc); }
void TdmdAI::OpenAIPostTmpltDef() { OpenTable(tblAIPostTmpltDef, ttAIPostTmpltDef); }
void TdmdAI::OpenAIPostTmplt() {
    OpenTable(tblAIPostTmpltHdr, ttAIPostTmpltHdr);
    OpenTable(tblAIPostTmpltDtl, ttAIPostTmpltDtl);
}
void TdmdAI::OpenAIPostStatus() { OpenTable(tblAIPostStatus, ttAIPostStatus); }
void TdmdAI::CloseKpxAcctgIntrfc() { tblKpxAcctgIntrfc.Close(); }
void TdmdAI::CloseRrAcctgIntrfc() { tblRrAcctgIntrfc.Close(); }
void TdmdAI::CloseAIPostTmpltDef() { tblAIPostTmpltDef.Close(); }
void TdmdAI::CloseAIPostTmplt() {
    tblAIPostTmpltHdr.Close();
    tblAIPostTmpltDtl.Close();
}

void TdmdAI::OpenTables() {
    // Each opening runs in its own try block, so one bad table does not keep the later ones
    // closed. The detail table is opened before the header here.
    const std::function<void()> steps[] = {[this] { OpenKpxAcctgIntrfc(); },
                                           [this] { OpenRrAcctgIntrfc(); },
                                           [this] { OpenAIPostTmpltDef(); },
                                           [this] { OpenTable(tblAIPostTmpltDtl, ttAIPostTmpltDtl); },
                                           [this] { OpenTable(tblAIPostTmpltHdr, ttAIPostTmpltHdr); },
                                           [this] { OpenAIPostStatus(); }};
    for (const auto& step : steps) {
        try {
            step();
        } catch (const std::exception&) {
            // A table that cannot be opened stays closed.
        }
    }
}

void TdmdAI::CloseTables() {
    for (TTable* t : {&tblKpxAcctgIntrfc, &tblRrAcctgIntrfc, &tblAIPostTmpltDef, &tblAIPostTmpltDtl, &tblAIPostTmpltHdr,
                      &tblAIPostStatus})
        t->Close();
}

// --- enabled rules -----------------------------------------------------------------------------

bool TdmdAI::EnabledOf(TTable& table, int kind, bool trigger) {
    // Looks at the first row only and moves the cursor there. A missing or empty table counts as
    // not enabled and is not created by the question. With trigger set, the Enabled field is not
    // consulted: a blank trigger or "O" gives true.
    if (!table.Active()) {
        if (!TableExists(kind))
            return false;
        table.Open();
    }
    table.First();
    if (table.IsEmpty())
        return false;
    if (!trigger)
        return table.FieldByName("Enabled").AsBoolean();
    const QString t = table.FieldByName("PostingTrigger").AsString().trimmed();
    return t.isEmpty() || t == "O";
}

// An interface type other than these two gives false, and so does a database error; other
// exceptions reach the caller.
bool TdmdAI::CurrentEnabledOf(bool trigger) {
    const QString type = Svc().CurrentInterfaceType();
    try {
        if (type == "KPX")
            return EnabledOf(tblKpxAcctgIntrfc, ttKpxAcctgIntrfc, trigger);
        if (type == "RR")
            return EnabledOf(tblRrAcctgIntrfc, ttRrAcctgIntrfc, trigger);
    } catch (const EDatabaseError&) {
    }
    return false;
}

bool TdmdAI::Enabled() { return CurrentEnabledOf(false); }

bool TdmdAI::OvernightPosting() { return CurrentEnabledOf(true); }

// Unlike OpenTable this creates nothing, so asking whether templates are set up leaves no empty
// tables behind. A table it opens stays open.
void TdmdAI::OpenIfExists(TTable& table, int kind) {
    if (!table.Active() && TableExists(kind))
        table.Open();
}

bool TdmdAI::AIPostTmpltDefEnabled() {
    OpenIfExists(tblAIPostTmpltDef, ttAIPostTmpltDef);
    return tblAIPostTmpltDef.Active();
}

// Both tables are needed: a header table without its detail table gives false.
bool TdmdAI::AIPostTmpltEnabled() {
    OpenIfExists(tblAIPostTmpltHdr, ttAIPostTmpltHdr);
    OpenIfExists(tblAIPostTmpltDtl, ttAIPostTmpltDtl);
    return tblAIPostTmpltHdr.Active() && tblAIPostTmpltDtl.Active();
}

// The data root is joined directly to the folder name, so it has to end with a separator. The
// folder is made on first use, and the result ends with a slash.
QString TdmdAI::WSXMLPath() {
    const QString folder = Svc().CurrentDataRoot() + "AcctgIntrfc";
    if (!QDir(folder).exists())
        TPrivateFiles::MakeFolder(folder);
    return folder + '/';
}

void TdmdAI::SetEnabled() {
    // A record is enabled when every field its interface needs is filled.
    const std::pair<TTable*, QList<const char*>> rules[] = {
        {&tblKpxAcctgIntrfc, {"UserID", "LoginPassword", "HostDmsIpAddress", "GroupName"}},
        {&tblRrAcctgIntrfc,
         {"ProcSysID", "TransCode", "BranchNo", "TransOptType", "HostDmsIpAddress", "ScriptName", "ClientID",
          "PostingTrigger"}}};
    // Closed and empty tables are skipped, and only the first row is judged. One blank field in
    // the list is enough to turn the record off.
    for (const auto& [table, needed] : rules) {
        TTable& t = *table;
        if (!t.Active() || t.IsEmpty())
            continue;
        t.First();
        t.Edit();
        bool on = true;
        for (const char* f : needed)
            on = on && !Blank(t, f);
        t.FieldByName("Enabled").SetAsBoolean(on);
        t.Post();
    }
}

// --- version stamps ----------------------------------------------------------------------------

qint64 TdmdAI::NewVersion(qint64 oldVersion, const QDate& today) {
    // A version is the date as eight digits followed by a counter, which is read from position 8
    // on. With today at 5 March 2007, 2007022812 becomes 2007030513: the counter runs on from 12
    // although the day changed.
    QString suffix = QString::number(oldVersion).mid(8, 2);
    // A version without a counter, such as 0 in a new row, starts at 1. A counter of 99 also
    // restarts at 1, since only two digits are read back.
    if (suffix < QLatin1String("0") || suffix == QLatin1String("99"))
        suffix = QStringLiteral("0");
    bool ok = false;
    const int count = suffix.toInt(&ok);
    // A counter that is no number or an invalid date falls back to a fixed version, so the caller
    // always gets a usable number.
    if (!ok || count < 0 || !today.isValid())
        return 200702281;
    bool okNumber = false;
    const qint64 result = (today.toString("yyyyMMdd") + QString::number(count + 1)).toLongLong(&okNumber);
    return okNumber ? result : 200702281;
}

// Compares by address and also by name, so a separate table object opened on one of these files
// counts as well.
bool TdmdAI::IsStamped(const TTable& table) const {
    return &table == &tblKpxAcctgIntrfc || &table == &tblRrAcctgIntrfc || &table == &tblAIPostTmpltDef ||
           &table == &tblAIPostTmpltHdr || &table == &tblAIPostTmpltDtl ||
           table.TableName().compare(MarlowTableName(ttKpxAcctgIntrfc), Qt::CaseInsensitive) == 0 ||
           table.TableName().compare(MarlowTableName(ttRrAcctgIntrfc), Qt::CaseInsensitive) == 0 ||
           table.TableName().compare(MarlowTableName(ttAIPostTmpltDef), Qt::CaseInsensitive) == 0 ||
           table.TableName().compare(MarlowTableName(ttAIPostTmpltHdr), Qt::CaseInsensitive) == 0 ||
           table.TableName().compare(MarlowTableName(ttAIPostTmpltDtl), Qt::CaseInsensitive) == 0;
}

// Raises the version in the one row that carries it: the row with SeqNo 1 for definitions, the
// first row for the other tables. An empty table gets a new row for this purpose, so callers that
// must not create one check for that first.
void TdmdAI::UpdateVersion(TTable& table) {
    if (!table.Active())
        table.Open();
    const bool definitions = table.TableName().compare(MarlowTableName(ttAIPostTmpltDef), Qt::CaseInsensitive) == 0;
    // A filter may hide the row with SeqNo 1, and the stamp would then land on another definition;
    // a filtered definition table is therefore left unstamped.
    if (definitions && table.Filtered())
        return;
    table.CheckBrowseMode();
    const bool empty = table.IsEmpty();
    // Remembers the caller's row, because finding the version row moves the cursor; it is restored
    // after the post.
    const TBookmark back = empty ? TBookmark() : table.GetBookmark();
    if (empty) {
        table.Append();
        if (definitions)
            table.FieldByName("SeqNo").SetAsInteger(1);
    } else {
        // If SeqNo 1 was deleted, the first row takes the stamp instead.
        if (!definitions || !table.Locate("SeqNo", 1))
            table.First();
        table.Edit();
    }
    const qint64 current = table.FieldByName("Version").AsInteger();
    const qint64 host = table.FieldByName("HostVersion").AsInteger();
    // Example on 5 March 2007: current 200703051 gives 200703052; if the host already holds that
    // number, the loop moves on to 200703053.
    qint64 next = NewVersion(current, TClock::Instance().Today());
    // A stamp equal to the old one (or to the host's) would hide the change from the next send.
    while (next == current || next == host)
        ++next;
    table.FieldByName("CMF").SetAsString(Svc().CurrentMarlowCode());
    table.FieldByName("Version").SetAsInteger(next);
    table.FieldByName("FileVersion").SetAsString(FileVersionText);
    // Posting runs the BeforePost handler of the module's own template tables, so a stamped
    // definition also gets its caption and a missing SeqNo filled.
    table.Post();
    if (back.IsValid() && table.BookmarkValid(back))
        table.GotoBookmark(back);
}

void TdmdAI::PrimeFileVersion(TTable& table) {
    // An empty table has no row to stamp yet; stamping would invent an interface record
    // (enabled by its defaults) that nobody set up.
    if (table.IsEmpty())
        return;
    // Runs after each opening of a stamped table, but writes only while the first row has no
    // FileVersion; later openings change nothing.
    table.First();
    if (table.FieldByName("FileVersion").AsString().trimmed().isEmpty())
        UpdateVersion(table);
}

void TdmdAI::SetFileVersion(TTable& table) {
    // Tables outside the stamped set are ignored, so any table may be passed in.
    if (!IsStamped(table))
        return;
    // The table is returned open or closed as it was found.
    const bool wasOpen = table.Active();
    if (!wasOpen)
        table.Open();
    // Refreshing first makes the test see a stamp that was written through another table object.
    table.Refresh();
    table.First();
    if (!table.IsEmpty() && table.FieldByName("FileVersion").AsString().trimmed().isEmpty())
        UpdateVersion(table);
    if (!wasOpen)
        table.Close();
}

void TdmdAI::PrimeAIPostTmpltDef() {
    TTable& t = tblAIPostTmpltDef;
    const bool wasOpen = t.Active();
    // Closing and opening again makes the after-open handler run even if the table was already
    // open.
    t.Close();
    t.Open();  // the after-open stamp does the UpdateVersion of a table without FileVersion
    t.First();
    if (!t.IsEmpty() && !t.FieldByName("FileVersion").AsString().trimmed().isEmpty())
        UpdateVersion(t);
    const QString cmf = Svc().CurrentMarlowCode();
    // Gives each definition the current code, as is needed when the rows came from another
    // company. The walk starts again from the first row because stamping may have moved the
    // cursor.
    for (t.First(); !t.Eof(); t.Next()) {
        t.Edit();
        t.FieldByName("CMF").SetAsString(cmf);
        t.Post();
    }
    t.Close();
    if (wasOpen)
        t.Open();
}

void TdmdAI::PrimeAIPostTmpltDef(const QString& folder) {
    // Both paths are made absolute before the comparison, so a different spelling of the company
    // folder, such as one with a trailing slash, still takes the route through the module's own
    // table.
    if (folder.isEmpty() || QDir(folder).absolutePath() == QDir(CompanyDb().Folder()).absolutePath()) {
        PrimeAIPostTmpltDef();
        return;
    }
    // This local table has none of the module's event handlers, so the stamp and the code have to
    // be written explicitly. UpdateVersion still recognises it as the definition table by its
    // name.
    TTable t;
    t.SetDatabase(&TDatabase::Resolve(folder));
    t.SetTableName(MarlowTableName(ttAIPostTmpltDef));
    t.Open();
    if (!t.IsEmpty())
        UpdateVersion(t);
    const QString cmf = Svc().CurrentMarlowCode();
    for (t.First(); !t.Eof(); t.Next()) {
        t.Edit();
        t.FieldByName("CMF").SetAsString(cmf);
        t.Post();
    }
}

// One above the highest number in use: 7 gives 8, and an empty table starts at 1. A gap left by a
// deleted definition is not filled unless it was the highest.
int TdmdAI::NextDefSeqNo() {
    const QVariant max = CompanyDb().SelectValue("SELECT MAX(SeqNo) FROM " + MarlowTableName(ttAIPostTmpltDef));
    return max.isValid() && !max.isNull() ? max.toInt() + 1 : 1;
}

// Returns 0 when no definition has this type; the BeforePost handlers read that as nothing to fill
// in.
int TdmdAI::DefinitionSeqOfType(const QString& elementType) {
    const QVariant v = CompanyDb().SelectValue("SELECT SeqNo FROM " + MarlowTableName(ttAIPostTmpltDef) +
                                                   " WHERE ElementType = :t ORDER BY SeqNo",
                                               {{"t", elementType}});
    return v.isValid() ? v.toInt() : 0;
}

// Compares the number as text with each field of the header and detail rows, whatever the field is
// for. Any field whose whole value equals the number therefore counts as use.
bool TdmdAI::isDefinitionInUse(int SeqNo) {
    const QString number = QString::number(SeqNo);
    // In the detail table a piped value is compared piece by piece: 12 is found in "3|12|40" but
    // not in "3|112". A missing table has no uses.
    auto walk = [&](int kind, bool pieces) {
        if (!TableExists(kind))
            return false;
        // A table object of its own leaves the cursors and pending edits of the module's tables
        // untouched.
        TTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName(MarlowTableName(kind));
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            for (int i = 0; i < t.FieldCount(); ++i) {
                const QString text = t.Fields(i).AsString().trimmed();
                if (pieces && text.contains('|')) {
                    if (text.split('|').contains(number))
                        return true;
                } else if (text == number) {
                    return true;
                }
            }
        }
        return false;
    };
    return walk(ttAIPostTmpltHdr, false) || walk(ttAIPostTmpltDtl, true);
}

// Reads the current row and does not move the cursor, so callers place it first. A closed or empty
// table gives false.
bool TdmdAI::IsCashDisbJrnlEntry() {
    if (!tblRrAcctgIntrfc.Active() || tblRrAcctgIntrfc.IsEmpty())
        return false;
    return tblRrAcctgIntrfc.FieldByName("TransCode").AsString().trimmed() == "CDJ";
}

// Empties the given fields in all rows and returns the table open or closed as it was found. The
// flag only tells OpenTable which kind it is dealing with.
void TdmdAI::ClearFields(TTable& table, const QStringList& fields, bool headerTable) {
    const bool wasOpen = table.Active();
    if (!wasOpen)
        OpenTable(table, headerTable ? ttAIPostTmpltHdr : ttAIPostTmpltDtl);
    bool cleared = false;
    for (table.First(); !table.Eof(); table.Next()) {
        // A row is put into edit state only when its first filled field is met, so rows that are
        // already clean are not written again.
        bool editing = false;
        for (const QString& f : fields) {
            if (table.FieldByName(f).AsString().trimmed().isEmpty())
                continue;
            if (!editing) {
                table.Edit();
                editing = true;
            }
            table.FieldByName(f).Clear();
        }
        if (editing) {
            table.Post();
            cleared = true;
        }
    }
    // The version rises only if something was cleared; otherwise the next send would see a change
    // that did not happen.
    if (cleared)
        UpdateVersion(table);
    if (!wasOpen)
        table.Close();
}

// Clears header fields that the current interface does not use, as after a change of interface
// type. An unknown type leaves the list empty and nothing is touched.
void TdmdAI::RemoveDMSSpecificHdrFields() {
    const QString type = Svc().CurrentInterfaceType();
    QStringList fields;
    if (type == "KPX") {
        fields = {"BankCode", "VendorNo"};
    } else if (type == "RR") {
        fields = {"DocType", "JrnlDescPrefix", "JrnlDesc", "JrnlDescSuffix", "M13Flag"};
        bool cdj = false;
        if (TableExists(ttRrAcctgIntrfc)) {
            const bool wasOpen = tblRrAcctgIntrfc.Active();
            if (!wasOpen)
                tblRrAcctgIntrfc.Open();
            // IsCashDisbJrnlEntry judges the current row, so the cursor is moved to the first one
            // before asking.
            tblRrAcctgIntrfc.First();
            cdj = IsCashDisbJrnlEntry();
            if (!wasOpen)
                tblRrAcctgIntrfc.Close();
        }
        // These three fields are kept only while the interface's TransCode is "CDJ".
        if (!cdj)
            fields << "BankCode" << "VendorNo" << "JournalNo";
    }
    if (!fields.isEmpty() && TableExists(ttAIPostTmpltHdr))
        ClearFields(tblAIPostTmpltHdr, fields, true);
}

void TdmdAI::RemoveDMSSpecificDtlFields() {
    // Works as for the header, but the lists depend on the interface type alone.
    const QString type = Svc().CurrentInterfaceType();
    QStringList fields;
    if (type == "KPX")
        fields = {"AllocID"};
    else if (type == "RR")
        fields = {"TargetCo", "ControlNo2", "Productivity", "StatCount"};
    if (!fields.isEmpty() && TableExists(ttAIPostTmpltDtl))
        ClearFields(tblAIPostTmpltDtl, fields, false);
}

// --- purge -------------------------------------------------------------------------------------

void TdmdAI::PurgeAcct(const QString& companyFolder) {
    // An empty folder means the current company. A database without the status table is left
    // without any log entry.
    TDatabase& db = companyFolder.isEmpty() ? CompanyDb() : TDatabase::Resolve(companyFolder);
    const QString name = MarlowTableName(ttAIPostStatus);
    if (!db.TableExists(name))
        return;
    const int days = Svc().CurrentPurgeDays();
    // Counts back from today and writes the date as yyyymmdd, so that comparing as text is the
    // same as comparing by date.
    const QString cutoff = TClock::Instance().Now().addDays(-days).date().toString("yyyyMMdd");
    Svc().Log(QStringLiteral("Purging accounting transactions greater than %1 days old from %2").arg(days).arg(companyFolder),
              false);
    TTable t;
    t.SetDatabase(&db);
    t.SetTableName(name);
    t.Open();
    int purged = 0;
    // The rows are collected first and deleted afterwards, because deleting during the walk would
    // move the cursor under the loop.
    std::vector<TBookmark> old;
    for (t.First(); !t.Eof(); t.Next()) {
        // mm/dd/yyyy rearranged by position; an empty or short date counts as old.
        const QString date = t.FieldByName("TransactionDate").AsString();
        // "03/05/2007" becomes "20070305". A row dated on the cutoff day itself is purged too.
        if (date.mid(6, 4) + date.mid(0, 2) + date.mid(3, 2) <= cutoff)
            old.push_back(t.GetBookmark());
    }
    for (const TBookmark& row : old) {
        // A row that cannot be deleted is logged and skipped; the rest are still purged, and only
        // successful deletions are counted.
        try {
            t.GotoBookmark(row);
            t.Delete();
            ++purged;
        } catch (const EDatabaseError& e) {
            Svc().Log("Database error: " + e.Message(), true);
        }
    }
    t.Close();
    if (purged > 0)
        Svc().Log(QString::number(purged) + " Accounting record(s) purged", false);
}

// --- XML tag values ----------------------------------------------------------------------------

QStringList TdmdAI::XMLTagValues(const QString& text, const QString& openTag, const QString& closeTag) {
    // Works on plain text and does not parse XML, so the tags must be given exactly as they occur,
    // brackets included. An empty tag gives no values, since it would match at each position.
    QStringList values;
    if (openTag.isEmpty() || closeTag.isEmpty())
        return values;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(openTag, from);
        if (at < 0)
            break;
        const qsizetype start = at + openTag.size();
        const qsizetype end = text.indexOf(closeTag, start);
        if (end < 0)
            break;  // an opening tag never closed gives nothing
        values << text.mid(start, end - start);
        // The search goes on just behind the start of this tag, not behind its closing tag, so
        // nested tags are found too. With tags "<a>" and "</a>", "<a>1<a>2</a>" gives "1<a>2" and
        // "2".
        from = at + 1;
    }
    return values;
}

QStringList TdmdAI::GetXMLTagValue(TDataSet& dataSet, const QString& fieldName, const QString& OpenXML_Tag,
                                   const QString& CloseXML_Tag) {
    return XMLTagValues(dataSet.FieldByName(fieldName).AsString(), OpenXML_Tag, CloseXML_Tag);
}

// --- shown values ------------------------------------------------------------------------------

QString TdmdAI::ElementTypeCaption(const QString& elementType) {
    static const std::pair<const char*, const char*> captions[] = {
        {"AccountNo", "Account Number"}, {"Accrual", "Accrual"},
        {"Amount", "Amount"},            {"CompanyNo", "Company Number"},
        {"ControlNo", "Control Number"}, {"Date", "Date"},
        {"DocType", "Document Type"},    {"JournalNo", "Journal Number"},
        {"Misc", "Miscellaneous"},       {"M13Flag", "Month-13"},
        {"Qualifier", "Qualifier"},      {"QualifierValue", "Qualifier Value"},
        {"ReferPrefix", "Reference Prefix"}, {"Refer", "Reference"},
        {"ReferSuffix", "Reference Suffix"}, {"Sign", "Sign"},
        {"StatCnt", "Stat Count"}};
    // The code is trimmed but its case must match; an unknown code gives an empty caption.
    const QString code = elementType.trimmed();
    for (const auto& [c, caption] : captions)
        if (code == QLatin1String(c))
            return QString::fromLatin1(caption);
    return QString();
}

// A number of 0 or below means no definition is chosen and is answered without a query. A number
// whose definition no longer exists also gives an empty text.
QString TdmdAI::DefinitionDescription(int seqNo) {
    if (seqNo <= 0 || !TableExists(ttAIPostTmpltDef))
        return QString();
    const QVariant v = CompanyDb().SelectValue("SELECT DisplayDescription FROM " + MarlowTableName(ttAIPostTmpltDef) +
                                                   " WHERE SeqNo = :s",
                                               {{"s", seqNo}});
    return v.isValid() ? v.toString().trimmed() : QString();
}

// Works out the shown text of a calculated field from the current detail row, by looking up the
// definition its stored SeqNo points to. An unknown name, a closed table or an empty one gives an
// empty text.
QString TdmdAI::DetailCalc(const QString& calcName) {
    TTable& d = tblAIPostTmpltDtl;
    if (!d.Active() || d.IsEmpty())
        return QString();
    auto of = [&](const char* field) { return DefinitionDescription(int(d.FieldByName(field).AsInteger())); };
    if (calcName == "TargetCoCalc") return of("TargetCo");
    if (calcName == "AccountNoCalc") return of("AccountNo");
    if (calcName == "AccrualCalc") return of("Accrual");
    if (calcName == "Sign1Calc") return of("Sign1");
    if (calcName == "ControlNoCalc") return of("ControlNo");
    if (calcName == "PostDescCalc") return of("PostDesc");
    // This column shows a different field for each interface type, and nothing when the type is
    // neither of the two.
    if (calcName == "ControlNo2Calc") {
        const QString type = Svc().CurrentInterfaceType();
        if (type == "KPX") return of("ControlNo2");
        if (type == "RR") return of("AllocID");
        return QString();
    }
    // Amount1 holds several numbers, read up to the first blank piece as SplitAmounts does. With
    // "3|7" the two descriptions are joined by a comma; a number without a description is left out
    // and leaves no gap.
    if (calcName == "Amount1Calc") {
        QStringList shown;
        for (const QString& piece : d.FieldByName("Amount1").AsString().split('|')) {
            if (piece.trimmed().isEmpty())
                break;
            const QString text = DefinitionDescription(piece.trimmed().toInt());
            if (!text.isEmpty())
                shown << text;
        }
        return shown.join(", ");
    }
    return QString();
}

// Takes the message of the current status row and cuts it to 500 characters.
QString TdmdAI::StatusErrorMessageText() {
    if (!tblAIPostStatus.Active() || tblAIPostStatus.IsEmpty())
        return QString();
    return tblAIPostStatus.FieldByName("ErrorMessage").AsString().left(500);
}
