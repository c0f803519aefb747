/*
 * Ties each setting to its section, key and default and passes the access on to SettingsStore,
 * without keeping a copy. A plain read takes the default of the process's distribution flag, while
 * the readers with a flag parameter take the caller's. Values outside a setting's rules are
 * replaced on reading and stay as they are in the store.
 */
#include "settingskeys.h"

#include "distribution.h"
#include "settingsstore.h"

namespace SettingsKeys {

QString sectionName(Section section)
{
    switch (section) {
    case Section::Settings: return QString::fromLatin1(SettingsStore::settingsSection);
    case Section::Instrument: return QString::fromLatin1(SettingsStore::instrumentSection);
    case Section::Program: break;
    }
    return SettingsStore::programSection();
}

int IntSetting::defaultFor(int distributionFlag) const
{
    return distributionDefault ? distributionDefault(distributionFlag) : defaultValue;
}

int IntSetting::read() const
{
    return read(defaultFor(::distributionFlag()));
}

int IntSetting::read(int otherDefault) const
{
    return SettingsStore::readInt(sectionName(section), keyName(), otherDefault);
}

void IntSetting::write(int value) const
{
    SettingsStore::writeInt(sectionName(section), keyName(), value);
}

QString TextSetting::read() const
{
    return SettingsStore::readText(sectionName(section), keyName(), QString::fromLatin1(defaultValue));
}

void TextSetting::write(const QString& value) const
{
    SettingsStore::writeText(sectionName(section), keyName(), value);
}

QString databaseNameKey(unsigned number)
{
    // The number is appended without a check, so 0 gives "DatabaseName0" and not the bare key.
    return DatabaseName.keyName() + QString::number(number);
}

int usesESNamesDefault(int distributionFlag)
{
    return distributionFlag ? 1 : 0;
}

int unitsAreMetricDefault(int distributionFlag)
{
    return distributionFlag ? 1 : 0;
}

int rhoUnitsDefault(int distributionFlag)
{
    return distributionFlag ? 0 : 2;
}

bool readUsesESNames(int distributionFlag)
{
    return UsesESNames.read(UsesESNames.defaultFor(distributionFlag)) != 0;
}

bool readUnitsAreMetric(int distributionFlag)
{
    return UnitsAreMetric.read(UnitsAreMetric.defaultFor(distributionFlag)) != 0;
}

int readRhoUnits(int distributionFlag)
{
    const int fallback = RhoUnitsM_Ft_Cm.defaultFor(distributionFlag);
    const int value = RhoUnitsM_Ft_Cm.read(fallback);
    // A stored 1 gives 0 under flag 1 and 2 under flag 0.
    return value == 0 || value == 2 ? value : fallback;
}

int readStepVCurrentKA(int fallback)
{
    const int value = StepVCurrentKA.read(fallback);
    // Not clamped: a stored 1000 gives the fallback, not 999.
    return value >= stepVCurrentMin && value <= stepVCurrentMax ? value : fallback;
}

int takeFunctionRequest()
{
    const int request = Function.read();
    // Written back only after a real request, so a start without one leaves the store untouched
    // and a second call returns 0.
    if (request != 0)
        Function.write(0);
    return request;
}

} // namespace SettingsKeys
