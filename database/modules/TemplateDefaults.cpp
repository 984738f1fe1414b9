/*
 * Fills a registration row from stored template rows, each naming a column and its value. A value
 * whose column exists goes straight into the row, and a ZIP value also brings its city and state
 * from the ZIP table. Names without a column are routed to the companion row or collected until
 * all rows are read, because several of them share one packed column. The packed columns are
 * therefore written last.
 */
#include "database/modules/TemplateDefaults.h"

#include "database/crypto/TemplateCipher.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"
#include "database/modules/ModuleEnvironment.h"

#include <QHash>

namespace {

// The columns a ZIP default fills in along with itself. County is null where the address has no
// county column to fill.
struct TZipTarget {
    const char* City;
    const char* State;
    const char* County;
};

// The keys are upper case, so a column name must be converted before the look-up.
const QHash<QString, TZipTarget>& ZipColumns() {
    static const QHash<QString, TZipTarget> columns{
        {"OWNZIP", {"OwnCity", "OwnState", "OwnCounty"}},
        {"LEASEZIP", {"LeaseCity", "LeaseState", "LeaseCounty"}},
        {"OWNDWELLZIP", {"OwndwellCity", "OwnDwellState", nullptr}},
        {"LIEN1ZIP", {"Lien1City", "Lien1State", nullptr}},
        {"LIEN2ZIP", {"Lien2City", "Lien2State", nullptr}},
    };
    return columns;
}

// The upper-case file name a default row names its table by ("QZREGT.DB").
QString DefaultsTableName(TDataSet& reg) {
    auto* table = dynamic_cast<TTable*>(&reg);
    if (table == nullptr)
        return QString();
    QString name = table->TableName().toUpper();
    // A table named "QzRegt" and one named "QzRegt.db" both come out as "QZREGT.DB".
    if (!name.contains(QLatin1Char('.')))
        name += QStringLiteral(".DB");
    return name;
}

// Gathers the parts of a third or fourth owner, whose template rows may come in any order. CustNo
// "12", Type "I" and no DL pack to "|12|I||"; first name "ANN" and suffix "JR" give "ANN||JR".
// Empty parts keep their separators, so the positions stay fixed.
struct TOwnerValues {
    QString CustNo, Type, DL, FirstName, Suffix;
    QString Packed() const { return QStringLiteral("|%1|%2|%3|").arg(CustNo, Type, DL); }
    QString Names() const { return FirstName + QStringLiteral("||") + Suffix; }
};

} // namespace

// "AB" with "X" becomes "AB|X", and a later "Y" makes it "AB|Y". An empty value leaves "AB|X" as
// it is, but turns a plain "AB" into "AB|".
QString WithPipePart(const QString& current, const QString& value) {
    const qsizetype bar = current.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return current + QLatin1Char('|') + value;
    if (value.isEmpty())
        return current;
    return current.left(bar + 1) + value;
}

void GetTemplateDefaults(const QString& database, TDataSet& reg, TDataSet* companion, bool onlyEmpty, int templateId) {
    // Checked before anything is opened or written.
    if (reg.State() != TDataSetState::Edit && reg.State() != TDataSetState::Insert)
        throw EDatabaseError(QStringLiteral("Table must be in Edit or Insert mode to get defaults."),
                             EDatabaseError::TKind::State);
    TTable defaults;
    defaults.SetDatabaseName(database);
    defaults.SetTableName(QStringLiteral("QzDefault.db"));
    defaults.SetFilterOptions(TFilter::NoPartialCompare);
    if (onlyEmpty)
        defaults.SetFilter(QStringLiteral("(TemplateID = 1) AND (TableName = 'QZREGT.DB')"));
    else
        defaults.SetFilter(QStringLiteral("(TemplateID = :T) AND (TableName = :N)"),
                           {{QStringLiteral("T"), templateId}, {QStringLiteral("N"), DefaultsTableName(reg)}});
    defaults.SetFiltered(true);
    defaults.Open();

    const bool withCompanion = companion != nullptr && companion->Active();
    TOwnerValues owner3, owner4;
    QString consCmf, salvageBrand;
    // Fetched once before the loop; both fields follow the cursor from row to row.
    TField& fieldName = defaults.FieldByName(u"FieldName");
    TField& defaultValue = defaults.FieldByName(u"DefaultValue");
    for (defaults.First(); !defaults.Eof(); defaults.Next()) {
        const QString name = fieldName.AsString();
        // Decoding needs the column name as well as the stored text.
        QString value = TTemplateCipher::FromStored(name, defaultValue.AsString());
        // A temporary tag's certificate is one deal's (a template saved before kept it).
        if (name.compare(QLatin1String("Warranty"), Qt::CaseInsensitive) == 0)
            continue;
        if (TField* column = reg.FindField(name)) {
            // With onlyEmpty, a column that already has a value is kept, including one set by an
            // earlier template row.
            if (onlyEmpty && !column->IsNull())
                continue;
            // "ABC|1" is stored as "ABC".
            if (name.compare(QLatin1String("PlateType"), Qt::CaseInsensitive) == 0 && value.contains(QLatin1Char('|')))
                value = value.left(value.indexOf(QLatin1Char('|')));
            column->SetAsString(value);
            // The place is filled in as soon as the ZIP is read. Without onlyEmpty, a city or
            // state default that comes later in the table replaces the looked-up one.
            const auto zip = ZipColumns().constFind(name.toUpper());
            if (zip != ZipColumns().constEnd())
                SetCityStateFromZip(reg, value, QLatin1String(zip->City), QLatin1String(zip->State),
                                    zip->County ? QLatin1String(zip->County) : QString());
            continue;
        }
        if (!withCompanion)
            continue;
        // Last and middle names have a companion column to themselves and are written at once; the
        // other owner values wait in owner3 and owner4. These comparisons are case-sensitive,
        // unlike the two at the end of the chain.
        if (name == QLatin1String("Own3LastName"))
            companion->FieldByName(u"Own_misc4").SetAsString(value);
        else if (name == QLatin1String("Own3MiddleName"))
            companion->FieldByName(u"Own_misc3").SetAsString(value);
        else if (name == QLatin1String("Own4LastName"))
            companion->FieldByName(u"Own_misc10").SetAsString(value);
        else if (name == QLatin1String("Own4MiddleName"))
            companion->FieldByName(u"Own_misc9").SetAsString(value);
        else if (name == QLatin1String("Own3CustNo"))
            owner3.CustNo = value;
        else if (name == QLatin1String("Own3Type"))
            owner3.Type = value;
        else if (name == QLatin1String("Own3DL"))
            owner3.DL = value;
        else if (name == QLatin1String("Own3FirstName"))
            owner3.FirstName = value;
        else if (name == QLatin1String("Own3Suffix"))
            owner3.Suffix = value;
        else if (name == QLatin1String("Own4CustNo"))
            owner4.CustNo = value;
        else if (name == QLatin1String("Own4Type"))
            owner4.Type = value;
        else if (name == QLatin1String("Own4DL"))
            owner4.DL = value;
        else if (name == QLatin1String("Own4FirstName"))
            owner4.FirstName = value;
        else if (name == QLatin1String("Own4Suffix"))
            owner4.Suffix = value;
        else if (name.toUpper() == QLatin1String("CONSCMF"))
            consCmf = value;
        else if (name.toUpper() == QLatin1String("SALVAGEBRAND"))
            salvageBrand = value;
    }
    defaults.Close();

    // Runs even when no such default was found, so both columns have their separator after each
    // completed call.
    TField& marlowL1 = reg.FieldByName(u"MarlowL1");
    marlowL1.SetAsString(WithPipePart(marlowL1.AsString(), consCmf));
    TField& station = reg.FieldByName(u"EmisStationNum");
    station.SetAsString(WithPipePart(station.AsString(), salvageBrand));
    // Written without regard to what was found: an owner with no defaults gets "||||" and "||",
    // which replace the earlier contents.
    if (withCompanion) {
        companion->FieldByName(u"Own_misc1").SetAsString(owner3.Packed());
        companion->FieldByName(u"Own_misc2").SetAsString(owner3.Names());
        companion->FieldByName(u"Own_misc7").SetAsString(owner4.Packed());
        companion->FieldByName(u"Own_misc8").SetAsString(owner4.Names());
    }
}

std::optional<TZipPlace> ZipPlace(const QString& zip) {
    TTable zipCodes;
    zipCodes.SetDatabaseName(TModuleEnvironment::Current().TblsPath);
    zipCodes.SetTableName(QStringLiteral("ZipCodes.DB"));
    // Opened outside the try block, so an error from opening reaches the caller, while one from
    // the look-up gives an empty result. The table is opened and closed again for each call.
    zipCodes.Open();
    std::optional<TZipPlace> place;
    try {
        // A nine-digit code is cut to its first part: "12345-6789" is looked up as "12345".
        if (zipCodes.Locate(QStringLiteral("ZipCode"), zip.left(5)))
            place = TZipPlace{zipCodes.FieldByName(u"City").AsString(), zipCodes.FieldByName(u"State").AsString(),
                              zipCodes.FieldByName(u"County").AsString()};
    } catch (const std::exception&) {
        // A ZIP look-up that fails leaves the address as the user typed it.
    }
    zipCodes.Close();
    return place;
}

// Needs target in a state that accepts field values, and leaves posting to the caller.
void SetCityStateFromZip(TDataSet& target, const QString& zip, const QString& cityField, const QString& stateField,
                         const QString& countyField) {
    const auto place = ZipPlace(zip);
    // An unknown ZIP returns before the first write, so the address is not left partly changed.
    if (!place)
        return;
    target.FieldByName(cityField).SetAsString(place->City);
    target.FieldByName(stateField).SetAsString(place->State);
    if (!countyField.isEmpty())
        target.FieldByName(countyField).SetAsString(place->County);
}
