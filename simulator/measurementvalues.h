#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>

namespace testersim {

// One channel as the tester reports it: the value and its flag byte (bit 0 present, bit 2 AC,
// bit 3 noise, bit 6 overflow, bit 7 below range).
struct ChannelReading {
    float value = 0.0f;
    uint8_t flags = 0;
};

constexpr int liveChannelCount = 28;
constexpr int recordChannelCount = 18;
constexpr uint8_t channelPresent = 0x01;
constexpr uint8_t channelAc = 0x04;

// What a measurement is made of; distances in metres, frequency in hertz.
struct MeasurementSetting {
    int function = 6;
    bool oldFirmware = false;
    double earthOhms = 12.5;
    double leadOhms = 0.0;
    double frequencyHz = 128.0;
    double distanceDMeters = 0.0;
    double distanceAMeters = 0.0;
    int testVoltage = 32;
};

// A plausible reading of every channel the function carries; the others are empty. The
// results vary by about one percent from call to call, driven by `random`.
std::array<ChannelReading, liveChannelCount> measureChannels(const MeasurementSetting& setting, std::mt19937& random);

// Writes channels as the tester stores them: each value as two words (single precision, high
// word first) into `values`, each flag byte into `flags`, channel 2k in the high byte of word k.
void packChannels(std::span<const ChannelReading> channels, std::span<uint16_t> values, std::span<uint16_t> flags);

// The main resistance a function reports for the setting (the lead resistance for the
// compensation run), before the variation.
double mainResistance(const MeasurementSetting& setting);

} // namespace testersim
