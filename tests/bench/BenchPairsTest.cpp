/*
 * Drives TBenchPairs with a hand-moved clock, so medians, ratios and verdicts come out as exact
 * numbers. TFakePair supplies a pair whose two sides advance its clock by listed amounts and log
 * their calls; each test that runs pairs injects that clock with SetClock, adds pairs and then
 * reads either the log, the returned results, the printed line or the exit code. The fake is
 * captured by address in the pair's callbacks and by reference in the clock, so it has to outlive
 * the TBenchPairs object, which is why it is declared first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "BenchPairs.h"

namespace {

// A pair whose sides take fixed times on a clock the test moves, recording the order of calls.
struct TFakePair {
    double Now = 0;
    std::vector<std::string> Calls;

    // The lists must not be empty, as the position is taken modulo their size. A list shorter than
    // the run starts over: {15, 15} gives 15 on every call, while a longer one is simply not used
    // up.
    TBenchPairs::TPair Make(const std::string& name, double target, std::vector<double> ours,
                            std::vector<double> reference) {
        // The positions sit behind shared pointers so that copies of the pair, with their copied
        // callbacks, go on through one sequence. A position held by value would start again from
        // the warm-up value in a copy.
        auto oursAt = std::make_shared<size_t>(0);
        auto referenceAt = std::make_shared<size_t>(0);
        return {name, target,
                [this, ours, oursAt] {
                    Calls.push_back("ours");
                    // Time moves only inside the two sides, so a reset or the bookkeeping between
                    // calls adds nothing to a measured figure.
                    Now += ours[(*oursAt)++ % ours.size()];
                },
                [this, reference, referenceAt] {
                    Calls.push_back("reference");
                    Now += reference[(*referenceAt)++ % reference.size()];
                },
                [this] { Calls.push_back("reset"); }};
    }
};

TEST(BenchPairsTest, SidesAlternateWhoGoesFirstAfterOneWarmUpEach) {
    TFakePair fake;
    TBenchPairs pairs;
    pairs.SetClock([&] { return fake.Now; });
    pairs.Add(fake.Make("pair", 1.5, {1}, {1}));
    pairs.RunPairs("", 7);
    // Besides these four entries, seven rounds add 7 x 2 sides x 2 calls = 28, so the whole log
    // holds 32. The comparison is exact: a missing reset or an extra call fails it as well as a
    // wrong order.
    std::vector<std::string> expected{"reset", "ours", "reset", "reference"};  // warm-up
    for (int round = 0; round < 7; ++round) {
        // Round 0 starts with ours, round 1 with the reference, and so on; the warm-up before them
        // does not shift this parity.
        const bool oursFirst = round % 2 == 0;
        for (const char* side : {oursFirst ? "ours" : "reference", oursFirst ? "reference" : "ours"}) {
            expected.push_back("reset");
            expected.push_back(side);
        }
    }
    EXPECT_EQ(fake.Calls, expected);
}

// A pair asking for more rounds than the run gets them; one asking for fewer gets the run's.
TEST(BenchPairsTest, APairRunsAtLeastItsOwnRounds) {
    // With 21 asked and 7 run the larger number wins, giving 22 calls of ours with the warm-up; 3
    // asked and 9 run give 10 calls, and 0 asked leaves the run's 7, so 8 calls.
    for (const auto& [asked, run, expected] :
         {std::tuple{21, 7, 21}, std::tuple{3, 9, 9}, std::tuple{0, 7, 7}}) {
        TFakePair fake;
        TBenchPairs pairs;
        pairs.SetClock([&] { return fake.Now; });
        TBenchPairs::TPair pair = fake.Make("pair", 1.5, {2}, {1});
        pair.Rounds = asked;
        pairs.Add(pair);
        const auto results = pairs.RunPairs("", run);
        ASSERT_EQ(results.size(), 1u);
        const auto ours = std::count(fake.Calls.begin(), fake.Calls.end(), "ours");
        EXPECT_EQ(ours, expected + 1) << asked << " asked, " << run << " run (one warm-up)";
        EXPECT_DOUBLE_EQ(results[0].Ratio, 2.0);
    }
}

// The ratio is that of the two medians (the warm-up left out), checked against the target.
TEST(BenchPairsTest, TheRatioOfTheMediansDecidesAgainstTheTarget) {
    // In the first case the warm-up consumes 50 and 40, then seven rounds of ours take 12, 13, 11,
    // 90, 12, 12, 13. Sorted, the middle one is 12, against 10 for the reference: a ratio of 1.2,
    // under 1.5. The next two cases fix the boundary as inclusive, since 15 / 10 = 1.5 passes and
    // 16 / 10 = 1.6 does not.
    const struct {
        const char* Name;
        std::vector<double> Ours, Reference;
        double Target, OursMs, ReferenceMs;
        bool Passed;
    } cases[] = {
        // The warm-up (first value) is slow and does not count; one wild round does not either.
        {"within the target", {50, 12, 13, 11, 90, 12, 12, 13, 12}, {40, 10, 10, 10, 10, 10, 10, 10, 10}, 1.5, 12, 10, true},
        {"exactly on the target", {15, 15}, {10, 10}, 1.5, 15, 10, true},
        {"over the target", {16, 16}, {10, 10}, 1.5, 16, 10, false},
        {"a reference taking no time fails", {1}, {0}, 1.5, 1, 0, false},
    };
    for (const auto& c : cases) {
        TFakePair fake;
        TBenchPairs pairs;
        pairs.SetClock([&] { return fake.Now; });
        pairs.Add(fake.Make(c.Name, c.Target, c.Ours, c.Reference));
        const auto results = pairs.RunPairs("", 7);
        // Has to be an ASSERT, because the lines below index results[0].
        ASSERT_EQ(results.size(), 1u) << c.Name;
        EXPECT_DOUBLE_EQ(results[0].OursMs, c.OursMs) << c.Name;
        EXPECT_DOUBLE_EQ(results[0].ReferenceMs, c.ReferenceMs) << c.Name;
        EXPECT_EQ(results[0].Passed, c.Passed) << c.Name;
        // With a reference median of 0 the expected ratio would itself be a division by zero, so
        // only the medians and the failed verdict are checked there.
        if (c.ReferenceMs > 0) {
            EXPECT_DOUBLE_EQ(results[0].Ratio, c.OursMs / c.ReferenceMs) << c.Name;
        }
        const std::string line = TBenchPairs::Line(results[0]);
        // Position 0 means that the line begins with the pair's name. The verdict is searched in
        // capitals, so the word "fails" in a case name cannot satisfy it.
        EXPECT_EQ(line.find(c.Name), 0u) << line;
        EXPECT_NE(line.find(c.Passed ? "PASS" : "FAIL"), std::string::npos) << line;
    }
}

// An absolute target holds on the reference machine: our median is scaled there by the
// yardstick's median on this one (ours x 50 ms / yardstick) and the scaled figure meets the
// limit. The line shows the raw and the scaled figure, the yardstick and the limit.
TEST(BenchPairsTest, AnAbsoluteLimitJudgesOursScaledToTheReferenceMachine) {
    // On the slow machine 79 x 50 / 103 is about 38.35, which passes a limit of 50 although the
    // raw 79 would not; on the fast one 40 x 50 / 25 = 80 fails although the raw 40 would pass.
    // Exactly 50 passes, so this limit is inclusive too. A yardstick of 0 has to give a scaled
    // figure of 0 and still fail, so the verdict cannot rest on the scaled figure alone.
    const struct {
        const char* Name;
        double OursMs, YardstickMs, LimitMs, ScaledMs;
        bool Passed;
    } cases[] = {{"over the raw limit on a slow machine, under it there", 79, 103, 50, 79 * 50.0 / 103, true},
                 {"under the raw limit on a fast machine, over it there", 40, 25, 50, 80, false},
                 {"on the limit on a machine like the reference", 50, 50, 50, 50, true},
                 {"just over it on a machine like the reference", 51, 50, 50, 51, false},
                 {"a yardstick taking no time fails", 1, 0, 50, 0, false}};
    for (const auto& c : cases) {
        TFakePair fake;
        TBenchPairs pairs;
        pairs.SetClock([&] { return fake.Now; });
        TBenchPairs::TPair pair = fake.Make(c.Name, 1.0, {c.OursMs}, {c.YardstickMs});
        pair.LimitMs = c.LimitMs;
        pairs.Add(pair);
        const auto results = pairs.RunPairs("", 7);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].Passed, c.Passed) << c.Name;
        EXPECT_DOUBLE_EQ(results[0].OursMs, c.OursMs) << c.Name;
        // A tolerance is used because multiplying and dividing in another order may change the
        // last bits of 79 x 50 / 103.
        EXPECT_NEAR(results[0].ScaledMs, c.ScaledMs, 1e-9) << c.Name;
        const std::string line = TBenchPairs::Line(results[0]);
        char figures[128];
        // The widths and decimals belong to the expectation: 79 scaled by 103 must print as 79.000
        // and 38.350, each padded to ten characters. A change of the line's format has to be made
        // here too.
        std::snprintf(figures, sizeof figures, "ours %10.3f ms = %10.3f ms on the reference machine", c.OursMs,
                      c.ScaledMs);
        EXPECT_NE(line.find(figures), std::string::npos) << line;
        EXPECT_NE(line.find("yardstick"), std::string::npos) << line;
        std::snprintf(figures, sizeof figures, "limit %8.1f ms", c.LimitMs);
        EXPECT_NE(line.find(figures), std::string::npos) << line;
        EXPECT_NE(line.find(c.Passed ? "PASS" : "FAIL"), std::string::npos) << line;
    }
    // The caller gives only its own side and a limit; Absolute has to supply the reference
    // callback itself.
    const TBenchPairs::TPair made = TBenchPairs::Absolute("x", 150, [] {});
    EXPECT_DOUBLE_EQ(made.LimitMs, 150);
    EXPECT_TRUE(made.Reference);
}

// The inputs are unsorted on purpose of the check: 4, 1, 3, 2 has the middle values 2 and 3, whose
// mean is 2.5. An empty list gives 0 rather than reading an element.
TEST(BenchPairsTest, MedianOfOddAndEvenCounts) {
    EXPECT_DOUBLE_EQ(TBenchPairs::Median({3, 1, 2}), 2);
    EXPECT_DOUBLE_EQ(TBenchPairs::Median({4, 1, 3, 2}), 2.5);
    EXPECT_DOUBLE_EQ(TBenchPairs::Median({}), 0);
}

// The command line: a filter picks pairs by name, too few rounds and unknown options are
// refused, and a missed target makes the exit code non-zero.
TEST(BenchPairsTest, TheCommandLineFiltersAndReportsMissedTargets) {
    // One set of pairs serves all the cases, so the clock and the call log run on from case to
    // case. That does not disturb the verdicts, as each side has a single fixed time: ratio 1.0
    // for the fast pair, 2.0 for the slow one.
    TFakePair fake;
    TBenchPairs pairs;
    pairs.SetClock([&] { return fake.Now; });
    pairs.Add(fake.Make("engine: fast", 1.5, {10}, {10}));
    pairs.Add(fake.Make("engine: slow", 1.5, {20}, {10}));
    // Exit code 0 means no target missed, which includes a filter that matches nothing; 1 means a
    // missed target and 2 a refused command line.
    const struct {
        const char* Name;
        std::vector<std::string> Args;
        int Exit;
    } cases[] = {{"all pairs, one misses", {}, 1},
                 {"only the fast one", {"fast"}, 0},
                 {"only the slow one", {"slow", "--rounds=9"}, 1},
                 {"no pair matches", {"nothing"}, 0},
                 {"too few rounds", {"--rounds=6"}, 2},
                 {"unknown option", {"--fast"}, 2}};
    for (const auto& c : cases) {
        std::vector<std::string> args{"bench"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        // The pointers lead into the strings of args, so args must be complete before this loop
        // and stay unchanged until Run returns. The first entry stands for the program name.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        testing::internal::CaptureStdout();
        EXPECT_EQ(pairs.Run(int(argv.size()), argv.data()), c.Exit) << c.Name;
        const std::string out = testing::internal::GetCapturedStdout();
        if (std::string(c.Name) == "only the fast one") {
            EXPECT_NE(out.find("engine: fast"), std::string::npos) << out;
            EXPECT_EQ(out.find("engine: slow"), std::string::npos) << out;
        }
    }
}

} // namespace
