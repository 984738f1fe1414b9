/*
 * Feeds whole replies to TAITagScanner and compares the names and values it then holds. The Cases
 * table drives one parameterised test, which gives each case a new scanner and the prefix P_. Two
 * further tests cover several scans on one scanner and CDATA nested too deeply for Scan to accept.
 */
#include <gtest/gtest.h>

#include "dealersys/accounting/AITagScanner.h"

namespace {

// Values holds just the names to look up, so further entries in the scanner go unnoticed. An
// expected "" is met by an empty or a null QString alike.
struct TScanCase {
    const char* Name;
    const char* Reply;
    bool RR;
    bool Scanned;
    std::vector<std::pair<const char*, const char*>> Values;
};

// A piece is expected to split at its first equals sign: Code=x=y gives P_Code the value x=y,
// while Flag, having none, gives an empty P_Flag.
const TScanCase Cases[] = {
    {"EchoSplitsIntoPieces",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<StartWIP><Echo>RtnCode=0 TransID=A*B*C</Echo></StartWIP>",
     false, true, {{"P_RtnCode", "0"}, {"P_TransID", "A*B*C"}, {"P_Echo", "RtnCode=0 TransID=A*B*C"}}},
    {"BlanksAreNormalisedBeforeTheSplit", "<R><Echo> A=1  B=2 </Echo></R>", false, true, {{"P_A", "1"}, {"P_B", "2"}}},
    {"APieceWithoutValue", "<R><Echo>Flag Code=x=y</Echo></R>", false, true, {{"P_Flag", ""}, {"P_Code", "x=y"}}},
    {"StartWipAttributes", "<StartWIP ErrorCode=\"0\" Sendline=\"locked\"/>", false, true,
     {{"P_ErrorCode", "0"}, {"P_Sendline", "locked"}}},
    {"OtherStartTagsKeepTheirAttributes", "<TransWIP RtnCode=\"5\"><X>1</X></TransWIP>", false, true,
     {{"P_RtnCode", ""}, {"P_X", "1"}}},
    {"EmptyTagsGiveTheirAttributes", "<Reply><Status Code=\"7\"/></Reply>", false, true, {{"P_Code", "7"}}},
    {"RrSplitsEveryTagAndReadsEveryStartTag", "<Reply Key=\"9\"><GenTransStatus>X=1 Y=2</GenTransStatus></Reply>", true,
     true, {{"P_Key", "9"}, {"P_X", "1"}, {"P_Y", "2"}, {"P_GenTransStatus", "X=1 Y=2"}}},
    {"CdataIsScannedAsXml", "<Reply><![CDATA[<ErrWIP><ErrCnt>2</ErrCnt></ErrWIP>]]></Reply>", false, true,
     {{"P_ErrCnt", "2"}}},
    {"WhitespaceIsNormalised", "<R><Msg>  two\r\n  lines </Msg></R>", false, true, {{"P_Msg", "two lines"}}},
    {"Latin1BytesStayWhole", "<R><Name>Jos\xe9</Name></R>", false, true, {{"P_Name", "Jos\xc3\xa9"}}},
    {"EmptyReplyCountsAsScanned", "", false, true, {}},
    {"GarbageFails", "\x01\xff garbage <<<", false, false, {}},
    {"UnclosedElementFails", "<R><Msg>x</R>", false, false, {}},
};

class TagScannerTest : public ::testing::TestWithParam<TScanCase> {};

TEST_P(TagScannerTest, FillsTheTagList) {
    const TScanCase& c = GetParam();
    TAITagScanner scanner;
    EXPECT_EQ(scanner.Scan(QByteArray(c.Reply), "P_", true, c.RR), c.Scanned);
    for (const auto& [name, value] : c.Values)
        EXPECT_EQ(scanner.Value(name), QString::fromUtf8(value)) << name;
}

// GoogleTest builds the test name from this string, so each Name must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Replies, TagScannerTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The third argument of Scan decides: with false StartWIP_TransID survives the second scan, with
// true it is gone after the third.
TEST(TagScannerContinueTest, AFreshScanEmptiesAndAContinuedOneKeeps) {
    TAITagScanner scanner;
    ASSERT_TRUE(scanner.Scan("<StartWIP><Echo>TransID=1*2*3</Echo></StartWIP>", "StartWIP_", true, false));
    ASSERT_TRUE(scanner.Scan("<TransWIP><RtnCode>0</RtnCode></TransWIP>", "TransWIP_", false, false));
    EXPECT_EQ(scanner.Value("StartWIP_TransID"), "1*2*3");
    EXPECT_EQ(scanner.Value("TransWIP_RtnCode"), "0");
    ASSERT_TRUE(scanner.Scan("<UserID><RetVal>0</RetVal></UserID>", "UserID_", true, false));
    EXPECT_FALSE(scanner.Contains("StartWIP_TransID"));
}

TEST(TagScannerDepthTest, NestedCdataIsBounded) {
    QByteArray reply = "<E>x</E>";
    // A CDATA section ends at the first ]]>, so terminators already in the reply are cut in two
    // before each wrap: ]]> becomes ]]]]><![CDATA[>, which reads back as ]]>. Twenty rounds thus
    // give twenty real levels.
    for (int i = 0; i < 20; ++i)
        reply = "<R><![CDATA[" + reply.replace("]]>", "]]]]><![CDATA[>") + "]]></R>";
    TAITagScanner scanner;
    EXPECT_FALSE(scanner.Scan(reply, "P_", true, false));
}

} // namespace
