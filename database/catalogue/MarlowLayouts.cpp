/*
 * Builds the column and index definitions of the program's tables from constant arrays that hold
 * one row per column. Layout takes a table type and the name of the current version column:
 * KindFields picks the array for the type, Fields turns its rows into TFieldDef values, and
 * KindIndexes adds the indexes. Three tables without a type number have methods of their own.
 * Results are returned by value and no order of calls is needed. The one state kept between calls
 * is the pair of deal layouts that DealColumnWidth builds on first use.
 */
#include "database/catalogue/MarlowLayouts.h"

namespace {

// One column of a layout as constant data. Rows are initialised by position, so {"CompanyCode", A,
// 8, 1} reads as an Alpha column of size 8 in section 1, not encrypted. A member inserted before
// the last one would shift the meaning of the existing rows; a new one belongs at the end, with a
// default value.
struct TFieldSpec {
    // Points at a string literal, so it stays valid for the whole run. KindIndexes names columns
    // with the same spelling and nothing here checks the two against each other: a column renamed
    // in its array has to be renamed in its indexes too.
    const char* Name; // nullptr: the current version column
    TFieldType Type;
    // The width for an Alpha column. Integer, Short, Date, Logical and AutoInc rows carry 0, as
    // their type alone fixes the storage; Memo rows carry 1 or, in the AIPostStatus layout, 240
    // for the request and reply texts.
    int Size;
    // Runs from 0 to 9 in these arrays and is copied unchanged into TFieldDef::HostSection.
    int Section;
    // Comes last with a default so that a row of four values means a clear column. The rows that
    // set it are all Memo columns of size 1, so the layout says nothing about how long their clear
    // text may be.
    bool Encrypted = false;
};

// Gives the null name a readable form in the rows. Fields replaces it with the column name its
// caller passes, which lets one array serve tables whose version column changes its name.
constexpr const char* CurrentVer = nullptr;
// Short aliases for the column types, so that each row fits on one line. They live in the unnamed
// namespace and cannot clash with equally short names in other source files.
constexpr TFieldType A = TFieldType::Alpha;
constexpr TFieldType M = TFieldType::Memo;
constexpr TFieldType I = TFieldType::Integer;
constexpr TFieldType S = TFieldType::Short;
constexpr TFieldType D = TFieldType::Date;
constexpr TFieldType L = TFieldType::Logical;
constexpr TFieldType AI = TFieldType::AutoInc;
// Written as the fifth value of a row to mark an enciphered column. It reaches callers as
// TFieldDef::Encrypted, from which EncryptedColumns makes its list.
constexpr bool Enc = true;

// Registration, companion and inquiry layouts carry the section of the host record each
// column travels in (0: local). The list-request and inventory message layouts too; every
// other layout is local.

// Reg: 255 fields
const TFieldSpec RegFields[] = {
    {"Ver10A", A, 1, 0},
    {"CompanyCode", A, 8, 1},
    {"Control", A, 8, 5},
    {"TransactionStatus", A, 1, 0},
    {"StateCode", A, 4, 1},
    {"RequestCode", A, 8, 1},
    {"UserId", A, 8, 1},
    {"Password", A, 8, 1},
    {"TransType", A, 4, 1},
    {"TransStat", A, 2, 1},
    {"DMVDate", A, 8, 1},
    {"TitleNum", A, 12, 1},
    {"MarlowRef", A, 15, 1},
    {"EFTDate", A, 8, 1},
    {"EFTAmount", A, 8, 1},
    {"MultiDate", A, 8, 1},
    {"RegCertFee", A, 15, 1},
    {"MarlowLevel", A, 1, 1},
    {"MsgInd", A, 4, 1},
    {"UnUsed", A, 9, 0},
    {"OwnNames", A, 1, 2},
    {"Own1FirstName", A, 20, 2},
    {"Own1MiddleName", A, 10, 2},
    {"Own1LastName", A, 45, 2},
    {"Own1Type", A, 1, 2},
    {"Own1ID", M, 1, 2, Enc},
    {"Own2FirstName", A, 20, 2},
    {"Own2MiddleName", A, 10, 2},
    {"Own2LastName", A, 45, 2},
    {"Own2Type", A, 1, 2},
    {"Own2ID", M, 1, 2, Enc},
    {"OwnConnect", A, 1, 2},
    {"OwnSurvivor", A, 1, 2},
    {"OwnCheck", A, 1, 2},
    {"OwnAddress1", A, 30, 2},
    {"OwnAddress2", A, 30, 2},
    {"OwnCity", A, 20, 2},
    {"OwnState", A, 2, 2},
    {"OwnZIP", A, 9, 2},
    {"OwnCounty", A, 22, 2},
    {"OwnExempt", A, 1, 2},
    {"OwnSupp1", M, 1, 2, Enc},
    {"OwnSupp2", M, 1, 2, Enc},
    {"OwnChg1", A, 1, 2},
    {"OwnChg2", A, 2, 2},
    {"OwnMailCity", A, 22, 2},
    {"OwnDwellAddr1", A, 30, 2},
    {"OwnDwellAddr2", A, 30, 2},
    {"OwnDwellCity", A, 20, 2},
    {"OwnDwellState", A, 2, 2},
    {"OwnDwellZIP", A, 9, 2},
    {"OwnA1MiddleName", A, 20, 2},
    {"OwnA1Suffix", A, 10, 2},
    {"OwnA2MiddleName", A, 20, 2},
    {"OwnA2Suffix", A, 10, 2},
    {"OwnLocAddress1", A, 30, 2},
    {"OwnLocAddress2", A, 30, 2},
    {"OwnLocCity", M, 1, 2, Enc},
    {"OwnLocState", A, 2, 2},
    {"OwnLocZIP", A, 9, 2},
    {"OwnLocCounty", A, 22, 2},
    {"Own1TimeAddress1", A, 30, 2},
    {"Own1TimeAddress2", A, 30, 2},
    {"Own1TimeCity", M, 1, 2, Enc},
    {"Own1TimeState", A, 2, 2},
    {"Own1TimeZIP", A, 9, 2},
    {"Own1Sex", A, 1, 2},
    {"Own2Sex", A, 1, 2},
    {"Own1Character", A, 10, 2},
    {"Own2Character", A, 10, 2},
    {"LienNames", A, 1, 3},
    {"Lien1FirstName", A, 20, 3},
    {"Lien1MiddleName", A, 10, 3},
    {"Lien1LastName", A, 45, 3},
    {"Lien1Address", A, 30, 3},
    {"Lien1City", A, 20, 3},
    {"Lien1State", A, 2, 3},
    {"Lien1ZIP", A, 9, 3},
    {"Lien1Date", A, 8, 3},
    {"Lien2FirstName", A, 20, 3},
    {"Lien2MiddleName", A, 10, 3},
    {"Lien2LastName", A, 45, 3},
    {"Lien2Address", A, 30, 3},
    {"Lien2City", A, 20, 3},
    {"Lien2State", A, 2, 3},
    {"Lien2ZIP", A, 9, 3},
    {"Lien2Date", A, 8, 3},
    {"Lien1Code", A, 8, 3},
    {"Lien1Amount", M, 1, 3, Enc},
    {"Lien2Code", A, 8, 3},
    {"Lien2Amount", M, 1, 3, Enc},
    {"Lien1Id", A, 15, 3},
    {"LienA1MiddleName", A, 20, 3},
    {"Lien1Chg", A, 1, 3},
    {"LienCheck", A, 1, 3},
    {"Lien2Id", A, 15, 3},
    {"LienA2MiddleName", A, 20, 3},
    {"Lien2Chg", A, 1, 3},
    {"Lien1Supp", A, 15, 3},
    {"Lien2Supp", A, 15, 3},
    {"LeaseName", A, 45, 4},
    {"LeaseAddress", A, 30, 4},
    {"LeaseCity", A, 20, 4},
    {"LeaseState", A, 2, 4},
    {"LeaseZIP", A, 9, 4},
    {"LeaseCounty", A, 22, 4},
    {"LeaseNameType", A, 1, 4},
    {"LeaseFirstName", A, 20, 4},
    {"LeaseMiddleName", A, 10, 4},
    {"LeaseMail", A, 4, 4},
    {"InsCo", A, 30, 4},
    {"InsPolicy", A, 20, 4},
    {"InsEffDate", M, 1, 4, Enc},
    {"InsExpDate", M, 1, 4, Enc},
    {"InsAgent", M, 1, 4, Enc},
    {"InsAgentNo", A, 10, 4},
    {"InsAgentPhone", A, 10, 4},
    {"InsCode", A, 8, 4},
    {"InsType", A, 1, 4},
    {"LeaseNames", A, 1, 4},
    {"LeaseChg1", A, 1, 4},
    {"LeaseChg2", A, 1, 4},
    {"Lease1Id", M, 1, 4, Enc},
    {"Lease1MiddleName", M, 1, 4, Enc},
    {"LeaseSupp1", A, 15, 4},
    {"Lease2NameType", A, 1, 4},
    {"Lease2Id", M, 1, 4, Enc},
    {"LeaseSupp2", A, 15, 4},
    {"Lease2Name", A, 45, 4},
    {"Lease2FirstName", A, 20, 4},
    {"Lease2MiddleName", A, 20, 4},
    {"Lease2DOB", A, 10, 4},
    {"LeaseMailAddress", A, 30, 4},
    {"LeaseMailCity", A, 20, 4},
    {"LeaseMailState", A, 2, 4},
    {"LeaseMailZIP", A, 9, 4},
    {"LeaseCheck", A, 1, 4},
    {"Lease1Sex", A, 1, 4},
    {"Lease1Character", A, 10, 4},
    {"Lease2Sex", A, 1, 4},
    {"Lease2Character", A, 10, 4},
    {"VehicleStatus", A, 1, 5},
    {"Dealer", A, 10, 5},
    {"Cost", A, 8, 5},
    {"Tax", A, 6, 5},
    {"VehicleClass", A, 2, 5},
    {"TradePlateType", A, 4, 5},
    {"TradeMake", A, 12, 5},
    {"TradeVIN", A, 22, 5},
    {"TradeYear", A, 2, 5},
    {"TradeBody", A, 12, 5},
    {"TradeCond", A, 1, 5},
    {"TradeTitle", A, 20, 5},
    {"TradeOdom", A, 6, 5},
    {"TradeAmount", A, 8, 5},
    {"ExemptCode", A, 2, 5},
    {"ExemptNumber", A, 8, 5},
    {"TradeModel", A, 14, 5},
    {"Dealer2", A, 10, 5},
    {"Warranty", A, 9, 5},
    {"LuxuryTax", A, 9, 5},
    {"DockTax", A, 9, 5},
    {"LocalTax", A, 9, 5},
    {"ExtraTax", A, 9, 5},
    {"TradeToName", A, 30, 5},
    {"Certificate", A, 22, 5},
    {"VehType", A, 2, 6},
    {"VehMake", A, 12, 6},
    {"VehBody", A, 12, 6},
    {"VehYear", A, 4, 6},
    {"VehVIN", A, 30, 6},
    {"VehEmptyWeight", A, 6, 6},
    {"VehGrossWeight", A, 6, 6},
    {"VehFuel", A, 1, 6},
    {"VehAxle", A, 2, 6},
    {"VehOdom", A, 6, 6},
    {"VehOdomStatus", A, 1, 6},
    {"VehPrevTitleNum", A, 12, 6},
    {"VehPrevTitleDate", A, 8, 6},
    {"VINOverride", A, 1, 6},
    {"OutOfStateTitle", A, 20, 6},
    {"VehCond", A, 1, 6},
    {"MotorHomeChassis", A, 12, 6},
    {"MotorHomeBody", A, 12, 6},
    {"VehGVW", A, 6, 6},
    {"VehGrossCombWeight", A, 6, 6},
    {"VehWeightOverride", A, 1, 6},
    {"EmisInspInd", A, 1, 6},
    {"EmisInspDate", A, 8, 6},
    {"EmisTestType", A, 1, 6},
    {"EmisStationNum", A, 8, 6},
    {"VehRecallInd", A, 1, 6},
    {"EmisInsExpDate", A, 8, 6},
    {"EmisOdom", A, 6, 6},
    {"SafetyInspCode", A, 4, 6},
    {"SafetyInspDate", A, 8, 6},
    {"VehModel", A, 12, 6},
    {"VehCylinders", A, 2, 6},
    {"VehColor", A, 5, 6},
    {"VehDoors", A, 2, 6},
    {"VehTransmissionType", A, 1, 6},
    {"EmissionsDoc", A, 20, 6},
    {"PlateIssueDate", A, 8, 7},
    {"PlateExpDate", A, 8, 7},
    {"PlateTagCode", A, 2, 7},
    {"PlateEmissionCode", A, 1, 7},
    {"Plate", A, 10, 7},
    {"PlateReserved", A, 12, 7},
    {"Unsticker", A, 10, 7},
    {"Sticker", A, 10, 7},
    {"PrevVehEmptyWeight", A, 6, 7},
    {"PrevVehGrossWeight", A, 6, 7},
    {"TitleFee", A, 4, 7},
    {"RegFee", A, 6, 7},
    {"RegMonths", A, 2, 7},
    {"PlateType", A, 5, 7},
    {"MultiExpDate", A, 8, 7},
    {"TransferFee", A, 6, 7},
    {"LienFee", A, 4, 7},
    {"DisabledCode", A, 2, 7},
    {"RetiredCode", A, 2, 7},
    {"NotaryDate", A, 8, 7},
    {"RepPlateType", A, 5, 7},
    {"RepPlate", A, 10, 7},
    {"RepDecal", A, 10, 7},
    {"Fee1", A, 9, 7},
    {"Fee2", A, 9, 7},
    {"Fee3", A, 9, 7},
    {"Fee4", A, 9, 7},
    {"Fee5", A, 9, 7},
    {"Fee6", A, 9, 7},
    {"Msg1", A, 80, 8},
    {"Msg2", A, 80, 8},
    {"Msg3", A, 80, 8},
    {"Msg4", A, 80, 8},
    {"Msg5", A, 80, 8},
    {"Msg6", A, 80, 8},
    {"Msg7", A, 80, 8},
    {"Msg8", A, 80, 8},
    {"Msg9", A, 80, 8},
    {"Msg10", A, 80, 8},
    {"Section9", M, 1, 9},
    {"Mark", A, 1, 0},
    {"Version", A, 5, 1},
    {"BatchSeq", A, 8, 1},
    {"PlateId", I, 0, 0},
    {"StickerId", I, 0, 0},
    {"UnstickerId", I, 0, 0},
    {"ProcessingDate", D, 0, 0},
    {"Marlow1", A, 8, 0},
    {"Marlow2", A, 8, 0},
    {"Marlow3", A, 8, 0},
    {"Marlow4", A, 8, 0},
    {"MarlowL1", A, 45, 0},
    {"MarlowL2", A, 45, 0},
};

// Companion: 21 fields
const TFieldSpec CompanionFields[] = {
    {"Control", A, 8, 5},
    // Owners 3 and 4's identifiers: enciphered memo columns (the 45 characters hold for the
    // clear text, which the entry form keeps to).
    {"Own_misc1", M, 1, 2, Enc},
    {"Own_misc2", M, 1, 2, Enc},
    {"Own_misc3", A, 45, 2},
    {"Own_misc4", A, 45, 2},
    {"Own_misc5", A, 45, 2},
    {"Own_misc6", A, 45, 2},
    {"Own_misc7", M, 1, 2, Enc},
    {"Own_misc8", M, 1, 2, Enc},
    {"Own_misc9", A, 45, 2},
    {"Own_misc10", A, 45, 2},
    {"Lsr_misc1", A, 45, 4},
    {"Lsr_misc2", A, 45, 4},
    {"Lsr_misc3", A, 45, 4},
    {"Lsr_misc4", A, 45, 4},
    {"Lsr_misc5", A, 45, 4},
    {"Lsr_misc6", A, 45, 4},
    {"Lsr_misc7", A, 45, 4},
    {"Lsr_misc8", A, 45, 4},
    {"Lsr_misc9", A, 45, 4},
    {"Lsr_misc10", A, 45, 4},
};

// Inquiry: 254 fields
const TFieldSpec InquiryFields[] = {
    {"Ver10A", A, 1, 0},
    {"CompCode", A, 8, 1},
    {"Reference", A, 30, 3},
    {"StateCode", A, 4, 1},
    {"ReqCode", A, 8, 1},
    {"UserId", A, 8, 1},
    {"Password", A, 8, 1},
    {"TranType", A, 4, 1},
    {"Status", A, 2, 1},
    {"DMVDate", A, 8, 1},
    {"TitleNum", A, 12, 1},
    {"Version", A, 5, 1},
    {"BatchSeq", A, 8, 1},
    {"MarlowRef", A, 15, 1},
    {"EFTDate", A, 10, 0},
    {"EFTAmt", A, 8, 0},
    {"MiscProcDate", A, 6, 0},
    {"MiscRef", A, 15, 0},
    {"MarlowLevel", A, 1, 1},
    {"ReasonCode", A, 2, 2},
    {"LicenseReq", A, 10, 2},
    {"TitleReq", A, 12, 2},
    {"MakeReq", A, 30, 2},
    {"VINReq", A, 30, 2},
    {"NameReq", A, 45, 2},
    {"DealerReq", A, 12, 2},
    {"PlateReq", A, 5, 2},
    {"Request", M, 1, 3, Enc},
    {"Requestor", A, 8, 3},
    {"Title", A, 18, 4},
    {"TitleDate", A, 8, 4},
    {"TitleChgDate", A, 8, 4},
    {"License", A, 10, 4},
    {"LicenseDate", A, 8, 4},
    {"CurrentFee", A, 7, 4},
    {"DealerNum", A, 44, 4},
    {"Price", A, 10, 4},
    {"Tax", A, 8, 4},
    {"Odometer", A, 7, 4},
    {"CurOdometer", A, 7, 4},
    {"PreOdometer", A, 7, 4},
    {"ModelYear", A, 4, 4},
    {"MakeBody", A, 32, 4},
    {"VIN", A, 22, 4},
    {"Weight", A, 36, 4},
    {"Jurisdiction", A, 22, 4},
    {"Power", A, 1, 4},
    {"ExpDate", A, 8, 4},
    {"Color", A, 20, 4},
    {"DecalYearNum", A, 10, 4},
    {"RegClassCode", A, 3, 4},
    {"VehInsCode", A, 8, 4},
    {"EmisCert", A, 20, 4},
    {"EmisDate", A, 8, 4},
    {"EmisStatus", A, 30, 4},
    {"CustomerID", M, 1, 4, Enc},
    {"CustomerType", A, 1, 4},
    {"CustomerName", A, 45, 4},
    {"NumOwners1", A, 2, 4},
    {"NumLiens1", A, 1, 4},
    {"GarageJur1", A, 45, 4},
    {"TitleNum1", A, 10, 4},
    {"PlateNum1", A, 10, 4},
    {"PlateType1", A, 15, 4},
    {"ExpireDate1", A, 8, 4},
    {"ModelYear1", A, 4, 4},
    {"VehicleMake1", A, 20, 4},
    {"VehicleBody1", A, 12, 4},
    {"VehicleID1", A, 22, 4},
    {"PlateStatus1", A, 13, 4},
    {"NumOwners2", A, 2, 4},
    {"NumLiens2", A, 1, 4},
    {"GarageJur2", A, 45, 4},
    {"TitleNum2", A, 10, 4},
    {"PlateNum2", A, 10, 4},
    {"PlateType2", A, 15, 4},
    {"ExpireDate2", A, 8, 4},
    {"ModelYear2", A, 4, 4},
    {"VehicleMake2", A, 20, 4},
    {"VehicleBody2", A, 12, 4},
    {"VehicleID2", A, 22, 4},
    {"PlateStatus2", A, 13, 4},
    {"NumOwners3", A, 2, 4},
    {"NumLiens3", A, 1, 4},
    {"GarageJur3", A, 45, 4},
    {"TitleNum3", A, 10, 4},
    {"PlateNum3", A, 10, 4},
    {"PlateType3", A, 15, 4},
    {"ExpireDate3", A, 8, 4},
    {"ModelYear3", A, 4, 4},
    {"VehicleMake3", A, 20, 4},
    {"VehicleBody3", A, 12, 4},
    {"VehicleID3", A, 22, 4},
    {"PlateStatus3", A, 13, 4},
    {"NumOwners4", A, 2, 4},
    {"NumLiens4", A, 1, 4},
    {"GarageJur4", A, 45, 4},
    {"TitleNum4", A, 10, 4},
    {"PlateNum4", A, 10, 4},
    {"PlateType4", A, 15, 4},
    {"ExpireDate4", A, 8, 4},
    {"ModelYear4", A, 4, 4},
    {"VehicleMake4", A, 20, 4},
    {"VehicleBody4", A, 12, 4},
    {"VehicleID4", A, 22, 4},
    {"PlateStatus4", A, 13, 4},
    {"NumOwners5", A, 2, 4},
    {"NumLiens5", A, 1, 4},
    {"GarageJur5", A, 45, 4},
    {"TitleNum5", A, 10, 4},
    {"PlateNum5", A, 10, 4},
    {"PlateType5", A, 15, 4},
    {"ExpireDate5", A, 8, 4},
    {"ModelYear5", A, 4, 4},
    {"VehicleMake5", A, 20, 4},
    {"VehicleBody5", A, 12, 4},
    {"VehicleID5", A, 22, 4},
    {"PlateStatus5", A, 13, 4},
    {"NumOwners6", A, 2, 4},
    {"NumLiens6", A, 1, 4},
    {"GarageJur6", A, 45, 4},
    {"TitleNum6", A, 10, 4},
    {"PlateNum6", A, 10, 4},
    {"PlateType6", A, 15, 4},
    {"ExpireDate6", A, 8, 4},
    {"ModelYear6", A, 4, 4},
    {"VehicleMake6", A, 20, 4},
    {"VehicleBody6", A, 12, 4},
    {"VehicleID6", A, 22, 4},
    {"PlateStatus6", A, 13, 4},
    {"NumOwners7", A, 2, 4},
    {"NumLiens7", A, 1, 4},
    {"GarageJur7", A, 45, 4},
    {"TitleNum7", A, 10, 4},
    {"PlateNum7", A, 10, 4},
    {"PlateType7", A, 15, 4},
    {"ExpireDate7", A, 8, 4},
    {"ModelYear7", A, 4, 4},
    {"VehicleMake7", A, 20, 4},
    {"VehicleBody7", A, 12, 4},
    {"VehicleID7", A, 22, 4},
    {"PlateStatus7", A, 13, 4},
    {"NumOwners8", A, 2, 4},
    {"NumLiens8", A, 1, 4},
    {"GarageJur8", A, 45, 4},
    {"TitleNum8", A, 10, 4},
    {"PlateNum8", A, 10, 4},
    {"PlateType8", A, 15, 4},
    {"ExpireDate8", A, 8, 4},
    {"ModelYear8", A, 4, 4},
    {"VehicleMake8", A, 20, 4},
    {"VehicleBody8", A, 12, 4},
    {"VehicleID8", A, 22, 4},
    {"PlateStatus8", A, 13, 4},
    {"NumOwners9", A, 2, 4},
    {"NumLiens9", A, 1, 4},
    {"GarageJur9", A, 45, 4},
    {"TitleNum9", A, 10, 4},
    {"PlateNum9", A, 10, 4},
    {"PlateType9", A, 15, 4},
    {"ExpireDate9", A, 8, 4},
    {"ModelYear9", A, 4, 4},
    {"VehicleMake9", A, 20, 4},
    {"VehicleBody9", A, 12, 4},
    {"VehicleID9", A, 22, 4},
    {"PlateStatus9", A, 13, 4},
    {"NumOwners10", A, 2, 4},
    {"NumLiens10", A, 1, 4},
    {"GarageJur10", A, 45, 4},
    {"TitleNum10", A, 10, 4},
    {"PlateNum10", A, 10, 4},
    {"PlateType10", A, 15, 4},
    {"ExpireDate10", A, 8, 4},
    {"ModelYear10", A, 4, 4},
    {"VehicleMake10", A, 20, 4},
    {"VehicleBody10", A, 12, 4},
    {"VehicleID10", A, 22, 4},
    {"PlateStatus10", A, 13, 4},
    {"OwnDL1", M, 1, 5, Enc},
    {"OwnDL2", M, 1, 5, Enc},
    {"OwnType1", A, 3, 5},
    {"OwnType2", A, 3, 5},
    {"OwnLine1", A, 58, 5},
    {"OwnLine2", A, 45, 5},
    {"OwnLine3", A, 45, 5},
    {"OwnLine4", A, 45, 5},
    {"OwnLine5", A, 45, 5},
    {"Ownership", A, 20, 5},
    {"OwnLine6", A, 58, 5},
    {"OwnLine7", A, 45, 5},
    {"OwnLine8", A, 30, 5},
    {"OwnLine9", A, 30, 5},
    {"Lien1Date", A, 8, 6},
    {"Lien1Line1", A, 58, 6},
    {"Lien1Line2", A, 45, 6},
    {"Lien1Line3", A, 45, 6},
    {"Lien2Date", A, 8, 6},
    {"Lien2Line1", A, 58, 6},
    {"Lien2Line2", A, 45, 6},
    {"Lien2Line3", A, 45, 6},
    {"Lien3Date", A, 8, 6},
    {"Lien3Line1", A, 58, 6},
    {"Lien3Line2", A, 45, 6},
    {"Lien3Line3", A, 45, 6},
    {"Lien1Status", A, 20, 6},
    {"Lien2Status", A, 20, 6},
    {"Lien3Status", A, 20, 6},
    {"LsrLastName", A, 58, 6},
    {"LsrAddress", A, 45, 6},
    {"LsrCity", A, 45, 6},
    {"LsrCounty", A, 45, 6},
    {"LsrCode", A, 10, 6},
    {"LsrNameType", A, 3, 6},
    {"Lien4Date", A, 8, 6},
    {"Lien4Line1", A, 58, 6},
    {"Lien4Line2", A, 45, 6},
    {"Lien4Line3", A, 45, 6},
    {"Lien4Status", A, 20, 6},
    {"Lien1Amt", A, 8, 6},
    {"Lien2Amt", A, 8, 6},
    {"Lien3Amt", A, 8, 6},
    {"Lien4Amt", A, 8, 6},
    {"LienAdditional", A, 2, 6},
    {"InsCode", A, 8, 6},
    {"InsName", A, 30, 6},
    {"InsPolicy", A, 20, 6},
    {"InsStatus", A, 20, 6},
    {"Cond1", A, 35, 7},
    {"Cond2", A, 35, 7},
    {"Cond3", A, 35, 7},
    {"Cond4", A, 35, 7},
    {"Cond5", A, 35, 7},
    {"Cond6", A, 35, 7},
    {"Cond7", A, 35, 7},
    {"Cond8", A, 35, 7},
    {"Cond9", A, 35, 7},
    {"Cond10", A, 35, 7},
    {"Msg1", A, 80, 8},
    {"Msg2", A, 80, 8},
    {"Msg3", A, 80, 8},
    {"Msg4", A, 80, 8},
    {"Msg5", A, 80, 8},
    {"Msg6", A, 80, 8},
    {"Msg7", A, 80, 8},
    {"Msg8", A, 80, 8},
    {"Msg9", A, 80, 8},
    {"Msg10", A, 80, 8},
    {"TransferOption", A, 1, 0},
    {"Marked", A, 1, 0},
    {"InqExtra", A, 8, 0},
    {"Marlow1", A, 8, 0},
    {"Marlow2", A, 8, 0},
    {"Marlow3", A, 8, 0},
    {"Section9", M, 1, 9, Enc},
};

// Company: 34 fields
const TFieldSpec CompanyFields[] = {
    {"CompanyId", S, 0, 0},
    {"Ver10A", A, 1, 0},
    {"Version", A, 4, 0},
    {"CompType", A, 1, 0},
    {"MarlowCode", A, 8, 0},
    {"DMVCode", A, 9, 0},
    {"DMVLicense", A, 11, 0},
    {"Name1", A, 30, 0},
    {"Name2", A, 30, 0},
    {"Address1", A, 30, 0},
    {"Address2", A, 30, 0},
    {"City", A, 20, 0},
    {"County", A, 20, 0},
    {"State", A, 2, 0},
    {"ZIP", A, 12, 0},
    {"Contact", A, 25, 0},
    {"Phone", A, 15, 0},
    {"PhoneFax", A, 15, 0},
    {"PhoneModem", A, 15, 0},
    {"MaxPrice", A, 8, 0},
    {"OvernightDone", L, 0, 0},
    {"UseAutoControl", L, 0, 0},
    {"CompS1", A, 2, 0},
    {"CompS2", A, 2, 0},
    {"CompS3", A, 2, 0},
    {"CompS4", A, 2, 0},
    {"CompS5", A, 2, 0},
    {"CompS6", A, 2, 0},
    {"CompS7", A, 2, 0},
    {"CompS8", A, 2, 0},
    {"CompM1", A, 20, 0},
    {"CompM2", A, 20, 0},
    {"CompL1", A, 80, 0},
    {"CompL2", A, 80, 0},
};

// InsCo: 5 fields
const TFieldSpec InsCoFields[] = {
    {"Code", A, 5, 0},
    {"Name", A, 40, 0},
    {"Favorite", A, 1, 0},
    {"UserChanged", A, 1, 0},
    {CurrentVer, A, 1, 0},
};

// Lien: 16 fields
const TFieldSpec LienFields[] = {
    {"LienholderId", I, 0, 0},
    {CurrentVer, A, 1, 0},
    {"LastName", A, 45, 0},
    {"FirstName", A, 30, 0},
    {"MiddleName", A, 30, 0},
    {"Address", A, 30, 0},
    {"City", A, 20, 0},
    {"State", A, 2, 0},
    {"ZIP", A, 12, 0},
    {"ELTInd", A, 1, 0},
    {"LienCode", A, 15, 0},
    {"CustNo", A, 10, 0},
    {"LienS1", A, 8, 0},
    {"LienM1", A, 20, 0},
    {"LienL1", A, 80, 0},
    {"Favorite", A, 1, 0},
};

// Owner: 21 fields
const TFieldSpec OwnerFields[] = {
    {"OwnerId", S, 0, 0},
    {"Ver10A", A, 1, 0},
    {"LastName", A, 45, 0},
    {"FirstName", A, 20, 0},
    {"MiddleName", A, 10, 0},
    {"MailAddress1", A, 30, 0},
    {"MailAddress2", A, 30, 0},
    {"MailCity", A, 20, 0},
    {"MailState", A, 2, 0},
    {"MailZIP", A, 9, 0},
    {"ResAddress1", A, 30, 0},
    {"ResAddress2", A, 30, 0},
    {"ResCity", A, 20, 0},
    {"ResState", A, 2, 0},
    {"ResZIP", A, 9, 0},
    {"County", A, 22, 0},
    {"OwnerType", A, 1, 0},
    {"OwnerIDNo", M, 1, 0, Enc}, // the owner's FID or SSN: kept enciphered
    {"OwnerS1", A, 15, 0},
    {"OwnerM1", A, 20, 0},
    {"OwnerL1", A, 80, 0},
};

// Dealer: 11 fields
const TFieldSpec DealerFields[] = {
    {"DealerId", S, 0, 0},
    {"Ver10A", A, 1, 0},
    {"DealerName", A, 30, 0},
    {"Address", A, 30, 0},
    {"City", A, 20, 0},
    {"State", A, 2, 0},
    {"ZIP", A, 12, 0},
    {"DealerNum", A, 12, 0},
    {"DealerS1", A, 8, 0},
    {"DealerM1", A, 20, 0},
    {"DealerL1", A, 80, 0},
};

// ConsDealer: 6 fields
const TFieldSpec ConsDealerFields[] = {
    {"DealerId", S, 0, 0},
    {"Ver54A", A, 1, 0},
    {"DealerName", A, 30, 0},
    {"DealerNo", A, 14, 0},
    {"CMFNo", A, 14, 0},
    {"SalesTaxNo", A, 12, 0},
};

// DefTemplates: 3 fields
const TFieldSpec DefTemplatesFields[] = {
    {"Id", I, 0, 0},
    {"Description", A, 100, 0},
    {"Type", A, 2, 0},
};

// Defaults: 4 fields
const TFieldSpec DefaultsFields[] = {
    {"TemplateId", I, 0, 0},
    {"TableName", A, 12, 0},
    {"FieldName", A, 25, 0},
    {"DefaultValue", A, 255, 0},
};

// Logo: 3 fields
const TFieldSpec LogoFields[] = {
    {"LogoId", A, 50, 0},
    {"Path", A, 255, 0},
    {"Default", A, 1, 0},
};

// QADebitFee: 20 fields
const TFieldSpec QADebitFeeFields[] = {
    {"CompanyCode", A, 8, 0},
    {"Ver10A", A, 1, 0},
    {"Control", A, 8, 0},
    {"ControlQAQ", A, 12, 0},
    {"TransactionId", A, 9, 0},
    {"OwnerId", M, 1, 0, Enc},
    {"LastName", A, 45, 0},
    {"FirstName", A, 20, 0},
    {"MiddleName", A, 10, 0},
    {"UserID", A, 8, 0},
    {"DebitDate", A, 8, 0},
    {"AuditDate", A, 8, 0},
    {"AuditStatus", A, 1, 0},
    {"TitleNum", A, 12, 0},
    {"VehVIN", A, 30, 0},
    {"PlateTagCode", A, 2, 0},
    {"Plate", A, 10, 0},
    {"Sticker", A, 10, 0},
    {"QAFee", A, 4, 0},
    {"Dealer", A, 10, 0},
};

// SuspenseRpt: 20 fields
const TFieldSpec SuspenseRptFields[] = {
    {"SuspenseCode", A, 3, 0},
    {"Ver10A", A, 8, 0},
    {"SuspenseDesc", A, 60, 0},
    {"EffectiveDate", A, 8, 0},
    {"TitleType", A, 2, 0},
    {"TitleNumber", A, 13, 0},
    {"ServiceDate", A, 8, 0},
    {"TitleStatus", A, 3, 0},
    {"VIN", A, 30, 0},
    {"Make", A, 4, 0},
    {"ModelYear", A, 4, 0},
    {"VehicleNo", A, 9, 0},
    {"PurchaseDate", A, 8, 0},
    {"DealerNo", A, 9, 0},
    {"OfficeId", A, 4, 0},
    {"DealerName", A, 50, 0},
    {"TitleComment", A, 189, 0},
    {"Suspense1", A, 30, 0},
    {"Suspense2", A, 30, 0},
    {"Suspense3", A, 30, 0},
};

// Body: 4 fields
const TFieldSpec BodyFields[] = {
    {CurrentVer, A, 1, 0},
    {"MarlowName", A, 3, 0},
    {"FullName", A, 20, 0},
    {"VehType", A, 2, 0},
};

// BodyMap: 3 fields
const TFieldSpec BodyMapFields[] = {
    {"PolkBodyCode", A, 2, 0},
    {"UserBodyCode", A, 2, 0},
    {CurrentVer, A, 1, 0},
};

// Make: 5 fields
const TFieldSpec MakeFields[] = {
    {"MarlowName", A, 4, 0},
    {"FullName", A, 13, 0},
    {"FLName", A, 4, 0},
    {"NonAllowable", A, 14, 0},
    {CurrentVer, A, 1, 0},
};

// MakeMap: 3 fields
const TFieldSpec MakeMapFields[] = {
    {"PolkMakeCode", A, 4, 0},
    {"UserMakeCode", A, 4, 0},
    {CurrentVer, A, 1, 0},
};

// Rlst: 34 fields
const TFieldSpec RlstFields[] = {
    {"StateCode", A, 4, 1},
    {"CompanyCode", A, 8, 1},
    {"RequestCode", A, 8, 1},
    {"UserID", A, 8, 1},
    {"Password", A, 8, 1},
    {"TransType", A, 4, 1},
    {"TransStat", A, 2, 1},
    {"DMVDate", A, 8, 1},
    {"TitleNum", A, 12, 1},
    {"Version", A, 5, 1},
    {"BatchSeq", A, 8, 1},
    {"MarlowRef", A, 15, 1},
    {"EFTDate", A, 8, 1},
    {"EFTAmount", A, 8, 1},
    {"MultiDate", A, 8, 1},
    {"RegCertFee", A, 15, 1},
    {"MarlowLevel", A, 1, 1},
    {"MsgInd", A, 4, 1},
    {"UnUsed", A, 9, 1},
    {"ReqTransType", A, 1, 2},
    {"FromDate", A, 8, 2},
    {"ToDate", A, 8, 2},
    {"ControlBlob", M, 1, 3},
    {"PlateTagCode", A, 2, 7},
    {"Msg1", A, 80, 8},
    {"Msg2", A, 80, 8},
    {"Msg3", A, 80, 8},
    {"Msg4", A, 80, 8},
    {"Msg5", A, 80, 8},
    {"Msg6", A, 80, 8},
    {"Msg7", A, 80, 8},
    {"Msg8", A, 80, 8},
    {"Msg9", A, 80, 8},
    {"Msg10", A, 80, 8},
};

// Invu: 29 fields
const TFieldSpec InvuFields[] = {
    {"StateCode", A, 4, 1},
    {"CompanyCode", A, 8, 1},
    {"RequestCode", A, 8, 1},
    {"UserID", A, 8, 1},
    {"Password", A, 8, 1},
    {"TransType", A, 4, 1},
    {"TransStat", A, 2, 1},
    {"DMVDate", D, 0, 1},
    {"TitleNum", A, 12, 1},
    {"Version", A, 5, 1},
    {"BatchSeq", A, 8, 1},
    {"MsgInd", A, 4, 1},
    {"UnUsed", A, 9, 1},
    {"INVUList", M, 1, 2},
    {"LienSection3", A, 1, 0},
    {"LeaseSection4", A, 1, 0},
    {"DealSection5", A, 1, 0},
    {"VehicleSection6", A, 1, 0},
    {"PlateSection7", A, 1, 0},
    {"Msg1", A, 80, 8},
    {"Msg2", A, 80, 8},
    {"Msg3", A, 80, 8},
    {"Msg4", A, 80, 8},
    {"Msg5", A, 80, 8},
    {"Msg6", A, 80, 8},
    {"Msg7", A, 80, 8},
    {"Msg8", A, 80, 8},
    {"Msg9", A, 80, 8},
    {"Msg10", A, 80, 8},
};

// InvuList: 4 fields
const TFieldSpec InvuListFields[] = {
    {"InvType", A, 5, 0},
    {"InvSerial", A, 17, 0},
    {"InvStatus", A, 1, 0},
    {"InvReturn", A, 1, 0},
};

// InvPoComm: 69 fields
const TFieldSpec InvPoCommFields[] = {
    {"StateCode", A, 4, 1},
    {"CompanyCode", A, 8, 1},
    {"RequestCode", A, 8, 1},
    {"UserID", A, 8, 1},
    {"Password", A, 8, 1},
    {"TransType", A, 4, 1},
    {"TransStat", A, 2, 1},
    {"DMVDate", A, 8, 1},
    {"TitleNum", A, 12, 1},
    {"Version", A, 5, 1},
    {"BatchSeq", A, 8, 1},
    {"MsgInd", A, 4, 1},
    {"UnUsed", A, 9, 1},
    {"PO1Status", A, 1, 2},
    {"PO1", A, 8, 2},
    {"PO1Date", A, 8, 2},
    {"PO1Open", A, 1, 2},
    {"PO2Status", A, 1, 2},
    {"PO2", A, 8, 2},
    {"PO2Date", A, 8, 2},
    {"PO2Open", A, 1, 2},
    {"PO3Status", A, 1, 2},
    {"PO3", A, 8, 2},
    {"PO3Date", A, 8, 2},
    {"PO3Open", A, 1, 2},
    {"PO4Status", A, 1, 2},
    {"PO4", A, 8, 2},
    {"PO4Date", A, 8, 2},
    {"PO4Open", A, 1, 2},
    {"PO5Status", A, 1, 2},
    {"PO5", A, 8, 2},
    {"PO5Date", A, 8, 2},
    {"PO5Open", A, 1, 2},
    {"PO6Status", A, 1, 2},
    {"PO6", A, 8, 2},
    {"PO6Date", A, 8, 2},
    {"PO6Open", A, 1, 2},
    {"PO7Status", A, 1, 2},
    {"PO7", A, 8, 2},
    {"PO7Date", A, 8, 2},
    {"PO7Open", A, 1, 2},
    {"PO8Status", A, 1, 2},
    {"PO8", A, 8, 2},
    {"PO8Date", A, 8, 2},
    {"PO8Open", A, 1, 2},
    {"PO9Status", A, 1, 2},
    {"PO9", A, 8, 2},
    {"PO9Date", A, 8, 2},
    {"PO9Open", A, 1, 2},
    {"PO10Status", A, 1, 2},
    {"PO10", A, 8, 2},
    {"PO10Date", A, 8, 2},
    {"PO10Open", A, 1, 2},
    {"INVUList", M, 1, 3},
    {"LienSection3", A, 1, 0},
    {"LeaseSection4", A, 1, 0},
    {"DealSection5", A, 1, 0},
    {"VehicleSection6", A, 1, 0},
    {"PlateSection7", A, 1, 0},
    {"Msg1", A, 80, 8},
    {"Msg2", A, 80, 8},
    {"Msg3", A, 80, 8},
    {"Msg4", A, 80, 8},
    {"Msg5", A, 80, 8},
    {"Msg6", A, 80, 8},
    {"Msg7", A, 80, 8},
    {"Msg8", A, 80, 8},
    {"Msg9", A, 80, 8},
    {"Msg10", A, 80, 8},
};

// IvSelect: 8 fields
const TFieldSpec IvSelectFields[] = {
    {CurrentVer, A, 1, 0},
    {"IvSelectIdCode", I, 0, 0},
    {"IvTagType", A, 2, 0},
    {"IvTagCode", A, 5, 0},
    {"IvCounty", A, 2, 0},
    {"IvDescription", A, 40, 0},
    {"IvBeginTemplate", A, 10, 0},
    {"IvEndTemplate", A, 10, 0},
};

// IvMask: 7 fields
const TFieldSpec IvMaskFields[] = {
    {CurrentVer, A, 1, 0},
    {"IvTagType", A, 2, 0},
    {"IvTagCode", A, 5, 0},
    {"IvCounty", A, 2, 0},
    {"IvDescription", A, 40, 0},
    {"IvBeginTemplate", A, 10, 0},
    {"IvEndTemplate", A, 10, 0},
};

// IvMaster: 15 fields
const TFieldSpec IvMasterFields[] = {
    {"MasterIdCode", AI, 0, 0},
    {"IvSelectID", I, 0, 0},
    {"IvDescription", A, 40, 0},
    {"IvTagType", A, 2, 0},
    {"IvTagCode", A, 5, 0},
    {"IvCounty", A, 2, 0},
    {"IvSerialLow", A, 10, 0},
    {"IvSerialHigh", A, 10, 0},
    {"IvCount", I, 0, 0},
    {"IvAvailable", I, 0, 0},
    {"IvUnassigned", I, 0, 0},
    {"IvAssigned", I, 0, 0},
    {"IvRcvdDate", D, 0, 0},
    {"IvModDate", D, 0, 0},
    {"IvClerk", A, 8, 0},
};

// IvDetail: 16 fields
const TFieldSpec IvDetailFields[] = {
    {"DetailIdCode", AI, 0, 0},
    {"IvType", A, 8, 0},
    {"IvMasterID", I, 0, 0},
    {"StationID", I, 0, 0},
    {"OrigStationID", I, 0, 0},
    {"IvSerial", A, 10, 0},
    {"IvStat", A, 1, 0},
    {"IvOrigStat", A, 1, 0},
    {"IvControlID", A, 10, 0},
    {"IvPoliceID", A, 12, 0},
    {"IvReasonCode", A, 1, 0},
    {"IvRcvdDate", D, 0, 0},
    {"IvAssignDate", D, 0, 0},
    {"IvIssueDate", D, 0, 0},
    {"IvModDate", D, 0, 0},
    {"IvClerk", A, 8, 0},
};

// Stations: 4 fields
const TFieldSpec StationsFields[] = {
    {"IvStationIdCode", AI, 0, 0},
    {"Name", A, 35, 0},
    {"IvSecurityCode", A, 8, 0},
    {"IvTerminalId", A, 8, 0},
};

// NivaPos: 12 fields
const TFieldSpec NivaPosFields[] = {
    {"IvPoNumber", I, 0, 0},
    {"IvPoOrderDate", A, 8, 0},
    {"IvTagCode", A, 5, 0},
    {"IvDescription", A, 40, 0},
    {"IvSerialLow", A, 10, 0},
    {"IvSerialHigh", A, 10, 0},
    {"IvCount", I, 0, 0},
    {"IvPrevReceiptCount", I, 0, 0},
    {"IvReceiptCount", I, 0, 0},
    {"IvStatus", A, 1, 0},
    {"IvForceClose", L, 0, 0},
    {"IvLineModFlag", L, 0, 0},
};

// NivaPosWip: 7 fields
const TFieldSpec NivaPosWipFields[] = {
    {"IvTagCode", A, 5, 0},
    {"IvDescription", A, 40, 0},
    {"IvQtyOnHand", I, 0, 0},
    {"IvQtyOnOrder", I, 0, 0},
    {"IvMinLevel", I, 0, 0},
    {"IvMaxLevel", I, 0, 0},
    {"IvCount", I, 0, 0},
};

// NivaInvPos: 5 fields
const TFieldSpec NivaInvPosFields[] = {
    {"IvTagCode", A, 5, 0},
    {"IvDescription", A, 40, 0},
    {"IvMinLevel", I, 0, 0},
    {"IvMaxLevel", I, 0, 0},
    {"IvStandardPack", I, 0, 0},
};

// NivaPosTmp: 5 fields
const TFieldSpec NivaPosTmpFields[] = {
    {"IvTagCode", A, 5, 0},
    {"IvDescription", A, 40, 0},
    {"IvSerial", A, 10, 0},
    {"IvStatus", A, 10, 0},
    {"InvReturn", A, 1, 0},
};

// NivaInvxList: 19 fields
const TFieldSpec NivaInvxListFields[] = {
    {"IvTagCode", A, 5, 0},
    {"IvDescription", A, 40, 0},
    {"IvSerialLow", A, 10, 0},
    {"IvSerialHigh", A, 10, 0},
    {"IvCount", I, 0, 0},
    {"IvStatus", A, 1, 0},
    {"IvReturn", A, 1, 0},
    {"StationID", A, 8, 0},
    {"IvStationName", A, 35, 0},
    {"Msg1", A, 80, 0},
    {"Msg2", A, 80, 0},
    {"Msg3", A, 80, 0},
    {"Msg4", A, 80, 0},
    {"Msg5", A, 80, 0},
    {"Msg6", A, 80, 0},
    {"Msg7", A, 80, 0},
    {"Msg8", A, 80, 0},
    {"Msg9", A, 80, 0},
    {"Msg10", A, 80, 0},
};

// KpxAcctg: 17 fields
const TFieldSpec KpxAcctgFields[] = {
    {"CMF", A, 20, 0},
    {"Version", I, 0, 0},
    {"HostVersion", I, 0, 0},
    {"Enabled", L, 0, 0},
    {"UserID", A, 20, 0},
    {"LoginName", A, 35, 0},
    {"LoginPassword", M, 1, 0},
    {"HostDmsIpAddress", A, 35, 0},
    {"TimeOut", I, 0, 0},
    {"GroupName", A, 35, 0},
    {"ProductName", A, 15, 0},
    {"ProductServerName", A, 15, 0},
    {"ProductServerPassword", M, 1, 0},
    {"PortNumber", A, 10, 0},
    {"PostingOption", A, 10, 0},
    {"PostingTrigger", A, 1, 0},
    {"FileVersion", A, 10, 0},
};

// RrAcctg: 19 fields
const TFieldSpec RrAcctgFields[] = {
    {"CMF", A, 20, 0},
    {"Version", I, 0, 0},
    {"HostVersion", I, 0, 0},
    {"Enabled", L, 0, 0},
    {"OrigSysID", A, 15, 0},
    {"ProcSysID", A, 25, 0},
    {"LoginName", A, 35, 0},
    {"LoginPassword", M, 1, 0},
    {"HostDmsIpAddress", A, 35, 0},
    {"PortNumber", A, 15, 0},
    {"ScriptName", A, 35, 0},
    {"TimeOut", I, 0, 0},
    {"BranchNo", A, 15, 0},
    {"TransCode", A, 15, 0},
    {"TransOptType", A, 15, 0},
    {"ClientID", A, 15, 0},
    {"VCFlag", A, 10, 0},
    {"PostingTrigger", A, 10, 0},
    {"FileVersion", A, 10, 0},
};

// AIPostTmpltDef: 16 fields
const TFieldSpec AIPostTmpltDefFields[] = {
    {"SeqNo", I, 0, 0},
    {"CMF", A, 8, 0},
    {"Version", I, 0, 0},
    {"HostVersion", I, 0, 0},
    {"ElementType", A, 20, 0},
    {"DisplayDescription", A, 30, 0},
    {"RecSourceID", I, 0, 0},
    {"RecFieldNo", A, 5, 0},
    {"StartPos", A, 3, 0},
    {"EndPos", A, 3, 0},
    {"DataConversion", A, 10, 0},
    {"ConstantText", A, 30, 0},
    {"Characteristics", A, 50, 0},
    {"Protected", L, 0, 0},
    {"ElementTypeCalc", A, 20, 0},
    {"FileVersion", A, 10, 0},
};

// AIPostTmpltHdr: 17 fields
const TFieldSpec AIPostTmpltHdrFields[] = {
    {"CMF", A, 8, 0},
    {"Version", I, 0, 0},
    {"HostVersion", I, 0, 0},
    {"SourceCo", I, 0, 0},
    {"ReferNoPrefix", I, 0, 0},
    {"ReferNo", I, 0, 0},
    {"ReferNoSuffix", I, 0, 0},
    {"AcctgDate", I, 0, 0},
    {"BankCode", I, 0, 0},
    {"JournalNo", I, 0, 0},
    {"VendorNo", I, 0, 0},
    {"DocType", I, 0, 0},
    {"JrnlDescPrefix", I, 0, 0},
    {"JrnlDesc", I, 0, 0},
    {"JrnlDescSuffix", I, 0, 0},
    {"M13Flag", I, 0, 0},
    {"FileVersion", A, 10, 0},
};

// AIPostTmpltDtl: 48 fields
const TFieldSpec AIPostTmpltDtlFields[] = {
    {"CMF", A, 8, 0},
    {"Version", I, 0, 0},
    {"HostVersion", I, 0, 0},
    {"TargetCo", I, 0, 0},
    {"AccountNo", I, 0, 0},
    {"AllocID", I, 0, 0},
    {"Amount1", A, 30, 0},
    {"Accrual", I, 0, 0},
    {"Sign1", I, 0, 0},
    {"QualifierField1", I, 0, 0},
    {"QualifierNot1", I, 0, 0},
    {"QualifierValue1", I, 0, 0},
    {"ControlNo", I, 0, 0},
    {"ControlNo2", I, 0, 0},
    {"PostDescPrefix", I, 0, 0},
    {"PostDesc", I, 0, 0},
    {"PostDescSuffix", I, 0, 0},
    {"Productivity", I, 0, 0},
    {"StatCount", I, 0, 0},
    {"Amount2", I, 0, 0},
    {"Sign2", I, 0, 0},
    {"QualifierField2", I, 0, 0},
    {"QualifierNot2", I, 0, 0},
    {"QualifierValue2", I, 0, 0},
    {"Amount3", I, 0, 0},
    {"Sign3", I, 0, 0},
    {"QualifierField3", I, 0, 0},
    {"QualifierNot3", I, 0, 0},
    {"QualifierValue3", I, 0, 0},
    {"Amount4", I, 0, 0},
    {"Sign4", I, 0, 0},
    {"QualifierField4", I, 0, 0},
    {"QualifierNot4", I, 0, 0},
    {"QualifierValue4", I, 0, 0},
    {"Amount5", I, 0, 0},
    {"Sign5", I, 0, 0},
    {"QualifierField5", I, 0, 0},
    {"QualifierNot5", I, 0, 0},
    {"QualifierValue5", I, 0, 0},
    {"Unused1", A, 20, 0},
    {"Unused2", A, 20, 0},
    {"Unused3", A, 20, 0},
    {"Unused4", A, 20, 0},
    {"Unused5", A, 20, 0},
    {"Unused6", A, 20, 0},
    {"Unused7", A, 20, 0},
    {"Unused8", A, 20, 0},
    {"FileVersion", A, 10, 0},
};

// AIPostStatus: 21 fields
const TFieldSpec AIPostStatusFields[] = {
    {"VoucherSeqDate", A, 10, 0},
    {"Reference", A, 20, 0},
    {"SourceCo", A, 10, 0},
    {"VoucherDate", A, 10, 0},
    {"TransactionDate", A, 10, 0},
    {"TransactionID", A, 30, 0},
    {"DebitAmount", A, 12, 0},
    {"CreditAmount", A, 12, 0},
    {"Status", A, 30, 0},
    {"ErrorCount", I, 0, 0},
    {"ErrorMessage", M, 1, 0},
    {"StartWIPRequest", M, 240, 0},
    {"StartWIPReply", M, 240, 0},
    {"TransWIPRequest", M, 240, 0},
    {"TransWIPReply", M, 240, 0},
    {"PostWIPRequest", M, 240, 0},
    {"PostWIPReply", M, 240, 0},
    {"ErrorMsgRequest", M, 240, 0},
    {"ErrorMsgReply", M, 240, 0},
    {"MarlowDocRequest", M, 240, 0},
    {"MarlowDocReply", M, 240, 0},
};

// Turns one array of rows into the field list of a table, in the order of the array. The parameter
// is a reference to an array, so the compiler deduces N from the argument and no length has to be
// kept by hand: CompanyFields gives N = 34. A plain pointer would not compile here. The
// versionColumn argument matters only when a row is named CurrentVer.
template <size_t N>
QList<TFieldDef> Fields(const TFieldSpec (&specs)[N], const QString& versionColumn) {
    QList<TFieldDef> fields;
    // The final size is known, so the list allocates once instead of growing while rows are added;
    // for the registration layout that is 255 entries.
    fields.reserve(int(N));
    for (const TFieldSpec& s : specs) {
        // A new definition for each row keeps values of the previous column from leaking into the
        // next. Members not set below, such as Required, keep the defaults of TFieldDef;
        // KindFields sets Required afterwards for the one column that needs it.
        TFieldDef f;
        // A null name takes the caller's version column. With LienFields and "VerX", the second
        // field becomes "VerX" while the others keep their own names. An empty versionColumn would
        // leave that field without a name, so a real name must be passed for the types that
        // HasCurrentVersionColumn reports.
        f.Name = s.Name ? QString::fromLatin1(s.Name) : versionColumn;
        f.Type = s.Type;
        f.Size = s.Size;
        f.HostSection = s.Section;
        f.Encrypted = s.Encrypted;
        fields << f;
    }
    return fields;
}

// Describes a primary key over a single column. No index name is set, so Name keeps its default
// and the index is recognised by its Primary flag. Tables with a key of several columns cannot be
// described with this helper.
TIndexDef PrimaryIndex(const QString& field) {
    TIndexDef index;
    index.Fields = QStringList{field};
    index.Primary = true;
    // Set together with Primary so that code looking only at Unique also learns that the values of
    // this column may not repeat.
    index.Unique = true;
    return index;
}

// Describes a named index over one or more columns that ignores letter case. The order of the
// fields matters: the index sorts by the first, then by the second within equal values of the
// first. Neither Primary nor Unique is set, so those keep their defaults.
TIndexDef SecondaryIndex(const QString& name, const QStringList& fields) {
    TIndexDef index;
    index.Name = name;
    index.Fields = fields;
    // This flag is the whole difference from ExactIndex. With it, "Fee" and "FEE" count as the
    // same value in a search, which suits descriptions and other text typed by people.
    index.CaseInsensitive = true;
    return index;
}

// An index compared as the values are stored (serials and status letters are matched exactly).
TIndexDef ExactIndex(const QString& name, const QStringList& fields) {
    // CaseInsensitive is deliberately not touched, so the default of TIndexDef decides how values
    // compare. Changing that default would change the deal, companion and inventory indexes at
    // once.
    TIndexDef index;
    index.Name = name;
    index.Fields = fields;
    return index;
}

// Chooses the array for a table type and builds its fields anew on each call, so a caller may
// change the returned list without affecting later ones. The name v is handed on in every case for
// uniformity; it has an effect only for the eight arrays that contain a CurrentVer row.
QList<TFieldDef> KindFields(int type, const QString& v) {
    switch (type) {
    case ttCompany: return Fields(CompanyFields, v);
    case ttInsco: return Fields(InsCoFields, v);
    case ttInvSel: return Fields(IvSelectFields, v);
    case ttInvMask: return Fields(IvMaskFields, v);
    case ttLien: return Fields(LienFields, v);
    case ttOwner: return Fields(OwnerFields, v);
    case ttDealer: return Fields(DealerFields, v);
    case ttRlst: return Fields(RlstFields, v);
    // DMVDate is a Date column in this layout but an Alpha column of 8 in the Rlst and InvPoComm
    // layouts, although the surrounding header columns look alike. Code that handles these
    // messages together cannot assume one type for it.
    case ttInvu: return Fields(InvuFields, v);
    case ttInvuList: return Fields(InvuListFields, v);
    // Four deal tables share RegFields, so they have the same columns in the same order, and an
    // edit of that array changes all four. Their indexes are not the same, though: KindIndexes
    // gives two of them three indexes and the other two only one.
    case ttReg:
    case ttRegComm:
    case ttRegPurge:
    case ttRegImport: return Fields(RegFields, v);
    // The companion tables follow the same fourfold pattern. Control has the same type, width and
    // section here as in RegFields (Alpha, 8, section 5); keep the two alike, because a companion
    // row is matched to its deal by comparing this value exactly.
    case ttReg2:
    case ttReg2Comm:
    case ttReg2Purge:
    case ttReg2Import: return Fields(CompanionFields, v);
    // The three inquiry tables share one array. Of its 254 columns, 120 are ten numbered groups of
    // twelve, from NumOwners1 to PlateStatus1 up to NumOwners10 to PlateStatus10. A column added
    // to one group has to be added to the other nine if code builds the names from a number.
    case ttInquiry:
    case ttInqReg:
    case ttInqArchive: return Fields(InquiryFields, v);
    case ttConsDealer: return Fields(ConsDealerFields, v);
    case ttDefaultTemplates: return Fields(DefTemplatesFields, v);
    case ttDefaults: return Fields(DefaultsFields, v);
    // IvMaster, IvDetail and Stations are the three layouts that begin with an AutoInc column.
    // KindIndexes declares no primary index for them, so the column type is the only sign in the
    // definition that the value is numbered automatically.
    case ttIvMaster: return Fields(IvMasterFields, v);
    case ttIvDetail: return Fields(IvDetailFields, v);
    case ttStations: return Fields(StationsFields, v);
    // Both logo tables use the same three columns, so rows can pass from one to the other column
    // by column.
    case ttLogo:
    case ttLogoBck: return Fields(LogoFields, v);
    case ttNivaPos: return Fields(NivaPosFields, v);
    case ttNivaPosWip: return Fields(NivaPosWipFields, v);
    case ttNivaInvPos: return Fields(NivaInvPosFields, v);
    case ttNivaPosTmp: return Fields(NivaPosTmpFields, v);
    case ttNivaInvxList: return Fields(NivaInvxListFields, v);
    // Starts with the same thirteen header names as the Invu layout, but section 2 holds ten
    // purchase order groups of four columns, PO1Status to PO10Open, 40 in all. INVUList therefore
    // travels in section 3 here and in section 2 there; code for one message must not reuse the
    // section number of the other.
    case ttInvPoComm: return Fields(InvPoCommFields, v);
    case ttKpxAcctgIntrfc: return Fields(KpxAcctgFields, v);
    case ttRrAcctgIntrfc: return Fields(RrAcctgFields, v);
    // The braces give the local list a scope of its own. Without them the later case labels would
    // jump past its initialisation, which C++ does not allow.
    case ttAIPostTmpltDef: {
        QList<TFieldDef> fields = Fields(AIPostTmpltDefFields, v);
        // Relies on SeqNo being the first row of AIPostTmpltDefFields: a row placed ahead of it
        // would silently become the required one. TFieldSpec has no member for this flag, so it is
        // set on the finished list, which leaves the constant array as it was.
        fields[0].Required = true; // SeqNo, the only required field of all layouts
        return fields;
    }
    case ttAIPostTmpltHdr: return Fields(AIPostTmpltHdrFields, v);
    case ttAIPostTmpltDtl: return Fields(AIPostTmpltDtlFields, v);
    case ttAIPostStatus: return Fields(AIPostStatusFields, v);
    case ttBody: return Fields(BodyFields, v);
    case ttBodyMap: return Fields(BodyMapFields, v);
    case ttMake: return Fields(MakeFields, v);
    case ttMakeMap: return Fields(MakeMapFields, v);
    case ttQADebitFee: return Fields(QADebitFeeFields, v);
    // An unlisted type is not treated as an error. The empty list ends up in the definition that
    // Layout returns, so a caller can recognise the case by a table without fields.
    default: return {};
    }
}

// Returns the indexes for a table type. The column names are plain strings that must exist in the
// array KindFields picks for the same type. Most types have no entry, so an added table has no
// index until a case is written for it.
QList<TIndexDef> KindIndexes(int type) {
    switch (type) {
    case ttAIPostTmpltDef:
        // SeqNo identifies a row. The second index sorts descriptions within one ElementType, so
        // it serves a search that gives the element type, alone or with a description; a search by
        // description alone cannot use its order.
        return {PrimaryIndex("SeqNo"),
                SecondaryIndex("DisplayDescriptionIndex", {"ElementType", "DisplayDescription"})};
    case ttAIPostStatus:
        // VoucherSeqDate is the key and so can occur only once, while VoucherDate gets an ordinary
        // index for finding the rows of one date. Both are Alpha columns of 10, so they sort as
        // text and not as dates.
        return {PrimaryIndex("VoucherSeqDate"), SecondaryIndex("VoucherDateIndex", {"VoucherDate"})};
    // Each Polk code leads to at most one user code, since the key makes PolkBodyCode unique; the
    // same holds for PolkMakeCode below. A user code may appear in many rows, as nothing restricts
    // that column.
    case ttBodyMap: return {PrimaryIndex("PolkBodyCode")};
    case ttMake: return {PrimaryIndex("MarlowName")};
    case ttMakeMap: return {PrimaryIndex("PolkMakeCode")};
    // The first available item of a series is found without stepping over the ones already taken.
    case ttIvDetail:
        // In the three-column index the two columns compared for equality come first and the
        // sorted one last: once IvMasterID and IvStat are fixed, the first entry is the lowest
        // serial. With IvSerial in the middle, entries of other statuses would lie in between.
        // IvSerial is Alpha, so the order is that of text: "0099" comes before "0100", but "99"
        // comes after "100".
        return {ExactIndex("IvMasterSerial", {"IvMasterID", "IvSerial"}), ExactIndex("IvStatIndex", {"IvStat"}),
                ExactIndex("IvMasterStatSerial", {"IvMasterID", "IvStat", "IvSerial"})};
    // The temporary-tag certificate is looked up each time the clerk leaves its field; every
    // deal and its companion row are found by control number (choosing a deal, saving it); the
    // deals waiting for a recovery from the host are read at every choice of a deal.
    case ttReg:
    case ttRegPurge:
        // MarkIndex covers the column Marlow3, not the column called Mark, which has no index. A
        // query meant to use this index has to filter on Marlow3.
        return {ExactIndex("WarrantyIndex", {"Warranty"}), ExactIndex("MarkIndex", {"Marlow3"}),
                ExactIndex("ControlIndex", {"Control"})};
    case ttReg2:
    case ttRegComm:
    case ttReg2Comm:
    case ttReg2Purge:
    case ttRegImport:
    // These six types are indexed by control number alone. RegComm and RegImport do have the
    // Warranty and Marlow3 columns, but a search on either of them there has no index to help it.
    // The name ControlIndex occurs in eight layouts in all, so it identifies an index only
    // together with its table.
    case ttReg2Import: return {ExactIndex("ControlIndex", {"Control"})};
    // Here an empty list is an ordinary answer, for example for the owner, lienholder and inquiry
    // tables, and does not mean that the type is unknown.
    default: return {};
    }
}

// Has no type number, so KindFields cannot reach it and ZipCodesLayout uses it directly. City,
// State and County have the widths 20, 2 and 22, the same as OwnCity, OwnState and OwnCounty in
// the registration layout, so a value taken from this table fits the deal without being cut.
const TFieldSpec ZipCodesFields[] = {
    {"ZipCode", A, 5, 0},
    {"City", A, 20, 0},
    {"State", A, 2, 0},
    {"County", A, 22, 0},
};

// StateCode is 2 wide here, like the state columns of the addresses. The StateCode column of the
// registration and inquiry layouts is 4 wide and only shares the name.
const TFieldSpec StateCodesFields[] = {
    {"StateCode", A, 2, 0},
    {"StateName", A, 30, 0},
};

} // namespace

// Gives the number of characters a deal column can hold, for a column of either the main or the
// companion table. It returns 0 when no such width exists: for an unknown name, for a number or
// date, and for a Memo column, which includes the enciphered ones. Callers have to read 0 as no
// limit known, not as room for nothing.
int TMarlowLayouts::DealColumnWidth(const QString& column) {
    // Built on the first call and kept, because creating 255 field definitions for each lookup
    // would be wasteful. C++ guarantees that a local static is initialised once even when threads
    // arrive together, and both objects are only read afterwards. The empty version name does no
    // harm, as neither deal array has a CurrentVer row.
    static const TTableDef main = Layout(ttReg, QString());
    static const TTableDef companion = Layout(ttReg2, QString());
    // The main table is searched first, so it decides for Control, the one column name both tables
    // have. The widths are equal there, 8 in each, and the order makes no difference as long as
    // that stays so.
    const TFieldDef* field = main.Field(column);
    if (!field)
        field = companion.Field(column);
    // The test for null comes first and protects the access to Type. Own1LastName gives 45 from
    // the main table and Own_misc3 gives 45 from the companion. Own1ID is found but is a Memo, so
    // its stored size of 1 is not passed off as a width and the result is 0; PlateId, an Integer,
    // gives 0 as well.
    return field && field->Type == TFieldType::Alpha ? field->Size : 0;
}

// Puts together the full definition for a table type. It only describes the table and creates or
// opens nothing. For a type that KindFields does not know, the result still has whatever name
// MarlowTableName gives but no fields and no indexes, so check Fields before using a type from
// outside.
TTableDef TMarlowLayouts::Layout(int type, const QString& versionColumn) {
    TTableDef def;
    def.Name = MarlowTableName(type);
    // The version name is used as it comes and is not checked against HasCurrentVersionColumn. For
    // a table without such a column it is ignored; for one with it, the caller answers for a name
    // that is not empty.
    def.Fields = KindFields(type, versionColumn);
    def.Indexes = KindIndexes(type);
    return def;
}

// Tells a caller whether Layout needs a real version column name for this type. The list repeats
// by hand what the arrays say with CurrentVer, so a row added to or removed from an array must be
// matched here. The position of the column varies: first in Body, second in Lien, last in Make.
// Code should therefore find it by name.
bool TMarlowLayouts::HasCurrentVersionColumn(int type) {
    switch (type) {
    case ttInsco:
    case ttInvSel:
    case ttInvMask:
    case ttLien:
    case ttBody:
    case ttBodyMap:
    case ttMake:
    case ttMakeMap: return true;
    // Tables with a fixed version column, such as Ver10A or Ver54A, belong here too: their name is
    // written in the array and does not depend on the caller.
    default: return false;
    }
}

// Describes a table that is known by its file and not by a type number, which is why the name is
// derived from the file constant. No indexes are set.
TTableDef TMarlowLayouts::SuspenseRptLayout() {
    TTableDef def;
    def.Name = TableNameOfFile(SuspenseRptFile);
    // An empty version name is enough because none of these rows is named CurrentVer; the Ver10A
    // column has its name from the array. If a CurrentVer row were ever added, this method would
    // need a parameter for the name.
    def.Fields = Fields(SuspenseRptFields, QString());
    return def;
}

// Built like the suspense report layout. No index is declared, so the definition makes no promise
// that a ZIP code occurs only once, and a lookup has to be ready for several cities under one
// code.
TTableDef TMarlowLayouts::ZipCodesLayout() {
    TTableDef def;
    def.Name = TableNameOfFile(ZipCodesFile);
    def.Fields = Fields(ZipCodesFields, QString());
    return def;
}

// Two columns without a key or index: neither the uniqueness of a code nor any order of the rows
// follows from this definition.
TTableDef TMarlowLayouts::StateCodesLayout() {
    TTableDef def;
    def.Name = TableNameOfFile(StateCodesFile);
    def.Fields = Fields(StateCodesFields, QString());
    return def;
}

// Lists the names of the enciphered columns in layout order, so that callers need not keep a list
// of their own. The companion layout gives Own_misc1, Own_misc2, Own_misc7 and Own_misc8, the
// owner layout only OwnerIDNo. A table without such columns gives an empty list. It reads the
// flags of the definition passed in, so one put together without them yields nothing, whatever its
// columns hold.
QStringList TMarlowLayouts::EncryptedColumns(const TTableDef& def) {
    QStringList names;
    // Since def is const, the loop reads the shared list in place and neither detaches nor copies
    // it.
    for (const TFieldDef& f : def.Fields)
        if (f.Encrypted)
            names << f.Name;
    return names;
}
