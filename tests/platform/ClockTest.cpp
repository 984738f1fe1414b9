/*
 * Checks that code reading the time through TClock::Instance() sees the clock the fixture
 * installed, moved by hand, and that installing null gives the real time back.
 */
#include "common/TempRoot.h"
#include "platform/Clock.h"

class ClockTest : public TTempRootTest {};

TEST_F(ClockTest, InstalledClockIsWhatEveryoneReads) {
    EXPECT_EQ(TClock::Instance().Today(), QDate(2026, 12, 17));
    // 15 hours bring the clock to midnight of the 18th, so the fixture starts it at 09:00 on the
    // 17th.
    Clock.AdvanceSecs(15 * 3600);
    EXPECT_EQ(TClock::Instance().Today(), QDate(2026, 12, 18));
    EXPECT_EQ(TClock::Instance().Now().time(), QTime(0, 0));
    Clock.AdvanceDays(-365);
    EXPECT_EQ(TClock::Instance().Today(), QDate(2025, 12, 18));
}

TEST_F(ClockTest, UninstallingRestoresTheSystemClock) {
    TClock::Install(nullptr);
    EXPECT_LE(qAbs(TClock::Instance().Now().secsTo(QDateTime::currentDateTime())), 2);
    // The fixture's clock goes back in, so that the test leaves things as SetUp made them.
    TClock::Install(&Clock);
}
