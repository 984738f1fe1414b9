/*
 * Keeps one company row in memory and works on the company table for it and for other rows.
 * LoadActive and SetId find a row and hand it to LoadRow, which fills the members and makes that
 * id the active one. OpenTable gives an operation its own table, so the members are only a copy:
 * setters such as SetControlNumber write through StoreColumn, which finds the row again by FId,
 * and then update the member. Questions about other rows, such as GetCompanyName, leave the loaded
 * company as it is. DeleteCompany works on the caller's dataset instead.
 */
#include "app/application/Company.h"

#include "shell/Helpers.h"
#include "shell/MarlowIniFile.h"
#include "app/application/CustomQuorApplication.h"

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QSet>
#include <exception>

namespace {
// The position of a letter is the value of its TCompanyType, so "F" at index 3 is ctFleet and the
// blank at 0 is ctUnknown. Letters and enum must change together.
const QString TypeLetters = QStringLiteral(" DSFREC");
const QString IdColumn = QStringLiteral("CompanyId");
const QString NotFound = QStringLiteral("Company not found!");

// The spare columns copied into CustomValues, each only when the table has it.
const char* const CustomColumns[] = {"CompS1", "CompS2", "CompS3", "CompS4", "CompS5", "CompS6", "CompS7",
                                     "CompS8", "CompM1", "CompM2", "CompM3", "CompL1", "CompL2", "CompL3"};

void TellNotFound() { TMessages::Instance().MessageDlg(NotFound, TMsgKind::Error, TMsgButtons::Ok); }

// Empties a folder and removes it: files and links go (a link is never followed), sub-folders
// are emptied the same way. What cannot be removed stays, without a message.
void EmptyAndRemove(const QString& path) {
    // Hidden and system entries are listed too, because one left behind would keep the folder from
    // being removed. Without NoDotAndDotDot the recursion would climb into the parent folder.
    const QDir dir(path);
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // isDir() is also true for a link that points to a folder, so isSymLink() has to be asked
        // first.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
        else
            EmptyAndRemove(entry.absoluteFilePath());
    }
    // rmdir removes only an empty folder, so a folder in which something could not be removed
    // stays as well.
    QDir().rmdir(path);
}

// Shows the wait cursor for the lifetime of the object, also when the block is left by an
// exception. Shown is decided once, so that each override set is matched by exactly one restore; a
// program without a QGuiApplication has no cursor to change.
struct TWaitCursor {
    const bool Shown = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    TWaitCursor() {
        if (Shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWaitCursor() {
        if (Shown)
            QGuiApplication::restoreOverrideCursor();
    }
};
} // namespace

TCompany::TCompany(TCustomQuorApplication& app, bool load) : App(app) {
    if (load)
        LoadActive();
}

void TCompany::LoadActive() {
    const int active = App.ActiveCompanyId();
    // The table is tested before it is opened, since opening a missing one raises an error and a
    // first start may have no table yet.
    if (active <= 0 || !TableExists())
        return;
    auto table = OpenTable();
    if (table->Locate(IdColumn, active)) {
        LoadRow(*table);
        return;
    }
    table->Close();
    // With the id at 0 the next LoadActive returns at once instead of searching for the missing
    // row again.
    App.SetActiveCompanyId(0);
    ConfigIni().ClearValue(QStringLiteral("NextDailyProcessingTime"));
}

TCompany::~TCompany() = default;

// The caller owns the table and lets it go at the end of its own block. Folder and table name have
// to be set before Open.
std::unique_ptr<TTable> TCompany::OpenTable() const {
    auto table = std::make_unique<TTable>();
    table->SetDatabase(&TDatabase::ForFolder(App.DataPath()));
    table->SetTableName(MarlowTableName(ttCompany));
    table->Open();
    return table;
}

bool TCompany::TableExists() const { return TDatabase::ForFolder(App.DataPath()).TableExists(MarlowTableName(ttCompany)); }

// Resets what LoadRow fills, but leaves the active id of the application alone. A string newly
// read in LoadRow must be added to this list too, or it would keep the previous company's text
// after a failed SetId.
void TCompany::Clear() {
    FId = 0;
    FCompanyType = ctUnknown;
    for (QString* text : {&FMarlowCode, &FDMVLicense, &FDMVCode, &FName, &FName2, &FAddress1, &FAddress2, &FCity,
                          &FCounty, &FState, &FZip, &FModemPhone, &FContact, &FPhone, &FPhoneFax, &FCheckNumber,
                          &FNextCntrl, &FMaxPrice, &FCompS8, &FInqControlNumber, &FCompanyPath})
        text->clear();
    FUseAutoControl = false;
    FCustomValues.clear();
}

// Expects the table to stand on the wanted row. Columns are fetched with FindField, so one that
// the table lacks gives an empty text instead of stopping the load.
void TCompany::LoadRow(TTable& table) {
    const auto text = [&table](const char* column) {
        TField* field = table.FindField(column);
        return field ? field->AsString() : QString();
    };
    // A missing or empty CompType arrives here as "" and therefore makes the company a dealer.
    FCompanyType = GetCompanyType(text("CompType"));
    FMarlowCode = text("MarlowCode");
    FDMVLicense = text("DMVLicense");
    FDMVCode = text("DMVCode");
    FName = text("Name1");
    FName2 = text("Name2");
    FAddress1 = text("Address1");
    FAddress2 = text("Address2");
    FCity = text("City");
    FCounty = text("County");
    FState = text("State");
    FZip = text("Zip");
    FModemPhone = text("PhoneModem");
    FContact = text("Contact");
    FPhone = text("Phone");
    FPhoneFax = text("PhoneFax");
    TField* autoControl = table.FindField("UseAutoControl");
    FUseAutoControl = autoControl && autoControl->AsBoolean();
    FCheckNumber = text("CompL1");
    // CompM1 holds the deal counter and CompM2 the inquiry counter. Both are also copied into
    // FCustomValues below, as plain text.
    FNextCntrl = text("CompM1");
    FMaxPrice = text("MaxPrice");
    FCompS8 = text("CompS8");
    FInqControlNumber = text("CompM2");
    FCustomValues.clear();
    // Entries have the form "CompS1=text". Columns the table lacks are left out, so an index into
    // FCustomValues depends on the table and not only on CustomColumns.
    for (const char* column : CustomColumns)
        if (TField* field = table.FindField(column))
            FCustomValues << QString::fromLatin1(column) + QLatin1Char('=') + field->AsString();

    // The id comes first because both the active-company setting and the folder are derived from
    // FId.
    FId = int(table.FieldByName(IdColumn).AsInteger());
    App.SetActiveCompanyId(FId);
    FCompanyPath = App.CompanyFolder(FId);
    MakeDir(FCompanyPath + QuorFolders::PrinterSubFolder);
}

void TCompany::SetId(int value) {
    auto table = OpenTable();
    if (table->Locate(IdColumn, value))
        LoadRow(*table);
    else
        Clear();
}

// Ids of 0 or less are ignored and keep the loaded company, whereas SetId would search for them
// and clear it when no row is found.
void TCompany::ResetCompanyValues(int companyId) {
    if (companyId > 0)
        SetId(companyId);
}

// --- control numbers ---------------------------------------------------------------------------

QString TCompany::GetNextCntrl() const { return FUseAutoControl ? FNextCntrl : QString(); }

// "A199" becomes "A200": both nines turn to "0" and carry, then "1" goes up and stops the loop.
// "ZZ9" becomes "AA0" and, as the last carry came from "Z", gets an "A" in front: "AAA0". "999"
// gives "1000", while "99999999" already has 8 characters and gives "00000000". An empty text
// stays empty.
QString TCompany::NextControlNumber(const QString& current) {
    QString next = current;
    QChar carriedFrom;
    int i = int(next.size()) - 1;
    for (; i >= 0; --i) {
        const QChar c = next[i];
        if (c == QLatin1Char('9')) {
            next[i] = QLatin1Char('0');
            carriedFrom = c;
        } else if (c == QLatin1Char('Z')) {
            next[i] = QLatin1Char('A');
            carriedFrom = c;
        } else {
            next[i] = QChar(c.unicode() + 1);
            break;
        }
    }
    // i is below 0 only when no character stopped the carry. carriedFrom then holds the original
    // first character, and it is still null for an empty text.
    if (i < 0 && !carriedFrom.isNull() && next.size() < 8)
        next.prepend(carriedFrom == QLatin1Char('Z') ? QLatin1Char('A') : QLatin1Char('1'));
    return next;
}

// Without automatic numbering there is no counter to advance, which counts as success.
bool TCompany::PutNextCntrl(const QString& cntrlNo) {
    if (!FUseAutoControl)
        return true;
    // A number that differs from the proposed one leaves the counter where it is, so the same
    // number is proposed again next time. This is not a failure, hence true.
    if (cntrlNo != FNextCntrl) {
        TMessages::Instance().MessageDlg(QStringLiteral("Control Number changed by a user.\r"
                                                        "The Auto Control Number in the company table will not be updated."),
                                         TMsgKind::Warning, TMsgButtons::Ok);
        return true;
    }
    try {
        auto table = OpenTable();
        if (!table->Locate(IdColumn, FId)) {
            TellNotFound();
            return false;
        }
        table->Edit();
        table->FieldByName("CompM1").SetAsString(NextControlNumber(FNextCntrl));
        table->Post();
        // The member is read back after Post, so it matches what the column really holds. An error
        // before this point leaves the old counter in memory.
        FNextCntrl = table->FieldByName("CompM1").AsString();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TCompany::StoreColumn(const QString& column, const QVariant& value, bool tell) {
    auto table = OpenTable();
    if (!table->Locate(IdColumn, FId)) {
        if (tell)
            TellNotFound();
        return false;
    }
    // The column is looked for before Edit, so a table without it is never put into edit state.
    TField* field = table->FindField(column);
    if (!field)
        return false;
    table->Edit();
    field->SetValue(value);
    table->Post();
    return true;
}

// The members change only after the write succeeded. With one shared number the inquiry counter
// has to follow, or the two would drift apart.
bool TCompany::SetControlNumber(const QString& value) {
    if (!StoreColumn(QStringLiteral("CompM1"), value, true))
        return false;
    FNextCntrl = value;
    if (App.UseOneControlNo())
        FInqControlNumber = value;
    return true;
}

// Advances the counter whether or not automatic numbering is on, unlike PutNextCntrl.
bool TCompany::IncControlNumber() { return SetControlNumber(NextControlNumber(FNextCntrl)); }

// With one shared number this goes to CompM1, and SetControlNumber then updates both members.
bool TCompany::SetInqControlNumber(const QString& value) {
    if (App.UseOneControlNo())
        return SetControlNumber(value);
    if (!StoreColumn(QStringLiteral("CompM2"), value, true))
        return false;
    FInqControlNumber = value;
    return true;
}

// Starts from the counter that SetInqControlNumber will write, so reading and writing stay on the
// same column.
bool TCompany::IncInqControlNumber() {
    return SetInqControlNumber(NextControlNumber(App.UseOneControlNo() ? FNextCntrl : FInqControlNumber));
}

bool TCompany::SetOtherNumber(const QString& value) {
    FOtherNumber = value;
    return StoreColumn(QStringLiteral("CompM3"), value, true);
}

// --- per-company marks --------------------------------------------------------------------------

bool TCompany::OvernightDone() const {
    // Read from the table at each call, with no copy in memory. The field is looked at only when
    // Locate has found the row.
    auto table = OpenTable();
    return table->Locate(IdColumn, FId) && table->FieldByName("OvernightDone").AsBoolean();
}

void TCompany::SetOvernightDone(bool value) { StoreColumn(QStringLiteral("OvernightDone"), value, false); }

void TCompany::SetAutoINVU(bool value) {
    StoreColumn(QStringLiteral("CompS2"), value, true);
    FAutoINVU = value;
}

void TCompany::SetLastInvReconcile(const QDate& value) {
    // 5 March 2024 is stored as "20240305"; an invalid date gives an empty text.
    StoreColumn(QStringLiteral("CompL1"), value.toString(QStringLiteral("yyyyMMdd")), true);
    FLastInvReconcile = value;
}

int TCompany::CentralInvCompanyId() const {
    return ConfigIni().GetValue(QStringLiteral("CentralInvCompanyId"), itInteger, QString(), 0).toInt();
}
void TCompany::SetCentralInvCompanyId(int value) {
    ConfigIni().SetValue(QStringLiteral("CentralInvCompanyId"), value, QString(), itInteger);
}
bool TCompany::PrintDealData() const {
    return ConfigIni().GetValue(QStringLiteral("PrintDealData"), itBoolean, QString(), false).toBool();
}
void TCompany::SetPrintDealData(bool value) {
    ConfigIni().SetValue(QStringLiteral("PrintDealData"), value, QString(), itBoolean);
}

QString TCompany::GetCustomValues(int index) const {
    if (index < 0 || index >= FCustomValues.size())
        return QString();
    const QString& line = FCustomValues[index];
    // Only the first "=" separates name and value, so "CompS1=a=b" gives "a=b".
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

// An index out of range or an unchanged value writes nothing. The line in memory is replaced only
// when the column was stored.
void TCompany::SetCustomValues(int index, const QString& value) {
    if (index < 0 || index >= FCustomValues.size() || GetCustomValues(index) == value)
        return;
    const QString column = FCustomValues[index].left(FCustomValues[index].indexOf(QLatin1Char('=')));
    if (StoreColumn(column, value, true))
        FCustomValues[index] = column + QLatin1Char('=') + value;
}

// --- any company row ------------------------------------------------------------------------------

void TCompany::GetCompanyNames(QStringList& names, QList<int>& ids) const {
    names.clear();
    ids.clear();
    auto table = OpenTable();
    // Both are references to fields of the table, so they give the values of whatever row the
    // cursor stands on during the loop.
    TField& name = table->FieldByName("Name1");
    TField& id = table->FieldByName(IdColumn);
    for (table->First(); !table->Eof(); table->Next()) {
        names << name.AsString();
        ids << int(id.AsInteger());
    }
}

int TCompany::GetCompanyCount() const {
    return int(TDatabase::ForFolder(App.DataPath()).RowCount(MarlowTableName(ttCompany)));
}

// Only the first letter counts, and case matters: "F" gives 3, ctFleet, while "f" gives ctUnknown.
TCompanyType TCompany::GetCompanyType(const QString& cType) {
    if (cType.isEmpty())
        return ctDealer;
    const int at = int(TypeLetters.indexOf(cType[0]));
    // A letter outside " DSFREC" has no type of its own.
    return at < 0 ? ctUnknown : TCompanyType(at);
}

// The reverse of the letter look-up: ctSalvage, 2, gives "S" and ctUnknown gives a blank. A value
// outside the letters gives an empty string.
QString TCompany::GetCompanyCoType(TCompanyType cType) {
    const int at = int(cType);
    return at >= 0 && at < TypeLetters.size() ? QString(TypeLetters[at]) : QString();
}

// The callers convert the result, so a missing row or column reaches them as "" from toString() or
// 0 from toInt().
QVariant TCompany::LookUp(const QString& column, const QVariant& value, const QString& wanted) const {
    auto table = OpenTable();
    if (!table->Locate(column, value))
        return QVariant();
    TField* field = table->FindField(wanted);
    return field ? field->Value() : QVariant();
}

QString TCompany::GetCompanyCMF(int id) const { return LookUp(IdColumn, id, QStringLiteral("MarlowCode")).toString(); }
QString TCompany::GetCMF(int companyId) const { return GetCompanyCMF(companyId); }
QString TCompany::GetCMF(const QString& companyName) const {
    return LookUp(QStringLiteral("Name1"), companyName, QStringLiteral("MarlowCode")).toString();
}
QString TCompany::GetNameFromID(int companyId) const { return LookUp(IdColumn, companyId, QStringLiteral("Name1")).toString(); }
QString TCompany::GetCompanyName(int id) const { return GetNameFromID(id); }
QString TCompany::GetCompanyName(const QString& cmf) const {
    return LookUp(QStringLiteral("MarlowCode"), cmf, QStringLiteral("Name1")).toString();
}
int TCompany::GetCompanyId(const QString& identifier) const {
    return LookUp(QStringLiteral("MarlowCode"), identifier, IdColumn).toInt();
}
int TCompany::GetCompanyIdFromName(const QString& identifier) const {
    return LookUp(QStringLiteral("Name1"), identifier, IdColumn).toInt();
}
QString TCompany::GetCompanyType(int id) const { return LookUp(IdColumn, id, QStringLiteral("CompType")).toString(); }
QString TCompany::GetTempTagCompType(const QString& cmf) const {
    return LookUp(QStringLiteral("MarlowCode"), cmf, QStringLiteral("CompType")).toString();
}

// Changes only the table row; an unknown code is passed over without a message.
void TCompany::SetTempTagCompType(const QString& cmf, const QString& value) {
    auto table = OpenTable();
    if (!table->Locate(QStringLiteral("MarlowCode"), cmf))
        return;
    table->Edit();
    table->FieldByName("CompType").SetAsString(value);
    table->Post();
}

QVariant TCompany::GetCompanyValue(int id, const QString& fieldName) const { return LookUp(IdColumn, id, fieldName); }

bool TCompany::CompCodeExists(const QString& code) const {
    auto table = OpenTable();
    return table->Locate(QStringLiteral("MarlowCode"), code);
}

int TCompany::GetNextFreeCompanyId() const {
    QSet<int> used;
    auto table = OpenTable();
    TField& id = table->FieldByName(IdColumn);
    for (table->First(); !table->Eof(); table->Next())
        used.insert(int(id.AsInteger()));
    // With ids 1, 2 and 4 in use the result is 3; an empty table gives 1.
    int next = 1;
    while (used.contains(next))
        ++next;
    return next;
}

bool TCompany::SpecialStore(const QString& cmf) const {
    const QString codes = ConfigIni().GetValue(QStringLiteral("SpecialStoreCodes"), itString, QString(), QString()).toString();
    // Codes are trimmed, so "100, 200" matches "200". An entry of blanks trims to "", which is why
    // an empty number is ruled out first.
    for (const QString& code : codes.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!cmf.isEmpty() && code.trimmed() == cmf)
            return true;
    return false;
}

// Only dealers and salvage companies have a name here; the other types give an empty string.
QString TCompany::GetCurrentCompanyTypeForHost() const {
    switch (FCompanyType) {
    case ctDealer: return QStringLiteral("Dealer");
    case ctSalvage: return QStringLiteral("Salvage");
    default: return QString();
    }
}

QString TCompany::GetCurrentCompanyType() const { return GetCurrentCompanyTypeForHost().toUpper(); }

// --- deletion ------------------------------------------------------------------------------------

bool TCompany::DeleteCompany(TDataSet& companyTbl) {
    // The id is taken before the dialogs and the folder work, so the later steps do not depend on
    // where the cursor stands.
    const int id = int(companyTbl.FieldByName(IdColumn).AsInteger());
    TMessages& messages = TMessages::Instance();
    if (id == App.ActiveCompanyId()) {
        messages.MessageDlg(QStringLiteral("Cannot currently delete the active company."), TMsgKind::Confirmation,
                            TMsgButtons::Ok);
        return false;
    }
    if (messages.MessageDlg(QStringLiteral("Delete company?"), TMsgKind::Confirmation, TMsgButtons::YesNo) != mrYes)
        return false;

    // Created after the question, so the dialog itself does not appear under the wait cursor.
    TWaitCursor wait;
    std::exception_ptr folderError;
    // An error in the folder work is kept and raised again only after the row delete was tried, so
    // a folder problem does not keep the company in the list.
    try {
        if (id > 0) {
            const QString folder = App.CompanyFolder(id);
            // The database of the folder is released before its files are removed. Ids of 0 or
            // less skip the folder altogether.
            TDatabase::Release(folder);
            EmptyAndRemove(folder);
        }
    } catch (...) {
        folderError = std::current_exception();
    }
    bool deleted = false;
    if (companyTbl.Locate(IdColumn, id)) {
        companyTbl.Delete();
        deleted = true;
    }
    if (folderError)
        std::rethrow_exception(folderError);
    return deleted;
}
