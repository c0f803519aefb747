#pragma once

#include <optional>

namespace testersim {

// The output speed in baud of the terminal behind `fd`, as a number (also for speeds that have
// no B constant); for a pseudo-terminal master it is the slave's setting.
std::optional<int> terminalSpeed(int fd);

} // namespace testersim
