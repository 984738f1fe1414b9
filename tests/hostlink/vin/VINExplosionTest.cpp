/*
 * Runs TVINExplosion against the built decoder library, from SetVIN to the getters, and tests its
 * static helpers LookupFullModel and WeightOf on their own. Tables of cases drive the
 * parameterized tests. A fault shows as a 1 in the 20-character VINError string, where its place
 * tells the kind. Several tests decode more than one VIN with the same object, so they also check
 * that nothing of an earlier result remains.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "common/TempRoot.h"
#include "hostlink/vin/VINExplosion.h"
#include "shell/ProfileIniFile.h"

namespace {

// Decoders over the built stand-in library and its shipped data files.
class VINExplosionTest : public TTempRootTest {
protected:
    // The folders have to be set before a TVINExplosion is created, because its constructor
    // already loads the library from the first one.
    void SetUp() override {
        TTempRootTest::SetUp();
        TPolkVIN::SetFolders(BinFolder(), DataRoot());
    }
    // The folders are static and outlive the fixture, so they are emptied to keep later tests from
    // using this test's paths.
    void TearDown() override {
        TPolkVIN::SetFolders({}, {});
        TTempRootTest::TearDown();
    }
    // A Polk folder of our own with the given data files.
    QString CraftedPolk(const QByteArray& spell2nd, const QByteArray& spellTab) {
        // The trailing slash is needed: file names are appended directly to this string.
        const QString folder = TempPath("crafted/");
        QDir().mkpath(folder);
        auto write = [&folder](const char* name, const QByteArray& text) {
            // Without text mode, CR LF in the given bytes reaches the file unchanged. The file
            // closes when the lambda returns, before a lookup reads it.
            QFile file(folder + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        };
        write("SPELL2ND.2ND", spell2nd);
        write("SPELL.TAB", spellTab);
        return folder;
    }
};

// The texts are compared without padding: the raw slice keeps a blank after FORD, the getter does
// not. Name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
struct TDecodeCase {
    const char* Name;
    const char* Vin;
    const char* VehType;
    const char* Make;
    const char* Year;
    const char* Body;
    const char* FullModel;
    quint16 Weight;
};

// Every sample pattern decodes to the values the web stand-in gives for the same VIN.
const TDecodeCase DecodeCases[] = {
    {"PassengerHonda", "1HGCM82633A004352", "P", "HOND", "03", "4D", "ACCORD", 3197},
    {"PassengerToyota", "2T1BURHEXJC043821", "P", "TOYT", "18", "4D", "COROLLA", 2855},
    {"PassengerTesla", "5YJ3E1EA2KF317000", "P", "TESL", "19", "4D", "MODEL3", 4065},
    {"TruckFord", "1FTFW1ET9DFC10312", "T", "FORD", "13", "PK", "F150", 4942},
    {"TruckRam", "3C6UR5DL1GG123456", "T", "RAM", "16", "PK", "2500", 6800},
    {"Motorcycle", "1HD1KB419BB612345", "M", "HD", "81", "MC", "ELECTRAGLIDE", 882},
};

class VINExplosionDecode : public VINExplosionTest, public ::testing::WithParamInterface<TDecodeCase> {};

TEST_P(VINExplosionDecode, SamplePatternDecodes) {
    const TDecodeCase& c = GetParam();
    TVINExplosion vin;
    vin.SetVIN(c.Vin);
    EXPECT_EQ(vin.VehType(), c.VehType);
    EXPECT_EQ(vin.Make(), c.Make);
    EXPECT_EQ(vin.Year(), c.Year);
    EXPECT_EQ(vin.Body(), c.Body);
    EXPECT_EQ(vin.FullModel(), c.FullModel);
    EXPECT_EQ(vin.Weight(), c.Weight);
    EXPECT_TRUE(vin.CheckSumValid());
    EXPECT_TRUE(vin.CompletelyValid());
    // Twenty zeros, not an empty string, mean that no fault was found.
    EXPECT_EQ(vin.VINError(), "00000000000000000000");
}

INSTANTIATE_TEST_SUITE_P(Samples, VINExplosionDecode, ::testing::ValuesIn(DecodeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// CheckSum is listed apart from Flags because it does not simply mirror the third flag, the one
// for a wrong check digit: ShortVin has 0 there and its check sum is still invalid.
struct TFaultCase {
    const char* Name;
    const char* Vin;
    bool Fixup;
    const char* Flags;
    bool CheckSum;
};

// An unknown maker sets three flags at once, the third, fifth and sixth. With fixup, the letter O
// sets the seventh flag instead of the second, yet the check sum still counts as invalid.
const TFaultCase FaultCases[] = {
    {"WrongCheckDigit", "1HGCM82643A004352", false, "00100000000000000000", false},
    {"UnknownDescriptor", "1G1JC5SH7C4123456", false, "00000100000000000000", true},
    {"UnknownMaker", "9ZZZZ5SH7C4123456", false, "00101100000000000000", false},
    {"ShortVin", "1HGCM82633A00435", false, "10000000000000000000", false},
    {"LetterOWithoutFixup", "1HGCM82633AOO4352", false, "01000000000000000000", false},
    {"LetterOFixedUp", "1HGCM82633AOO4352", true, "00000010000000000000", false},
};

class VINExplosionFault : public VINExplosionTest, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(VINExplosionFault, FlagsTheFaultAndIsNotCompletelyValid) {
    const TFaultCase& c = GetParam();
    TVINExplosion vin;
    vin.SetAllowFixup(c.Fixup);
    vin.SetVIN(c.Vin);
    EXPECT_EQ(vin.VINError(), c.Flags);
    EXPECT_EQ(vin.CheckSumValid(), c.CheckSum);
    EXPECT_FALSE(vin.CompletelyValid());
}

INSTANTIATE_TEST_SUITE_P(Faults, VINExplosionFault, ::testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(VINExplosionTest, ReturnIfNoErrorsGivesNoDataForAFaultyVin) {
    TVINExplosion vin;
    vin.SetReturnInfo(riIfNoErrors);
    vin.SetVIN("1HGCM82643A004352");
    EXPECT_TRUE(vin.Make().isEmpty());
    // 9999 stands in for a weight that is not there.
    EXPECT_EQ(vin.Weight(), 9999);
    vin.SetVIN("1HGCM82633A004352");
    EXPECT_EQ(vin.Make(), "HOND");
}

TEST_F(VINExplosionTest, LookupsMapCodesAndFlagThem) {
    TVINExplosion vin;
    // The comparison only succeeds if the code arrives without its padding. A source that returns
    // false, as BodySource does, leaves the decoded code in place and its Mapped flag false; fuel
    // has no source here and counts as unmapped too.
    vin.MakeSource = [](const QString& code, QString& text) {
        if (code != "HOND")
            return false;
        text = "HONDA";
        return true;
    };
    vin.BodySource = [](const QString&, QString&) { return false; };
    vin.SetVIN("1HGCM82633A004352");
    EXPECT_EQ(vin.Make(), "HONDA");
    EXPECT_TRUE(vin.MakeMapped());
    EXPECT_EQ(vin.Body(), "4D");
    EXPECT_FALSE(vin.BodyMapped());
    EXPECT_FALSE(vin.FuelMapped());
}

TEST_F(VINExplosionTest, TypeFieldsFollowTheDecodedType) {
    // One object takes a truck, a motorcycle and a passenger car in turn. Cycles going from 4 to
    // empty shows that the motorcycle's value does not stay behind.
    TVINExplosion vin;
    vin.SetVIN("1FTFW1ET9DFC10312");
    EXPECT_EQ(vin.WheelsDriven(), "4");
    EXPECT_EQ(vin.GVW(), "2");
    EXPECT_TRUE(vin.Displacement().isEmpty());
    vin.SetVIN("1HD1KB419BB612345");
    EXPECT_TRUE(vin.WheelsDriven().isEmpty());
    EXPECT_TRUE(vin.GVW().isEmpty());
    EXPECT_EQ(vin.Displacement(), "1745");
    EXPECT_EQ(vin.Cycles(), "4");
    vin.SetVIN("1HGCM82633A004352");
    EXPECT_EQ(vin.RimSize(), "17");
    EXPECT_TRUE(vin.Cycles().isEmpty());
    EXPECT_EQ(vin.Price(), "24900");
}

TEST_F(VINExplosionTest, IniGoesToTheDataFolderNamingThePolkFolder) {
    TVINExplosion vin;
    // No VIN is decoded here: the file must be there as soon as the object is.
    const QString ini = DataRoot() + "/RLPOLK.INI";
    ASSERT_TRUE(QFile::exists(ini));
    EXPECT_EQ(TProfileIniFile(ini).ReadString("RLPOLK", "DataPath"), BinFolder() + "/Polk/");
    EXPECT_FALSE(QFile::exists(BinFolder() + "/RLPOLK.INI"));
}

TEST_F(VINExplosionTest, MissingLibrarySaysWhichPath) {
    // Replaces the folder from SetUp with one that lacks the library, so the constructor throws.
    // FAIL is reached only if it does not.
    TPolkVIN::SetFolders(ProgramFolder(), DataRoot());
    try {
        TVINExplosion vin;
        FAIL() << "created without a library";
    } catch (const EDLLLoadError& e) {
        EXPECT_EQ(e.Message(), "Unable to load " + ProgramFolder() + "/Polk/libRLPOLK32.so");
    }
}

TEST_F(VINExplosionTest, MissingDataFileFailsTheDecode) {
    // Both files are written and then one is removed, so the exception can only come from
    // SPELL.TAB.
    const QString folder = CraftedPolk("HOND HOND\nEND  \n", "");
    QFile::remove(folder + "SPELL.TAB");
    EXPECT_THROW(TVINExplosion::LookupFullModel(folder, "P", "HOND ", "EX ", "EX "), EInOutError);
}

// A SPELL.TAB line starts with an 11-character key: one for the type, four for the make and two
// groups of three. TFORDXLTF15F-150 XLT splits into T, FORD, XLT, F15 and the text F-150 XLT,
// whose first word without the dash is F150. A motorcycle has its model, FLH, in the first group,
// and its series MC is not in the key.
struct TFullModelCase {
    const char* Name;
    const char* Type;
    const char* Make;
    const char* Series;
    const char* Model;
    const char* Expected;
};

// LAST and AFTR have lines in SPELL.TAB that would give NEVER, so their empty results show that
// the make itself was not found in SPELL2ND.2ND, where both stand after the empty line.
const TFullModelCase FullModelCases[] = {
    {"PassengerBySeries", "P", "HOND ", "EX ", "EX ", "ACCORD"},
    {"TruckBySeriesAndModel", "T", "FORD ", "XLT", "F15", "F150"},
    {"MotorcycleByModel", "M", "HD   ", "MC", "FLH", "ELECTRAGLIDE"},
    {"SlashesAndBackslashesRemoved", "P", "TESL ", "LR ", "LR ", "MODEL3SX"},
    {"MakeOnlyOnTheLastLine", "P", "LAST ", "EX ", "EX ", ""},
    {"MakeAfterAnEmptyLine", "P", "AFTR ", "EX ", "EX ", ""},
    {"UnknownSeries", "P", "HOND ", "ZZ ", "ZZ ", ""},
};

class FullModelLookup : public VINExplosionTest, public ::testing::WithParamInterface<TFullModelCase> {};

TEST_P(FullModelLookup, ReadsBothFiles) {
    const QString folder = CraftedPolk("HOND HOND HONDA\r\nFORD FORD\r\nHD   HD  \r\nTESL TESL\r\n\r\nAFTR AFTR\r\nLAST LAST\r\n",
                                       "PHONDEX    ACCORD EX SEDAN\r\n"
                                       "TFORDXLTF15F-150 XLT\r\n"
                                       "MHD  FLH   ELECTRA-GLIDE\r\n"
                                       "PTESLLR    MODEL/3\\S-X LONG\r\n"
                                       "PLASTEX    NEVER\r\n"
                                       "PAFTREX    NEVER\r\n"
                                       "END\r\n");
    const TFullModelCase& c = GetParam();
    EXPECT_EQ(TVINExplosion::LookupFullModel(folder, c.Type, c.Make, c.Series, c.Model), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Files, FullModelLookup, ::testing::ValuesIn(FullModelCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(VinWeight, LocalRuleFallsBackTo9999) {
    // Padding is dropped, but one wrong character, as in 12A, refuses the whole text. 65535 is the
    // largest value a quint16 holds, so 65536 falls back, while 0 is a weight and not a missing
    // one.
    struct {
        const char* Text;
        quint16 Expected;
    } cases[] = {{"3197", 3197}, {"4942 ", 4942}, {"", 9999}, {"    ", 9999}, {"-12", 9999}, {"65536", 9999},
                 {"65535", 65535}, {"0", 0}, {"12A", 9999}};
    for (const auto& c : cases)
        EXPECT_EQ(TVINExplosion::WeightOf(c.Text, 9999), c.Expected) << c.Text;
}

} // namespace
