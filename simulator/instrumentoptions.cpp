/*
 * Completes a set of instrument options in place and checks that they agree. The order matters:
 * the bank count helps choose a missing firmware version, and the version then settles the
 * generation and any missing bank count.
 */
#include "instrumentoptions.h"

#include "scenarios.h"

namespace testersim {

bool isSupportedLinkSpeed(int baud)
{
    return baud == 9600 || baud == 19200 || baud == 38400 || baud == 57600 || baud == 115200;
}

std::string resolveInstrumentOptions(InstrumentOptions& options)
{
    if (options.banks < 0 || options.banks > 2)
        return "banks must be 1 or 2";
    if (options.firmwareVersion == 0) {
        if (options.generation == FirmwareGeneration::Old)
            options.firmwareVersion = 0x0114;
        else
            options.firmwareVersion = options.banks == 1 ? 0x0204 : 0x0205;
    }
    const int major = options.firmwareVersion >> 8;
    const int minor = options.firmwareVersion & 0xFF;
    // An explicit version overrides the requested generation: 0x0114 has major 1 and gives Old,
    // whatever was set before.
    options.generation = major < 2 ? FirmwareGeneration::Old : FirmwareGeneration::New;
    const bool twoBankFirmware = major > 2 || (major == 2 && minor >= 5);
    if (options.banks == 0)
        options.banks = twoBankFirmware ? 2 : 1;
    // Asking for the old generation with two banks ends here, because its default 1.20 has one.
    if (options.banks == 2 && !twoBankFirmware)
        return "two banks need firmware 2.05 or later";
    if (options.banks == 1 && twoBankFirmware)
        return "firmware 2.05 or later always has two banks";
    if (!isSupportedLinkSpeed(options.baud))
        return "unsupported link speed " + std::to_string(options.baud);
    if (options.function < 0 || options.function > 19)
        return "function must be 0 to 19";
    if (options.slaveAddress == 0 || options.slaveAddress > 247)
        return "slave address must be 1 to 247";
    // Looked up last, when `banks` is certain to be 1 or 2.
    if (!scenarioRecords(options.scenario, options.banks))
        return "unknown scenario " + options.scenario;
    return {};
}

} // namespace testersim
