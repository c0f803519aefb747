#include "measurement/cinstconfig.h"
#include "measurement/measurementfunctions.h"
#include "recordinglistener.h"
#include "scriptedprompts.h"

#include "common/settingskeys.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

void identify(CInstConfig& config, quint16 model, quint16 firmware, quint32 serial = 0x12345678)
{
    CBaseInstConfig::Identification id;
    id.regModel = model;
    id.firmware = firmware;
    id.serial = serial;
    id.hasCalibration = true;
    config.setIdentification(id, true);
}

std::vector<int> sweptFrequencies(const CInstConfig& config)
{
    std::vector<int> result;
    for (int hz = config.nextSweptFrequencyAbove(0); hz != 0; hz = config.nextSweptFrequencyAbove(hz))
        result.push_back(hz);
    return result;
}

class InstConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        config.attach(&listener);
        config.setKeepsUserSettings(true);
        config.reset();
    }
    RecordingListener listener;
    CInstConfig config;
};

TEST(MeasurementFunctionTable, AvailabilityFollowsModelAndFirmware)
{
    struct Case {
        int code;
        int model;
        bool oldFirmware;
        bool available;
    };
    const Case cases[] = {
        {MeasurementFunction::DcTwoWireManual, 5710, true, true},
        {MeasurementFunction::DcTwoWireCompensation, 5712, false, true},
        {MeasurementFunction::DcTwoWireCompensation, 5712, true, false},
        {MeasurementFunction::AcCouplingTwoPole, 5712, false, false},
        {MeasurementFunction::ThreePoleWithDistances, 5712, false, false},
        {MeasurementFunction::FourPoleEarth, 5710, true, false},
        {MeasurementFunction::FourPoleEarth, 5710, false, true},
        {MeasurementFunction::FourPoleEarth, 5711, true, true},
        {MeasurementFunction::TwoClamp, 5710, false, false},
        {MeasurementFunction::TwoClamp, 5711, false, true},
        {MeasurementFunction::FourPoleWithClamp, 5711, false, true},
        {MeasurementFunction::FlexLoop, 5711, false, false},
        {MeasurementFunction::FlexLoop, 5712, false, true},
        {MeasurementFunction::SoilPotential, 0, false, false},
        {MeasurementFunction::SoilPotential, 5713, false, true},
        {20, 5712, false, false},
        {-1, 5712, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isMeasurementFunctionAvailable(c.code, c.model, c.oldFirmware), c.available)
            << "function " << c.code << " model " << c.model << " old " << c.oldFirmware;
}

TEST(MeasurementFunctionTable, NamesByVocabularyAndClamping)
{
    EXPECT_EQ(measurementFunctionNameId(MeasurementFunction::DcTwoWireAuto, true), 3014);
    EXPECT_EQ(measurementFunctionNameId(MeasurementFunction::DcTwoWireAuto, false), 3009);
    EXPECT_EQ(measurementFunctionNameId(MeasurementFunction::FlexLoop, true), 1397);
    EXPECT_EQ(measurementFunctionNameId(MeasurementFunction::FlexLoop, false), 1398);
    EXPECT_EQ(measurementFunctionNameId(MeasurementFunction::ThreePoleWithDistances, false), 1306);
    EXPECT_EQ(measurementFunctionNameId(20, true), 0);
    EXPECT_EQ(measurementFunctionInfo(25).code, 19);
    EXPECT_EQ(measurementFunctionInfo(-3).code, 0);
}

TEST_F(InstConfigTest, ResetTakesRegionalDefaultsFromTheDocument)
{
    EXPECT_TRUE(config.UnitsAreMetric);
    EXPECT_TRUE(config.bUseESNames);
    EXPECT_EQ(config.RhoUnitsM_Ft_Cm, 0);
    listener.flag = 0;
    config.reset();
    EXPECT_FALSE(config.UnitsAreMetric);
    EXPECT_FALSE(config.bUseESNames);
    EXPECT_EQ(config.RhoUnitsM_Ft_Cm, 2);

    CInstConfig detached;
    EXPECT_FALSE(detached.UnitsAreMetric);
    EXPECT_EQ(detached.RhoUnitsM_Ft_Cm, 2);
    EXPECT_EQ(detached.efs, 0);
    EXPECT_EQ(detached.nFunctionOnInstrument, 20);
    EXPECT_EQ(detached.nFunctionRequested, 20);
    EXPECT_EQ(detached.numFreqsTotalForInstrument, 0);
    EXPECT_EQ(detached.nInstrumentError, -1);
}

TEST_F(InstConfigTest, FirmwareDecidesCapabilitiesAndTwoClampList)
{
    struct Case {
        quint16 firmware;
        bool old;
        int channels;
        bool atLeast202;
        bool atLeast205;
        std::vector<int> twoClamp;
        int twoClampDefault;
    };
    const Case cases[] = {
        {0x0109, true, 20, false, false, {1367, 1611, 1758}, 1367},
        {0x0201, false, 28, false, false, {1367, 1611, 1758}, 1367},
        {0x0202, false, 28, true, false, {128, 1367, 1611, 1758}, 1611},
        {0x0205, false, 28, true, true, {128, 1367, 1611, 1758}, 1611},
        {0x0300, false, 28, true, true, {128, 1367, 1611, 1758}, 1611},
    };
    for (const Case& c : cases) {
        CInstConfig fresh;
        identify(fresh, 5712, c.firmware);
        SCOPED_TRACE(c.firmware);
        EXPECT_EQ(fresh.bOldFirmware, c.old);
        EXPECT_EQ(fresh.numDefinedChannels, c.channels);
        EXPECT_EQ(fresh.bFirmwareAtLeast_2_02, c.atLeast202);
        EXPECT_EQ(fresh.bFirmwareAtLeast_2_05, c.atLeast205);
        std::vector<int> list;
        for (int i = 0; i < fresh.numFreqsAC2Clamp; ++i)
            list.push_back(fresh.clampFrequencyAt(i));
        EXPECT_EQ(list, c.twoClamp);
        EXPECT_EQ(fresh.nDefaultFreqAC2Clamp, c.twoClampDefault);
        EXPECT_EQ(fresh.clampFrequencyAt(fresh.nFreqNumOfDefaultIn2ClampList), c.twoClampDefault);
        EXPECT_EQ(fresh.clampFrequencyAt(4), 0);
    }
}

TEST_F(InstConfigTest, ModelDecidesListAndDefaultSweep)
{
    identify(config, 0, 0x0205);
    EXPECT_EQ(config.numFreqsTotalForInstrument, 91);
    EXPECT_EQ(config.frequencyAt(90), 5078);
    EXPECT_EQ(config.frequencyAt(91), 0);
    EXPECT_EQ(config.frequencyAt(config.nFreqNumOfDefault), 128);
    EXPECT_EQ(config.numFreqsResistivity, 22);
    config.defaultSweepSelection();
    EXPECT_EQ(sweptFrequencies(config),
              (std::vector<int>{41, 73, 128, 293, 586, 635, 1270, 2051, 2539, 3125, 3516, 4102, 4688, 5078}));
    EXPECT_NE(config.n64SweepFrequenciesPart2, 0u);

    CInstConfig small;
    identify(small, 5711, 0x0205);
    EXPECT_EQ(small.numFreqsTotalForInstrument, 48);
    EXPECT_EQ(small.frequencyAt(47), 513);
    EXPECT_EQ(small.frequencyAt(48), 0);
    small.defaultSweepSelection();
    // 221 Hz falls on the 220 Hz entry through the 1 Hz tolerance.
    EXPECT_EQ(sweptFrequencies(small), (std::vector<int>{41, 128, 220, 439}));
}

TEST_F(InstConfigTest, IdentificationReportsChangesAndBuildsTexts)
{
    CBaseInstConfig::Identification id;
    id.regModel = 5709;
    id.serial = 0x12345678;
    id.firmware = 0x0203;
    id.hasCalibration = true;
    id.calibrationSite = 4;
    id.hasHardware = true;
    id.hardware = 0x0105;
    EXPECT_TRUE(config.setIdentification(id, true));
    EXPECT_EQ(config.ModelNum, 5710);
    EXPECT_EQ(config.RegModelNum, 5709);
    EXPECT_EQ(config.serialValue(), 12345678u);
    EXPECT_EQ(config.serialText(), QStringLiteral("12345678"));
    EXPECT_EQ(config.firmwareText(), QStringLiteral("Firmware 2.3"));
    EXPECT_EQ(config.hardwareText(), QStringLiteral("Hardware Rev: 1.05"));
    EXPECT_EQ(listener.modelsChanged, QList<int>{5710});
    EXPECT_TRUE(listener.calls.contains(QStringLiteral("identificationRead")));
    EXPECT_TRUE(listener.notices.contains("configurationChanged"));

    listener.clear();
    EXPECT_FALSE(config.setIdentification(id, true));
    EXPECT_TRUE(listener.calls.isEmpty());
    EXPECT_TRUE(listener.notices.isEmpty());

    id.calibrationSite = 5; // calibration was valid before
    EXPECT_TRUE(config.setIdentification(id, true));
    id.serial = 0x1234567A; // a nibble that is not a digit
    EXPECT_TRUE(config.setIdentification(id, true));
    EXPECT_TRUE(config.serialUnknown());
    EXPECT_EQ(config.serialText(), QStringLiteral("- - -"));
}

// Model and serial texts are shared between configurations, so a text made before must never be
// given for another tester, nor in the language left.
TEST_F(InstConfigTest, IdentificationTextsFollowEveryTesterAndLanguage)
{
    struct Case {
        TextLanguage language;
        quint16 model;
        quint32 serial;
        const char* serialText;
    };
    const Case cases[] = {
        {TextLanguage::Italian, 5711, 0x23456789, "23456789"}, {TextLanguage::Italian, 5710, 0x00000042, "42"},
        {TextLanguage::Italian, 5711, 0x23456789, "23456789"}, {TextLanguage::English, 5711, 0x23456789, "23456789"},
        {TextLanguage::English, 5709, 0x11111111, "11111111"}, {TextLanguage::English, 5712, 0x22222222, "22222222"},
        {TextLanguage::English, 5713, 0x33333333, "33333333"}, {TextLanguage::English, 5714, 0x44444444, "44444444"},
        {TextLanguage::English, 5710, 0x00000042, "42"},       {TextLanguage::Italian, 5710, 0x00000042, "42"},
    };
    const TextLanguage before = textLanguage();
    listener.flag = 0; // the wire vocabulary's model text differs between the languages
    for (const Case& c : cases) {
        setTextLanguage(c.language);
        CInstConfig session;
        session.attach(&listener);
        identify(session, c.model, 0x0205, c.serial);
        const QString model = QString::number(session.ModelNum);
        const QString format = loadString(StringId::model);
        EXPECT_EQ(session.modelText(), QString::asprintf(qUtf8Printable(format), qUtf8Printable(model))) << c.model;
        EXPECT_EQ(session.serialText(), QLatin1String(c.serialText)) << c.model;
    }
    setTextLanguage(before);
}

TEST_F(InstConfigTest, FirmwareWithoutRebuildWaitsForTheInstrumentsListsWhileLinked)
{
    listener.linkOpen = true;
    config.setModel(5712);
    EXPECT_EQ(config.numFreqsTotalForInstrument, 0);
    EXPECT_TRUE(config.bFirmwareAtLeast_2_05);
    listener.linkOpen = false;
    config.setModel(5712);
    EXPECT_EQ(config.numFreqsTotalForInstrument, 91);
}

TEST_F(InstConfigTest, SelectingAFunctionAppliesItsSettingsAndAsksTheInstrument)
{
    identify(config, 5712, 0x0205);
    config.bAutoMode = false;
    listener.clear();

    config.setFunction(MeasurementFunction::DcFourWireAuto, true);
    EXPECT_EQ(config.efs, 5);
    EXPECT_EQ(config.nFunctionOnInstrument, 5);
    EXPECT_TRUE(config.b4Pole);
    EXPECT_TRUE(config.bAutoMode);
    EXPECT_EQ(config.nFunctionRequested, 5);
    EXPECT_EQ(listener.requestedFunctions, QList<int>{5});
    EXPECT_EQ(listener.notices, (QStringList{"clockChanged", "configurationChanged"}));
    EXPECT_EQ(listener.calls,
              (QStringList{QStringLiteral("sendMeasurementConfiguration"), QStringLiteral("modeChanged")}));

    listener.clear();
    config.setFunction(MeasurementFunction::DcFourWireAuto, true);
    EXPECT_TRUE(listener.notices.isEmpty());
    EXPECT_TRUE(listener.calls.isEmpty());

    // Wenner while the Schlumberger calculation is set: the flag is cleared, which is a change
    // even though four-pole was already on.
    config.bCalculationIsSchlumberger = true;
    config.bUseSweep = true;
    listener.clear();
    config.setFunction(MeasurementFunction::FourPoleWenner, true);
    EXPECT_FALSE(config.bCalculationIsSchlumberger);
    EXPECT_FALSE(config.bUseSweep);
    EXPECT_EQ(config.effectiveFunction(), 12);
    EXPECT_TRUE(listener.calls.contains(QStringLiteral("sendMeasurementConfiguration")));
    EXPECT_EQ(listener.requestedFunctions, QList<int>{12});

    config.setFunction(MeasurementFunction::FourPoleSchlumberger, true);
    EXPECT_TRUE(config.bCalculationIsSchlumberger);
    EXPECT_EQ(config.effectiveFunction(), 13);
    // Back to Wenner: the effective function changes from 13 to 12 and the instrument is told.
    listener.clear();
    config.setFunction(MeasurementFunction::FourPoleWenner, true);
    EXPECT_EQ(listener.requestedFunctions, QList<int>{12});

    config.setFunction(MeasurementFunction::ThreePole, true);
    EXPECT_FALSE(config.b4Pole);
}

TEST_F(InstConfigTest, ARefusedFunctionChangeRestoresThePreviousFunction)
{
    identify(config, 5712, 0x0205);
    config.setFunction(MeasurementFunction::ThreePole, true);
    listener.functionAnswer = OperationResult::Failed;
    listener.clear();
    config.setFunction(MeasurementFunction::FlexLoop, true);
    EXPECT_EQ(config.efs, MeasurementFunction::ThreePole);
    EXPECT_EQ(config.nFunctionRequested, MeasurementFunction::ThreePole);
    EXPECT_EQ(listener.requestedFunctions, QList<int>{17});
    EXPECT_EQ(scriptedPrompts().messageTexts(),
              QStringList{QStringLiteral("Non è possibile cambiare la modalità dello strumento.")});
}

TEST_F(InstConfigTest, AutoModeSwitchedOnResetsTheFrequency)
{
    identify(config, 5712, 0x0205);
    config.setFunction(MeasurementFunction::TwoClamp, false);
    config.setAutoMode(false);
    config.nFreq = 1758;
    config.setAutoMode(true);
    EXPECT_EQ(config.nFreq, 1611);
    config.setFunction(MeasurementFunction::ThreePole, false);
    config.setAutoMode(false);
    config.nFreq = 256;
    config.setAutoMode(false);
    EXPECT_EQ(config.nFreq, 256);
    config.setAutoMode(true);
    EXPECT_EQ(config.nFreq, 128);
}

TEST_F(InstConfigTest, CompensationRunReturnsToDcTwoWire)
{
    for (bool automatic : {true, false}) {
        config.setFunction(MeasurementFunction::DcTwoWireCompensation, false);
        config.bAutoMode = automatic;
        config.bResultPending = true;
        listener.clear();
        config.takeMeasurementResult();
        EXPECT_FALSE(config.bResultPending);
        EXPECT_EQ(config.efs, automatic ? 2 : 1);
        EXPECT_EQ(listener.requestedFunctions, QList<int>{automatic ? 2 : 1});
        EXPECT_EQ(listener.notices.first(), "configurationChanged");
    }
    listener.clear();
    config.takeMeasurementResult(); // nothing pending
    EXPECT_TRUE(listener.notices.isEmpty());
}

TEST_F(InstConfigTest, UnitSettersPersistAndRelabel)
{
    config.setUnitsAreMetric(true); // unchanged: written, but no relabel
    EXPECT_EQ(SettingsKeys::UnitsAreMetric.read(), 1);
    EXPECT_TRUE(listener.calls.isEmpty());
    config.setUnitsAreMetric(false);
    EXPECT_EQ(SettingsKeys::UnitsAreMetric.read(), 0);
    EXPECT_EQ(listener.calls, QStringList{QStringLiteral("displayUnitsChanged")});

    listener.clear();
    config.setRhoUnits(0);
    EXPECT_TRUE(listener.calls.isEmpty());
    config.setRhoUnits(2);
    EXPECT_EQ(SettingsKeys::RhoUnitsM_Ft_Cm.read(), 2);
    EXPECT_EQ(listener.calls, QStringList{QStringLiteral("displayUnitsChanged")});

    config.setUseESNames(false);
    EXPECT_EQ(SettingsKeys::UsesESNames.read(), 0);
    EXPECT_EQ(listener.notices.last(), "configurationChanged");
}

TEST_F(InstConfigTest, DistanceRoundingAndLimits)
{
    struct Case {
        bool metric;
        double display;  // value in display units
        int answer;      // for a question
        QString message; // empty: nothing shown
        double stored;   // display units after the check
        bool proceed;
    };
    const Case cases[] = {
        {true, 299.04, 0, QStringLiteral("Arrotondiamo distanza d da 299.04 a 299.0 Metri"), 299.0, true},
        {true, 299.06, AnswerNo,
         QStringLiteral("Riduci la distanza d da 299.1 a 299.0 Metri. Continuare con la misura?"), 299.0, false},
        {true, 299.06, AnswerYes,
         QStringLiteral("Riduci la distanza d da 299.1 a 299.0 Metri. Continuare con la misura?"), 299.0, true},
        {true, 12.34, 0, QStringLiteral("Arrotondiamo distanza d da 12.34 a 12.3 Metri"), 12.3, true},
        {true, 12.3, 0, QString(), 12.3, true},
        {true, -0.03, 0, QStringLiteral("Arrotondiamo distanza d da -0.03 a 0.0 Metri"), 0.0, true},
        {true, -2.0, AnswerNo,
         QStringLiteral("Aumento della distanza d da -2.0 a 0.0 Metri. Continuare con la misura?"), 0.0, false},
        {false, 981.02, 0, QStringLiteral("Arrotondiamo distanza d da 981.02 a 981.0 Feet"), 981.0, true},
        {false, 990.0, AnswerNo,
         QStringLiteral("Riduci la distanza d da 990.0 a 981.0 Feet. Continuare con la misura?"), 981.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        scriptedPrompts().clear();
        if (c.answer)
            scriptedPrompts().messageAnswers.push_back(c.answer);
        config.UnitsAreMetric = c.metric;
        config.fDistanceDMeters = c.metric ? c.display : c.display / 3.280839895013124;
        EXPECT_EQ(config.checkDistance(true), c.proceed);
        EXPECT_EQ(scriptedPrompts().messageTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_NEAR(config.distanceDDisplay(), c.stored, 1e-9);
    }
    config.UnitsAreMetric = true;
    config.fDistanceAMeters = 12.34;
    config.checkDistance(false);
    EXPECT_EQ(scriptedPrompts().messageTexts().last(), QStringLiteral("Arrotondiamo distanza A da 12.34 a 12.3 Metri"));

    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    config.fDistanceAMeters = 300;
    config.checkDistance(false);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(scriptedPrompts().messageTexts().last(),
              QStringLiteral("Riduci la distanza A da 300,0 a 299,0 Metri. Continuare con la misura?"));
}

TEST_F(InstConfigTest, DistanceChecksBeforeAMeasurement)
{
    struct Case {
        int function;
        double d;
        double a;
        int answer;
        QString message;
        bool proceed;
    };
    const QString ratio40 = QStringLiteral(
        "Il rapporto della distanza A alla distanza d è 40%. Il massimo è 40%. Procedere con la misura?");
    const QString ratio200 = QStringLiteral(
        "Il rapporto della distanza A alla distanza d è 200%. Il massimo è 40%. Procedere con la misura?");
    const QString tooLong = QStringLiteral("La distanza A deve essere minore o uguale a 2 x distanza d.");
    const QString dAboveA = QStringLiteral("La distanza d deve essere minore o uguale alla distanza A.");
    const QString zero = QStringLiteral("Una distanza è impostata a 0. Procedere con la misura?");
    const Case cases[] = {
        {13, 10, 3.9, 0, QString(), true},     {13, 10, 4, AnswerYes, ratio40, true},
        {13, 10, 4, AnswerNo, ratio40, false}, {13, 10, 20, AnswerYes, ratio200, true},
        {13, 10, 20.1, 0, tooLong, false},     {19, 10, 10, 0, QString(), true},
        {19, 10.1, 10, 0, dAboveA, false},     {15, 0, 10, AnswerYes, zero, true},
        {15, 0, 10, AnswerNo, zero, false},    {12, 5, 0, 0, QString(), true}, // Wenner needs only d
        {14, 0, 0, 0, QString(), true},                                        // shown, but not needed
        {2, 0, 0, 0, QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << " d=" << c.d << " A=" << c.a);
        scriptedPrompts().clear();
        if (c.answer)
            scriptedPrompts().messageAnswers.push_back(c.answer);
        config.setFunction(c.function, false);
        config.fDistanceDMeters = c.d;
        config.fDistanceAMeters = c.a;
        EXPECT_EQ(config.checkDistancesForMeasurement(), c.proceed);
        EXPECT_EQ(scriptedPrompts().messageTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
}

TEST_F(InstConfigTest, ThreePoleNeedsDistancesOnlyWithTheWireVocabulary)
{
    config.setFunction(MeasurementFunction::ThreePole, false);
    listener.flag = 0;
    EXPECT_TRUE(config.distancesNeeded(true).d);
    EXPECT_TRUE(config.distancesNeeded(true).a);
    listener.flag = 1;
    EXPECT_FALSE(config.distancesNeeded(true).d);
    EXPECT_TRUE(config.distancesNeeded(false).a);
}

TEST_F(InstConfigTest, NearestFrequencyIndexToleratesOneHertz)
{
    identify(config, 5712, 0x0205);
    struct Case {
        int function;
        int hz;
        int index;
    };
    const Case cases[] = {
        {6, 128, 21},  {6, 127, 21},  {6, 129, 21},     {6, 221, 31},     {6, 41, 0},
        {6, 40, 0},    {6, 5079, 90}, {6, 5000, -1},    {6, 0, -1},       {16, 1611, 2},
        {16, 1612, 2}, {16, 41, -1},  {6, INT_MAX, -1}, {6, INT_MIN, -1}, {16, INT_MAX, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(config.nearestFrequencyIndex(c.function, c.hz), c.index) << c.function << " " << c.hz;
}

TEST_F(InstConfigTest, FrequencyCountFollowsTheFunction)
{
    identify(config, 5712, 0x0205);
    EXPECT_EQ(config.frequencyCount(MeasurementFunction::DcFourWireAuto), 0);
    EXPECT_EQ(config.frequencyCount(MeasurementFunction::FourPoleSchlumberger), 22);
    EXPECT_EQ(config.frequencyCount(MeasurementFunction::TwoClamp), 4);
    EXPECT_EQ(config.frequencyCount(MeasurementFunction::FlexLoop), 91);
}

TEST_F(InstConfigTest, SweepSelectionTestsTheSelectionGiven)
{
    identify(config, 5712, 0x0205);
    config.setFunction(MeasurementFunction::ThreePole, false);
    config.n64SweepFrequenciesPart1 = 0; // fewer than two held before
    config.n64SweepFrequenciesPart2 = 0;
    const quint64 twoBits = (quint64(1) << 21) | (quint64(1) << 44);
    config.setSweepSelection(twoBits, 1);
    EXPECT_EQ(config.n64SweepFrequenciesPart1, twoBits);
    EXPECT_EQ(config.n64SweepFrequenciesPart2, 1u);
    EXPECT_EQ(sweptFrequencies(config), (std::vector<int>{128, 439, 1270}));

    config.setSweepSelection(quint64(1) << 3, 0); // one frequency: the defaults instead
    EXPECT_EQ(sweptFrequencies(config).size(), 14u);

    // Two-clamp indices name two-clamp frequencies (128, 1367, 1611, 1758), not the main list's.
    config.setFunction(MeasurementFunction::TwoClamp, false);
    config.setSweepSelection((quint64(1) << 1) | (quint64(1) << 3), 0);
    EXPECT_EQ(sweptFrequencies(config), (std::vector<int>{1367, 1758}));
    config.defaultSweepSelection();
    EXPECT_EQ(sweptFrequencies(config), (std::vector<int>{128}));
}

TEST_F(InstConfigTest, CompatibilityCheck)
{
    struct Case {
        int level;
        quint16 model;
        int answer;
        QString message;
    };
    const Case cases[] = {
        {3, 5712, 0, QString()},
        {3, 0, 0, QString()},
        {3, 5000, 0, QString()},
        {3, 6000, -1, QStringLiteral("Modello 6000 non supportato.")},
        {3, 4999, -1, QStringLiteral("Modello 4999 non supportato.")},
        {2, 5712, -1, loadString(1191)},
    };
    for (const Case& c : cases) {
        scriptedPrompts().clear();
        config.nInterfaceLevel = c.level;
        config.ModelNum = c.model;
        EXPECT_EQ(config.checkCompatibility(), c.answer) << c.level << " " << c.model;
        EXPECT_EQ(scriptedPrompts().messageTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(scriptedPrompts().messages.first().flags & MessageFlags::IconMask, MessageFlags::IconError);
        }
    }
}

} // namespace
