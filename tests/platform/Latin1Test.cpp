/*
 * Checks the conversion between text and Latin-1 bytes, and the short strings whose first byte is
 * their length.
 */
#include <gtest/gtest.h>

#include "platform/Latin1.h"

TEST(Latin1Test, RoundTripsEveryByte) {
    QByteArray all;
    for (int i = 1; i < 256; ++i)
        all.append(static_cast<char>(i));
    EXPECT_EQ(TLatin1::FromText(TLatin1::ToText(all)), all);
}

TEST(Latin1Test, CharactersOutsideLatin1BecomeQuestionMarks) {
    EXPECT_FALSE(TLatin1::IsRepresentable(QString::fromUtf8("Łódź")));
    EXPECT_TRUE(TLatin1::IsRepresentable(QString::fromUtf8("Müller")));
    // Each character outside the set gives one question mark, so the length in characters is kept.
    EXPECT_EQ(TLatin1::FromText(QString::fromUtf8("Ł€")), "??");
}

TEST(Latin1Test, ShortStringsCarryALengthByteAndStopAt255) {
    const QByteArray s = TLatin1::ToShortString("ABC");
    // The literal is split because \x would otherwise take A, B and C as further hex digits.
    EXPECT_EQ(s, QByteArray("\x03" "ABC"));
    EXPECT_EQ(TLatin1::FromShortString(reinterpret_cast<const unsigned char*>(s.constData())), "ABC");
    const QByteArray longOne = TLatin1::ToShortString(QString(300, 'x'));
    // 300 characters are cut to 255, and the length byte makes 256.
    EXPECT_EQ(longOne.size(), 256);
    EXPECT_EQ(static_cast<unsigned char>(longOne[0]), 255);
    EXPECT_EQ(TLatin1::FromShortString(nullptr), QString());
}
