/*
 * Pins down the table layouts that TMarlowLayouts builds for each table kind, since code and
 * stored data depend on exact names, positions, widths and indexes. Two tables of expected values
 * drive parameterized tests: Shapes checks every kind's name, field count and end columns, and
 * Fields checks single columns by position. The plain tests then cover rules that span columns or
 * kinds: which columns are enciphered, how host sections are ordered, how repeated groups are laid
 * out and which indexes exist. Each test builds its layouts afresh through Layout, so the tests
 * share only constants and can run in any order.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "database/catalogue/MarlowLayouts.h"

namespace {

// Layout uses this text as the name of the current version column, so the expected tables spell
// out "Ver1234" as a field name. Changing it here means changing those rows too.
const QString Ver = QStringLiteral("Ver1234");

constexpr TFieldType A = TFieldType::Alpha;
constexpr TFieldType M = TFieldType::Memo;
constexpr TFieldType I = TFieldType::Integer;
constexpr TFieldType S = TFieldType::Short;
constexpr TFieldType D = TFieldType::Date;
constexpr TFieldType L = TFieldType::Logical;
constexpr TFieldType AI = TFieldType::AutoInc;

// One expected layout in outline. First and Last pin the two ends of the field list, so together
// with Count they catch a column added, dropped or moved at either edge; the columns between are
// sampled in Fields.
struct TKindShape {
    int Type;
    // Also used as the test's name suffix, so it must be unique among the rows and hold only
    // letters, digits and underscores, as gtest requires.
    const char* Table;
    int Count;
    const char* First;
    const char* Last;
};

// Every kind: table name, field count and the two ends of its field list.
const TKindShape Shapes[] = {
    {ttCompany, "QzCompny", 34, "CompanyId", "CompL2"},
    {ttInsco, "QzInsCo", 5, "Code", "Ver1234"},
    {ttInvSel, "QzIvSelect", 8, "Ver1234", "IvEndTemplate"},
    {ttInvMask, "QzIvMask", 7, "Ver1234", "IvEndTemplate"},
    {ttLien, "QzLienhd", 16, "LienholderId", "Favorite"},
    {ttOwner, "QzOwner", 21, "OwnerId", "OwnerL1"},
    {ttDealer, "QzCrtesy", 11, "DealerId", "DealerL1"},
    {ttRlst, "QzRlst", 34, "StateCode", "Msg10"},
    {ttInvu, "QzInvu", 29, "StateCode", "Msg10"},
    {ttInvuList, "QzInvuLs", 4, "InvType", "InvReturn"},
    {ttReg, "QzRegt", 255, "Ver10A", "MarlowL2"},
    {ttReg2, "QzRegt2", 21, "Control", "Lsr_misc10"},
    {ttRegComm, "QzRegtCm", 255, "Ver10A", "MarlowL2"},
    {ttReg2Comm, "QzRegt2Cm", 21, "Control", "Lsr_misc10"},
    {ttRegPurge, "QzRegtPg", 255, "Ver10A", "MarlowL2"},
    {ttReg2Purge, "QzRegt2Pg", 21, "Control", "Lsr_misc10"},
    {ttRegImport, "QzRegImport", 255, "Ver10A", "MarlowL2"},
    {ttReg2Import, "QzReg2Import", 21, "Control", "Lsr_misc10"},
    {ttInquiry, "QzInq", 254, "Ver10A", "Section9"},
    {ttInqReg, "QzInqReg", 254, "Ver10A", "Section9"},
    {ttInqArchive, "QzInqArc", 254, "Ver10A", "Section9"},
    {ttConsDealer, "QzCnsdlr", 6, "DealerId", "SalesTaxNo"},
    {ttDefaultTemplates, "QzDfTmpl", 3, "Id", "Type"},
    {ttDefaults, "QzDefault", 4, "TemplateId", "DefaultValue"},
    {ttIvMaster, "QzIvMaster", 15, "MasterIdCode", "IvClerk"},
    {ttIvDetail, "QzIvDetail", 16, "DetailIdCode", "IvClerk"},
    {ttStations, "QzStations", 4, "IvStationIdCode", "IvTerminalId"},
    {ttLogo, "QzLogo", 3, "LogoId", "Default"},
    {ttLogoBck, "QzLogoBck", 3, "LogoId", "Default"},
    {ttNivaPos, "NivaPos", 12, "IvPoNumber", "IvLineModFlag"},
    {ttNivaPosWip, "NivaPosWip", 7, "IvTagCode", "IvCount"},
    {ttNivaInvPos, "NivaInvPos", 5, "IvTagCode", "IvStandardPack"},
    {ttNivaPosTmp, "NivaPosTmp", 5, "IvTagCode", "InvReturn"},
    {ttNivaInvxList, "NivaInvxlist", 19, "IvTagCode", "Msg10"},
    {ttInvPoComm, "InvPoComm", 69, "StateCode", "Msg10"},
    {ttKpxAcctgIntrfc, "KpxAcctgIntrfc", 17, "CMF", "FileVersion"},
    {ttRrAcctgIntrfc, "RrAcctgIntrfc", 19, "CMF", "FileVersion"},
    {ttAIPostTmpltDef, "AIPostTmpltDef", 16, "SeqNo", "FileVersion"},
    {ttAIPostTmpltHdr, "AIPostTmpltHdr", 17, "CMF", "FileVersion"},
    {ttAIPostTmpltDtl, "AIPostTmpltDtl", 48, "CMF", "FileVersion"},
    {ttAIPostStatus, "AIPostStatus", 21, "VoucherSeqDate", "MarlowDocReply"},
    {ttBody, "QzBody", 4, "Ver1234", "VehType"},
    {ttBodyMap, "QzBodMap", 3, "PolkBodyCode", "Ver1234"},
    {ttMake, "QzMake", 5, "MarlowName", "Ver1234"},
    {ttMakeMap, "QzMakMap", 3, "PolkMakeCode", "Ver1234"},
    {ttQADebitFee, "QzQADebitFee", 20, "CompanyCode", "Dealer"},
};

// Has no state of its own; it only binds TKindShape as the parameter type for TEST_P.
class KindShape : public ::testing::TestWithParam<TKindShape> {};

TEST_P(KindShape, HasItsTableNameCountAndEnds) {
    const TKindShape& k = GetParam();
    const TTableDef def = TMarlowLayouts::Layout(k.Type, Ver);
    EXPECT_EQ(def.Name, QString::fromLatin1(k.Table));
    // Fatal on purpose: first() and last() below need a list that is not empty, and every expected
    // count is above zero.
    ASSERT_EQ(def.Fields.size(), k.Count);
    EXPECT_EQ(def.Fields.first().Name, QString::fromLatin1(k.First));
    EXPECT_EQ(def.Fields.last().Name, QString::fromLatin1(k.Last));
    // Names are compared in lower case, so two columns that differ only in case, such as Msg1 and
    // MSG1, count as duplicates.
    QSet<QString> seen;
    for (const TFieldDef& f : def.Fields) {
        EXPECT_FALSE(seen.contains(f.Name.toLower())) << "duplicate " << f.Name.toStdString();
        seen.insert(f.Name.toLower());
        // An Alpha column needs a width of at least one character; the other types, Memo aside,
        // have no size rule here.
        if (f.Type == TFieldType::Alpha) {
            EXPECT_GT(f.Size, 0) << f.Name.toStdString();
        }
        // A memo's Size takes one of two values: 1, as in Own1ID of ttReg, or 240, as in
        // StartWIPRequest of ttAIPostStatus.
        if (f.Type == TFieldType::Memo) {
            EXPECT_TRUE(f.Size == 1 || f.Size == 240) << f.Name.toStdString();
        }
        // Zero is for columns outside the host sections. The upper limit of 9 also matters to the
        // section count further down, which uses HostSection as an index into an array of ten.
        EXPECT_TRUE(f.HostSection >= 0 && f.HostSection <= 9);
    }
}

// Naming each instance after its table makes a failure readable, for example
// AllKinds/KindShape.HasItsTableNameCountAndEnds/QzCompny.
INSTANTIATE_TEST_SUITE_P(AllKinds, KindShape, ::testing::ValuesIn(Shapes),
                         [](const auto& info) { return std::string(info.param.Table); });

TEST(Layouts, EveryKindIsCovered) {
    // A new kind raises MarlowTableTypeCount and fails here until it has a row in Shapes.
    EXPECT_EQ(int(std::size(Shapes)), MarlowTableTypeCount);
    // Kinds run from 0 to 45, so 46 and -1 lie just outside both ends. Such a number gives a
    // layout without fields, which callers can test for, instead of an error.
    EXPECT_TRUE(TMarlowLayouts::Layout(46, Ver).Fields.isEmpty());
    EXPECT_TRUE(TMarlowLayouts::Layout(-1, Ver).Fields.isEmpty());
}

// One expected column, found by its position and then compared in every other property. Section is
// the expected HostSection, with 0 for a column that belongs to none.
struct TFieldCase {
    int Type;
    int No; // 1-based position
    const char* Name;
    TFieldType FieldType;
    int Size;
    int Section;
    bool Encrypted;
};

// Positions, types, widths and host sections sampled across the layouts, with the places that
// are easy to get wrong (widths that break a pattern, version columns, Date and memo fields).
const TFieldCase Fields[] = {
    {ttReg, 1, "Ver10A", A, 1, 0, false},
    {ttReg, 2, "CompanyCode", A, 8, 1, false},
    {ttReg, 3, "Control", A, 8, 5, false},
    {ttReg, 4, "TransactionStatus", A, 1, 0, false},
    {ttReg, 20, "UnUsed", A, 9, 0, false},
    {ttReg, 26, "Own1ID", M, 1, 2, true},
    {ttReg, 45, "OwnChg2", A, 2, 2, false},
    {ttReg, 58, "OwnLocCity", M, 1, 2, true},
    {ttReg, 64, "Own1TimeCity", M, 1, 2, true},
    {ttReg, 71, "LienNames", A, 1, 3, false},
    {ttReg, 89, "Lien1Amount", M, 1, 3, true},
    {ttReg, 101, "LeaseName", A, 45, 4, false},
    {ttReg, 124, "Lease1MiddleName", M, 1, 4, true},
    {ttReg, 131, "Lease2MiddleName", A, 20, 4, false},
    {ttReg, 132, "Lease2DOB", A, 10, 4, false},
    {ttReg, 142, "VehicleStatus", A, 1, 5, false},
    {ttReg, 153, "TradeTitle", A, 20, 5, false},
    {ttReg, 166, "Certificate", A, 22, 5, false},
    {ttReg, 167, "VehType", A, 2, 6, false},
    {ttReg, 171, "VehVIN", A, 30, 6, false},
    {ttReg, 202, "EmissionsDoc", A, 20, 6, false},
    {ttReg, 203, "PlateIssueDate", A, 8, 7, false},
    {ttReg, 213, "TitleFee", A, 4, 7, false},
    {ttReg, 231, "Fee6", A, 9, 7, false},
    {ttReg, 232, "Msg1", A, 80, 8, false},
    {ttReg, 242, "Section9", M, 1, 9, false},
    {ttReg, 243, "Mark", A, 1, 0, false},
    {ttReg, 244, "Version", A, 5, 1, false},
    {ttReg, 245, "BatchSeq", A, 8, 1, false},
    {ttReg, 246, "PlateId", I, 0, 0, false},
    {ttReg, 248, "UnstickerId", I, 0, 0, false},
    {ttReg, 249, "ProcessingDate", D, 0, 0, false},
    {ttReg, 254, "MarlowL1", A, 45, 0, false},
    {ttReg2, 1, "Control", A, 8, 5, false},
    {ttReg2, 11, "Own_misc10", A, 45, 2, false},
    {ttReg2, 12, "Lsr_misc1", A, 45, 4, false},
    {ttInquiry, 3, "Reference", A, 30, 3, false},
    {ttInquiry, 15, "EFTDate", A, 10, 0, false},
    {ttInquiry, 19, "MarlowLevel", A, 1, 1, false},
    {ttInquiry, 20, "ReasonCode", A, 2, 2, false},
    {ttInquiry, 28, "Request", M, 1, 3, true},
    {ttInquiry, 36, "DealerNum", A, 44, 4, false},
    {ttInquiry, 56, "CustomerID", M, 1, 4, true},
    {ttInquiry, 59, "NumOwners1", A, 2, 4, false},
    {ttInquiry, 61, "GarageJur1", A, 45, 4, false},
    {ttInquiry, 70, "PlateStatus1", A, 13, 4, false},
    {ttInquiry, 71, "NumOwners2", A, 2, 4, false},
    {ttInquiry, 178, "PlateStatus10", A, 13, 4, false},
    {ttInquiry, 179, "OwnDL1", M, 1, 5, true},
    {ttInquiry, 183, "OwnLine1", A, 58, 5, false},
    {ttInquiry, 193, "Lien1Date", A, 8, 6, false},
    {ttInquiry, 224, "InsCode", A, 8, 6, false},
    {ttInquiry, 228, "Cond1", A, 35, 7, false},
    {ttInquiry, 247, "Msg10", A, 80, 8, false},
    {ttInquiry, 248, "TransferOption", A, 1, 0, false},
    {ttInquiry, 254, "Section9", M, 1, 9, true},
    {ttCompany, 1, "CompanyId", S, 0, 0, false},
    {ttCompany, 7, "DMVLicense", A, 11, 0, false},
    {ttCompany, 21, "OvernightDone", L, 0, 0, false},
    {ttCompany, 33, "CompL1", A, 80, 0, false},
    {ttInsco, 2, "Name", A, 40, 0, false},
    {ttLien, 2, "Ver1234", A, 1, 0, false},
    {ttLien, 12, "CustNo", A, 10, 0, false},
    {ttConsDealer, 2, "Ver54A", A, 1, 0, false},
    {ttDefaults, 4, "DefaultValue", A, 255, 0, false},
    {ttQADebitFee, 6, "OwnerId", M, 1, 0, true},
    {ttMake, 2, "FullName", A, 13, 0, false},
    {ttMake, 4, "NonAllowable", A, 14, 0, false},
    {ttRlst, 16, "RegCertFee", A, 15, 1, false},
    {ttRlst, 19, "UnUsed", A, 9, 1, false},
    {ttRlst, 21, "FromDate", A, 8, 2, false},
    {ttRlst, 23, "ControlBlob", M, 1, 3, false},
    {ttRlst, 24, "PlateTagCode", A, 2, 7, false},
    {ttRlst, 25, "Msg1", A, 80, 8, false},
    {ttInvu, 8, "DMVDate", D, 0, 1, false},
    {ttInvu, 14, "INVUList", M, 1, 2, false},
    {ttInvu, 15, "LienSection3", A, 1, 0, false},
    {ttInvPoComm, 8, "DMVDate", A, 8, 1, false},
    {ttInvPoComm, 14, "PO1Status", A, 1, 2, false},
    {ttInvPoComm, 51, "PO10", A, 8, 2, false},
    {ttInvPoComm, 53, "PO10Open", A, 1, 2, false},
    {ttInvPoComm, 54, "INVUList", M, 1, 3, false},
    {ttInvPoComm, 59, "PlateSection7", A, 1, 0, false},
    {ttInvPoComm, 60, "Msg1", A, 80, 8, false},
    {ttIvMaster, 1, "MasterIdCode", AI, 0, 0, false},
    {ttIvMaster, 13, "IvRcvdDate", D, 0, 0, false},
    {ttIvDetail, 6, "IvSerial", A, 10, 0, false},
    {ttIvDetail, 15, "IvModDate", D, 0, 0, false},
    {ttStations, 1, "IvStationIdCode", AI, 0, 0, false},
    {ttNivaPos, 11, "IvForceClose", L, 0, 0, false},
    {ttNivaPosTmp, 4, "IvStatus", A, 10, 0, false},
    {ttNivaInvxList, 8, "StationID", A, 8, 0, false},
    {ttKpxAcctgIntrfc, 7, "LoginPassword", M, 1, 0, false},
    {ttKpxAcctgIntrfc, 13, "ProductServerPassword", M, 1, 0, false},
    {ttRrAcctgIntrfc, 10, "PortNumber", A, 15, 0, false},
    {ttAIPostTmpltDef, 14, "Protected", L, 0, 0, false},
    {ttAIPostTmpltDtl, 7, "Amount1", A, 30, 0, false},
    {ttAIPostTmpltDtl, 39, "QualifierValue5", I, 0, 0, false},
    {ttAIPostTmpltDtl, 40, "Unused1", A, 20, 0, false},
    {ttAIPostStatus, 11, "ErrorMessage", M, 1, 0, false},
    {ttAIPostStatus, 12, "StartWIPRequest", M, 240, 0, false},
    {ttAIPostStatus, 21, "MarlowDocReply", M, 240, 0, false},
    // At least one row for every layout, with its first or odd-typed columns.
    {ttCompany, 6, "DMVCode", A, 9, 0, false},
    {ttCompany, 22, "UseAutoControl", L, 0, 0, false},
    {ttInsco, 1, "Code", A, 5, 0, false},
    {ttInsco, 5, "Ver1234", A, 1, 0, false},
    {ttInvSel, 2, "IvSelectIdCode", I, 0, 0, false},
    {ttInvMask, 1, "Ver1234", A, 1, 0, false},
    {ttInvMask, 5, "IvDescription", A, 40, 0, false},
    {ttOwner, 1, "OwnerId", S, 0, 0, false},
    {ttOwner, 17, "OwnerType", A, 1, 0, false},
    {ttOwner, 18, "OwnerIDNo", M, 1, 0, true},
    {ttOwner, 19, "OwnerS1", A, 15, 0, false},
    {ttDealer, 1, "DealerId", S, 0, 0, false},
    {ttDealer, 7, "ZIP", A, 12, 0, false},
    {ttDealer, 11, "DealerL1", A, 80, 0, false},
    {ttInvuList, 2, "InvSerial", A, 17, 0, false},
    {ttConsDealer, 1, "DealerId", S, 0, 0, false},
    {ttConsDealer, 5, "CMFNo", A, 14, 0, false},
    {ttDefaultTemplates, 1, "Id", I, 0, 0, false},
    {ttDefaultTemplates, 2, "Description", A, 100, 0, false},
    {ttLogo, 1, "LogoId", A, 50, 0, false},
    {ttLogo, 2, "Path", A, 255, 0, false},
    {ttLogoBck, 2, "Path", A, 255, 0, false},
    {ttIvMaster, 2, "IvSelectID", I, 0, 0, false},
    {ttIvMaster, 14, "IvModDate", D, 0, 0, false},
    {ttIvDetail, 1, "DetailIdCode", AI, 0, 0, false},
    {ttIvDetail, 3, "IvMasterID", I, 0, 0, false},
    {ttIvDetail, 12, "IvRcvdDate", D, 0, 0, false},
    {ttStations, 2, "Name", A, 35, 0, false},
    {ttNivaPosWip, 3, "IvQtyOnHand", I, 0, 0, false},
    {ttNivaInvPos, 5, "IvStandardPack", I, 0, 0, false},
    {ttRrAcctgIntrfc, 8, "LoginPassword", M, 1, 0, false},
    {ttAIPostTmpltDef, 1, "SeqNo", I, 0, 0, false},
    {ttAIPostTmpltDef, 13, "Characteristics", A, 50, 0, false},
    {ttAIPostTmpltHdr, 4, "SourceCo", I, 0, 0, false},
    {ttAIPostTmpltHdr, 17, "FileVersion", A, 10, 0, false},
    {ttBody, 1, "Ver1234", A, 1, 0, false},
    {ttBody, 2, "MarlowName", A, 3, 0, false},
    {ttBodyMap, 1, "PolkBodyCode", A, 2, 0, false},
    {ttBodyMap, 3, "Ver1234", A, 1, 0, false},
    {ttMakeMap, 1, "PolkMakeCode", A, 4, 0, false},
    {ttMakeMap, 3, "Ver1234", A, 1, 0, false},
    {ttQADebitFee, 2, "Ver10A", A, 1, 0, false},
    {ttQADebitFee, 19, "QAFee", A, 4, 0, false},
    {ttInvu, 19, "PlateSection7", A, 1, 0, false},
    {ttRlst, 34, "Msg10", A, 80, 8, false},
};

// Binds TFieldCase as the parameter type; each row of Fields becomes one test.
class FieldAt : public ::testing::TestWithParam<TFieldCase> {};

TEST_P(FieldAt, MatchesTheLayout) {
    const TFieldCase& c = GetParam();
    const TTableDef def = TMarlowLayouts::Layout(c.Type, Ver);
    // Stops before the access below can run past the end. No counts from 1 and the list from 0, so
    // in ttReg position 3 reads Fields[2], which is Control.
    ASSERT_LE(c.No, def.Fields.size());
    const TFieldDef& f = def.Fields[c.No - 1];
    EXPECT_EQ(f.Name, QString::fromLatin1(c.Name));
    // The enum values are compared as integers, so a mismatch prints as two plain numbers.
    EXPECT_EQ(int(f.Type), int(c.FieldType)) << c.Name;
    EXPECT_EQ(f.Size, c.Size) << c.Name;
    EXPECT_EQ(f.HostSection, c.Section) << c.Name;
    EXPECT_EQ(f.Encrypted, c.Encrypted) << c.Name;
}

// The name joins table and position, such as QzRegt_26. gtest refuses duplicate names, so a
// position may be sampled only once per table.
INSTANTIATE_TEST_SUITE_P(Samples, FieldAt, ::testing::ValuesIn(Fields), [](const auto& info) {
    return MarlowTableName(info.param.Type).toStdString() + "_" + std::to_string(info.param.No);
});

// Returns the column names in layout order; callers depend on that order, comparing the whole list
// or slicing it by position.
QStringList Names(int type) {
    QStringList names;
    for (const TFieldDef& f : TMarlowLayouts::Layout(type, Ver).Fields)
        names << f.Name;
    return names;
}

TEST(Layouts, EncipheredColumnsAreExactlyThePersonalIdentifiers) {
    // The expected list is not in layout order, so both lists are sorted by the same
    // case-insensitive rule and only membership is compared.
    QStringList reg = TMarlowLayouts::EncryptedColumns(TMarlowLayouts::Layout(ttReg, Ver));
    QStringList expected{"InsAgent", "Lease1Id",   "Lease2Id",     "Lease1MiddleName", "Lien1Amount",
                         "Lien2Amount", "InsEffDate", "InsExpDate", "OwnLocCity",      "Own1TimeCity",
                         "Own1ID",   "OwnSupp1",   "Own2ID",       "OwnSupp2"};
    reg.sort(Qt::CaseInsensitive);
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(reg, expected);
    // No sorting here: the result must come in layout order, which the sampled positions confirm
    // with Request at 28, CustomerID at 56, OwnDL1 at 179 and Section9 at 254.
    EXPECT_EQ(TMarlowLayouts::EncryptedColumns(TMarlowLayouts::Layout(ttInqArchive, Ver)),
              (QStringList{"Request", "CustomerID", "OwnDL1", "OwnDL2", "Section9"}));
    // Owner identifiers outside the deal tables are personal data too.
    EXPECT_EQ(TMarlowLayouts::EncryptedColumns(TMarlowLayouts::Layout(ttOwner, Ver)), QStringList{"OwnerIDNo"});
    EXPECT_EQ(TMarlowLayouts::EncryptedColumns(TMarlowLayouts::Layout(ttQADebitFee, Ver)), QStringList{"OwnerId"});
    for (int t = 0; t < MarlowTableTypeCount; ++t) {
        // The skipped range relies on the numeric order of the kind constants: a kind numbered
        // between ttReg and ttInqArchive escapes this check. Outside it, the two kinds tested just
        // above are the only ones allowed to have enciphered columns.
        if ((t >= ttReg && t <= ttInqArchive) || t == ttOwner || t == ttQADebitFee)
            continue;
        EXPECT_TRUE(TMarlowLayouts::EncryptedColumns(TMarlowLayouts::Layout(t, Ver)).isEmpty())
            << MarlowTableName(t).toStdString();
    }
}

// Uses the purge table, so the rule is also held for a sibling of ttReg, whose columns are listed
// one by one in the previous test.
TEST(Layouts, RegistrationFamilyMemoFieldsAllEncipheredButSection9) {
    for (const TFieldDef& f : TMarlowLayouts::Layout(ttRegPurge, Ver).Fields) {
        if (f.Type == TFieldType::Memo) {
            // Compares two booleans, so it checks both directions: Own1ID must be enciphered (true
            // and true) and Section9 must not be (false and false). The inquiry tables differ,
            // since their Section9 is enciphered.
            EXPECT_EQ(f.Encrypted, f.Name != "Section9") << f.Name.toStdString();
        }
    }
}

// Builds the full list of 1 + 10 + 10 = 21 names, the count Shapes gives for this kind. Own_misc10
// therefore stands at position 11 and Lsr_misc1 at 12.
TEST(Layouts, CompanionFieldsInOrder) {
    QStringList expected{"Control"};
    for (int i = 1; i <= 10; ++i)
        expected << QString("Own_misc%1").arg(i);
    for (int i = 1; i <= 10; ++i)
        expected << QString("Lsr_misc%1").arg(i);
    EXPECT_EQ(Names(ttReg2Import), expected);
}

TEST(Layouts, HostSectionsOfTheRegistrationRowAscendWithinEachBlock) {
    // The host record takes the columns of one section in layout order; a section never
    // resumes after a later one has begun (the local columns aside).
    int last = 0;
    for (const TFieldDef& f : TMarlowLayouts::Layout(ttReg, Ver).Fields) {
        // These three columns stand apart from their section's block and would break the order.
        // Control belongs to section 5 but is third in the row, so last would jump to 5 and the
        // section 1 columns after it would fail. Version and BatchSeq belong to section 1 but
        // follow Section9.
        if (f.HostSection == 0 || f.Name == "Control" || f.Name == "Version" || f.Name == "BatchSeq")
            continue;
        // Equal values are allowed because a section spans many neighbouring columns; only a step
        // back fails.
        EXPECT_GE(f.HostSection, last) << f.Name.toStdString();
        last = f.HostSection;
    }
    // Count per section as the host record's title table has them (companion columns aside).
    int perSection[10] = {};
    for (const TFieldDef& f : TMarlowLayouts::Layout(ttReg, Ver).Fields)
        ++perSection[f.HostSection];
    // The ten expected counts add up to 255, the field count of ttReg in Shapes, so a column added
    // or moved to another section changes at least one of them.
    EXPECT_EQ(perSection[1], 18); // 16 header columns + Version, BatchSeq
    EXPECT_EQ(perSection[2], 50);
    EXPECT_EQ(perSection[3], 30);
    EXPECT_EQ(perSection[4], 41);
    // Control is one of these 26; the other 25 are the block from VehicleStatus at position 142 to
    // Certificate at 166.
    EXPECT_EQ(perSection[5], 26);
    EXPECT_EQ(perSection[6], 36);
    EXPECT_EQ(perSection[7], 29);
    EXPECT_EQ(perSection[8], 10);
    EXPECT_EQ(perSection[9], 1);
    // Section 0 collects the columns outside the host sections, such as TransactionStatus, Mark
    // and PlateId.
    EXPECT_EQ(perSection[0], 14);
}

TEST(Layouts, InventoryMessageHasTenOrderGroups) {
    const QStringList names = Names(ttInvPoComm);
    for (int n = 1; n <= 10; ++n) {
        // Thirteen columns come before the first group and each group takes four. For n = 1 the
        // base is 13, which is position 14, PO1Status. For n = 10 it is 49, so the group fills
        // positions 50 to 53 and INVUList follows at 54.
        const int base = 13 + (n - 1) * 4;
        EXPECT_EQ(names.mid(base, 4), (QStringList{QString("PO%1Status").arg(n), QString("PO%1").arg(n),
                                                    QString("PO%1Date").arg(n), QString("PO%1Open").arg(n)}));
    }
}

TEST(Layouts, VersionColumnsAndIndexes) {
    // HasField looks for the name passed to Layout, so a version column with a fixed name, such as
    // Ver10A, does not count as the current one. HasCurrentVersionColumn must give the same answer
    // for every kind.
    for (int t = 0; t < MarlowTableTypeCount; ++t)
        EXPECT_EQ(TMarlowLayouts::Layout(t, Ver).HasField(Ver), TMarlowLayouts::HasCurrentVersionColumn(t))
            << MarlowTableName(t).toStdString();

    const TTableDef def = TMarlowLayouts::Layout(ttAIPostTmpltDef, Ver);
    // Fatal, since the checks below read Indexes[0] and Indexes[1].
    ASSERT_EQ(def.Indexes.size(), 2);
    EXPECT_TRUE(def.Indexes[0].Primary && def.Indexes[0].Unique);
    EXPECT_TRUE(def.Indexes[0].Name.isEmpty());
    EXPECT_EQ(def.Indexes[0].Fields, QStringList{"SeqNo"});
    EXPECT_EQ(def.Indexes[1].Name, "DisplayDescriptionIndex");
    EXPECT_EQ(def.Indexes[1].Fields, (QStringList{"ElementType", "DisplayDescription"}));
    EXPECT_TRUE(def.Indexes[1].CaseInsensitive);

    const TTableDef status = TMarlowLayouts::Layout(ttAIPostStatus, Ver);
    ASSERT_EQ(status.Indexes.size(), 2);
    EXPECT_EQ(status.Indexes[1].Name, "VoucherDateIndex");

    // Totals over all kinds, so a change in a layout that no other test examines still shows up.
    int indexed = 0, required = 0;
    for (int t = 0; t < MarlowTableTypeCount; ++t) {
        const TTableDef d = TMarlowLayouts::Layout(t, Ver);
        // Counts layouts that have an index, not the indexes themselves: ttAIPostStatus has two
        // and adds one.
        indexed += d.Indexes.isEmpty() ? 0 : 1;
        for (const TFieldDef& f : d.Fields)
            required += f.Required ? 1 : 0;
    }
    EXPECT_EQ(indexed, 14);
    // The single required column is SeqNo of ttAIPostTmpltDef, which the last line of this test
    // confirms.
    EXPECT_EQ(required, 1);
    // Deals and purged deals are looked up by temporary-tag certificate and by the send's
    // mark (the deals waiting for recovery), exactly as stored.
    for (int kind : {int(ttReg), int(ttRegPurge)}) {
        const TTableDef deals = TMarlowLayouts::Layout(kind, Ver);
        // Two indexes are checked here; the third is ControlIndex, which the loop further down
        // expects at the end of the list.
        ASSERT_EQ(deals.Indexes.size(), 3);
        EXPECT_EQ(deals.Indexes[0].Name, "WarrantyIndex");
        EXPECT_EQ(deals.Indexes[0].Fields, QStringList{"Warranty"});
        EXPECT_EQ(deals.Indexes[1].Name, "MarkIndex");
        // The index is built on Marlow3, although ttReg also has a column called Mark. Code that
        // searches by the mark must use Marlow3 to benefit from it.
        EXPECT_EQ(deals.Indexes[1].Fields, QStringList{"Marlow3"});
        for (const TIndexDef& index : {deals.Indexes[0], deals.Indexes[1]})
            EXPECT_FALSE(index.CaseInsensitive || index.Unique || index.Primary) << index.Name.toStdString();
    }
    // Every deal table and companion table is searched by control number, exactly as stored
    // and without uniqueness (stored rows may repeat one).
    for (int kind = ttReg; kind <= ttReg2Import; ++kind) {
        const TTableDef deals = TMarlowLayouts::Layout(kind, Ver);
        ASSERT_FALSE(deals.Indexes.isEmpty()) << MarlowTableName(kind).toStdString();
        // ControlIndex is found by being last, not by a fixed place, because the number of indexes
        // differs: in ttReg it is Indexes[2]. An index appended after it would fail here.
        const TIndexDef& control = deals.Indexes.back();
        EXPECT_EQ(control.Name, "ControlIndex");
        EXPECT_EQ(control.Fields, QStringList{"Control"});
        EXPECT_FALSE(control.CaseInsensitive || control.Unique || control.Primary);
    }
    EXPECT_TRUE(def.Fields[0].Required);
}

// Expected indexes of one kind. Primary is a single field name because these primary indexes cover
// one column, while a secondary index may cover several, in the order listed.
struct TIndexCase {
    int Type;
    const char* Primary;
    const char* SecondaryName; // nullptr: no secondary index
    QStringList SecondaryFields;
};

// The five indexed kinds: an unnamed unique primary index on one field, and at most one
// case-insensitive secondary index.
const TIndexCase Indexes[] = {
    {ttAIPostTmpltDef, "SeqNo", "DisplayDescriptionIndex", {"ElementType", "DisplayDescription"}},
    {ttAIPostStatus, "VoucherSeqDate", "VoucherDateIndex", {"VoucherDate"}},
    {ttBodyMap, "PolkBodyCode", nullptr, {}},
    {ttMake, "MarlowName", nullptr, {}},
    {ttMakeMap, "PolkMakeCode", nullptr, {}},
};

TEST(Layouts, IndexesOfTheIndexedKinds) {
    for (const TIndexCase& c : Indexes) {
        const TTableDef def = TMarlowLayouts::Layout(c.Type, Ver);
        // Converted once because gtest messages can stream a std::string but not a QString.
        const std::string table = MarlowTableName(c.Type).toStdString();
        // The exact count also protects the reads below: Indexes[1] is touched only when a
        // secondary index is expected.
        ASSERT_EQ(def.Indexes.size(), c.SecondaryName ? 2 : 1) << table;
        const TIndexDef& primary = def.Indexes[0];
        EXPECT_TRUE(primary.Primary && primary.Unique) << table;
        EXPECT_TRUE(primary.Name.isEmpty()) << table;
        EXPECT_EQ(primary.Fields, QStringList{QString::fromLatin1(c.Primary)}) << table;
        // An index may name only columns its table has, so the primary field is looked up here and
        // each secondary field below.
        EXPECT_TRUE(def.HasField(c.Primary)) << table;
        if (c.SecondaryName) {
            const TIndexDef& secondary = def.Indexes[1];
            EXPECT_FALSE(secondary.Primary) << table;
            EXPECT_EQ(secondary.Name, QString::fromLatin1(c.SecondaryName)) << table;
            EXPECT_EQ(secondary.Fields, c.SecondaryFields) << table;
            EXPECT_TRUE(secondary.CaseInsensitive) << table;
            for (const QString& f : c.SecondaryFields)
                EXPECT_TRUE(def.HasField(f)) << table << " " << f.toStdString();
        }
    }
}

// These layouts come from functions of their own, without a kind number or a version name, so the
// loops over MarlowTableTypeCount never reach them.
TEST(Layouts, TablesBesideTheKinds) {
    const TTableDef suspense = TMarlowLayouts::SuspenseRptLayout();
    EXPECT_EQ(suspense.Name, "QzSuspenseRpt");
    ASSERT_EQ(suspense.Fields.size(), 20);
    // Positions count from 0 here, unlike in Fields. Ver10A is 8 wide in this table but only 1 in
    // ttReg, so its width cannot be carried over by name.
    EXPECT_EQ(suspense.Fields[1].Name, "Ver10A");
    EXPECT_EQ(suspense.Fields[1].Size, 8);
    EXPECT_EQ(suspense.Fields[16].Name, "TitleComment");
    EXPECT_EQ(suspense.Fields[16].Size, 189);

    const TTableDef zip = TMarlowLayouts::ZipCodesLayout();
    EXPECT_EQ(zip.Name, "ZipCodes");
    // Only the presence of these four columns is required; their order and types are left open.
    for (const char* name : {"ZipCode", "City", "State", "County"})
        EXPECT_TRUE(zip.HasField(name)) << name;
    EXPECT_EQ(TMarlowLayouts::StateCodesLayout().Name, "QzStateCds");
}

// A file name is the table name plus ".db", and a kind outside the range gives an empty string.
// The way back drops the extension in either case but keeps the letters of the name as they came,
// so QZREGT.DB gives QZREGT; a name without an extension passes unchanged.
TEST(Layouts, FileNames) {
    EXPECT_EQ(MarlowTableFileName(ttReg), "QzRegt.db");
    EXPECT_EQ(MarlowTableFileName(ttNivaInvxList), "NivaInvxlist.db");
    EXPECT_EQ(MarlowTableFileName(46), QString());
    EXPECT_EQ(TableNameOfFile("QZREGT.DB"), "QZREGT");
    EXPECT_EQ(TableNameOfFile("QzRegt"), "QzRegt");
}

} // namespace
