/*
 * Encodes one measurement as the fixed array of 16-bit words that makes up a record. Identifiers,
 * function and time come first; then a generator started from the content's own seed feeds the
 * channel simulation, whose values and flags are packed behind them. A separate helper moves a
 * record time forward.
 */
#include "memoryrecord.h"

#include <ctime>

namespace testersim {

namespace {

// Puts the last two decimal digits into one nibble each: 37 becomes 0x37, and so does 137.
uint16_t packedDecimal(int value)
{
    const int twoDigits = value % 100;
    return static_cast<uint16_t>((twoDigits / 10) << 4 | (twoDigits % 10));
}

uint16_t pairWord(int high, int low)
{
    return static_cast<uint16_t>(packedDecimal(high) << 8 | packedDecimal(low));
}

} // namespace

RecordTime addMinutes(const RecordTime& time, int minutes)
{
    // Calendar arithmetic only: the fields are taken as UTC so that no time zone shifts them.
    std::tm fields{};
    fields.tm_year = time.year - 1900;
    fields.tm_mon = time.month - 1;
    fields.tm_mday = time.day;
    fields.tm_hour = time.hour;
    // The minute may pass 59 here; timegm normalises the fields, so 23:59 plus 1 becomes 00:00 of
    // the next day.
    fields.tm_min = time.minute + minutes;
    fields.tm_sec = time.second;
    const std::time_t seconds = timegm(&fields);
    std::tm carried{};
    gmtime_r(&seconds, &carried);
    return {carried.tm_year + 1900, carried.tm_mon + 1, carried.tm_mday,
            carried.tm_hour,        carried.tm_min,     carried.tm_sec};
}

MemoryRecord buildMemoryRecord(const RecordContent& content)
{
    MemoryRecord words{};
    words[0] = static_cast<uint16_t>(content.object << 8 | content.test);
    words[1] = content.word1;
    words[2] = static_cast<uint16_t>((content.setting.function & 0xFF) << 8);
    // March 2025 is stored as 0x2503.
    words[3] = pairWord(content.time.year - 2000, content.time.month);
    words[4] = pairWord(content.time.day, content.time.hour);
    words[5] = pairWord(content.time.minute, content.time.second);
    std::mt19937 random(content.seed);
    const auto channels = measureChannels(content.setting, random);
    const std::span<uint16_t> all(words);
    packChannels(std::span(channels).first(recordChannelCount), all.subspan(6, 2 * recordChannelCount),
                 all.subspan(42, recordChannelCount / 2));
    words[51] = content.setting.function == 17 ? content.flexWord : 0xFFFF;
    return words;
}

} // namespace testersim
