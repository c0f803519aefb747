/*
 * Fills the integer fields of string-table texts in one left-to-right pass over the source text,
 * so inserted digits are never scanned for fields themselves.
 */
#include "readertexts.h"

#include "common/stringtable.h"

QString fillIntegers(QStringView text, std::initializer_list<int> numbers)
{
    // The text between fields goes over in one piece: the reader formats a progress or wait
    // text at many ticks.
    QString result;
    // Eleven characters hold the longest 32-bit int, -2147483648, so the result never outgrows
    // this reserve.
    result.reserve(text.size() + 11 * qsizetype(numbers.size()));
    auto next = numbers.begin();
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'%'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'%', from)) {
        const QChar field = text.at(at + 1);
        if (field == u'%') {
            result += text.sliced(from, at + 1 - from);
            from = at + 2;
        } else if (field == u'd' && next != numbers.end()) {
            result += text.sliced(from, at - from);
            result += QString::number(*next++);
            from = at + 2;
        } else {
            result += text.sliced(from, at + 1 - from);
            from = at + 1;
        }
    }
    // Also carries over a lone '%' at the very end, where the loop stops: "50%" comes out whole.
    result += text.sliced(from);
    return result;
}

QString formatStringId(int id, int first)
{
    return fillIntegers(loadString(id), {first});
}

QString formatStringId(int id, int first, int second)
{
    return fillIntegers(loadString(id), {first, second});
}
