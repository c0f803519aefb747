#include "baselinereport.h"

#include <cstdio>

void BaselineReport::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
            milliseconds_[run.benchmark_name()] =
                run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
}

bool BaselineReport::printSummary() const
{
    bool allMet = true;
    for (const Target& target : targets_) {
        const auto measured = milliseconds_.find(target.name);
        const auto baseline = milliseconds_.find(target.baseline);
        if (measured == milliseconds_.end()) {
            std::printf("%s: not measured\n", target.name.c_str());
            allMet = false;
            continue;
        }
        const bool met = measured->second <= target.limitMilliseconds;
        allMet = allMet && met;
        std::printf("%s: %.3f ms", target.name.c_str(), measured->second);
        if (baseline != milliseconds_.end() && baseline->second > 0)
            std::printf(", %.1f x %s (%.3f ms)", measured->second / baseline->second, target.baseline.c_str(),
                        baseline->second);
        std::printf("; target at most %.0f ms: %s\n", target.limitMilliseconds, met ? "met" : "MISSED");
    }
    return allMet;
}

int runWithBaselineReport(int argc, char** argv, std::vector<BaselineReport::Target> targets)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BaselineReport report(std::move(targets));
    benchmark::RunSpecifiedBenchmarks(&report);
    report.printSummary();
    benchmark::Shutdown();
    return 0;
}
