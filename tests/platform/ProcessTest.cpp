/*
 * Runs small system programs, either to their end with Run or in the background with Start and
 * Stop, and checks what is reported of them.
 */
#include "common/TempRoot.h"
#include "platform/Process.h"

class ProcessTest : public TTempRootTest {};

TEST_F(ProcessTest, RunGivesExitCodeAndOutput) {
    const auto result = TProcess::Run("/bin/sh", {"-c", "echo hello; echo oops >&2; exit 3"});
    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_EQ(result.Output, "hello\n");
    EXPECT_EQ(result.ErrorOutput, "oops\n");
}

TEST_F(ProcessTest, MissingProgramDoesNotStart) {
    const auto result = TProcess::Run(TempPath("no-such-program"), {});
    EXPECT_FALSE(result.Started);
    TProcess p;
    EXPECT_FALSE(p.Start(TempPath("no-such-program"), {}));
    EXPECT_FALSE(p.ErrorText().isEmpty());
}

TEST_F(ProcessTest, ProgramPastItsTimeIsKilled) {
    // The sleep would last 10 seconds and the limit is 200 ms, so it cannot end by itself first.
    const auto result = TProcess::Run("/bin/sleep", {"10"}, 200);
    EXPECT_TRUE(result.TimedOut);
    EXPECT_EQ(result.ExitCode, -1);
}

TEST_F(ProcessTest, StopEndsAStartedChild) {
    TProcess p;
    ASSERT_TRUE(p.Start("/bin/sleep", {"30"}));
    EXPECT_TRUE(p.IsRunning());
    // While a child is running a second Start is refused, so the first is not lost track of.
    EXPECT_FALSE(p.Start("/bin/sleep", {"1"}));
    p.Stop(1000);
    EXPECT_FALSE(p.IsRunning());
}
