/*
 * Checks that the local decoder validates a VIN and translates its make and body through the code
 * tables in the given folder.
 */
#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "database/engine/DatabaseError.h"
#include "plugins/engine/LocalVinDecoder.h"

using namespace CUImport;

namespace {

class LocalVinDecoder : public TImportFixture {};

TEST_F(LocalVinDecoder, ACompletelyValidVinComesBackThroughTheCodeTables) {
    TLocalVinDecoder decoder(Tables);
    const TVinDecoding d = decoder.Decode("1FTFW1ET9DFC10312");
    EXPECT_TRUE(d.Valid);
    // The tenth VIN character, D, stands for model year 2013, which the decoder gives as two
    // digits.
    EXPECT_EQ(d.Year, "13");
    EXPECT_EQ(d.Make, "FRD");
    EXPECT_EQ(d.Body, "PU");
    EXPECT_FALSE(decoder.Decode("1FTFW1ET0DFC10312").Valid);  // wrong check digit
}

TEST_F(LocalVinDecoder, MissingCodeTablesRaise) {
    // This folder was never filled with tables, so even a valid VIN raises.
    TLocalVinDecoder decoder(TempPath("no tables"));
    EXPECT_THROW(decoder.Decode("1FTFW1ET9DFC10312"), EDatabaseError);
}

} // namespace
