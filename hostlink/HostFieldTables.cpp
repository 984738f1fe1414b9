/*
 * Builds, for each record type, the list that ties a section and position of the host record to a
 * column name. Positions are not written down: AddRun counts them from the order of the names, so
 * inserting or removing a name in the middle moves every later value of that section. The builders
 * run once, on the first call of Table, and their results are then shared by reference.
 */
#include "hostlink/HostFieldTables.h"

#include <array>

namespace {

// Appends one section's names from a start position, one position each.
void AddRun(QList<THostFieldEntry>& table, int section, int firstPosition, const QStringList& names) {
    // Positions are stored in eight bits, so a section can reach 255 at most. The longest run
    // here, section 4 of the name inquiry, ends at 123.
    int position = firstPosition;
    for (const QString& name : names)
        table.append({quint8(section), quint8(position++), name});
}

// Both ends are included: stem "Msg" from 1 to 10 gives the ten names Msg1 to Msg10.
QStringList Numbered(const QString& stem, int from, int to, const QString& suffix = QString()) {
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << stem + QString::number(i) + suffix;
    return names;
}

// The lists are adjacent literals that the compiler joins, so a line that is continued must end in
// a comma or two names melt into one. Empty parts are dropped, which means that a doubled comma
// does not reserve a position.
QStringList Split(const char* names) { return QString::fromLatin1(names).split(',', Qt::SkipEmptyParts); }

QList<THostFieldEntry> BuildTitle() {
    QList<THostFieldEntry> t;
    AddRun(t, 1, 1, Split("StateCode,CompanyCode,RequestCode,UserID,Password,TransType,TransStat,DMVDate,TitleNum,"
                          "Version,BatchSeq,MarlowRef,EFTDate,EFTAmount,MultiDate,RegCertFee,MarlowLevel,MsgInd"));
    // The fifty named columns take positions 1 to 50, and Own_misc1 to Own_misc10 follow at 51 to
    // 60. A new named column would push all ten of them along.
    AddRun(t, 2, 1,
           Split("OwnNames,Own1FirstName,Own1MiddleName,Own1LastName,Own1Type,Own1ID,Own2FirstName,Own2MiddleName,"
                 "Own2LastName,Own2Type,Own2ID,OwnConnect,OwnSurvivor,OwnCheck,OwnAddress1,OwnAddress2,OwnCity,"
                 "OwnState,OwnZIP,OwnCounty,OwnExempt,OwnSupp1,OwnSupp2,OwnChg1,OwnChg2,OwnMailCity,OwnDwellAddr1,"
                 "OwnDwellAddr2,OwnDwellCity,OwnDwellState,OwnDwellZIP,OwnA1MiddleName,OwnA1Suffix,OwnA2MiddleName,"
                 "OwnA2Suffix,OwnLocAddress1,OwnLocAddress2,OwnLocCity,OwnLocState,OwnLocZIP,OwnLocCounty,"
                 "Own1TimeAddress1,Own1TimeAddress2,Own1TimeCity,Own1TimeState,Own1TimeZIP,Own1Sex,Own2Sex,"
                 "Own1Character,Own2Character") +
               Numbered("Own_misc", 1, 10));
    AddRun(t, 3, 1,
           Split("LienNames,Lien1FirstName,Lien1MiddleName,Lien1LastName,Lien1Address,Lien1City,Lien1State,Lien1ZIP,"
                 "Lien1Date,Lien2FirstName,Lien2MiddleName,Lien2LastName,Lien2Address,Lien2City,Lien2State,Lien2ZIP,"
                 "Lien2Date,Lien1Code,Lien1Amount,Lien2Code,Lien2Amount,Lien1Id,LienA1MiddleName,Lien1Chg,LienCheck,"
                 "Lien2Id,LienA2MiddleName,Lien2Chg,Lien1Supp,Lien2Supp"));
    // Here the named columns end at 41, so Lsr_misc1 to Lsr_misc10 stand at 42 to 51.
    AddRun(t, 4, 1,
           Split("LeaseName,LeaseAddress,LeaseCity,LeaseState,LeaseZIP,LeaseCounty,LeaseNameType,LeaseFirstName,"
                 "LeaseMiddleName,LeaseMail,InsCo,InsPolicy,InsEffDate,InsExpDate,InsAgent,InsAgentNo,InsAgentPhone,"
                 "InsCode,InsType,LeaseNames,LeaseChg1,LeaseChg2,Lease1Id,Lease1MiddleName,LeaseSupp1,Lease2NameType,"
                 "Lease2Id,LeaseSupp2,Lease2Name,Lease2FirstName,Lease2MiddleName,Lease2DOB,LeaseMailAddress,"
                 "LeaseMailCity,LeaseMailState,LeaseMailZIP,LeaseCheck,Lease1Sex,Lease1Character,Lease2Sex,"
                 "Lease2Character") +
               Numbered("Lsr_misc", 1, 10));
    AddRun(t, 5, 1,
           Split("VehicleStatus,Dealer,Control,Cost,Tax,VehicleClass,TradePlateType,TradeMake,TradeVIN,TradeYear,"
                 "TradeBody,TradeCond,TradeTitle,TradeOdom,TradeAmount,ExemptCode,ExemptNumber,TradeModel,Dealer2,"
                 "Warranty,LuxuryTax,DockTax,LocalTax,ExtraTax,TradeToName,Certificate"));
    AddRun(t, 6, 1,
           Split("VehType,VehMake,VehBody,VehYear,VehVIN,VehEmptyWeight,VehGrossWeight,VehFuel,VehAxle,VehOdom,"
                 "VehOdomStatus,VehPrevTitleNum,VehPrevTitleDate,VINOverride,OutOfStateTitle,VehCond,"
                 "MotorHomeChassis,MotorHomeBody,VehGVW,VehGrossCombWeight,VehWeightOverride,EmisInspInd,"
                 "EmisInspDate,EmisTestType,EmisStationNum,VehRecallInd,EmisInsExpDate,EmisOdom,SafetyInspCode,"
                 "SafetyInspDate,VehModel,VehCylinders,VehColor,VehDoors,VehTransmissionType,EmissionsDoc"));
    AddRun(t, 7, 1,
           Split("PlateIssueDate,PlateExpDate,PlateTagCode,PlateEmissionCode,Plate,PlateReserved,Unsticker,Sticker,"
                 "PrevVehEmptyWeight,PrevVehGrossWeight,TitleFee,RegFee,RegMonths,PlateType,MultiExpDate,"
                 "TransferFee,LienFee,DisabledCode,RetiredCode,NotaryDate,RepPlateType,RepPlate,RepDecal,Fee1,Fee2,"
                 "Fee3,Fee4,Fee5,Fee6"));
    AddRun(t, 8, 1, Numbered("Msg", 1, 10));
    AddRun(t, 9, 1, {"Section9"});
    return t;
}

// Sections 1 to 3 of both inquiry tables.
void AddInquiryHead(QList<THostFieldEntry>& t) {
    // ReqCode stands at position 3 and again at 13 to 16. The repeats keep MarlowLevel at 17,
    // where the title table has it too; dropping them would move it to 13.
    AddRun(t, 1, 1, Split("StateCode,CompCode,ReqCode,UserId,Password,TranType,Status,DMVDate,TitleNum,Version,"
                          "BatchSeq,MarlowRef,ReqCode,ReqCode,ReqCode,ReqCode,MarlowLevel"));
    AddRun(t, 2, 1, Split("ReasonCode,LicenseReq,TitleReq,MakeReq,VINReq,NameReq,DealerReq,PlateReq"));
    AddRun(t, 3, 1, Split("Reference,Request,Requestor"));
}

QList<THostFieldEntry> BuildInquiry() {
    QList<THostFieldEntry> t;
    AddInquiryHead(t);
    AddRun(t, 4, 1,
           Split("Title,TitleDate,TitleChgDate,License,LicenseDate,CurrentFee,DealerNum,Price,Tax,Odometer,"
                 "CurOdometer,PreOdometer,ModelYear,MakeBody,VIN,Weight,Jurisdiction,Power,ExpDate,Color,"
                 "DecalYearNum,RegClassCode,VehInsCode,EmisCert,EmisDate,EmisStatus,PlateStatus2,NumOwners3,"
                 "NumLiens3,GarageJur3,TitleNum3,PlateNum3,PlateType3"));
    AddRun(t, 5, 1,
           Split("OwnDL1,OwnDL2,OwnType1,OwnType2,OwnLine1,OwnLine2,OwnLine3,OwnLine4,OwnLine5,Ownership,OwnLine6,"
                 "OwnLine7,OwnLine8,OwnLine9"));
    AddRun(t, 6, 1,
           Split("Lien1Date,Lien1Line1,Lien1Line2,Lien1Line3,Lien2Date,Lien2Line1,Lien2Line2,Lien2Line3,Lien3Date,"
                 "Lien3Line1,Lien3Line2,Lien3Line3,Lien1Status,Lien2Status,Lien3Status,LsrLastName,LsrAddress,"
                 "LsrCity,LsrCounty,LsrCode,LsrNameType,Lien4Date,Lien4Line1,Lien4Line2,Lien4Line3,Lien4Status,"
                 "Lien1Amt,Lien2Amt,Lien3Amt,Lien4Amt,LienAdditional,InsCode,InsName,InsPolicy,InsStatus"));
    AddRun(t, 7, 1, Numbered("Cond", 1, 10));
    AddRun(t, 8, 1, Numbered("Msg", 1, 10));
    AddRun(t, 9, 1, {"Section9"});
    return t;
}

// Section 4 holds three customer columns and then ten groups of twelve, 123 names in all. Sections
// 5 to 7 have no entries.
QList<THostFieldEntry> BuildNameInquiry() {
    QList<THostFieldEntry> t;
    AddInquiryHead(t);
    QStringList section4 = Split("CustomerID,CustomerType,CustomerName");
    const QStringList stems = Split("NumOwners,NumLiens,GarageJur,TitleNum,PlateNum,PlateType,ExpireDate,ModelYear,"
                                    "VehicleMake,VehicleBody,VehicleID,PlateStatus");
    // The number is the outer loop so that the columns of one vehicle stay together: NumOwners1 is
    // at position 4, NumOwners2 at 16 and PlateStatus10 at 123. Swapping the loops would give the
    // same names at other positions.
    for (int n = 1; n <= 10; ++n)
        for (const QString& stem : stems)
            section4 << stem + QString::number(n);
    AddRun(t, 4, 1, section4);
    AddRun(t, 8, 1, Numbered("Msg", 1, 10));
    AddRun(t, 9, 1, {"Section9"});
    return t;
}

QList<THostFieldEntry> BuildRecovery() {
    QList<THostFieldEntry> t;
    // RegCertFee is at position 16 as in the title table; RequestRecoveryList uses it to carry the
    // continuation value.
    AddRun(t, 1, 1, Split("StateCode,CompanyCode,RequestCode,UserId,Password,TransType,TransStat,DMVDate,TitleNum,"
                          "Version,BatchSeq,MarlowRef,EFTDate,EFTAmount,MultiDate,RegCertFee,MarlowLevel,MsgInd,"
                          "UnUsed"));
    AddRun(t, 2, 1, Split("ReqTransType,FromDate,ToDate"));
    // The whole section is one column; SplitControlBlob later cuts its text into the list entries.
    AddRun(t, 3, 1, {"ControlBlob"});
    // Starts at 3, the position PlateTagCode has in section 7 of the title table. Positions 1 and
    // 2 have no entry in this table.
    AddRun(t, 7, 3, {"PlateTagCode"});
    AddRun(t, 8, 1, Numbered("Msg", 1, 10));
    return t;
}

// The first eleven positions agree with the title table, but MarlowRef is left out, so MsgInd
// comes at 12 here and not at 18.
QStringList InventoryHead() {
    return Split("StateCode,CompanyCode,RequestCode,UserId,Password,TransType,TransStat,DMVDate,TitleNum,Version,"
                 "BatchSeq,MsgInd,UnUsed");
}

QList<THostFieldEntry> BuildINVU() {
    QList<THostFieldEntry> t;
    AddRun(t, 1, 1, InventoryHead());
    AddRun(t, 2, 1, {"INVUList"});
    AddRun(t, 8, 1, Numbered("Msg", 1, 10));
    return t;
}

// Like the plain inventory table, but the purchase orders take section 2 and INVUList moves to
// section 3.
QList<THostFieldEntry> BuildInvPO() {
    QList<THostFieldEntry> t;
    AddRun(t, 1, 1, InventoryHead());
    QStringList groups;
    for (int n = 1; n <= 10; ++n) {
        const QString po = "PO" + QString::number(n);
        // Four names per order, with the status ahead of the order itself: PO1Status, PO1, PO1Date
        // and PO1Open are 1 to 4, PO2Status is 5 and PO10Open is 40.
        groups << po + "Status" << po << po + "Date" << po + "Open";
    }
    AddRun(t, 2, 1, groups);
    AddRun(t, 3, 1, {"INVUList"});
    AddRun(t, 8, 1, Numbered("Msg", 1, 10));
    return t;
}

} // namespace

// The array is indexed by the record type, so its order must follow TRecordType. The range is
// tested first: -1 or 6 gives the shared empty list and not an access outside the array. The
// references stay valid until the program ends.
const QList<THostFieldEntry>& THostFieldTables::Table(int recordType) {
    static const std::array<QList<THostFieldEntry>, 6> tables{BuildTitle(), BuildInquiry(), BuildNameInquiry(),
                                                              BuildRecovery(), BuildINVU(), BuildInvPO()};
    static const QList<THostFieldEntry> none;
    return IsValidType(recordType) ? tables[size_t(recordType)] : none;
}

// The first spelling of a name is the one kept. The five ReqCode entries of an inquiry come out as
// one name.
QStringList THostFieldTables::FieldNames(int recordType) {
    QStringList names;
    for (const THostFieldEntry& e : Table(recordType))
        if (!names.contains(e.FieldName, Qt::CaseInsensitive))
            names << e.FieldName;
    return names;
}
