#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Console output of Google Benchmark plus, after the runs, each measured benchmark's time as a
// ratio to a baseline measured in the same run, and whether it meets its target.
class BaselineReport : public benchmark::ConsoleReporter {
public:
    struct Target {
        std::string name;
        std::string baseline;
        double limitMilliseconds;
    };

    explicit BaselineReport(std::vector<Target> targets) : targets_(std::move(targets)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    // Prints the ratios and targets; false when a target was missed or not measured.
    bool printSummary() const;

private:
    std::vector<Target> targets_;
    std::map<std::string, double> milliseconds_;
};

// Runs the benchmarks of the program with the report; the exit code is 0 whatever the timings.
int runWithBaselineReport(int argc, char** argv, std::vector<BaselineReport::Target> targets);
