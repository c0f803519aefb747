#include "document/channelnaming.h"

#include "common/formatting.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/sessionstoreparts.h"
#include "measurement/catalogueoptions.h"
#include "measurement/channellayout.h"
#include "measurement/cinstconfig.h"
#include "measurement/formattedonce.h"
#include "measurement/measurementtexts.h"
#include "measurement/structrecordindextype.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace ChannelNaming {

namespace {
constexpr int stepVoltageKind = 5;
constexpr int distanceProfileKind = 2;
constexpr int channelCount = 28;
} // namespace

ChannelDescription DescribeChannel(const CInstConfig& configuration, int channel, int kind, int function,
                                   int objectNumber, int testNumber, int faultCurrentKA)
{
    ChannelDescription description;
    if (channel < 0 || channel >= channelCount)
        return description;
    const CatalogueOptions options = CatalogueOptions::of(configuration);
    const QString blank = QStringLiteral(" ");
    if (testNumber == 0) {
        description.name =
            loadString(kind == distanceProfileKind ? StringId::distanceProfile : StringId::liveMeasurement);
    } else {
        // Appended into room made once: a store names every channel row it writes.
        const QString object = loadString(StringId::object);
        const QString test = loadString(StringId::test);
        QString& name = description.name;
        name.reserve(object.size() + test.size() + 64);
        name.append(object).append(u':').append(QString::number(uint(objectNumber))).append(u' ');
        name.append(test).append(u':').append(QString::number(uint(testNumber)));
    }
    description.name += blank;
    if (SessionStoreParts::isCouplingFunction(function)) {
        description.name += loadString(ParameterCatalogue::couplingTitleId(options));
    } else if (kind == stepVoltageKind) {
        description.name += blank + loadString(StringId::stepVoltage)
            + QStringLiteral(" %1 %2").arg(uint(faultCurrentKA)).arg(loadString(StringId::kiloAmpere));
    } else {
        description.name += loadString(ParameterCatalogue::functionNameId(function, options));
    }
    description.name += blank;
    if (kind == stepVoltageKind) {
        description.unit = loadString(UnitId::volt);
    } else {
        const int unitId =
            ParameterCatalogue::channelUnitId(function, SessionStoreParts::mainChannel(function), options);
        description.unit = unitId != 0 ? loadString(unitId) : QString();
    }
    return description;
}

QString GetChannelLabel(const CInstConfig& configuration, int sessionKind, const structRecordIndexType& entry,
                        bool withTime, const QString& path, bool plainOnly)
{
    const CatalogueOptions options = CatalogueOptions::of(configuration);
    QString text = loadString(ParameterCatalogue::functionTitleId(sessionKind, entry.nFunction, options));
    const bool plain =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 255; });
    if (plainOnly && !plain)
        text.clear();
    else
        text += u' ';
    if (withTime)
        return text + FormatShortDate(entry.tRecorded) + u' ' + FormatTime(entry.tRecorded, 0, 0);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString shown = path;
    if (!documents.isEmpty() && path.size() > documents.size() && path.startsWith(documents)) {
        shown = path.mid(documents.size());
        while (shown.startsWith(u'/') || shown.startsWith(u'\\'))
            shown.remove(0, 1);
    }
    return text + shown;
}

QString FormatModelText(int model, int distributionFlag)
{
    const bool wire = distributionFlag == 0;
    const auto number = quint16(model);
    return formattedOnce(quint32(wire) << 16 | number, loadString(wire ? StringId::model : StringId::modelDistributed),
                         [number](const QString& format) {
                             return QString(format).replace(QLatin1String("%s"), QString::number(number));
                         });
}

quint32 ConvertSerialNumber(quint32 n)
{
    quint32 packed = 0;
    n %= 100000000u;
    for (int nibble = 0; nibble < 8; ++nibble) {
        packed |= (n % 10) << (4 * nibble);
        n /= 10;
    }
    return packed;
}

QString MakeSessionTitle(const CBaseInstConfig& configuration, int distributionFlag)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(FormatModelText(configuration.ModelNum, distributionFlag), loadString(StringId::serial),
             configuration.serialText(), configuration.firmwareText());
}

} // namespace ChannelNaming
