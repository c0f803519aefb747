#pragma once

#include "common/settingskeys.h"
#include "viewplacement.h"

#include <array>

// The views the main frame tracks, each with the settings key of its placement and its default
// place in thousandths of the frame's client area.
enum class ViewKind { Status, Instrument, Configuration, Trend, RecordingList };

struct ViewKindInfo {
    ViewKind kind;
    const SettingsKeys::TextSetting& key;
    ViewPlacement defaultPlacement;
};

inline constexpr int viewKindCount = 5;

const std::array<ViewKindInfo, viewKindCount>& viewKinds();
const ViewKindInfo& viewKindInfo(ViewKind kind);
