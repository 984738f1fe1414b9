/*
 * Checks how form definition rows and a deal record become the key and value pairs that fill a
 * state form. Build writes the rows as a definition file, opens the company and deal tables
 * through a fresh builder with its hooks set, and returns the pairs as one string, leaving the
 * error texts in a fixture member. A large table runs the field codes against the fixture deal,
 * and later tests cover what carries over between rows, bad data and the shipped registration
 * form.
 */
#include <set>

#include "StateFormsFixture.h"
#include "database/crypto/EncQuery.h"
#include "reports/stateforms/DmvPrint.h"
#include "reports/stateforms/KVBuilder2.h"
#include "reports/stateforms/KVList.h"
#include "reports/stateforms/PdfInfo.h"
#include "reports/stateforms/StateFormsServices.h"
#include "reports/stateforms/StateFormsText.h"
#include "reports/stateforms/formset/FormSetWriter.h"

namespace {
class KVBuilderTest : public TDealStationTest {
protected:
    void SetUp() override {
        TDealStationTest::SetUp();
        // These two columns supply the address for the Trailer rule, which is expected to give "5
        // LOT LN SPRINGFIELD IL".
        AddDealColumn("VehSitusAddr1", "5 LOT LN");
        AddDealColumn("VehSitusCity", "SPRINGFIELD");
    }

    // Runs the builder over a definition of the given rows; the pairs as "key=value" joined by
    // "|", the error texts in Errors.
    QString Build(const QStringList& rows) {
        QStringList lines{"GroupName,EFormFieldName,SubGroupName,Caption,TableName,DataName,StaticVal,FieldCode,Checked"};
        lines += rows;
        // The file is rewritten on every call, so one test can build several definitions in turn.
        WriteFile(TempPath("t.rptd"), lines.join("\r\n").toLatin1() + "\r\n");
        TPdfInfo info;
        info.CompanyHow = EH_ByCMF;
        info.SetCompanyCMF("DLR00001");
        info.SetCompanyDBN(DataPath());
        info.SetCompanySRC("QzCompny.db");
        info.SetQueryTBLS(TblsPath());
        info.SetQueryDBN(CompanyPath());
        info.SetQuerySRC("QzRegt.db");
        // The control number picks the deal row. A deal stored under another number is simply not
        // found, which the last test makes use of.
        info.SetControl("000123");
        info.SetRptDefLfn(TempPath("t.rptd"));
        TEncQuery company, deal;
        TKVBuilder2 builder;
        // Errors holds the texts of the latest Build only, so a test has to check them before it
        // builds again.
        Errors.clear();
        builder.OnError = [this](const QString& e) { Errors << e; };
        builder.OnDecrypt = &TDmvPrint::ReadDealField;
        // County is copied into the builder here, so a test that wants other county texts must
        // replace it before it calls Build.
        builder.OnHelpCounty = County;
        // The fixed answer "P" decides the Acquired case: the member whose static text is P turns
        // On and the one with G turns Off.
        builder.OnAcquired = [](TEncQuery&, const QString&) { return QStringLiteral("P"); };
        // The added 9 proves that ParseDL splits the decoded text and not the raw column, since
        // the second member must receive it.
        builder.OnDecodeDL = [](TEncQuery& q, const QString& c) { return q.FieldByName(c).AsString() + "9"; };
        builder.StateCode = "IL";
        // A fixed day keeps the CurrentDate rule testable: it must give 12/17/2026 whenever the
        // test runs.
        builder.Today = QDate(2026, 12, 17);
        EXPECT_TRUE(builder.OpenDatasets(info, company, deal));
        TKVList kvl;
        builder.BuildKVList(kvl);
        // The builder's own count must agree with the number of texts it reported, so an error can
        // be neither counted silently nor reported uncounted.
        EXPECT_EQ(builder.Errors(), Errors.size());
        QStringList pairs;
        for (int i = 0; i < kvl.Count(); ++i)
            pairs << kvl.GetItem(i).Key() + "=" + kvl.GetItem(i).Value();
        return pairs.join('|');
    }
    // One row of group G: field F with table, data, static and code.
    static QString Row(const QString& f, const QString& code, const QString& t = "", const QString& d = "",
                       const QString& s = "", const QString& sub = "", const QString& caption = "") {
        // The arguments are not in file order: the code comes second here but is the eighth
        // column, so later code finds it at index 7. Nothing is quoted, so a comma in an argument
        // would shift the columns after it. Checked is fixed at 1; a test for unchecked rows has
        // to write its row by hand.
        return QStringList{"G", f, sub, caption, t, d, s, code, "1"}.join(',');
    }
    // Makes rows named head1 to headN whose sub-group is the head itself. That link is how a group
    // or parse rule finds the members to fill: ParsePhone on "P" writes 217 to P1 and 555-1234 to
    // P2.
    static QStringList Members(const QString& head, int n, const QString& code = "Normal") {
        QStringList rows;
        for (int i = 1; i <= n; ++i)
            rows << Row(head + QString::number(i), code, "", "", "", head);
        return rows;
    }
    QStringList Errors;
    std::function<QString(int)> County = [](int n) { return QStringLiteral("County %1").arg(n); };
};

// The first row carries the code under test and further rows are its members. In Pairs, "F=" means
// that the field is filled with an empty value, while an empty string means that no pair is added
// at all.
struct TRuleCase {
    const char* Name;
    QStringList Rows;
    QString Pairs;
};

TEST_F(KVBuilderTest, EveryRuleOnTheFixtureDeal) {
    // Several rules read the table column as a switch and not as a table: "N" inverts IfLiens and
    // CheckBox, and SubString gives nothing unless it is filled. Parse rules also differ on
    // members left over: ParseDL with two characters and four members gives two pairs, while
    // ParseOdoDate gives its fourth member an empty one. ParseODO pads on the left, so 1234 over
    // six members becomes 0, 0, 1, 2, 3, 4. Codes marked "no rule" must add no pair and raise no
    // error.
    const std::vector<TRuleCase> cases = {
        {"Normal column", {Row("F", "Normal", "", "VehVIN")}, "F=1HGCM82633A004352"},
        {"Normal without column", {Row("F", "Normal")}, "F="},
        {"Default takes the static text for an empty column", {Row("F", "Default", "", "OwnDwellCity", "NONE")}, "F=NONE"},
        {"Default keeps a filled column", {Row("F", "Default", "", "OwnCity", "NONE")}, "F=SPRINGFIELD"},
        {"Static", {Row("F", "Static", "", "", "X")}, "F=X"},
        {"SttNotXmpt with an odometer", {Row("F", "SttNotXmpt", "", "", "ODO")}, "F=ODO"},
        {"FuelName of gas is empty", {Row("F", "FuelName", "", "VehFuel")}, "F="},
        {"FuelName without column gives no pair", {Row("F", "FuelName")}, ""},
        {"VehType", {Row("F", "VehType", "", "VehCond")}, "F=NEW"},
        {"FullName", {Row("F", "FullName", "ignored", "", "x")}, "F=JANE ANN Q PUBLIC"},
        {"FullName2 without the lease condition", {Row("F", "FullName2", "Own1Type", "", "L")}, "F=JANE ANN Q PUBLIC"},
        {"FullName3 second owner last name first", {Row("F", "FullName3")}, "F=DOE JOHN PAUL"},
        {"FullName4 second owner", {Row("F", "FullName4")}, "F=DOE, JOHN PAUL"},
        {"FullName5 empty when the column has the value", {Row("F", "FullName5", "", "Own1Type", "I")}, "F="},
        {"FullName5 otherwise", {Row("F", "FullName5", "", "Own1Type", "C")}, "F=JANE ANN Q PUBLIC"},
        {"FullNameLessee", {Row("F", "FullNameLessee", "", "LeaseNameType", "C")}, "F=ACME LEASING"},
        {"CompanyFld by letter", {Row("F", "CompanyFld", "", "", "N")}, "F=SUNRISE MOTORS"},
        {"CompanyFld by column", {Row("F", "CompanyFld", "", "DMVLicense", "N")}, "F=D98765"},
        {"CompanyFld other letter", {Row("F", "CompanyFld", "", "", "Q")}, "F="},
        {"MainFld", {Row("F", "MainFld", "", "City")}, "F=SPRINGFIELD"},
        {"IfLease picks the second column when the condition holds",
         {Row("F", "IfLease", "Own1Type", "LeaseCity|OwnCity", "I")}, "F=SPRINGFIELD"},
        {"IfLiens", {Row("F", "IfLiens", "", "", "LIEN")}, "F=LIEN"},
        {"IfLiens inverted", {Row("F", "IfLiens", "N", "", "LIEN")}, "F="},
        {"IfResident", {Row("F", "IfResident", "", "Own1Type", "OwnSupp1")}, "F=On"},
        {"IfBody", {Row("F", "IfBody", "", "VehMake", "2D|4d")}, "F=HOND"},
        {"IfInSet", {Row("F", "IfInSet", "", "VehFuel", "D|G")}, "F=G"},
        {"LookupIfInset", {Row("F", "LookupIfInset", "VehYear", "VehFuel", "g")}, "F=2024"},
        {"CompIfInSet", {Row("F", "CompIfInSet", "Name1", "CompType", "D")}, "F=SUNRISE MOTORS"},
        {"Decrypt drops the customer prefix", {Row("F", "Decrypt", "", "OwnSupp1")}, "F=D1234567"},
        {"DecryptDate", {Row("F", "DecryptDate", "", "Own1ID")}, "F=02/15/1980"},
        {"DecryptDLGDOB", {Row("F", "DecryptDLGDOB")}, "F=D1234567 L 02/15/1980"},
        {"FullAddr", {Row("F", "FullAddr")}, "F=12 MAIN ST, SPRINGFIELD, IL 62701-1234"},
        {"FullCoOwnAddr needs T", {Row("F", "FullCoOwnAddr")}, "F="},
        {"FullCoOwnAddr lessee", {Row("F", "FullCoOwnAddr", "Own1Type", "", "L")}, "F=9 LEASE WAY, PEORIA, IL 61602"},
        {"CoOwnCityStateZip owner", {Row("F", "CoOwnCityStateZip", "Own1Type", "", "I")}, "F=SPRINGFIELD, IL, 62701-1234"},
        {"DwellAddr empty is no pair of commas", {Row("F", "DwellAddr")}, "F="},
        {"CompAddr", {Row("F", "CompAddr")}, "F=500 AUTO ROW, SPRINGFIELD, IL 62704"},
        {"FullLienAddr with name", {Row("F", "FullLienAddr", "", "", "y")}, "F=FIRST BANK,1 BANK RD, CHICAGO, IL 60601"},
        {"Money", {Row("F", "Money", "", "Cost")}, "F=12,345.67"},
        {"ParseVIN over fewer members", QStringList{Row("V", "ParseVIN", "", "VehVIN")} + Members("V", 3), "V1=1|V2=H|V3=G"},
        {"ParseDL", QStringList{Row("V", "ParseDL", "", "OwnChg1")} + Members("V", 4), "V1=L|V2=9"},
        {"ParseODO pads to six", QStringList{Row("O", "ParseODO", "", "VehOdom")} + Members("O", 6),
         "O1=0|O2=0|O3=1|O4=2|O5=3|O6=4"},
        {"ParseOdoDate of a plain column reads month day year", QStringList{Row("D", "ParseOdoDate", "", "NotaryDate")} + Members("D", 3), ""},
        {"ParseOdoDate of table.column reads yyyymmdd",
         QStringList{Row("D", "ParseOdoDate", "", "QzRegt.NotaryDate")} + Members("D", 4), "D1=12|D2=01|D3=2026|D4="},
        {"ParseDate", QStringList{Row("D", "ParseDate", "", "NotaryDate")} + Members("D", 3), "D1=12|D2=01|D3=2026"},
        {"ParseRS", QStringList{Row("R", "ParseRS", "", "Plate")} + Members("R", 2), "R1=A|R2=B"},
        {"ParseAnd without slash", {Row("F", "ParseAnd", "", "OwnCity")}, "F=Off"},
        {"ParseOr without OR", {Row("F", "ParseOr", "", "OwnCity")}, "F=Off"},
        {"ParseName", {Row("F", "ParseName", "", "OwnCity")}, "F=SPRINGFIELD"},
        {"ParseState", {Row("F", "ParseState", "", "OwnCity", "IL")}, "F=IL"},
        {"ParsePhone", QStringList{Row("P", "ParsePhone", "", "OwnCity", "2175551234")} + Members("P", 2), "P1=217|P2=555-1234"},
        {"ParseZip", {Row("F", "ParseZip", "", "OwnZIP")}, "F=62701-1234"},
        {"ParseOwnNameFld first", {Row("F", "ParseOwnNameFld", "Own1Type", "", "F")}, "F=JANE"},
        {"ParseOwnNameFld middle", {Row("F", "ParseOwnNameFld", "Own1Type", "", "M")}, "F=ANN"},
        {"ParseOwnNameFld last", {Row("F", "ParseOwnNameFld", "Own1Type", "", "L")}, "F=PUBLIC"},
        {"ParseCoOwnNameFld first", {Row("F", "ParseCoOwnNameFld", "Own1Type", "", "F")}, "F=JOHN"},
        {"ParseCoOwnNameFld middle", {Row("F", "ParseCoOwnNameFld", "Own1Type", "", "M")}, "F=PAUL"},
        {"ParseCoOwnNameFld last", {Row("F", "ParseCoOwnNameFld", "Own1Type", "", "L")}, "F=DOE"},
        {"ParseDOBFld year", {Row("F", "ParseDOBFld", "", "NotaryDate", "Y")}, "F=2026"},
        {"ParseDOBFld month any case", {Row("F", "ParseDOBFld", "", "NotaryDate", "m")}, "F=12"},
        {"ParseDOBFld other part", {Row("F", "ParseDOBFld", "", "NotaryDate", "X")}, "F="},
        {"ParseCoownerSoundex", {Row("F", "ParseCoownerSoundex", "", "", "2|3")}, "F=BCD"},
        {"ParsePlateExpDte", {Row("F", "ParsePlateExpDte", "", "", "D")}, "F=31"},
        {"CheckGrp", QStringList{Row("C", "CheckGrp")} + Members("C", 2), "C1=On|C2=On"},
        {"RadioGrp adds a pair per matching member",
         {Row("R", "RadioGrp", "", "VehFuel"), Row("RA", "Normal", "", "VehFuel", "G", "R", "A"),
          Row("RB", "Normal", "", "VehFuel", "d|g", "R", "B"), Row("RC", "Normal", "", "VehFuel", "X", "R", "C"),
          Row("RD", "IfLiens", "", "", "1", "R", "Lien")},
         "R=A|R=B|R=Lien"},
        {"SwitchGrp", QStringList{Row("S", "SwitchGrp", "", "VehCond", "N")} + Members("S", 2), "S1=On|S2=Off"},
        {"CheckBox", {Row("F", "CheckBox", "", "VehFuel", "g")}, "F=On"},
        {"CheckBox inverted", {Row("F", "CheckBox", "N", "VehFuel", "g")}, "F=Off"},
        {"CheckIf2 with two owners", {Row("F", "CheckIf2", "", "VehFuel", "G")}, "F=On"},
        {"CheckIf2 without column", {Row("F", "CheckIf2")}, "F="},
        {"CheckIfLiens", {Row("F", "CheckIfLiens")}, "F=On"},
        {"CheckIfSet of a text column", {Row("F", "CheckIfSet", "", "OwnCheck")}, "F=On"},
        {"CheckIfExempt without trade-in", {Row("F", "CheckIfExempt")}, "F=Off"},
        {"YearMake", {Row("F", "YearMake", "", "VehYear", "VehMake")}, "F=2024/HOND"},
        {"CustomerNo", {Row("F", "CustomerNo", "", "OwnSupp1")}, "F=D1234567"},
        {"Acquired", {Row("A", "Acquired"), Row("AP", "Normal", "", "", "P", "A"), Row("AG", "Normal", "", "", "G", "A")},
         "AP=On|AG=Off"},
        {"CompType", QStringList{Row("C", "CompType", "", "CompType")} + Members("C", 2), "C1=Off|C2=On"},
        {"County", {Row("F", "County", "", "OwnCounty")}, "F=County 19"},
        {"Lessee", {Row("F", "Lessee")}, "F=9 LEASE WAY PEORIA IL 61602"},
        {"Trailer writes the edition's state", {Row("F", "Trailer")}, "F=5 LOT LN SPRINGFIELD IL"},
        {"VehBody", {Row("F", "VehBody", "", "VehBody")}, "F=SEDAN 4 DOOR"},
        {"VehMake", {Row("F", "VehMake", "", "VehMake")}, "F=HONDA"},
        {"DateDOB", {Row("F", "DateDOB", "", "NotaryDate")}, "F=12/01/2026"},
        {"DateStd", {Row("F", "DateStd", "", "PlateExpDate")}, "F=12/31/2027"},
        {"DateSold before any date", {Row("F", "DateSold")}, "F="},
        {"CurrentDate", {Row("F", "CurrentDate")}, "F=12/17/2026"},
        {"CurrentDate with an empty column gives no pair", {Row("F", "CurrentDate", "", "OwnDwellCity")}, ""},
        {"Combineflds default format", {Row("F", "Combineflds", "", "OwnCity|OwnDwellCity|OwnState|OwnZIP")},
         "F=SPRINGFIELD, IL, 62701-1234"},
        {"Combineflds own formats", {Row("F", "Combineflds", "", "OwnCity|OwnState|OwnZIP", "%s-|(%s)")},
         "F=SPRINGFIELD-(IL)62701-1234"},
        {"SubString", {Row("F", "SubString", "x", "VehVIN", "4")}, "F=CM82"},
        {"SubString needs T", {Row("F", "SubString", "", "VehVIN", "4")}, "F="},
        {"ISMultiDealer", {Row("F", "ISMultiDealer", "", "Name1")}, "F=SUNRISE MOTORS"},
        {"PurchaseDate", {Row("F", "PurchaseDate")}, "F=12/01/2026"},
        {"CoownerPurchaseDate without a co-owner yet", {Row("F", "CoownerPurchaseDate")}, "F="},
        {"PurchaseDate2", {Row("F", "PurchaseDate2")}, "F=12/01/2026"},
        {"BlankDate", {Row("F", "BlankDate")}, "F="},
        {"EPAMiles", {Row("F", "EPAMiles", "", "TradeOdom")}, "F=5000"},
        {"EPAMiles empty is NR", {Row("F", "EPAMiles", "", "OwnDwellCity")}, "F=NR"},
        {"FullName6", {Row("F", "FullName6", "x")}, "F=FIRST BANK"},
        {"SetTtlTransaction", {Row("F", "SetTtlTransaction", "", "REGT", "B")}, "F=On"},
        {"SetTtlTransaction other static", {Row("F", "SetTtlTransaction", "", "REGT", "A")}, "F="},
        {"LienIdentNum", {Row("F", "LienIdentNum", "x")}, "F=ID77"},
        {"InsuranceCompany", {Row("F", "InsuranceCompany", "x", "InsCo")}, "F=ACME MUTUAL"},
        {"no rule: SttNotXmpt2", {Row("F", "SttNotXmpt2", "", "VehVIN", "x")}, ""},
        {"no rule: VehColor", {Row("F", "VehColor", "", "VehVIN")}, ""},
        {"no rule: CheckPasngr", {Row("F", "CheckPasngr", "", "VehVIN")}, ""},
        {"no rule: SetSS14Values", {Row("F", "SetSS14Values", "", "VehVIN")}, ""},
        {"no rule: WeightStd", {Row("F", "WeightStd", "", "VehVIN")}, ""},
        {"no rule: SalesTax", {Row("F", "SalesTax", "", "VehVIN")}, ""},
        {"no rule: StateName", {Row("F", "StateName", "", "VehVIN")}, ""},
        {"no rule: VehClass", {Row("F", "VehClass", "", "VehVIN")}, ""},
        {"no rule: CombOwnCoOwn", {Row("F", "CombOwnCoOwn", "", "VehVIN")}, ""},
    };
    // Collects the code of each case's first row, to prove below that the table is complete.
    std::set<TFldCode> covered;
    for (const TRuleCase& c : cases) {
        // Each case gets a new builder, so no date or co-owner is left from the case before. That
        // is why DateSold and CoownerPurchaseDate are expected empty in the table.
        EXPECT_EQ(Build(c.Rows), c.Pairs) << c.Name;
        EXPECT_TRUE(Errors.isEmpty()) << c.Name << ": " << Errors.join('|').toStdString();
        covered.insert(FldCodeOfName(c.Rows.first().split(',').at(7)));
    }
    // A set ignores repeated codes, so its size equals FldCodeCount only if every code has a case
    // of its own. Adding a field code without a case fails here, even if the code has no rule.
    EXPECT_EQ(int(covered.size()), FldCodeCount);
}

TEST_F(KVBuilderTest, TextHelpers) {
    // Money takes the last two digits as cents and groups the rest: 1234567 becomes 12,345.67 and
    // 12 becomes .12, but a single digit gives an empty text. Zip puts a dash after the fifth
    // digit once there are more than five, so 1234567 becomes 12345-67.
    struct TCase {
        const char* In;
        const char* Money;
        const char* Zip;
    } cases[] = {{"123456789", "1,234,567.89", "12345-6789"}, {"1234567", "12,345.67", "12345-67"},
                 {"12", ".12", "12"},                        {"7", "", "7"},
                 {"", "", ""},                               {"12345-6789", "", "12345-6789"}};
    for (const TCase& c : cases) {
        // The dashed input is there for Zip alone, which must leave it as it is; its empty Money
        // entry in the table is not checked.
        if (QString(c.In).contains('-'))
            EXPECT_EQ(TKVBuilder2::Zip(c.In), c.Zip) << c.In;
        else {
            EXPECT_EQ(TKVBuilder2::Money(c.In), c.Money) << c.In;
            EXPECT_EQ(TKVBuilder2::Zip(c.In), c.Zip) << c.In;
        }
    }
    // 2026 is not a leap year, so February 29 is no date and its text is empty. The next check
    // shows that dashes between the parts are accepted.
    EXPECT_EQ(TKVBuilder2::Mdy(TKVBuilder2::Date8("20260229")), "");
    EXPECT_EQ(TKVBuilder2::Mdy(TKVBuilder2::Date8("2026-02-28")), "02/28/2026");
}

TEST_F(KVBuilderTest, StateCarriesOnlyTheCurrentDateAndCoOwner) {
    // The order of the rows is the point. DateStd in A leaves 12/31/2027 behind for DateSold in B.
    // C finds no co-owner and stays empty; FullName3 in D makes one known, so the same code in E
    // now gives the purchase date. F and G then show that the values before them do not leak into
    // rules that come out empty.
    EXPECT_EQ(Build({Row("A", "DateStd", "", "PlateExpDate"), Row("B", "DateSold"), Row("C", "CoownerPurchaseDate"),
                     Row("D", "FullName3"), Row("E", "CoownerPurchaseDate"), Row("F", "FullName5", "", "Own1Type", "I"),
                     Row("G", "SetTtlTransaction", "", "REGT", "A")}),
              "A=12/31/2027|B=12/31/2027|C=|D=DOE JOHN PAUL|E=12/01/2026|F=|G=");
}

TEST_F(KVBuilderTest, ParseFlagsComeFromTheColumnOfEachField) {
    SetDeal({{"Own2LastName", "OR SMITH/"}});
    // One value feeds three rules: the slash turns ParseAnd On, the leading OR turns ParseOr On,
    // and ParseName strips both to leave SMITH. D asks ParseOr about another column and must get
    // Off, so a flag found for one field does not stick to the next.
    EXPECT_EQ(Build({Row("A", "ParseAnd", "", "Own2LastName"), Row("B", "ParseOr", "", "Own2LastName"),
                     Row("C", "ParseName", "", "Own2LastName"), Row("D", "ParseOr", "", "OwnCity")}),
              "A=On|B=On|C=SMITH|D=Off");
}

TEST_F(KVBuilderTest, UncheckedFieldsAddNothingAndMembersAreNotAsked) {
    // Both rows are written out in file order because Row marks its rows as checked.
    const QString unchecked = QStringList{"G", "X", "", "", "", "", "S", "Static", "0"}.join(',');
    const QString uncheckedMember = QStringList{"G", "C1", "C", "", "", "", "", "Normal", "0"}.join(',');
    // The unchecked static row gives no pair. The unchecked member C1 is still filled, because
    // only the mark on the group's own row, C, is asked.
    EXPECT_EQ(Build({unchecked, Row("C", "CheckGrp"), uncheckedMember}), "C1=On");
}

TEST_F(KVBuilderTest, UnknownColumnsAreCountedWhileTheWalkGoesOn) {
    // Each bad column still gives its pair with an empty value, and B after the first failure is
    // filled as usual, so one wrong name in a definition does not cost the rest of the form.
    EXPECT_EQ(Build({Row("A", "Normal", "", "NoSuchColumn"), Row("B", "Normal", "", "VehYear"),
                     Row("C", "MainFld", "", "Nope"), Row("D", "Normal", "", "QzSecret.Col"),
                     Row("E", "Normal", "", "QzRegt.Missing")}),
              "A=|B=2024|C=|D=|E=");
    // The texts follow row order and name the table that was searched: a plain name is looked up
    // in the deal table, MainFld in the company table, and a prefix is kept as written even when
    // it names no opened table.
    EXPECT_EQ(Errors, (QStringList{"No such field: QzRegt.NoSuchColumn", "No such company field: QzCompny.Nope",
                                   "No such field: QzSecret.Col", "No such field: QzRegt.Missing"}));
}

TEST_F(KVBuilderTest, BadDatesAndCounties) {
    SetDeal({{"Own1ID", "NOTADATE"}, {"NotaryDate", "20261345"}, {"OwnCounty", "XX"}});
    // A licence line with a birth date that is no date still fills; the others count as errors.
    EXPECT_EQ(Build({Row("A", "DecryptDLGDOB")}), "A=D1234567 L ");
    EXPECT_TRUE(Errors.isEmpty());
    // Month 13 makes the date invalid, and XX is no number, so the county hook is called with 0.
    // The deal set above still applies, while the error list starts empty again.
    EXPECT_EQ(Build({Row("B", "DateStd", "", "NotaryDate"), Row("C", "County", "", "OwnCounty")}), "B=|C=County 0");
    EXPECT_EQ(Errors.size(), 2);
}

// The REG-101 of the form set the build ships, with the program's own county text.
TEST_F(KVBuilderTest, ShippedRegistrationFormShowsCountyAndNewOrUsed) {
    // The form set is written first because the definition read below is one of its files.
    ASSERT_TRUE(TFormSetWriter::Write(ProgramFolder()));
    QStringList rows;
    ASSERT_TRUE(TStateFormsText::ReadLines(ProgramFolder() + "/DMVForms/Sources/REG101.rptd", rows));
    // Build puts its own header line on top, so the one from the file has to go or it would be
    // read as a field.
    rows.removeFirst();
    County = [](int n) { return TStateFormsServices::CountyText(n, {"01,Alder", "02,Brackenridge"}); };
    // County 7 is not in the table, so it shows as its number in two digits, 07, and an empty
    // county stays empty. Neither case counts as an error.
    const struct {
        const char* Behaviour;
        const char* County;
        const char* Status;
        const char* Pairs;
    } cases[] = {
        {"NewVehicleInCountyOne", "01", "N", "County=Alder|NewUsed=NEW"},
        {"UsedVehicle", "02", "U", "County=Brackenridge|NewUsed=USED"},
        {"CountyMissingFromTheTable", "7", "U", "County=07|NewUsed=USED"},
        {"NoCountyOnTheDeal", "", "N", "County=|NewUsed=NEW"},
    };
    for (const auto& c : cases) {
        // VehCond is emptied in each case, so NEW or USED can only follow from VehicleStatus.
        SetDeal({{"OwnCounty", c.County}, {"VehicleStatus", c.Status}, {"VehCond", ""}});
        QStringList pairs;
        // The form gives many more pairs; only the two of interest are kept, in the order in which
        // the form lists them. The equals sign in the prefix keeps out fields whose names merely
        // begin the same way.
        for (const QString& pair : Build(rows).split('|'))
            if (pair.startsWith("County=") || pair.startsWith("NewUsed="))
                pairs << pair;
        EXPECT_EQ(pairs.join('|'), c.Pairs) << c.Behaviour;
        EXPECT_TRUE(Errors.isEmpty()) << c.Behaviour;
    }
}

// The owner's name and suffix as keyed: the name rule leaves the suffix out, so the shipped
// REG-101 gives it a box of its own.
TEST_F(KVBuilderTest, ShippedRegistrationFormCarriesTheOwnersSuffix) {
    ASSERT_TRUE(TFormSetWriter::Write(ProgramFolder()));
    QStringList rows;
    ASSERT_TRUE(TStateFormsText::ReadLines(ProgramFolder() + "/DMVForms/Sources/REG101.rptd", rows));
    rows.removeFirst();
    // All three name parts are set along with the suffix, so the expected ALICE Q PARKER shows
    // both that the middle name is kept and that JR is missing from the Owner box.
    SetDeal({{"Own1FirstName", "ALICE"}, {"Own1MiddleName", "Q"}, {"Own1LastName", "PARKER"}, {"Own1Character", "JR"}});
    QStringList pairs;
    // Both boxes are compared in one string, so a suffix that appeared twice or moved ahead of the
    // owner would fail as well.
    for (const QString& pair : Build(rows).split('|'))
        if (pair.startsWith("Owner=") || pair.startsWith("Suffix="))
            pairs << pair;
    EXPECT_EQ(pairs.join('|'), "Owner=ALICE Q PARKER|Suffix=JR");
    EXPECT_TRUE(Errors.isEmpty());
}

// Zero stands for no county and gives an empty text even if the table has an entry 00. Other
// numbers are matched to the two-digit key, with a comma or an equals sign before the name.
// Without a match the two digits themselves are returned, so 12 against a table that holds only 01
// gives 12.
TEST(StateFormsCounty, TextOfACountyNumber) {
    EXPECT_EQ(TStateFormsServices::CountyText(0, {"00,Nowhere"}), "") << "a deal without a county";
    EXPECT_EQ(TStateFormsServices::CountyText(1), "01");
    EXPECT_EQ(TStateFormsServices::CountyText(1, {"01=Alder"}), "Alder");
    EXPECT_EQ(TStateFormsServices::CountyText(12, {"01,Alder"}), "12");
    EXPECT_EQ(TStateFormsServices::Instance().CountyName(0), "");
}

TEST_F(KVBuilderTest, MissingDealRowReadsEmptyAndMissingCompanyTableFails) {
    // Build asks for control 000123, so this leaves the query without a row. That is no error:
    // fields read as empty and their pairs are still added.
    SetDeal({{"Control", "999"}});
    EXPECT_EQ(Build({Row("A", "Normal", "", "VehVIN"), Row("B", "FullName")}), "A=|B=");
    EXPECT_TRUE(Errors.isEmpty());

    // A second, bare setup is used here because Build expects the tables to open.
    TPdfInfo info;
    info.SetCompanyDBN(DataPath());
    info.SetCompanySRC("NotATable.db");
    TEncQuery company, deal;
    TKVBuilder2 builder;
    QStringList errors;
    // The list is captured by reference, so it must live as long as the builder may report.
    builder.OnError = [&](const QString& e) { errors << e; };
    // A company table that cannot be opened makes the call return false. One error is expected
    // although the deal settings are blank too, so opening stops at the first failure.
    EXPECT_FALSE(builder.OpenDatasets(info, company, deal));
    ASSERT_EQ(errors.size(), 1);
    // Only the start of the text is compared, because what follows the carriage return is the
    // detail of the failure.
    EXPECT_TRUE(errors.first().startsWith("Company table DB Exception: \r"));
}
}  // namespace
