#pragma once

#include <QString>
#include <QtGlobal>

class CBaseInstConfig;
class CInstConfig;
struct structRecordIndexType;

// How the earth tester's stored channels, session titles and trace labels are named.
namespace ChannelNaming {

struct ChannelDescription {
    QString name;
    QString unit;
};

// Name and unit of a stored channel: its source (live measurement or object and test), then
// the title of the function (coupling, step voltage with the fault current, or the function's
// name). A channel outside 0..27 gets neither.
ChannelDescription DescribeChannel(const CInstConfig& configuration, int channel, int kind, int function,
                                   int objectNumber, int testNumber, int faultCurrentKA);

// The label of a session's trace: the function title, then the recording time or the file
// (shortened below the documents folder). plainOnly drops a title the report viewer cannot show.
QString GetChannelLabel(const CInstConfig& configuration, int sessionKind, const structRecordIndexType& entry,
                        bool withTime, const QString& path, bool plainOnly);

// "Modello %s" (distribution flag 0) or "V.T %s" (flag 1) with the model number.
QString FormatModelText(int model, int distributionFlag);
// The last eight decimal digits of n, one per nibble, the most significant in the top nibble.
quint32 ConvertSerialNumber(quint32 n);
// Model text, "Seriale", serial number text and firmware text.
QString MakeSessionTitle(const CBaseInstConfig& configuration, int distributionFlag);

} // namespace ChannelNaming
