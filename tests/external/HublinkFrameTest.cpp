/*
 * Checks the hub link framing the way a stream reader uses it: Encode wraps a field list or a raw
 * payload, and Take removes one frame at a time from the front of a buffer, so two joined frames
 * need two calls and leave the buffer empty.
 */
#include <gtest/gtest.h>

#include "external/Hublink32/HublinkFrame.h"

TEST(HublinkFrame, EncodedFramesComeBackWholeAndInOrder) {
    QByteArray buffer = THublinkFrame::Encode({"SEND", "COMP0001", "T01 ", "QZ01$A%"}) + THublinkFrame::Encode(QByteArray("CLOS"));
    QByteArray payload;
    ASSERT_EQ(THublinkFrame::Take(buffer, payload), THublinkFrame::Complete);
    EXPECT_EQ(THublinkFrame::Fields(payload), (QList<QByteArray>{"SEND", "COMP0001", "T01 ", "QZ01$A%"}));
    ASSERT_EQ(THublinkFrame::Take(buffer, payload), THublinkFrame::Complete);
    EXPECT_EQ(payload, "CLOS");
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(HublinkFrame, PartialAndMalformedInput) {
    // The cases are cut from one good frame. chopped(1) removes just its end byte: without it more
    // bytes may still come, but a different byte in that place is garbage.
    const QByteArray whole = THublinkFrame::Encode(QByteArray("RPLY\x1FQZ01%"));
    const struct {
        const char* Behaviour;
        QByteArray Input;
        THublinkFrame::TTake Expected;
    } cases[] = {
        {"EmptyIsIncomplete", "", THublinkFrame::Incomplete},
        {"HeaderOnlyIsIncomplete", whole.left(4), THublinkFrame::Incomplete},
        {"MissingEtxYetIsIncomplete", whole.chopped(1), THublinkFrame::Incomplete},
        {"NoStartByteIsGarbage", "hello", THublinkFrame::Garbage},
        {"LettersInLengthAreGarbage", "\x02" "00a10xxxxxxxxxx\x03", THublinkFrame::Garbage},
        {"WrongEndByteIsGarbage", whole.chopped(1) + "X", THublinkFrame::Garbage},
    };
    for (const auto& c : cases) {
        QByteArray buffer = c.Input, payload;
        EXPECT_EQ(THublinkFrame::Take(buffer, payload), c.Expected) << c.Behaviour;
    }
}
