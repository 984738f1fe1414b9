/*
 * Checks how a deal's row is made ready for sending. Each test builds a row in memory, runs
 * TPrepareRow::Apply on it in place and reads the fields back; no host or database takes part.
 * Apply fills the header from the context, blanks what the last exchange left and clears groups of
 * fields according to the deal's counts and codes. For a renewal with replacement it also moves
 * the plates, and RestorePlates must then run on the same row to put them back.
 */
#include <gtest/gtest.h>

#include "hostlink/HostFieldTables.h"
#include "hostlink/MapHostRow.h"
#include "hostlink/sender/PrepareRow.h"

namespace {

// The columns are the title table's field names plus three extras, of which the tests below fill
// TransactionStatus and RepPlate.
TMapHostRow Row(const QList<std::pair<QString, QString>>& values) {
    TMapHostRow row(THostFieldTables::FieldNames(rtTitle));
    for (const char* extra : {"TransactionStatus", "RepPlate", "UnUsed"})
        row.AddField(extra);
    for (const auto& [k, v] : values)
        row.SetText(k, v);
    return row;
}

// The first three values come back as Version, CompanyCode and UserID; the flag decides whether
// the certificate is kept.
TPrepareContext Ctx(bool dealer = true) { return {"V5000", "MC000001", "CLERK1", dealer}; }

// Every group a test expects to be cleared starts with a value here, as an empty field would pass
// the check without Apply doing anything. PlateTagCode and the name counts are left out, so each
// case adds its own.
const QList<std::pair<QString, QString>> Filled{
    {"Lien1LastName", "BANK ONE"}, {"Lien2LastName", "BANK TWO"},  {"LeaseName", "LEASECO"},
    {"Lease2Name", "LEASE TWO"},   {"Own2LastName", "SECOND"},     {"Own1LastName", "FIRST"},
    {"VehMake", "FORD"},           {"NotaryDate", "20250101"},     {"TradeMake", "OLDPLATE"},
    {"Plate", "NEW1"},             {"RepPlate", "REP1"},           {"PlateType", "PC"},
    {"Sticker", "D1"},             {"InsCo", "ACME"},              {"Certificate", "CERT"},
    {"VehPrevTitleNum", "T123"},   {"Section9", "TTL|1.00@@"},     {"Msg1", "OLD"},
    {"TransStat", "1"},            {"LeaseMail", "X"},             {"EFTAmount", "123"},
};

} // namespace

TEST(PrepareRow, HeaderValuesAndResultsOfTheLastExchange) {
    TMapHostRow row = Row(Filled);
    // Starts at a wrong level, so that the 3 below proves Apply overwrites a value already there.
    row.SetText("MarlowLevel", "0");
    TPrepareRow::Apply(row, Ctx());
    EXPECT_EQ(row.GetText("Version"), "V5000");
    EXPECT_EQ(row.GetText("StateCode"), "QZ01");
    EXPECT_EQ(row.GetText("MarlowLevel"), "3");
    EXPECT_EQ(row.GetText("CompanyCode"), "MC000001");
    EXPECT_EQ(row.GetText("UserID"), "CLERK1");
    // All four are filled beforehand, so an answer from the last exchange can't travel with the
    // new request.
    for (const char* cleared : {"Section9", "TransStat", "LeaseMail", "Msg1"})
        EXPECT_EQ(row.GetText(cleared), "") << cleared;
}

TEST(PrepareRow, GroupsClearedByTheDealsCounts) {
    struct Case {
        const char* Name;
        QList<std::pair<QString, QString>> Set;
        QStringList Cleared, Kept;
    } cases[] = {
        {"no liens", {{"LienNames", "N"}}, {"Lien1LastName", "Lien2LastName"}, {}},
        {"pending lien", {{"LienNames", "P"}}, {"Lien1LastName", "Lien2LastName"}, {}},
        {"one lien", {{"LienNames", "1"}}, {"Lien2LastName"}, {"Lien1LastName"}},
        {"other lien count", {{"LienNames", "2"}}, {}, {"Lien1LastName", "Lien2LastName"}},
        {"not leased", {{"Own1Type", "I"}}, {"LeaseName", "Lease2Name"}, {}},
        {"leased, one lessee", {{"Own1Type", "l"}, {"LeaseNames", "1"}}, {"Lease2Name"}, {"LeaseName"}},
        {"leased, no lessee", {{"Own1Type", "L"}, {"LeaseNames", "N"}}, {"LeaseName", "Lease2Name"}, {}},
        {"one owner", {{"OwnNames", "1"}}, {"Own2LastName"}, {"Own1LastName"}},
        {"two owners", {{"OwnNames", "2"}}, {}, {"Own2LastName"}},
        {"new vehicle", {{"VehicleStatus", "N"}}, {"VehPrevTitleNum"}, {}},
    };
    for (const Case& c : cases) {
        TMapHostRow row = Row(Filled + c.Set);
        TPrepareRow::Apply(row, Ctx());
        for (const QString& f : c.Cleared)
            EXPECT_EQ(row.GetText(f), "") << c.Name << ": " << f.toStdString();
        // Shows just that a value is still there, not that it is unchanged.
        for (const QString& f : c.Kept)
            EXPECT_NE(row.GetText(f), "") << c.Name << ": " << f.toStdString();
    }
}

// Matching on the first letter would go wrong here: T clears TradeMake but TR keeps it, and L
// clears the insurance and plate fields but LS leaves them. S is the one code in the table that
// clears the vehicle, and X the one that clears EFTAmount.
TEST(PrepareRow, PlateTagCodesComparedWhole) {
    struct Case {
        const char* Code;
        bool TradeMakeCleared, TitleOnlyCleared, Renewal;
    } cases[] = {
        {"N", true, false, false},  {"T", true, false, false},   {"TR", false, false, false},
        {"TI", true, false, false}, {"W", true, false, false},   {"WR", false, false, false},
        {"L", true, true, false},   {"LS", false, false, false}, {"S", false, false, true},
        {"X", false, false, false},
    };
    for (const Case& c : cases) {
        TMapHostRow row = Row(Filled + QList<std::pair<QString, QString>>{{"PlateTagCode", c.Code}});
        TPrepareRow::Apply(row, Ctx());
        EXPECT_EQ(row.GetText("TradeMake").isEmpty(), c.TradeMakeCleared) << c.Code;
        EXPECT_EQ(row.GetText("InsCo").isEmpty(), c.TitleOnlyCleared) << c.Code;
        EXPECT_EQ(row.GetText("Plate").isEmpty(), c.TitleOnlyCleared) << c.Code;
        EXPECT_EQ(row.GetText("PlateType").isEmpty(), c.TitleOnlyCleared) << c.Code;
        EXPECT_EQ(row.GetText("VehMake").isEmpty(), c.Renewal) << c.Code;
        // The QByteArray makes this a comparison of text; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(row.GetText("EFTAmount").isEmpty(), QByteArray(c.Code) == "X") << c.Code;
    }
}

// Blanking the names isn't enough, the counts have to agree with it: LienNames goes in as 1 and
// comes out as P, while OwnNames is set to 1 although both owner names are empty. The plate itself
// stays, unlike with code L.
TEST(PrepareRow, RenewalIsSentWithoutOwnerNamesVehicleAndLiens) {
    TMapHostRow row = Row(Filled + QList<std::pair<QString, QString>>{{"PlateTagCode", "S"}, {"LienNames", "1"}});
    TPrepareRow::Apply(row, Ctx());
    for (const char* f : {"Own1LastName", "Own2LastName", "VehMake", "NotaryDate", "Lien1LastName", "LeaseName"})
        EXPECT_EQ(row.GetText(f), "") << f;
    EXPECT_EQ(row.GetText("LienNames"), "P");
    EXPECT_EQ(row.GetText("OwnNames"), "1");
    EXPECT_EQ(row.GetText("VehAxle"), "0");
    EXPECT_EQ(row.GetText("Plate"), "NEW1");
}

// Plate NEW1 and RepPlate REP1 go in. Apply puts REP1 in Plate and parks NEW1 in TradeMake,
// overwriting the OLDPLATE held there. RestorePlates moves NEW1 back and leaves TradeMake empty,
// so OLDPLATE does not return.
TEST(PrepareRow, RenewalReplacementTravelsWithTheReplacementPlateAndIsRestored) {
    TMapHostRow row = Row(Filled + QList<std::pair<QString, QString>>{{"PlateTagCode", "SR"}});
    TPrepareRow::Apply(row, Ctx());
    EXPECT_EQ(row.GetText("Plate"), "REP1");
    EXPECT_EQ(row.GetText("TradeMake"), "NEW1");
    TPrepareRow::RestorePlates(row);
    EXPECT_EQ(row.GetText("Plate"), "NEW1");
    EXPECT_EQ(row.GetText("RepPlate"), "REP1");
    EXPECT_EQ(row.GetText("TradeMake"), "");
}

// An empty TradePlateType takes the whole plate type, and a fifth character also becomes the
// weight override: PCAB4 gives 4, PC gives none. When TradePlateType already holds TT it is kept
// and no override is set, even though the plate type has five characters.
TEST(PrepareRow, FiveCharacterPlateTypeGivesTheWeightOverride) {
    struct Case {
        const char *PlateType, *TradePlateType, *WantTrade, *WantOverride;
    } cases[] = {
        {"PCAB4", "", "PCAB4", "4"},
        {"PC", "", "PC", ""},
        {"PCAB4", "TT", "TT", ""},
    };
    for (const Case& c : cases) {
        TMapHostRow row = Row({{"PlateType", c.PlateType}, {"TradePlateType", c.TradePlateType}, {"PlateTagCode", "N"}});
        TPrepareRow::Apply(row, Ctx());
        EXPECT_EQ(row.GetText("TradePlateType"), c.WantTrade) << c.PlateType;
        EXPECT_EQ(row.GetText("VehWeightOverride"), c.WantOverride) << c.PlateType;
    }
}

// The override rests on TransStat 3 from the last exchange, which Apply also blanks, so it has to
// be read before it is cleared. With the year missing, or with status 1, the field stays empty.
TEST(PrepareRow, VinOverrideOnlyAfterAVinRejectOfAFullyDescribedVehicle) {
    struct Case {
        const char *Stat, *Year;
        const char* Want;
    } cases[] = {{"3", "2019", "Y"}, {"3", "", ""}, {"1", "2019", ""}};
    for (const Case& c : cases) {
        TMapHostRow row = Row({{"TransStat", c.Stat}, {"VehVIN", "1M8GDM9AXKP042789"}, {"VehYear", c.Year},
                               {"VehMake", "FORD"}, {"VehBody", "4D"}});
        TPrepareRow::Apply(row, Ctx());
        EXPECT_EQ(row.GetText("VINOverride"), c.Want) << c.Stat << " " << c.Year;
    }
}

// Both conditions are needed: letter O turns PEND into REGT but leaves RENC alone, and PEND under
// letter N stays as it is.
TEST(PrepareRow, OneStepReadyDealIsSentAsRegtUnlessTitleOnly) {
    struct Case {
        const char *Letter, *Type, *Want;
    } cases[] = {{"O", "PEND", "REGT"}, {"O", "RENC", "RENC"}, {"N", "PEND", "PEND"}};
    for (const Case& c : cases) {
        TMapHostRow row = Row({{"TransactionStatus", c.Letter}, {"TransType", c.Type}});
        TPrepareRow::Apply(row, Ctx());
        EXPECT_EQ(row.GetText("TransType"), c.Want) << c.Letter << c.Type;
    }
}

// Two equal rows differ just in the context's flag, so the flag alone accounts for the different
// result.
TEST(PrepareRow, CertificateKeptOnlyForDealers) {
    TMapHostRow dealer = Row(Filled), agent = Row(Filled);
    TPrepareRow::Apply(dealer, Ctx(true));
    TPrepareRow::Apply(agent, Ctx(false));
    EXPECT_EQ(dealer.GetText("Certificate"), "CERT");
    EXPECT_EQ(agent.GetText("Certificate"), "");
}
