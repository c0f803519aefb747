#include "settingsstore.h"

#include "common/stringids.h"
#include "stringtable.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSettings>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

namespace {
std::atomic<bool> inMemory{false};

// Ordered, so that a section or a group is one range of keys: a fuzzer reads and removes them
// many thousand times a second.
struct MemoryStore {
    QMutex lock;
    QMap<QString, QVariant> values;
};

MemoryStore& memoryStore()
{
    static MemoryStore store;
    return store;
}

QSettings openStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(SettingsStore::organization),
                     QString::fromLatin1(SettingsStore::application));
}

// One allocation: every read and write of a value makes its path.
QString path(const QString& section, const QString& key)
{
    QString joined;
    joined.reserve(section.size() + 1 + key.size());
    joined.append(section).append(u'/').append(key);
    return joined;
}

QVariant readValue(const QString& key)
{
    if (inMemory) {
        MemoryStore& store = memoryStore();
        const QMutexLocker locker(&store.lock);
        return store.values.value(key);
    }
    return openStore().value(key);
}

// Removing a key removes the group of that name too.
bool isUnder(const QString& stored, const QString& name)
{
    return stored.startsWith(name) && (stored.size() == name.size() || stored.at(name.size()) == u'/');
}

// A value already stored in the same spelling is left alone: rewriting the file (and syncing it
// to disk) for nothing is what a poll or a decode would otherwise do many times a second.
bool sameValue(const QVariant& stored, const QString& text)
{
    return stored.isValid() && stored.typeId() == QMetaType::QString && stored.toString() == text;
}

void writeValue(const QString& key, const QString& text)
{
    if (inMemory) {
        MemoryStore& store = memoryStore();
        const QMutexLocker locker(&store.lock);
        store.values.insert(key, text);
        return;
    }
    QSettings store = openStore();
    if (sameValue(store.value(key), text))
        return;
    store.setValue(key, text);
    store.sync();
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
    const QVariant value = readValue(path(section, key));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

QString readText(const QString& section, const QString& key, const QString& defaultValue)
{
    const QVariant value = readValue(path(section, key));
    return value.isValid() ? value.toString() : defaultValue;
}

void writeInt(const QString& section, const QString& key, int value)
{
    writeValue(path(section, key), QString::number(value));
}

void writeText(const QString& section, const QString& key, const QString& value)
{
    writeValue(path(section, key), value);
}

bool contains(const QString& section, const QString& key)
{
    return readValue(path(section, key)).isValid();
}

QHash<QString, QString> readSection(const QString& section)
{
    QHash<QString, QString> texts;
    visitSection(section, [&texts](QStringView key, const QString& text) { texts.insert(key.toString(), text); });
    return texts;
}

void visitSection(const QString& section, const std::function<void(QStringView key, const QString& text)>& visit)
{
    if (inMemory) {
        const QString prefix = section + u'/';
        MemoryStore& store = memoryStore();
        const QMutexLocker locker(&store.lock);
        for (auto entry = std::as_const(store.values).lowerBound(prefix); entry != store.values.cend(); ++entry) {
            if (!entry.key().startsWith(prefix))
                break;
            const QStringView key = QStringView(entry.key()).sliced(prefix.size());
            if (!key.isEmpty() && !key.contains(u'/'))
                visit(key, entry.value().toString());
        }
        return;
    }
    QSettings store = openStore();
    store.beginGroup(section);
    for (const QString& key : store.childKeys())
        visit(key, store.value(key).toString());
}

void remove(const QString& section, const QString& key)
{
    const QString name = path(section, key);
    if (inMemory) {
        MemoryStore& store = memoryStore();
        const QMutexLocker locker(&store.lock);
        for (auto entry = store.values.lowerBound(name); entry != store.values.end() && entry.key().startsWith(name);)
            entry = isUnder(entry.key(), name) ? store.values.erase(entry) : std::next(entry);
        return;
    }
    QSettings store = openStore();
    const QStringList keys = store.allKeys();
    if (std::none_of(keys.begin(), keys.end(), [&](const QString& stored) { return isUnder(stored, name); }))
        return;
    store.remove(name);
    store.sync();
}

QString fileName()
{
    return inMemory ? QString() : openStore().fileName();
}

void useMemoryStore()
{
    inMemory = true;
}

} // namespace SettingsStore
