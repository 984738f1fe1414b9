/*
 * Pins the text form in which TEncBase stores enciphered values: Base64 of whole 16-byte blocks,
 * closed by a marker where Base64 itself needs no padding. IsStoredForm recognises that form by
 * its ending, length and characters. The other calls depend on it: EncryptString leaves a stored
 * value alone, DecryptString hands back text that is not one, and TryDecrypt says which of the two
 * it met. The key has to be set before values are enciphered or read, which the fixture does in
 * SetUp.
 */
#include "common/TempRoot.h"
#include "database/crypto/EncBase.h"

#include <QRegularExpression>

namespace {

// Eight characters, put after Base64 text that has no "=" at its end, so that such a value can
// still be told from plain text.
const QString Marker = QStringLiteral("_!*^~=#-");

class EncBaseTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Cipher.SetEncryptKey(QStringLiteral("5B7186D0DC7A6CE2"));
    }
    TEncBase Cipher;
};

// A text of n characters takes n / 16 + 1 blocks, rounded down, since padding is always added.
// Three blocks are 48 bytes, which Base64 turns into 64 characters without "=", so the marker
// follows. One block gives 24 characters ending in "==", two give 44 ending in "=".
struct TStoredShape {
    const char* Behaviour;
    int Length;         // plain characters
    int Base64Length;   // before the marker
    const char* Ending; // "==", "=" or "" (then the marker follows)
};

class StoredFormShape : public EncBaseTest, public ::testing::WithParamInterface<TStoredShape> {};

TEST_P(StoredFormShape, LengthPaddingAndMarkerFollowTheBlockCount) {
    const TStoredShape& c = GetParam();
    const QString plain(c.Length, QLatin1Char('k'));
    const QString stored = Cipher.EncryptString(plain);
    const QString ending = QString::fromLatin1(c.Ending);
    if (ending.isEmpty()) {
        ASSERT_TRUE(stored.endsWith(Marker)) << qPrintable(stored);
        EXPECT_EQ(stored.size(), c.Base64Length + 8);
        // The marker contains a "=" itself, so the search stops short of it.
        EXPECT_FALSE(stored.left(c.Base64Length).contains(QLatin1Char('=')));
    } else {
        EXPECT_FALSE(stored.contains(Marker));
        EXPECT_EQ(stored.size(), c.Base64Length);
        EXPECT_TRUE(stored.endsWith(ending));
        // Rules out one "=" more than expected, which the check for the ending alone would let
        // through.
        EXPECT_FALSE(stored.endsWith(QStringLiteral("=") + ending));
    }
    EXPECT_TRUE(TEncBase::IsStoredForm(stored));
    EXPECT_EQ(Cipher.DecryptString(stored), plain);
}

// The lengths lie on both sides of the block limits: 15 characters still fit one block, 16 fill it
// and need a second for the padding.
INSTANTIATE_TEST_SUITE_P(
    Lengths, StoredFormShape,
    ::testing::Values(TStoredShape{"one_char_one_block", 1, 24, "=="},
                      TStoredShape{"fifteen_chars_one_block", 15, 24, "=="},
                      TStoredShape{"sixteen_chars_get_an_extra_block", 16, 44, "="},
                      TStoredShape{"thirty_one_chars_two_blocks", 31, 44, "="},
                      TStoredShape{"thirty_two_chars_three_blocks_get_the_marker", 32, 64, ""},
                      TStoredShape{"forty_seven_chars_three_blocks_get_the_marker", 47, 64, ""},
                      TStoredShape{"forty_eight_chars_four_blocks", 48, 88, "=="}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// Null stays null and empty stays empty, so a column without a value gets no cipher text.
TEST_F(EncBaseTest, NullAndEmptyPassUnchanged) {
    EXPECT_TRUE(Cipher.EncryptString(QVariant()).isNull());
    EXPECT_TRUE(Cipher.DecryptString(QVariant()).isNull());
    EXPECT_EQ(Cipher.EncryptString(QString()), QString());
    EXPECT_EQ(Cipher.EncryptString(QStringLiteral("")), QStringLiteral(""));
    EXPECT_EQ(Cipher.DecryptString(QStringLiteral("")), QStringLiteral(""));
}

// Blank text is not empty when it comes in, so it is enciphered, but after trimming. What remains
// is one block of padding: 16 bytes, 24 characters. It reads back as empty text, not as the
// blanks.
TEST_F(EncBaseTest, BlanksAreTrimmedToTheOneBlockFormOfEmptyText) {
    const QString stored = Cipher.EncryptString(QStringLiteral("   \t "));
    EXPECT_EQ(stored.size(), 24);
    EXPECT_TRUE(stored.endsWith(QStringLiteral("==")));
    EXPECT_EQ(Cipher.DecryptString(stored), QString());
}

// Trimming takes blanks and line ends from the outside and leaves the inside alone. The accented
// letters are Latin-1 and each fit the cipher's 8-bit text.
TEST_F(EncBaseTest, WrittenTextIsTrimmedAndReadBackExactly) {
    EXPECT_EQ(Cipher.DecryptString(Cipher.EncryptString(QStringLiteral("  123-45-6789\r\n"))),
              QStringLiteral("123-45-6789"));
    const QString latin = QString::fromUtf8("Mu\u00f1oz \u00c9lise");
    EXPECT_EQ(Cipher.DecryptString(Cipher.EncryptString(latin)), latin);
}

TEST_F(EncBaseTest, StoredFormIsNotEncipheredTwice) {
    // These lengths give one, two and three blocks, so both paddings and the marker are
    // recognised. A value enciphered twice would come back from a read still enciphered once.
    for (int length : {1, 20, 40}) {
        const QString stored = Cipher.EncryptString(QString(length, QLatin1Char('x')));
        EXPECT_EQ(Cipher.EncryptString(stored), stored) << length;
    }
}

TEST_F(EncBaseTest, SameTextAndKeyGiveTheSameStoredForm) {
    // ECB without salt: the stored form of existing rows depends on it.
    EXPECT_EQ(Cipher.EncryptString(QStringLiteral("A1234567")), Cipher.EncryptString(QStringLiteral("A1234567")));
}

TEST_F(EncBaseTest, KnownStoredFormStaysReadable) {
    // Pinned so that a change of the key derivation or of the block scheme shows at once: rows
    // written by earlier builds must stay readable.
    TEncBase fixed;
    fixed.SetEncryptKey(QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(fixed.EncryptString(QStringLiteral("ABC")), QStringLiteral("oa2LAVG550h7WyNa6594Rg=="));
    EXPECT_EQ(fixed.DecryptString(QStringLiteral("oa2LAVG550h7WyNa6594Rg==")), QStringLiteral("ABC"));
}

TEST_F(EncBaseTest, AnotherKeyCannotReadTheValue) {
    TEncBase other;
    other.SetEncryptKey(QStringLiteral("FFFFFFFF00000000"));
    const QString stored = Cipher.EncryptString(QStringLiteral("SECRET-ID"));
    // Just the difference is checked; what a wrong key returns is left open.
    EXPECT_NE(other.DecryptString(stored), QStringLiteral("SECRET-ID"));
}

struct TEqualsCase {
    const char* Behaviour;
    const char* Text;
};

class PlainTextWithEquals : public EncBaseTest, public ::testing::WithParamInterface<TEqualsCase> {};

// These texts contain "=" or the marker but are not stored values. A read must return them
// untouched, and a write must not take them for already enciphered ones, or they would stay in
// clear.
TEST_P(PlainTextWithEquals, IsEncipheredOnWriteAndReturnedAsItIsOnRead) {
    const QString text = QString::fromLatin1(GetParam().Text);
    EXPECT_FALSE(TEncBase::IsStoredForm(text));
    EXPECT_EQ(Cipher.DecryptString(text), text);
    const QString stored = Cipher.EncryptString(text);
    EXPECT_NE(stored, text);
    EXPECT_TRUE(TEncBase::IsStoredForm(stored));
    EXPECT_EQ(Cipher.DecryptString(stored), text.trimmed());
}

// Each text fails the form in its own way. "QUJD==" has six characters, not a multiple of four;
// padding followed by the marker joins two endings that exclude each other; "*" is no Base64
// character.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlainTextWithEquals,
    ::testing::Values(TEqualsCase{"typed_equals_sign", "A=B"}, TEqualsCase{"lone_equals", "="},
                      TEqualsCase{"base64_looking_but_short", "QUJD=="},
                      TEqualsCase{"padding_with_marker", "AAAAAAAAAAAAAAAAAAAAAA==_!*^~=#-"},
                      TEqualsCase{"marker_in_the_middle", "AB_!*^~=#-CD"},
                      TEqualsCase{"invalid_base64_character", "AAAAAAAAAAAAAAAAAAAAA*=="},
                      TEqualsCase{"no_padding_and_no_marker_length", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// Forty characters make three blocks, 64 characters and the marker. Without the marker the rest is
// still valid Base64, but nothing sets it apart from typed text, so it is returned as it is.
TEST_F(EncBaseTest, UnmarkedUnpaddedBase64IsNotAStoredForm) {
    const QString stored = Cipher.EncryptString(QString(40, QLatin1Char('z')));
    const QString withoutMarker = stored.left(stored.size() - 8);
    EXPECT_FALSE(TEncBase::IsStoredForm(withoutMarker));
    EXPECT_EQ(Cipher.DecryptString(withoutMarker), withoutMarker);
}

// On failure the output argument keeps its earlier content, so the caller must go by the return
// value and not by the text.
TEST_F(EncBaseTest, TryDecryptTellsValuesItCannotRead) {
    QString plain = QStringLiteral("unchanged");
    EXPECT_FALSE(Cipher.TryDecrypt(QStringLiteral("A=B"), plain));
    EXPECT_EQ(plain, QStringLiteral("unchanged"));
    EXPECT_TRUE(Cipher.TryDecrypt(Cipher.EncryptString(QStringLiteral("XYZ")), plain));
    EXPECT_EQ(plain, QStringLiteral("XYZ"));
}

} // namespace
