#pragma once

#include <array>

// The measurement functions of the earth tester (`efs`, codes 0..19) and their fixed properties:
// what selecting one sets, which distances and which frequency list it uses, and on which
// instruments the mode-select bar offers it.
namespace MeasurementFunction {
enum Code : int {
    NoFunction = 0,
    DcTwoWireManual = 1,
    DcTwoWireAuto = 2,
    DcTwoWireCompensation = 3,
    DcFourWireManual = 4,
    DcFourWireAuto = 5,
    ThreePole = 6,
    AcCouplingThreePoleType1 = 7,
    AcCouplingThreePoleType2 = 8,
    AcCouplingTwoPole = 9,
    AcCouplingResults = 10,
    AcTwoPoleCompensation = 11,
    FourPoleWenner = 12,
    FourPoleSchlumberger = 13,
    FourPoleEarth = 14,
    SoilPotential = 15,
    TwoClamp = 16,
    FlexLoop = 17,
    FourPoleWithClamp = 18,
    ThreePoleWithDistances = 19,
};
inline constexpr int count = 20;
// `nFunctionOnInstrument` / `nFunctionRequested` before any report or request.
inline constexpr int none = 20;

// Out-of-range codes (from the wire or a file) are limited to 0..19.
int clamp(int code);
bool isValid(int code);
bool isDc(int code); // 1..5: no test frequency
} // namespace MeasurementFunction

// What selecting a function does to the automatic-mode flag.
enum class AutoModeEffect { Unchanged, Off, On };
// What selecting a function does to the Schlumberger flag.
enum class SchlumbergerEffect { Unchanged, Off, On };

enum class DistanceNeed {
    None,
    DAndAWithWireVocabulary, // ThreePole: d and A with the wire vocabulary, none with the pole one
    D,
    DAndA,
};

enum class FrequencyListKind {
    Whole,       // nFreqList up to numFreqsTotalForInstrument
    None,        // DC functions
    Resistivity, // the first numFreqsResistivity entries
    TwoClamp,    // nFreq2Clamp
};

enum class Availability {
    Always,
    NewerFirmwareOnly,
    NotOn5710WithOldFirmware,
    Model5711OrLater,
    Model5712OrLater,
    NeverOnBar,
};

struct MeasurementFunctionInfo {
    int code;
    const char* identifier;
    int wireNameId; // name under the wire vocabulary
    int poleNameId; // name under the pole vocabulary (the same id where only one exists)
    bool fourPole;
    AutoModeEffect autoMode;
    SchlumbergerEffect schlumberger;
    DistanceNeed distances;
    FrequencyListKind frequencyList;
    Availability availability;
};

// The row of a function code; codes outside 0..19 give the row of the clamped code.
const MeasurementFunctionInfo& measurementFunctionInfo(int code);

// The name id of a function under a vocabulary (wire: distribution flag 0); 0 for codes outside 0..19.
int measurementFunctionNameId(int code, bool wireVocabulary);

// Whether the mode-select bar offers the function on an instrument with this model number
// (`ModelNum`; 0, an unreported model, has only what every model has) and firmware generation.
bool isMeasurementFunctionAvailable(int code, int modelNumber, bool oldFirmware);

// The built-in frequency lists and default sweep frequencies.
namespace BuiltInFrequencies {
inline constexpr int fullCount = 91;
inline constexpr int shortCount = 48;
inline constexpr std::array<int, fullCount> full = {
    41,   43,   46,   49,   50,   55,   60,   61,   64,   67,   69,   73,   79,   82,   85,   92,   98,   101,  110,
    119,  122,  128,  134,  137,  146,  159,  165,  171,  183,  195,  201,  220,  238,  244,  256,  269,  275,  293,
    317,  330,  342,  366,  391,  403,  439,  476,  488,  513,  537,  549,  586,  635,  659,  684,  732,  781,  806,
    879,  952,  977,  1025, 1074, 1099, 1172, 1270, 1318, 1367, 1465, 1563, 1611, 1758, 1904, 1953, 2051, 2148, 2197,
    2344, 2539, 2637, 2734, 2930, 3125, 3223, 3516, 3809, 3906, 4102, 4297, 4395, 4688, 5078};
inline constexpr int defaultIndex = 21;     // 128 Hz
inline constexpr int resistivityCount = 22; // 41 .. 128 Hz
inline constexpr int defaultFrequency = 128;

inline constexpr std::array<int, 4> twoClampWith128 = {128, 1367, 1611, 1758};
inline constexpr int twoClampWith128DefaultIndex = 2; // 1611 Hz
inline constexpr std::array<int, 3> twoClampWithout128 = {1367, 1611, 1758};
inline constexpr int twoClampWithout128DefaultIndex = 0; // 1367 Hz

inline constexpr std::array<int, 14> defaultSweepFull = {41,   73,   128,  293,  586,  635,  1270,
                                                         2051, 2539, 3125, 3516, 4102, 4688, 5078};
inline constexpr std::array<int, 4> defaultSweepShort = {41, 128, 221, 439};

// Model numbers that get the full list (and lift the 513 Hz limit of a list read from the instrument).
bool modelHasFullList(int modelNumber);
} // namespace BuiltInFrequencies
