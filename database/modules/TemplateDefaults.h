#pragma once
#include <optional>
#include <QString>

class TDataSet;

// Default values of a template (QzDefault of the company folder) copied into the current row
// of a registration dataset in Edit or Insert state; posts nothing.
//
// database: the company database's name or folder. companion: the QzRegt2 row that receives
// the third and fourth owners (may be nullptr or closed: those values are then left out).
// onlyEmpty: apply the standard template 1 to empty columns only, whatever templateId says.
// Values go in as text in their storage form; "PlateType" keeps the code before a "|". A ZIP
// default completes its city, state and county. "ConsCMF" and "SalvageBrand" go behind a "|"
// in MarlowL1 and EmisStationNum; the separator is added once, so a second call replaces the
// part behind it (when it has a value) instead of growing the column.
//
// Raises EDatabaseError "Table must be in Edit or Insert mode to get defaults." when reg is not
// editing (nothing written), and the engine's error for a value a column cannot take (values
// written before it stay in the unposted row).
void GetTemplateDefaults(const QString& database, TDataSet& reg, TDataSet* companion, bool onlyEmpty, int templateId);

// The city, state and county (the number of the edition's county table) the ZipCodes table of
// the reference-table folder gives the ZIP code's first five characters; nothing when the table
// has no such ZIP or the look-up fails after the table opened; a missing table raises the
// engine's error. The template road and the entry form's keyed ZIP both take it from here.
struct TZipPlace {
    QString City, State, County;
};
std::optional<TZipPlace> ZipPlace(const QString& zip);

// City, state and (when countyField is given) county of the ZIP code's first five characters,
// from ZipCodes of the reference-table folder, written into target's current row. A ZIP code
// that is not in the table changes nothing; errors after the table opened are swallowed; a
// missing table raises the engine's error.
void SetCityStateFromZip(TDataSet& target, const QString& zip, const QString& cityField, const QString& stateField,
                         const QString& countyField = QString());

// The text of a "|"-part column after a template call: base keeps its own value before the
// first "|"; the part behind it becomes value when value is not empty.
QString WithPipePart(const QString& current, const QString& value);
