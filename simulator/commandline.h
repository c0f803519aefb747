/*
 * Holds the outcome of parsing the arguments; `options` counts only when `error` is empty.
 */
#pragma once

#include "testersimulator.h"

#include <string>
#include <vector>

namespace testersim {

struct CommandLine {
    SimulatorOptions options;
    bool log = false;
    bool help = false;
    std::string error;
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);
std::string usageText();

} // namespace testersim
