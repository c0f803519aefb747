#include "cbaseinstconfig.h"

#include "cprojectarchive.h"
#include "formattedonce.h"
#include "instconfiglistener.h"
#include "serialnumber.h"

#include "common/stringids.h"
#include "common/stringtable.h"

using namespace Qt::StringLiterals;

namespace {
InstConfigListener& nullListener()
{
    static InstConfigListener listener;
    return listener;
}

// A version text of the table's format ("%u.%02u" or the like).
QString versionText(int stringId, unsigned major, unsigned minor)
{
    const quint32 key = quint32(stringId) << 16 | (major & 0xFF) << 8 | (minor & 0xFF);
    return formattedOnce(key, loadString(stringId), [major, minor](const QString& format) {
        return QString::asprintf(qUtf8Printable(format), major & 0xFF, minor & 0xFF);
    });
}

} // namespace

void CBaseInstConfig::attach(InstConfigListener* document)
{
    document_ = document;
}

InstConfigListener& CBaseInstConfig::listener() const
{
    return document_ ? *document_ : nullListener();
}

void CBaseInstConfig::reset()
{
    RegSubFabID = 0;
    RegModelNum = 0;
    ModelNum = 0;
    RegSerialNum = 0;
    HasCalibrationInfo = false;
    RegCalibrationSite = 0;
    RegCalibrationDate = 0;
    RegCalibrationNextDate = 0;
    RegFirmwareVersion = 0;
    HasHardwareVersion = false;
    RegHardwareVersion = 0;
    HaveReadBaseRegs = false;
    downloadVersionText_.clear();
    rebuildIdentificationTexts();
}

void CBaseInstConfig::saveIdentification(CProjectArchive& archive) const
{
    archive.writeInt("HaveReadBaseRegs"_L1, HaveReadBaseRegs);
    archive.writeUnsigned("RegSubFabID"_L1, RegSubFabID);
    archive.writeUnsigned("RegModelNum"_L1, RegModelNum);
    archive.writeUnsigned("ModelNum"_L1, ModelNum);
    archive.writeLong("RegSerialNum"_L1, static_cast<qint32>(RegSerialNum));
    archive.writeInt("HasCalibrationInfo"_L1, HasCalibrationInfo);
    archive.writeUnsigned("RegCalibrationSite"_L1, RegCalibrationSite);
    archive.writeLong("RegCalibrationDate"_L1, static_cast<qint32>(RegCalibrationDate));
    archive.writeLong("RegCalibrationNextDate"_L1, static_cast<qint32>(RegCalibrationNextDate));
    archive.writeUnsigned("RegFirmwareVersion"_L1, RegFirmwareVersion);
    archive.writeInt("HasHardwareVersion"_L1, HasHardwareVersion);
    archive.writeUnsigned("RegHardwareVersion"_L1, RegHardwareVersion);
}

void CBaseInstConfig::loadIdentification(CProjectArchive& archive)
{
    archive.readBool("HaveReadBaseRegs"_L1, HaveReadBaseRegs);
    archive.readWord("RegSubFabID"_L1, RegSubFabID);
    archive.readWord("RegModelNum"_L1, RegModelNum);
    archive.readWord("ModelNum"_L1, ModelNum);
    archive.readLong32("RegSerialNum"_L1, RegSerialNum);
    archive.readBool("HasCalibrationInfo"_L1, HasCalibrationInfo);
    archive.readWord("RegCalibrationSite"_L1, RegCalibrationSite);
    archive.readLong32("RegCalibrationDate"_L1, RegCalibrationDate);
    archive.readLong32("RegCalibrationNextDate"_L1, RegCalibrationNextDate);
    archive.readWord("RegFirmwareVersion"_L1, RegFirmwareVersion);
    archive.readBool("HasHardwareVersion"_L1, HasHardwareVersion);
    archive.readWord("RegHardwareVersion"_L1, RegHardwareVersion);
    rebuildIdentificationTexts();
}

void CBaseInstConfig::copyIdentificationFrom(const CBaseInstConfig& other)
{
    HaveReadBaseRegs = other.HaveReadBaseRegs;
    RegSubFabID = other.RegSubFabID;
    RegModelNum = other.RegModelNum;
    ModelNum = other.ModelNum;
    RegSerialNum = other.RegSerialNum;
    HasCalibrationInfo = other.HasCalibrationInfo;
    RegCalibrationSite = other.RegCalibrationSite;
    RegCalibrationDate = other.RegCalibrationDate;
    RegCalibrationNextDate = other.RegCalibrationNextDate;
    RegFirmwareVersion = other.RegFirmwareVersion;
    HasHardwareVersion = other.HasHardwareVersion;
    RegHardwareVersion = other.RegHardwareVersion;
    rebuildIdentificationTexts();
}

bool CBaseInstConfig::setIdentification(const Identification& id, bool rebuild)
{
    const quint16 previousModel = ModelNum;
    const bool readBefore = HaveReadBaseRegs;
    HaveReadBaseRegs = true;

    bool changed = id.subFab != RegSubFabID || id.regModel != RegModelNum || (id.model != 0 && id.model != ModelNum)
        || id.serial != RegSerialNum || id.firmware != RegFirmwareVersion;
    if (HasCalibrationInfo
        && (id.calibrationSite != RegCalibrationSite || id.calibrationDate != RegCalibrationDate
            || id.nextCalibrationDate != RegCalibrationNextDate))
        changed = true;
    if (HasHardwareVersion && id.hardware != RegHardwareVersion)
        changed = true;

    RegSubFabID = id.subFab;
    RegSerialNum = id.serial;
    HasCalibrationInfo = id.hasCalibration;
    RegCalibrationSite = id.calibrationSite;
    RegCalibrationDate = id.calibrationDate;
    RegCalibrationNextDate = id.nextCalibrationDate;
    RegFirmwareVersion = id.firmware;
    HasHardwareVersion = id.hasHardware;
    RegHardwareVersion = id.hardware;
    RegModelNum = id.regModel;
    ModelNum = id.model != 0 ? id.model : EffectiveModel();

    if (readBefore && !changed)
        return false;

    rebuildIdentificationTexts();
    applyFirmwareCapabilities(rebuild);

    if (ModelNum != previousModel && keepsUserSettings_)
        listener().modelChanged(ModelNum);
    if (rebuild)
        listener().identificationRead();
    return changed;
}

void CBaseInstConfig::setModelClamped(int model)
{
    setModel(model < 0 ? 0 : model);
}

void CBaseInstConfig::setFirmware(int major, int minor, bool rebuild)
{
    firmwareMajor_ = major & 0xFF;
    firmwareMinor_ = minor & 0xFF;
    RegFirmwareVersion = static_cast<quint16>(firmwareMajor_ * 256 + firmwareMinor_);
    applyFirmwareCapabilities(rebuild);
}

quint16 CBaseInstConfig::EffectiveModel() const
{
    return RegModelNum == 5709 ? quint16(5710) : RegModelNum;
}

void CBaseInstConfig::rebuildIdentificationTexts()
{
    subFabHigh_ = static_cast<quint8>(RegSubFabID >> 8);
    subFabLow_ = static_cast<quint8>(RegSubFabID & 0xFF);
    firmwareMajor_ = RegFirmwareVersion >> 8;
    firmwareMinor_ = RegFirmwareVersion & 0xFF;

    const DecodedSerialNumber serial = decodeSerialNumber(RegSerialNum);
    serialValue_ = serial.value;
    serialUnknown_ = !serial.available;

    modelText_ = listener().FormatModelText(ModelNum);
    // No table format: the same number always gives the same text.
    serialText_ = serialUnknown_
        ? loadString(StringId::noValue)
        : formattedOnce(serialValue_, {}, [this](const QString&) { return QString::number(serialValue_); });
    rebuildFirmwareText();
    hardwareText_ = HasHardwareVersion
        ? versionText(StringId::hardwareVersion, unsigned(RegHardwareVersion >> 8), unsigned(RegHardwareVersion & 0xFF))
        : QString();
}

void CBaseInstConfig::rebuildFirmwareText()
{
    firmwareText_ = versionText(StringId::firmwareVersion, unsigned(firmwareMajor_), unsigned(firmwareMinor_));
}
