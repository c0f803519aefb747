#pragma once

// What an operation started by the user, a script or the document came to. The values are the
// transfer's end codes; the terminal front end maps them to its exit codes.
enum class OperationResult : int {
    Done = 1,
    Refused = 2,      // stopped by the user, refused, or nothing to do
    Failed = 3,       // failed, the link was lost, or nothing was produced
    SearchGaveUp = 5, // the baud-rate search tried every speed without an answer
};
