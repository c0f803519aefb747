/*
 * Fills the integer fields of string-table texts in one left-to-right scan, without a printf-style
 * formatter.
 */
#include "readertexts.h"

#include "common/stringtable.h"

#include <initializer_list>

namespace {

QString fillIntegers(const QString& text, std::initializer_list<int> numbers)
{
    QString result;
    auto next = numbers.begin();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%' && i + 1 < text.size()) {
            const QChar field = text.at(i + 1);
            // Both characters are consumed here, so "%%d" gives "%d" and takes no number.
            if (field == u'%') {
                result += u'%';
                ++i;
                continue;
            }
            // A "%d" beyond the last number, like any other field, falls through and is copied as
            // it stands.
            if (field == u'd' && next != numbers.end()) {
                result += QString::number(*next++);
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace

QString formatStringId(int id, int first)
{
    return fillIntegers(loadString(id), {first});
}

QString formatStringId(int id, int first, int second)
{
    return fillIntegers(loadString(id), {first, second});
}
