/*
 * Times pairs of work against each other and turns the figures into a verdict. Run parses the
 * arguments and passes them to RunPairs, which sends each repetition through TimedMs, reduces the
 * samples with Median and fills a TResult. Run then prints each result through Line and folds the
 * verdicts into the exit code. A positive LimitMs is what marks a pair as absolute, both when it
 * is judged and when it is printed.
 */
#include "BenchPairs.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <time.h>

namespace {
// Milliseconds from an arbitrary origin: only the difference of two readings of the same clock
// means anything. The Cpu reading covers the calling thread alone, so work handed to other threads
// is not counted.
double NowMs(TBenchPairs::TClock clock) {
    if (clock == TBenchPairs::TClock::Cpu) {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The reset runs before the first reading, so its cost stays out of the figure. A clock set by
// SetClock overrides the clock argument and is read exactly twice per call, warm-up repetitions
// included, which a scripted clock must allow for.
double TBenchPairs::TimedMs(TClock clock, const std::function<void()>& reset, const std::function<void()>& work) const {
    if (reset)
        reset();
    const double start = Clock ? Clock() : NowMs(clock);
    work();
    return (Clock ? Clock() : NowMs(clock)) - start;
}

// Takes a copy, so sorting leaves the caller's samples in the order they were measured. {3, 1, 2}
// gives 2, {4, 1, 3, 2} gives 2.5, and no samples give 0.
double TBenchPairs::Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::vector<TBenchPairs::TResult> TBenchPairs::RunPairs(const std::string& filter, int rounds, TClock clock) const {
    std::vector<TResult> results;
    for (const TPair& pair : Pairs) {
        if (!filter.empty() && pair.Name.find(filter) == std::string::npos)
            continue;
        // For a profiler: PW_BENCH_SIDE=ours or =reference runs that side alone, nothing printed.
        if (const char* side = std::getenv("PW_BENCH_SIDE")) {
            // Any value other than "ours" runs the reference. This mode uses the rounds asked for,
            // not the pair's own minimum, and adds no result, so Run has nothing to print or fail.
            const bool oursOnly = std::strcmp(side, "ours") == 0;
            for (int round = 0; round < rounds; ++round)
                TimedMs(clock, pair.Reset, oursOnly ? pair.Ours : pair.Reference);
            continue;
        }
        // One untimed repetition of each side first: code paths, caches and files warm up alike.
        TimedMs(clock, pair.Reset, pair.Ours);
        TimedMs(clock, pair.Reset, pair.Reference);
        std::vector<double> ours, reference;
        const int pairRounds = std::max(rounds, pair.Rounds);
        for (int round = 0; round < pairRounds; ++round) {
            // Swapping the order keeps either side from always running in the other's wake.
            // Counting from 0, 15 rounds put ours first in 8 and the reference first in 7.
            if (round % 2 == 0) {
                ours.push_back(TimedMs(clock, pair.Reset, pair.Ours));
                reference.push_back(TimedMs(clock, pair.Reset, pair.Reference));
            } else {
                reference.push_back(TimedMs(clock, pair.Reset, pair.Reference));
                ours.push_back(TimedMs(clock, pair.Reset, pair.Ours));
            }
        }
        if (std::getenv("PW_BENCH_SAMPLES")) {
            std::cerr << pair.Name << "\n  ours:";
            for (double v : ours)
                std::cerr << ' ' << v;
            std::cerr << "\n  reference:";
            for (double v : reference)
                std::cerr << ' ' << v;
            std::cerr << '\n';
        }
        TResult r;
        r.Name = pair.Name;
        r.OursMs = Median(ours);
        r.ReferenceMs = Median(reference);
        // The 0 stands for "no ratio" and would pass any target, so the verdicts below test
        // ReferenceMs as well.
        r.Ratio = r.ReferenceMs > 0 ? r.OursMs / r.ReferenceMs : 0;
        r.Target = pair.Target;
        r.LimitMs = pair.LimitMs;
        // With ours at 30 ms and the yardstick at 100 ms here, the scaled figure is 30 x 50 / 100
        // = 15 ms, and that is held against the limit.
        if (pair.LimitMs > 0) {
            // A yardstick taking no time tells nothing of this machine: no scaled figure, a fail.
            r.ScaledMs = r.ReferenceMs > 0 ? r.OursMs * YardstickOnReferenceMs / r.ReferenceMs : 0;
            r.Passed = r.ReferenceMs > 0 && r.ScaledMs <= pair.LimitMs;
        } else {
            r.Passed = r.ReferenceMs > 0 && r.Ratio <= pair.Target;
        }
        results.push_back(r);
    }
    return results;
}

TBenchPairs::TPair TBenchPairs::Absolute(std::string name, double limitMs, std::function<void()> ours,
                                         std::function<void()> reset) {
    // Target 0 is only a placeholder: limitMs must be positive, or the pair would be judged by
    // ratio against it.
    TPair pair{std::move(name), 0, std::move(ours), &TBenchPairs::ReferenceWorkload, std::move(reset)};
    pair.LimitMs = limitMs;
    return pair;
}

void TBenchPairs::ReferenceWorkload() {
    std::vector<std::uint64_t> numbers(1000000);
    // A fixed seed gives the same numbers on every run. It must not be zero, since the shifts and
    // xors below would then yield zeros for ever.
    std::uint64_t x = 88172645463325252ull;
    for (auto& n : numbers) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        n = x;
    }
    std::sort(numbers.begin(), numbers.end());
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint64_t n : numbers)
        hash = (hash ^ n) * 1099511628211ull;
    // The volatile store makes the result observable, so the compiler cannot drop the sorting and
    // hashing as unused.
    static volatile std::uint64_t sink;
    sink = hash;
}

std::string TBenchPairs::Line(const TResult& r) {
    // A longer line is cut to 511 characters. Names are padded to 40 but not shortened, so a
    // longer one only shifts the columns.
    char line[512];
    if (r.LimitMs > 0) {
        std::snprintf(line, sizeof line,
                      "%-40s ours %10.3f ms = %10.3f ms on the reference machine  yardstick %10.3f ms  limit %8.1f ms  %s",
                      r.Name.c_str(), r.OursMs, r.ScaledMs, r.ReferenceMs, r.LimitMs, r.Passed ? "PASS" : "FAIL");
        return line;
    }
    std::snprintf(line, sizeof line, "%-40s ours %10.3f ms  reference %10.3f ms  ratio %5.2fx  target %4.2fx  %s",
                  r.Name.c_str(), r.OursMs, r.ReferenceMs, r.Ratio, r.Target, r.Passed ? "PASS" : "FAIL");
    return line;
}

int TBenchPairs::Run(int argc, char** argv) const {
    std::string filter;
    int rounds = DefaultRounds;
    TClock clock = TClock::Cpu;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--rounds=", 9) == 0) {
            // Text that is not a number becomes 0 and is refused by the minimum below.
            rounds = std::atoi(arg + 9);
            if (rounds < MinRounds) {
                std::cerr << "at least " << MinRounds << " rounds\n";
                return 2;
            }
        } else if (std::strcmp(arg, "--clock=cpu") == 0) {
            clock = TClock::Cpu;
        } else if (std::strcmp(arg, "--clock=wall") == 0) {
            clock = TClock::Wall;
        } else if (arg[0] == '-') {
            std::cerr << "usage: " << argv[0] << " [filter] [--rounds=N] [--clock=cpu|wall]\n";
            return 2;
        } else {
            // The last plain argument wins.
            filter = arg;
        }
    }
    bool passed = true;
    for (const TResult& r : RunPairs(filter, rounds, clock)) {
        std::cout << Line(r) << std::endl;
        // A failure does not stop the loop, so the remaining lines are still printed.
        passed = passed && r.Passed;
    }
    return passed ? 0 : 1;
}
