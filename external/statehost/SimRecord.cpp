/*
 * Converts between rows of named values and a delimited text, guided by one field table per record
 * kind. In the text "^" starts the next section, "$" the next position within a section, and "%"
 * ends the record. The functions at the top build the tables, giving each name a section and a
 * position; Read and Write both walk by those numbers, so a table change alters both directions at
 * once. Rows hold values by lower-cased name, not by place. Sections made of one memo field are
 * special, since "$" is ordinary text in them.
 */
#include "external/statehost/SimRecord.h"

#include <array>

namespace {

QStringList Names(const char* text) { return QString::fromLatin1(text).split(',', Qt::SkipEmptyParts); }

QStringList Run(const QString& stem, int from, int to) {
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << stem + QString::number(i);
    return names;
}

// The order of the names is the format: each takes the next position, starting at first. A name
// inserted in the middle moves all those after it to other places in the text.
void Section(QList<TSimField>& fields, int section, const QStringList& names, int first = 1) {
    int position = first;
    for (const QString& name : names)
        fields.append({section, position++, name});
}

QList<TSimField> Title() {
    QList<TSimField> f;
    Section(f, 1, Names("StateCode,CompanyCode,RequestCode,UserID,Password,TransType,TransStat,DMVDate,TitleNum,"
                        "Version,BatchSeq,MarlowRef,EFTDate,EFTAmount,MultiDate,RegCertFee,MarlowLevel,MsgInd"));
    // The list holds 50 names, so Own_misc1 lands at position 51.
    Section(f, 2, Names("OwnNames,Own1FirstName,Own1MiddleName,Own1LastName,Own1Type,Own1ID,Own2FirstName,"
                        "Own2MiddleName,Own2LastName,Own2Type,Own2ID,OwnConnect,OwnSurvivor,OwnCheck,OwnAddress1,"
                        "OwnAddress2,OwnCity,OwnState,OwnZIP,OwnCounty,OwnExempt,OwnSupp1,OwnSupp2,OwnChg1,OwnChg2,"
                        "OwnMailCity,OwnDwellAddr1,OwnDwellAddr2,OwnDwellCity,OwnDwellState,OwnDwellZIP,"
                        "OwnA1MiddleName,OwnA1Suffix,OwnA2MiddleName,OwnA2Suffix,OwnLocAddress1,OwnLocAddress2,"
                        "OwnLocCity,OwnLocState,OwnLocZIP,OwnLocCounty,Own1TimeAddress1,Own1TimeAddress2,"
                        "Own1TimeCity,Own1TimeState,Own1TimeZIP,Own1Sex,Own2Sex,Own1Character,Own2Character") +
                     Run("Own_misc", 1, 10));
    Section(f, 3, Names("LienNames,Lien1FirstName,Lien1MiddleName,Lien1LastName,Lien1Address,Lien1City,Lien1State,"
                        "Lien1ZIP,Lien1Date,Lien2FirstName,Lien2MiddleName,Lien2LastName,Lien2Address,Lien2City,"
                        "Lien2State,Lien2ZIP,Lien2Date,Lien1Code,Lien1Amount,Lien2Code,Lien2Amount,Lien1Id,"
                        "LienA1MiddleName,Lien1Chg,LienCheck,Lien2Id,LienA2MiddleName,Lien2Chg,Lien1Supp,Lien2Supp"));
    Section(f, 4, Names("LeaseName,LeaseAddress,LeaseCity,LeaseState,LeaseZIP,LeaseCounty,LeaseNameType,"
                        "LeaseFirstName,LeaseMiddleName,LeaseMail,InsCo,InsPolicy,InsEffDate,InsExpDate,InsAgent,"
                        "InsAgentNo,InsAgentPhone,InsCode,InsType,LeaseNames,LeaseChg1,LeaseChg2,Lease1Id,"
                        "Lease1MiddleName,LeaseSupp1,Lease2NameType,Lease2Id,LeaseSupp2,Lease2Name,Lease2FirstName,"
                        "Lease2MiddleName,Lease2DOB,LeaseMailAddress,LeaseMailCity,LeaseMailState,LeaseMailZIP,"
                        "LeaseCheck,Lease1Sex,Lease1Character,Lease2Sex,Lease2Character") +
                     Run("Lsr_misc", 1, 10));
    Section(f, 5, Names("VehicleStatus,Dealer,Control,Cost,Tax,VehicleClass,TradePlateType,TradeMake,TradeVIN,"
                        "TradeYear,TradeBody,TradeCond,TradeTitle,TradeOdom,TradeAmount,ExemptCode,ExemptNumber,"
                        "TradeModel,Dealer2,Warranty,LuxuryTax,DockTax,LocalTax,ExtraTax,TradeToName,Certificate"));
    Section(f, 6, Names("VehType,VehMake,VehBody,VehYear,VehVIN,VehEmptyWeight,VehGrossWeight,VehFuel,VehAxle,"
                        "VehOdom,VehOdomStatus,VehPrevTitleNum,VehPrevTitleDate,VINOverride,OutOfStateTitle,VehCond,"
                        "MotorHomeChassis,MotorHomeBody,VehGVW,VehGrossCombWeight,VehWeightOverride,EmisInspInd,"
                        "EmisInspDate,EmisTestType,EmisStationNum,VehRecallInd,EmisInsExpDate,EmisOdom,"
                        "SafetyInspCode,SafetyInspDate,VehModel,VehCylinders,VehColor,VehDoors,"
                        "VehTransmissionType,EmissionsDoc"));
    Section(f, 7, Names("PlateIssueDate,PlateExpDate,PlateTagCode,PlateEmissionCode,Plate,PlateReserved,Unsticker,"
                        "Sticker,PrevVehEmptyWeight,PrevVehGrossWeight,TitleFee,RegFee,RegMonths,PlateType,"
                        "MultiExpDate,TransferFee,LienFee,DisabledCode,RetiredCode,NotaryDate,RepPlateType,RepPlate,"
                        "RepDecal,Fee1,Fee2,Fee3,Fee4,Fee5,Fee6"));
    Section(f, 8, Run("Msg", 1, 10));
    Section(f, 9, {"Section9"});
    return f;
}

void InquiryHead(QList<TSimField>& f) {
    // ReqCode stands at positions 3 and 13 to 16, but a row holds one value per name. Reading
    // therefore keeps the last non-empty of the five, and writing puts the same value in all of
    // them.
    Section(f, 1, Names("StateCode,CompCode,ReqCode,UserId,Password,TranType,Status,DMVDate,TitleNum,Version,"
                        "BatchSeq,MarlowRef,ReqCode,ReqCode,ReqCode,ReqCode,MarlowLevel"));
    Section(f, 2, Names("ReasonCode,LicenseReq,TitleReq,MakeReq,VINReq,NameReq,DealerReq,PlateReq"));
    Section(f, 3, Names("Reference,Request,Requestor"));
}

QList<TSimField> Inquiry() {
    QList<TSimField> f;
    InquiryHead(f);
    Section(f, 4, Names("Title,TitleDate,TitleChgDate,License,LicenseDate,CurrentFee,DealerNum,Price,Tax,Odometer,"
                        "CurOdometer,PreOdometer,ModelYear,MakeBody,VIN,Weight,Jurisdiction,Power,ExpDate,Color,"
                        "DecalYearNum,RegClassCode,VehInsCode,EmisCert,EmisDate,EmisStatus,PlateStatus2,NumOwners3,"
                        "NumLiens3,GarageJur3,TitleNum3,PlateNum3,PlateType3"));
    // Positions follow this list and not the numbers in the names: OwnLine5 is at 9, Ownership at
    // 10 and OwnLine6 at 11.
    Section(f, 5, Names("OwnDL1,OwnDL2,OwnType1,OwnType2,OwnLine1,OwnLine2,OwnLine3,OwnLine4,OwnLine5,Ownership,"
                        "OwnLine6,OwnLine7,OwnLine8,OwnLine9"));
    Section(f, 6, Names("Lien1Date,Lien1Line1,Lien1Line2,Lien1Line3,Lien2Date,Lien2Line1,Lien2Line2,Lien2Line3,"
                        "Lien3Date,Lien3Line1,Lien3Line2,Lien3Line3,Lien1Status,Lien2Status,Lien3Status,LsrLastName,"
                        "LsrAddress,LsrCity,LsrCounty,LsrCode,LsrNameType,Lien4Date,Lien4Line1,Lien4Line2,"
                        "Lien4Line3,Lien4Status,Lien1Amt,Lien2Amt,Lien3Amt,Lien4Amt,LienAdditional,InsCode,InsName,"
                        "InsPolicy,InsStatus"));
    Section(f, 7, Run("Cond", 1, 10));
    Section(f, 8, Run("Msg", 1, 10));
    Section(f, 9, {"Section9"});
    return f;
}

QList<TSimField> NameInquiry() {
    QList<TSimField> f;
    InquiryHead(f);
    QStringList four = Names("CustomerID,CustomerType,CustomerName");
    const QStringList stems = Names("NumOwners,NumLiens,GarageJur,TitleNum,PlateNum,PlateType,ExpireDate,ModelYear,"
                                    "VehicleMake,VehicleBody,VehicleID,PlateStatus");
    // Ten groups of 12 fields follow the three customer fields, so group n starts at position 4 +
    // 12 * (n - 1): NumOwners2 is at 16.
    for (int n = 1; n <= 10; ++n)
        for (const QString& stem : stems)
            four << stem + QString::number(n);
    Section(f, 4, four);
    // Sections 5 to 7 have no fields in this kind; Write still emits their "^" when a message
    // follows, so that the messages stay in section 8.
    Section(f, 8, Run("Msg", 1, 10));
    Section(f, 9, {"Section9"});
    return f;
}

QList<TSimField> List() {
    QList<TSimField> f;
    Section(f, 1, Names("StateCode,CompanyCode,RequestCode,UserId,Password,TransType,TransStat,DMVDate,TitleNum,"
                        "Version,BatchSeq,MarlowRef,EFTDate,EFTAmount,MultiDate,RegCertFee,MarlowLevel,MsgInd,UnUsed"));
    Section(f, 2, Names("ReqTransType,FromDate,ToDate"));
    Section(f, 3, {"ControlBlob"});
    // The only field of its section, yet at position 3, the place it also has in the Title table.
    // Write puts "$$" before it.
    Section(f, 7, {"PlateTagCode"}, 3);
    Section(f, 8, Run("Msg", 1, 10));
    return f;
}

QStringList InventoryHead() {
    return Names("StateCode,CompanyCode,RequestCode,UserId,Password,TransType,TransStat,DMVDate,TitleNum,Version,"
                 "BatchSeq,MsgInd,UnUsed");
}

QList<TSimField> Invu() {
    QList<TSimField> f;
    Section(f, 1, InventoryHead());
    Section(f, 2, {"INVUList"});
    Section(f, 8, Run("Msg", 1, 10));
    return f;
}

QList<TSimField> InvPo() {
    QList<TSimField> f;
    Section(f, 1, InventoryHead());
    QStringList groups;
    for (int n = 1; n <= 10; ++n) {
        const QString po = "PO" + QString::number(n);
        // Four positions per order, with the number itself second: PO1 is at position 2, PO2 at 6.
        groups << po + "Status" << po << po + "Date" << po + "Open";
    }
    Section(f, 2, groups);
    Section(f, 3, {"INVUList"});
    Section(f, 8, Run("Msg", 1, 10));
    return f;
}

// Memo fields are recognised by name alone. A new one must be added here, or a "$" in its text
// will be read as a separator and refused on writing.
bool IsMemo(const QString& name) {
    return name.compare(u"Section9", Qt::CaseInsensitive) == 0 || name.compare(u"ControlBlob", Qt::CaseInsensitive) == 0 ||
           name.compare(u"INVUList", Qt::CaseInsensitive) == 0;
}

void Chop(QString& text, QChar c) {
    while (text.endsWith(c))
        text.chop(1);
}

} // namespace

// Creates an empty entry for every field of the kind; these entries decide which names the row
// accepts.
TSimRow::TSimRow(int kind) {
    for (const TSimField& f : TSimRecord::Fields(kind))
        Data.insert(f.Name.toLower(), QString());
}

// A name the kind does not have is ignored without notice.
void TSimRow::SetText(const QString& name, const QString& value) {
    auto it = Data.find(name.toLower());
    if (it != Data.end())
        *it = value;
}

// Empties the values but keeps the entries, since SetText can't add them back.
void TSimRow::Clear() {
    for (QString& v : Data)
        v.clear();
}

const QList<TSimField>& TSimRecord::Fields(int kind) {
    // The kind is the index into this array, so the order here must agree with the kind numbers.
    // The tables are built once, on the first call.
    static const std::array<QList<TSimField>, 6> tables{Title(), Inquiry(), NameInquiry(), List(), Invu(), InvPo()};
    static const QList<TSimField> none;
    // A kind that IsKind refuses gets an empty table: Read then stores nothing and Write yields
    // just "%".
    return IsKind(kind) ? tables[size_t(kind)] : none;
}

// Judges a section by the first field at or after it, so a section without fields takes the answer
// of the next one that has some. Past the end of the table the last field decides. Section 1 is
// never a memo.
bool TSimRecord::IsSingleValue(int kind, int section) {
    if (section <= 1)
        return false;
    const QList<TSimField>& fields = Fields(kind);
    for (const TSimField& f : fields)
        if (f.Section >= section)
            return IsMemo(f.Name);
    return !fields.isEmpty() && IsMemo(fields.last().Name);
}

// Does not clear the row, and empty values are not stored, so a row used before keeps its old
// values wherever the text has nothing. Clear it first if only the new text should count.
void TSimRecord::Read(const QString& text, int kind, TSimRow& row) {
    const QList<TSimField>& fields = Fields(kind);
    QMap<QPair<int, int>, QString> at;
    for (const TSimField& f : fields)
        if (!at.contains({f.Section, f.Position}))
            at.insert({f.Section, f.Position}, f.Name);
    int section = 1;
    int position = 1;
    bool single = false;
    QString value;
    auto store = [&] {
        // Values at places the table doesn't know are dropped, so extra fields or sections in the
        // text do no harm to the rest.
        if (!value.isEmpty() && at.contains({section, position}))
            row.SetText(at.value({section, position}), value);
        value.clear();
    };
    // "A$$B^C%" stores A at section 1 position 1, B at section 1 position 3 and C at section 2
    // position 1. Whatever follows "%" is ignored.
    for (const QChar c : text) {
        if (c == u'%')
            break;
        if (c == u'^') {
            store();
            ++section;
            position = 1;
            single = IsSingleValue(kind, section);
        } else if (c == u'$' && !single) {
            store();
            ++position;
        } else {
            value += c;
        }
    }
    // Stores the last value, which has no separator after it; this also covers a text without "%".
    store();
}

// The output is assigned only at the end, so text is unchanged when a value is refused.
bool TSimRecord::Write(const TSimRow& row, int kind, QString& text, QString* error) {
    QString out;
    int section = 1;
    int position = 1;
    bool single = false;
    // Relies on the table listing its fields by rising section and position, because the loops
    // below only move forward.
    for (const TSimField& f : Fields(kind)) {
        if (f.Section != section) {
            // Drops the separators of empty fields at the end of a section: A and two empty fields
            // give "A$$$", which becomes "A" before the "^".
            Chop(out, u'$');
            while (section < f.Section) {
                out += u'^';
                ++section;
            }
            position = 1;
            single = IsSingleValue(kind, section);
        }
        while (position < f.Position) {
            out += u'$';
            ++position;
        }
        const QString value = row.GetText(f.Name);
        // A separator inside a value would shift everything after it when read back, so the row is
        // refused instead. Only a memo section may hold "$".
        for (const QChar c : value)
            if (c == u'^' || c == u'%' || (c == u'$' && !single)) {
                if (error)
                    *error = f.Name + " holds \"" + c + "\"";
                return false;
            }
        out += value + u'$';
        ++position;
    }
    // The "$" run has to go first, as it hides the "^" of empty sections before it: "A^$$" becomes
    // "A^", then "A", and the text is "A%". A row with no values gives "%".
    Chop(out, u'$');
    Chop(out, u'^');
    text = out + u'%';
    return true;
}
