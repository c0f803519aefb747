/*
 * Holds the numbers that tie a command together: the same value finds the menu text in the string
 * table, keys the action in CommandTable and selects the rule in commandState. The values must
 * stay distinct, since commandState uses many of them as case labels and CommandTable uses them as
 * hash keys. Changing a number also means moving its string table entry.
 */
#pragma once

// The ids of the main frame's commands. A command's menu text stands in the string table under
// the same id.
namespace CommandId {
// A new command gets its action from a row in commandSpecs; without a case in commandState it
// stays enabled.
inline constexpr int FileOpen = 57601;
inline constexpr int FileSaveAs = 57604;
inline constexpr int CreateReport = 32020;
inline constexpr int CreateSpreadsheet = 32021;
inline constexpr int EditSessionDetails = 32022;
inline constexpr int FilePrint = 57607;
inline constexpr int FilePrintPreview = 57609;
inline constexpr int FilePrintSetup = 57606;
inline constexpr int ExportPicture = 4214;
inline constexpr int AppExit = 57665;
inline constexpr int ViewLive = 32844;
inline constexpr int ToolbarBasic = 32919;
inline constexpr int ToolbarAdvanced = 32920;
inline constexpr int ViewStatusBar = 59393;
inline constexpr int ViewInstrument = 1939;
inline constexpr int ViewStatus = 1937;
inline constexpr int ViewModeBar = 1938;
inline constexpr int Connect = 32849;
inline constexpr int Disconnect = 32852;
inline constexpr int ChangeBaudRate = 32872;
// CommandTable::apply replaces this command's text with the start or stop text at each refresh.
inline constexpr int ToggleMeasurement = 32883;
inline constexpr int ViewConfiguration = 32850;
inline constexpr int RecordedData = 32879;
inline constexpr int DownloadAll = 1380;
inline constexpr int EraseMemory = 1283;
inline constexpr int SetClock = 1404;
inline constexpr int Colours = 1600;
inline constexpr int Options = 32900;
inline constexpr int RecoverData = 32023;
inline constexpr int Cascade = 57650;
inline constexpr int Tile = 57651;
inline constexpr int LoadLayout = 32846;
inline constexpr int SaveLayout = 32847;
inline constexpr int RestoreDefaultLayout = 32845;
inline constexpr int HelpTopics = 57667;
inline constexpr int ContextHelp = 57669;
inline constexpr int CheckForUpdate = 32024;
inline constexpr int About = 57664;
inline constexpr int UserManual = 32896;
inline constexpr int ActiveViewKey = 177;
inline constexpr int NextPane = 57680;
inline constexpr int PreviousPane = 57681;
} // namespace CommandId
