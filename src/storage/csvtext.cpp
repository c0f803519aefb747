#include "csvtext.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>

void CsvText::newLine(int n)
{
    char16_t* out = room(2 * qMax(n, 0));
    for (int i = 0; i < n; ++i) {
        *out++ = u'\r';
        *out++ = u'\n';
    }
    endAt(out);
}

void CsvText::skipCells(int n)
{
    if (n > 0)
        endAt(std::fill_n(room(n), n, u','));
}

void CsvText::writeText(const QString& text, int skip)
{
    // One pass over the cell's text, with room for a doubling of every unit.
    const char16_t* const first = QStringView(text).utf16();
    const char16_t* const last = first + text.size();
    const int commas = 1 + qMax(skip, 0);
    char16_t* out = room(2 + 2 * text.size() + 1 + commas);
    *out++ = u'"';
    if (first != last && *first >= u'0' && *first <= u'9')
        *out++ = u' ';
    for (const char16_t* c = first; c != last; ++c) {
        *out++ = *c;
        if (*c == u'"')
            *out++ = u'"';
    }
    *out++ = u'"';
    endAt(std::fill_n(out, commas, u','));
}

char16_t* CsvText::room(qsizetype n)
{
    // Doubled, so a large table is moved a few times only (reallocated, not copied, where the
    // allocator can); the new room is left unwritten.
    if (size_ + n > units_.size())
        units_.resize(std::max(2 * units_.size(), size_ + n));
    return reinterpret_cast<char16_t*>(units_.data()) + size_;
}

void CsvText::endAt(const char16_t* end)
{
    size_ = end - reinterpret_cast<const char16_t*>(units_.constData());
}

QByteArray CsvText::encoded() const
{
    // A little-endian machine holds the text in the file's order already: its bytes are lent.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(units_.constData()), size_ * 2);
    QByteArray bytes(size_ * 2, '\0');
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    for (qsizetype i = 0; i < size_; ++i)
        qToLittleEndian<quint16>(units_.at(i).unicode(), out + 2 * i);
    return bytes;
}
