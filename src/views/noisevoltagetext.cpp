#include "views/noisevoltagetext.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "measurement/channellayout.h"
#include "measurement/crealtimedata.h"

QString noiseVoltageText(const CRealTimeData& data, int function, bool sInput, bool oldFirmware)
{
    const int wanted = sInput ? ParameterId::noiseVoltageSe : ParameterId::noiseVoltageHe;
    const int latest = data.GetCount() - 1;
    QString value;
    for (int channel = 0; latest >= 0 && channel < ChannelLayout::channelCount; ++channel) {
        int present = CTrendDataPoint::noValue;
        if (ChannelLayout::layoutParameterId(function, channel, oldFirmware) == wanted) {
            data.GetValue(function, latest, channel, present);
            if (present == CTrendDataPoint::valuePresent)
                value = data.ValueText(function, latest, channel, true);
            break;
        }
    }
    return value.isEmpty() ? noNoiseVoltageText() : loadString(StringId::noiseVoltageText).arg(value);
}

QString noNoiseVoltageText()
{
    return loadString(StringId::noiseVoltageText).arg(QStringLiteral("0"));
}
