// Register blocks written out by hand from the instrument's word tables.
#include "measurement/cinstconfig.h"
#include "recordinglistener.h"
#include "scriptedprompts.h"

#include "common/stringids.h"
#include "common/stringtable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Words = std::vector<quint16>;

// Feeds hand-written register blocks to the CInstConfig decoders and compares the resulting
// fields, recorded listener calls and prompt texts with values worked out from the words.
// GoogleTest builds a new fixture for each test, so a config starts from reset, and most tests
// first call identifyNew() or identifyOld(), because the firmware in the header selects how later
// status words are read. Within a test the same config is usually decoded into repeatedly, so
// later expectations often depend on what earlier blocks left behind.
class InstWordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        config.attach(&listener);
        config.reset();
    }

    // Header of a 5712 with the given firmware word, 20 words (with the hardware revision).
    static Words header(quint16 firmware, quint16 flags = 0)
    {
        // Word positions matter: 2 is the model, 3-4 the serial number with the high word first,
        // 10 the firmware, 11 the flags, 15-16 the clock and 19 the hardware revision. Tests that
        // resize the block or overwrite words 15 and 16 rely on this order.
        return Words{3,        0x0102, 5712, 0x1234, 0x5678, 7,      0x0001, 0x0002, 0x0003, 0x0004,
                     firmware, flags,  0,    0,      0,      0x5F5E, 0x1000, 0,      0,      0x0105};
    }

    // 0x0205 is read as firmware 2.5, major in the high byte and minor in the low byte. Status
    // blocks decoded after this have four words, with the error in word 0.
    void identifyNew() { config.decodeHeaderBlock(header(0x0205)); }
    void identifyOld()
    {
        // Firmware 1.7 combined with 17 words selects the older layout, whose status block has
        // five words. Cutting to 17 drops the hardware revision in word 19.
        Words words = header(0x0107);
        words.resize(17);
        config.decodeHeaderBlock(words);
    }

    // Declared before config, so it is destroyed after it; config is given its address in SetUp().
    RecordingListener listener;
    CInstConfig config;
};

TEST_F(InstWordsTest, HeaderOfNewerFirmware)
{
    // Flags 0x0022 set bits 1 and 5. Both are set on purpose: with firmware 2.5 only bit 5 may
    // show up, while bit 1 must leave the connector faults alone.
    config.decodeHeaderBlock(header(0x0205, 0x0022));
    EXPECT_EQ(config.nInterfaceLevel, 3);
    EXPECT_EQ(config.RegSubFabID, 0x0102);
    EXPECT_EQ(config.subFabHigh(), 1);
    EXPECT_EQ(config.subFabLow(), 2);
    EXPECT_EQ(config.RegModelNum, 5712);
    EXPECT_EQ(config.ModelNum, 5712);
    EXPECT_EQ(config.RegSerialNum, 0x12345678u);
    // The hex digits of the register value are read as decimal digits, so 0x12345678 becomes
    // 12345678.
    EXPECT_EQ(config.serialValue(), 12345678u);
    EXPECT_TRUE(config.HasCalibrationInfo);
    EXPECT_EQ(config.RegCalibrationSite, 7);
    EXPECT_EQ(config.RegCalibrationDate, 0x00010002u);
    EXPECT_EQ(config.RegCalibrationNextDate, 0x00030004u);
    EXPECT_EQ(config.RegFirmwareVersion, 0x0205);
    EXPECT_EQ(config.firmwareMajor(), 2);
    EXPECT_EQ(config.firmwareMinor(), 5);
    EXPECT_FALSE(config.HasHardwareVersion);
    EXPECT_EQ(config.RegHardwareVersion, 0x0105);
    EXPECT_EQ(config.tInstrumentClock, 0x5F5E1000);
    EXPECT_TRUE(config.bHeaderFlag5);
    EXPECT_FALSE(config.bConnectorFault[0]); // bit 1 counts only with older firmware
    EXPECT_FALSE(config.bOldFirmware);
    EXPECT_EQ(config.numDefinedChannels, 28);
    EXPECT_TRUE(config.bIdentChanged);
    EXPECT_EQ(config.numFreqsTotalForInstrument, 91);

    // Decoding an identical header again must clear the change flag that the first one raised.
    config.decodeHeaderBlock(header(0x0205, 0x0022));
    EXPECT_FALSE(config.bIdentChanged);
}

TEST_F(InstWordsTest, HeaderOfOlderFirmwareWithSeventeenWords)
{
    Words words = header(0x0107, 0x0002);
    words.resize(17);
    // Words 15 and 16 together form 0xFFFFFFFE, which is -2 only if the clock is treated as
    // signed.
    words[16] = 0xFFFE;
    words[15] = 0xFFFF;
    config.decodeHeaderBlock(words);
    EXPECT_TRUE(config.bOldFirmware);
    EXPECT_EQ(config.numDefinedChannels, 20);
    EXPECT_TRUE(config.bConnectorFault[0]);
    EXPECT_FALSE(config.bHeaderFlag5);
    EXPECT_EQ(config.tInstrumentClock, -2); // sign-extended
    // With 17 words there is no word 19, so the revision stays 0.
    EXPECT_EQ(config.RegHardwareVersion, 0);
    EXPECT_EQ(config.statusBlockLength(), 5);
    EXPECT_EQ(config.commandRegister(), 769);

    Words shorter = header(0x0205);
    // 16 words is one short of the 17 accepted above. The block is dropped whole, which is why
    // firmware 0x0107 must survive although this header carries 0x0205.
    shorter.resize(16);
    config.decodeHeaderBlock(shorter); // ignored
    EXPECT_EQ(config.RegFirmwareVersion, 0x0107);
}

TEST_F(InstWordsTest, ErrorWordOfNewerStatusBlock)
{
    identifyNew();
    struct Case {
        quint16 error;
        int expectedError;
        std::array<bool, 6> faults;
        bool calibration;
    };
    // With bits 6 and 7 set the low six bits are connector faults: 0x00C5 is 1100 0101, so entries
    // 0 and 2 are set and no error number is stored. Other values are error numbers, of which 13
    // and 21 also count as calibration errors, and 0 becomes -1 for none. Row order matters: 13
    // follows 0x00FF, so it also proves that old faults are cleared.
    const Case cases[] = {
        {0x00C5, -1, {true, false, true, false, false, false}, false},
        {0x00FF, -1, {true, true, true, true, true, true}, false},
        {13, 13, {}, true},
        {21, 21, {}, true},
        {12, 12, {}, false},
        {0, -1, {}, false},
    };
    for (const Case& c : cases) {
        config.decodeStatusBlock(Words{c.error, 0, 6, 0}, false);
        EXPECT_EQ(config.nInstrumentError, c.expectedError) << c.error;
        EXPECT_EQ(config.bConnectorFault, c.faults) << c.error;
        EXPECT_EQ(config.bCalibrationError, c.calibration) << c.error;
    }
}

TEST_F(InstWordsTest, StatusBlockFunctionAndPendingChange)
{
    identifyNew();
    // Word 2 carries the function, and the raw value is not always stored as it stands: 25 ends up
    // as 19, whereas 6 remains 6.
    config.decodeStatusBlock(Words{0, 0, 25, 0}, false);
    EXPECT_EQ(config.nFunctionOnInstrument, 19);

    struct Case {
        int requested;
        bool quiet;
        QStringList messages;
    };
    const QString refused = QStringLiteral("Non è possibile cambiare la modalità dello strumento.\n");
    // The instrument reports function 6 for each row, so any other requested function counts as
    // refused. 16 and 18 share one hint, 17 has its own and 14 gets none. The quiet row expects no
    // message at all.
    const Case cases[] = {
        {16, false, {refused + QStringLiteral("Controllare se il captore di corrente è collegato.")}},
        {18, false, {refused + QStringLiteral("Controllare se il captore di corrente è collegato.")}},
        {17, false, {refused + QStringLiteral("Controllare se il VT5714 è connesso con il VT5712")}},
        {14, false, {refused}},
        {16, true, {}},
        {6, false, {}}, // confirmed
    };
    for (const Case& c : cases) {
        scriptedPrompts().clear();
        config.nFunctionRequested = c.requested;
        config.decodeStatusBlock(Words{0, 0, 6, 0}, c.quiet);
        EXPECT_EQ(scriptedPrompts().messageTexts(), c.messages) << c.requested;
        // 20 means that no change is pending. The request is dropped after one status block
        // whether it was confirmed, refused or refused quietly, so a refusal is not reported
        // twice.
        EXPECT_EQ(config.nFunctionRequested, 20);
    }
}

TEST_F(InstWordsTest, SwitchInOffPositionDisconnects)
{
    identifyNew();
    // Function word 0 is the switch's off position.
    config.decodeStatusBlock(Words{0, 0, 0, 0}, false);
    EXPECT_TRUE(listener.calls.contains(QStringLiteral("disconnectForSwitchOff")));
    // ASSERT rather than EXPECT, because the next line calls front(), which must not run on an
    // empty list.
    ASSERT_EQ(scriptedPrompts().messageTexts(), QStringList{loadString(StringId::switchedOff)});
    // Without this check a text missing from the string table could go unnoticed, since two empty
    // strings compare equal.
    EXPECT_FALSE(scriptedPrompts().messageTexts().front().isEmpty());
}

TEST_F(InstWordsTest, OlderStatusBlock)
{
    identifyOld();
    // All six faults start set so that the block has to clear entries 1 to 5.
    config.bConnectorFault = {true, true, true, true, true, true};
    config.nFunctionRequested = 14;
    // Here the function is still in word 2, but the error number is in word 4. Words 1 and 3 hold
    // filler patterns that must not be taken for either.
    Words block{0x0002, 0xAAAA, 6, 0xBBBB, 21};
    config.decodeStatusBlock(block, false);
    EXPECT_EQ(config.nFunctionOnInstrument, 6);
    EXPECT_EQ(config.nInstrumentError, 21);
    EXPECT_TRUE(config.bCalibrationError);
    EXPECT_EQ(config.bConnectorFault, (std::array<bool, 6>{true, false, false, false, false, false}));
    EXPECT_EQ(config.nFunctionRequested, 20);
    // The request for 14 does not match the reported 6, yet older firmware drops it without a
    // message even though quiet is false.
    EXPECT_TRUE(scriptedPrompts().messageTexts().isEmpty());
    EXPECT_TRUE(config.bMeasurementInProgress);

    config.decodeStatusBlock(Words{0, 0, 6, 0}, false); // four words: too short for this layout
    // Still true from the previous block, which shows that the short one changed nothing.
    EXPECT_TRUE(config.bMeasurementInProgress);
    config.decodeStatusBlock(Words{0, 0, 6, 0, 0}, false);
    EXPECT_EQ(config.nInstrumentError, -1);
}

TEST_F(InstWordsTest, StatusFlagWord)
{
    identifyNew();
    config.setFunction(6, false);
    listener.readerStarted = true;
    // Bits 0 and 1: in progress, then kept while bit 0 stays.
    config.decodeStatusFlagWord(0x0003);
    EXPECT_TRUE(config.bMeasurementInProgress);
    EXPECT_TRUE(config.bResultPending);
    // Bit 1 is gone but bit 0 remains, which is enough to keep a running measurement running.
    config.decodeStatusFlagWord(0x0001);
    EXPECT_TRUE(config.bMeasurementInProgress);
    // Forget earlier calls, so that measurementNotRunning can only come from the 0x0000 word.
    listener.clear();
    config.decodeStatusFlagWord(0x0000);
    EXPECT_FALSE(config.bMeasurementInProgress);
    EXPECT_TRUE(listener.calls.contains(QStringLiteral("measurementNotRunning")));

    // The S plug state must differ from bit 8 of the next word, which is clear, to raise the
    // mismatch.
    config.bUIN_S_Plug = true;
    config.bLongMeasurement = false;
    // Bits 2, 3, 4 (long), 5 clear (manual), 6 set (not positive), 8 clear (S plug differs), 11.
    config.decodeStatusFlagWord(0x085C);
    EXPECT_TRUE(config.bStatusBit2);
    EXPECT_TRUE(config.bStatusBit3);
    EXPECT_TRUE(config.bLongMeasurement);
    EXPECT_FALSE(config.bAutoMode);
    EXPECT_FALSE(config.bDCPlusDirection);
    EXPECT_TRUE(config.bSPlugMismatch);
    EXPECT_TRUE(config.bUsesSmoothing);

    // Long measurement is not taken over while a measurement runs.
    config.decodeStatusFlagWord(0x0003);
    // Bit 4 is clear in 0x0003, so the flag would drop here if a running measurement did not
    // protect it.
    EXPECT_TRUE(config.bLongMeasurement);
    // 0x0120 sets bits 5 and 8 only. The measurement ends, so the clear bit 4 is now taken over,
    // and bit 8 agrees with the plug again without resetting the mismatch.
    config.decodeStatusFlagWord(0x0120);
    EXPECT_FALSE(config.bLongMeasurement);
    EXPECT_TRUE(config.bAutoMode);
    EXPECT_TRUE(config.bDCPlusDirection);
    EXPECT_TRUE(config.bSPlugMismatch); // not cleared here

    CInstConfig old;
    // Parentheses give 17 zero words; braces would give a block of two words, 17 and 0.
    old.decodeHeaderBlock(Words(17, 0));
    old.setFirmware(1, 7, true);
    // Bit 11 turned smoothing on with firmware 2.5 above, but must be ignored with 1.7.
    old.decodeStatusFlagWord(0x0800);
    EXPECT_FALSE(old.bUsesSmoothing);
}

TEST_F(InstWordsTest, AlarmTextBlinksWhileActive)
{
    identifyNew();
    config.setFunction(MeasurementFunction::DcTwoWireAuto, false);
    config.bAlarmEnabled = true;
    for (int i = 0; i < 3; ++i)
        config.decodeStatusFlagWord(0x0400);
    EXPECT_TRUE(config.bAlarmActive);
    config.decodeStatusFlagWord(0x0000);
    EXPECT_FALSE(config.bAlarmActive);
    // Three active words and one inactive word leave four texts. The brackets on the third make
    // the blinking visible, and the empty last one wipes the status line.
    EXPECT_EQ(scriptedPrompts().statusTexts[0],
              (QStringList{QStringLiteral("Allarme in corso"), QStringLiteral("Allarme in corso"),
                           QStringLiteral("(Allarme in corso)"), QString()}));

    scriptedPrompts().clear();
    // The same bit 10 must neither raise the alarm nor write a text for this function.
    config.setFunction(MeasurementFunction::ThreePole, false); // not a DC two-wire function
    config.decodeStatusFlagWord(0x0400);
    EXPECT_FALSE(config.bAlarmActive);
    EXPECT_TRUE(scriptedPrompts().statusTexts[0].isEmpty());
}

TEST_F(InstWordsTest, FlexibleSensorWord)
{
    identifyNew();
    // Valid (bit 12), inputs 1 and 3, sensitivity code 3 (x 10), 3 turns, bit 14.
    config.decodeStatusBlock(Words{0, 0, 17, 0x5533}, false);
    EXPECT_EQ(config.nFlexTurns, 3);
    // Stored as a power of ten, the code less 2: code 3 gives 1 (x 10), code 2 gives 0 (x 1) and
    // code 1 gives -1.
    EXPECT_EQ(config.nFlexSensitivity, 1);
    EXPECT_EQ(config.bFlexInputSelected, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(config.bFlexWordFlags, (std::array<bool, 4>{false, false, false, true}));

    struct Case {
        quint16 word;
        int turns;
        int sensitivity;
        std::array<bool, 4> flags;
    };
    // Each row starts from what the previous one left. 0x1014 sets 4 turns, the refused counts 5
    // and 0 keep that 4, and 0xA011 keeps it too although its low digit says 1. Reordering the
    // rows changes the expected values.
    const Case cases[] = {
        {0x1014, 4, -1, {false, false, false, false}},
        {0x1025, 4, 0, {false, false, false, false}}, // 5 turns refused, code 2 is x 1
        {0x1000, 4, 0, {false, false, false, false}}, // 0 turns refused
        {0xA011, 4, 0, {true, true, true, false}},    // bit 12 clear: nothing else taken
        {0x1012, 2, -1, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        config.decodeFlexWord(c.word);
        EXPECT_EQ(config.nFlexTurns, c.turns) << std::hex << c.word;
        EXPECT_EQ(config.nFlexSensitivity, c.sensitivity) << std::hex << c.word;
        EXPECT_EQ(config.bFlexWordFlags, c.flags) << std::hex << c.word;
    }

    // 0x1003 would be a valid word for 3 turns, so the 2 from the last row shows that it was
    // skipped.
    config.decodeStatusBlock(Words{0, 0, 6, 0x1003}, false); // not function 17: word 3 ignored
    EXPECT_EQ(config.nFlexTurns, 2);
}

TEST_F(InstWordsTest, SystemWordRead)
{
    identifyNew();
    config.UnitsAreMetric = false;
    config.nLeadCompensationMilliOhms = 1400;
    config.nFunctionOnInstrument = 20;
    listener.clear();
    // 0x2C64 has bits 13 (beeper), 11 (alarm on) and 10 (less than) set, bit 12 clear for metric,
    // and 100 in the low ten bits. Taking off the lead compensation of 1.4 ohms leaves 98.6,
    // stored as 99.
    config.decodeSystemWord(Words{0x2C64});
    EXPECT_TRUE(config.SystBeeperStatus);
    EXPECT_TRUE(config.UnitsAreMetric);
    EXPECT_TRUE(config.bAlarmEnabled);
    EXPECT_TRUE(config.bAlarmIsLessThan);
    EXPECT_EQ(config.nAlarmLimitOhms, 99);
    EXPECT_TRUE(listener.calls.contains(QStringLiteral("settingsChanged")));

    // 100.5 ohms of compensation exceeds the 100 ohms in the word, so the limit becomes 0 instead
    // of negative.
    config.nLeadCompensationMilliOhms = 100500; // not below the threshold
    config.decodeSystemWord(Words{0x1064});
    EXPECT_EQ(config.nAlarmLimitOhms, 0);
    EXPECT_FALSE(config.UnitsAreMetric);
    EXPECT_FALSE(config.SystBeeperStatus);

    // While a configuration write is pending only the reported function is applied.
    config.bConfigWritePending = true;
    // Reported function 12 leads to efs 13 below, with Schlumberger calculation selected. The
    // beeper must stay off although bit 13 is set in the word.
    config.nFunctionOnInstrument = 12;
    config.bCalculationIsSchlumberger = true;
    listener.clear();
    config.decodeSystemWord(Words{0x2C64});
    EXPECT_FALSE(config.SystBeeperStatus);
    EXPECT_EQ(config.efs, 13);
    EXPECT_FALSE(listener.calls.contains(QStringLiteral("settingsChanged")));

    config.decodeSystemWord(Words{}); // empty block ignored
}

TEST_F(InstWordsTest, SystemWordWritten)
{
    struct Case {
        bool oldFirmware;
        bool beeper;
        int limit;
        int compensationMilliOhms;
        bool metric;
        bool alarm;
        bool lessThan;
        quint16 word;
    };
    // The low ten bits hold the limit plus compensation: 100 and 1.4 ohms give 101 (0x65), while
    // older firmware gets the plain 100 (0x64). 998 and 2.6 ohms would pass 1000 and is held at
    // 999 (0x3E7). With the beeper on and a limit of 0 the low bits are 1, hence 0x2001 and
    // 0x3401.
    const Case cases[] = {
        {false, false, 0, 0, true, false, false, 0x0000},       {false, true, 0, 0, true, false, false, 0x2001},
        {false, false, 100, 1400, true, true, true, 0x0C65},    {true, false, 100, 1400, true, true, false, 0x0864},
        {false, false, 998, 2600, false, false, false, 0x13E7}, {false, true, 0, 0, false, false, true, 0x3401},
    };
    for (const Case& c : cases) {
        CInstConfig fresh;
        fresh.setFirmware(c.oldFirmware ? 1 : 2, 5, true);
        fresh.SystBeeperStatus = c.beeper;
        fresh.nAlarmLimitOhms = c.limit;
        fresh.nLeadCompensationMilliOhms = c.compensationMilliOhms;
        fresh.UnitsAreMetric = c.metric;
        fresh.bAlarmEnabled = c.alarm;
        fresh.bAlarmIsLessThan = c.lessThan;
        EXPECT_EQ(fresh.encodeSystemWord(), c.word) << std::hex << c.word;
    }
}

TEST_F(InstWordsTest, FrequencyListBlocks)
{
    identifyNew();
    config.decodeFrequencyCountBlock(Words{0, 4});
    EXPECT_EQ(config.nFreqCountPending, 4);
    // Each slot takes two words, with the frequency in tenths of a hertz in the first. The
    // repeated 430 is stored once, so four announced slots give three frequencies.
    config.decodeFrequencyListBlock(Words{410, 0, 430, 0, 430, 0, 460, 0});
    EXPECT_EQ(config.numFreqsTotalForInstrument, 3);
    EXPECT_EQ((std::vector<int>{config.frequencyAt(0), config.frequencyAt(1), config.frequencyAt(2)}),
              (std::vector<int>{41, 43, 46}));
    EXPECT_EQ(config.nFreqCountPending, 0);

    // 92 is one more than the list can hold, so the count is refused and nothing is left pending.
    config.decodeFrequencyCountBlock(Words{0, 92});
    EXPECT_EQ(config.nFreqCountPending, 0);
    config.decodeFrequencyCountBlock(Words{40}); // too short
    EXPECT_EQ(config.nFreqCountPending, 0);

    // More announced than delivered: only the whole slots of the block are read.
    config.decodeFrequencyCountBlock(Words{0, 91});
    // Five words make two whole slots, so the trailing 460 is not read. 434 becomes 43 because
    // whole hertz are kept.
    config.decodeFrequencyListBlock(Words{410, 0, 434, 0, 460});
    EXPECT_EQ(config.numFreqsTotalForInstrument, 2);
    EXPECT_EQ(config.frequencyAt(1), 43);

    // 5712: above 513 Hz goes on; 5711: ends the list.
    config.decodeFrequencyCountBlock(Words{0, 3});
    config.decodeFrequencyListBlock(Words{5130, 0, 5370, 0, 6000, 0});
    EXPECT_EQ(config.numFreqsTotalForInstrument, 3);
    CInstConfig small;
    small.setModel(5711);
    small.decodeFrequencyCountBlock(Words{0, 3});
    small.decodeFrequencyListBlock(Words{5130, 0, 5370, 0, 6000, 0});
    EXPECT_EQ(small.numFreqsTotalForInstrument, 1);
    EXPECT_EQ(small.frequencyAt(0), 513);

    // Never more than 91, even from a block of many more slots.
    config.decodeFrequencyCountBlock(Words{0, 91});
    Words many;
    // 120 different values from 10 to 129 Hz: none is a duplicate and none lies above 513 Hz, so
    // only the limit of 91 can shorten the list.
    for (int i = 0; i < 120; ++i)
        many.insert(many.end(), {quint16(100 + i * 10), 0});
    config.decodeFrequencyListBlock(many);
    EXPECT_EQ(config.numFreqsTotalForInstrument, 91);
}

TEST_F(InstWordsTest, SweepTableBlock)
{
    identifyNew();
    // Word 0 is the initial frequency and the sweep follows up to 0xFFFF, so 293 is not read.
    // Frequencies turn into bit positions: 41 is bit 0, 73 bit 11 and 128 bit 21.
    config.decodeSweepTableBlock(Words{128, 41, 73, 128, 0xFFFF, 293});
    EXPECT_EQ(config.n64InstrSweepPart1, (quint64(1) << 0) | (quint64(1) << 11) | (quint64(1) << 21));
    EXPECT_EQ(config.n64InstrSweepPart2, 0u);
    EXPECT_EQ(config.nInstrInitialSweepFreq, 128);

    config.decodeSweepTableBlock(Words{128, 5078}); // ended by the block's end
    // 128 appears only as the initial frequency here, yet its bit is set, so word 0 counts as part
    // of the sweep.
    EXPECT_EQ(config.n64InstrSweepPart1, quint64(1) << 21);
    EXPECT_EQ(config.n64InstrSweepPart2, quint64(1) << 26);

    // A sweep needs at least two frequencies, so the initial one is reset to 0 and does not keep
    // its earlier 128.
    config.decodeSweepTableBlock(Words{128, 0xFFFF}); // one frequency only
    EXPECT_EQ(config.nInstrInitialSweepFreq, 0);
    config.decodeSweepTableBlock(Words{128});
    EXPECT_EQ(config.n64InstrSweepPart1, 0u);
    EXPECT_EQ(config.nInstrInitialSweepFreq, 0);
}

} // namespace
