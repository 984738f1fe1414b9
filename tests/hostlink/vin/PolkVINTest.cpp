/*
 * Checks how TPolkVIN cuts the decoder's fixed-column output into a TVINInfo and how it lays out
 * the matching input. Head fills the columns shared by the vehicle types, each slice test adds
 * columns from 65 on to suit its type letter, and SliceOutput reads them back. One column can
 * differ in meaning by type: 99 starts a truck's wheel base but holds a passenger car's fuel code.
 */
#include <QByteArray>
#include <gtest/gtest.h>

#include "hostlink/vin/PolkVIN.h"

namespace {

// An output buffer as the decoder leaves it: 26 blanks, 82 zero bytes, then the given texts.
class TBuffer {
public:
    // This gives 108 positions; the last one these tests write is 106, the end of the truck's
    // longest wheel base.
    TBuffer() : Bytes(26, ' ') { Bytes.append(QByteArray(82, '\0')); }
    // Positions count from 1, so position 64 is byte 63. As many bytes are replaced as the text
    // has, which keeps later columns in place as long as the text ends inside the buffer.
    TBuffer& Put(int position, const char* text) {
        const QByteArray t(text);
        Bytes.replace(position - 1, t.size(), t);
        return *this;
    }
    QByteArray Bytes;
};

// The 20 error characters fill 26 to 45, 46 stays zero, and 64 holds the return mode letter.
TBuffer Head(const char* type) {
    TBuffer b;
    b.Put(1, type).Put(2, "FORD ").Put(7, "13").Put(9, "1FTFW1ET9DFC10312").Put(26, "00000000000000000000");
    b.Put(47, "1FTFW1ET9DF******").Put(64, "B");
    return b;
}

TEST(PolkSlice, TruckFieldsComeFromTruckPositions) {
    TBuffer b = Head("T");
    b.Put(65, "PK").Put(67, "4").Put(68, "2").Put(69, "3.5 ").Put(73, "06").Put(75, "G").Put(76, "2");
    b.Put(77, "05").Put(79, "XLT").Put(82, "F15").Put(85, "41200").Put(90, "01").Put(92, "4942 ").Put(97, "02");
    b.Put(99, "1085").Put(103, "1570");
    const TVINInfo info = TPolkVIN::SliceOutput(b.Bytes);
    EXPECT_EQ(info.Make, "FORD ");
    EXPECT_EQ(info.Year, "13");
    EXPECT_EQ(info.VIN, "1FTFW1ET9DFC10312");
    EXPECT_EQ(info.VINError, "00000000000000000000");
    EXPECT_EQ(info.BodyStyle, "PK");
    EXPECT_EQ(info.Wheels, "4");
    EXPECT_EQ(info.DrivingWheels, "2");
    EXPECT_EQ(info.Displacement, "3.5 ");
    EXPECT_EQ(info.Cylinders, "06");
    EXPECT_EQ(info.FuelCode, "G");
    EXPECT_EQ(info.GVW, "2");
    EXPECT_EQ(info.TonRating, "05");
    EXPECT_EQ(info.Series, "XLT");
    EXPECT_EQ(info.Model, "F15");
    EXPECT_EQ(info.BaseList, "41200");
    EXPECT_EQ(info.ListVariance, "01");
    EXPECT_EQ(info.BaseWeight, "4942 ");
    EXPECT_EQ(info.WeightVariance, "02");
    // Wheel bases come as four digits in tenths: 1085 at 99 gives 108.5.
    EXPECT_EQ(info.WheelBase, "108.5");
    EXPECT_EQ(info.MaxWheelBase, "157.0");
    EXPECT_TRUE(info.RimSize.isEmpty());
    EXPECT_TRUE(info.Cycles.isEmpty());
}

// The three characters at 65 fill both Series and Model, trailing blank included, because slicing
// does not trim.
TEST(PolkSlice, PassengerModelIsItsSeries) {
    TBuffer b = Head("P");
    b.Put(65, "EX ").Put(68, "24900").Put(73, "3197").Put(77, "17").Put(79, "2255").Put(83, "1081");
    b.Put(87, "1092").Put(91, "4D").Put(93, "2.4").Put(96, "04").Put(98, "F").Put(99, "G");
    const TVINInfo info = TPolkVIN::SliceOutput(b.Bytes);
    EXPECT_EQ(info.Series, "EX ");
    EXPECT_EQ(info.Model, "EX ");
    EXPECT_EQ(info.BaseWeight, "3197");
    EXPECT_EQ(info.RimSize, "17");
    EXPECT_EQ(info.TireSize, "2255");
    EXPECT_EQ(info.WheelBase, "108.1");
    EXPECT_EQ(info.MaxWheelBase, "109.2");
    EXPECT_EQ(info.BodyStyle, "4D");
    EXPECT_EQ(info.Displacement, "2.4");
    EXPECT_EQ(info.Carburetion, "F");
    EXPECT_EQ(info.FuelCode, "G");
    EXPECT_TRUE(info.Wheels.isEmpty());
}

TEST(PolkSlice, MotorcycleHasGasolineItsBodyAsSeriesAndNoWheelBase) {
    TBuffer b = Head("M");
    b.Put(65, "FLH").Put(68, "22000").Put(73, "882 ").Put(77, "1745").Put(81, "MC").Put(83, "02").Put(85, "4");
    // Digits where a truck has its wheel base; the expected 999.9 shows that a motorcycle ignores
    // them.
    b.Put(99, "1234");
    const TVINInfo info = TPolkVIN::SliceOutput(b.Bytes);
    EXPECT_EQ(info.FuelCode, "G");
    EXPECT_EQ(info.Series, "MC");
    EXPECT_EQ(info.BodyStyle, "MC");
    EXPECT_EQ(info.Model, "FLH");
    EXPECT_EQ(info.Displacement, "1745");
    EXPECT_EQ(info.Cycles, "4");
    EXPECT_EQ(info.WheelBase, "999.9");
    EXPECT_EQ(info.MaxWheelBase, "999.9");
}

TEST(PolkSlice, OtherTypeEmptiesMakeYearAndVehicleData) {
    // A lower-case p counts as an unknown type, unlike the return mode letter, which may have
    // either case.
    for (const char* type : {"B", "p", " "}) {
        TBuffer b = Head(type);
        b.Put(65, "PK").Put(92, "4942 ");
        const TVINInfo info = TPolkVIN::SliceOutput(b.Bytes);
        EXPECT_TRUE(info.Make.isEmpty()) << type;
        EXPECT_TRUE(info.Year.isEmpty()) << type;
        EXPECT_TRUE(info.BodyStyle.isEmpty()) << type;
        EXPECT_TRUE(info.BaseWeight.isEmpty()) << type;
        EXPECT_EQ(info.VIN, "1FTFW1ET9DFC10312") << type;
    }
}

// An unknown letter such as Z is read as riAlways.
TEST(PolkSlice, ReturnModeLetterReadInEitherCase) {
    struct {
        const char* Letter;
        TReturnInfo Expected;
    } cases[] = {{"B", riAlways}, {"x", riIfNoErrors}, {"N", riNever}, {"n", riNever}, {"Z", riAlways}};
    for (const auto& c : cases) {
        TBuffer b = Head("P");
        b.Put(64, c.Letter);
        EXPECT_EQ(TPolkVIN::SliceOutput(b.Bytes).ReturnInfo, c.Expected) << c.Letter;
    }
}

TEST(PolkInput, ValuesPaddedAtTheirPositions) {
    // Type 1, make 5, year 2, VIN 17 and one blank make 26 characters. Short values are padded on
    // the right, so the VIN starts at 9 even when the others are empty.
    const QByteArray in = TPolkVIN::InputBuffer("T", "FORD", "13", "1FTFW1ET9DFC10312");
    EXPECT_EQ(in, QByteArray("TFORD 131FTFW1ET9DFC10312 "));
    EXPECT_EQ(TPolkVIN::InputBuffer("", "", "", "ABC"), QByteArray("        ABC               "));
    EXPECT_EQ(TPolkVIN::ReturnCode(riAlways), 'B');
    EXPECT_EQ(TPolkVIN::ReturnCode(riIfNoErrors), 'X');
    EXPECT_EQ(TPolkVIN::ReturnCode(riNever), 'N');
}

} // namespace
