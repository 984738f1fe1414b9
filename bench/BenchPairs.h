#pragma once
#include <functional>
#include <string>
#include <vector>

// Pairs of timed work: our code against a reference doing the same work (raw library calls),
// run interleaved in one process so that page cache, file growth and machine load fall on both
// sides alike. Each round runs one repetition of each side, odd rounds the reference first;
// the result of a pair is the ratio of the two medians, checked against the pair's target.
//
// A program registers its pairs and hands main's arguments to Run:
//   TBenchPairs pairs;
//   pairs.Add({"append 10,000 rows", 1.5, [&] { ... }, [&] { ... }, [&] { reset(); }});
//   return pairs.Run(argc, argv);
// Arguments: an optional filter (pairs whose name contains it run), --rounds=N (at least 7;
// default 15; a pair may ask for more, TPair::Rounds) and --clock=cpu|wall (default cpu: the
// thread's CPU time, so that other programs on the machine do not stretch one side's
// repetitions). One line per pair goes to standard output:
//   <name>  ours <median> ms  reference <median> ms  ratio <r>x  target <t>x  PASS|FAIL
// Run returns 0 when every pair that ran met its target, 1 otherwise, 2 for bad arguments.
//
// An absolute target (a time on the 8-core reference machine) is a pair made by Absolute: its
// other side is the machine yardstick (ReferenceWorkload), run interleaved. Our median is scaled
// to the reference machine by the yardstick's median here (ours x 50 ms / yardstick) and that
// scaled figure is judged against the limit; the raw one is printed beside it:
//   <name>  ours <median> ms = <scaled> ms there  yardstick <median> ms  limit <l> ms  PASS|FAIL
class TBenchPairs {
public:
    struct TPair {
        std::string Name;
        double Target = 1.5;               // highest acceptable ratio ours / reference
        std::function<void()> Ours;        // one timed repetition of our code
        std::function<void()> Reference;   // the same work done the reference way
        std::function<void()> Reset;       // untimed, before every repetition of either side
        double LimitMs = 0;                // set: an absolute target; Target is then unused
        // At least this many rounds, whatever --rounds asks: sides of a fraction of a millisecond
        // that end in a disk sync scatter widely, and a median of a few of them wanders.
        int Rounds = 0;
    };
    struct TResult {
        std::string Name;
        double OursMs = 0, ReferenceMs = 0, Ratio = 0, Target = 0, LimitMs = 0;
        double ScaledMs = 0;  // an absolute pair: ours as it would take on the reference machine
        bool Passed = false;
    };

    // Cpu: the CPU time of the running thread (user and system), steady on a shared machine;
    // Wall: elapsed time, which also counts waiting for the disk and for other programs.
    enum class TClock { Cpu, Wall };

    static constexpr int MinRounds = 7;
    static constexpr int DefaultRounds = 15;

    void Add(TPair pair) { Pairs.push_back(std::move(pair)); }
    // An absolute target: ours must take at most limitMs; the yardstick runs as its reference.
    static TPair Absolute(std::string name, double limitMs, std::function<void()> ours,
                          std::function<void()> reset = {});
    // A fixed piece of CPU and memory work (sorting and hashing a million numbers), ~50 ms on
    // the reference machine: the same figure on two machines tells how their speeds compare.
    static void ReferenceWorkload();
    static constexpr double YardstickOnReferenceMs = 50;

    // Runs every pair whose name contains filter (all for an empty filter), rounds rounds each.
    std::vector<TResult> RunPairs(const std::string& filter, int rounds, TClock clock = TClock::Cpu) const;
    // The command-line form: parses the arguments, runs, prints, returns the exit code.
    int Run(int argc, char** argv) const;

    static double Median(std::vector<double> values);
    static std::string Line(const TResult& result);

    // Replaces the clock (milliseconds); tests drive the runner with a clock of their own.
    void SetClock(std::function<double()> nowMs) { Clock = std::move(nowMs); }

private:
    double TimedMs(TClock clock, const std::function<void()>& reset, const std::function<void()>& work) const;

    std::vector<TPair> Pairs;
    std::function<double()> Clock;
};
