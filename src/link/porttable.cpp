#include "porttable.h"

#include "common/settingsstore.h"

#include <QDir>

namespace {

QString keyOf(int portNumber)
{
    return QStringLiteral("COM%1").arg(portNumber);
}

// Every number's path at once, index = port number (entry 0 unused).
QList<QString> loadTable()
{
    QList<QString> table(PortTable::lastPortNumber + 1);
    for (int number = PortTable::firstPortNumber; number <= PortTable::lastPortNumber; ++number)
        table[number] = PortTable::devicePath(number);
    return table;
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
    const QString path = SettingsStore::readText(section(), keyOf(portNumber));
    return isValidDevicePath(path) ? path : QString();
}

int portNumber(const QString& path)
{
    if (!isValidDevicePath(path))
        return 0;
    const int number = int(loadTable().indexOf(path));
    return number > 0 ? number : 0;
}

int assignPortNumber(const QString& path)
{
    if (!isValidDevicePath(path))
        return 0;
    const QList<QString> table = loadTable();
    if (const int known = int(table.indexOf(path)); known > 0)
        return known;
    for (int number = firstPortNumber; number <= lastPortNumber; ++number) {
        if (table[number].isEmpty()) {
            SettingsStore::writeText(section(), keyOf(number), path);
            return number;
        }
    }
    return 0;
}

void forgetPortNumber(int number)
{
    if (isValidPortNumber(number))
        SettingsStore::remove(section(), keyOf(number));
}

QList<int> assignedPortNumbers()
{
    const QList<QString> table = loadTable();
    QList<int> numbers;
    for (int number = firstPortNumber; number <= lastPortNumber; ++number) {
        if (!table[number].isEmpty())
            numbers.append(number);
    }
    return numbers;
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
