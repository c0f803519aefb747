#include "cmodbusmaster.h"

#include "link/devicelist.h"
#include "link/modbusfunctions.h"
#include "link/porttable.h"

#include "common/messages.h"
#include "common/msclock.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <algorithm>

CModBusMaster::CModBusMaster() = default;

CModBusMaster::~CModBusMaster() = default;

bool CModBusMaster::isSocketMode() const
{
    return line_ || (socketPort_ && socketPort_->isOpen());
}

CBasePortCom& CModBusMaster::activePort()
{
    if (line_)
        return *line_;
    if (isSocketMode())
        return *socketPort_;
    return serialPort_;
}

const CBasePortCom& CModBusMaster::activePort() const
{
    if (line_)
        return *line_;
    if (isSocketMode())
        return *socketPort_;
    return serialPort_;
}

void CModBusMaster::attachLine(CBasePortCom* line)
{
    line_ = line;
}

CCommPort& CModBusMaster::serialPort()
{
    return serialPort_;
}

const CCommPort& CModBusMaster::serialPort() const
{
    return serialPort_;
}

void CModBusMaster::setXonXoff(bool on)
{
    if (!isSocketMode())
        serialPort_.setXonXoff(on);
}

bool CModBusMaster::getXonXoff() const
{
    return !isSocketMode() && serialPort_.getXonXoff();
}

void CModBusMaster::changeBaudRate(quint32 rate)
{
    if (!isSocketMode())
        serialPort_.changeBaudRate(rate);
}

bool CModBusMaster::IsPortBusy() const
{
    return activePort().isWriting();
}

void CModBusMaster::setPortBusy()
{
    activePort().setWriting(true);
}

void CModBusMaster::abortPort()
{
    activePort().requestAbort();
}

void CModBusMaster::stampSendTime()
{
    sendTime_ = MsClock::now();
}

void CModBusMaster::saveRequest()
{
    savedRequest_ = {replyExpected_, lastCount_, lastStart_, lastAddress_, lastFunction_, lastThirdByte_, sendTime_};
}

void CModBusMaster::restoreRequest()
{
    replyExpected_ = savedRequest_.replyExpected;
    lastCount_ = savedRequest_.lastCount;
    lastStart_ = savedRequest_.lastStart;
    lastAddress_ = savedRequest_.lastAddress;
    lastFunction_ = savedRequest_.lastFunction;
    lastThirdByte_ = savedRequest_.lastThirdByte;
    sendTime_ = savedRequest_.sendTime;
}

bool CModBusMaster::isKnownDevice() const
{
    return knownDevice_;
}

qint32 CModBusMaster::getDeviceModel() const
{
    return deviceModel_;
}

qint32 CModBusMaster::getDeviceProductId() const
{
    return deviceProductId_;
}

bool CModBusMaster::isPlainDevice() const
{
    return plainDevice_;
}

bool CModBusMaster::openSocket(const QHostAddress& address, quint16 port)
{
    if (!socketPort_)
        socketPort_ = std::make_unique<CModBusMasterSocket>();
    floodGuard_.reset();
    flooded_ = false;
    const bool opened = socketPort_->open(address, port);
    linkDescription_ = opened ? QStringLiteral("IP %1").arg(address.toString()) : QString();
    return opened;
}

void CModBusMaster::closeSocket()
{
    line_ = nullptr;
    if (socketPort_)
        socketPort_->close();
    linkDescription_.clear();
}

QString CModBusMaster::getLinkDescription() const
{
    return linkDescription_;
}

void CModBusMaster::lookUpDevice(int portIndex, quint32& baud, bool& refused)
{
    refused = false;
    DeviceListType devices;
    DeviceList::readDeviceList(devices, DeviceList::defaultSearchMask);
    int index = -1;
    if (!DeviceList::findDeviceByCom(devices, portIndex + 1, index))
        return;
    const structUSBType& device = devices[index];
    if (!device.isPlainLink()) {
        knownDevice_ = true;
        if (device.bpsRate != 0)
            baud = quint32(device.bpsRate);
        deviceModel_ = device.model;
        deviceProductId_ = device.productId.trimmed().toInt();
        return;
    }
    plainDevice_ = true;
    deviceModel_ = 0;
    // A Bluetooth link is never opened as a serial port.
    refused = device.deviceType == structUSBType::typeBluetooth;
}

bool CModBusMaster::openSerial(int portIndex, quint32 baud, bool showError)
{
    if (isSocketMode())
        closeSocket();
    if (serialPort_.isOpen())
        serialPort_.close();
    knownDevice_ = plainDevice_ = false;
    deviceModel_ = 0;
    deviceProductId_ = 0;
    bool refused = false;
    lookUpDevice(portIndex, baud, refused);
    if (refused)
        return false;
    serialPort_.setBaudRateValue(baud);
    floodGuard_.reset();
    flooded_ = false;
    if (!serialPort_.open(portIndex)) {
        if (showError) {
            const QString text = PortTable::withPortName(loadString(StringId::cannotOpenPort), portIndex + 1)
                + QStringLiteral("\n\n") + loadString(StringId::portOpenReason).arg(serialPort_.openFailureText());
            userPrompts()->showMessage(loadString(StringId::portErrorTitle), text, MessageFlags::IconError);
        }
        return false;
    }
    changeBaudRate(serialPort_.getBaudRate());
    serialPort_.clearRts();
    serialPort_.setDtr();
    return true;
}

void CModBusMaster::close()
{
    if (isSocketMode())
        closeSocket();
    else if (serialPort_.isOpen())
        serialPort_.close();
}

bool CModBusMaster::IsOpen() const
{
    return isSocketMode() || serialPort_.isOpen();
}

int CModBusMaster::GetPortIndex() const
{
    return isSocketMode() ? socketPortIndex : serialPort_.getPortIndex();
}

quint32 CModBusMaster::GetBaud() const
{
    return isSocketMode() ? socketBaud : serialPort_.getBaudRate();
}

bool CModBusMaster::clearRts()
{
    return !isSocketMode() && serialPort_.clearRts();
}

bool CModBusMaster::setDtr()
{
    return isSocketMode() || serialPort_.setDtr();
}

bool CModBusMaster::purgeInput()
{
    if (!isSocketMode())
        serialPort_.purgeInput();
    return true;
}

void CModBusMaster::send()
{
    if (GetPortIndex() < 0)
        return;
    lastAddress_ = request_.byte(0);
    lastFunction_ = request_.byte(1);
    lastThirdByte_ = request_.byte(2);
    request_.writeFrame(asciiFrame_);
    floodGuard_.requestSent(activePort().getCount() + activePort().getInputQueued());
    resetReceive(true);
    activePort().writeBlock(asciiFrame_);
    stampSendTime();
}

void CModBusMaster::readHoldingRegisters(quint8 address, quint16 start, quint16 count)
{
    request_.begin();
    request_.add(address);
    request_.add(ModbusFunction::readHolding);
    request_.add16(start);
    request_.add16(count);
    lastStart_ = start;
    lastCount_ = count;
    replyExpected_ = true;
    send();
}

void CModBusMaster::writeMultipleRegisters(quint8 address, quint16 start, quint16 count,
                                           std::span<const quint16> values)
{
    quint16 n = count <= maxWriteRegisters - 1 ? count : maxWriteRegisters;
    n = quint16(std::min<std::size_t>(n, values.size()));
    request_.begin();
    request_.add(address);
    request_.add(ModbusFunction::writeMultiple);
    request_.add16(start);
    request_.add16(n);
    request_.add(quint8(2 * n));
    for (quint16 i = 0; i < n; ++i)
        request_.add16(values[i]);
    lastCount_ = n;
    lastStart_ = start;
    replyExpected_ = address != 0;
    send();
}

void CModBusMaster::readMemory(quint8 address, quint8 area, quint16 high, quint16 low, quint16 length)
{
    request_.begin();
    request_.add(address);
    request_.add(ModbusFunction::memory);
    request_.add(ModbusFunction::memoryRead);
    request_.add(0x08);
    request_.add(area);
    request_.add16(high);
    request_.add16(low);
    request_.add16(length);
    request_.add(0x01);
    replyExpected_ = true;
    send();
}

void CModBusMaster::poll(bool& error)
{
    error = false;
    if (GetPortIndex() < 0)
        return;
    CBasePortCom& port = activePort();
    const qint32 received = port.receive(error);
    if (error)
        return;
    floodGuard_.received(quint32(std::max(received, 0)), port.getInputQueued());
    if (floodGuard_.flooded()) {
        // Reading on would only take the peer's bytes as fast as it sends them: the link is done.
        floodGuard_.reset();
        flooded_ = true;
        port.resetRing();
        ShowMessage(loadString(StringId::linkFlooded), MessageFlags::IconError);
        error = true;
        return;
    }
    decoder_.decode(port);
    replyExpected_ = false;
    if (port.isFull())
        port.resetRing();
}

bool CModBusMaster::wasFlooded() const
{
    return flooded_;
}

quint32 CModBusMaster::checkReply(quint8 address, quint8 function, quint16 start, quint16 count, bool& retry,
                                  bool& exception, bool& mismatch) const
{
    if (decoder_.isComplete(lastFunction_, address, function, start, count, retry, exception, mismatch))
        return 0;
    return elapsedSinceSend();
}

void CModBusMaster::resetReceive(bool purge)
{
    decoder_.clearFlags();
    if (purge) {
        activePort().resetRing();
        purgeInput();
    }
}

const CModBusCommand* CModBusMaster::getLastReply() const
{
    return decoder_.isReplyStarted() ? &decoder_.lastReply() : nullptr;
}

quint8 CModBusMaster::getLastExceptionCode() const
{
    return decoder_.lastReply().subCode;
}

quint32 CModBusMaster::elapsedSinceSend() const
{
    return std::max<quint32>(MsClock::now() - sendTime_, 1);
}

quint32 CModBusMaster::sinceLastGoodReply(bool& hadReply) const
{
    return MsClock::now() - decoder_.lastGoodReplyTime(hadReply);
}

bool CModBusMaster::isFrameError() const
{
    return decoder_.isFrameError();
}

bool CModBusMaster::isReplyValid() const
{
    return decoder_.isReplyValid();
}

bool CModBusMaster::isReplyStarted() const
{
    return decoder_.isReplyStarted();
}

bool CModBusMaster::isReplyExpected() const
{
    return replyExpected_;
}

const CModBusMaster::Statistics& CModBusMaster::statistics() const
{
    return decoder_.statistics();
}

const QByteArray& CModBusMaster::getAsciiFrame() const
{
    return asciiFrame_;
}

quint8 CModBusMaster::getLastAddress() const
{
    return lastAddress_;
}

quint8 CModBusMaster::getLastFunction() const
{
    return lastFunction_;
}

quint8 CModBusMaster::getLastThirdByte() const
{
    return lastThirdByte_;
}

quint16 CModBusMaster::getLastCount() const
{
    return lastCount_;
}

quint16 CModBusMaster::getLastStart() const
{
    return lastStart_;
}
