#include "common/settingsstore.h"
#include "fuzzsupport.h"
#include "link/baudrates.h"
#include "link/devicelist.h"
#include "link/porttable.h"

#include <algorithm>
#include <bitset>
#include <vector>

// The device list and the port table as any earlier run (or any other program) may have left
// them in the settings: every count stays capped, every speed offered, every path accepted, and
// the number found for a path leads back to that path.
// Input: entries of a kind byte, its place and a text (a length byte, then UTF-8): kind 0 the
// count of devices found, 1 a field of a device entry (the device's index, then the field's),
// 2 a number of the port table (its number), 3 a message naming the first port.
namespace {

// Texts made once: a key made for each entry would cost more than the entry.
const std::vector<QString>& deviceFields()
{
    static const std::vector<QString> fields = [] {
        std::vector<QString> texts;
        for (QLatin1StringView key : DeviceList::entryKeys())
            texts.push_back(key.toString());
        return texts;
    }();
    return fields;
}

struct Written {
    QString section;
    QString key;
    QString value;
};

// The places an input wrote, each once, to remove afterwards: walking all 256 would cost more than
// the input.
class Places {
public:
    void add(int place)
    {
        if (!seen_[std::size_t(place)]) {
            seen_.set(std::size_t(place));
            list_.push_back(place);
        }
    }
    const std::vector<int>& list() const { return list_; }

private:
    std::bitset<256> seen_;
    std::vector<int> list_;
};

QString portKey(int place)
{
    return QStringLiteral("COM") + QString::number(place + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReader input(data, size);
    std::vector<Written> found; // what the identifier leaves
    Places portsWritten;
    Places devicesWritten;
    QString message; // a text naming a port
    while (!input.empty()) {
        const std::uint8_t kind = input.byte() % 4;
        const int place = input.byte();
        const std::size_t field = kind == 1 ? input.byte() % deviceFields().size() : 0;
        const QString value = QString::fromUtf8(input.bytes(input.byte()));
        if (kind == 0) {
            found.push_back({DeviceList::devicesSection(), QStringLiteral("NumFound"), value});
        } else if (kind == 1) {
            found.push_back({DeviceList::deviceSection(place), deviceFields()[field], value});
            devicesWritten.add(place);
        } else if (kind == 2) {
            SettingsStore::writeText(PortTable::section(), portKey(place), value);
            portsWritten.add(place);
        } else {
            message = value;
        }
    }

    DeviceList::setIdentifier([&found](unsigned) {
        for (const Written& entry : found)
            SettingsStore::writeText(entry.section, entry.key, entry.value);
    });
    DeviceListType devices;
    DeviceList::readDeviceList(devices, DeviceList::defaultSearchMask);
    check(devices.size() <= DeviceList::maxEntries);
    for (const structUSBType& device : devices) {
        check(device.bpsRate == 0 || isOfferedBaudRate(quint32(device.bpsRate)));
        check(device.comNumber >= 0 && device.comNumber == DeviceList::comNumberFromText(device.comPortText));
        int index = -1;
        check(DeviceList::findDeviceByCom(devices, device.comNumber, index));
        check(devices[index].comNumber == device.comNumber && &devices[index] <= &device);
    }

    const QList<int> numbers = PortTable::assignedPortNumbers();
    check(std::is_sorted(numbers.begin(), numbers.end()));
    for (int number : numbers) {
        const QString path = PortTable::devicePath(number);
        check(PortTable::isValidPortNumber(number) && PortTable::isValidDevicePath(path));
        check(PortTable::displayName(number).contains(path));
    }
    if (!numbers.isEmpty()) {
        // A path written under two numbers is found under the lower one.
        const QString path = PortTable::devicePath(numbers.last());
        const int first = PortTable::portNumber(path);
        check(first > 0 && first <= numbers.last() && PortTable::devicePath(first) == path);
    }
    PortTable::withPortName(message, numbers.isEmpty() ? 0 : numbers.first());

    // The next input starts from empty settings again.
    SettingsStore::remove(QStringLiteral("Fennick"), QStringLiteral("Devices"));
    for (int place : devicesWritten.list())
        SettingsStore::remove(QStringLiteral("Fennick"), QStringLiteral("Device") + QString::number(place));
    for (int place : portsWritten.list())
        SettingsStore::remove(PortTable::section(), portKey(place));
    return 0;
}
