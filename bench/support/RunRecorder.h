// The console output of a benchmark program plus what each run measured, kept for the ratios
// the program prints at its end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace vx5bench {

class TRunRecorder : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;

    // By the name the console shows (with its arguments, iterations and an aggregate's
    // suffix); 0 for a run not reported or without iterations.
    // The real time of one iteration, in seconds.
    double Seconds(const std::string &name) const;
    // The processor time of one iteration, in seconds.
    double CpuSeconds(const std::string &name) const;
    // A counter of the run ("items_per_second", "bytes_per_second" and the benchmark's own).
    double Counter(const std::string &name, const std::string &counter) const;

    // The median over the repetitions of the real time of one iteration, in seconds, by the
    // function and its arguments ("BM_RefreshList/100", "BM_PaintGrid/"): the median the
    // library reports, else the median of the rounds reported; 0 for none.
    double MedianSeconds(const std::string &functionAndArgs) const;

private:
    struct TRecord
    {
        double seconds = 0;
        double cpuSeconds = 0;
        std::map<std::string, double> counters;
    };

    std::map<std::string, TRecord> m_runs;
    std::map<std::string, std::vector<double>> m_rounds;
    std::map<std::string, double> m_medians;
};

} // namespace vx5bench
