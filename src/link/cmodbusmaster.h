#pragma once

#include "link/ccommport.h"
#include "link/cmodbuscommand.h"
#include "link/cmodbusmastersocket.h"
#include "link/floodguard.h"
#include "link/modbusreplydecoder.h"
#include "link/modbusrequest.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <memory>
#include <span>

// The Modbus ASCII master: builds requests, sends each as one frame through the active port
// (the socket while one is connected, else the serial port), decodes at most one reply frame
// per poll and tells whether the reply to the last request is complete. One request is
// outstanding at a time; a reply is matched by address, function and shape.
class CModBusMaster {
public:
    static constexpr int socketPortIndex = 257;
    static constexpr quint32 socketBaud = 38400;
    static constexpr quint16 maxWriteRegisters = 101;

    // Request bookkeeping that a nested exchange (the baud-rate search) puts aside.
    struct SavedRequest {
        bool replyExpected = false;
        quint16 lastCount = 0;
        quint16 lastStart = 0;
        quint8 lastAddress = 0;
        quint8 lastFunction = 0;
        quint8 lastThirdByte = 0;
        quint32 sendTime = 0;
    };

    // Frame statistics, shown by the status view.
    using Statistics = ModbusReplyDecoder::Statistics;

    CModBusMaster();
    virtual ~CModBusMaster();
    CModBusMaster(const CModBusMaster&) = delete;
    CModBusMaster& operator=(const CModBusMaster&) = delete;

    virtual void setXonXoff(bool on);
    virtual bool getXonXoff() const;
    virtual void changeBaudRate(quint32 rate);
    virtual bool IsPortBusy() const;
    virtual void setPortBusy();
    virtual void abortPort();
    virtual void stampSendTime();
    virtual void saveRequest();
    virtual void restoreRequest();
    virtual bool isKnownDevice() const;
    virtual qint32 getDeviceModel() const;
    virtual qint32 getDeviceProductId() const;
    virtual bool isPlainDevice() const;
    // Connects to a peer the user named; the serial port is left as it is.
    virtual bool openSocket(const QHostAddress& address, quint16 port);
    virtual void closeSocket();
    // An in-memory line the owner keeps stands in for a port: requests go to its write and
    // replies come from its receive (the fuzz targets drive the whole reader so, without a
    // device). It serves as a socket link does (a fixed speed, no line settings) until closed.
    void attachLine(CBasePortCom* line);
    virtual bool isSocketMode() const;
    virtual QString getLinkDescription() const;

    // Opens serial port portIndex (0 = port 1) after looking it up in the device list; a
    // recognised device's fixed speed replaces baud. Message 992 (caption 994) on failure when
    // showError is set.
    bool openSerial(int portIndex, quint32 baud, bool showError);
    void close();
    bool IsOpen() const;
    // 257 in socket mode, else the serial port's index (-1 when closed).
    int GetPortIndex() const;
    // 38400 in socket mode, else the serial port's speed (never 0).
    quint32 GetBaud() const;
    bool clearRts();
    bool setDtr();
    bool purgeInput();

    void readHoldingRegisters(quint8 address, quint16 start, quint16 count);
    // Sends at most 101 registers (all of them when count <= 100), never more than values holds.
    void writeMultipleRegisters(quint8 address, quint16 start, quint16 count, std::span<const quint16> values);
    void readMemory(quint8 address, quint8 area, quint16 high, quint16 low, quint16 length);

    // Once per tick: receive what arrived and decode at most one frame; error on a read failure
    // or when the peer floods the link (with its message).
    void poll(bool& error);
    // Whether the link last opened ended because the peer flooded it.
    bool wasFlooded() const;
    // 0 when a complete reply to the last request is there; otherwise the milliseconds since it
    // was sent (at least 1) with retry / exception / mismatch telling why not.
    quint32 checkReply(quint8 address, quint8 function, quint16 start, quint16 count, bool& retry, bool& exception,
                       bool& mismatch) const;
    void resetReceive(bool purge);
    // The last valid reply when the last poll consumed a frame start, else null.
    const CModBusCommand* getLastReply() const;
    // The exception code of the last valid reply, when checkReply found it an exception.
    quint8 getLastExceptionCode() const;
    quint32 elapsedSinceSend() const;
    quint32 sinceLastGoodReply(bool& hadReply) const;
    bool isFrameError() const;
    bool isReplyValid() const;
    bool isReplyStarted() const;
    bool isReplyExpected() const;

    const Statistics& statistics() const;
    // The last request as sent, colon through CR LF.
    const QByteArray& getAsciiFrame() const;
    quint8 getLastAddress() const;
    quint8 getLastFunction() const;
    quint8 getLastThirdByte() const;
    quint16 getLastCount() const;
    quint16 getLastStart() const;

    CCommPort& serialPort();
    const CCommPort& serialPort() const;

protected:
    // The socket while connected, else the serial port.
    CBasePortCom& activePort();
    const CBasePortCom& activePort() const;

private:
    void send();
    void lookUpDevice(int portIndex, quint32& baud, bool& refused);

    CCommPort serialPort_;
    std::unique_ptr<CModBusMasterSocket> socketPort_;
    CBasePortCom* line_ = nullptr;

    ModbusRequest request_;
    quint8 lastAddress_ = 0;
    quint8 lastFunction_ = 0;
    quint8 lastThirdByte_ = 0;
    quint16 lastCount_ = 0;
    quint16 lastStart_ = 0;
    bool replyExpected_ = false;
    quint32 sendTime_ = 0;
    ModbusReplyDecoder decoder_;
    FloodGuard floodGuard_;
    bool flooded_ = false;
    SavedRequest savedRequest_;
    QByteArray asciiFrame_;
    bool knownDevice_ = false;
    bool plainDevice_ = false;
    qint32 deviceModel_ = 0;
    qint32 deviceProductId_ = 0;
    QString linkDescription_;
};
