#include "devicelist.h"

#include "link/baudrates.h"
#include "link/deviceidentifier.h"

#include "common/settingsstore.h"

#include <algorithm>

namespace {

std::function<void(unsigned)>& identifierReplacement()
{
    static std::function<void(unsigned)> replacement;
    return replacement;
}

qint32 numberOf(const QString& text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// An entry's fields in the settings, by keys of static text: an entry is seventeen of them.
enum Field {
    FullPath,
    ProductId,
    BtAddress,
    Power,
    VendorId,
    ProductText,
    VersionMajor,
    VersionMinor,
    ComPort,
    SerialNumber,
    InstrumentSerial,
    Format,
    Subsidiary,
    Facility,
    Model,
    BpsRate,
    DevType,
    fieldCount
};

constexpr QLatin1StringView fieldKeys[fieldCount] = {
    QLatin1StringView("FullPath"),     QLatin1StringView("PID"),          QLatin1StringView("BtAddr"),
    QLatin1StringView("Power"),        QLatin1StringView("VID"),          QLatin1StringView("ProdString"),
    QLatin1StringView("VersionMajor"), QLatin1StringView("VersionMinor"), QLatin1StringView("ComPort"),
    QLatin1StringView("SerNum"),       QLatin1StringView("InstSerNum"),   QLatin1StringView("Format"),
    QLatin1StringView("Subsidiary"),   QLatin1StringView("Facility"),     QLatin1StringView("Model"),
    QLatin1StringView("BpsRate"),      QLatin1StringView("DevType")};

structUSBType readEntry(int index)
{
    // The section's keys matched as they are read: no table of the section nor text of a key made.
    QString texts[fieldCount];
    SettingsStore::visitSection(DeviceList::deviceSection(index), [&texts](QStringView key, const QString& text) {
        for (int field = 0; field < fieldCount; ++field) {
            if (key == fieldKeys[field]) {
                texts[field] = text;
                return;
            }
        }
    });
    structUSBType entry;
    entry.fullPath = texts[FullPath];
    entry.productId = texts[ProductId];
    entry.btAddress = texts[BtAddress];
    entry.power = texts[Power];
    entry.vendorId = texts[VendorId];
    entry.productText = texts[ProductText];
    entry.versionMajor = texts[VersionMajor];
    entry.versionMinor = texts[VersionMinor];
    entry.comPortText = texts[ComPort];
    entry.comNumber = DeviceList::comNumberFromText(entry.comPortText);
    entry.serialNumber = texts[SerialNumber];
    entry.instrumentSerial = texts[InstrumentSerial];
    entry.format = numberOf(texts[Format]);
    entry.subsidiary = numberOf(texts[Subsidiary]);
    entry.facility = numberOf(texts[Facility]);
    entry.model = numberOf(texts[Model]);
    // A fixed speed the program does not offer would drive the link at a rate nothing else expects.
    const qint32 rate = numberOf(texts[BpsRate]);
    entry.bpsRate = rate > 0 && isOfferedBaudRate(quint32(rate)) ? rate : 0;
    const qint32 type = numberOf(texts[DevType]);
    entry.deviceType = type >= 0 && type <= 0xFFFF ? quint16(type) : 0;
    return entry;
}

} // namespace

namespace DeviceList {

QString devicesSection()
{
    return QStringLiteral("Fennick/Devices");
}

std::span<const QLatin1StringView> entryKeys()
{
    return fieldKeys;
}

QString deviceSection(int index)
{
    return QStringLiteral("Fennick/Device") + QString::number(index);
}

void readDeviceList(DeviceListType& list, unsigned searchMask)
{
    if (identifierReplacement()) {
        // An identifier of its own may leave nothing behind: the list it leaves is then empty.
        SettingsStore::writeText(devicesSection(), QStringLiteral("NumFound"), QStringLiteral("0"));
        SettingsStore::writeText(devicesSection(), QStringLiteral("SearchMask"), QString::number(searchMask));
        identifierReplacement()(searchMask);
    } else {
        // The built-in identifier always writes the whole list, count and mask included; emptying
        // the count first would rewrite the settings twice at every open for nothing.
        DeviceIdentifier::identifyDevices(searchMask);
    }

    const int found = numberOf(SettingsStore::readText(devicesSection(), QStringLiteral("NumFound")));
    const int count = std::clamp(found, 0, maxEntries);
    list.clear();
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(readEntry(i));
}

bool findDeviceByCom(const DeviceListType& list, int comNumber, int& index)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].comNumber == comNumber) {
            index = i;
            return true;
        }
    }
    return false;
}

qint32 comNumberFromText(const QString& text)
{
    qsizetype position = 0;
    while (position < text.size() && !(text[position] >= u'0' && text[position] <= u'9'))
        ++position;
    qint64 value = 0;
    bool any = false;
    for (; position < text.size() && text[position] >= u'0' && text[position] <= u'9'; ++position) {
        value = std::min<qint64>(value * 10 + (text[position].unicode() - u'0'), INT32_MAX);
        any = true;
    }
    return any ? qint32(value) : 0;
}

void setIdentifier(std::function<void(unsigned searchMask)> identifier)
{
    identifierReplacement() = std::move(identifier);
}

} // namespace DeviceList
