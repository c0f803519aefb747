#include "document/statuslinebuilder.h"

#include "common/formatting.h"
#include "common/stringtable.h"
#include "document/cbaseinstdoc.h"
#include "link/porttable.h"
#include "measurement/catalogueoptions.h"
#include "measurement/cinstconfig.h"
#include "measurement/crealtimedata.h"
#include "measurement/instrumenttexts.h"
#include "reader/cinstreader.h"

namespace {

constexpr int textNotConnected = 949;
constexpr int textVerifying = 952;
constexpr int textConnected = 946;
constexpr int textTimedOut = 951;
constexpr int textPortUnavailable = 948;
constexpr int textPreviousReading = 955;
constexpr int textCommunication = 1111;
constexpr int textUsb = 2076;
constexpr int textPort = 1114;
constexpr int textSpeed = 1115;
constexpr int textChangingTo = 1892;
constexpr int textId = 1090;
constexpr int textSerial = 977;
constexpr int textClock = 1714;
constexpr int textLowBattery = 2086;
constexpr int textCalibrationError = 2155;
constexpr int textNoise = 1288;
constexpr int textMeasuring = 1707;
constexpr int textAlarm = 1711;
constexpr int textInputTooHigh = 2160;
constexpr int flexFlagTexts[] = {2162, 2151, 3508, 3509};

const QString blank = QStringLiteral(" ");
const QString separator = QStringLiteral(", ");

QString linkLine(const CInstReader& reader)
{
    QString line = loadString(textCommunication) + blank;
    if (reader.isSocketMode())
        line += reader.getLinkDescription();
    else if (reader.isKnownDevice())
        line += loadString(textUsb);
    else
        line += PortTable::withPortName(loadString(textPort), reader.GetPortIndex() + 1);
    line += separator + loadString(textSpeed).replace(QLatin1String("%d"), QString::number(reader.GetBaud()));
    if (!reader.IsBaudSettled())
        line += blank + loadString(textChangingTo).replace(QLatin1String("%d"), QString::number(reader.GetMaxBaud()));
    return line;
}

} // namespace

StatusLineBuilder::StatusLineBuilder(CBaseInstDoc& document, const CInstReader& reader,
                                     const CInstConfig& configuration, const CRealTimeData& liveData)
    : document_(document), reader_(reader), configuration_(configuration), liveData_(liveData)
{
}

void StatusLineBuilder::BuildStatusLines()
{
    const CInstConfig& c = configuration_;
    int index = 0;
    QString text;
    auto add = [&](const QString& line, quint32 style = CBaseInstDoc::statusStyleOrdinary) {
        text = line;
        document_.AddStatusLine(index, text, style);
    };

    if (!c.haveReadBaseRegs()) {
        add(loadString(textNotConnected));
        document_.TrimStatusLines(index);
        return;
    }
    if (reader_.IsOpen()) {
        const bool clockStale =
            lastShownClock_ <= 0 || (!connectionAnnounced_ && c.tInstrumentClock == lastShownClock_);
        add(loadString(reader_.HasResent() || clockStale ? textVerifying : textConnected));
        add(linkLine(reader_));
        connectionAnnounced_ = true;
    } else {
        connectionAnnounced_ = false;
        const int cause = reader_.IsLinkLost() ? textTimedOut
            : reader_.IsOpenFailed()           ? textPortUnavailable
                                               : textNotConnected;
        add(loadString(cause) + blank + loadString(textPreviousReading));
    }
    lastShownClock_ = c.tInstrumentClock;

    add(loadString(textId) + blank + c.modelText() + separator + loadString(textSerial) + blank + c.serialText()
        + separator + c.firmwareText());
    add(loadString(textClock) + blank + FormatShortDate(c.tInstrumentClock) + blank
        + FormatTime(c.tInstrumentClock, 0, 0));

    if (c.bHeaderFlag5)
        add(QStringLiteral("***") + loadString(textLowBattery) + QStringLiteral("***"));
    if (c.bCalibrationError)
        add(loadString(textCalibrationError));
    if (liveData_.HasNoise())
        add(loadString(textNoise));
    if (c.bMeasurementInProgress)
        add(loadString(textMeasuring));
    if (c.bAlarmActive)
        add(loadString(textAlarm), CBaseInstDoc::statusStyleAlarm);
    if (liveData_.InputVoltageTooHigh())
        add(loadString(textInputTooHigh));
    for (size_t flag = 0; flag < c.bFlexWordFlags.size(); ++flag) {
        if (c.bFlexWordFlags[flag])
            add(loadString(flexFlagTexts[flag]));
    }
    if (const QString error = InstrumentTexts::instrumentErrorText(c); !error.isEmpty())
        add(error);
    const CatalogueOptions options = CatalogueOptions::of(c);
    for (int terminal = 0; terminal < InstrumentTexts::connectorCount; ++terminal) {
        if (const QString fault = InstrumentTexts::connectionFaultText(c, terminal, options); !fault.isEmpty())
            add(fault);
    }
    document_.TrimStatusLines(index);
}
