#pragma once

struct CatalogueOptions;
struct structRecordIndexType;

// Channel values in the user's units and at the resolution the display shows.
namespace ParameterCatalogue {

// The value rounded (halves away from zero) to the resolution of the channel's unit and size.
// isDistance: a length is rounded to tenths, else to hundredths.
double roundForDisplay(int function, int channel, bool isDistance, double value, const CatalogueOptions& options);

// A value in the instrument's units converted to the channel's display unit (feet, Ohm-Feet,
// Ohm-cm) and rounded.
double toDisplayUnits(int function, int channel, double value, const CatalogueOptions& options);
// The same for a channel whose unit and label (parameter) are already known: a table of a
// function's channels converts every record's values without looking them up again.
double toDisplayUnits(int function, int parameter, int unit, double value);
// The same for a channel of a recorded entry; 0 for channels the entry does not hold.
double toDisplayUnits(const structRecordIndexType& record, int channel, const CatalogueOptions& options);

} // namespace ParameterCatalogue
