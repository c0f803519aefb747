// The program's options.
#include "simulator/commandline.h"

#include <gtest/gtest.h>

using namespace testersim;

TEST(CommandLine, TakesEveryOption)
{
    // Both --fault arguments count: the second adds its entries to those of the first. --log
    // stands alone, so --results after it is read as the next option and takes the 3.
    const CommandLine line = parseCommandLine({"--tcp",      "5020",
                                               "--model",    "5711",
                                               "--firmware", "old",
                                               "--serial",   "1234",
                                               "--scenario", "sweep",
                                               "--banks",    "1",
                                               "--baud",     "9600",
                                               "--fault",    "silent=0.25,busy=0.5,delay=40,seed=9",
                                               "--fault",    "lrc=1,split=0.5,gap=80",
                                               "--log",      "--results",
                                               "3"});
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.options.transport, SimulatorOptions::Transport::Tcp);
    EXPECT_EQ(line.options.tcpPort, 5020);
    const InstrumentOptions& i = line.options.instrument;
    EXPECT_EQ(i.model, 5711);
    EXPECT_EQ(i.generation, FirmwareGeneration::Old);
    EXPECT_EQ(i.serialNumber, 1234u);
    EXPECT_EQ(i.scenario, "sweep");
    EXPECT_EQ(i.banks, 1);
    EXPECT_EQ(i.baud, 9600);
    EXPECT_EQ(i.resultsPerMeasurement, 3);
    const FaultSettings& f = line.options.faults;
    EXPECT_DOUBLE_EQ(f.silentShare, 0.25);
    EXPECT_DOUBLE_EQ(f.busyShare, 0.5);
    EXPECT_DOUBLE_EQ(f.wrongLrcShare, 1.0);
    EXPECT_DOUBLE_EQ(f.splitShare, 0.5);
    EXPECT_EQ(f.splitGapMs, 80);
    EXPECT_EQ(f.replyDelayMs, 40);
    EXPECT_EQ(f.seed, 9u);
    EXPECT_TRUE(line.log);

    // The version is packed with the major number in the high byte and the minor in the low one,
    // so 2.01 becomes 0x0201.
    EXPECT_EQ(parseCommandLine({"--firmware", "2.01"}).options.instrument.firmwareVersion, 0x0201);
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
}

TEST(CommandLine, RefusesWhatItCannotUse)
{
    // Each row breaks one rule: a missing value, text for a number, a value out of range, a fault
    // without a share or with an unknown name, a serial number of nine digits, an unknown option.
    // A share of 2 is refused, while the lrc=1 in the test above is still allowed.
    const std::vector<std::vector<std::string>> cases = {
        {"--model"},         {"--model", "x"},      {"--banks", "3"},        {"--firmware", "7"},
        {"--fault", "busy"}, {"--fault", "busy=2"}, {"--fault", "fire=0.1"}, {"--serial", "123456789"},
        {"--whatever", "1"},
    };
    for (const auto& arguments : cases)
        EXPECT_NE(parseCommandLine(arguments).error, "") << arguments[0] << " " << arguments.back();
}
