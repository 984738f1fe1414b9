/*
 * Checks three small state objects: the confidentiality agreement kept in a company folder, the
 * message bar that blinks while a message is pending, and a sorted list of name=value pairs. The
 * agreement tests write the ini file first and then make the object that reads it. The message
 * tests step the blink timer by hand, so no test waits for real time.
 */
#include "QuorAppTest.h"

#include "shell/ProfileIniFile.h"
#include "app/application/Company.h"
#include "app/application/ConfidAgreement.h"
#include "app/application/QuorMessage.h"
#include "app/application/StateSpecific.h"

#include <QTimer>
#include <QWidget>

namespace {

// --- confidentiality agreement -----------------------------------------------------------------

class ConfidAgreementTest : public TQuorAppTest {
protected:
    QString Folder() const { return TempPath("Company 3"); }
    // The date is stored as text, so the format in force while writing must also be the one used
    // for reading. The test sets it before the first call.
    void Write(const char* uca, const QDateTime& accepted) {
        QDir().mkpath(Folder());
        TProfileIniFile ini(Folder() + "/ConfdAgree.ini");
        ini.WriteString("AGREEMENT", "UCA", uca);
        ini.WriteString("AGREEMENT", "LastUCADate", TLocaleFormats::DateTimeToStr(accepted));
    }
};

TEST_F(ConfidAgreementTest, PromptWhenNotAcceptedOrMoreThanAYearAgo) {
    TLocaleFormats::SetShortDateFormat("MM/dd/yyyy");
    const QDateTime now = Clock.Now();
    const struct {
        const char* Name;
        const char* Uca;
        int DaysBack;
        bool Lapsed;
        bool Prompt;
    } cases[] = {{"accepted 200 days ago", "SUCCESS", 200, false, false},
                 {"accepted exactly 365 days ago", "SUCCESS", 365, false, false},
                 {"accepted 366 days ago", "SUCCESS", 366, true, true},
                 {"not accepted", "PENDING", 10, false, true}};
    // Lapsing and prompting are separate answers: 365 days back is still valid, 366 has lapsed,
    // and "PENDING" from 10 days ago prompts without having lapsed.
    for (const auto& c : cases) {
        Write(c.Uca, now.addDays(-c.DaysBack));
        const TConfidAgreement agreement(Folder());
        EXPECT_EQ(agreement.YearLapsed(), c.Lapsed) << c.Name;
        EXPECT_EQ(agreement.PromptUserForAgree(), c.Prompt) << c.Name;
        EXPECT_EQ(agreement.UCALastAceeptDate(), TLocaleFormats::DateToStr(now.addDays(-c.DaysBack).date())) << c.Name;
    }
}

TEST_F(ConfidAgreementTest, MissingFileAsksWithDateZero) {
    const TConfidAgreement agreement(Folder());
    EXPECT_FALSE(agreement.Accepted());
    // Follows from date zero, which lies far more than a year back.
    EXPECT_TRUE(agreement.YearLapsed());
    EXPECT_TRUE(agreement.PromptUserForAgree());
    EXPECT_EQ(agreement.LastUCADate().date(), QDate(1899, 12, 30));
    // Reading must not create the file.
    EXPECT_FALSE(QFileInfo::exists(Folder() + "/ConfdAgree.ini"));
}

TEST_F(ConfidAgreementTest, ApplicationObjectReadsTheCurrentCompanysFileOnce) {
    TCustomQuorApplication& app = App();
    TConfidAgreement& first = app.ConfidAgree();
    // No company is chosen here, so there is no file name and the object falls back to prompting.
    EXPECT_TRUE(first.IniFileName().isEmpty());
    EXPECT_TRUE(first.PromptUserForAgree());
    // Compares addresses: the second call hands out the same object.
    EXPECT_EQ(&app.ConfidAgree(), &first);
}

// --- update bar -----------------------------------------------------------------------------

TEST(QuorMessageTest, ShowAlwaysShowsTheBarWithoutBlinking) {
    TQuorMessage message;
    QWidget bar;
    message.SetMessageBar(&bar);
    message.SetShowAlways(true);
    message.SetMessagePending(true);
    EXPECT_TRUE(bar.isVisible());
    // In this mode the bar is shown directly and no pending state is kept.
    EXPECT_FALSE(message.MessagePending());
    message.SetMessagePending(false);
    EXPECT_FALSE(bar.isVisible());
}

TEST(QuorMessageTest, PendingMessageBlinksOnceASecondUntilCleared) {
    TQuorMessage message;
    QWidget bar;
    message.SetMessageBar(&bar);
    message.SetMessagePending(true);
    EXPECT_TRUE(message.MessagePending());
    EXPECT_EQ(message.BlinkTimer().interval(), 1000);
    EXPECT_TRUE(bar.isVisible());
    // Emits the tick directly; the braces fill the private argument of Qt's timeout signal.
    emit message.BlinkTimer().timeout({});
    EXPECT_FALSE(bar.isVisible());
    emit message.BlinkTimer().timeout({});
    EXPECT_TRUE(bar.isVisible());
    message.SetMessagePending(false);
    EXPECT_FALSE(message.MessagePending());
    EXPECT_FALSE(bar.isVisible());
}

TEST(QuorMessageTest, TurningShowAlwaysOnStopsTheBlinking) {
    TQuorMessage message;
    // No bar is set, so the pending state has to work without one.
    message.SetMessagePending(true);
    EXPECT_TRUE(message.MessagePending());
    message.SetShowAlways(true);
    EXPECT_FALSE(message.MessagePending());
}

TEST(QuorMessageTest, ABarThatIsGoneIsNotTouched) {
    TQuorMessage message;
    {
        QWidget bar;
        // The bar is destroyed at the end of this block while the message object still knows it.
        message.SetMessageBar(&bar);
    }
    message.SetMessagePending(true);
    emit message.BlinkTimer().timeout({});
    EXPECT_EQ(message.MessageBar(), nullptr);
}

// --- state-specific list ----------------------------------------------------------------------

TEST(StateSpecificTest, KeepsOneSortedEntryPerName) {
    TStateSpecific list;
    EXPECT_EQ(list.AddNameValue("Mike", "1"), 0);
    EXPECT_EQ(list.AddNameValue("alpha", "2"), 0);
    EXPECT_EQ(list.AddNameValue("Zulu", "3"), 2);
    // Names match without regard to case: "MIKE" replaces "Mike" with its new spelling and value,
    // at index 1 between alpha and Zulu.
    EXPECT_EQ(list.AddNameValue("MIKE", "4"), 1);
    EXPECT_EQ(list.Strings(), (QStringList{"alpha=2", "MIKE=4", "Zulu=3"}));
    EXPECT_EQ(list.Values("mike"), "4");
    // An empty value removes the entry, and -1 says that there is no index.
    EXPECT_EQ(list.AddNameValue("alpha", ""), -1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Values("alpha"), "");
}

} // namespace
