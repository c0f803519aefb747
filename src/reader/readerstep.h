#pragma once

#include <QtGlobal>

// The reader's steps: each names the one request it sends (the derived reader's step table), so
// a step means the same in every operation that uses it.
enum class ReaderStep : qint32 {
    None = 0,
    Begin = 1,              // the start of every operation; sends nothing
    PresetProbe = 2,        // the baud-rate search reads the preset register, expecting no reply
    WriteRange = 3,         // the caller's registers written in chunks
    SystemWordReset = 5,    // the system word with its reset bit
    Header = 7,             // the identification header block
    WriteSingle = 8,        // the caller's one register written
    ReadRange = 9,          // the caller's registers read in chunks
    StatusBlock = 10,       // the status block
    SystemWord = 11,        // the system word read
    LiveBlock = 12,         // the live measurement block
    FrequencyCount = 13,    // the frequency-list count block
    FrequencyList = 14,     // the frequency-list block
    BankRead = 15,          // the memory bank register read
    SystemWordWrite = 16,   // the configuration's system word written
    TakeControl = 17,       // command: the instrument under remote control, then a settling wait
    ReleaseControl = 18,    // command: the instrument released, then a settling wait
    TakeResult = 19,        // command: the result taken
    StartRequest = 20,      // measurement control: start
    StopRequest = 21,       // measurement control: stop
    TestVoltage = 22,       // command: the test voltage
    PrepareStart = 23,      // command: the first step of a start
    AutomaticStart = 24,    // command: the start in automatic mode
    LinkSpeed = 25,         // the instrument's link speed
    RecordHead = 26,        // the first words of a recording record
    Record = 27,            // a whole recording record
    SweepTableRead = 28,    // the sweep table read
    SweepTableWrite = 29,   // the sweep table the document builds, written
    SweepFrequency = 30,    // the frequency of the current sweep point
    Distances = 31,         // distance d and distance A
    LongMeasurement = 32,   // command: long measurement
    NormalMeasurement = 33, // command: normal measurement
    SPlug = 34,             // command: the S terminal's plug
    SecondBank = 35,        // the bank register: the second bank selected
    FirstBank = 36,         // the bank register: the first bank selected
    PresetProbeAgain = 37,  // the baud-rate search's second read of the preset register, no reply expected
};
