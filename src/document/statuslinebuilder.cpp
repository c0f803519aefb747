#include "document/statuslinebuilder.h"

#include "common/formatting.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/cbaseinstdoc.h"
#include "link/porttable.h"
#include "measurement/catalogueoptions.h"
#include "measurement/cinstconfig.h"
#include "measurement/crealtimedata.h"
#include "measurement/instrumenttexts.h"
#include "reader/cinstreader.h"

namespace {
constexpr int flexFlagTexts[] = {StringId::flexInputsOverloaded, StringId::checkAdapterConnected,
                                 StringId::adapterStarting, StringId::checkAdapterChannels};

const QString blank = QStringLiteral(" ");
const QString separator = QStringLiteral(", ");

QString linkLine(const CInstReader& reader)
{
    QString line = loadString(StringId::communication) + blank;
    if (reader.isSocketMode())
        line += reader.getLinkDescription();
    else if (reader.isKnownDevice())
        line += loadString(StringId::usb);
    else
        line += PortTable::withPortName(loadString(StringId::portNumber), reader.GetPortIndex() + 1);
    line += separator + loadString(StringId::speed).replace(QLatin1String("%d"), QString::number(reader.GetBaud()));
    if (!reader.IsBaudSettled())
        line += blank
            + loadString(StringId::changingSpeedTo).replace(QLatin1String("%d"), QString::number(reader.GetMaxBaud()));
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
        add(loadString(StringId::notConnected));
        document_.TrimStatusLines(index);
        return;
    }
    if (reader_.IsOpen()) {
        const bool clockStale =
            lastShownClock_ <= 0 || (!connectionAnnounced_ && c.tInstrumentClock == lastShownClock_);
        add(loadString(reader_.HasResent() || clockStale ? StringId::verifying : StringId::connected));
        add(linkLine(reader_));
        connectionAnnounced_ = true;
    } else {
        connectionAnnounced_ = false;
        const int cause = reader_.IsLinkLost() ? StringId::timedOut
            : reader_.IsOpenFailed()           ? StringId::portUnavailable
                                               : StringId::notConnected;
        add(loadString(cause) + blank + loadString(StringId::previousReading));
    }
    lastShownClock_ = c.tInstrumentClock;

    add(loadString(StringId::identity) + blank + c.modelText() + separator + loadString(StringId::serial) + blank
        + c.serialText() + separator + c.firmwareText());
    add(loadString(StringId::testerClock) + blank + FormatShortDate(c.tInstrumentClock) + blank
        + FormatTime(c.tInstrumentClock, 0, 0));

    if (c.bHeaderFlag5)
        add(QStringLiteral("***") + loadString(StringId::lowBattery) + QStringLiteral("***"));
    if (c.bCalibrationError)
        add(loadString(StringId::calibrationError));
    if (liveData_.HasNoise())
        add(loadString(StringId::noisePresent));
    if (c.bMeasurementInProgress)
        add(loadString(StringId::measuring));
    if (c.bAlarmActive)
        add(loadString(StringId::alarm), CBaseInstDoc::statusStyleAlarm);
    if (liveData_.InputVoltageTooHigh())
        add(loadString(StringId::inputTooHigh));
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
