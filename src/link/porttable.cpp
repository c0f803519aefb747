#include "porttable.h"

#include "link/porttablelock.h"

#include "common/settingsstore.h"

#include <QDir>
#include <QMap>

namespace {

// The numbers this program named a device with, kept for its whole run: it opens the device it
// named even when another program changes the shared table meanwhile. A run-only number lives
// here alone.
QMap<int, QString>& namedHere()
{
    static QMap<int, QString> numbers;
    return numbers;
}

QString keyOf(int portNumber)
{
    return QStringLiteral("COM") + QString::number(portNumber);
}

QString storedPath(int portNumber)
{
    const QString path = SettingsStore::readText(PortTable::section(), keyOf(portNumber));
    return PortTable::isValidDevicePath(path) ? path : QString();
}

// The number a key of the table stands for, written exactly as keyOf writes it; 0 for any other key.
int numberOfKey(const QString& key)
{
    if (!key.startsWith(QLatin1String("COM")))
        return 0;
    bool ok = false;
    const int number = QStringView(key).sliced(3).toInt(&ok);
    return ok && PortTable::isValidPortNumber(number) && keyOf(number) == key ? number : 0;
}

// The numbers that have a device path, with it, ascending.
using Table = QMap<int, QString>;

// The whole table from one reading of the settings rather than one for each of the 256 numbers.
Table loadTable()
{
    Table table;
    const QHash<QString, QString> stored = SettingsStore::readSection(PortTable::section());
    for (auto entry = stored.cbegin(); entry != stored.cend(); ++entry) {
        const int number = numberOfKey(entry.key());
        if (number > 0 && PortTable::isValidDevicePath(entry.value()))
            table.insert(number, entry.value());
    }
    for (auto named = namedHere().cbegin(); named != namedHere().cend(); ++named)
        table.insert(named.key(), named.value());
    return table;
}

// The lowest number of a path; 0 when it has none.
int numberIn(const Table& table, const QString& path)
{
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        if (entry.value() == path)
            return entry.key();
    }
    return 0;
}

int firstFreeNumber(const Table& table)
{
    int number = PortTable::firstPortNumber;
    for (auto entry = table.cbegin(); entry != table.cend() && entry.key() == number; ++entry)
        ++number;
    return PortTable::isValidPortNumber(number) ? number : 0;
}

} // namespace

namespace PortTable {

QString section()
{
    return QStringLiteral("Ports");
}

bool isValidDevicePath(const QString& path)
{
    if (path.size() < 6 || !path.startsWith(QLatin1String("/dev/")) || QDir::cleanPath(path) != path)
        return false;
    for (QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

bool isValidPortNumber(int number)
{
    return number >= firstPortNumber && number <= lastPortNumber;
}

QString devicePath(int portNumber)
{
    if (!isValidPortNumber(portNumber))
        return {};
    const auto named = namedHere().constFind(portNumber);
    return named != namedHere().cend() ? *named : storedPath(portNumber);
}

int portNumber(const QString& path)
{
    if (!isValidDevicePath(path))
        return 0;
    return numberIn(loadTable(), path);
}

int assignPortNumber(const QString& path)
{
    if (!isValidDevicePath(path))
        return 0;
    // Reading the table and writing the free number must be one step for every program at once.
    const PortTableLock lock;
    if (!lock.held())
        return 0;
    const Table table = loadTable();
    int number = numberIn(table, path);
    if (number == 0) {
        number = firstFreeNumber(table);
        if (number == 0)
            return 0;
        SettingsStore::writeText(section(), keyOf(number), path);
    }
    namedHere().insert(number, path);
    return number;
}

int assignRunOnlyPortNumber(const QString& path)
{
    if (!isValidDevicePath(path))
        return 0;
    const Table table = loadTable();
    int number = numberIn(table, path);
    if (number == 0)
        number = firstFreeNumber(table);
    if (number > 0)
        namedHere().insert(number, path);
    return number;
}

QList<int> assignedPortNumbers()
{
    return loadTable().keys();
}

QString displayName(int portNumber)
{
    const QString path = devicePath(portNumber);
    const QString name = keyOf(portNumber);
    return path.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, path);
}

QString withPortName(const QString& text, int portNumber)
{
    QString result = text;
    if (result.contains(QLatin1String("COM%d")))
        return result.replace(QLatin1String("COM%d"), displayName(portNumber));
    return result.replace(QLatin1String("%d"), QString::number(portNumber));
}

} // namespace PortTable
