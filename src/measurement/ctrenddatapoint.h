#pragma once

#include <QtGlobal>

#include <array>

// One decoded live record of the instrument, and one point of the trend.
struct CTrendDataPoint {
    static constexpr int channelCount = 28;
    static constexpr qint32 valuePresent = 1;
    static constexpr qint32 noValue = 2;

    // Qualities of a value.
    enum Quality : qint32 {
        Plain = 0,
        BelowRange = 1, // "[<]"
        Overflow = 2,
        Noise = 3,
        RangeCondition4 = 4,
        RangeCondition5 = 5,
    };

    qint64 time = 0; // instrument clock, seconds since 1970 UTC
    std::array<double, channelCount> values{};
    std::array<qint32, channelCount> present = allWithout();
    std::array<qint32, channelCount> quality{};
    std::array<quint8, channelCount> marked{}; // the instrument measured the channel in AC

    bool hasValue(int channel) const
    {
        return channel >= 0 && channel < channelCount && present[channel] == valuePresent;
    }
    void setValue(int channel, double value, qint32 valueQuality = Plain)
    {
        values[channel] = value;
        present[channel] = valuePresent;
        quality[channel] = valueQuality;
    }
    void setEmpty(int channel)
    {
        values[channel] = 0;
        present[channel] = noValue;
        quality[channel] = Plain;
        marked[channel] = 0;
    }

private:
    static constexpr std::array<qint32, channelCount> allWithout()
    {
        std::array<qint32, channelCount> codes{};
        codes.fill(noValue);
        return codes;
    }
};
