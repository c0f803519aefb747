#pragma once

#include <QString>

struct CatalogueOptions;

// Which parameter each channel of each measurement function carries, and the channel's label
// and unit under the configuration's naming and unit options.
namespace ChannelLayout {
inline constexpr int channelCount = 28;
inline constexpr int oldFirmwareChannelCount = 20;

// The parameter id the function's layout puts on a channel, 0 when the channel is empty.
// No coupling remap and no distance rule: the raw tables.
int layoutParameterId(int function, int channel, bool oldFirmware);

// The (function, channel) a coupling function (7..10) takes a channel's label and unit from.
struct Source {
    int function;
    int channel;
};
Source couplingSource(int function, int channel);
} // namespace ChannelLayout

namespace ParameterCatalogue {

// The parameter of a channel, 0 when none. The distances are given only when the function shows
// them.
int channelLabelId(int function, int channel, const CatalogueOptions& options);
// The unit id of a channel in the user's units, 0 when none.
int channelUnitId(int function, int channel, const CatalogueOptions& options);
// The shown label of a channel, "- - -" when it carries nothing.
QString channelLabelText(int function, int channel, const CatalogueOptions& options);
// Whether a function shows the distance d and the distance A among its channels.
bool showsDistanceD(int function);
bool showsDistanceA(int function);

} // namespace ParameterCatalogue
