#include "measurementvalues.h"

#include <bit>
#include <cmath>
#include <numbers>
#include <string_view>

namespace testersim {

namespace {

// What each channel of a function carries, one character per channel:
// R main resistance, r probe or auxiliary resistance, C lead compensation, V measured voltage,
// u small (noise or input) voltage, L test voltage limit, I test current, i small current,
// F test frequency, N noise or input frequency, d distance d, a distance A, P resistivity,
// % relative voltage (a fraction), c coupling factor, . nothing.
constexpr std::array<std::string_view, 20> newerLayout = {
    "............................", //  0 no function
    "R..C.V.uLI..N.F...uN..iN...r", //  1 DC two-wire manual
    "RRRC.VVuLII.N.F...uN..iN...r", //  2 DC two-wire auto
    "RRRC.VVuLII.N.F...uN..iN...r", //  3 DC two-wire compensation
    "R.....VuLI..N.F...uN..iN...r", //  4 DC four-wire manual
    "RRR..VVuLII.N.F...uN..iN...r", //  5 DC four-wire auto
    "Rrr..VVuLI..N.Fda.uN..iN...r", //  6 three-pole
    "Rrr..VVuLI..N.F...uN..iN...r", //  7 coupling type 1
    "Rrr..VVuLI..N.F...uN..iN...r", //  8 coupling type 2
    "R..C.V.uLI..N.F...uN..iN...r", //  9 coupling two-pole
    "Rrr.....L.....Fcc.uN..iN...r", // 10 coupling results
    "............................", // 11 AC two-pole compensation
    "RrrrrVVuLI..N.Fd.PuN..iN...r", // 12 Wenner
    "RrrrrVVuLI..N.FdaPuN..iN...r", // 13 Schlumberger
    "Rrr..VVuLI..N.Fda.uN..iN...r", // 14 four-pole earth
    "Rrr..VVuLI..N.Fda%uN..iN...r", // 15 soil potential
    "R....V..L.Ii.NF...uN..iN...r", // 16 two clamps
    "RrrRrVVuLIIiNNFuNNuN..iN...r", // 17 flexible loop
    "RrrRrVVuLIIiNNFuNNuN..iN...r", // 18 four-pole with clamp
    "Rrr..VVuLI..N.Fda.uN..iN...r", // 19 three-pole with distances
};

// The older firmware has 20 channels and no functions above 13.
constexpr std::array<std::string_view, 20> olderLayout = {
    "....................", "R..C.V.u.LI.N.F...uN", "RRRC.VVu.LIIN.F...uN", "RRRC.VVu.LIIN.F...uN",
    "R.....VuuLI.NNF...uN", "RRR..VVuuLIINNF...uN", "Rrr..VVuuLI.NNFda.uN", "Rrr..VVuuLI.NNF...uN",
    "Rrr..VVuuLI.NNF...uN", "R..R.V.u.LI.N.F...uN", "Rrr......L....Fcc...", "RrrrrVVuuLI.NNFd.PuN",
    "RrrrrVVuuLI.NNFd.PuN", "RrrrrVVuuLI.NNFdaPuN", "....................", "....................",
    "....................", "....................", "....................", "....................",
};

static_assert([] {
    for (auto row : newerLayout)
        if (row.size() != liveChannelCount)
            return false;
    for (auto row : olderLayout)
        if (row.size() != 20)
            return false;
    return true;
}());

constexpr double testCurrentAmperes = 0.02;
constexpr double probeOhms = 1500.0;

bool isDcFunction(int function)
{
    return function >= 1 && function <= 5;
}

char channelKind(const MeasurementSetting& setting, int channel)
{
    if (setting.function < 0 || setting.function >= 20)
        return '.';
    const std::string_view row = setting.oldFirmware ? olderLayout[setting.function] : newerLayout[setting.function];
    return channel < static_cast<int>(row.size()) ? row[channel] : '.';
}

double resistivity(const MeasurementSetting& setting, double ohms)
{
    const double d = setting.distanceDMeters;
    const double a = setting.distanceAMeters;
    if (setting.function == 13)
        return a > 0.0 ? std::numbers::pi * ohms * (d * d - a * a / 4.0) / a : -1.0;
    return 2.0 * std::numbers::pi * d * ohms;
}

} // namespace

void packChannels(std::span<const ChannelReading> channels, std::span<uint16_t> values, std::span<uint16_t> flags)
{
    for (size_t i = 0; i < channels.size() && 2 * i + 1 < values.size() && i / 2 < flags.size(); ++i) {
        const uint32_t bits = std::bit_cast<uint32_t>(channels[i].value);
        values[2 * i] = static_cast<uint16_t>(bits >> 16);
        values[2 * i + 1] = static_cast<uint16_t>(bits & 0xFFFF);
        const int shift = i % 2 == 0 ? 8 : 0;
        flags[i / 2] = static_cast<uint16_t>((flags[i / 2] & ~(0xFF << shift)) | channels[i].flags << shift);
    }
}

double mainResistance(const MeasurementSetting& setting)
{
    return setting.function == 3 ? setting.leadOhms : setting.earthOhms;
}

std::array<ChannelReading, liveChannelCount> measureChannels(const MeasurementSetting& setting, std::mt19937& random)
{
    std::uniform_real_distribution<double> spread(0.99, 1.01);
    const double ohms = mainResistance(setting) * spread(random);
    const bool ac = !isDcFunction(setting.function);
    std::array<ChannelReading, liveChannelCount> channels{};
    for (int i = 0; i < liveChannelCount; ++i) {
        const char kind = channelKind(setting, i);
        double value = 0.0;
        bool present = true;
        bool acChannel = false;
        switch (kind) {
        case 'R': value = ohms; break;
        case 'r': value = probeOhms * spread(random); break;
        case 'C':
            value = setting.leadOhms;
            present = setting.leadOhms > 0.0;
            break;
        case 'V':
            value = testCurrentAmperes * ohms;
            acChannel = ac;
            break;
        case 'u':
            value = 0.12 * spread(random);
            acChannel = ac;
            break;
        case 'L': value = setting.testVoltage; break;
        case 'I':
            value = testCurrentAmperes * spread(random);
            acChannel = ac;
            break;
        case 'i':
            value = 0.0012 * spread(random);
            acChannel = ac;
            break;
        case 'F':
            value = setting.frequencyHz;
            present = ac;
            break;
        case 'N': value = 50.0; break;
        case 'd':
            value = setting.distanceDMeters;
            present = value > 0.0;
            break;
        case 'a':
            value = setting.distanceAMeters;
            present = value > 0.0;
            break;
        case 'P':
            value = resistivity(setting, ohms);
            present = setting.distanceDMeters > 0.0 && value >= 0.0;
            break;
        case '%': value = 0.35 * spread(random); break;
        case 'c': value = 0.8 * spread(random); break;
        default: present = false; break;
        }
        if (!present)
            continue;
        channels[i].value = static_cast<float>(value);
        channels[i].flags = static_cast<uint8_t>(channelPresent | (acChannel ? channelAc : 0));
    }
    return channels;
}

} // namespace testersim
