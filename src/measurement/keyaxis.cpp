/*
 * The borders are computed once in the constructor, and a lookup is a binary search in them.
 */
#include "keyaxis.h"

#include <algorithm>
#include <cmath>

KeyAxis::KeyAxis(double lower, double upper, int columns, bool logarithmic)
    : columns_(std::max(columns, 0)), logarithmic_(logarithmic)
{
    const bool extent = logarithmic ? lower > 0 && upper > lower && std::isfinite(upper)
                                    : upper > lower && std::isfinite(lower) && std::isfinite(upper);
    if (!extent || columns_ < 2)
        return;
    borders_.reserve(size_t(columns_ - 1));
    const double from = logarithmic ? std::log10(lower) : lower;
    const double span = (logarithmic ? std::log10(upper) : upper) - from;
    for (int c = 1; c < columns_; ++c) {
        // Keys 1 to 1000 in 3 logarithmic columns give positions 1 and 2, so borders 10 and 100.
        const double position = from + span * c / columns_;
        borders_.push_back(logarithmic ? std::pow(10.0, position) : position);
    }
}

int KeyAxis::columnOf(double key) const
{
    // Counts the borders not above the key.
    return int(std::upper_bound(borders_.begin(), borders_.end(), key) - borders_.begin());
}
