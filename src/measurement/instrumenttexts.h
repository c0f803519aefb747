#pragma once

#include <QString>

class CInstConfig;
struct CatalogueOptions;

// Texts of the instrument's error and connection state, shown in the status lines and in the
// message about a failed measurement.
namespace InstrumentTexts {

inline constexpr int connectorCount = 6;

// The instrument's error: its own text for a known code, "Errore: %u" otherwise, empty for none.
QString instrumentErrorText(const CInstConfig& config);
// The error interrupted the measurement (codes 30 to 33).
bool measurementInterrupted(const CInstConfig& config);
// A lead-connection fault of terminal 0..5 (H, S, ES, E, clamp ES, clamp H), empty when clear;
// newer firmware names the connector under the terminal-name rule.
QString connectionFaultText(const CInstConfig& config, int terminal, const CatalogueOptions& options);

} // namespace InstrumentTexts
