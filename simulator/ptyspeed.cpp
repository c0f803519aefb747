// Kept apart: the kernel's termios2 header cannot share a translation unit with <termios.h>.
#include "ptyspeed.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace testersim {

std::optional<int> terminalSpeed(int fd)
{
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return std::nullopt;
    return static_cast<int>(settings.c_ospeed);
}

} // namespace testersim
