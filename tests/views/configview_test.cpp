// The configuration form against the tester simulator: every control writes the register its
// setting lives in, typed numbers are put right as they are typed, a configuration file goes
// out and comes back through the form, a change on the tester shows at the next poll, the sweep
// table reaches the tester and its file reads back, and the lead compensation is typed or measured.
#include "common/stringids.h"
#include "common/stringtable.h"
#include "instdocrig.h"
#include "liveblock.h"
#include "measurement/catalogueoptions.h"
#include "measurement/measurementtexts.h"
#include "scriptedprompts.h"
#include "viewpicture.h"
#include "views/cchangeleadcomp.h"
#include "views/cconfigsweeptable.h"
#include "views/cinstviewconfig.h"
#include "views/connectiondiagram.h"
#include "views/measuringindicator.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>

namespace {

using Field = CInstViewConfig::Field;
namespace Fn = MeasurementFunction;

// The diagram drawn at a pixel ratio, as the screen would show it.
QImage diagramPicture(ConnectionDiagram& diagram, double ratio)
{
    // The pixmap gets `ratio` times the pixels per side, and the ratio set on it next lets
    // render() keep working in widget units, so at ratio 2 the drawing fills the doubled pixmap
    // instead of its top left quarter.
    QPixmap pixmap(diagram.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap holds undefined pixels. White gives the light background that the dark-pixel
    // count in rodsOf needs, and makes two pictures comparable.
    pixmap.fill(Qt::white);
    diagram.render(&pixmap);
    return pixmap.toImage();
}

// The rods in the ground: the dark runs along a line below the ground's surface.
int rodsOf(const QImage& picture, double ratio)
{
    // The picture is in device pixels while groundY is in drawing units, so the sampled row is
    // scaled as well: at ratio 2 it lies at twice (groundY + 15).
    const int y = int((ConnectionDiagram::groundY + 15) * ratio);
    int rods = 0;
    bool inRod = false;
    for (int x = 0; x < picture.width(); ++x) {
        // Lightness runs from 0 to 255. Below 120 counts as part of a rod, so light fills and the
        // faint edge pixels of smoothed lines do not.
        const bool dark = picture.pixelColor(x, y).lightness() < 120;
        // Only a step from light to dark adds one, so a rod several pixels wide counts once:
        // light, dark, dark, light, dark gives 2.
        rods += dark && !inRod ? 1 : 0;
        inRod = dark;
    }
    return rods;
}

// Relies on the slot fields being consecutive enumerators from Slot0 on: slot(3) is Slot0 plus 3.
// What a slot holds depends on the function the form shows.
constexpr Field slot(int number)
{
    return Field(int(Field::Slot0) + number);
}

// These addresses are looked up in the simulator's log of written registers, except
// functionStatusWord, which a test changes in the simulator itself.
constexpr uint16_t systemWord = 256;
constexpr uint16_t commandRegister = 1024;
constexpr uint16_t functionRegister = 1025;
constexpr uint16_t frequencyRegister = 1026;
constexpr uint16_t flexWordRegister = 1029;
constexpr uint16_t functionStatusWord = 770;
constexpr uint16_t measurementControlRegister = 18;
constexpr uint16_t sweepTableRegister = 20480;

// Makes an action for the case table. A combo box signals only a real change of index, so the item
// must not be the current one when the action runs; the setup step of a case sees to that where it
// matters.
std::function<void(QWidget*)> choose(int item)
{
    return [item](QWidget* control) {
        auto* box = qobject_cast<QComboBox*>(control);
        ASSERT_NE(box, nullptr);
        ASSERT_LT(item, box->count());
        box->setCurrentIndex(item);
    };
}

// Finds the item by its text, for lists whose index for a given value is not fixed in the test. A
// missing text gives index -1 and fails here, before anything is chosen.
std::function<void(QWidget*)> chooseText(const QString& text)
{
    return [text](QWidget* control) {
        auto* box = qobject_cast<QComboBox*>(control);
        ASSERT_NE(box, nullptr);
        ASSERT_GE(box->findText(text), 0) << text.toStdString();
        box->setCurrentIndex(box->findText(text));
    };
}

// A click toggles, so the result depends on the state before it: the cases using this first clear
// the setting, and the click then switches it on.
void click(QWidget* control)
{
    auto* box = qobject_cast<QCheckBox*>(control);
    ASSERT_NE(box, nullptr);
    box->click();
}

// Sends real key events one by one, so the form reacts to each intermediate text: "25" passes
// through "2". Selecting all first makes the first key replace the old text rather than add to it.
std::function<void(QWidget*)> type(const QString& text)
{
    return [text](QWidget* control) {
        auto* edit = qobject_cast<QLineEdit*>(control);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
}

// The form is built on a reference to the rig's document. `view` is declared after `rig` and so
// destroyed before it; keep that order.
class ConfigViewTest : public ::testing::Test {
protected:
    // Each test calls this before it touches config() or `view`. The steps depend on each other:
    // the simulator must run before its port is remembered, and the port must be known before the
    // document connects.
    void startAndConnect(int function)
    {
        testersim::SimulatorOptions options;
        options.instrument.function = uint8_t(function);
        ASSERT_GT(rig.startSimulator(options), 0);
        rig.rememberPort();
        ASSERT_TRUE(rig.connect());
        ASSERT_TRUE(rig.drainQueue());
        // The form is built only after the queue is empty, so the requests that connecting left
        // behind are done before the first control is filled.
        view = std::make_unique<CInstViewConfig>(*rig.document);
    }
    // Asks for the function through the configuration, then waits twice: for the queued requests
    // to be sent, and for polling ticks until the configuration reports the new function as the
    // one in effect.
    void selectFunction(int function)
    {
        config().setFunction(function, true);
        ASSERT_TRUE(rig.drainQueue());
        ASSERT_TRUE(rig.tickUntil([&] { return config().effectiveFunction() == function; }));
    }
    CInstConfig& config() { return rig.document->Configuration(); }
    // Gives the empty string for a field the current form lacks as well as for a label without
    // text, so an empty result alone does not prove that the label exists.
    QString shownText(Field field) const
    {
        const auto* label = qobject_cast<QLabel*>(view->control(field));
        return label ? label->text() : QString();
    }

    DocumentRig rig;
    std::unique_ptr<CInstViewConfig> view;
};

} // namespace

// Each case brings one setting to a known start, works its control as a user would, and compares
// the last write to the expected register with the value, limited to the bits the setting owns.
TEST_F(ConfigViewTest, EveryControlWritesTheRegisterOfItsSetting)
{
    startAndConnect(Fn::FourPoleWenner);
    struct Case {
        const char* name;
        int function;
        Field field;
        std::function<void(CInstConfig&)> before;
        std::function<void(QWidget*)> act;
        uint16_t registerNumber;
        uint16_t mask;  // the bits of the written word the setting owns; 0: any value
        uint16_t value; // those bits as they must be written
    };
    // The alarm cases share one word: 0x0800 switches it on, 0x0400 is the direction and the low
    // ten bits, 0x03FF, are the limit, so the mask keeps the others out of the comparison. The
    // flexible sensor cases divide their word likewise: item 2 of the turns must give 3 in the
    // lowest three bits. With mask 0 both sides are 0, and the case checks only that the word was
    // written.
    const Case cases[] = {
        {"buzzer", Fn::FourPoleWenner, Field::Buzzer, [](CInstConfig& c) { c.SystBeeperStatus = false; }, choose(1),
         systemWord, 0, 0},
        {"sample resistance", Fn::FourPoleWenner, slot(0), [](CInstConfig& c) { c.bLongMeasurement = false; },
         choose(1), commandRegister, 0xFFFF, 16},
        {"automatic frequency", Fn::FourPoleWenner, slot(1), [](CInstConfig& c) { c.bAutoMode = false; }, choose(0),
         commandRegister, 0xFFFF, 64},
        {"frequency", Fn::FourPoleWenner, slot(1),
         [](CInstConfig& c) {
             // Starts from a fixed frequency, the first of the function's list, so that picking
             // the 128 entry by its text is a change of selection and leads to a write.
             c.bAutoMode = false;
             c.nFreq = c.listFrequencyAt(Fn::FourPoleWenner, 0);
         },
         chooseText(QStringLiteral("128 %1").arg(loadString(UnitId::hertz))), frequencyRegister, 0xFFFF, 128},
        {"test voltage", Fn::FourPoleWenner, slot(2), [](CInstConfig& c) { c.nUVAR = 32; }, choose(0), commandRegister,
         0xFFFF, 2048},
        {"smoothing", Fn::FourPoleWenner, Field::Smoothing,
         [](CInstConfig& c) {
             // Brings the check box to the state the action needs: enabled, which is asserted
             // before the click, and unchecked, so that one click turns smoothing on.
             c.bAutoMode = false;
             c.bUseSweep = false;
             c.bUsesSmoothing = false;
         },
         click, commandRegister, 0xFFFF, 8192},
        {"noise input", Fn::FourPoleWenner, Field::NoiseInput, [](CInstConfig& c) { c.bUIN_S_Plug = false; }, choose(1),
         commandRegister, 0xFFFF, 512},
        {"alarm on", Fn::DcTwoWireManual, Field::AlarmEnabled, [](CInstConfig& c) { c.bAlarmEnabled = false; }, click,
         systemWord, 0x0800, 0x0800},
        {"alarm below", Fn::DcTwoWireManual, Field::AlarmDirection, [](CInstConfig& c) { c.bAlarmIsLessThan = false; },
         choose(1), systemWord, 0x0400, 0x0400},
        {"alarm limit", Fn::DcTwoWireManual, Field::AlarmLimit, [](CInstConfig&) {}, type(QStringLiteral("25")),
         systemWord, 0x03FF, 25},
        {"current direction", Fn::DcTwoWireManual, slot(1),
         [](CInstConfig& c) {
             // The same box offers automatic as item 0, which the next case chooses. With
             // automatic off and the other direction set, item 1 is a real change.
             c.bAutoMode = false;
             c.bDCPlusDirection = false;
         },
         choose(1), commandRegister, 0xFFFF, 128},
        {"automatic current", Fn::DcTwoWireManual, slot(1), [](CInstConfig& c) { c.bAutoMode = false; }, choose(0),
         functionRegister, 0xFFFF, Fn::DcTwoWireAuto},
        {"four wires", Fn::DcTwoWireManual, slot(0), [](CInstConfig&) {}, choose(1), functionRegister, 0xFFFF,
         Fn::DcFourWireManual},
        {"flexible sensor turns", Fn::FlexLoop, slot(3), [](CInstConfig& c) { c.nFlexTurns = 1; }, choose(2),
         flexWordRegister, 0x0007, 3},
        {"flexible sensor sensitivity", Fn::FlexLoop, slot(4), [](CInstConfig&) {}, choose(2), flexWordRegister, 0x00F0,
         0x0030},
        {"flexible sensor inputs", Fn::FlexLoop, slot(5), [](CInstConfig&) {}, choose(1), flexWordRegister, 0x0F00,
         0x0200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case can change the function itself: "four wires" leaves the two-wire function that
        // later cases may need. The function is therefore compared with the one in effect, not
        // with that of the previous case.
        if (config().effectiveFunction() != c.function)
            selectFunction(c.function);
        // The setup writes straight into the configuration object, which the controls do not see
        // until the notification makes the form take over the new values.
        c.before(config());
        rig.document->NotifyConfigurationChanged();
        // Fetched anew for each case, after the function and the settings are in place, because
        // the form's fields change with the function.
        QWidget* control = view->control(c.field);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isEnabled());
        // Cleared as late as possible, so that writes made while selecting the function cannot
        // pass for the effect of the control.
        rig.simulator.clearRequestLog();
        c.act(control);
        ASSERT_TRUE(rig.drainQueue());
        // One action may write more than once, as typing does with each key, so the last write is
        // the one that must hold the final value.
        const auto writes = rig.writesTo(c.registerNumber);
        ASSERT_FALSE(writes.empty());
        ASSERT_FALSE(writes.back().values.empty());
        EXPECT_EQ(writes.back().values[0] & c.mask, c.value) << writes.back().values[0];
    }

    // Schlumberger or Wenner is the program's own calculation: the tester is not told.
    selectFunction(Fn::FourPoleWenner);
    // Selecting the function just above may have written the function register, and that write
    // must not be in the log when the test asks for none.
    rig.simulator.clearRequestLog();
    choose(0)(view->control(slot(3)));
    ASSERT_TRUE(rig.drainQueue());
    EXPECT_EQ(config().effectiveFunction(), Fn::FourPoleSchlumberger);
    EXPECT_TRUE(rig.writesTo(functionRegister).empty());
}

TEST_F(ConfigViewTest, TypedNumbersArePutRightAsTheyAreTyped)
{
    startAndConnect(Fn::FourPoleSchlumberger); // d and A
    // With metric units the typed number is the stored one, so 12.5 can be compared with the
    // metres in the configuration without a conversion.
    config().UnitsAreMetric = true;
    rig.document->NotifyConfigurationChanged();
    auto* d = qobject_cast<QLineEdit*>(view->control(Field::DistanceD));
    auto* a = qobject_cast<QLineEdit*>(view->control(Field::DistanceA));
    ASSERT_TRUE(d && a);

    type(QStringLiteral("12.5"))(d);
    EXPECT_DOUBLE_EQ(config().fDistanceDMeters, 12.5);
    type(QStringLiteral("."))(d); // the start of a number: "0." with the caret after it
    EXPECT_EQ(d->text(), QStringLiteral("0."));
    EXPECT_EQ(d->cursorPosition(), 2);
    EXPECT_EQ(config().fDistanceDMeters, 0);
    // A value other than 0 is put in first, so that the 0 expected below shows that the unreadable
    // text reset the distance and did not just leave it alone.
    config().fDistanceAMeters = 4;
    type(QStringLiteral("abc"))(a);
    EXPECT_EQ(a->text(), loadString(StringId::noValue));
    EXPECT_EQ(config().fDistanceAMeters, 0);

    selectFunction(Fn::DcTwoWireManual);
    // Looked up only after the change of function, since the alarm limit belongs to the DC form
    // and not to the one the test started with.
    auto* limit = qobject_cast<QLineEdit*>(view->control(Field::AlarmLimit));
    ASSERT_NE(limit, nullptr);
    // Three digits cap the limit at 999, the same upper end the printed settings use.
    EXPECT_EQ(limit->maxLength(), 3);
    type(QStringLiteral("0"))(limit); // 0 becomes 1 the moment it is typed
    EXPECT_EQ(limit->text(), QStringLiteral("1"));
    EXPECT_EQ(config().nAlarmLimitOhms, 1);
}

TEST_F(ConfigViewTest, AConfigurationFileGoesOutAndComesBackThroughTheForm)
{
    // The form must be on a DC function, because the alarm fields read back below do not exist for
    // every function.
    startAndConnect(Fn::DcTwoWireManual);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.lpc"));
    config().nAlarmLimitOhms = 250;
    config().bAlarmIsLessThan = true;
    config().nLeadCompensationMilliOhms = 42;
    rig.document->NotifyConfigurationChanged();

    // The answer has to be queued before the click: the save handler asks for a path while click()
    // is still running.
    scriptedPrompts().saveAnswers = {path};
    view->saveButton()->click();
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_EQ(scriptedPrompts().saveRequests.size(), 1);
    EXPECT_EQ(scriptedPrompts().saveRequests[0].defaultExtension, QStringLiteral("lpc"));

    // All three settings move away from the saved values, so that each later check can succeed
    // only if loading brought the value back.
    config().nAlarmLimitOhms = 7;
    config().bAlarmIsLessThan = false;
    config().nLeadCompensationMilliOhms = 0;
    rig.document->NotifyConfigurationChanged();
    scriptedPrompts().openAnswers = {path};
    view->loadButton()->click();
    EXPECT_EQ(config().nAlarmLimitOhms, 250);
    EXPECT_TRUE(config().bAlarmIsLessThan);
    EXPECT_EQ(config().nLeadCompensationMilliOhms, 42);
    // The configuration and the controls are checked separately: loading could set the values and
    // still leave the form showing 7 and the old direction.
    EXPECT_EQ(qobject_cast<QLineEdit*>(view->control(Field::AlarmLimit))->text(), QStringLiteral("250"));
    EXPECT_EQ(qobject_cast<QComboBox*>(view->control(Field::AlarmDirection))->currentIndex(), 1);

    // A file that cannot be read is said so, and nothing changes.
    scriptedPrompts().openAnswers = {folder.filePath(QStringLiteral("missing.lpc"))};
    view->loadButton()->click();
    EXPECT_EQ(config().nAlarmLimitOhms, 250);
    ASSERT_FALSE(scriptedPrompts().messages.isEmpty());
    EXPECT_TRUE(scriptedPrompts().messages.back().text.contains(QStringLiteral("missing.lpc")));
}

TEST_F(ConfigViewTest, AFunctionChosenOnTheTesterShowsAtTheNextPoll)
{
    startAndConnect(Fn::FourPoleWenner);
    // The same function can go by different names depending on the options, so the expected name
    // is built from those of this configuration.
    const CatalogueOptions options = CatalogueOptions::of(config());
    const QString schlumberger = loadString(ParameterCatalogue::functionNameId(Fn::FourPoleSchlumberger, options));
    // Without this check the wait below could end at once on a name that was already there.
    ASSERT_NE(shownText(Field::FunctionName), schlumberger);
    // Changes the simulator's word directly, with no request from the program, so the form can
    // learn of it only by reading the tester.
    rig.simulator.poke(functionStatusWord, Fn::FourPoleSchlumberger);
    ASSERT_TRUE(rig.tickUntil([&] { return shownText(Field::FunctionName) == schlumberger; }, 15000));
    const auto* calculation = qobject_cast<QComboBox*>(view->control(slot(3)));
    ASSERT_NE(calculation, nullptr);
    EXPECT_EQ(calculation->currentText(), loadString(StringId::calculationSchlumberger));
}

TEST_F(ConfigViewTest, TheFormForAThreePoleAWennerAndATwoClampFunction)
{
    startAndConnect(Fn::ThreePole);
    view->resize(520, 640);
    const std::pair<int, const char*> pictures[] = {{Fn::ThreePole, "configuration-three-pole"},
                                                    {Fn::FourPoleWenner, "configuration-wenner"},
                                                    {Fn::TwoClamp, "configuration-two-clamp"}};
    for (const auto& [function, name] : pictures) {
        SCOPED_TRACE(name);
        selectFunction(function);
        view->show();
        QCoreApplication::processEvents(); // the form's layout follows its new fields
        const QImage picture = renderToArtifact(*view, QString::fromLatin1(name));
        EXPECT_FALSE(picture.isNull());
        EXPECT_EQ(view->control(Field::FunctionName) != nullptr, true);
    }
    EXPECT_EQ(view->control(Field::AlarmLimit), nullptr); // no alarm for an AC function
}

TEST_F(ConfigViewTest, TheSweepTableReachesTheTesterAndItsFileReadsBack)
{
    startAndConnect(Fn::ThreePole);
    // isHidden() is used because the form has not been shown: isVisible() would be false for both
    // buttons and tell nothing apart.
    EXPECT_FALSE(view->sweepButton()->isHidden());
    EXPECT_TRUE(view->leadCompensationButton()->isHidden());
    CConfigSweepTable dialog(*rig.document, Fn::ThreePole);
    const int n = dialog.table().size();
    // Index 3 is chosen as the first frequency further down, so the list must have at least four
    // candidates.
    ASSERT_GT(dialog.table().firstCandidateCount(), 3);
    // Clicking toggles a box, so all are cleared first; otherwise a box that was already ticked
    // would be switched off.
    dialog.button(CConfigSweepTable::Button::DeselectAll)->click();
    for (int index : {1, 3, 5})
        dialog.frequencyBox(index)->click();
    // Item 3 stands for table entry 3, which is already ticked, so the selection stays at three
    // frequencies.
    dialog.firstFrequencyBox()->setCurrentIndex(3);
    const SweepTable& table = dialog.table();
    EXPECT_EQ(table.selectedCount(), 3);
    renderToArtifact(dialog, QStringLiteral("sweep-table"));

    rig.simulator.clearRequestLog();
    dialog.button(CConfigSweepTable::Button::Write)->click();
    ASSERT_TRUE(rig.drainQueue());
    const auto writes = rig.writesTo(sweepTableRegister);
    ASSERT_FALSE(writes.empty());
    // Three values are the least the comparison below reads; a longer write is accepted and its
    // remaining values are not looked at.
    ASSERT_GE(writes.back().values.size(), 3u);
    // The first sweep frequency leads, the others follow in list order.
    EXPECT_EQ(std::vector<uint16_t>(writes.back().values.begin(), writes.back().values.begin() + 3),
              (std::vector<uint16_t>{uint16_t(table.frequencyAt(3)), uint16_t(table.frequencyAt(1)),
                                     uint16_t(table.frequencyAt(5))}));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tabella.swp"));
    scriptedPrompts().saveAnswers = {path};
    dialog.button(CConfigSweepTable::Button::Save)->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file is two bytes for the first frequency and one bit for each table entry, rounded up
    // to whole bytes: 20 entries would take 3 bytes, 5 in all.
    ASSERT_EQ(bytes.size(), 2 + (n + 7) / 8);
    // The low byte comes first: 128 would be stored as 0x80, 0x00. The casts to uint8_t keep bytes
    // from 0x80 up from being sign-extended.
    EXPECT_EQ(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8, table.frequencyAt(3));
    // Entry i is bit i counted from the lowest, so entries 1, 3 and 5 give 2 + 8 + 32 = 42, which
    // is 0b00101010.
    EXPECT_EQ(uint8_t(bytes[2]), 0b00101010);

    CConfigSweepTable reread(*rig.document, Fn::ThreePole);
    // The new dialog may open with a selection of its own. Clearing it means that the ticks found
    // after loading come from the file.
    reread.button(CConfigSweepTable::Button::DeselectAll)->click();
    scriptedPrompts().openAnswers = {path};
    reread.button(CConfigSweepTable::Button::Load)->click();
    EXPECT_EQ(reread.table().masksFromSelection().part1, table.masksFromSelection().part1);
    EXPECT_EQ(reread.table().firstFrequency(), table.frequencyAt(3));
    EXPECT_TRUE(reread.frequencyBox(5)->isChecked());
    EXPECT_FALSE(reread.frequencyBox(0)->isChecked());

    // Taken by the form: the configuration sweeps over the table.
    view->takeSweepTable(table);
    EXPECT_TRUE(config().bUseSweep);
    EXPECT_EQ(config().nInitialSweepFreq, table.frequencyAt(3));
    EXPECT_EQ(config().n64SweepFrequenciesPart1, table.masksFromSelection().part1);

    // One frequency is no sweep: said so, and nothing kept.
    const SweepTable::Stored before = SweepTable::readStored();
    CConfigSweepTable single(*rig.document, Fn::ThreePole);
    single.button(CConfigSweepTable::Button::DeselectAll)->click();
    // Making entry 1 the first frequency leaves at most that one to sweep over, which is below the
    // two a sweep needs.
    single.firstFrequencyBox()->setCurrentIndex(1);
    single.accept();
    // A dialog's result is Rejected until it is accepted, so this shows that accept() turned back
    // without accepting.
    EXPECT_EQ(single.result(), QDialog::Rejected);
    EXPECT_EQ(scriptedPrompts().messages.back().text, loadString(StringId::tooFewSweepFrequencies));
    EXPECT_EQ(SweepTable::readStored().masks.part1, before.masks.part1);
}

TEST_F(ConfigViewTest, TheLeadCompensationIsTypedOrMeasured)
{
    startAndConnect(Fn::DcTwoWireManual);
    EXPECT_FALSE(view->leadCompensationButton()->isHidden());
    // The second argument chooses between typing, as here, and measuring. 12000 needs five digits
    // and the field holds four, so it starts at 0 and is not cut to 1200.
    CChangeLeadComp typed(12000, false);
    ASSERT_NE(typed.edit(), nullptr);
    EXPECT_EQ(typed.edit()->text(), QStringLiteral("0")); // more than the field holds
    EXPECT_EQ(typed.edit()->maxLength(), 4);
    // Text that is no number reads as 0. setText() puts it in without key events, so it is
    // milliOhms() that has to cope with it.
    typed.edit()->setText(QStringLiteral("abc"));
    EXPECT_EQ(typed.milliOhms(), 0);
    typed.edit()->setText(QStringLiteral("42"));
    view->takeLeadCompensation(typed);
    EXPECT_EQ(config().nLeadCompensationMilliOhms, 42);
    // The space after the number matters: it keeps a longer number such as 420 from passing.
    EXPECT_TRUE(shownText(Field::LeadCompensation).startsWith(QStringLiteral("42 ")));

    // Measured: the tester measures the joined leads in DC compensation.
    CChangeLeadComp measured(42, true);
    EXPECT_TRUE(measured.measured());
    rig.simulator.clearRequestLog();
    view->takeLeadCompensation(measured);
    ASSERT_TRUE(rig.drainQueue());
    EXPECT_EQ(config().effectiveFunction(), Fn::DcTwoWireCompensation);
    const auto starts = rig.writesTo(measurementControlRegister);
    ASSERT_FALSE(starts.empty());
    // The first write since the log was cleared must be the single word 1; later writes to this
    // register are not checked.
    EXPECT_EQ(starts.front().values, std::vector<uint16_t>{1});
}

TEST_F(ConfigViewTest, PrintedTheSettingsComeInTheirOrderWithTheirWords)
{
    // Checked before the simulator is started, so a machine without the tool skips the test at no
    // cost.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    startAndConnect(Fn::DcTwoWireManual);
    // Only distance D is set. Both distances are expected in print even though a DC function is
    // selected, with A as 0.
    config().fDistanceDMeters = 12.5;
    rig.document->NotifyConfigurationChanged();
    const auto* wiring = qobject_cast<QComboBox*>(view->control(slot(0)));
    const auto* direction = qobject_cast<QComboBox*>(view->control(slot(1)));
    ASSERT_NE(wiring, nullptr);
    ASSERT_NE(direction, nullptr);
    const QString yesNo[] = {loadString(StringId::no), loadString(StringId::yes)};
    const QString metres = loadString(UnitId::metres);
    // The order of the entries is part of the check. Distances follow the locale with four
    // decimals, 12.5000 or 12,5000, and the limit is held between 1 and 999, so a stored 0 would
    // print as 1.
    const QStringList expected = {
        loadString(StringId::buzzerLabel) + u' ' + yesNo[config().SystBeeperStatus ? 1 : 0],
        wiring->currentText(),
        direction->currentText(),
        shownText(Field::FunctionName),
        loadString(StringId::distanceDLabel) + u' ' + QLocale().toString(12.5, 'f', 4) + u' ' + metres,
        loadString(StringId::distanceALabel) + u' ' + QLocale().toString(0.0, 'f', 4) + u' ' + metres,
        loadString(StringId::alarmLabel) + u' ' + yesNo[config().bAlarmEnabled ? 1 : 0] + u' '
            + (config().bAlarmIsLessThan ? u'<' : u'>'),
        QStringLiteral("%1 %2").arg(std::clamp(config().nAlarmLimitOhms, 1, 999)).arg(loadString(UnitId::ohm)),
    };
    EXPECT_EQ(view->printedLines(), expected);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("configurazione.pdf"));
    {
        // The inner scope finishes the file: the painter is destroyed first and ends the drawing,
        // then the printer goes, and only after that does pdftotext read the result.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QPainter painter(&printer);
        view->print(painter, printer.pageLayout().paintRectPixels(printer.resolution()));
    }
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(120000));
    // Runs of blanks and line breaks become single spaces, so a setting is found even where the
    // page layout spreads its words.
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    qsizetype at = 0;
    for (const QString& line : expected) {
        // Each text is searched from where the previous one was found, which enforces the order. A
        // missing text gives -1 and fails, while `at` keeps its place so the remaining texts are
        // still checked sensibly.
        const qsizetype found = text.indexOf(line.simplified(), at);
        EXPECT_GE(found, at) << line.toStdString() << " in " << text.toStdString();
        at = std::max(at, found);
    }
}

TEST(ConnectionDiagram, EachFunctionShowsItsRodsAndTheTerminalsTheirNames)
{
    ConnectionDiagram diagram;
    // At its own drawing size one widget pixel is one drawing unit, which is what lets rodsOf use
    // groundY as a row.
    diagram.resize(ConnectionDiagram::drawingWidth, ConnectionDiagram::drawingHeight);
    const struct {
        int function;
        int rods;
    } cases[] = {
        {Fn::DcTwoWireManual, 0}, {Fn::DcFourWireAuto, 0}, {Fn::AcCouplingTwoPole, 2},
        {Fn::ThreePole, 3},       {Fn::FourPoleWenner, 4}, {Fn::FourPoleSchlumberger, 4},
        {Fn::TwoClamp, 1},        {Fn::FlexLoop, 3},       {Fn::FourPoleWithClamp, 4},
    };
    for (const auto& c : cases) {
        diagram.setConnection(c.function, true);
        for (double ratio : {1.0, 2.0})
            EXPECT_EQ(rodsOf(diagramPicture(diagram, ratio), ratio), c.rods) << c.function << " at " << ratio;
    }
    // The other naming changes the tester's labels only.
    diagram.setConnection(Fn::ThreePole, true);
    const QImage esNames = diagramPicture(diagram, 1);
    diagram.setConnection(Fn::ThreePole, false);
    const QImage xyzNames = diagramPicture(diagram, 1);
    // copy() takes left, top, width and height: the top 24 rows hold the labels and must differ,
    // while rows 50 to 149 must match pixel for pixel.
    EXPECT_NE(esNames.copy(0, 0, esNames.width(), 24), xyzNames.copy(0, 0, xyzNames.width(), 24));
    EXPECT_EQ(esNames.copy(0, 50, esNames.width(), 100), xyzNames.copy(0, 50, xyzNames.width(), 100));
}

TEST_F(ConfigViewTest, TheConnectionPictureFollowsTheFunctionAboveTheFields)
{
    startAndConnect(Fn::ThreePole);
    view->resize(520, 640);
    view->show();
    EXPECT_EQ(view->diagram()->function(), Fn::ThreePole);
    selectFunction(Fn::FourPoleWenner);
    // The new fields are laid out only when events are processed; the positions measured below
    // would otherwise be those of the old layout.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->diagram()->function(), Fn::FourPoleWenner);
    // Whole and apart from the controls, at both pixel ratios.
    const QWidget* functionName = view->control(Field::FunctionName);
    ASSERT_NE(functionName, nullptr);
    // Both rectangles are mapped into the form's coordinates, since positions relative to
    // different parents could not be compared.
    const QRect picture(view->diagram()->mapTo(view.get(), QPoint(0, 0)), view->diagram()->size());
    const QRect name(functionName->mapTo(view.get(), QPoint(0, 0)), functionName->size());
    // The layout may shrink the drawing, but not below half its nominal height.
    EXPECT_GE(picture.height(), ConnectionDiagram::drawingHeight / 2);
    EXPECT_TRUE(view->rect().contains(picture));
    EXPECT_FALSE(picture.intersects(name));
    renderToArtifact(*view, QStringLiteral("configuration-wenner-diagram"));
    for (QPushButton* button : {view->loadButton(), view->saveButton()})
        EXPECT_FALSE(picture.intersects(QRect(button->mapTo(view.get(), QPoint(0, 0)), button->size())))
            << button->text().toStdString();
    // This second picture is only saved for viewing; nothing is asserted about it.
    QPixmap doubled(view->size() * 2);
    doubled.setDevicePixelRatio(2);
    view->render(&doubled);
    doubled.save(artifactPath(QStringLiteral("configuration-wenner-diagram-2x.png")));
}

TEST_F(ConfigViewTest, WhileAResultIsPendingAMovingPictureSaysSo)
{
    startAndConnect(Fn::ThreePole);
    view->show();
    // The form hands out a const pointer, but QWidget::render() is not const, hence the cast.
    auto* indicator = const_cast<MeasuringIndicator*>(view->indicator());
    EXPECT_FALSE(indicator->isVisible());
    const auto picture = [indicator] {
        QPixmap pixmap(indicator->size());
        pixmap.fill(Qt::white);
        indicator->render(&pixmap);
        return pixmap.toImage();
    };
    config().bResultPending = true;
    rig.document->NotifyConfigurationChanged();
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(shownText(Field::MeasurementState), loadString(StringId::measuring));
    const int phase = indicator->phase();
    const QImage first = picture();
    // Nothing in the configuration has changed since the last notification, so the different phase
    // and picture come from the notification itself.
    rig.document->NotifyConfigurationChanged();
    EXPECT_NE(indicator->phase(), phase);
    EXPECT_NE(picture(), first);
    renderToArtifact(*view, QStringLiteral("configuration-measuring"));

    config().bResultPending = false;
    rig.document->NotifyConfigurationChanged();
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_TRUE(shownText(Field::MeasurementState).isEmpty());
}

TEST_F(ConfigViewTest, TheNoiseVoltageOfTheShownInputComesWithEachLiveResult)
{
    startAndConnect(Fn::ThreePole);
    view->show();
    // The text for zero serves twice: as the display when there is no noise voltage, and, without
    // its final "0", as the beginning expected before a real value.
    const QString none = loadString(StringId::noiseVoltageText).arg(QStringLiteral("0"));
    EXPECT_EQ(view->noiseText()->text(), none);
    EXPECT_TRUE(view->noiseText()->isVisible());

    // A three-pole result (its resistance on channel 0) carries the S input's noise voltage on channel 7.
    config().bStatusBit0 = true;
    config().bMeasurementInProgress = true;
    config().tInstrumentClock = 1'700'000'000;
    config().bUIN_S_Plug = true;
    // Splits a float into its two 16-bit halves, high word first: 12.0 is 0x41400000 and gives
    // 0x4140 and 0x0000, 1.25 is 0x3FA00000 and gives 0x3FA0 and 0x0000. memcpy reads the bits
    // without breaking the aliasing rules.
    const auto words = [](float value) {
        quint32 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return std::pair{quint16(bits >> 16), quint16(bits & 0xFFFF)};
    };
    const auto [ohmsHigh, ohmsLow] = words(12.0F);
    const auto [voltsHigh, voltsLow] = words(1.25F);
    rig.document->LiveData().Decode(
        LiveBlock{}.channel(0, ohmsHigh, ohmsLow, 0x01).channel(7, voltsHigh, voltsLow, 0x01).words);
    // Sent by hand, because the block was decoded directly and did not arrive through a poll.
    emit rig.document->Notifications().liveResult(rig.document->LiveData());
    const QString shown = view->noiseText()->text();
    EXPECT_TRUE(shown.startsWith(none.chopped(1))) << shown.toStdString();
    // The decimal sign follows the locale, so both a point and a comma are accepted.
    const QRegularExpression value(QStringLiteral("1[.,]25"));
    EXPECT_TRUE(shown.contains(value)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(loadString(UnitId::volt))) << shown.toStdString();

    // The H input has no noise voltage in this function's record.
    config().bUIN_S_Plug = false;
    // The same live data is sent again with only the input changed, so the return to zero is due
    // to that setting alone.
    emit rig.document->Notifications().liveResult(rig.document->LiveData());
    EXPECT_EQ(view->noiseText()->text(), none);

    // While a result is pending the noise text gives way, although the form itself is still shown.
    config().bResultPending = true;
    rig.document->NotifyConfigurationChanged();
    EXPECT_FALSE(view->noiseText()->isVisible());
}
