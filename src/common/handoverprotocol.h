#pragma once

#include <QByteArray>
#include <QString>

// The bytes a second copy of the program sends to the running one to hand over a file path:
// a tag, the path's length in bytes (32-bit little endian) and the path as UTF-16LE. The running
// copy answers with the tag once it accepted the path.
namespace HandoverProtocol {

inline constexpr char tag[] = "BVH1";
inline constexpr int tagSize = 4;
inline constexpr int headerSize = tagSize + 4;
inline constexpr int maxPathUnits = 32767; // the longest path the platforms allow

enum class State { NeedMore, Complete, Invalid };

struct Request {
    State state = State::NeedMore;
    QString path;
};

QByteArray encodeRequest(const QString& path);

// Reads a request from the bytes received so far. Anything but one non-empty, well-formed path
// text without control characters and without trailing bytes is Invalid.
Request decodeRequest(const QByteArray& received);

QByteArray acceptReply();

} // namespace HandoverProtocol
