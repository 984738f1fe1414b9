/*
 * Edits a registration row in place before it is sent. Reads and writes go through Get and Set: a
 * field the row lacks reads as empty and a write to it is ignored, so rows of different shapes can
 * be prepared. The order inside Apply matters, because later steps read fields that earlier ones
 * set or clear. A row with code SR comes out with its plates swapped, and RestorePlates puts them
 * back.
 */
#include "hostlink/sender/PrepareRow.h"

#include <QStringList>

#include "hostlink/HostRow.h"

namespace {

const QStringList Lien1{"Lien1LastName", "Lien1Address", "Lien1City", "Lien1State", "Lien1ZIP", "Lien1Supp", "Lien1Date"};
const QStringList Lien2{"Lien2LastName", "Lien2Address", "Lien2City", "Lien2State", "Lien2ZIP", "Lien2Supp", "Lien2Date"};
const QStringList Lessee1{"LeaseNames",   "LeaseNameType", "LeaseName", "LeaseFirstName", "LeaseMiddleName",
                          "InsEffDate",   "InsAgentNo",    "InsAgent",  "LeaseAddress",   "LeaseCity",
                          "LeaseState",   "LeaseZIP",      "LeaseCounty"};
const QStringList Lessee2{"Lease2NameType", "Lease2Name", "Lease2FirstName", "Lease2MiddleName",
                          "Lease2DOB",      "Lease2Sex",  "LeaseSupp2",      "LeaseMailAddress",
                          "LeaseMailCity",  "LeaseMailState", "LeaseMailZIP"};
const QStringList Owner2{"OwnConnect", "Own2Type", "Own2LastName", "Own2FirstName",
                         "Own2MiddleName", "Own2ID", "OwnChg2", "OwnSupp2"};
// Plate and RepPlate are not in this list, because the swap for code SR reads both after the
// clearing.
const QStringList RenewalCleared{"LeaseNames", "Own1FirstName", "Own1MiddleName", "Own1LastName", "Own1Type",
                                 "Own1ID", "OwnCheck", "OwnExempt", "OwnSupp1", "OwnChg1", "TradeVIN",
                                 "TradeBody", "VehBody", "VehMake", "VehYear", "VehEmptyWeight", "VehOdom",
                                 "VehCond", "MotorHomeChassis", "MotorHomeBody", "NotaryDate", "VehGVW",
                                 "VehModel", "VehColor", "VehTransmissionType"};

void Set(THostRow& row, const QString& name, const QString& value) {
    if (row.HasField(name))
        row.SetText(name, value);
}

void Clear(THostRow& row, const QStringList& names) {
    for (const QString& name : names)
        Set(row, name, QString());
}

QString Get(const THostRow& row, const QString& name) { return row.HasField(name) ? row.GetText(name) : QString(); }

} // namespace

void TPrepareRow::SwapPlatesForSend(THostRow& row) {
    // The old plate is saved before Plate is overwritten. Plate ABC and RepPlate XYZ end as
    // TradeMake ABC and Plate XYZ; a second swap without RestorePlates would put XYZ in both and
    // lose ABC.
    Set(row, "TradeMake", Get(row, "Plate"));
    Set(row, "Plate", Get(row, "RepPlate"));
}

void TPrepareRow::RestorePlates(THostRow& row) {
    // RepPlate takes the sent plate first, because the next line overwrites Plate with the old
    // one.
    Set(row, "RepPlate", Get(row, "Plate"));
    Set(row, "Plate", Get(row, "TradeMake"));
    Set(row, "TradeMake", QString());
}

void TPrepareRow::Apply(THostRow& row, const TPrepareContext& context) {
    Set(row, "Version", context.CommVer);
    if (Get(row, "StateCode").isEmpty())
        Set(row, "StateCode", "QZ01");
    const QString level = Get(row, "MarlowLevel");
    if (level.isEmpty() || level == u"0")
        Set(row, "MarlowLevel", "3");

    // The last exchange was a VIN reject: a fully described vehicle is sent with the override.
    if (Get(row, "TransStat") == u"3" && !Get(row, "VehVIN").isEmpty() && !Get(row, "VehYear").isEmpty() &&
        !Get(row, "VehMake").isEmpty() && !Get(row, "VehBody").isEmpty())
        Set(row, "VINOverride", "Y");

    // TransStat may be emptied only now, after the VIN override test has read it.
    Clear(row, {"Section9", "TransStat", "LeaseMail"});
    if (Get(row, "TransactionStatus") == u"O" && Get(row, "TransType") != u"RENC")
        Set(row, "TransType", "REGT");
    Set(row, "CompanyCode", context.CompanyCode);
    Set(row, "UserID", context.UserId);

    const QString lienNames = Get(row, "LienNames");
    // Values other than N, P and 1 leave both lien blocks as they are.
    if (lienNames == u"N" || lienNames == u"P") {
        Clear(row, Lien1);
        Clear(row, Lien2);
    } else if (lienNames == u"1") {
        Clear(row, Lien2);
    }

    // Only a first owner of type L, in upper or lower case, keeps lessee data; LeaseNames then
    // decides how many blocks stay.
    if (Get(row, "Own1Type").compare(u"L", Qt::CaseInsensitive) != 0) {
        Clear(row, Lessee1);
        Clear(row, Lessee2);
    } else {
        const QString leaseNames = Get(row, "LeaseNames");
        if (leaseNames == u"N") {
            Clear(row, Lessee1);
            Clear(row, Lessee2);
        } else if (leaseNames == u"1") {
            Clear(row, Lessee2);
        }
    }

    if (Get(row, "OwnNames") == u"1")
        Clear(row, Owner2);
    if (Get(row, "VehicleStatus") == u"N")
        Clear(row, {"OutOfStateTitle", "VehPrevTitleNum", "VehPrevTitleDate"});
    if (!context.CompanyIsDealer)
        Clear(row, {"Certificate"});

    // Whole-value comparison of the code's first two characters: "LS" is not "L", "TR" not "T".
    const QString code = Get(row, "PlateTagCode").left(2);
    if (code == u"N" || code == u"T" || code == u"W" || code == u"L" || code == u"TI")
        Clear(row, {"TradeMake"});
    if (code == u"S" || code == u"SR") {
        Clear(row, Lien1);
        Clear(row, Lien2);
        Clear(row, Lessee1);
        Clear(row, Lessee2);
        Clear(row, Owner2);
        // The tests on LienNames and OwnNames have already run and will not act on these values,
        // which is why the blocks are emptied directly above.
        Set(row, "LienNames", "P");
        Set(row, "OwnNames", "1");
        Set(row, "VehAxle", "0");
        Set(row, "VehGrossWeight", "0");
        Clear(row, RenewalCleared);
    }
    if (code == u"L")
        Clear(row, {"PlateType", "PlateExpDate", "InsCo", "InsPolicy", "InsType", "InsCode", "Plate", "Sticker"});
    if (code == u"SR")
        SwapPlatesForSend(row);

    for (int i = 1; i <= 10; ++i)
        Set(row, QStringLiteral("Msg%1").arg(i), QString());

    if (Get(row, "TradePlateType").isEmpty()) {
        const QString plateType = Get(row, "PlateType");
        Set(row, "TradePlateType", plateType);
        // The fifth character of a five-character type is copied out: ABCD7 gives 7. This happens
        // only when TradePlateType was empty.
        if (plateType.size() == 5)
            Set(row, "VehWeightOverride", plateType.mid(4, 1));
    }
    const QString full = Get(row, "PlateTagCode");
    // PlateType was already emptied for code L, but TradePlateType may still hold a value the row
    // came with.
    if (full == u"L") {
        Set(row, "PlateType", QString());
        Set(row, "TradePlateType", QString());
    }
    if (full == u"X")
        Set(row, "EFTAmount", QString());
}
