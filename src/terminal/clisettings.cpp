#include "terminal/clicommands.h"

#include "common/messages.h"
#include "common/settingskeys.h"
#include "terminal/cliarguments.h"
#include "terminal/clisession.h"

#include <QFile>
#include <QSaveFile>

#include <functional>
#include <optional>

namespace CliCommands {

namespace {

std::optional<bool> onOff(const QString& text)
{
    static const QStringList on = {"on", "1", "yes", "true"};
    static const QStringList off = {"off", "0", "no", "false"};
    if (on.contains(text, Qt::CaseInsensitive))
        return true;
    if (off.contains(text, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

std::optional<double> numberIn(const QString& text, double low, double high)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// One settable thing: what its value may be and what the document does with it.
struct Setting {
    const char* name;
    const char* values;
    std::function<bool(CInstDoc&, const QString&)> apply; // false: the value is not acceptable
};

using Apply = std::function<void(CInstDoc&, bool)>;
Setting flag(const char* name, Apply apply)
{
    return {name, "on|off", [apply](CInstDoc& doc, const QString& text) {
                const std::optional<bool> value = onOff(text);
                if (value)
                    apply(doc, *value);
                return value.has_value();
            }};
}

Setting number(const char* name, const char* values, double low, double high,
               std::function<void(CInstDoc&, double)> apply)
{
    return {name, values, [=](CInstDoc& doc, const QString& text) {
                const std::optional<double> value = numberIn(text, low, high);
                if (value)
                    apply(doc, *value);
                return value.has_value();
            }};
}

const std::vector<Setting>& settings()
{
    static const std::vector<Setting> list = {
        number("function", "0..19", 0, 19, [](CInstDoc& d, double v) { d.Setters().SelectFunction(int(v)); }),
        flag("auto", [](CInstDoc& d, bool v) { d.Setters().SetAutoMode(v); }),
        flag("four-pole", [](CInstDoc& d, bool v) { d.Setters().SetFourPole(v); }),
        flag("schlumberger", [](CInstDoc& d, bool v) { d.Setters().SetSchlumberger(v); }),
        number("frequency", "Hz", 0, 65535, [](CInstDoc& d, double v) { d.Setters().SetFrequency(int(v), true); }),
        {"voltage", "16|32",
         [](CInstDoc& d, const QString& text) {
             if (text != QLatin1String("16") && text != QLatin1String("32"))
                 return false;
             d.Setters().SetTestVoltage(text == QLatin1String("32"));
             return true;
         }},
        flag("long", [](CInstDoc& d, bool v) { d.Setters().SetLongMeasurement(v); }),
        flag("smoothing", [](CInstDoc& d, bool v) { d.Setters().SetSmoothing(v); }),
        flag("s-plug", [](CInstDoc& d, bool v) { d.Setters().SetSPlug(v); }),
        flag("dc-plus", [](CInstDoc& d, bool v) { d.Setters().SetDcPlusDirection(v); }),
        number("distance-d", "metres", 0, 1e4, [](CInstDoc& d, double v) { d.Setters().SetDistanceD(v); }),
        number("distance-a", "metres", 0, 1e4, [](CInstDoc& d, double v) { d.Setters().SetDistanceA(v); }),
        flag("metric", [](CInstDoc& d, bool v) { d.Setters().SetUnitsMetric(v); }),
        flag("beeper", [](CInstDoc& d, bool v) { d.Setters().SetBeeper(v); }),
        flag("alarm", [](CInstDoc& d, bool v) { d.Setters().SetAlarmEnabled(v); }),
        number("alarm-limit", "1..999 ohms", 1, 999, [](CInstDoc& d, double v) { d.Setters().SetAlarmLimit(int(v)); }),
        flag("alarm-above", [](CInstDoc& d, bool v) { d.Setters().SetAlarmAbove(v); }),
        number("flex-turns", "1..4", 1, 4, [](CInstDoc& d, double v) { d.Setters().SetFlexTurns(int(v)); }),
        number("flex-sensitivity", "-1|0|1", -1, 1,
               [](CInstDoc& d, double v) { d.Setters().SetFlexSensitivity(int(v)); }),
        {"flex-inputs", "inputs 1..4, e.g. 1,3",
         [](CInstDoc& d, const QString& text) {
             std::array<bool, 4> selected{};
             for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
                 const std::optional<double> input = numberIn(part.trimmed(), 1, 4);
                 if (!input || *input != int(*input))
                     return false;
                 selected[size_t(*input) - 1] = true;
             }
             d.Setters().SetFlexInputs(selected);
             return true;
         }},
        number("fault-current", "1..999 kA", SettingsKeys::stepVCurrentMin, SettingsKeys::stepVCurrentMax,
               [](CInstDoc& d, double v) { d.SetFaultCurrentKA(int(v)); }),
        flag("auto-connect", [](CInstDoc& d, bool v) { d.Ports().SetAutoConnect(v); }),
    };
    return list;
}

} // namespace

int set(const CliArguments& arguments, CliSession& session, QTextStream&)
{
    if (arguments.words.size() != 2) {
        ShowMessage(QStringLiteral("set <setting> <value>: see 'brevanta-cli set --help'."));
        return exitRefused;
    }
    for (const Setting& setting : settings()) {
        if (arguments.words[0] != QLatin1String(setting.name))
            continue;
        if (!setting.apply(session.document(), arguments.words[1])) {
            ShowMessage(QStringLiteral("%1: '%2' is not one of %3.")
                            .arg(QLatin1String(setting.name), arguments.words[1], QLatin1String(setting.values)));
            return exitRefused;
        }
        return session.drainQueue() ? exitDone : exitFailed;
    }
    ShowMessage(QStringLiteral("Unknown setting '%1'.").arg(arguments.words[0]));
    return exitRefused;
}

int config(const CliArguments& arguments, CliSession& session, QTextStream& out)
{
    const QStringList& words = arguments.words;
    CInstConfig& configuration = session.document().Configuration();
    const QString action = words.value(0, QStringLiteral("show"));
    if (action == QLatin1String("show") && words.size() <= 1) {
        QFile standardOutput;
        out.flush();
        if (!standardOutput.open(stdout, QIODevice::WriteOnly))
            return exitFailed;
        configuration.saveToArchive(standardOutput, false);
        return exitDone;
    }
    if (action == QLatin1String("save") && words.size() == 2) {
        QSaveFile file(words[1]);
        if (!file.open(QIODevice::WriteOnly)) {
            ShowMessage(QStringLiteral("%1: %2").arg(words[1], file.errorString()));
            return exitFailed;
        }
        configuration.saveToArchive(file, false);
        return file.commit() ? exitDone : exitFailed;
    }
    if (action == QLatin1String("load") && words.size() == 2) {
        QFile file(words[1]);
        if (!file.open(QIODevice::ReadOnly)) {
            ShowMessage(QStringLiteral("%1: %2").arg(words[1], file.errorString()));
            return exitFailed;
        }
        if (!configuration.loadFromArchive(file, false))
            return exitFailed;
        return session.drainQueue() ? exitDone : exitFailed;
    }
    ShowMessage(QStringLiteral("config show | load <file> | save <file>"));
    return exitRefused;
}

} // namespace CliCommands
