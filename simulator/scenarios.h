#pragma once

#include "memoryrecord.h"

#include <optional>
#include <string_view>
#include <vector>

namespace testersim {

struct ScenarioInfo {
    std::string_view name;
    std::string_view description;
};

// The named fillings of the recording memory (for --help and the README).
const std::vector<ScenarioInfo>& scenarioList();

// The records of a scenario in memory order, for a tester with `banks` banks of 512 records;
// no value for an unknown name.
std::optional<std::vector<MemoryRecord>> scenarioRecords(std::string_view name, int banks);

} // namespace testersim
