/*
 * Checks the scrambling of deal files, which XORs the data with a repeating key, so that one
 * routine both scrambles and restores. RuleFor picks the key by file extension: a fixed key, a key
 * made from the file's own 12-byte header, or the file name reversed. Scramble applies that rule
 * to the buffer in place. The pinned tests hold the exact bytes, and the settings tests show how
 * values in the configuration file replace the built-in constants.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "common/TempRoot.h"
#include "database/crypto/DealFileKeys.h"
#include "database/crypto/DealFileScrambler.h"
#include "shell/MarlowIniFile.h"

namespace {

using TRule = TDealFileScrambler::TRule;
// Takes the default keys explicitly. A scrambler built without arguments reads the settings, which
// could change the pinned bytes.
const TDealFileScrambler Builtin{TDealFileScrambler::TKeys::Defaults()};

// The built-in constants are what every station's deal files were scrambled with: pinned.
TEST(DealFileScramblerPinned, FixedKeyGivesKnownBytes) {
    // 18 bytes against a 17-byte key: the last byte meets the first key byte again, which is why
    // the opening and the closing quote both become a5.
    QByteArray data("\"KX1\",\"SMITH\",\"QZ\"");
    Builtin.ScrambleFixedKey(data);
    EXPECT_EQ(data.toHex(), QByteArray("a5aa6fe5a5ebcdd473f08d14af2bd885e7a5"));
}

// The header is written unchanged in front, and each data byte is XORed with a header byte plus
// ReyOffset. For the first one, 01 + 6E = 6F, and 'D' (44) XOR 6F gives 2B.
TEST(DealFileScramblerPinned, HeaderKeyGivesKnownBytes) {
    QByteArray header;
    for (int i = 1; i <= 12; ++i)
        header.append(char(i));
    EXPECT_EQ(Builtin.ScrambleHeaderKey("DEAL,12345", header).toHex(),
              QByteArray("0102030405060708090a0b0c2b35303e5f454745434d"));
    EXPECT_EQ(DealFileKeys::ReyOffset, 0x6E);
    EXPECT_EQ(Builtin.Keys().KpxKey.size(), 17);
}

// Name serves as the test's name, Rule is the rule expected for File.
struct TRuleCase {
    const char* Name;
    const char* File;
    TRule Rule;
};
class DealFileScramblerRule : public ::testing::TestWithParam<TRuleCase> {};

TEST_P(DealFileScramblerRule, ChosenByExtensionWithoutCase) {
    EXPECT_EQ(TDealFileScrambler::RuleFor(QString::fromLatin1(GetParam().File)), GetParam().Rule);
}

// An extension without a rule of its own and a name with no extension both fall to the file-name
// rule.
INSTANTIATE_TEST_SUITE_P(Extensions, DealFileScramblerRule,
                         ::testing::Values(TRuleCase{"ReyUpper", "/in/A.REY", TRule::HeaderKey},
                                           TRuleCase{"ReyLower", "deal.rey", TRule::HeaderKey},
                                           TRuleCase{"KpxLower", "12345.kpx", TRule::FixedKey},
                                           TRuleCase{"Other", "DEALS.AUM", TRule::FileName},
                                           TRuleCase{"NoExtension", "DEALS", TRule::FileName}),
                         [](const auto& info) { return std::string(info.param.Name); });

// One routine both ways, for every rule and for data of awkward lengths.
TEST(DealFileScramblerRoundTrip, ScramblingTwiceGivesTheBytesBack) {
    for (const char* name : {"x.REY", "x.KPX", "DEAL01.AUM", "noext"}) {
        // The sizes sit around the limits: 11, 12 and 13 around the header length, 17 and 34 at
        // one and two lengths of the fixed key, 35 just past that.
        for (int size : {0, 1, 11, 12, 13, 17, 34, 35, 1000}) {
            QByteArray clear;
            // 37 is odd, so the pattern passes through all 256 byte values before it repeats: 11,
            // 48, 85 and so on.
            for (int i = 0; i < size; ++i)
                clear.append(char((i * 37 + 11) & 0xFF));
            QByteArray data = clear;
            Builtin.Scramble(data, QString::fromLatin1(name));
            // Up to 12 bytes a .REY file is header alone and stays as it is, so a difference can
            // be demanded just above that size.
            if (size > 12)
                EXPECT_NE(data, clear) << name << " " << size;
            Builtin.Scramble(data, QString::fromLatin1(name));
            EXPECT_EQ(data, clear) << name << " " << size;
        }
    }
}

// Twelve bytes leave nothing after the header to scramble. With three more, those three change and
// the header still does not, because it is needed to restore them.
TEST(DealFileScramblerHeaderKey, ShortFilesStayAndTheHeaderIsKept) {
    const QByteArray twelve("ABCDEFGHIJKL");
    QByteArray data = twelve;
    Builtin.Scramble(data, "A.REY");
    EXPECT_EQ(data, twelve);
    QByteArray longer = twelve + "xyz";
    Builtin.Scramble(longer, "A.REY");
    EXPECT_EQ(longer.left(12), twelve);
    EXPECT_NE(longer.mid(12), QByteArray("xyz"));
}

// Scramble keeps the header in the buffer; this form returns the data without it. Eleven bytes
// cannot hold a header and give no value, while twelve give a value that is empty.
TEST(DealFileScramblerHeaderKey, PlugInFormDropsTheKeyBlock) {
    EXPECT_FALSE(Builtin.UnscrambleHeaderKey("ABCDEFGHIJK").has_value());
    EXPECT_EQ(Builtin.UnscrambleHeaderKey("ABCDEFGHIJKL").value(), QByteArray());
    const QByteArray file = Builtin.ScrambleHeaderKey("deal data", "0123456789AB");
    EXPECT_EQ(Builtin.UnscrambleHeaderKey(file).value(), QByteArray("deal data"));
}

TEST(DealFileScramblerFileName, KeyIsTheReversedNameInBlocksOfItsLength) {
    // A 10-character name: bytes 0 and 10 meet the same key byte.
    EXPECT_EQ(TDealFileScrambler::FileNameKey("/in/deal01.aum", true), QByteArray("MUA.10LAED"));
    EXPECT_EQ(TDealFileScrambler::FileNameKey("/in/deal01.aum", false), QByteArray("mua.10laed"));
    // With equal data bytes the result shows the key directly. Scramble uses the upper-case name
    // even for a lower-case path: byte 0 meets 'M', the last letter of the name, and byte 9 meets
    // 'D', the first.
    QByteArray data(20, 'A');
    Builtin.Scramble(data, "/in/deal01.aum");
    EXPECT_EQ(data[0], char('A' ^ 'M'));
    EXPECT_EQ(data[10], data[0]);
    EXPECT_EQ(data[9], char('A' ^ 'D'));
}

class DealFileScramblerSettings : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        // PLCONFIG.INI lies in this folder under the data root, so the folder is made before a
        // test writes a setting.
        QDir().mkpath(QDir(DataRoot()).filePath("Platewell"));
        FreeIniStores();
    }
    void TearDown() override {
        // Stores are freed before the base class takes the root down, so that no store from this
        // test serves the next.
        FreeIniStores();
        TTempRootTest::TearDown();
    }
    void Write(const char* key, const QString& value) {
        ConfigIni().SetValue(QString::fromLatin1(key), value, QString(), itString);
    }
};

TEST_F(DealFileScramblerSettings, WithoutSettingsTheBuiltInValuesHold) {
    const auto keys = TDealFileScrambler::TKeys::FromSettings();
    EXPECT_EQ(keys.KpxKey, Builtin.Keys().KpxKey);
    EXPECT_EQ(keys.ReyOffset, DealFileKeys::ReyOffset);
}

// The key is written as hex, 34 digits for 17 bytes, and the offset as a decimal number. The
// scrambler is built after both writes because it takes its keys on construction.
TEST_F(DealFileScramblerSettings, ConfigIniOverridesBothConstants) {
    Write(DealFileKeys::KpxKeySetting, "00112233445566778899aabbccddeeff10");
    Write(DealFileKeys::ReyOffsetSetting, "3");
    const TDealFileScrambler scrambler;
    EXPECT_EQ(scrambler.Keys().KpxKey.toHex(), QByteArray("00112233445566778899aabbccddeeff10"));
    EXPECT_EQ(scrambler.Keys().ReyOffset, 3);
    EXPECT_TRUE(QFile::exists(QDir(DataRoot()).filePath("Platewell/PLCONFIG.INI")));
}

// The keys are too short, not hex, and one byte too long at 18 bytes.
TEST_F(DealFileScramblerSettings, MalformedSettingsFallBackToTheBuiltInValues) {
    for (const char* key : {"0011", "zz112233445566778899aabbccddeeff10", "00112233445566778899aabbccddeeff1011"}) {
        Write(DealFileKeys::KpxKeySetting, QString::fromLatin1(key));
        EXPECT_EQ(TDealFileScrambler::TKeys::FromSettings().KpxKey, Builtin.Keys().KpxKey) << key;
    }
    // 256 and -1 lie just outside the range of a byte, and "x" is no number.
    for (const char* offset : {"256", "-1", "x"}) {
        Write(DealFileKeys::ReyOffsetSetting, QString::fromLatin1(offset));
        EXPECT_EQ(TDealFileScrambler::TKeys::FromSettings().ReyOffset, DealFileKeys::ReyOffset) << offset;
    }
}

} // namespace
