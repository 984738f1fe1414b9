/*
 * Pins down the letter, status, document and report rules of a send as plain function calls, with
 * no host or database. Most tests walk a table of literal inputs and expected answers, and each
 * failure prints the row's inputs.
 */
#include <gtest/gtest.h>

#include "hostlink/sender/HostRules.h"

using namespace HostRules;

// A second status character replaces the deal's letter, so "1R" turns C into R, while a bare "1"
// leaves N as it is. O is the exception: it stays O even on "0R".
TEST(HostRules, ReplyRowLetterTakesTheStatusSecondCharacterButKeepsOneStepReady) {
    struct Case {
        const char *Stat, *Deal, *Want;
    } cases[] = {
        {"0R", "N", "R"}, {"0P", "N", "P"}, {"0X", "X", "X"}, {"1", "N", "N"},
        {"0R", "O", "O"}, {"2R", "R", "R"}, {"1R", "C", "R"}, {"3", "J", "J"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyRowLetter(c.Stat, c.Deal), c.Want) << c.Stat << " " << c.Deal;
}

// Both mappings fold letters together: N and R each become V in reserve and F offline, so the
// earlier letter cannot be read back from the result alone. P and X pass through unchanged.
TEST(HostRules, SendDealResultGivesTheDealItsLetter) {
    struct Case {
        const char *Letter, *Reserved, *Offline;
    } cases[] = {
        {"N", "V", "F"}, {"R", "V", "F"}, {"C", "V", "C"}, {"O", "W", "E"}, {"P", "P", "P"}, {"X", "X", "X"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReservedLetter(c.Letter), c.Reserved) << c.Letter;
        EXPECT_EQ(OfflineLetter(c.Letter), c.Offline) << c.Letter;
    }
}

TEST(HostRules, SendStatusCountsAcceptedRegistrationsAsZero) {
    EXPECT_EQ(SendStatus("0R", "REGT", "O"), "0");
    EXPECT_EQ(SendStatus("1R", "PEND", "N"), "0");   // accepted in reserve
    EXPECT_EQ(SendStatus("0X", "BACK", "X"), "0X");  // a backout is not counted
    EXPECT_EQ(SendStatus("0X", "BACK", "T"), "0");
    // Without the R the same leading 1 is no acceptance and comes back as it is.
    EXPECT_EQ(SendStatus("1", "REGT", "O"), "1");
    EXPECT_EQ(SendStatus("2R", "REGT", "O"), "2R");
}

// V and F stand for more than one earlier letter, so the transaction type picks the way back: V
// gives N for PEND, P for PNDR and R for REGT. With status "2", F and E stay offline.
TEST(HostRules, NotAcceptedReplyReturnsReservedAndOfflineDealsToTheirReadyLetter) {
    struct Case {
        const char *Letter, *Type, *Stat;
        bool Reserve, TempTag;
        const char* Want;
    } cases[] = {
        {"V", "PEND", "1", true, false, "N"},  {"V", "PNDR", "1", true, false, "P"},
        {"V", "REGT", "1", true, true, "R"},   {"W", "REGT", "1", true, false, "O"},
        {"E", "REGT", "1", false, true, "O"},  {"F", "PEND", "1", false, true, "N"},
        {"F", "REGT", "2", false, true, "F"},  {"E", "REGT", "2", false, true, "E"},
        {"O", "REGT", "1", false, false, "O"}, {"N", "PEND", "3", false, false, "N"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotAcceptedLetter(c.Letter, c.Type, c.Stat, c.Reserve, c.TempTag), c.Want)
            << c.Letter << " " << c.Type << " " << c.Stat;
}

// Document status 1 or 2 blocks whatever the date, while an empty one depends on it. A date that
// is filled in but not valid yyyyMMdd, such as month 13, blocks too.
TEST(HostRules, DocumentsRuleBlocksReadyDealsFromTheCutOver) {
    struct Case {
        const char *Doc, *Letter, *Code, *Notary;
        bool Blocked;
    } cases[] = {
        {"", "O", "N", "20241117", false},  // before the cut-over without documents
        {"", "O", "N", "20241118", true},   // on the cut-over day
        {"1", "O", "N", "20241117", true},  // documents not approved
        {"3", "O", "N", "20250101", false}, // approved
        {"", "X", "X", "20250101", false},  // a temporary tag never
        {"", "O", "X", "20250101", false},
        {"", "N", "N", "20250101", false},  // not ready
        {"", "R", "N", "20250101", true},
        {"", "O", "N", "", false},          // empty date: before the cut-over
        {"2", "O", "N", "", true},
        {"", "O", "N", "20241399", true},   // unreadable
        {"", "O", "N", "11/18/2024", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentsBlock(c.Doc, c.Letter, c.Code, c.Notary), c.Blocked) << c.Notary << " " << c.Doc;
    // The cut-over is held both as text and as a date; changing one without the other fails here.
    EXPECT_EQ(QDate::fromString(DocumentCutOverText, "MM/dd/yyyy"), DocumentCutOver);
}

TEST(HostRules, ReportSelectionsBindEveryValue) {
    // A new report kind is covered only once it is added to this list.
    for (THostReport kind : {hrPullTicket, hrRegDecal, hrRegNoDecal, hrTempTag, hrCoverSheet, hrFullReport, hrRenLog}) {
        const THostReportSelection s = ReportSelection(kind);
        // A quoted literal starting with 0, such as '0R', would mean a value was written into the
        // SQL instead of bound.
        EXPECT_FALSE(s.Sql.contains("'0")) << s.Sql.toStdString();
        EXPECT_FALSE(s.Sql.contains("\"")) << s.Sql.toStdString();
        EXPECT_TRUE(s.Sql.endsWith("ORDER BY TradeAmount, Sticker, Control"));
        for (auto it = s.Params.begin(); it != s.Params.end(); ++it)
            EXPECT_TRUE(s.Sql.contains(":" + it.key())) << it.key().toStdString();
    }
}
