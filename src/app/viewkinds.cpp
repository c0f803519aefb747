#include "viewkinds.h"

const std::array<ViewKindInfo, viewKindCount>& viewKinds()
{
    static const std::array<ViewKindInfo, viewKindCount> kinds{{
        {ViewKind::Status, SettingsKeys::ViewStatusScreen, {1, 0, 0, 350, 0, 1000, 0}},
        {ViewKind::Instrument, SettingsKeys::ViewInstrumentScreen, {1, 0, 0, 350, 0, 1000, 0}},
        {ViewKind::Configuration, SettingsKeys::ViewConfig, {1, 0, 350, 1000, 0, 600, 0}},
        {ViewKind::Trend, SettingsKeys::ViewTrendScreen, {1, 0, 350, 1000, 500, 1000, 0}},
        {ViewKind::RecordingList, SettingsKeys::ViewRecordedDataListScreen, {1, 0, 350, 1000, 500, 1000, 0}},
    }};
    return kinds;
}

const ViewKindInfo& viewKindInfo(ViewKind kind)
{
    return viewKinds()[size_t(kind)];
}
