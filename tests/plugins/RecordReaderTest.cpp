/*
 * Checks how TRecordReader cuts raw bytes into records and how its static helpers turn one record
 * into values. The cutting tests drain a reader through Records and compare the resulting list, up
 * to the longest record the buffer takes. SplitDelimited and FixedValue are called directly on a
 * ready record, so their tests need no reader.
 */
#include <gtest/gtest.h>

#include "plugins/engine/RecordReader.h"

using namespace CUImport;

namespace {

// An ERecordTooLong thrown by Next passes straight through to the test, and the records gathered
// so far are lost with it.
QList<QByteArray> Records(const QByteArray& data, char delimiter) {
    QList<QByteArray> out;
    TRecordReader reader(data, delimiter);
    while (!reader.AtEnd())
        out << reader.Next();
    return out;
}

struct TReadCase {
    const char* Name;
    QByteArray Data;
    char Delimiter;
    QList<QByteArray> Expected;
};
class RecordCutting : public ::testing::TestWithParam<TReadCase> {};

TEST_P(RecordCutting, CutsAtTheRecordDelimiter) {
    EXPECT_EQ(Records(GetParam().Data, GetParam().Delimiter), GetParam().Expected);
}

// With '\r' as the delimiter, "a\r\nb\r\n" is cut into "a", "\nb" and "\n". Trimming works on the
// end of a record alone, so the LF before b stays while the last record shrinks to nothing.
// Trimming also stops at a blank, which is why "a " keeps its space.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordCutting,
    ::testing::Values(
        TReadCase{"CrLfLinesLoseTheCr", "a,b\r\nc,d\r\n", '\n', {"a,b", "c,d"}},
        TReadCase{"LastRecordWithoutDelimiterIsWhole", "a\nlast", '\n', {"a", "last"}},
        TReadCase{"Hash13LeavesLfAtTheStartOfTheNext", "a\r\nb\r\n", '\r', {"a", "\nb", ""}},
        TReadCase{"TrailingControlBytesGoBlanksStay", "a \t\x01\nb  \n", '\n', {"a ", "b  "}},
        TReadCase{"BlankLineIsAnEmptyRecord", "a\n\nb", '\n', {"a", "", "b"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RecordCutting, AFullBufferWithoutDelimiterIsTooLongUnlessItIsTheEnd) {
    const QByteArray exact(TRecordReader::DataSize, 'x');
    EXPECT_EQ(Records(exact, '\n'), QList<QByteArray>{exact});
    // The extra parentheses keep the macro from taking the comma inside the braces as an argument
    // separator.
    EXPECT_EQ(Records(exact + "\nnext", '\n'), (QList<QByteArray>{exact, "next"}));
    EXPECT_THROW(Records(exact + "y\nnext", '\n'), ERecordTooLong);
}

// The refusal says whether the long record has a delimiter further on.
TEST(RecordCutting, TheTooLongMessageTellsWhetherADelimiterFollows) {
    const QByteArray exact(TRecordReader::DataSize, 'x');
    const QList<std::pair<QByteArray, std::string>> cases = {
        {exact + "y\nnext", "Record exceeds 8192 bytes before its record delimiter."},
        {exact + "yyyy", "Record exceeds 8192 bytes without a record delimiter."}};
    for (const auto& [data, message] : cases) {
        try {
            Records(data, '\n');
            // Without this line a call that returns normally would let the case pass unnoticed.
            ADD_FAILURE() << message;
        } catch (const ERecordTooLong& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

struct TSplitCase {
    const char* Name;
    QByteArray Record;
    char Quote;
    QList<QByteArray> Values;
};
class DelimitedSplit : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(DelimitedSplit, FieldsAsTheWalkFindsThem) {
    EXPECT_EQ(TRecordReader::SplitDelimited(GetParam().Record, ',', '\r', GetParam().Quote), GetParam().Values);
}

// A quote of 0 turns quoting off. A delimiter closes the field before it, so "a,b," gives two
// values and no empty third, while "a,,c" does give an empty middle one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelimitedSplit,
    ::testing::Values(
        TSplitCase{"Plain", "a,b,c", 0, {"a", "b", "c"}},
        TSplitCase{"QuotedDelimiterKeptWithoutQuotes", "\"a,b\",c", '"', {"a,b", "c"}},
        TSplitCase{"EmptyQuotedMiddle", "a,\"\",c", '"', {"a", "", "c"}},
        TSplitCase{"ClosingQuoteAsLastCharacter", "a,\"b c\"", '"', {"a", "b c"}},
        TSplitCase{"TrailingDelimiterNotInTheValue", "a,b,", 0, {"a", "b"}},
        TSplitCase{"EmptyFieldsBetweenDelimiters", "a,,c", 0, {"a", "", "c"}},
        TSplitCase{"ValuesNotTrimmed", " a , b", 0, {" a ", " b"}},
        TSplitCase{"QuotesLiteralWhenQuotingIsOff", "\"a\",b", 0, {"\"a\"", "b"}},
        TSplitCase{"SingleQuoteQuoting", "'O,K',x", '\'', {"O,K", "x"}},
        TSplitCase{"UnterminatedQuoteLosesTheRest", "a,\"b,c", '"', {"a"}},
        TSplitCase{"LeadingLfBeforeQuoteSkipped", "\n\"D1\",\"x\"", '"', {"D1", "x"}},
        TSplitCase{"EmptyRecord", "", '"', {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FixedValues, ColumnsFromOneTrimmedOfBlanks) {
    const QByteArray record("AB  CD  EF");
    EXPECT_EQ(TRecordReader::FixedValue(record, 1, 2), QByteArray("AB"));
    // The arguments are a column counted from one and a length: column 3 with length 4 covers "
    // CD", which is trimmed to "CD".
    EXPECT_EQ(TRecordReader::FixedValue(record, 3, 4), QByteArray("CD"));
    // A length that runs past the end is clipped to the record; a start beyond the end, or column
    // 0, gives an empty value.
    EXPECT_EQ(TRecordReader::FixedValue(record, 9, 20), QByteArray("EF"));
    EXPECT_EQ(TRecordReader::FixedValue(record, 11, 2), QByteArray());
    EXPECT_EQ(TRecordReader::FixedValue(record, 0, 2), QByteArray());
}

} // namespace
