#pragma once

#include "seriessource.h"

class CSavedDownloadData;

// The records of a downloaded session as series, in display units: keyed by test frequency in a
// frequency series, by distance d in a distance profile, by position otherwise.
class SessionSeries : public SeriesSource {
public:
    // The session must outlive the series.
    explicit SessionSeries(const CSavedDownloadData& session) : session_(session) {}

    qsizetype pointCount() const override;
    SeriesKey keyKind() const override;
    bool hasChannel(int channel) const override;
    double key(qsizetype point) const override;
    std::span<const SeriesSample> read(int channel, qsizetype first, std::span<SeriesSample> buffer) const override;

private:
    const CSavedDownloadData& session_;
};
