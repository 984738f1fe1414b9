/*
 * Checks how a machine identifier and an encryption key are derived from a serial number. The
 * tests put a fixed serial, or none, in place of the real source and compare the text that comes
 * back. Source and failure text are static settings shared by the tests, so the fixture resets
 * both after each one.
 */
#include "common/TempRoot.h"
#include "database/crypto/ConvertError.h"
#include "database/crypto/KeyMaterial.h"
#include "database/crypto/MarlowSecurity.h"

#include <QRegularExpression>

namespace {

class MarlowSecurityTest : public TTempRootTest {
protected:
    // An empty source ends the replacement made by UseSerial; the test on the real machine depends
    // on that.
    void TearDown() override {
        TMarlowSecurity::SetSerialSource({});
        TMarlowSecurity::SetFailureKeyText(QString::fromLatin1(KeyMaterial::DefaultFailureKeyText));
        TTempRootTest::TearDown();
    }
    // An empty optional plays a serial that cannot be read.
    static void UseSerial(std::optional<quint32> serial) {
        TMarlowSecurity::SetSerialSource([serial] { return serial; });
    }
};

// Each output byte is the input byte XORed with the output before it, starting from the seed:
// 5A^01=5B, 5B^02=59, 59^03=5A, 5A^04=5E.
TEST_F(MarlowSecurityTest, ChainingRunsOverTheBytesLowestFirst) {
    // Bytes 01 02 03 04 from seed 5A: 5B 59 5A 5E.
    EXPECT_EQ(TMarlowSecurity::PCIDOf(0x04030201u), QStringLiteral("5B595A5E"));
    for (quint32 serial : {0u, 0x04030201u, 0xFFFFFFFFu, 0x8BADF00Du})
        for (quint8 seed : {quint8(0), quint8(0x5A), quint8(0xFF)})
            EXPECT_EQ(TMarlowSecurity::Unchain(TMarlowSecurity::Chain(serial, seed), seed), serial);
}

TEST_F(MarlowSecurityTest, PcidIsEightUpperCaseHexDigits) {
    UseSerial(0x00C0FFEEu);
    const QString id = TMarlowSecurity::PCID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$")).match(id).hasMatch()) << qPrintable(id);
}

TEST_F(MarlowSecurityTest, KeyIsSixteenHexCharactersAndDiffersFromTheIdentifier) {
    UseSerial(0x00C0FFEEu);
    const QString key = TMarlowSecurity::GetENCKEY();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(key).hasMatch()) << qPrintable(key);
    EXPECT_FALSE(key.contains(TMarlowSecurity::PCID()));
    // This serial differs from the one before in its lowest bit alone, and that must be enough to
    // change the key.
    UseSerial(0x00C0FFEFu);
    EXPECT_NE(TMarlowSecurity::GetENCKEY(), key);
}

TEST_F(MarlowSecurityTest, KeyOfAnotherMachineComesFromItsIdentifier) {
    UseSerial(0x12345678u);
    const QString thisKey = TMarlowSecurity::GetENCKEY();
    const QString thisId = TMarlowSecurity::PCID();
    EXPECT_EQ(TMarlowSecurity::GetENCKEY(thisId), thisKey);
    EXPECT_EQ(TMarlowSecurity::GetENCKEY(thisId.toLower()), thisKey);
    // With another serial in place, the key for thisId must stay the same: the identifier passed
    // in decides, not the current machine.
    UseSerial(0x9ABCDEF0u);
    EXPECT_EQ(TMarlowSecurity::GetENCKEY(thisId), thisKey);
    EXPECT_NE(TMarlowSecurity::GetENCKEY(), thisKey);
}

TEST_F(MarlowSecurityTest, UnreadableSerialGivesBadCodeAndTheSharedFailureKey) {
    UseSerial(std::nullopt);
    EXPECT_EQ(TMarlowSecurity::PCID(), QStringLiteral("BAD CODE"));
    const QString half = QString::fromLatin1(KeyMaterial::DefaultFailureKeyText);
    // The failure text is used twice to reach the key length, so "SITEKEY1" becomes the sixteen
    // characters "SITEKEY1SITEKEY1".
    EXPECT_EQ(TMarlowSecurity::GetENCKEY(), half + half);
    TMarlowSecurity::SetFailureKeyText(QStringLiteral("SITEKEY1"));
    EXPECT_EQ(TMarlowSecurity::GetENCKEY(), QStringLiteral("SITEKEY1SITEKEY1"));
}

struct TBadId {
    const char* Behaviour;
    const char* Id;
    const char* Message;
};

class BadMachineId : public MarlowSecurityTest, public ::testing::WithParamInterface<TBadId> {};

TEST_P(BadMachineId, RaisesTheConversionError) {
    try {
        TMarlowSecurity::GetENCKEY(QString::fromLatin1(GetParam().Id));
        FAIL() << "no error";
    } catch (const TConvertError& e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(GetParam().Message))) << qPrintable(e.Message());
    }
}

// "0011223344" is five bytes where a serial has four. "BAD CODE" has an even eight characters, so
// it passes both length rules and fails on its letters.
INSTANTIATE_TEST_SUITE_P(
    Ids, BadMachineId,
    ::testing::Values(TBadId{"odd_number_of_digits", "ABC", "Can not convert an odd number of hex digits"},
                      TBadId{"more_than_eight_digits", "0011223344", "Buffer is not large enough to store conversion output"},
                      TBadId{"not_hexadecimal", "BAD CODE", "'BAD CODE' is not a valid hexadecimal value"}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(MarlowSecurityTest, RealMachineGivesAStableIdentifier) {
    EXPECT_EQ(TMarlowSecurity::PCID(), TMarlowSecurity::PCID());
    // Holds even where the serial cannot be read, since "BAD CODE" is eight characters long too.
    EXPECT_EQ(TMarlowSecurity::PCID().size(), 8);
}

} // namespace
