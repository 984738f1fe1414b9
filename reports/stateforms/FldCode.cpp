/*
 * Translates the rule names of the definition files into TFldCode values. A name's position in the
 * list is its code, so the list and the enum must keep the same order and length.
 */
#include "reports/stateforms/FldCode.h"

#include <QStringList>

const QStringList& FldCodeNames() {
    // The space ending each piece matters: without it the last name of one line would join the
    // first of the next and shift every later code by one.
    static const QStringList names = QStringLiteral(
        "Normal Default Static SttNotXmpt SttNotXmpt2 FuelName VehColor VehType FullName FullName2 FullName3 "
        "FullName4 FullName5 FullNameLessee CompanyFld MainFld IfLease IfLiens IfResident IfBody IfInSet "
        "LookupIfInset CompIfInSet Decrypt DecryptDate DecryptDLGDOB FullAddr FullCoOwnAddr CoOwnCityStateZip "
        "DwellAddr CompAddr FullLienAddr Money ParseVIN ParseDL ParseODO ParseOdoDate ParseDate ParseRS ParseAnd "
        "ParseOr ParseName ParseState ParsePhone ParseZip ParseOwnNameFld ParseCoOwnNameFld ParseDOBFld "
        "ParseCoownerSoundex ParsePlateExpDte CheckGrp RadioGrp SwitchGrp CheckBox CheckIf2 CheckIfLiens CheckIfSet "
        "CheckPasngr CheckIfExempt SetSS14Values YearMake WeightStd CustomerNo SalesTax StateName Acquired CompType "
        "County Lessee Trailer VehBody VehMake VehClass DateDOB DateStd DateSold CurrentDate Combineflds "
        "CombOwnCoOwn SubString ISMultiDealer PurchaseDate CoownerPurchaseDate PurchaseDate2 BlankDate EPAMiles "
        "FullName6 SetTtlTransaction LienIdentNum InsuranceCompany").split(QLatin1Char(' '));
    return names;
}

TFldCode FldCodeOfName(const QString& name) {
    // FuelName is found at index 5, which is FLD_FuelName; fuelname is not found and gives
    // FLD_Normal.
    const qsizetype idx = FldCodeNames().indexOf(name);
    return idx < 0 ? FLD_Normal : TFldCode(idx);
}
