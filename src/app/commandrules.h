#pragma once

// What the enabling and checking of the frame's commands depend on, gathered by the frame each
// time it refreshes them.
struct CommandContext {
    bool connected = false;     // the link is open
    bool resultPending = false; // a measurement started here has not yet delivered its result
    bool maySetClock = true;
    bool viewerInstalled = false; // the report viewer is there to make reports with
    bool activeViewSaves = false; // the active view allows saving itself
    bool activeViewReports = false;
    bool activeViewPrints = false;  // the active view is one of the program's views
    bool activeViewExports = false; // the active view draws a picture that can be saved
    bool statusOpen = false;
    bool instrumentOpen = false;
    bool configurationOpen = false;
    bool trendOpen = false;
    bool recordingListOpen = false;
    bool advancedToolbarShown = false;
    bool basicToolbarShown = false;
    bool modeBarShown = false;
    bool statusBarShown = false;
};

struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// The state of command `id` in `context`; unknown commands are enabled and unchecked.
CommandState commandState(int id, const CommandContext& context);

// The text id of the measurement command: stop while a result is pending, start otherwise.
int measurementCommandTextId(const CommandContext& context);
