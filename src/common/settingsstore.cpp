#include "settingsstore.h"

#include "common/stringids.h"
#include "stringtable.h"

#include <QSettings>

namespace {
QSettings openStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(SettingsStore::organization),
                     QString::fromLatin1(SettingsStore::application));
}

QString path(const QString& section, const QString& key)
{
    return section + u'/' + key;
}

} // namespace

namespace SettingsStore {

QString programSection()
{
    const QString name = loadString(StringId::settingsName);
    return name.isEmpty() ? QStringLiteral("InstBV") : name;
}

int readInt(const QString& section, const QString& key, int defaultValue)
{
    const QVariant value = openStore().value(path(section, key));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

QString readText(const QString& section, const QString& key, const QString& defaultValue)
{
    return openStore().value(path(section, key), defaultValue).toString();
}

void writeInt(const QString& section, const QString& key, int value)
{
    QSettings store = openStore();
    store.setValue(path(section, key), value);
    store.sync();
}

void writeText(const QString& section, const QString& key, const QString& value)
{
    QSettings store = openStore();
    store.setValue(path(section, key), value);
    store.sync();
}

bool contains(const QString& section, const QString& key)
{
    return openStore().contains(path(section, key));
}

void remove(const QString& section, const QString& key)
{
    QSettings store = openStore();
    store.remove(path(section, key));
    store.sync();
}

QString fileName()
{
    return openStore().fileName();
}

} // namespace SettingsStore
