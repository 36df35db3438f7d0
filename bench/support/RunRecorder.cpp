/*
 * Wraps the console reporter and keeps each run's per-iteration real and CPU time and counters,
 * keyed by the run's displayed name. Per-iteration rounds and library-reported medians are also
 * kept, keyed by function and arguments. The query methods return 0 when a name was never
 * reported.
 */
#include "support/RunRecorder.h"

#include "support/BenchStats.h"

namespace vx5bench {

void TRunRecorder::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &r : runs) {
        TRecord &record = m_runs[r.benchmark_name()];
        for (const auto &[name, counter] : r.counters)
            record.counters[name] = counter.value;
        // Counters are kept even for a run without iterations; skipping the times avoids dividing
        // by zero.
        if (r.iterations <= 0)
            continue;
        const double iterations = static_cast<double>(r.iterations);
        // The library reports totals over all iterations: 2.0 s over 1000 iterations gives 0.002
        // s.
        record.seconds = r.real_accumulated_time / iterations;
        record.cpuSeconds = r.cpu_accumulated_time / iterations;
        // Leaves out repetition and aggregate suffixes, so every repetition of one benchmark
        // shares the key.
        const std::string key = r.run_name.function_name + "/" + r.run_name.args;
        // Every iteration run adds a round; of the aggregates only the median is stored.
        if (r.run_type == Run::RT_Iteration)
            m_rounds[key].push_back(record.seconds);
        else if (r.aggregate_name == "median")
            m_medians[key] = record.seconds;
    }
    // The console output stays as the base reporter prints it.
    ConsoleReporter::ReportRuns(runs);
}

double TRunRecorder::Seconds(const std::string &name) const
{
    const auto it = m_runs.find(name);
    return it == m_runs.end() ? 0.0 : it->second.seconds;
}

double TRunRecorder::CpuSeconds(const std::string &name) const
{
    const auto it = m_runs.find(name);
    return it == m_runs.end() ? 0.0 : it->second.cpuSeconds;
}

double TRunRecorder::Counter(const std::string &name, const std::string &counter) const
{
    const auto it = m_runs.find(name);
    if (it == m_runs.end())
        return 0.0;
    const auto c = it->second.counters.find(counter);
    return c == it->second.counters.end() ? 0.0 : c->second;
}

double TRunRecorder::MedianSeconds(const std::string &functionAndArgs) const
{
    // The library's own median wins over one computed from the rounds.
    if (const auto it = m_medians.find(functionAndArgs); it != m_medians.end())
        return it->second;
    const auto rounds = m_rounds.find(functionAndArgs);
    return rounds == m_rounds.end() ? 0.0 : Median(rounds->second);
}

} // namespace vx5bench
