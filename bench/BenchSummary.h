#pragma once
// The closing summary of a benchmark program: a console reporter that keeps every repetition's
// time per iteration, so the summary lines give the median of the repetitions (the only run when
// there is one), and a line printer for a figure beside its in-run baseline and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class BenchSummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& kRuns) override
    {
        for (const Run& kRun : kRuns)
        {
            if (kRun.run_type == Run::RT_Iteration && !kRun.error_occurred)
            {
                m_kMilliseconds[kRun.run_name.function_name].push_back(ToMilliseconds(kRun));
                // A benchmark that times its baseline beside it, iteration by iteration.
                const auto kRatio = kRun.counters.find("ratio");
                const auto kBaseline = kRun.counters.find("baseline_ms");
                if (kRatio != kRun.counters.end() && kBaseline != kRun.counters.end())
                {
                    m_kPairedRatios[kRun.run_name.function_name].push_back(kRatio->second.value);
                    m_kPairedBaselines[kRun.run_name.function_name].push_back(kBaseline->second.value);
                }
            }
        }
        ConsoleReporter::ReportRuns(kRuns);
    }

    // Median time per iteration in milliseconds of the named benchmark; 0 when it did not run.
    double Median(const char* pcName) const
    {
        const auto kIt = m_kMilliseconds.find(pcName);
        if (kIt == m_kMilliseconds.end() || kIt->second.empty())
            return 0.0;
        std::vector<double> kTimes = kIt->second;
        std::sort(kTimes.begin(), kTimes.end());
        const size_t uiHalf = kTimes.size() / 2;
        return kTimes.size() % 2 == 1 ? kTimes[uiHalf] : (kTimes[uiHalf - 1] + kTimes[uiHalf]) / 2.0;
    }

    size_t Repetitions(const char* pcName) const
    {
        const auto kIt = m_kMilliseconds.find(pcName);
        return kIt == m_kMilliseconds.end() ? 0 : kIt->second.size();
    }

    // "label: figure ms, baseline label: baseline ms, ratio r" from the medians of both; nothing
    // when either did not run.
    void PrintRatio(const char* pcLabel, const char* pcName, const char* pcBaselineLabel,
                    const char* pcBaselineName) const
    {
        const double fFigure = Median(pcName);
        const double fBaseline = Median(pcBaselineName);
        if (fFigure <= 0.0 || fBaseline <= 0.0)
            return;
        std::printf("%-28s %9.3f ms   baseline %-24s %9.3f ms   ratio %6.2f   (median of %zu)\n", pcLabel, fFigure,
                    pcBaselineLabel, fBaseline, fFigure / fBaseline, Repetitions(pcName));
    }

    // "label: figure ms, baseline label: baseline ms, ratio r" for a benchmark that timed its
    // baseline in the same iterations (counters "ratio" and "baseline_ms"): the medians over the
    // repetitions of its time, its baseline's and the ratio. Interleaved, the two see the same
    // load on a shared machine. Nothing when it did not run.
    void PrintPairedRatio(const char* pcLabel, const char* pcName, const char* pcBaselineLabel) const
    {
        const auto kRatios = m_kPairedRatios.find(pcName);
        const auto kBaselines = m_kPairedBaselines.find(pcName);
        if (kRatios == m_kPairedRatios.end() || kBaselines == m_kPairedBaselines.end() || kRatios->second.empty())
            return;
        std::printf("%-28s %9.3f ms   baseline %-24s %9.3f ms   ratio %6.2f   (median of %zu, interleaved)\n", pcLabel,
                    Median(pcName), pcBaselineLabel, MedianOf(kBaselines->second), MedianOf(kRatios->second),
                    kRatios->second.size());
    }

private:
    static double MedianOf(std::vector<double> kValues)
    {
        if (kValues.empty())
            return 0.0;
        std::sort(kValues.begin(), kValues.end());
        const size_t uiHalf = kValues.size() / 2;
        return kValues.size() % 2 == 1 ? kValues[uiHalf] : (kValues[uiHalf - 1] + kValues[uiHalf]) / 2.0;
    }

    static double ToMilliseconds(const Run& kRun)
    {
        const double fTime = kRun.GetAdjustedRealTime();
        switch (kRun.time_unit)
        {
        case benchmark::kNanosecond:
            return fTime / 1e6;
        case benchmark::kMicrosecond:
            return fTime / 1e3;
        case benchmark::kSecond:
            return fTime * 1e3;
        default:
            return fTime;
        }
    }

    std::map<std::string, std::vector<double>> m_kMilliseconds;
    std::map<std::string, std::vector<double>> m_kPairedRatios;
    std::map<std::string, std::vector<double>> m_kPairedBaselines;
};
