#pragma once

#include <vector>

// The key axis of a graph cut into pixel columns: column c holds the keys from its left border up
// to, not including, the next one; keys beyond either end fall into the first or the last column.
// A logarithmic axis cuts equal ratios. An axis without extent (a single key, or a logarithmic
// axis that reaches 0) puts every key into the first column.
class KeyAxis {
public:
    KeyAxis(double lower, double upper, int columns, bool logarithmic = false);

    int columns() const { return columns_; }
    bool isLogarithmic() const { return logarithmic_; }
    bool hasExtent() const { return !borders_.empty(); }
    // Left border of column 1 .. columns - 1 (index 0 is column 1's).
    const std::vector<double>& innerBorders() const { return borders_; }

    // The column of one key (for many keys in order, walk the borders instead).
    int columnOf(double key) const;

private:
    std::vector<double> borders_;
    int columns_;
    bool logarithmic_;
};
