// Figures over the rounds of a benchmark.
#pragma once

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vx5bench {

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The least, the middle and the largest of a figure over the rounds; all 0 for none.
struct TSpread
{
    double min = 0;
    double median = 0;
    double max = 0;
};

inline TSpread SpreadOf(const std::vector<double> &values)
{
    if (values.empty())
        return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return TSpread{*low, Median(values), *high};
}

// The spread of a figure into the counters <name>_min, <name>_median and <name>_max; none for
// no values.
inline void SpreadCounters(benchmark::State &state, const std::string &name, const std::vector<double> &values)
{
    if (values.empty())
        return;
    const TSpread spread = SpreadOf(values);
    state.counters[name + "_min"] = spread.min;
    state.counters[name + "_median"] = spread.median;
    state.counters[name + "_max"] = spread.max;
}

// Processor seconds of the calling thread: what the machine's other work takes from a round's
// wall time does not count.
inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Processor seconds of the whole process, every thread.
inline double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What one run took: wall-clock time, processor time of the calling thread and of the whole
// process, in seconds.
struct TTimes
{
    double wall = 0;
    double thread = 0;
    double process = 0;
};

template <typename F>
TTimes Timed(F &&run)
{
    QElapsedTimer clock;
    clock.start();
    const double thread = ThreadCpuSeconds();
    const double process = ProcessCpuSeconds();
    std::forward<F>(run)();
    return TTimes{double(clock.nsecsElapsed()) / 1e9, ThreadCpuSeconds() - thread, ProcessCpuSeconds() - process};
}

} // namespace vx5bench
