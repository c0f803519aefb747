#pragma once

#include "instrumentoptions.h"
#include "measurementvalues.h"
#include "recordingmemory.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace testersim {

// A snapshot of what the tester is doing, for tests and the log.
struct InstrumentState {
    int function = 0;
    int frequencyHz = 0;
    int distanceDTenths = 0;
    int distanceATenths = 0;
    uint16_t flexWord = 0;
    uint16_t systemWord = 0;
    uint16_t bankRegister = 0;
    bool measuring = false;
    bool resultReady = false;
    int resultsTaken = 0;
    bool underControl = false;
    bool autoMode = true;
    bool longMeasurement = false;
    bool dcPlusDirection = true;
    bool sPlug = true;
    bool smoothing = false;
    int testVoltage = 32;
    double leadCompensationOhms = 0.0;
    int64_t clockSeconds = 0;
    int recordCount = 0;
    int eraseCount = 0;
};

// The earth tester behind its registers: identification header, system word, live block,
// status block (both firmware layouts), command, function, frequency, distance and link-speed
// registers, sweep table, frequency list, clock and recording memory. It knows nothing of frames;
// the slave asks it whether a register exists and may be written, then reads or writes it.
class TesterModel {
public:
    // `options` must have been resolved (resolveInstrumentOptions).
    TesterModel(const InstrumentOptions& options, int64_t nowMs);

    // Moves the tester's time on.
    void advance(int64_t nowMs);
    // Before a read of these registers: a running measurement shows its next result once it is
    // due, at the first look at the status or live block, so a result always carries the
    // settings in force when it was seen (a sweep's new frequency, say).
    void observe(uint16_t start, uint16_t count);

    bool readable(uint16_t address) const;
    uint16_t read(uint16_t address) const;
    // 0 when the write may be done, else the exception code (2 no such register, 3 bad value).
    uint8_t checkWrite(uint16_t start, const std::vector<uint16_t>& values) const;
    void write(uint16_t start, const std::vector<uint16_t>& values);

    // A new link speed asked for through register 13; it takes effect once the reply is out.
    std::optional<int> takeSpeedChange();

    // Test hooks: a pinned register answers its pinned value to every read.
    void pin(uint16_t address, uint16_t value) { pins_[address] = value; }
    void unpin(uint16_t address) { pins_.erase(address); }
    void unpinAll() { pins_.clear(); }
    bool loadScenario(std::string_view name);

    InstrumentState state() const;
    int baud() const { return baud_; }
    void setBaud(int baud) { baud_ = baud; }
    bool oldFirmware() const { return options_.generation == FirmwareGeneration::Old; }
    uint8_t slaveAddress() const { return options_.slaveAddress; }

private:
    enum class Area {
        None,
        Header,
        SystemWord,
        Live,
        Status,
        Commands,
        Distances,
        Sweep,
        FrequencyCount,
        FrequencyList,
        Bank,
        Memory
    };
    Area areaOf(uint16_t address) const;
    bool writable(uint16_t address) const;
    uint8_t checkValue(uint16_t address, uint16_t value) const;
    void writeOne(uint16_t address, uint16_t value);
    uint16_t commandRegister() const { return oldFirmware() ? 769 : 1024; }

    uint16_t headerWord(int index) const;
    uint16_t statusWord(int index) const;
    uint16_t statusFlags() const;
    uint16_t frequencyListWord(int index) const;
    int64_t clockSeconds() const;

    void runCommand(uint16_t command);
    void setFunction(int function);
    void startMeasurement();
    void stopMeasurement();
    void produceResult();
    MeasurementSetting currentSetting() const;

    InstrumentOptions options_;
    RecordingMemory memory_;
    std::map<uint16_t, uint16_t> pins_;
    std::mt19937 random_;
    std::vector<int> frequencies_;
    std::array<uint16_t, 4096> sweepTable_{};
    std::array<uint16_t, 70> liveBlock_{};

    int64_t nowMs_;
    int64_t clockBaseSeconds_;
    int64_t clockBaseMs_;
    std::optional<int> pendingSpeed_;

    int function_;
    int frequencyHz_ = 128;
    uint16_t distanceDTenths_ = 0;
    uint16_t distanceATenths_ = 0;
    uint16_t flexWord_ = 0x0121;
    uint16_t systemWord_ = 0x2000;
    uint16_t bankRegister_ = 0;
    bool measuring_ = false;
    bool resultReady_ = false;
    int resultsTaken_ = 0;
    int64_t nextResultBaseMs_ = 0;
    bool underControl_;
    bool autoMode_ = true;
    bool longMeasurement_ = false;
    bool dcPlusDirection_ = true;
    bool sPlug_ = true;
    bool smoothing_ = false;
    bool alarmActive_ = false;
    int testVoltage_ = 32;
    double leadCompensationOhms_ = 0.0;
    int eraseCount_ = 0;
    int baud_;
};

} // namespace testersim
