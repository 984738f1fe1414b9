#pragma once
#include <QString>

// The field rules of the report-field definitions, in their stored order.
enum TFldCode : quint8 {
    FLD_Normal, FLD_Default, FLD_Static, FLD_SttNotXmpt, FLD_SttNotXmpt2, FLD_FuelName, FLD_VehColor, FLD_VehType,
    FLD_FullName, FLD_FullName2, FLD_FullName3, FLD_FullName4, FLD_FullName5, FLD_FullNameLessee, FLD_CompanyFld,
    FLD_MainFld, FLD_IfLease, FLD_IfLiens, FLD_IfResident, FLD_IfBody, FLD_IfInSet, FLD_LookupIfInset,
    FLD_CompIfInSet, FLD_Decrypt, FLD_DecryptDate, FLD_DecryptDLGDOB, FLD_FullAddr, FLD_FullCoOwnAddr,
    FLD_CoOwnCityStateZip, FLD_DwellAddr, FLD_CompAddr, FLD_FullLienAddr, FLD_Money, FLD_ParseVIN, FLD_ParseDL,
    FLD_ParseOdometer, FLD_ParseOdoDate, FLD_ParseDate, FLD_ParseRS, FLD_ParseAnd, FLD_ParseOr, FLD_ParseName,
    FLD_ParseState, FLD_ParsePhone, FLD_ParseZip, FLD_ParseOwnNameFld, FLD_ParseCoOwnNameFld, FLD_ParseDOBFld,
    FLD_ParseCoownerSoundex, FLD_ParsePlateExpDte, FLD_CheckGrp, FLD_RadioGrp, FLD_SwitchGrp, FLD_CheckBox,
    FLD_CheckIf2, FLD_CheckIfLiens, FLD_CheckIfSet, FLD_CheckPasngr, FLD_CheckIfExempt, FLD_SetSS14Values,
    FLD_YearMake, FLD_WeightStd, FLD_CustomerNo, FLD_SalesTax, FLD_StateName, FLD_Acquired, FLD_CompType,
    FLD_County, FLD_Lessee, FLD_Trailer, FLD_VehBody, FLD_VehMake, FLD_VehClass, FLD_DateDOB, FLD_DateStd,
    FLD_DateSold, FLD_CurrentDate, FLD_COMBINEFLDS, FLD_COMBOWNCOOWN, FLD_SubString, FLD_ISMultiDealer,
    FLD_PurchaseDate, FLD_CoownerPurchaseDate, FLD_PurchaseDate2, FLD_BlankDate, FLD_EPAMiles, FLD_FullName6,
    FLD_SetTtlTransaction, FLD_LienIdentNum, FLD_InsuranceCompany
};

constexpr int FldCodeCount = 90;

// The names the definition files give the codes, in code order.
const QStringList& FldCodeNames();
// The code of a name (exact, case-sensitive); FLD_Normal for an unknown or empty name.
TFldCode FldCodeOfName(const QString& name);
