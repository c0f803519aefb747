/*
 * Gives the replacement source's value when one is set, otherwise the milliseconds since the first
 * real reading.
 */
#include "msclock.h"

#include <QElapsedTimer>

namespace {

std::function<quint32()>& source()
{
    static std::function<quint32()> current;
    return current;
}

quint32 realNow()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    // Cut to 32 bits, the count wraps to 0 after about 49.7 days.
    return quint32(timer.elapsed() & 0xFFFFFFFFu);
}

} // namespace

namespace MsClock {

quint32 now()
{
    return source() ? source()() : realNow();
}

void setSource(std::function<quint32()> replacement)
{
    source() = std::move(replacement);
}

} // namespace MsClock
