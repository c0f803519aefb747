// The mode-select bar: its buttons per model, the function each selects, every enabling rule
// against the document's real states, and a measurement started and stopped from it against the
// tester simulator.
#include "common/stringtable.h"
#include "instdocrig.h"
#include "liveblock.h"
#include "scriptedprompts.h"
#include "viewpicture.h"
#include "views/cdialogbarmodeselect.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>

namespace {

namespace F = MeasurementFunction;

// Reads the ids from the bar's state and not from its widgets, in the state's own order, so
// comparing the list checks the order of the buttons as well as their presence.
QList<int> labelsOf(const CDialogBarModeSelect& bar)
{
    QList<int> labels;
    for (const ModeSelectState::Button& button : bar.state().buttons())
        labels.append(button.labelId);
    return labels;
}

// Which of the ten buttons are enabled, as a row of 0s and 1s: the eight mode buttons, AVVIA, STOP.
std::string enabledRow(const CDialogBarModeSelect& bar)
{
    std::string row;
    // Hidden mode buttons take their place too, so the row has the same shape for any model: eight
    // digits, a blank, two digits. "01000000 01" says that mode button 1 and STOP are enabled and
    // the rest are not.
    for (int i = 0; i < ModeSelectState::maxButtons; ++i)
        row += bar.modeButton(i)->isEnabled() ? '1' : '0';
    row += ' ';
    row += bar.startButton()->isEnabled() ? '1' : '0';
    row += bar.stopButton()->isEnabled() ? '1' : '0';
    return row;
}

} // namespace

TEST(ModeSelectButtons, EachModelGetsItsFunctionsInTheFixedOrderAndTheVocabularysLabels)
{
    struct Case {
        int model;
        bool oldFirmware;
        int distributionFlag;
        QList<int> labels;
    };
    // Old firmware on a 5710 drops 1393. Distribution flag 1 raises each label but 1388 by one:
    // 1389 becomes 1390 and 1397 becomes 1398, in the same places.
    const Case cases[] = {
        {5710, true, 0, {1388, 1389, 1391}},
        {5710, false, 0, {1388, 1389, 1393, 1391}},
        {5711, false, 0, {1388, 1389, 1393, 1399, 1391, 1395}},
        {5712, false, 0, {1388, 1389, 1393, 1399, 1391, 1401, 1395, 1397}},
        {5712, false, 1, {1388, 1390, 1394, 1400, 1392, 1402, 1396, 1398}},
        {5715, false, 1, {1388, 1390, 1394, 1400, 1392, 1402, 1396, 1398}},
        {0, false, 0, {1388, 1389, 1393, 1391}}, // not identified
    };
    for (const Case& c : cases) {
        CInstDoc document;
        document.SetDistributionFlag(c.distributionFlag);
        document.Configuration().setModel(c.model);
        document.Configuration().bOldFirmware = c.oldFirmware;
        CDialogBarModeSelect bar(document);
        bar.rebuild();
        EXPECT_EQ(labelsOf(bar), c.labels) << c.model << " old " << c.oldFirmware;
        for (int i = 0; i < ModeSelectState::maxButtons; ++i) {
            // With four labels, buttons 0 to 3 must be shown and 4 to 7 hidden. isHidden() reads
            // the button's own flag and so works although the bar is never shown here; isVisible()
            // would be false for all eight.
            EXPECT_EQ(bar.modeButton(i)->isHidden(), i >= c.labels.size()) << c.model << " button " << i;
            if (i < c.labels.size()) {
                EXPECT_FALSE(bar.modeButton(i)->icon().isNull()) << c.model << " button " << i;
                EXPECT_EQ(bar.modeButton(i)->toolTip(), loadString(c.labels[i]));
            }
        }
        EXPECT_EQ(enabledRow(bar), "00000000 00"); // not connected: nothing is enabled
        EXPECT_GE(bar.startButton()->font().weight(), QFont::Bold);
    }
}

TEST(ModeSelectButtons, TheTestersFunctionChecksItsButtonAndALabelSelectsByTheConfiguration)
{
    CInstDoc document;
    document.Configuration().setModel(5711); // no soil-potential and no flexible-loop button
    CDialogBarModeSelect bar(document);
    bar.rebuild();
    // Function number and the button index expected for it, -1 where this model has no button to
    // check. Several functions can share a button: 1, 3 and 5 give button 0, 12 and 13 give button
    // 4.
    const struct {
        int function;
        int button;
    } checked[] = {{1, 0},  {3, 0},  {5, 0},   {6, 1},   {19, 1}, {14, 2}, {18, 3}, {12, 4},
                   {13, 4}, {16, 5}, {15, -1}, {17, -1}, {7, -1}, {0, -1}, {11, -1}};
    for (const auto& c : checked)
        EXPECT_EQ(bar.state().buttonIndexForFunction(c.function), c.button) << "function " << c.function;

    CInstConfig& c = document.Configuration();
    // For label 1388 the first two flags choose among four functions, so it takes four rows. The
    // last row holds a label that selects no function and must give -1.
    const struct {
        bool fourPole;
        bool automatic;
        bool schlumberger;
        int label;
        int function;
    } selects[] = {
        {true, true, false, 1388, F::DcFourWireAuto},
        {false, false, false, 1388, F::DcTwoWireManual},
        {false, true, false, 1388, F::DcTwoWireAuto},
        {true, false, false, 1388, F::DcFourWireManual},
        {false, false, false, 1390, F::ThreePole},
        {false, false, true, 1391, F::FourPoleSchlumberger},
        {false, false, false, 1392, F::FourPoleWenner},
        {false, false, false, 1394, F::FourPoleEarth},
        {false, false, false, 1396, F::TwoClamp},
        {false, false, false, 1398, F::FlexLoop},
        {false, false, false, 1400, F::FourPoleWithClamp},
        {false, false, false, 1402, F::SoilPotential},
        {false, false, false, 1252, -1},
    };
    // All three flags are written for each row, so nothing is left over from the row before. The
    // function is asked for by label and configuration alone, so no button of the bar needs to
    // carry that label.
    for (const auto& s : selects) {
        c.b4Pole = s.fourPole;
        c.bAutoMode = s.automatic;
        c.bCalculationIsSchlumberger = s.schlumberger;
        EXPECT_EQ(ModeSelectState::functionForLabel(s.label, c), s.function) << "label " << s.label;
    }
}

// GoogleTest builds a new fixture for each test, so the simulator and document are not shared.
// Connecting is left to the tests and not done in SetUp(), since they need different functions and
// build their bar before the link.
class ModeSelectOnline : public ::testing::Test {
protected:
    // The simulator has to be running before the document can connect. The queue is then drained
    // and the document refreshed, so that a bar built earlier has the tester's function to show. A
    // failed assertion returns from this helper only; a test that relies on the link needs an
    // assertion of its own.
    void connect(int function)
    {
        testersim::SimulatorOptions options;
        options.instrument.function = function;
        ASSERT_GT(rig.startSimulator(options), 0);
        rig.rememberPort();
        ASSERT_TRUE(rig.connect());
        ASSERT_TRUE(rig.drainQueue());
        rig.document->RefreshAll();
    }

    DocumentRig rig;
};

TEST_F(ModeSelectOnline, EveryInterlockOfTheTenButtons)
{
    CDialogBarModeSelect bar(*rig.document); // built before the link: follows the document from here
    connect(F::ThreePole);
    ASSERT_EQ(bar.state().buttons().size(), 8);
    ASSERT_EQ(bar.state().selected(), 1);
    EXPECT_EQ(enabledRow(bar), "11111111 10");

    // What the tester reports is set on the document's own configuration, as its decoders would.
    CInstConfig& c = rig.document->Configuration();
    // Copies just the InstConfigFields part of the configuration. Writing that part back later
    // returns the reported values without replacing the configuration object that the document and
    // bar use.
    const InstConfigFields reported = c;
    CRealTimeData& live = rig.document->LiveData();
    // The cases change either the configuration or the live data, so both are put back. Otherwise
    // a fault flag or an input voltage from one case would still disable AVVIA in the next.
    const auto restore = [&] {
        static_cast<InstConfigFields&>(c) = reported;
        live.Decode(LiveBlock{}.words); // no input voltage
    };
    constexpr quint8 present = 0x01;
    constexpr quint8 overflow = 0x40;
    struct Case {
        const char* state;
        std::function<void(CInstConfig&)> report;
        std::string enabled;
    };
    // While measuring, the selected button 1 alone stays enabled, and STOP opens for a manual
    // measurement or for a fault or adapter flag. While idle, the listed conditions close AVVIA
    // and leave the modes open. The voltages are the two words of a float, high word first:
    // 0x422A, 0 is 42.5 and 0x4224, 0 is 41. The overflow case carries 1.0, so there it is the
    // overflow bit and not the size that closes AVVIA.
    const Case cases[] = {
        {"automatic measurement without faults", [](CInstConfig& c) { c.bMeasurementInProgress = true; },
         "01000000 00"},
        {"manual measurement",
         [](CInstConfig& c) {
             c.bMeasurementInProgress = true;
             c.bAutoMode = false;
         },
         "01000000 01"},
        {"automatic measurement, connector fault",
         [](CInstConfig& c) {
             c.bMeasurementInProgress = true;
             c.bConnectorFault[3] = true;
         },
         "01000000 01"},
        {"automatic measurement, adapter flag 0",
         [](CInstConfig& c) {
             c.bMeasurementInProgress = true;
             c.bFlexWordFlags[0] = true;
         },
         "01000000 01"},
        {"automatic measurement, adapter flag 3",
         [](CInstConfig& c) {
             c.bMeasurementInProgress = true;
             c.bFlexWordFlags[3] = true;
         },
         "01000000 01"},
        {"idle, adapter flag 1", [](CInstConfig& c) { c.bFlexWordFlags[1] = true; }, "11111111 00"},
        {"idle, adapter flag 2", [](CInstConfig& c) { c.bFlexWordFlags[2] = true; }, "11111111 00"},
        {"idle, low battery", [](CInstConfig& c) { c.bHeaderFlag5 = true; }, "11111111 00"},
        {"idle, 42.5 V at the input",
         [&](CInstConfig&) { live.Decode(LiveBlock{}.channel(18, 0x422A, 0, present).words); }, "11111111 00"},
        {"idle, 41 V at the input",
         [&](CInstConfig&) { live.Decode(LiveBlock{}.channel(18, 0x4224, 0, present).words); }, "11111111 10"},
        {"idle, the input voltage in overflow",
         [&](CInstConfig&) { live.Decode(LiveBlock{}.channel(18, 0x3F80, 0, present | overflow).words); },
         "11111111 00"},
        {"idle, a function without a button", [](CInstConfig& c) { c.setFunctionAsDisplayed(F::AcCouplingTwoPole); },
         "11111111 00"},
    };
    for (const Case& k : cases) {
        restore();
        k.report(c);
        // The report writes straight into the configuration or live data, so the bar has to be
        // rebuilt afterwards to take the new state in.
        bar.rebuild();
        EXPECT_EQ(enabledRow(bar), k.enabled) << k.state;
    }
    restore();
    bar.rebuild();
    EXPECT_EQ(enabledRow(bar), "11111111 10");

    rig.document->Disconnect();
    // There is no rebuild before this check: the bar must follow the disconnection by itself.
    EXPECT_EQ(enabledRow(bar), "00000000 00");
}

TEST_F(ModeSelectOnline, AvviaAndStopRunAMeasurementOnTheTesterAndAStopAskedForDisablesStop)
{
    CDialogBarModeSelect bar(*rig.document);
    connect(F::DcTwoWireManual);
    ASSERT_EQ(bar.state().selected(), 0);
    ASSERT_TRUE(bar.startButton()->isEnabled());
    // Emptied after the connection, so the writes looked up below come from the start and the stop
    // and not from connecting.
    rig.simulator.clearRequestLog();

    bar.startButton()->click();
    // The click only asks for the start. The ticks carry it out, and the wait covers both the
    // document and the bar, since the two need not change in the same tick.
    ASSERT_TRUE(rig.tickUntil([&] { return rig.document->IsMeasuring() && bar.stopButton()->isEnabled(); }))
        << scriptedPrompts().messageTexts().join(" | ").toStdString();
    EXPECT_TRUE(rig.simulator.state().measuring);
    EXPECT_EQ(enabledRow(bar), "10000000 01"); // manual: STOP; only the checked mode button
    const QImage picture = renderToArtifact(bar, QStringLiteral("mode-select-bar-measuring"));
    EXPECT_GT(pixelsNear(picture, bar.modeButton(0)->geometry(), QColor(0x3a, 0x5f, 0x8f)), 10); // the tester drawn

    bar.stopButton()->click();
    // Read before any further tick: STOP must close on the click itself, while the tester is still
    // measuring.
    EXPECT_FALSE(bar.stopButton()->isEnabled()) << "a stop was asked for";
    ASSERT_TRUE(rig.tickUntil([&] { return !rig.document->IsMeasuring() && bar.startButton()->isEnabled(); }));
    const auto stops = rig.writesTo(18);
    ASSERT_FALSE(stops.empty());
    // Only the last write to 18 is compared, so earlier writes in the log do not matter.
    EXPECT_EQ(stops.back().values, std::vector<uint16_t>{2});
    EXPECT_FALSE(rig.simulator.state().measuring);
    EXPECT_EQ(enabledRow(bar), "11111111 10");
}

TEST_F(ModeSelectOnline, DuringASweepAvviaIsDisabledAndOnlyTheCheckedButtonStays)
{
    CDialogBarModeSelect bar(*rig.document);
    connect(F::FourPoleEarth);
    ASSERT_EQ(bar.state().selected(), 2);
    CInstConfig& c = rig.document->Configuration();
    c.bUseSweep = true;
    // One bit per frequency: bits 0, 11 and 21 select three of them, and the second word adds
    // none.
    c.n64SweepFrequenciesPart1 = (1ull << 0) | (1ull << 11) | (1ull << 21); // 41, 73, 128 Hz
    c.n64SweepFrequenciesPart2 = 0;

    bar.startButton()->click();
    ASSERT_TRUE(rig.tickUntil([&] { return rig.document->Reader().IsSweepRunning(); }))
        << scriptedPrompts().messageTexts().join(" | ").toStdString();
    // The wait above looks at the reader and not at the bar, so the bar is refreshed by hand
    // before its buttons are read.
    bar.refresh();
    EXPECT_FALSE(bar.startButton()->isEnabled());
    // Just the eight mode digits are compared; what STOP does during a sweep is left open here.
    EXPECT_EQ(enabledRow(bar).substr(0, 8), "00100000");
}

TEST_F(ModeSelectOnline, AModeButtonAsksTheTesterForItsFunction)
{
    CDialogBarModeSelect bar(*rig.document);
    connect(F::ThreePole);
    rig.simulator.clearRequestLog();
    bar.modeButton(2)->click(); // four-pole earth
    // The link starts on three-pole, which is button 1, so button 2 can be checked only if the
    // function really changed. The wait is on the simulator; the document and the bar must agree
    // with it once it ends.
    ASSERT_TRUE(rig.tickUntil([&] { return rig.simulator.state().function == F::FourPoleEarth; }));
    EXPECT_EQ(rig.document->Configuration().effectiveFunction(), F::FourPoleEarth);
    EXPECT_EQ(bar.state().selected(), 2);
    EXPECT_TRUE(bar.modeButton(2)->isChecked());
}
