#pragma once

#include <QtGlobal>

class CBaseInstDoc;
class CInstConfig;
class CInstReader;
class CRealTimeData;

// The status lines of the earth tester: link state, identification, instrument clock, alarms
// and faults. It remembers whether the open link was announced and the clock last shown, so
// that "Connessione allo strumento." appears only once the clock has been read afresh.
class StatusLineBuilder {
public:
    StatusLineBuilder(CBaseInstDoc& document, const CInstReader& reader, const CInstConfig& configuration,
                      const CRealTimeData& liveData);

    void BuildStatusLines();

    bool IsConnectionAnnounced() const { return connectionAnnounced_; }
    qint64 LastShownClock() const { return lastShownClock_; }

private:
    CBaseInstDoc& document_;
    const CInstReader& reader_;
    const CInstConfig& configuration_;
    const CRealTimeData& liveData_;
    qint64 lastShownClock_ = 0;
    bool connectionAnnounced_ = false;
};
