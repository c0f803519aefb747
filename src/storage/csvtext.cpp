#include "csvtext.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>

void CsvText::newLine(int n)
{
    if (n <= 0)
        return;
    char16_t* out = grow(2 * n);
    for (int i = 0; i < n; ++i) {
        *out++ = u'\r';
        *out++ = u'\n';
    }
}

void CsvText::skipCells(int n)
{
    if (n > 0)
        std::fill_n(grow(n), n, u',');
}

void CsvText::writeText(const QString& text, int skip)
{
    // The cell is sized once and written in place, each quote doubled.
    const char16_t* const first = QStringView(text).utf16();
    const char16_t* const last = first + text.size();
    const bool digitFirst = first != last && *first >= u'0' && *first <= u'9';
    const auto quotes = qsizetype(std::count(first, last, u'"'));
    const int commas = 1 + qMax(skip, 0);
    char16_t* out = grow(1 + qsizetype(digitFirst) + text.size() + quotes + 1 + commas);
    *out++ = u'"';
    if (digitFirst)
        *out++ = u' ';
    if (quotes == 0) {
        out = std::copy(first, last, out);
    } else {
        for (const char16_t* c = first; c != last; ++c) {
            *out++ = *c;
            if (*c == u'"')
                *out++ = u'"';
        }
    }
    *out++ = u'"';
    std::fill_n(out, commas, u',');
}

void CsvText::clear()
{
    units_.clear();
    size_ = 0;
}

char16_t* CsvText::grow(qsizetype n)
{
    const qsizetype at = size_;
    size_ += n;
    // Doubled, so a large table is moved a few times only (reallocated, not copied, where the
    // allocator can); the new room is left unwritten.
    if (size_ > units_.size())
        units_.resize(std::max(2 * units_.size(), size_));
    return reinterpret_cast<char16_t*>(units_.data()) + at;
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
